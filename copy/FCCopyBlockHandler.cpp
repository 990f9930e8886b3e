#include "copy/FCCopyBlockHandler.h"

#include "copy/FCCopySession.h"
#include "copy/FCPartVerdict.h"

__FCCopyBlockHandler::__FCCopyBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : sourcePart(sourcePart), copyMultiMeasureRests(copyMultiMeasureRests) {}

bool __FCCopyBlockHandler::ProceedWithoutUndo() { return true; }

bool __FCCopyBlockHandler::AskBeforeCopy() {
  declined = false;
  asked = false;
  unexpectedAnswer = false;
  sourceUnavailable = false;
  undoable = GetUndoBlock() != nullptr;
  if (undoable) return true;
  // Ended already, in a host call before the question: nothing is asked.
  if (SessionEnding()) return false;
  asked = true;
  // The question's loop may have seen the session end.
  if (ProceedWithoutUndo() && !SessionEnding()) return true;
  declined = true;
  return false;
}

bool __FCCopyBlockHandler::StopAtUnexpectedAnswer() {
  unexpectedAnswer = true;
  FCPartVerdict::DescribeUnexpectedAnswer(message, title);
  return false;
}

bool __FCCopyBlockHandler::SessionEnding() const {
  return session != nullptr && session->IsEnding();
}
