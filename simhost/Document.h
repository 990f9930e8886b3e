// The host's documents: parts, the records kept per part, note entries.
//
// Which part's records a record call reads or writes is decided by the current
// part of the current document. The data structures here are plain values, so
// that documents can be built in tests, read from files, compared byte for
// byte and snapshotted by the edit history.
//
// How the store answers (the host's behaviour as this model keeps it):
// - Record calls read and write the current part's records; part records
//   ('otpD') are the exception: their record number is a part ID and they are
//   kept in that part's own records, whichever part is current.
// - A record call fails (answers 0) when the current part does not exist, when
//   a known tag is called with a data version it does not take, when a write
//   has the wrong size for a known tag, or when a refusal rule matches.
// - Measures are stored in the 30-byte layout; the data version 0x0A000000
//   reads and writes the 26-byte layout (the 30-byte one without its bytes
//   4 to 7, which a 26-byte write leaves as they are).
// - Save stores the record whether or not it existed; Create refuses an address
//   that is taken; Delete and Load refuse an address that is free.
// - FX_SetCurrentPartID to a part the document does not have is refused: the
//   current part stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "simhost/FrameMemory.h"

namespace simhost {

// Record tags the host keeps.
constexpr uint32_t kTagPage = 0x534F5053;              // 'SOPS', 22 bytes
constexpr uint32_t kTagStaffSystem = 0x534F5353;       // 'SOSS', 28 bytes
constexpr uint32_t kTagSystemStaff = 0x534F4975;       // 'SOIu', 24 bytes, number + inci
constexpr uint32_t kTagStaffPercent = 0x64744C50;      // 'dtLP', 10 bytes, three-word address
constexpr uint32_t kTagMeasure = 0x534F4D53;           // 'SOMS', 30 bytes (26 for old versions)
constexpr uint32_t kTagFreezeSystem = 0x6F74464D;      // 'otFM', 12 bytes
constexpr uint32_t kTagMultiMeasureRest = 0x4F025849;  // 'O',2,'X','I', 24 bytes
constexpr uint32_t kTagPart = 0x6F747044;              // 'otpD', 12 bytes

// Record sizes as stored.
constexpr size_t kPageSize = 22;
constexpr size_t kStaffSystemSize = 28;
constexpr size_t kSystemStaffSize = 24;
constexpr size_t kStaffPercentSize = 10;
constexpr size_t kMeasureSize26 = 26;
constexpr size_t kMeasureSize30 = 30;
constexpr size_t kFreezeSystemSize = 12;
constexpr size_t kMultiMeasureRestSize = 24;
constexpr size_t kPartRecordSize = 12;

// The data version every record call of a known tag takes, measures excepted.
constexpr uint32_t kRecordVersion = 0x12050000;
// Data versions of the measure record: the 26-byte and the 30-byte layout.
constexpr uint32_t kMeasureVersion26 = 0x0A000000;
constexpr uint32_t kMeasureVersion30 = 0x12000000;

// Note-entry frames as handed out by FX_LoadTGF (byte offsets, little-endian).
constexpr size_t kFrameHeaderWord0 = 0;  // 0; FX_SlotToInst takes it as second argument
constexpr size_t kFrameSlot = 2;         // the staff slot
constexpr size_t kFrameHeaderValue = 6;  // the measure number
constexpr size_t kFrameFirstEntry = 14;  // address of the first entry, as wide as a pointer
// The 32-bit host's count follows the 4-byte address; a 64-bit build moves it
// behind the 8-byte one, within the same header.
constexpr size_t kFrameEntryCount = kFrameFirstEntry + sizeof(void*);  // signed 16-bit
constexpr size_t kFrameHeaderSize = 24;                                // the entries follow it
static_assert(sizeof(void*) != 4 || kFrameEntryCount == 18, "the 32-bit host's frame layout");
static_assert(kFrameEntryCount + 2 <= kFrameHeaderSize, "the count lies within the header");
constexpr size_t kEntrySize = 146;
constexpr size_t kEntryNoteCount = 14;  // signed 16-bit
constexpr size_t kEntryFirstNote = 16;
constexpr size_t kNoteSize = 10;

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
    return tag == other.tag && number == other.number && inci == other.inci && third == other.third;
  }
  bool operator!=(const RecordKey& other) const { return !(*this == other); }
};

