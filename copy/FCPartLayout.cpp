#include "copy/FCPartLayout.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "copy/FCLayoutComparison.h"
#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCPart.h"
#include "host/FinaleHost.h"

namespace {

// The one bit of the measure's flag word that belongs to the layout.
constexpr uint16_t kLayoutFlag = 0x800;

// Measure numbers that a bounded reading step loads at most while it counts
// the measures from a staff system's first one to find its end.
constexpr int32_t kMeasuresPerStep = 64;

// Deletes the records from the last one down to index `keep`; those the
// host keeps are noted as refusals of the kind.
void DeleteBeyond(__FCCollectionData& records, int32_t keep, FCCopyRefusals& refused,
                  FCCopyRefusals::Kind kind) {
  for (int32_t index = records.GetCount() - 1; index >= keep; --index) {
    __FCOther* record = dynamic_cast<__FCOther*>(records.GetItemAt(index));
    if (record != nullptr) refused.Delete(kind, *record);
  }
}

// Whether the current part has any entry, in any layer, in the measure on
// any of the staves, asked staff by staff up to the first that has one.
bool HasEntries(int32_t measure, const FCSystemStaves& staves, FCCellQueries& queries) {
  for (int32_t index = 0; index < staves.GetCount(); ++index) {
    const FCSystemStaff* staff = staves.GetItemAt(index);
    if (staff == nullptr) continue;
    FCNoteEntryCell cell(measure, staff->GetStaff(), &queries);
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
  if (!checksOnly) {
    BeginReading(withRests);
    while (!ReadStep(kWhole)) {
    }
    return;
  }
  const hostbridge::AnswerWatch watch;
  withMultiMeasureRests = withRests;
  cellQueries.Forget();
  staves.LoadAllForNumber(0);
  freezeSystems.ClearAll();
  lastFreezeSystems.clear();
  if (withMultiMeasureRests)
    multiMeasureRests.LoadAll();
  else
    multiMeasureRests.ClearAll();
  unexpectedAnswer = watch.SawUnexpectedAnswer();
}

void FCPartLayout::BeginReading(bool withRests) {
  withMultiMeasureRests = withRests;
  // A layout read anew may be judged in another document.
  cellQueries.Forget();
  unexpectedAnswer = false;
  stage = kStaves;
}

bool FCPartLayout::ReadStep(Pace pace) {
  // Each step on its own: other work may meet such answers between steps.
  const hostbridge::AnswerWatch watch;
  const bool read = ReadStepOf(pace);
  if (watch.SawUnexpectedAnswer()) unexpectedAnswer = true;
  return read;
}

bool FCPartLayout::ReadStepOf(Pace pace) {
  switch (stage) {
    case kStaves:
      staves.LoadAllForNumber(0);
      freezeSystems.ClearAll();
      lastFreezeSystems.clear();
      FX_UpdateLayout(1, 0);
      walk.Begin(std::unique_ptr<__FCOther>(systems.NewElement()), &systems);
      stage = kSystems;
      return false;
    case kSystems:
      if (walk.Step()) return false;
      walk.Begin(std::unique_ptr<__FCOther>(pages.NewElement()), &pages);
      stage = kPages;
      return false;
    case kPages:
      if (walk.Step()) return false;
      if (withMultiMeasureRests) {
        walk.Begin(std::unique_ptr<__FCOther>(multiMeasureRests.NewElement()), &multiMeasureRests);
        stage = kRests;
        return false;
      }
      multiMeasureRests.ClearAll();
      BeginMeasures();
      return false;
    case kRests:
      if (walk.Step()) return false;
      BeginMeasures();
      return false;
    case kMeasures:
      if (walk.Step()) return false;
      // Freeze records are built now: they read the measures of the current
      // part, whose runs the walk over them has told the memo. Nothing is
      // written to the source while it is read, so what one system's count
      // of measures finds holds for all the others.
      storedFreezeSystems.reset(new FCFreezeSystemFinder());
      nextSystem = 0;
      countedUpTo = 0;
      counted = false;
      stage = kFreezeSystems;
      return false;
    case kFreezeSystems:
      if (nextSystem < systems.GetCount()) {
        ReadFreezeStep(pace);
        return false;
      }
      measureRuns.reset();
      storedFreezeSystems.reset();
      FinishReading();
      return true;
    case kRead:
      return true;
  }
  return true;
}

void FCPartLayout::BeginMeasures() {
  measureRuns.reset(new FCNumberRunMemo());
  walk.Begin(std::unique_ptr<__FCOther>(measures.NewElement()), &measures);
  walk.TellRunsTo(measureRuns.get());
  stage = kMeasures;
}

void FCPartLayout::ReadFreezeStep(Pace pace) {
  const FCStaffSystem* system = systems.GetItemAt(nextSystem);
  const int32_t first = system != nullptr ? system->GetFirstMeasure() : 0;
  // An open system (end below 1) gets its end from the measures that load
  // from its first one on; counted a few at a time, unless the memo knows.
  if (pace == kBounded && system != nullptr && first > 0 && system->GetEndMeasure() < 1 &&
      !counted && measureRuns->KnownEndFrom(first) == 0) {
    if (countedUpTo == 0) {
      // A stored freeze record needs no count: looked for first, as
      // CreateFreezeSystem looks.
      std::unique_ptr<FCFreezeSystem> stored(
          storedFreezeSystems->FindStored(static_cast<uint16_t>(first)));
      if (stored != nullptr) {
        freezeSystems.Add(stored.get());  // owned by the collection from here on
        stored.release();
        ++nextSystem;
        return;
      }
      countedUpTo = first;
      return;
    }
    FCMeasure scratch;
    for (int32_t loads = 0; loads < kMeasuresPerStep; ++loads) {
      const int32_t known = measureRuns->KnownEndFrom(countedUpTo);
      if (known != 0) {
        countedUpTo = known;
        counted = true;
        break;
      }
      if (countedUpTo > 0xFFFF || !scratch.Load(static_cast<uint16_t>(countedUpTo))) {
        counted = true;
        break;
      }
      ++countedUpTo;
    }
    // The memo now answers the count for CreateFreezeSystem, in the next step.
    if (counted) measureRuns->Remember(first, countedUpTo);
    return;
  }
  if (system != nullptr) {
    std::unique_ptr<FCFreezeSystem> freeze(
        system->CreateFreezeSystem(measureRuns.get(), storedFreezeSystems.get()));
    if (freeze != nullptr) {
      freezeSystems.Add(freeze.get());  // owned by the collection from here on
      freeze.release();
    }
  }
  ++nextSystem;
  countedUpTo = 0;
  counted = false;
}

void FCPartLayout::FinishReading() {
  stage = kRead;
  // A later freeze record saved under the same address replaces an earlier one.
  std::set<uint16_t> saved;
  lastFreezeSystems.clear();
  for (int32_t index = freezeSystems.GetCount() - 1; index >= 0; --index) {
    const FCFreezeSystem* freeze = freezeSystems.GetItemAt(index);
    if (freeze != nullptr && saved.insert(freeze->GetRecordNumber()).second)
      lastFreezeSystems.push_back(index);
  }
  std::reverse(lastFreezeSystems.begin(), lastFreezeSystems.end());
}

void FCPartLayout::Judge(const FCSystemStaves& destinationStaves, FCPartVerdict& verdict) {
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
      if (examined.insert(measure).second && HasEntries(measure, destinationStaves, cellQueries))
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

bool FCPartLayout::HasEntriesIn(int32_t measure, const FCSystemStaves& destinationStaves,
                                FCCellQueries& queries) {
  return HasEntries(measure, destinationStaves, queries);
}

void FCPartLayout::SetBlockedMeasures(std::vector<int32_t> blocked, FCPartVerdict& verdict) {
  std::sort(blocked.begin(), blocked.end());
  blocked.erase(std::unique(blocked.begin(), blocked.end()), blocked.end());
  verdict.blockedMeasures = std::move(blocked);
  verdict.kind =
      verdict.blockedMeasures.empty() ? FCPartVerdict::kReady : FCPartVerdict::kEntriesUnderRests;
}

void FCPartLayout::CopyLayoutFields(const FCMeasure& source, FCMeasure& destination) {
  destination.SetLeadValue(source.GetLeadValue());
  destination.SetFlagWord(static_cast<uint16_t>((destination.GetFlagWord() & ~kLayoutFlag) |
                                                (source.GetFlagWord() & kLayoutFlag)));
  destination.SetTrailingValue1(source.GetTrailingValue1());
  destination.SetTrailingValue2(source.GetTrailingValue2());
}

bool FCPartLayout::WriteInto(FCCopyRefusals& refused) {
  const hostbridge::AnswerWatch watch;
  // The part's pages, staff systems and rests are only deleted, never
  // read: their addresses are enough.
  FCPages partPages;
  partPages.LocateAll();
  FCMultiMeasureRests partRests;
  if (withMultiMeasureRests) partRests.LocateAll();
  // The part's measure under each source measure, loaded or (no such
  // measure, or number 0) not; in one block.
  std::vector<FCMeasure> partMeasures(static_cast<size_t>(measures.GetCount()));
  std::vector<FCMeasure*> kept;
  kept.reserve(partMeasures.size());
  for (int32_t index = 0; index < measures.GetCount(); ++index) {
    const FCMeasure* source = measures.GetItemAt(index);
    FCMeasure& measure = partMeasures[static_cast<size_t>(index)];
    if (source != nullptr && source->GetRecordNumber() != 0)
      measure.Load(source->GetRecordNumber());
    kept.push_back(&measure);
  }
  FCStaffSystems partSystems;
  partSystems.LocateAll();
  if (watch.SawUnexpectedAnswer()) return false;

  WritePages(partPages, refused);
  if (withMultiMeasureRests) WriteRests(partRests, refused);
  WriteMeasures(kept, refused);
  WriteSystems(partSystems, refused);
  return true;
}

void FCPartLayout::WriteInto(FCLayoutComparison& part, FCCopyRefusals& refused) {
  WritePages(part.pages, refused);
  if (withMultiMeasureRests) WriteRests(part.rests, refused);
  std::vector<FCMeasure*> kept;
  kept.reserve(part.measures.size());
  for (const std::unique_ptr<FCMeasure>& measure : part.measures) kept.push_back(measure.get());
  WriteMeasures(kept, refused);
  WriteSystems(part.systems, refused);
}

void FCPartLayout::WritePages(__FCCollectionData& partPages, FCCopyRefusals& refused) {
  FCCopyRefusals::StepScope step(refused, FCCopyRefusals::kPagesStep);
  DeleteBeyond(partPages, pages.GetCount(), refused, FCCopyRefusals::kPagesNotRemoved);
  refused.AddFrom(FCCopyRefusals::kPages, pages, pages.SaveAllUntilRefused());
  step.Done();
}

void FCPartLayout::WriteRests(FCMultiMeasureRests& partRests, FCCopyRefusals& refused) {
  FCCopyRefusals::StepScope step(refused, FCCopyRefusals::kRestsStep);
  for (int32_t index = 0; index < partRests.GetCount(); ++index) {
    FCMultiMeasureRest* rest = partRests.GetItemAt(index);
    if (rest != nullptr) refused.Delete(FCCopyRefusals::kMultiMeasureRestsNotRemoved, *rest);
  }
  refused.AddFrom(FCCopyRefusals::kMultiMeasureRests, multiMeasureRests,
                  multiMeasureRests.SaveAllUntilRefused());
  step.Done();
}

void FCPartLayout::WriteMeasures(const std::vector<FCMeasure*>& kept, FCCopyRefusals& refused) {
  FCCopyRefusals::StepScope step(refused, FCCopyRefusals::kMeasuresStep);
  for (int32_t index = 0; index < measures.GetCount(); ++index) {
    const FCMeasure* source = measures.GetItemAt(index);
    if (source == nullptr) continue;
    const uint16_t number = source->GetRecordNumber();
    FCMeasure loaded;
    FCMeasure* destination = nullptr;
    if (static_cast<size_t>(index) < kept.size()) destination = kept[static_cast<size_t>(index)];
    if (destination == nullptr) {
      if (number != 0) loaded.Load(number);
      destination = &loaded;
    }
    CopyLayoutFields(*source, *destination);
    // Refused without a host call when the destination has no such measure:
    // that measure is skipped, not refused.
    if (!destination->Save() && destination->IsLoaded())
      refused.Add(FCCopyRefusals::kMeasures, number);
  }
  step.Done();
}

void FCPartLayout::WriteSystems(__FCCollectionData& partSystems, FCCopyRefusals& refused) {
  FCCopyRefusals::StepScope step(refused, FCCopyRefusals::kSystemsStep);
  DeleteBeyond(partSystems, systems.GetCount(), refused, FCCopyRefusals::kStaffSystemsNotRemoved);
  refused.AddFrom(FCCopyRefusals::kStaffSystems, systems, systems.SaveAllUntilRefused());
  refused.AddFrom(FCCopyRefusals::kFreezeRecords, freezeSystems,
                  freezeSystems.SaveAllUntilRefused());
  step.Done();
}
