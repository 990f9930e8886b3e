#include "dialogs/FCCopyPresenter.h"

FCCopyPresenter::Box FCCopyPresenter::NoUndoQuestion() {
  return Box{Box::kQuestion, TextOf(FCText::kNoUndoCaption), TextOf(FCText::kNoUndoQuestion)};
}

FCCopyPresenter::Box FCCopyPresenter::OutOfMemory() {
  return Box{Box::kError, TextOf(FCText::kCantCopyCaption), TextOf(FCText::kOutOfMemory)};
}

FCCopyPresenter::Box FCCopyPresenter::PartlyCopied(const std::u16string& sourceName,
                                                   const std::u16string& notCopied,
                                                   bool severalParts, int32_t partsWritten,
                                                   bool undoable) {
  const std::u16string undo = undoable ? FormatPlural(FCPluralText::kUndoRestores, partsWritten)
                                       : std::u16string(TextOf(FCText::kCannotBeUndone));
  return Box{
      Box::kWarning, TextOf(FCText::kPartlyCopiedCaption),
      FormatText(severalParts ? FCText::kPartlyCopiedSeveralParts : FCText::kPartlyCopiedOnePart,
                 {sourceName, notCopied, undo})};
}

std::u16string FCCopyPresenter::CopyReport(const std::u16string& sourceName,
                                           const std::u16string& onto, bool whole) {
  return FormatText(whole ? FCText::kCopiedOnto : FCText::kPartlyCopiedOnto, {sourceName, onto});
}