// Record bytes by address. Measure records are kept in their 30-byte layout.
typedef std::map<RecordKey, std::vector<uint8_t>> RecordMap;

struct SimPart {
  uint16_t id = 0;        // 0 is the score
  std::string name;       // 8-bit name, as FX_GetPartName hands it out
  std::u16string name16;  // UTF-16 name, as FX_GetPartName_UTF16 hands it out
  RecordMap records;      // this part's records, including its 'otpD' part record

  bool operator==(const SimPart& other) const {
    return id == other.id && name == other.name && name16 == other.name16 &&
           records == other.records;
  }
  bool operator!=(const SimPart& other) const { return !(*this == other); }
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
  int16_t maxLayers = 4;  // may be set beyond 20 to play a hostile host
  std::vector<bool> shownLayers = {true, true, true, true};
  std::map<int16_t, int16_t> staffSlots;  // staff number -> slot; unlisted staves use slot = staff

  SimPart* FindPart(uint16_t id);
  const SimPart* FindPart(uint16_t id) const;

  // The staff shown in a slot: the listed staff of that slot, else the staff
  // with the slot's number when that number is not itself listed; 0 when none.
  int16_t StaffInSlot(int16_t slot) const;
  int16_t SlotOfStaff(int16_t staff) const;

  bool operator==(const SimDocument& other) const;
  bool operator!=(const SimDocument& other) const { return !(*this == other); }
};

// The host calls a refusal rule can match.
enum class HostCallKind { Load, Save, Create, Delete, Next, LoadFrame };

// A rule by which the host refuses calls it would otherwise answer: the host
// running out of memory, a part that accepts only some page numbers, a record
// that cannot be written. A call matches when every filter matches; the rule
// then refuses every matching call, or only the nth one.
struct Refusal {
  HostCallKind call = HostCallKind::Save;
  uint32_t tag = 0;          // 0: any tag (not used for frames)
  int32_t partID = -1;       // the current part when the call is made; -1: any
  uint16_t firstNumber = 0;  // record number range (frames: measure range)
  uint16_t lastNumber = 0xFFFF;
  int32_t inci = -1;  // record inci (frames: layer); -1: any
  int32_t nth = 0;    // 0: every matching call; n >= 1: only the nth

  static Refusal Of(HostCallKind call, uint32_t tag = 0) {
    Refusal rule;
    rule.call = call;
    rule.tag = tag;
    return rule;
  }
  static Refusal Frames() { return Of(HostCallKind::LoadFrame); }
  Refusal& Numbers(uint16_t first, uint16_t last) {
    firstNumber = first;
    lastNumber = last;
    return *this;
  }
  Refusal& Number(uint16_t value) { return Numbers(value, value); }
  Refusal& Inci(int32_t value) {
    inci = value;
    return *this;
  }
  Refusal& Layer(int32_t value) { return Inci(value); }
  Refusal& InPart(uint16_t id) {
    partID = id;
    return *this;
  }
  Refusal& Nth(int32_t value) {
    nth = value;
    return *this;
  }
};

// What became of the frames that FX_LoadTGF handed out.
struct FrameStats {
  size_t handedOut = 0;    // frames given to the plug-in
  size_t returned = 0;     // frames handed back once through FX_FreeTGF
  size_t badFrees = 0;     // FX_FreeTGF calls with a frame freed before or never handed out
  size_t outstanding = 0;  // frames handed out and not yet returned

  bool AllReturnedOnce() const { return outstanding == 0 && badFrees == 0; }
};

// Lets a test play a hostile host: called with every frame before it is handed
// out (the cell it shows, its bytes and their number).
typedef std::function<void(const CellKey& cell, uint8_t* frame, size_t size)> FrameTamper;

