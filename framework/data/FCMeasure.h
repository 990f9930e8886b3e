// A measure of the document, numbered from 1. Its record layout depends on
// the host: below host version 0x12000000 26 bytes with data version
// 0x0A000000, from there on 30 bytes (4 bytes inserted at offset 4) with data
// version 0x12000000. The layout is chosen by the host version word at each call.
#pragma once

#include <cstdint>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"

class FCMeasure : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x534F4D53;  // 'SOMS'
  static constexpr uint32_t kSize26 = 26;
  static constexpr uint32_t kSize30 = 30;
  static constexpr uint32_t kVersion26 = 0x0A000000;
  static constexpr uint32_t kVersion30 = 0x12000000;

  FCMeasure() = default;

  const char* ClassName() const override;
  // The buffer of the host's layout.
  uint8_t* AllocateBuffer() override;
  // True: each load takes the buffer of the host's layout at that time, so a
  // record never lands in the buffer of the other layout.
  bool ReallocatesOnLoad() const override;
  __FCBaseData* NewObject() const override;
  uint32_t GetTag() const override;
  uint32_t GetDataVersion() const override;
  uint32_t GetDataSize() const override;
  // Copies the other's buffer of the host's layout.
  void CopyDataFrom(const __FCBaseData& other) override;

  // Measure 0 is refused: false, nothing changed.
  bool Load(uint16_t number) override;

  // The layout fields, at the offsets of the layout the record was loaded in
  // (26-byte: 0, 16, 22, 24; 30-byte: 0, 20, 26, 28).
  int16_t GetLeadValue() const;
  void SetLeadValue(int16_t value);
  uint16_t GetFlagWord() const;
  void SetFlagWord(uint16_t value);
  int16_t GetTrailingValue1() const;
  void SetTrailingValue1(int16_t value);
  int16_t GetTrailingValue2() const;
  void SetTrailingValue2(int16_t value);

 private:
  bool HostUses30() const;
  // The buffer the fields are read from: the loaded one, else that of the
  // host's layout.
  const uint8_t* Fields() const;
  uint8_t* Fields();
  uint32_t Offset(uint32_t offset26) const;

  uint8_t record26[kSize26] = {};
  uint8_t record30[kSize30] = {};
};

class FCMeasures : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override;
  __FCOther* NewElement() const override;
  FCMeasure* GetItemAt(int32_t index) const;
};
