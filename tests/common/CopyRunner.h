// Runs a layout copy as the copy dialog does, without the dialog: a handler
// for the chosen source part and multimeasure-rest choice, run in an undo block
// named "Copy Layout ( from " + the part's name + ")", against the stand-in
// host's current document.
#pragma once

#include <cstdint>
#include <string>

namespace copytest {

struct CopyOutcome {
  bool result = false;
  std::u16string message;  // the handler's texts after the run
  std::u16string title;
  std::u16string editName;  // the name handed to the undo block
};

CopyOutcome RunCopy(uint16_t sourcePartID, bool copyMultiMeasureRests);

}  // namespace copytest
