/*
 * Turns the values passed in into finished wording from the text table, keeping no state.
 */
#include "dialogs/FCCopyPartPresenter.h"

std::u16string FCCopyPartPresenter::StatusLine(const Status& status) {
  // The first match wins, so a report hides even an empty part list.
  if (!status.copyReport.empty()) return status.copyReport;
  if (!status.partsListed) return TextOf(FCText::kNoPartsToCopyFrom);
  if (!status.currentPartKnown) return TextOf(FCText::kCurrentPartNotFound);
  if (status.scoreShown) return TextOf(FCText::kScoreShown);
  return FormatText(FCText::kCurrentPart, {status.currentPartName});
}

std::u16string FCCopyPartPresenter::UndoName(const std::u16string& sourceName) {
  return FormatText(FCText::kUndoNameOnePart, {sourceName});
}
