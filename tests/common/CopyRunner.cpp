/*
 * Builds a copy handler for one source part, runs it in an undo block under a composed edit name,
 * and flattens what the handler holds afterwards into strings, number lists and flags. The part,
 * the name and the handler are locals here, so the outcome has to take everything a test looks at
 * before they go out of scope. The session must be set before the run, because the answer to the
 * undo question looks at it.
 */
#include "tests/common/CopyRunner.h"

#include "copy/FCCopyPartBlockHandler.h"
#include "copy/FCCopySession.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"

namespace copytest {

namespace {

// A null GetUTF16 becomes an empty string, as std::u16string must not be built from a null
// pointer.
std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

// A handler that answers the question without undo as told, and counts it.
class AnsweringHandler : public FCCopyPartBlockHandler {
 public:
  AnsweringHandler(FCPart* source, bool copyMultiMeasureRests, bool answer)
      : FCCopyPartBlockHandler(source, copyMultiMeasureRests), answer(answer) {}
  bool ProceedWithoutUndo() override {
    ++questions;
    if (session != nullptr && session->IsEnding()) askedAfterTheEnd = true;
    return answer;
  }
  bool answer;
  int questions = 0;
  bool askedAfterTheEnd = false;
};

}  // namespace

CopyOutcome RunCopy(uint16_t sourcePartID, bool copyMultiMeasureRests, bool proceedWithoutUndo,
                    const __FCCopySession* session) {
  FCPart source(sourcePartID);
  // The name as the dialog shows it and names the edit.
  FCString partName;
  source.GetDisplayName(partName);
  FCString name;
  name.SetCString("Copy Layout ( from ");
  name.AppendString(partName);
  name.AppendCString(")");

  AnsweringHandler handler(&source, copyMultiMeasureRests, proceedWithoutUndo);
  handler.session = session;
  FCUndoBlock block;
  CopyOutcome outcome;
  outcome.result = block.Run(&handler, &name);
  outcome.message = Text(handler.message);
  outcome.title = Text(handler.title);
  outcome.editName = Text(name);
  FCString refused;
  handler.refused.Describe(refused);
  outcome.refused = Text(refused);
  // Each kind gets an entry, even an empty one, so the outer index is the kind's value.
  for (int32_t kind = 0; kind < FCCopyRefusals::kKindCount; ++kind)
    outcome.refusedNumbers.push_back(
        handler.refused.GetNumbers(static_cast<FCCopyRefusals::Kind>(kind)));
  outcome.questions = handler.questions;
  outcome.declined = handler.declined;
  outcome.undoable = handler.undoable;
  outcome.unexpectedAnswer = handler.unexpectedAnswer;
  outcome.askedAfterTheEnd = handler.askedAfterTheEnd;
  return outcome;
}

}  // namespace copytest
