/*
 * Holds a multimeasure rest as one 24-byte buffer that the accessors edit in place. Both searches
 * for a first rest reset the address and step forward from it.
 */
#include "framework/data/FCMultiMeasureRest.h"

#include "framework/data/RecordWords.h"

FCMultiMeasureRest::FCMultiMeasureRest() {
  PutRecordWord(record, 0, 300);
  PresetLoaded(record, kSize);
}

const char* FCMultiMeasureRest::ClassName() const { return "FCMultiMeasureRest"; }

uint8_t* FCMultiMeasureRest::AllocateBuffer() { return record; }

__FCBaseData* FCMultiMeasureRest::NewObject() const { return new FCMultiMeasureRest(); }

uint32_t FCMultiMeasureRest::GetTag() const { return kTag; }

uint32_t FCMultiMeasureRest::GetDataSize() const { return kSize; }

void FCMultiMeasureRest::CopyDataFrom(const __FCBaseData& other) {
  // A record of another type gives null here and leaves this one unchanged.
  const FCMultiMeasureRest* rest = dynamic_cast<const FCMultiMeasureRest*>(&other);
  if (rest != nullptr) AdoptRecord(record, rest->record, kSize);
}

bool FCMultiMeasureRest::LoadFirst() {
  // Without the reset, the search would go on from the address this object already has.
  SetRecordAddress(0, 0);
  return LoadNext();
}

bool FCMultiMeasureRest::LocateFirst() {
  SetRecordAddress(0, 0);
  return LocateNext();
}

bool FCMultiMeasureRest::SaveNew() { return false; }

int16_t FCMultiMeasureRest::GetEndMeasure() const {
  // The end is exclusive: a rest stored under 5 with end measure 8 covers 5 to 7. Words from
  // 0x8000 up read as negative.
  return static_cast<int16_t>(RecordWordAt(record, 2));
}

void FCMultiMeasureRest::SetEndMeasure(int16_t measure) {
  PutRecordWord(record, 2, static_cast<uint16_t>(measure));
}

const char* FCMultiMeasureRests::ClassName() const { return "FCMultiMeasureRests"; }

__FCOther* FCMultiMeasureRests::NewElement() const { return new FCMultiMeasureRest(); }

FCMultiMeasureRest* FCMultiMeasureRests::GetItemAt(int32_t index) const {
  return dynamic_cast<FCMultiMeasureRest*>(__FCCollection::GetItemAt(index));
}
