// A page of the current part's layout, numbered from 1: an opaque 22-byte record.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"

// Holds its record inline and leaves loading and saving to the base class, which reaches the bytes
// through the overrides.
class FCPage : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x534F5053;  // 'SOPS'
  static constexpr uint32_t kSize = 22;

  FCPage() = default;

  const char* ClassName() const override;
  uint8_t* AllocateBuffer() override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataSize() const override;
  void CopyDataFrom(const __FCBaseData& other) override;

 private:
  // AllocateBuffer returns this array itself, so it lives as long as the page and must not be
  // freed.
  uint8_t record[kSize] = {};
};

class FCPages : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  // Null when the element is not an FCPage.
  FCPage* GetItemAt(int32_t index) const;
};
