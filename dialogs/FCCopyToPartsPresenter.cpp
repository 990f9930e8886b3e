/*
 * Puts the state and result of copying a layout onto several parts into words: list rows, status
 * line, progress line, undo name, report and message boxes. Before a copy, TargetRow and
 * StatusLine work from verdicts and counts handed to them. After it, OutcomeOf flattens the
 * handler into a CopyOutcome, from which CopyBoxes and StoppedReport work without the handler.
 * VerdictLine serves both the list and the boxes, so a part is described alike in both. Nothing is
 * stored between calls, but list rows and status text depend on hostVersionWord, which decides
 * whether some characters are replaced by plainer ones.
 */
#include "dialogs/FCCopyToPartsPresenter.h"

#include <algorithm>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "framework/core/FCString.h"
#include "framework/data/FCPart.h"
#include "host/HostVersion.h"

namespace {

// "3 parts"
std::u16string Parts(int32_t count) {
  // The count is passed twice: as the number that selects the plural form and as the digits put
  // into it.
  return FormatPlural(FCPluralText::kParts, count, {DecimalText(count)});
}

// Three dots for the ellipsis.
std::u16string WithoutEllipsis(std::u16string text) {
  // The search resumes at the place just replaced, where dots now stand, so it ends: "a…b" is
  // found at 1, becomes "a...b", and the next search from 1 finds nothing.
  for (size_t at = text.find(u'\u2026'); at != std::u16string::npos; at = text.find(u'\u2026', at))
    text.replace(at, 1, u"...");
  return text;
}

std::u16string UnitsOf(const FCString& text) {
  // A null pointer must not reach the std::u16string constructor, so text without UTF-16 units
  // becomes an empty string.
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

std::u16string NameOf(const FCPart& part) {
  FCString name;
  part.GetDisplayName(name);
  return UnitsOf(name);
}

// The verdict's words, with what the copy makes of a ready part when that is
// known: "ready: 3 pages, 4 systems (as now)", "2 staves (Flute has 1)".
std::u16string Described(const FCPartVerdict& verdict, const std::u16string& sourceName) {
  FCString source;
  source.SetUTF16(sourceName.c_str());
  FCString described;
  verdict.DescribeEffect(source, described);
  return UnitsOf(described);
}

// The row of the box after a copy that stopped part-way: what became of the part.
std::u16string StoppedRow(const FCCopyToPartsPresenter::CopiedPart& part,
                          const std::u16string& sourceName) {
  // The order of these tests matters. A written part is reported by its refusals before anything
  // else, then one left half done, with its steps. A verdict is given as the reason only if the
  // copy reached the part and found it not ready; a part not reached, or ready but untouched, is
  // simply not copied.
  if (part.written && part.refused.empty())
    return FormatText(FCText::kStoppedRowCopied, {part.name});
  if (part.written) return FormatText(FCText::kStoppedRowCopiedExcept, {part.name, part.refused});
  if (part.partlyWritten)
    return FormatText(FCText::kStoppedRowPartlyCopied, {part.name, part.steps});
  if (part.reached && !part.verdict.IsReady())
    return FCCopyToPartsPresenter::VerdictLine(part.name, sourceName, part.verdict);
  return FormatText(FCText::kStoppedRowNotCopied, {part.name});
}

// "…; 2 already have Flute's layout." after the status line, when any does.
std::u16string WithAlreadyLaidOut(const std::u16string& line, int32_t already,
                                  const std::u16string& sourceName) {
  // With a count of zero the line stays as it is, so no clause about zero parts is appended.
  if (already <= 0) return line;
  return FormatText(FCText::kStatusAndAlreadyLaidOut,
                    {line, FormatPlural(FCPluralText::kAlreadyHaveLayout, already,
                                        {DecimalText(already), sourceName})});
}

}  // namespace

std::u16string FCCopyToPartsPresenter::TargetRow(const std::u16string& name,
                                                 const std::u16string& sourceName,
                                                 const RowVerdict& row, bool sourceChosen) {
  // Without a source there is nothing to judge: the names alone.
  if (!sourceChosen) return AsListRow(name);
  // Three states: unknown shows that the part is being checked, known shows the verdict, and any
  // other state shows the verdict at hand marked as being checked again.
  if (row.state == kUnknown) return AsListRow(FormatText(FCText::kRowBeingChecked, {name}));
  if (row.state == kKnown) return AsListRow(VerdictLine(name, sourceName, row.verdict));
  return AsListRow(
      FormatText(FCText::kVerdictRowBeingChecked, {name, Described(row.verdict, sourceName)}));
}

std::u16string FCCopyToPartsPresenter::VerdictLine(const std::u16string& name,
                                                   const std::u16string& sourceName,
                                                   const FCPartVerdict& verdict) {
  // The text is left unconverted: TargetRow passes it through AsListRow, while the box rows take
  // it as it is.
  return FormatText(FCText::kVerdictRow, {name, Described(verdict, sourceName)});
}

std::u16string FCCopyToPartsPresenter::StatusLine(const Status& status) {
  // The first case that applies wins, so the order is a ranking. A note hides everything, a copy
  // report hides the live counts, and the counts appear only once there are sources, a chosen
  // source and targets, and judging is over.
  if (!status.note.empty()) return status.note;
  if (!status.copyReport.empty()) return AsStatusLine(status.copyReport);
  if (!status.sourcesListed) return TextOf(FCText::kNoPartsToCopyFrom);
  if (!status.sourceChosen) return TextOf(FCText::kSelectSource);
  if (status.targets == 0) return TextOf(FCText::kNoPartsToCopyTo);
  if (status.judging)
    return AsStatusLine(FormatText(FCText::kCheckingParts,
                                   {DecimalText(status.judged), DecimalText(status.toJudge)}));
  // With nothing selected the line counts over all targets, using ready and already; with a
  // selection it uses selectedReady and selectedAlready instead. In that second form the verb
  // follows the selection when it is one part, otherwise the ready count, so 0 of 1 still takes
  // the singular.
  if (status.selected == 0)
    return WithAlreadyLaidOut(FormatText(FCText::kNoPartsSelected,
                                         {DecimalText(status.ready),
                                          FormatPlural(FCPluralText::kPartsAreReady, status.targets,
                                                       {DecimalText(status.targets)})}),
                              status.already, status.sourceName);
  // "1 of 3 selected parts is ready", "0 of 1 selected part is ready"
  return WithAlreadyLaidOut(FormatText(FCText::kReadyOfSelected,
                                       {DecimalText(status.selectedReady),
                                        FormatPlural(FCPluralText::kSelectedParts, status.selected,
                                                     {DecimalText(status.selected)}),
                                        PluralOf(FCPluralText::kIsReady,
                                                 status.selected == 1 ? 1 : status.selectedReady)}),
                            status.selectedAlready, status.sourceName);
}

std::u16string FCCopyToPartsPresenter::ProgressLine(const std::u16string& name, int32_t index,
                                                    int32_t count) {
  // The index counts from zero and is shown from one: index 0 with count 3 gives number 1 and "3
  // parts".
  return FormatText(FCText::kCopyingPart, {name, DecimalText(index + 1), Parts(count)});
}

std::u16string FCCopyToPartsPresenter::UndoName(const std::u16string& sourceName, int32_t count) {
  return FormatText(FCText::kUndoNameSeveralParts, {sourceName, Parts(count)});
}

std::u16string FCCopyToPartsPresenter::CopyReport(const std::u16string& sourceName, bool whole,
                                                  int32_t written, const std::u16string& onlyPart) {
  // A single part is called by its name and any other number by its count, so onlyPart matters
  // only when written is 1.
  return FCCopyPresenter::CopyReport(sourceName, written == 1 ? onlyPart : Parts(written), whole);
}

std::u16string FCCopyToPartsPresenter::CopyReport(const std::u16string& sourceName,
                                                  const FCCopyToPartsBlockHandler& handler) {
  bool partly = false;
  const FCPart* onlyPart = nullptr;
  for (int32_t index = 0; index < handler.GetDestinationCount(); ++index) {
    const FCCopyToPartsBlockHandler::Destination* destination = handler.GetDestination(index);
    // Parts that were not written count neither as refusals nor as the one to name.
    if (destination == nullptr || !destination->written) continue;
    if (!destination->refused.IsEmpty()) partly = true;
    // This ends up as the last written part, which is the only one exactly when the written count
    // is 1; the name is used in that case alone.
    onlyPart = destination->part;
  }
  const int32_t written = handler.GetWrittenCount();
  return CopyReport(sourceName, !partly, written,
                    written == 1 && onlyPart != nullptr ? NameOf(*onlyPart) : std::u16string());
}

std::u16string FCCopyToPartsPresenter::CancelledNote() { return TextOf(FCText::kCopyCancelled); }

// Names and descriptions are taken out as strings here, so the outcome holds no pointer to a part
// or to the handler and can outlive a reload of the parts.
FCCopyToPartsPresenter::CopyOutcome FCCopyToPartsPresenter::OutcomeOf(
    const std::u16string& sourceName, const FCCopyToPartsBlockHandler& handler, bool written,
    const std::vector<std::u16string>& notReadyBefore, bool outOfMemory) {
  CopyOutcome outcome;
  outcome.sourceName = sourceName;
  outcome.written = written;
  outcome.undoable = handler.undoable;
  outcome.writtenCount = handler.GetWrittenCount();
  outcome.notReadyBefore = notReadyBefore;
  outcome.unexpectedAnswer = handler.unexpectedAnswer;
  outcome.message = UnitsOf(handler.message);
  outcome.title = UnitsOf(handler.title);
  outcome.sourceUnavailable = handler.sourceUnavailable;
  // Becomes true once any part was altered, wholly or partly; without such a change a stop is not
  // reported as part-way.
  bool changed = false;
  FCString text;
  for (int32_t index = 0; index < handler.GetDestinationCount(); ++index) {
    const FCCopyToPartsBlockHandler::Destination* destination = handler.GetDestination(index);
    if (destination == nullptr || destination->part == nullptr) continue;
    CopiedPart part;
    part.name = NameOf(*destination->part);
    part.verdict = destination->verdict;
    part.written = destination->written;
    destination->refused.Describe(text);
    part.refused = UnitsOf(text);
    part.reached = destination->reached;
    // A host edit takes back whatever a copy that did not finish wrote.
    part.partlyWritten = !part.written && !handler.undoable && destination->refused.WroteAnything();
    if (part.partlyWritten) {
      // Overwrites the shared text, so the refusals had to be taken out of it first.
      destination->refused.DescribeProgress(text);
      part.steps = UnitsOf(text);
    }
    changed = changed || part.written || part.partlyWritten;
    outcome.parts.push_back(part);
  }
  // Stopped before its end: by an allocation, an unexpected answer or Esc.
  if (!handler.undoable && changed &&
      (outOfMemory || handler.unexpectedAnswer || handler.cancelled)) {
    outcome.stoppedPartWay = true;
    // Several causes may hold at once and the first named wins: out of memory together with Esc is
    // reported as out of memory.
    outcome.stop = outOfMemory                ? kStoppedOutOfMemory
                   : handler.unexpectedAnswer ? kStoppedByUnexpectedAnswer
                                              : kStoppedByEsc;
  }
  return outcome;
}

std::vector<FCCopyPresenter::Box> FCCopyToPartsPresenter::CopyBoxes(const CopyOutcome& outcome) {
  // This case returns a single box and comes before the others, so parts already changed are
  // reported even if the source also became unavailable or the host answered unexpectedly.
  if (outcome.stoppedPartWay) {
    // Every part, with what became of it: nothing of it can be undone.
    std::vector<std::u16string> rows;
    for (const CopiedPart& part : outcome.parts)
      rows.push_back(StoppedRow(part, outcome.sourceName));
    // These lines were finished before the copy and go in unchanged, after the parts the handler
    // dealt with.
    rows.insert(rows.end(), outcome.notReadyBefore.begin(), outcome.notReadyBefore.end());
    return {Box{
        Box::kWarning, TextOf(FCText::kPartlyCopiedCaption),
        FormatText(FCText::kSeveralPartsStopped, {WhyStopped(outcome.stop, outcome.sourceName)}),
        rows}};
  }
  if (outcome.sourceUnavailable) return {SourceUnreadable(outcome.sourceName)};
  // The handler's own title and message are used only when nothing was written; otherwise the
  // lists below tell what happened.
  if (outcome.unexpectedAnswer && !outcome.written)
    return {Box{Box::kError, outcome.title, outcome.message}};

  std::vector<std::u16string> refusals;
  std::vector<std::u16string> notReady = outcome.notReadyBefore;
  // Keeps the final fallback from blaming the source: if the only target already has the layout,
  // nothing is written and nothing is listed, yet no box is due.
  bool alreadyLaidOut = false;
  for (const CopiedPart& part : outcome.parts) {
    // A part lands in one list at most: written with refusals in the first, unwritten and not
    // ready in the second. One written without refusals appears in neither.
    if (part.written && !part.refused.empty())
      refusals.push_back(FormatText(FCText::kRefusedPartLine, {part.name, part.refused}));
    else if (!part.written && !part.verdict.IsReady() && !part.verdict.HasLayoutAlready())
      notReady.push_back(VerdictLine(part.name, outcome.sourceName, part.verdict));
    // A part that already has the layout needs no copy: it is not named.
    if (part.verdict.HasLayoutAlready()) alreadyLaidOut = true;
  }

  std::vector<Box> boxes;
  if (!refusals.empty()) {
    // The parts in a list of the box's: there may be more than a screen holds.
    const std::u16string undo =
        outcome.undoable ? FormatPlural(FCPluralText::kUndoRestores, outcome.writtenCount)
                         : std::u16string(TextOf(FCText::kCannotBeUndone));
    // Comes before the box of parts that were not ready; one copy can produce both.
    boxes.push_back(Box{Box::kWarning, TextOf(FCText::kPartlyCopiedCaption),
                        FormatText(FCText::kPartlyCopiedSeveralParts, {outcome.sourceName, undo}),
                        refusals});
  }
  if (!notReady.empty()) {
    // The parts in a list of the box's: there may be more than a screen holds.
    const int32_t count = static_cast<int32_t>(notReady.size());
    // The two counts differ: with 2 parts written and 3 not ready, the text names "2 parts" and
    // takes the plural form for 3.
    const std::u16string text = outcome.written
                                    ? FormatText(FCText::kCopiedToSomeParts,
                                                 {outcome.sourceName, Parts(outcome.writtenCount),
                                                  PluralOf(FCPluralText::kPartsNotReady, count)})
                                    : FormatText(FCText::kNothingReady, {outcome.sourceName});
    boxes.push_back(Box{Box::kWarning, TextOf(FCText::kNotCopiedCaption), text, notReady});
  } else if (!outcome.written && !alreadyLaidOut) {
    // Reached only when nothing was written, no part is listed as not ready and none already had
    // the layout.
    boxes.push_back(SourceUnreadable(outcome.sourceName));
  }
  return boxes;
}

std::u16string FCCopyToPartsPresenter::StoppedReport(const CopyOutcome& outcome) {
  int32_t changed = 0;
  std::u16string onlyPart;
  for (const CopiedPart& part : outcome.parts)
    if (part.written || part.partlyWritten) {
      // Partly written parts count too, unlike in the handler's written count: one written and one
      // partly written give 2, so the report says "2 parts" and drops the name.
      ++changed;
      onlyPart = part.name;
    }
  return CopyReport(outcome.sourceName, false, changed, onlyPart);
}

std::u16string FCCopyToPartsPresenter::AsListRow(std::u16string text) {
  // Hosts from this version on get the row unchanged. For older ones en and em dashes become
  // hyphens and the ellipsis three dots, so the row can grow longer.
  if (hostVersionWord >= kHostVersionPartNameUTF16) return text;
  std::replace(text.begin(), text.end(), u'\u2013', u'-');
  std::replace(text.begin(), text.end(), u'\u2014', u'-');
  return WithoutEllipsis(text);
}

std::u16string FCCopyToPartsPresenter::AsStatusLine(const std::u16string& text) {
  // Has its own version limit, separate from that of the list rows, and leaves dashes alone.
  return hostVersionWord >= kHostVersionUTF16 ? text : WithoutEllipsis(text);
}
