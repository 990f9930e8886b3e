/*
 * Reads a staff system's measure range from its record and makes the matching freeze record from
 * it. CreateFreezeSystem first looks for a stored record under the first measure's number and
 * builds an unsaved one only when there is none. Measures are counted only when the system's own
 * record gives no end of 1 or more. A memo passed in shortens that count and is extended by it.
 */
#include "framework/data/FCStaffSystem.h"

#include <memory>

#include "framework/data/FCFreezeSystem.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCNumberRunMemo.h"
#include "framework/data/RecordWords.h"

namespace {

// The first measure number from `first` on that does not load in the current
// part; one past 0xFFFF when all up to it load. Numbers the memo knows are not
// loaded again.
int32_t FirstMissingMeasure(int32_t first, FCNumberRunMemo* measureRuns) {
  FCMeasure scratch;
  int32_t number = first;
  // The counter is wider than a measure number so that it can pass 0xFFFF and stop at 0x10000, the
  // end value the memo accepts for such a run.
  for (; number <= 0xFFFF; ++number) {
    const int32_t known = measureRuns != nullptr ? measureRuns->KnownEndFrom(number) : 0;
    if (known != 0) {
      // If the memo knows a run from 8 ended by 12, a count from 5 loads 5, 6 and 7, then jumps to
      // 12; Remember widens the run to start at 5.
      number = known;
      break;
    }
    if (!scratch.Load(static_cast<uint16_t>(number))) break;
  }
  if (measureRuns != nullptr) measureRuns->Remember(first, number);
  return number;
}

}  // namespace

const char* FCStaffSystem::ClassName() const { return "FCStaffSystem"; }

uint8_t* FCStaffSystem::AllocateBuffer() { return record; }

__FCBaseData* FCStaffSystem::NewObject() const { return new FCStaffSystem(); }

uint32_t FCStaffSystem::GetTag() const { return kTag; }

uint32_t FCStaffSystem::GetDataSize() const { return kSize; }

void FCStaffSystem::CopyDataFrom(const __FCBaseData& other) {
  const FCStaffSystem* system = dynamic_cast<const FCStaffSystem*>(&other);
  if (system != nullptr) AdoptRecord(record, system->record, kSize);
}

int16_t FCStaffSystem::GetFirstMeasure() const {
  return static_cast<int16_t>(RecordWordAt(record, 8));
}

int16_t FCStaffSystem::GetEndMeasure() const {
  return static_cast<int16_t>(RecordWordAt(record, 12));
}

FCFreezeSystem* FCStaffSystem::CreateFreezeSystem(FCNumberRunMemo* measureRuns,
                                                  FCFreezeSystemFinder* storedOnes) const {
  const int16_t firstMeasure = GetFirstMeasure();
  const uint16_t number = static_cast<uint16_t>(firstMeasure);
  if (storedOnes != nullptr) {
    FCFreezeSystem* stored = storedOnes->FindStored(number);
    if (stored != nullptr) return stored;
  } else {
    std::unique_ptr<FCFreezeSystem> stored(new FCFreezeSystem());
    if (stored->Load(number)) return stored.release();
  }
  // Tested after the lookup, so a record stored under 0 or above 0x7FFF is still found; only a new
  // one needs a positive first measure.
  if (firstMeasure <= 0) return nullptr;

  std::unique_ptr<FCFreezeSystem> fresh(new FCFreezeSystem());
  fresh->SetRecordAddress(static_cast<uint16_t>(firstMeasure), 0);
  // An end of 1 or more is taken as it is. Otherwise, for a system starting at 9 where 9 to 12
  // load, 13 is the first missing measure and the end becomes 14.
  int32_t endMeasure = GetEndMeasure();
  // The end is the first measure that does not load plus 1, which the host's
  // documents rely on.
  if (endMeasure < 1) endMeasure = FirstMissingMeasure(firstMeasure, measureRuns) + 1;
  fresh->SetEndMeasure(static_cast<int16_t>(endMeasure));
  return fresh.release();
}

const char* FCStaffSystems::ClassName() const { return "FCStaffSystems"; }

__FCOther* FCStaffSystems::NewElement() const { return new FCStaffSystem(); }

FCStaffSystem* FCStaffSystems::GetItemAt(int32_t index) const {
  return dynamic_cast<FCStaffSystem*>(__FCCollection::GetItemAt(index));
}
