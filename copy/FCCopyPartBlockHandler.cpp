#include "copy/FCCopyPartBlockHandler.h"

#include "copy/FCPartLayout.h"
#include "copy/FCPartVerdict.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"

FCCopyPartBlockHandler::FCCopyPartBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : sourcePart(sourcePart), copyMultiMeasureRests(copyMultiMeasureRests) {}

bool FCCopyPartBlockHandler::Execute() {
  refused.Clear();
  declined = false;
  undoable = false;
  FCPartLayout layout;
  layout.Read(sourcePart, copyMultiMeasureRests);

  // Check that the part shown now can take the layout.
  FCSystemStaves destinationStaves;
  destinationStaves.LoadAllForNumber(0);
  if (layout.GetStaffCount() != destinationStaves.GetCount()) {
    SetStaffCountMessage(layout.GetStaffCount(), destinationStaves.GetCount());
    return false;
  }
  // Every measure in the way is named, so that the user clears them all at once.
  FCPartVerdict verdict;
  layout.Judge(destinationStaves, verdict);
  if (verdict.kind == FCPartVerdict::kEntriesUnderRests) {
    SetMultiMeasureRestMessage(verdict.blockedMeasures);
    return false;
  }

  // Without an open edit nothing could undo the copy: the user decides.
  undoable = GetUndoBlock() != nullptr;
  if (!undoable && !ProceedWithoutUndo()) {
    declined = true;
    return false;
  }
  layout.WriteInto(refused);
  return true;
}

bool FCCopyPartBlockHandler::ProceedWithoutUndo() { return true; }

void FCCopyPartBlockHandler::SetStaffCountMessage(int32_t sourceStaves, int32_t destinationStaves) {
  FCString partName;
  sourcePart->GetDisplayName(partName);
  message.SetCString("The '");
  message.AppendString(partName);
  message.AppendCString("' part has ");
  message.AppendInteger(sourceStaves);
  message.AppendCString(sourceStaves == 1 ? " staff" : " staves");
  message.AppendCString(".\nThis part has ");
  message.AppendInteger(destinationStaves);
  message.AppendCString(destinationStaves == 1 ? " staff" : " staves");
  message.AppendCString(
      ".\n\nThe layout can only be copied if the number of staves are identical in the source "
      "and destination parts.");
  title.SetCString("Error - Can't Copy");
}

// One measure: "in measure #13"; more: "in measures 13–16, 41".
void FCCopyPartBlockHandler::SetMultiMeasureRestMessage(const std::vector<int32_t>& measures) {
  if (measures.size() == 1) {
    message.SetCString("The current part has note/rest entries in measure #");
    message.AppendInteger(measures[0]);
  } else {
    message.SetCString("The current part has note/rest entries in measures ");
    FCCopyRefusals::AppendRanges(measures, message);
  }
  message.AppendCString(
      ", where a multi-measure rest needs to be placed.\n\nClear the measures that cover "
      "multi-measure rests before you copy the layout.");
  title.SetCString("Multi-measure Rest Error");
}
