/*
 * Keeps a fixed-size record inside the object and gives the base class the tag, size and buffer
 * for its host calls. The end measure is read and written directly in those bytes, so a change
 * reaches the host only with the next save. The collection creates elements of this type for the
 * shared load and save code.
 */
#include "framework/data/FCFreezeSystem.h"

#include "framework/data/RecordWords.h"

FCFreezeSystem::FCFreezeSystem() {
  PutRecordWord(record, 2, 1);
  // Save refuses a loaded size of 0, so this is what lets a fresh object be written.
  PresetLoaded(record, kSize);
}

const char* FCFreezeSystem::ClassName() const { return "FCFreezeSystem"; }

uint8_t* FCFreezeSystem::AllocateBuffer() { return record; }

__FCBaseData* FCFreezeSystem::NewObject() const { return new FCFreezeSystem(); }

uint32_t FCFreezeSystem::GetTag() const { return kTag; }

uint32_t FCFreezeSystem::GetDataSize() const { return kSize; }

void FCFreezeSystem::CopyDataFrom(const __FCBaseData& other) {
  const FCFreezeSystem* freeze = dynamic_cast<const FCFreezeSystem*>(&other);
  if (freeze != nullptr) AdoptRecord(record, freeze->record, kSize);
}

bool FCFreezeSystem::LoadFirst() { return false; }

int16_t FCFreezeSystem::GetEndMeasure() const {
  return static_cast<int16_t>(RecordWordAt(record, 0));
}

void FCFreezeSystem::SetEndMeasure(int16_t measure) {
  PutRecordWord(record, 0, static_cast<uint16_t>(measure));
}

const char* FCFreezeSystems::ClassName() const { return "FCFreezeSystems"; }

__FCOther* FCFreezeSystems::NewElement() const { return new FCFreezeSystem(); }

FCFreezeSystem* FCFreezeSystems::GetItemAt(int32_t index) const {
  return dynamic_cast<FCFreezeSystem*>(__FCCollection::GetItemAt(index));
}
