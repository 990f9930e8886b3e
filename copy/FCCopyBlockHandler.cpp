/*
 * Decides before a copy starts whether it may run: an open undo block lets it pass, otherwise the
 * overridable ProceedWithoutUndo answers and the flags record the outcome.
 */
#include "copy/FCCopyBlockHandler.h"

__FCCopyBlockHandler::__FCCopyBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : sourcePart(sourcePart), copyMultiMeasureRests(copyMultiMeasureRests) {}

bool __FCCopyBlockHandler::ProceedWithoutUndo() { return true; }

bool __FCCopyBlockHandler::AskBeforeCopy() {
  declined = false;
  asked = false;
  undoable = GetUndoBlock() != nullptr;
  if (undoable) return true;
  asked = true;
  if (ProceedWithoutUndo()) return true;
  declined = true;
  return false;
}
