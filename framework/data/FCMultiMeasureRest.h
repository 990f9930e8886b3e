// A multimeasure rest of the current part, stored under the number of its
// first measure; it covers the measures up to its end measure minus 1. A new
// object is loaded with its initial values and can be saved at once.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"

class FCMultiMeasureRest : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x4F025849;  // 'O', 0x02, 'X', 'I'
  static constexpr uint32_t kSize = 24;

  // First word 300, end measure 0, the rest zeros.
  FCMultiMeasureRest();

  const char* ClassName() const override;
  uint8_t* AllocateBuffer() override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  void CopyDataFrom(const __FCBaseData& other) override;
  // The first rest stored after the address 0, 0: LoadNext from there (a
  // load of record 0 before it would be answered in vain).
  bool LoadFirst() override;
  // The same, without the load: one host call.
  bool LocateFirst() override;
  // Not offered: false without a host call.
  bool SaveNew() override;

  // Offset 2.
  int16_t GetEndMeasure() const;
  void SetEndMeasure(int16_t measure);

 private:
  uint8_t record[kSize] = {};
};

class FCMultiMeasureRests : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  FCMultiMeasureRest* GetItemAt(int32_t index) const;
};
