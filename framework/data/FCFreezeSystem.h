// The freeze record of a staff system: stored under the number of the
// system's first measure, it holds the system's end measure. A new object is
// loaded with its initial values and can be saved at once.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"

class FCFreezeSystem : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x6F74464D;  // 'otFM'
  static constexpr uint32_t kSize = 12;

  // End measure 0, the word at offset 2 set to 1, the rest zeros.
  FCFreezeSystem();

  const char* ClassName() const override;
  uint8_t* AllocateBuffer() override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  void CopyDataFrom(const __FCBaseData& other) override;
  // Not offered: false without a host call.
  bool LoadFirst() override;

  // Offset 0.
  int16_t GetEndMeasure() const;
  void SetEndMeasure(int16_t measure);

 private:
  uint8_t record[kSize] = {};
};

// Carries freeze records until they are saved; LoadAll finds none.
class FCFreezeSystems : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  FCFreezeSystem* GetItemAt(int32_t index) const;
};
