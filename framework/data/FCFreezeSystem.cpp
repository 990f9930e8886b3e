#include "framework/data/FCFreezeSystem.h"

#include <memory>

#include "framework/data/RecordWords.h"
#include "host/FinaleHost.h"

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

const char* FCFreezeSystemFinder::ClassName() const { return "FCFreezeSystemFinder"; }

FCFreezeSystem* FCFreezeSystemFinder::FindStored(uint16_t number) {
  // 0: not known; `number`: the host named a record there; anything else:
  // none is stored there.
  const int32_t known = withoutAny.KnownEndFrom(number);
  const bool named = known != 0 && known == number;
  if (known != 0 && !named) return nullptr;
  std::unique_ptr<FCFreezeSystem> stored(new FCFreezeSystem());
  if (stored->Load(number)) return stored.release();
  if (named) {
    // The host named a record here before and will not hand it over now.
    hostbridge::NoteUnexpectedAnswer();
    return nullptr;
  }
  // None here: the next one stored tells how far there is none.
  const hostbridge::AnswerWatch watch;
  if (stored->LocateNext()) {
    // A next inci under the same number tells nothing of the numbers after it.
    const uint16_t next = stored->GetRecordAddress().number;
    if (next > number) withoutAny.Remember(number, next);
  } else if (!watch.SawUnexpectedAnswer()) {
    withoutAny.Remember(number, FCNumberRunMemo::kBeyondLastNumber);
  }
  return nullptr;
}
