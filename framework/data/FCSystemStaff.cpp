/*
 * Keeps a staff record and its percent, which lives in a separate companion record, in step. The
 * companion's key holds the record number and the staff number, so the staff record is loaded or
 * saved first and the key is built from it. A percent of 100 is stored as the absence of a
 * companion.
 */
#include "framework/data/FCSystemStaff.h"

#include "framework/data/RecordWords.h"
#include "host/FinaleHost.h"

FCSystemStaff::FCSystemStaff() { PresetLoaded(record, kSize); }

const char* FCSystemStaff::ClassName() const { return "FCSystemStaff"; }

uint8_t* FCSystemStaff::AllocateBuffer() { return record; }

__FCBaseData* FCSystemStaff::NewObject() const { return new FCSystemStaff(); }

uint32_t FCSystemStaff::GetTag() const { return kTag; }

uint32_t FCSystemStaff::GetDataSize() const { return kSize; }

int16_t FCSystemStaff::GetStaff() const { return static_cast<int16_t>(RecordWordAt(record, 0)); }

void FCSystemStaff::CopyDataFrom(const __FCBaseData& other) {
  const FCSystemStaff* staff = dynamic_cast<const FCSystemStaff*>(&other);
  if (staff == nullptr) return;
  AdoptRecord(record, staff->record, kSize);
  // The source's number decides, not this object's: a percent set on an entry of number 0 is not
  // carried over.
  percent = staff->GetRecordAddress().number == 0 ? 100 : staff->percent;
}

bool FCSystemStaff::Load(uint16_t number, int16_t inci) {
  if (!__FCInciOther::Load(number, inci)) return false;
  // Reset before the lookup, or an object used for a second load would keep the percent of the
  // first when there is no companion.
  percent = 100;
  if (address.number != 0) {
    uint16_t companion[3] = {address.number, static_cast<uint16_t>(GetStaff()), 0};
    uint8_t bytes[kPercentSize] = {};
    // Passed in as the buffer's length and checked after the call; any other size leaves the
    // percent at 100. Bytes 4B 00 at the start read as 75.
    int32_t size = kPercentSize;
    if (FX_LoadEData(kPercentTag, companion, bytes, &size, GetDataVersion()) != 0) {
      // A companion of another size holds no percent this object can trust.
      if (size == static_cast<int32_t>(kPercentSize))
        percent = static_cast<int16_t>(RecordWordAt(bytes, 0));
      else
        hostbridge::NoteUnexpectedAnswer();
    }
  }
  return true;
}

bool FCSystemStaff::Save() {
  if (loadedSize == 0) return false;
  if (!__FCInciOther::Save()) return false;
  return SaveCompanion();
}

bool FCSystemStaff::SaveNewInci(uint16_t number) {
  if (loadedSize == 0) return false;
  // Must come before the companion, whose key uses the number this call leaves in the address.
  if (!__FCInciOther::SaveNewInci(number)) return false;
  return SaveCompanion();
}

bool FCSystemStaff::SaveCompanion() {
  uint16_t companion[3] = {address.number, static_cast<uint16_t>(GetStaff()), 0};
  // Load takes a missing companion as 100, so one left over from an earlier 75 would bring 75
  // back.
  if (percent == 100) {
    if (address.number != 0 && loadedSize != 0)
      FX_DeleteEData(kPercentTag, companion, GetDataVersion());
    return true;
  }
  uint8_t bytes[kPercentSize] = {};
  // Load reads this word as signed, so -32768 to 32767 come back unchanged; the other eight bytes
  // are written as zero.
  PutRecordWord(bytes, 0, static_cast<uint16_t>(percent & 0xFFFF));
  return FX_SaveEData(kPercentTag, companion, bytes, kPercentSize, GetDataVersion()) != 0;
}

const char* FCSystemStaves::ClassName() const { return "FCSystemStaves"; }

__FCOther* FCSystemStaves::NewElement() const { return new FCSystemStaff(); }

FCSystemStaff* FCSystemStaves::GetItemAt(int32_t index) const {
  return dynamic_cast<FCSystemStaff*>(__FCCollection::GetItemAt(index));
}
