/*
 * Builds the message boxes and report sentences of a layout copy from the text table and the names
 * passed in. The functions keep no state and show nothing: the caller displays the Box it gets
 * back. OutOfMemoryPartWay opens with the sentence from WhyStopped, so a stop for lack of memory
 * is worded in one place.
 */
#include "dialogs/FCCopyPresenter.h"

#include "copy/FCCopyRefusals.h"
#include "framework/core/FCString.h"

FCCopyPresenter::Box FCCopyPresenter::NoUndoQuestion() {
  return Box{Box::kQuestion, TextOf(FCText::kNoUndoCaption), TextOf(FCText::kNoUndoQuestion)};
}

FCCopyPresenter::Box FCCopyPresenter::OutOfMemory() {
  return Box{Box::kError, TextOf(FCText::kCantCopyCaption), TextOf(FCText::kOutOfMemory)};
}

FCCopyPresenter::Box FCCopyPresenter::SourceUnreadable(const std::u16string& sourceName) {
  return Box{Box::kError, TextOf(FCText::kCantCopyCaption),
             FormatText(FCText::kSourceUnreadable, {sourceName})};
}

FCCopyPresenter::Box FCCopyPresenter::PartlyCopied(const std::u16string& sourceName,
                                                   const std::u16string& notCopied, bool undoable) {
  // The count is fixed at 1 because this box concerns a single destination part.
  const std::u16string undo = undoable ? FormatPlural(FCPluralText::kUndoRestores, 1)
                                       : std::u16string(TextOf(FCText::kCannotBeUndone));
  return Box{Box::kWarning, TextOf(FCText::kPartlyCopiedCaption),
             FormatText(FCText::kPartlyCopiedOnePart, {sourceName, notCopied, undo})};
}

FCCopyPresenter::Box FCCopyPresenter::OutOfMemoryPartWay(const std::u16string& sourceName,
                                                         const std::u16string& partName,
                                                         const FCCopyRefusals& written) {
  // Must outlive the FormatText call, which reads its buffer; a null buffer is replaced by an
  // empty string.
  FCString steps;
  written.DescribeProgress(steps);
  return Box{
      Box::kError, TextOf(FCText::kPartlyCopiedCaption),
      FormatText(FCText::kOnePartStopped, {WhyStopped(kStoppedOutOfMemory, sourceName), partName,
                                           steps.GetUTF16() != nullptr ? steps.GetUTF16() : u""})};
}

std::u16string FCCopyPresenter::WhyStopped(Stop stop, const std::u16string& sourceName) {
  switch (stop) {
    case kStoppedByEsc:
      return FormatText(FCText::kStoppedByEsc, {sourceName});
    case kStoppedOutOfMemory:
      return FormatText(FCText::kStoppedOutOfMemory, {sourceName});
    case kStoppedByUnexpectedAnswer:
      // Shares the return below with any value outside the enum, so every path yields a sentence.
      break;
  }
  return FormatText(FCText::kStoppedUnexpectedAnswer, {sourceName});
}

std::u16string FCCopyPresenter::CopyReport(const std::u16string& sourceName,
                                           const std::u16string& onto, bool whole) {
  // Only the template depends on whole; onto arrives already worded, as a part name or "5 parts".
  return FormatText(whole ? FCText::kCopiedOnto : FCText::kPartlyCopiedOnto, {sourceName, onto});
}
