/*
 * Turns the operations of record objects into host calls that name a record by tag, address and
 * data version. Loads end in LoadCurrent, which fills the object's buffer and sets loadedSize;
 * that size then gates saving, reloading and creating, so an object whose load failed has nothing
 * to write. The number-only and the number-and-inci classes differ in how they set the address
 * before they hand over to the shared code.
 */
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
  if (loadedSize == 0) return false;
  return FX_SaveEData(GetTag(), &address, data, static_cast<int32_t>(GetLoadedSize()),
                      GetDataVersion()) != 0;
}

bool __FCOther::DeleteData() { return FX_DeleteEData(GetTag(), &address, GetDataVersion()) != 0; }

bool __FCOther::DeepDeleteData() { return DeleteData(); }

bool __FCOther::LoadNext() {
  // The host rewrites address in place, so the old value is kept to tell a real step from none.
  const RecordAddress position = address;
  if (FX_NextEData(GetTag(), &address, 0, 0, GetDataVersion()) == 0) return false;
  // A host that names the same address again has no next record: stepping on
  // would walk in a circle.
  if (address.number == position.number && address.inci == position.inci) return false;
  // Loads from the stepped address. A failure here, unlike the end of the chain, sets the loaded
  // size to 0.
  return LoadCurrent();
}

bool __FCOther::LoadCurrent() {
  // Forgetting the old pointer makes the next step ask AllocateBuffer again, which may then pick
  // another buffer.
  if (data != nullptr && ReallocatesOnLoad()) {
    ReleaseBuffer();
    data = nullptr;
    loadedSize = 0;
  }
  if (data == nullptr) data = AllocateBuffer();
  const int32_t capacity = static_cast<int32_t>(GetDataSize());
  // Goes in as the room available and comes back as the record's size: with a capacity of 12, an
  // answer of 12 is accepted and 14 is a failed load.
  int32_t size = capacity;
  // A size beyond the buffer is no record this object holds: saving it would
  // send bytes from outside the object.
  if (FX_LoadEData(GetTag(), &address, data, &size, GetDataVersion()) != 0 && size >= 0 &&
      size <= capacity) {
    loadedSize = static_cast<uint32_t>(size);
    return true;
  }
  loadedSize = 0;
  return false;
}

// __FCNoInciOther -----------------------------------------------------------------

bool __FCNoInciOther::Reload() {
  if (loadedSize == 0) return false;
  // Load is virtual, so a number that a derived class refuses is refused here too.
  return Load(GetRecordNumber());
}

bool __FCNoInciOther::LoadFirst() { return Load(1); }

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
  if (loadedSize == 0) return false;
  SetRecordAddress(0xFFFF, -1);
  return FX_CreateEData(GetTag(), &address, data, static_cast<int32_t>(GetLoadedSize()),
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
  if (loadedSize == 0) return false;
  SetRecordAddress(number, -1);
  return FX_CreateEData(GetTag(), &address, data, static_cast<int32_t>(GetLoadedSize()),
                        GetDataVersion()) != 0;
}
