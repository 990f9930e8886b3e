#include "copy/FCPartLayout.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "framework/data/FCMeasureRunMemo.h"
#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCPart.h"
#include "host/FinaleHost.h"

namespace {

// The one bit of the measure's flag word that belongs to the layout.
constexpr uint16_t kLayoutFlag = 0x800;

// Deletes the records from the last one down to index `keep`.
void DeleteBeyond(__FCCollectionData& records, int32_t keep) {
  for (int32_t index = records.GetCount() - 1; index >= keep; --index) {
    __FCOther* record = dynamic_cast<__FCOther*>(records.GetItemAt(index));
    if (record != nullptr) record->DeleteData();
  }
}

// The destination measure takes the layout fields of the source measure.
void CopyLayoutFields(const FCMeasure& source, FCMeasure& destination) {
  destination.SetLeadValue(source.GetLeadValue());
  destination.SetFlagWord(static_cast<uint16_t>((destination.GetFlagWord() & ~kLayoutFlag) |
                                                (source.GetFlagWord() & kLayoutFlag)));
  destination.SetTrailingValue1(source.GetTrailingValue1());
  destination.SetTrailingValue2(source.GetTrailingValue2());
}

// Whether the current part has any entry, in any layer, in the measure on
// any of the staves, asked staff by staff up to the first that has one.
bool HasEntries(int32_t measure, const FCSystemStaves& staves) {
  for (int32_t index = 0; index < staves.GetCount(); ++index) {
    const FCSystemStaff* staff = staves.GetItemAt(index);
    if (staff == nullptr) continue;
    FCNoteEntryCell cell(measure, staff->GetStaff());
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    cell.Load();
    if (cell.GetCount() > 0) return true;
  }
  return false;
}

// The measures a multimeasure rest covers, from its first up to *last; none
// when first is greater. The end is exclusive: taken one off in 32 bits, so
// that an end of -32768 covers nothing instead of wrapping round to 32767.
int32_t CoveredFrom(const FCMultiMeasureRest& rest, int32_t* last) {
  *last = static_cast<int32_t>(rest.GetEndMeasure()) - 1;
  return static_cast<int16_t>(rest.GetRecordNumber());
}

}  // namespace

const char* FCPartLayout::ClassName() const { return "FCPartLayout"; }

void FCPartLayout::Read(FCPart* source, bool withRests) {
  FCPartSwitch switched(*source, FCPartSwitch::kUnchecked);
  ReadCurrentPart(withRests, false);
  if (!switched.SwitchBackChecked()) unexpectedAnswer = true;
}

bool FCPartLayout::ReadSwitched(FCPart* source, bool withRests, bool checksOnly) {
  FCPartSwitch switched(*source, FCPartSwitch::kChecked);
  if (!switched.IsShown()) return false;
  ReadCurrentPart(withRests, checksOnly);
  if (!switched.SwitchBackChecked()) unexpectedAnswer = true;
  return true;
}

void FCPartLayout::ReadCurrentPart(bool withRests, bool checksOnly) {
  const hostbridge::AnswerWatch watch;
  ReadRecords(withRests, checksOnly);
  unexpectedAnswer = watch.SawUnexpectedAnswer();
}

void FCPartLayout::ReadRecords(bool withRests, bool checksOnly) {
  withMultiMeasureRests = withRests;
  staves.LoadAllForNumber(0);
  freezeSystems.ClearAll();
  if (!checksOnly) {
    FX_UpdateLayout(1, 0);
    systems.LoadAll();
    pages.LoadAll();
    // Freeze records are built now: they read the measures of the current part.
    // Nothing is written to the source while it is read, so what one system's
    // count of measures finds holds for all the others.
    FCMeasureRunMemo measureRuns;
    for (int32_t index = 0; index < systems.GetCount(); ++index) {
      const FCStaffSystem* system = systems.GetItemAt(index);
      if (system == nullptr) continue;
      std::unique_ptr<FCFreezeSystem> freeze(system->CreateFreezeSystem(&measureRuns));
      if (freeze == nullptr) continue;
      freezeSystems.Add(freeze.get());  // owned by the collection from here on
      freeze.release();
    }
  }
  if (withMultiMeasureRests)
    multiMeasureRests.LoadAll();
  else
    multiMeasureRests.ClearAll();
  if (!checksOnly) measures.LoadAll();
}

