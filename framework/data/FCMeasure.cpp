/*
 * Gives one set of field accessors over two record layouts. Each object has a buffer for both; the
 * host version picks the buffer, size and data version for a load, and the data pointer then
 * remembers which layout was filled. Accessors name a field by its offset in the 26-byte layout,
 * and Offset translates it for the buffer in use.
 */
#include "framework/data/FCMeasure.h"

#include "framework/data/RecordWords.h"
#include "host/HostVersion.h"

const char* FCMeasure::ClassName() const { return "FCMeasure"; }

bool FCMeasure::HostUses30() const { return hostVersionWord >= kHostVersionMeasure30; }

uint8_t* FCMeasure::AllocateBuffer() { return HostUses30() ? record30 : record26; }

bool FCMeasure::ReallocatesOnLoad() const { return true; }

__FCBaseData* FCMeasure::NewObject() const { return new FCMeasure(); }

uint32_t FCMeasure::GetTag() const { return kTag; }

uint32_t FCMeasure::GetDataVersion() const { return HostUses30() ? kVersion30 : kVersion26; }

uint32_t FCMeasure::GetDataSize() const { return HostUses30() ? kSize30 : kSize26; }

void FCMeasure::CopyDataFrom(const __FCBaseData& other) {
  const FCMeasure* measure = dynamic_cast<const FCMeasure*>(&other);
  if (measure == nullptr) return;
  // AdoptRecord also points data at the copied buffer, so the accessors follow that layout from
  // then on.
  if (HostUses30())
    AdoptRecord(record30, measure->record30, kSize30);
  else
    AdoptRecord(record26, measure->record26, kSize26);
}

bool FCMeasure::Load(uint16_t number) {
  // Checked before the base class runs, since that would set the address even for a load that
  // fails.
  if (number == 0) return false;
  return __FCNoInciOther::Load(number);
}

const uint8_t* FCMeasure::Fields() const {
  // The loaded buffer comes first, so a record keeps being read in its own layout even if the host
  // version word has changed since.
  if (data != nullptr) return data;
  return HostUses30() ? record30 : record26;
}

uint8_t* FCMeasure::Fields() {
  if (data != nullptr) return data;
  return HostUses30() ? record30 : record26;
}

uint32_t FCMeasure::Offset(uint32_t offset26) const {
  // Judged by the buffer, not the host version, to stay in step with Fields. Offset 16 becomes 20
  // in the 30-byte layout, while 0 stays 0 because it lies before the inserted bytes.
  const bool layout30 = Fields() == record30;
  return layout30 && offset26 >= 4 ? offset26 + 4 : offset26;
}

int16_t FCMeasure::GetLeadValue() const {
  return static_cast<int16_t>(RecordWordAt(Fields(), Offset(0)));
}

void FCMeasure::SetLeadValue(int16_t value) {
  PutRecordWord(Fields(), Offset(0), static_cast<uint16_t>(value));
}

uint16_t FCMeasure::GetFlagWord() const { return RecordWordAt(Fields(), Offset(16)); }

void FCMeasure::SetFlagWord(uint16_t value) { PutRecordWord(Fields(), Offset(16), value); }

int16_t FCMeasure::GetTrailingValue1() const {
  return static_cast<int16_t>(RecordWordAt(Fields(), Offset(22)));
}

void FCMeasure::SetTrailingValue1(int16_t value) {
  PutRecordWord(Fields(), Offset(22), static_cast<uint16_t>(value));
}

int16_t FCMeasure::GetTrailingValue2() const {
  return static_cast<int16_t>(RecordWordAt(Fields(), Offset(24)));
}

void FCMeasure::SetTrailingValue2(int16_t value) {
  PutRecordWord(Fields(), Offset(24), static_cast<uint16_t>(value));
}

const char* FCMeasures::ClassName() const { return "FCMeasures"; }

__FCOther* FCMeasures::NewElement() const { return new FCMeasure(); }

FCMeasure* FCMeasures::GetItemAt(int32_t index) const {
  return dynamic_cast<FCMeasure*>(__FCCollection::GetItemAt(index));
}
