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
  }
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
    if (part == nullptr || !part->SwitchToChecked()) {
      verdicts[index].kind = FCPartVerdict::kUnavailable;
      continue;
    }
    FCSystemStaves staves;
    staves.LoadAllForNumber(0);
    layout.Judge(staves, verdicts[index]);
    part->SwitchBack();
  }
}
