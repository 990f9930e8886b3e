#include "copy/FCPartVerdict.h"

#include "copy/FCCopyRefusals.h"
#include "framework/data/FCPart.h"

const char* FCPartVerdict::ClassName() const { return "FCPartVerdict"; }

void FCPartVerdict::Describe(const FCString& sourceName, FCString& text) const {
  switch (kind) {
    case kReady:
      text.SetCString("ready");
      return;
    case kStaffCountDiffers:
      text.SetInteger(partStaffCount);
      text.AppendCString(partStaffCount == 1 ? " staff (" : " staves (");
      text.AppendString(sourceName);
      text.AppendCString(" has ");
      text.AppendInteger(sourceStaffCount);
      text.AppendCString(")");
      return;
    case kEntriesUnderRests:
      text.SetCString("notes under ");
      text.AppendString(sourceName);
      text.AppendCString(blockedMeasures.size() == 1 ? "'s multi-measure rests in measure "
                                                     : "'s multi-measure rests in measures ");
      FCCopyRefusals::AppendRanges(blockedMeasures, text);
      return;
    case kUnavailable:
      text.SetCString("not in the current document");
      return;
    case kAlreadyHasLayout:
      DescribeEffect(sourceName, text);
      return;
    case kUnexpectedAnswer:
      text.SetCString("cannot be read: Finale answered unexpectedly");
      return;
  }
}

// Every text about a copy's effect on a part, together.
void FCPartVerdict::DescribeEffect(const FCString& sourceName, FCString& text) const {
  if (kind == kAlreadyHasLayout) {
    text.SetCString("already has ");
    text.AppendString(sourceName);
    text.AppendCString("'s layout");
    return;
  }
  if (kind != kReady || !HasCounts()) {
    Describe(sourceName, text);
    return;
  }
  text.SetCString("ready: ");
  text.AppendInteger(sourcePageCount);
  text.AppendCString(sourcePageCount == 1 ? " page, " : " pages, ");
  text.AppendInteger(sourceSystemCount);
  text.AppendCString(sourceSystemCount == 1 ? " system" : " systems");
  if (partPageCount == sourcePageCount && partSystemCount == sourceSystemCount) {
    text.AppendCString(" (as now)");
    return;
  }
  text.AppendCString(" (now ");
  text.AppendInteger(partPageCount);
  text.AppendCString(", ");
  text.AppendInteger(partSystemCount);
  text.AppendCString(")");
}

void FCPartVerdict::DescribeRefusal(const FCPart& source, FCString& message,
                                    FCString& title) const {
  switch (kind) {
    case kReady:
    // Never the one-part copy's: without the switch it reads the part shown.
    case kUnavailable:
    // Never the one-part copy's either: it copies without the comparison.
    case kAlreadyHasLayout:
      message.SetCString("");
      title.SetCString("");
      return;
    case kStaffCountDiffers: {
      FCString partName;
      source.GetDisplayName(partName);
      message.SetCString("The '");
      message.AppendString(partName);
      message.AppendCString("' part has ");
      message.AppendInteger(sourceStaffCount);
      message.AppendCString(sourceStaffCount == 1 ? " staff" : " staves");
      message.AppendCString(".\nThis part has ");
      message.AppendInteger(partStaffCount);
      message.AppendCString(partStaffCount == 1 ? " staff" : " staves");
      message.AppendCString(
          ".\n\nThe layout can only be copied if the number of staves are identical in the "
          "source and destination parts.");
      title.SetCString("Error - Can't Copy");
      return;
    }
    case kUnexpectedAnswer:
      DescribeUnexpectedAnswer(message, title);
      return;
    case kEntriesUnderRests:
      // One measure: "in measure #13"; more: "in measures 13–16, 41".
      if (blockedMeasures.size() == 1) {
        message.SetCString("The current part has note/rest entries in measure #");
        message.AppendInteger(blockedMeasures.front());
      } else {
        message.SetCString("The current part has note/rest entries in measures ");
        FCCopyRefusals::AppendRanges(blockedMeasures, message);
      }
      message.AppendCString(
          ", where a multi-measure rest needs to be placed.\n\nClear the measures that cover "
          "multi-measure rests before you copy the layout.");
      title.SetCString("Multi-measure Rest Error");
      return;
  }
}

void FCPartVerdict::DescribeUnexpectedAnswer(FCString& message, FCString& title) {
  message.SetCString(
      "The layout could not be copied: Finale answered in a way this plug-in does not expect. "
      "Nothing was changed.");
  title.SetCString("Error - Can't Copy");
}
