// Runs a layout copy as the copy dialog does, without the dialog: a handler
// for the chosen source part and multimeasure-rest choice, run in an undo block
// named "Copy Layout ( from " + the part's name + ")", against the stand-in
// host's current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class __FCCopySession;

namespace copytest {

struct CopyOutcome {
  bool result = false;
  std::u16string message;  // the handler's texts after the run
  std::u16string title;
  std::u16string editName;  // the name handed to the undo block
  std::u16string refused;   // what the host did not accept, as the user is told
  // The same by kind and number: pages, staff systems, freeze records,
  // multimeasure rests, measures.
  std::vector<std::vector<int32_t>> refusedNumbers;
  int questions = 0;  // times the handler asked to go on without undo
  bool declined = false;
  bool undoable = false;
  bool unexpectedAnswer = false;
  bool askedAfterTheEnd = false;  // the question came after the session ended
};

// `proceedWithoutUndo` is the answer when the handler asks whether to copy
// although the host opened no edit; the copy runs in `session` (null: one
// that never ends).
CopyOutcome RunCopy(uint16_t sourcePartID, bool copyMultiMeasureRests,
                    bool proceedWithoutUndo = true, const __FCCopySession* session = nullptr);

}  // namespace copytest
