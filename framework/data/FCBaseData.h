// Typed views of the host's records. Each object holds one record's bytes in a
// buffer of its own, knows its tag, size and data version, and loads, saves,
// creates, deletes and steps through the records of its type. Which part's
// records are meant is decided by the host's current part.
//
// Virtual operations are declared in their slot order; derived classes
// override by slot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/FCBase.h"

// Data version that most record types pass with every host record call.
constexpr uint32_t kRecordDataVersion = 0x12050000;

// The record's bytes: where they live and how many were loaded.
class __FCBaseData : public __FCBase {
 public:
  // not copyable, not moveable (the data pointer points into the object)
  __FCBaseData(const __FCBaseData&) = delete;
  __FCBaseData& operator=(const __FCBaseData&) = delete;
  __FCBaseData(__FCBaseData&&) = delete;
  __FCBaseData& operator=(__FCBaseData&&) = delete;

  // Where record bytes are loaded to: the embedded buffer.
  virtual uint8_t* AllocateBuffer() = 0;
  // Releases what AllocateBuffer gave; nothing for an embedded buffer.
  virtual void ReleaseBuffer();
  // Whether the buffer is released and obtained anew before each load.
  virtual bool ReallocatesOnLoad() const;
  // A new, default-constructed object of the same class; the caller owns it.
  virtual __FCBaseData* NewObject() const = 0;
  virtual uint32_t GetTag() const = 0;
  virtual uint32_t GetDataVersion() const;
  // The full record size.
  virtual uint32_t GetDataSize() const = 0;
  // Bytes of the record last loaded; 0 means not loaded.
  virtual uint32_t GetLoadedSize() const;
  // Copies the record bytes of another object of the same class and marks this
  // one loaded with the full record size; the address is not copied. An object
  // of another class copies nothing.
  virtual void CopyDataFrom(const __FCBaseData& other) = 0;

  bool IsLoaded() const { return loadedSize != 0; }
  // The record bytes; null before the first load of classes that start without.
  const uint8_t* GetDataPointer() const { return data; }

 protected:
  __FCBaseData() = default;

  // Copies size bytes into own and makes them this object's loaded record.
  void AdoptRecord(uint8_t* own, const uint8_t* from, uint32_t size);
  // Points the data at own and marks the object loaded with size bytes.
  void PresetLoaded(uint8_t* own, uint32_t size);

  uint8_t* data = nullptr;
  uint32_t loadedSize = 0;
};

// A record found by its address, which the host receives by reference.
class __FCOther : public __FCBaseData {
 public:
  // Record number, then inci, as the host reads and rewrites them.
  struct RecordAddress {
    uint16_t number = 0;
    int16_t inci = 0;
  };
  static_assert(sizeof(RecordAddress) == 4, "the host reads two 16-bit words");
  static_assert(offsetof(RecordAddress, number) == 0 && offsetof(RecordAddress, inci) == 2,
                "record number first, then inci");

  // Writes the loaded record under the object's address; false when not
  // loaded, or loaded in another size than GetDataSize now gives (a measure
  // loaded in the other layout): no record is written in a size not its kind's.
  virtual bool Save();
  // Loads again from the present address; false when not loaded.
  virtual bool Reload() = 0;
  // Deletes the record at the object's address, loaded or not.
  virtual bool DeleteData();
  virtual bool DeepDeleteData();
  // Loads the first stored record of the type.
  virtual bool LoadFirst() = 0;
  // Steps the address to the next stored record and loads it; at the end
  // false with the loaded size left as it was. The next address must come
  // after the present one (record number, then inci): an answer that does
  // not advance, or a named record that does not load, is an unexpected
  // answer (hostbridge::NoteUnexpectedAnswer) and ends the walk, with the
  // address put back where it was for an answer that did not advance.
  virtual bool LoadNext();
  // Sets the address to the first stored record of the type without loading
  // it where that takes fewer host calls than loading it; false when there
  // is none. This one is LoadFirst: for a kind whose first record is record
  // 1, its load is the one host call that tells whether it is stored.
  virtual bool LocateFirst();

  // What a load from the host answered.
  enum class LoadAnswer {
    kLoaded,
    kRefused,   // the host answered that it has no such record
    kUnusable,  // the host answered with a record this object cannot hold
  };

  // Loads from the present address: on failure the object is not loaded but
  // keeps its address and its data pointer. A record the host hands over in
  // another size than GetDataSize is a failed load and an unexpected answer:
  // fewer bytes would leave the rest of the buffer from an earlier record,
  // more would lie outside the object.
  bool LoadCurrent();
  // LoadCurrent, telling a record the host does not hold from one it cannot
  // use.
  LoadAnswer LoadCurrentAnswer();
  // Steps the address to the next stored record without loading it (one
  // host call); false at the end. An answer that does not advance is an
  // unexpected answer, as for LoadNext, and puts the address back.
  bool LocateNext();
  // Loads the record at the address the host has just named: a record it
  // names and then will not hand over is an unexpected answer.
  bool LoadLocated();

  const RecordAddress& GetRecordAddress() const { return address; }
  void SetRecordAddress(const RecordAddress& value) { address = value; }
  void SetRecordAddress(uint16_t number, int16_t inci) {
    address.number = number;
    address.inci = inci;
  }

 protected:
  __FCOther() = default;

  // The loaded record has its kind's full size, the one size it is written in.
  bool HoldsWholeRecord() const { return loadedSize != 0 && loadedSize == GetDataSize(); }

  RecordAddress address;
};

// Records addressed by number alone; the inci is always 0.
class __FCNoInciOther : public __FCOther {
 public:
  bool Reload() override;
  // Load(1); when the host has no record 1 to hand over, it is asked
  // whether it holds one, which it should not.
  bool LoadFirst() override;

  // Loads the record with that number (inci 0).
  virtual bool Load(uint16_t number);
  // Stores the loaded bytes under that number (inci 0); the address is set
  // even when the save is refused.
  virtual bool SaveAs(uint16_t number);
  virtual bool DeepSaveAs(uint16_t number);
  // Creates a new record from the loaded bytes under the address 0xFFFF,
  // 0xFFFF; the object keeps the address the host writes back. Refused as
  // Save is.
  virtual bool SaveNew();
  virtual uint16_t GetRecordNumber() const;

 protected:
  __FCNoInciOther() = default;
};

// Records addressed by number and inci.
class __FCInciOther : public __FCOther {
 public:
  bool Reload() override;
  // Not offered: false without a host call.
  bool LoadFirst() override;

  virtual bool Load(uint16_t number, int16_t inci);
  // Creates a new record under that number; the host assigns the inci.
  // Refused as Save is.
  virtual bool SaveNewInci(uint16_t number);

 protected:
  __FCInciOther() = default;
};
