// A staff system of the current part's layout, numbered from 1: a 28-byte
// record whose first and end measure the system reads.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"

class FCFreezeSystem;
class FCFreezeSystemFinder;
class FCNumberRunMemo;

class FCStaffSystem : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x534F5353;  // 'SOSS'
  static constexpr uint32_t kSize = 28;

  FCStaffSystem() = default;

  const char* ClassName() const override;
  uint8_t* AllocateBuffer() override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  void CopyDataFrom(const __FCBaseData& other) override;

  // Offset 8: the number of the system's first measure.
  int16_t GetFirstMeasure() const;
  // Offset 12: the system's end measure when 1 or more; below 1 the end is to
  // be found from the measures.
  int16_t GetEndMeasure() const;

  // The freeze record for this system, owned by the caller, or null: the one
  // stored under the first measure, else a new unsaved one (see the source).
  // With a memo of the measure numbers that load, the measures it knows are
  // not loaded again, and what this count learns is added to it; with a
  // finder, the stored record is looked for through it. The record is the
  // same either way.
  FCFreezeSystem* CreateFreezeSystem(FCNumberRunMemo* measureRuns = nullptr,
                                     FCFreezeSystemFinder* storedOnes = nullptr) const;

 private:
  uint8_t record[kSize] = {};
};

class FCStaffSystems : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  FCStaffSystem* GetItemAt(int32_t index) const;
};
