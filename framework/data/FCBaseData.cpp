#include "framework/data/FCBaseData.h"

#include <cstring>

#include "host/FinaleHost.h"

// __FCBaseData ------------------------------------------------------------------

void __FCBaseData::ReleaseBuffer() {}

bool __FCBaseData::ReallocatesOnLoad() const { return false; }

uint32_t __FCBaseData::GetDataVersion() const { return kRecordDataVersion; }

uint32_t __FCBaseData::GetLoadedSize() const { return loadedSize; }

// The caller must pass a buffer of at least size bytes on both sides, since no length is checked
// here.
void __FCBaseData::AdoptRecord(uint8_t* own, const uint8_t* from, uint32_t size) {
  std::memcpy(own, from, size);
  PresetLoaded(own, size);
}

void __FCBaseData::PresetLoaded(uint8_t* own, uint32_t size) {
  data = own;
  loadedSize = size;
}

// __FCOther ---------------------------------------------------------------------

bool __FCOther::Save() {
  if (!HoldsWholeRecord()) return false;
  return FX_SaveEData(GetTag(), &address, data, static_cast<int32_t>(GetDataSize()),
                      GetDataVersion()) != 0;
}

bool __FCOther::DeleteData() { return FX_DeleteEData(GetTag(), &address, GetDataVersion()) != 0; }

bool __FCOther::DeepDeleteData() { return DeleteData(); }

namespace {

// Record addresses in the host's order: by record number, then by inci.
uint32_t OrderOf(const __FCOther::RecordAddress& address) {
  return (static_cast<uint32_t>(address.number) << 16) | static_cast<uint16_t>(address.inci);
}

}  // namespace

bool __FCOther::LoadNext() { return LocateNext() && LoadLocated(); }

bool __FCOther::LoadLocated() {
  const LoadAnswer answer = LoadCurrentAnswer();
  // A walk cannot go past such a record: the records behind it stay out of
  // reach.
  if (answer == LoadAnswer::kRefused) hostbridge::NoteUnexpectedAnswer();
  return answer == LoadAnswer::kLoaded;
}

bool __FCOther::LocateFirst() { return LoadFirst(); }

bool __FCOther::LocateNext() {
  const RecordAddress position = address;
  if (FX_NextEData(GetTag(), &address, 0, 0, GetDataVersion()) == 0) return false;
  // A next record at or before the present one would walk in a circle.
  if (OrderOf(address) <= OrderOf(position)) {
    address = position;
    hostbridge::NoteUnexpectedAnswer();
    return false;
  }
  return true;
}

bool __FCOther::LoadCurrent() { return LoadCurrentAnswer() == LoadAnswer::kLoaded; }

__FCOther::LoadAnswer __FCOther::LoadCurrentAnswer() {
  if (data != nullptr && ReallocatesOnLoad()) {
    ReleaseBuffer();
    data = nullptr;
    loadedSize = 0;
  }
  if (data == nullptr) data = AllocateBuffer();
  const int32_t recordSize = static_cast<int32_t>(GetDataSize());
  int32_t size = recordSize;
  loadedSize = 0;
  if (FX_LoadEData(GetTag(), &address, data, &size, GetDataVersion()) == 0)
    return LoadAnswer::kRefused;
  if (size != recordSize) {
    hostbridge::NoteUnexpectedAnswer();
    return LoadAnswer::kUnusable;
  }
  loadedSize = static_cast<uint32_t>(recordSize);
  return LoadAnswer::kLoaded;
}

// __FCNoInciOther -----------------------------------------------------------------

bool __FCNoInciOther::Reload() {
  if (loadedSize == 0) return false;
  // Load is virtual, so a number that a derived class refuses is refused here too.
  return Load(GetRecordNumber());
}

bool __FCNoInciOther::LoadFirst() {
  SetRecordAddress(1, 0);
  const LoadAnswer answer = LoadCurrentAnswer();
  if (answer != LoadAnswer::kRefused) return answer == LoadAnswer::kLoaded;
  // Without record 1 the type has nothing in view. A host that then names
  // record 1 as the first it holds has refused a record it has: what was
  // read would look empty, and a copy would remove what it should replace.
  SetRecordAddress(0, 0);
  if (LocateNext() && address.number == 1 && address.inci == 0) hostbridge::NoteUnexpectedAnswer();
  SetRecordAddress(1, 0);
  return false;
}

bool __FCNoInciOther::Load(uint16_t number) {
  SetRecordAddress(number, 0);
  return LoadCurrent();
}

bool __FCNoInciOther::SaveAs(uint16_t number) {
  SetRecordAddress(number, 0);
  return Save();
}

bool __FCNoInciOther::DeepSaveAs(uint16_t number) { return SaveAs(number); }

bool __FCNoInciOther::SaveNew() {
  if (!HoldsWholeRecord()) return false;
  SetRecordAddress(0xFFFF, -1);
  return FX_CreateEData(GetTag(), &address, data, static_cast<int32_t>(GetDataSize()),
                        GetDataVersion()) != 0;
}

uint16_t __FCNoInciOther::GetRecordNumber() const { return address.number; }

// __FCInciOther -------------------------------------------------------------------

bool __FCInciOther::Reload() {
  if (loadedSize == 0) return false;
  return Load(address.number, address.inci);
}

bool __FCInciOther::LoadFirst() { return false; }

bool __FCInciOther::Load(uint16_t number, int16_t inci) {
  SetRecordAddress(number, inci);
  return LoadCurrent();
}

bool __FCInciOther::SaveNewInci(uint16_t number) {
  if (!HoldsWholeRecord()) return false;
  SetRecordAddress(number, -1);
  return FX_CreateEData(GetTag(), &address, data, static_cast<int32_t>(GetDataSize()),
                        GetDataVersion()) != 0;
}
