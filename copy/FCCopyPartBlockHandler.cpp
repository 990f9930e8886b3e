#include "copy/FCCopyPartBlockHandler.h"

#include "copy/FCPartLayout.h"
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
  int32_t measure = 0;
  if (layout.FindEntriesUnderRests(destinationStaves, &measure)) {
    SetMultiMeasureRestMessage(measure);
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
  sourcePart->GetName(partName);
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

void FCCopyPartBlockHandler::SetMultiMeasureRestMessage(int32_t measure) {
  message.SetCString("The current part has note/rest entries in measure #");
  message.AppendInteger(measure);
  message.AppendCString(
      ", where a multi-measure rest needs to be placed.\n\nClear the measures that cover "
      "multi-measure rests before you copy the layout.");
  title.SetCString("Multi-measure Rest Error");
}
