// The host's documents: parts, the records kept per part, note entries.
//
// Which part's records a record call reads or writes is decided by the current
// part of the current document. The data structures here are plain values, so
// that documents can be built in tests, read from files, compared byte for
// byte and snapshotted by the edit history.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace simhost {

// Record tags the host keeps.
constexpr uint32_t kTagPage = 0x534F5053;             // 'SOPS', 22 bytes
constexpr uint32_t kTagStaffSystem = 0x534F5353;      // 'SOSS', 28 bytes
constexpr uint32_t kTagSystemStaff = 0x534F4975;      // 'SOIu', 24 bytes, number + inci
constexpr uint32_t kTagStaffPercent = 0x64744C50;     // 'dtLP', 10 bytes, three-word address
constexpr uint32_t kTagMeasure = 0x534F4D53;          // 'SOMS', 30 bytes (26 for old versions)
constexpr uint32_t kTagFreezeSystem = 0x6F74464D;     // 'otFM', 12 bytes
constexpr uint32_t kTagMultiMeasureRest = 0x4F025849; // 'O',2,'X','I', 24 bytes
constexpr uint32_t kTagPart = 0x6F747044;             // 'otpD', 12 bytes

// Data versions of the measure record: the 26-byte and the 30-byte layout.
constexpr uint32_t kMeasureVersion26 = 0x0A000000;
constexpr uint32_t kMeasureVersion30 = 0x12000000;

// Where a record is stored: its tag and its address words. Two-word addresses
// are (number, inci) with third = 0; the percent companion record uses all three
// (staff system, staff, 0).
struct RecordKey {
  uint32_t tag = 0;
  uint16_t number = 0;
  uint16_t inci = 0;
  uint16_t third = 0;

  bool operator<(const RecordKey& other) const {
    return std::tie(tag, number, inci, third) <
           std::tie(other.tag, other.number, other.inci, other.third);
  }
  bool operator==(const RecordKey& other) const {
    return tag == other.tag && number == other.number && inci == other.inci &&
           third == other.third;
  }
};

// Record bytes by address. Measure records are kept in their 30-byte layout.
typedef std::map<RecordKey, std::vector<uint8_t>> RecordMap;

struct SimPart {
  uint16_t id = 0;        // 0 is the score
  std::string name;       // 8-bit name, as FX_GetPartName hands it out
  std::u16string name16;  // UTF-16 name, as FX_GetPartName_UTF16 hands it out
  RecordMap records;      // this part's records, including its 'otpD' part record
};

// One cell and layer: the note entries the host hands out as a frame.
struct CellKey {
  int16_t staff = 0;
  int16_t measure = 0;
  int16_t layer = 0;  // 0-based

  bool operator<(const CellKey& other) const {
    return std::tie(staff, measure, layer) < std::tie(other.staff, other.measure, other.layer);
  }
  bool operator==(const CellKey& other) const {
    return staff == other.staff && measure == other.measure && layer == other.layer;
  }
};

// A note entry as laid out in a frame: 146 bytes, note count at offset 14,
// notes of 10 bytes from offset 16.
typedef std::vector<uint8_t> EntryBytes;

struct SimDocument {
  int16_t number = 1;
  std::vector<SimPart> parts;  // in the host's next-ID order, score first
  uint16_t currentPartID = 0;
  std::map<CellKey, std::vector<EntryBytes>> entries;  // shared by all parts
  int16_t maxLayers = 4;
  std::vector<bool> shownLayers = {true, true, true, true};
  std::map<int16_t, int16_t> staffSlots;  // staff number -> slot; unlisted staves use slot = staff

  SimPart* FindPart(uint16_t id);
  const SimPart* FindPart(uint16_t id) const;
};

class DocumentStore {
 public:
  DocumentStore();

  // One document holding only the score, which is current.
  void Reset();

  // The documents the host has open; one of them is current.
  std::vector<SimDocument>& All() { return documents_; }
  SimDocument& Current() { return documents_[current_]; }
  void SetCurrentDocument(size_t index) { current_ = index; }
  size_t CurrentIndex() const { return current_; }

  // Record store.
  int32_t LoadEData(uint32_t tag, void* address, void* buffer, int32_t* size,
                    uint32_t dataVersion);
  int32_t SaveEData(uint32_t tag, void* address, const void* data, int32_t size,
                    uint32_t dataVersion);
  int32_t CreateEData(uint32_t tag, void* address, const void* data, int32_t size,
                      uint32_t dataVersion);
  int32_t DeleteEData(uint32_t tag, void* address, uint32_t dataVersion);
  int32_t NextEData(uint32_t tag, void* address, uint32_t dataVersion);

  // Documents, parts and view.
  int16_t CurrentDocumentNumber() const;
  uint16_t CurrentPartID() const;
  int32_t SetCurrentPartID(uint16_t partID);
  void SetCurrentPartInView(uint16_t partID);
  uint16_t NextPartID(uint16_t partID) const;
  const char* PartName(uint16_t partID);
  const char16_t* PartNameUTF16(uint16_t partID);

  // Note-entry frames.
  int16_t MaxLayers() const;
  int16_t ShowLayer(int16_t layer) const;
  int16_t InstToSlot(int16_t staff) const;
  void* LoadTGF(int16_t slot, int16_t measure, int16_t layer, int32_t loadFlag);
  void FreeTGF(void* frame);
  int16_t SlotToInst(int16_t slotWord, int16_t headerWord) const;

 private:
  std::vector<SimDocument> documents_;
  size_t current_ = 0;
  std::string nameScratch_;
  std::u16string nameScratch16_;
};

}  // namespace simhost