// Lets a test play a hostile record store: called after the store answered a
// load (HostCallKind::Load; size is the size written back) or a next-record
// call (HostCallKind::Next; size is null), with the tag and address asked for
// and the caller's address words as they are now; it may change the answer,
// the size and the address words.
typedef std::function<void(HostCallKind call, const RecordKey& asked, uint16_t* address,
                           int32_t* size, int32_t* answer)>
    RecordTamper;

#ifdef _WIN32
constexpr bool kGuardedFramesByDefault = true;
#else
constexpr bool kGuardedFramesByDefault = false;
#endif

class DocumentStore {
 public:
  DocumentStore();
  ~DocumentStore();
  DocumentStore(const DocumentStore&) = delete;  // not copyable, not moveable
  DocumentStore& operator=(const DocumentStore&) = delete;

  // One document holding only the score (its part record and nothing else),
  // which is current; no refusal rules; every frame freed, frame counts at zero.
  void Reset();

  // The documents the host has open; one of them is current.
  std::vector<SimDocument>& All() { return documents_; }
  const std::vector<SimDocument>& All() const { return documents_; }
  SimDocument& Current() { return documents_[current_]; }
  const SimDocument& Current() const { return documents_[current_]; }
  void SetCurrentDocument(size_t index);
  size_t CurrentIndex() const { return current_; }
  // Replaces the open documents; the one at `current` becomes current.
  void Open(std::vector<SimDocument> documents, size_t current = 0);
  void Open(SimDocument document) { Open(std::vector<SimDocument>{std::move(document)}); }
  // The current part of the current document, null when it does not exist.
  SimPart* CurrentPart();

  // Refusal rules; Refuse returns the rule's index for Fired.
  size_t Refuse(const Refusal& rule);
  void ClearRefusals();
  // How many calls the rule refused.
  int32_t Fired(size_t rule) const;

  // Record store.
  int32_t LoadEData(uint32_t tag, void* address, void* buffer, int32_t* size, uint32_t dataVersion);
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

  // Note-entry frames. A frame is refused (null) for a layer outside the
  // document's layer count, a slot that shows no staff, a measure that the
  // current part has no measure record for, or by a refusal rule; an empty cell
  // gives a frame with no entries.
  int16_t MaxLayers() const;
  int16_t ShowLayer(int16_t layer) const;
  int16_t InstToSlot(int16_t staff) const;
  void* LoadTGF(int16_t slot, int16_t measure, int16_t layer, int32_t loadFlag);
  void FreeTGF(void* frame);
  int16_t SlotToInst(int16_t slotWord, int16_t headerWord) const;

  const FrameStats& Frames() const { return frameStats_; }
  // Frames on pages of their own that become inaccessible when handed back
  // (FrameMemory.h); the Windows build's default, where no sanitizer watches
  // the heap. Applies to frames handed out from then on.
  void SetGuardedFrames(bool guarded) { guardedFrames_ = guarded; }
  bool GuardedFrames() const { return guardedFrames_; }
  void SetFrameTamper(FrameTamper tamper) { frameTamper_ = std::move(tamper); }
  void SetRecordTamper(RecordTamper tamper) { recordTamper_ = std::move(tamper); }

 private:
  struct RuleState {
    Refusal rule;
    int32_t matched = 0;
    int32_t fired = 0;
  };

  bool Refused(HostCallKind call, uint32_t tag, uint16_t number, uint16_t inci);
  int32_t AnswerLoad(uint32_t tag, void* address, void* buffer, int32_t* size,
                     uint32_t dataVersion);
  int32_t AnswerNext(uint32_t tag, void* address, uint32_t dataVersion);
  RecordMap* MapFor(uint32_t tag, uint16_t number);
  void ReleaseFrames();

  std::vector<SimDocument> documents_;
  size_t current_ = 0;
  std::string nameScratch_;
  std::u16string nameScratch16_;
  std::vector<RuleState> rules_;
  std::map<const void*, FrameMemory> liveFrames_;
  // Kept (inaccessible) so that a second free is recognised and no later frame
  // gets the address.
  std::vector<FrameMemory> retiredFrames_;
  FrameStats frameStats_;
  FrameTamper frameTamper_;
  RecordTamper recordTamper_;
  bool guardedFrames_ = kGuardedFramesByDefault;
};

}  // namespace simhost
