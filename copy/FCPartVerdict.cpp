#include "copy/FCPartVerdict.h"

#include <cstddef>

#include "copy/FCCopyRefusals.h"
#include "copy/FCPartLayout.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"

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
    case kUnexpectedAnswer:
      text.SetCString("cannot be read: Finale answered unexpectedly");
      return;
  }
}

void FCPartVerdict::DescribeRefusal(const FCPart& source, FCString& message,
                                    FCString& title) const {
  switch (kind) {
    case kReady:
    // Never the one-part copy's: without the switch it reads the part shown.
    case kUnavailable:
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

void JudgeParts(FCPart* source, bool withMultiMeasureRests, const std::vector<FCPart*>& parts,
                std::vector<FCPartVerdict>& verdicts) {
  verdicts.assign(parts.size(), FCPartVerdict());
  if (source == nullptr) return;
  FCPartLayout layout;
  if (!layout.ReadSwitched(source, withMultiMeasureRests, true)) {
    for (FCPartVerdict& verdict : verdicts) verdict.kind = FCPartVerdict::kUnavailable;
    return;
  }
  for (size_t index = 0; index < parts.size(); ++index) {
    FCPart* part = parts[index];
    if (part == nullptr) {
      verdicts[index].kind = FCPartVerdict::kUnavailable;
      continue;
    }
    FCPartSwitch switched(*part, FCPartSwitch::kChecked);
    if (!switched.IsShown()) {
      verdicts[index].kind = FCPartVerdict::kUnavailable;
      continue;
    }
    const hostbridge::AnswerWatch watch;
    FCSystemStaves staves;
    staves.LoadAllForNumber(0);
    layout.Judge(staves, verdicts[index]);
    if (watch.SawUnexpectedAnswer()) verdicts[index].kind = FCPartVerdict::kUnexpectedAnswer;
    if (!switched.SwitchBackChecked()) {
      // Switching on from a part the host stays on would lose the way back.
      for (size_t rest = index; rest < parts.size(); ++rest)
        verdicts[rest].kind = FCPartVerdict::kUnexpectedAnswer;
      return;
    }
  }
}
