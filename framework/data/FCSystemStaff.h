// A staff shown in a staff system: stored under the system's number (0 for
// the part's staff list) with the staff's position as inci. Its percentage in
// the system, 100 unless a companion record ('dtLP' system/staff/0) says
// otherwise, is read and written together with it. A new object is loaded
// (zero bytes, percent 100) and can be created at once.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"

class FCSystemStaff : public __FCInciOther {
 public:
  static constexpr uint32_t kTag = 0x534F4975;  // 'SOIu'
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kPercentTag = 0x64744C50;  // 'dtLP'
  static constexpr uint32_t kPercentSize = 10;

  FCSystemStaff();

  const char* ClassName() const override;
  uint8_t* AllocateBuffer() override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  // Also takes the other's percent, or 100 when its record number is 0.
  void CopyDataFrom(const __FCBaseData& other) override;
  // The staff record, then its companion in line with the percent.
  bool Save() override;
  // The staff record, then the percent from the companion (100 without one,
  // and always for record number 0). A failed load keeps the percent.
  bool Load(uint16_t number, int16_t inci) override;
  // The staff record, then its companion in line with the percent, under the
  // record number the host wrote back.
  bool SaveNewInci(uint16_t number) override;

  // Offset 0: the host's number of the staff shown at this position.
  int16_t GetStaff() const;
  int32_t GetPercent() const { return percent; }
  void SetPercent(int32_t value) { percent = value; }

 private:
  // After the staff record was written: deletes the companion for percent
  // 100 (result ignored), else writes it.
  bool SaveCompanion();

  uint8_t record[kSize] = {};
  int32_t percent = 100;
};

class FCSystemStaves : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  FCSystemStaff* GetItemAt(int32_t index) const;
};