void FCPartLayout::Judge(const FCSystemStaves& destinationStaves, FCPartVerdict& verdict) const {
  JudgeStaffCounts(destinationStaves, verdict);
  if (!verdict.IsReady() || !withMultiMeasureRests) return;
  const hostbridge::AnswerWatch watch;
  // Each measure once, however many rests cover it; a measure is decided by
  // the first staff with an entry.
  std::set<int32_t> examined;
  std::set<int32_t> blocked;
  for (int32_t index = 0; index < multiMeasureRests.GetCount(); ++index) {
    const FCMultiMeasureRest* rest = multiMeasureRests.GetItemAt(index);
    if (rest == nullptr) continue;
    int32_t last = 0;
    for (int32_t measure = CoveredFrom(*rest, &last); measure <= last; ++measure) {
      if (examined.insert(measure).second && HasEntries(measure, destinationStaves))
        blocked.insert(measure);
      if (watch.SawUnexpectedAnswer()) {
        verdict.kind = FCPartVerdict::kUnexpectedAnswer;
        return;
      }
    }
  }
  verdict.blockedMeasures.assign(blocked.begin(), blocked.end());
  if (!blocked.empty()) verdict.kind = FCPartVerdict::kEntriesUnderRests;
}

void FCPartLayout::JudgeStaffCounts(const FCSystemStaves& destinationStaves,
                                    FCPartVerdict& verdict) const {
  verdict = FCPartVerdict();
  verdict.sourceStaffCount = staves.GetCount();
  verdict.partStaffCount = destinationStaves.GetCount();
  if (unexpectedAnswer)
    verdict.kind = FCPartVerdict::kUnexpectedAnswer;
  else if (verdict.sourceStaffCount != verdict.partStaffCount)
    verdict.kind = FCPartVerdict::kStaffCountDiffers;
}

void FCPartLayout::ListCoveredMeasures(std::vector<int32_t>& covered) const {
  covered.clear();
  if (!withMultiMeasureRests) return;
  // Each measure once: rests may overlap.
  std::set<int32_t> listed;
  for (int32_t index = 0; index < multiMeasureRests.GetCount(); ++index) {
    const FCMultiMeasureRest* rest = multiMeasureRests.GetItemAt(index);
    if (rest == nullptr) continue;
    int32_t last = 0;
    for (int32_t measure = CoveredFrom(*rest, &last); measure <= last; ++measure)
      if (listed.insert(measure).second) covered.push_back(measure);
  }
}

bool FCPartLayout::HasEntriesIn(int32_t measure, const FCSystemStaves& destinationStaves) {
  return HasEntries(measure, destinationStaves);
}

void FCPartLayout::SetBlockedMeasures(std::vector<int32_t> blocked, FCPartVerdict& verdict) {
  std::sort(blocked.begin(), blocked.end());
  blocked.erase(std::unique(blocked.begin(), blocked.end()), blocked.end());
  verdict.blockedMeasures = std::move(blocked);
  verdict.kind =
      verdict.blockedMeasures.empty() ? FCPartVerdict::kReady : FCPartVerdict::kEntriesUnderRests;
}

bool FCPartLayout::WriteInto(FCCopyRefusals& refused) {
  const hostbridge::AnswerWatch watch;
  FCPages destinationPages;
  destinationPages.LoadAll();
  FCMultiMeasureRests destinationRests;
  if (withMultiMeasureRests) destinationRests.LoadAll();
  // The part's measure under each source measure, loaded or (no such
  // measure, or number 0) not; in one block.
  std::vector<FCMeasure> destinationMeasures(static_cast<size_t>(measures.GetCount()));
  for (int32_t index = 0; index < measures.GetCount(); ++index) {
    const FCMeasure* source = measures.GetItemAt(index);
    if (source != nullptr && source->GetRecordNumber() != 0)
      destinationMeasures[static_cast<size_t>(index)].Load(source->GetRecordNumber());
  }
  FCStaffSystems destinationSystems;
  destinationSystems.LoadAll();
  if (watch.SawUnexpectedAnswer()) return false;

  DeleteBeyond(destinationPages, pages.GetCount());
  refused.AddFrom(FCCopyRefusals::kPages, pages, pages.SaveAllUntilRefused());
  if (withMultiMeasureRests) {
    for (int32_t index = 0; index < destinationRests.GetCount(); ++index) {
      FCMultiMeasureRest* rest = destinationRests.GetItemAt(index);
      if (rest != nullptr) rest->DeleteData();
    }
    refused.AddFrom(FCCopyRefusals::kMultiMeasureRests, multiMeasureRests,
                    multiMeasureRests.SaveAllUntilRefused());
  }
  for (int32_t index = 0; index < measures.GetCount(); ++index) {
    const FCMeasure* source = measures.GetItemAt(index);
    if (source == nullptr) continue;
    FCMeasure& destination = destinationMeasures[static_cast<size_t>(index)];
    CopyLayoutFields(*source, destination);
    // Refused without a host call when the destination has no such measure:
    // that measure is skipped, not refused.
    if (!destination.Save() && destination.IsLoaded())
      refused.Add(FCCopyRefusals::kMeasures, source->GetRecordNumber());
  }
  DeleteBeyond(destinationSystems, systems.GetCount());
  refused.AddFrom(FCCopyRefusals::kStaffSystems, systems, systems.SaveAllUntilRefused());
  refused.AddFrom(FCCopyRefusals::kFreezeRecords, freezeSystems,
                  freezeSystems.SaveAllUntilRefused());
  return true;
}
