#include "framework/data/FCCollectionData.h"

#include <memory>

#include "host/FinaleHost.h"

namespace {

// A kind has at most this many records (16-bit record numbers); more, even
// at advancing addresses, can only come from a host that walks the incis of
// a record kind that has none.
constexpr int32_t kMaxRecords = 0x10000;

}  // namespace

// __FCCollectionData --------------------------------------------------------------

int32_t __FCCollectionData::LoadAll() {
  ClearAll();
  std::unique_ptr<__FCOther> scratch(NewElement());
  if (scratch == nullptr) return GetCount();
  if (scratch->LoadFirst()) {
    int32_t loaded = 0;
    do {
      if (loaded++ == kMaxRecords) {
        hostbridge::NoteUnexpectedAnswer();
        break;
      }
      AddCopyOf(*scratch);
    } while (scratch->LoadNext());
  }
  return GetCount();
}

void __FCCollectionData::AddCopyOf(const __FCOther& record) {
  std::unique_ptr<__FCOther> element(NewElement());
  if (element == nullptr) return;
  element->SetRecordAddress(record.GetRecordAddress());
  element->CopyDataFrom(record);
  Add(element.get());
  element.release();
}

bool __FCCollectionData::SaveAll() { return SaveAllUntilRefused() < 0; }

int32_t __FCCollectionData::SaveAllUntilRefused() {
  for (int32_t index = 0; index < GetCount(); ++index) {
    __FCBase* item = GetItemAt(index);
    if (item == nullptr) continue;
    __FCOther* record = dynamic_cast<__FCOther*>(item);
    if (record == nullptr || !record->Save()) return index;
  }
  return -1;
}

// __FCCollectionInciOther -----------------------------------------------------------

__FCInciOther* __FCCollectionInciOther::NewInciElement() const {
  std::unique_ptr<__FCOther> element(NewElement());
  __FCInciOther* inci = dynamic_cast<__FCInciOther*>(element.get());
  if (inci != nullptr) element.release();
  return inci;
}

int32_t __FCCollectionInciOther::LoadAllForNumber(uint16_t number) {
  ClearAll();
  std::unique_ptr<__FCInciOther> scratch(NewInciElement());
  if (scratch == nullptr) return GetCount();
  for (int32_t inci = 0; inci <= INT16_MAX && scratch->Load(number, static_cast<int16_t>(inci));
       ++inci)
    AddCopyOf(*scratch);
  return GetCount();
}

bool __FCCollectionInciOther::DeleteAllForNumber(uint16_t number) {
  std::unique_ptr<__FCInciOther> scratch(NewInciElement());
  if (scratch == nullptr) return false;
  int32_t stored = 0;
  while (stored <= INT16_MAX && scratch->Load(number, static_cast<int16_t>(stored))) ++stored;
  for (int32_t inci = stored - 1; inci >= 0; --inci) {
    if (!scratch->Load(number, static_cast<int16_t>(inci)) || !scratch->DeleteData()) return false;
  }
  return true;
}

bool __FCCollectionInciOther::SaveAllForNumber(uint16_t number) {
  if (!DeleteAllForNumber(number)) return false;
  for (int32_t index = 0; index < GetCount(); ++index) {
    __FCBase* item = GetItemAt(index);
    if (item == nullptr) continue;
    __FCInciOther* record = dynamic_cast<__FCInciOther*>(item);
    if (record == nullptr || !record->SaveNewInci(number)) return false;
  }
  return true;
}
