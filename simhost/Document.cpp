/*
 * Answers the host's record, part, layer and frame calls from documents held in memory. Each part
 * owns a sorted map from an address (tag, number, inci, third word) to raw bytes, and record calls
 * work on the current part of the current document, so switching the part changes what the same
 * address finds. Refusal rules can make a call fail, and tamper hooks can alter an answer
 * afterwards. Frames are built afresh on every load, tracked by their address while the caller
 * holds them, and kept for a while after their release so that a second free is noticed.
 */
#include "simhost/Document.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace simhost {

namespace {

// Returned frames kept inaccessible before the oldest are really freed. Guarded
// frames take address space by the page (by 64 KiB on Windows).
constexpr size_t kRetiredFrameLimit = 65536;
// At 64 KiB or more each, 1024 guarded frames already hold 64 MiB of address space, hence the much
// lower limit.
constexpr size_t kRetiredGuardedFrameLimit = 1024;

// The record address words as the caller passed them.
struct Address {
  uint16_t number = 0;
  uint16_t inci = 0;
  uint16_t third = 0;
};

// Reading and writing an address both ask this, so that a caller's two-word address is never
// overrun by a third word.
bool HasThreeWords(uint32_t tag) { return tag == kTagStaffPercent; }

// Copies the words out instead of casting, so the address needs no alignment. The third word stays
// 0 for a two-word tag.
Address ReadAddress(uint32_t tag, const void* address) {
  uint16_t words[3] = {0, 0, 0};
  std::memcpy(words, address, (HasThreeWords(tag) ? 3 : 2) * sizeof(uint16_t));
  Address result;
  result.number = words[0];
  result.inci = words[1];
  result.third = words[2];
  return result;
}

void WriteAddress(uint32_t tag, void* address, const RecordKey& key) {
  const uint16_t words[3] = {key.number, key.inci, key.third};
  std::memcpy(address, words, (HasThreeWords(tag) ? 3 : 2) * sizeof(uint16_t));
}

// Two-word tags get a third word of 0, so that equal number and inci always meet the same record.
RecordKey KeyOf(uint32_t tag, const Address& address) {
  RecordKey key;
  key.tag = tag;
  key.number = address.number;
  key.inci = address.inci;
  key.third = HasThreeWords(tag) ? address.third : 0;
  return key;
}

// The record size a call of this tag and data version reads and writes: false
// when a known tag does not take the version; 0 in *size for an unknown tag.
bool LayoutFor(uint32_t tag, uint32_t version, size_t* size) {
  *size = 0;
  // Measures are the one tag with two record sizes. Any other version leaves the size at 0 and so
  // fails.
  if (tag == kTagMeasure) {
    if (version == kMeasureVersion26) *size = kMeasureSize26;
    if (version == kMeasureVersion30) *size = kMeasureSize30;
    return *size != 0;
  }
  switch (tag) {
    case kTagPage:
      *size = kPageSize;
      break;
    case kTagStaffSystem:
      *size = kStaffSystemSize;
      break;
    case kTagSystemStaff:
      *size = kSystemStaffSize;
      break;
    case kTagStaffPercent:
      *size = kStaffPercentSize;
      break;
    case kTagFreezeSystem:
      *size = kFreezeSystemSize;
      break;
    case kTagMultiMeasureRest:
      *size = kMultiMeasureRestSize;
      break;
    case kTagPart:
      *size = kPartRecordSize;
      break;
    default:
      // An unknown tag passes with any version. Its size of 0 tells the callers to skip their
      // length check, so its records may have any length.
      return true;
  }
  // The size is already set even when the version is wrong, so callers must test the result before
  // they use it.
  return version == kRecordVersion;
}

// The measure bytes a 26-byte call sees: the 30-byte record without bytes 4 to 7.
std::vector<uint8_t> Measure26From30(const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> old(kMeasureSize26, 0);
  for (size_t i = 0; i < kMeasureSize26; ++i) {
    // Skips the four bytes that the short form lacks: byte 3 comes from 3, byte 4 from 8, and byte
    // 25 from 29.
    const size_t from = i < 4 ? i : i + 4;
    // A stored record that is too short leaves zeros in the rest.
    if (from < stored.size()) old[i] = stored[from];
  }
  return old;
}

// A 26-byte write into a 30-byte record: bytes 4 to 7 stay as stored.
std::vector<uint8_t> Measure30From26(const uint8_t* data, const std::vector<uint8_t>* stored) {
  // Without a stored record, bytes 4 to 7 of the new one are zero.
  std::vector<uint8_t> record(kMeasureSize30, 0);
  if (stored != nullptr)
    std::copy_n(stored->begin(), std::min(stored->size(), kMeasureSize30), record.begin());
  // The stored bytes go in first and the caller's are laid over them: 4 bytes at the start, then
  // 22 from byte 8 to byte 29.
  std::memcpy(record.data(), data, 4);
  std::memcpy(record.data() + 8, data + 4, kMeasureSize26 - 4);
  return record;
}

void PutWord(uint8_t* bytes, size_t offset, uint16_t value) {
  std::memcpy(bytes + offset, &value, sizeof(value));
}

}  // namespace

// SimDocument ------------------------------------------------------------------

SimPart* SimDocument::FindPart(uint16_t id) {
  // The pointer leads into the vector of parts, so it holds only until parts are added or removed.
  for (SimPart& part : parts)
    if (part.id == id) return &part;
  return nullptr;
}

const SimPart* SimDocument::FindPart(uint16_t id) const {
  for (const SimPart& part : parts)
    if (part.id == id) return &part;
  return nullptr;
}

// The map lists only staves that stand outside their own slot. With staff 3 mapped to slot 5, slot
// 5 gives 3, slot 4 gives 4, and slot 3 gives 0 because its staff has moved away.
int16_t SimDocument::StaffInSlot(int16_t slot) const {
  for (const auto& staffAndSlot : staffSlots)
    if (staffAndSlot.second == slot) return staffAndSlot.first;
  if (staffSlots.count(slot) != 0) return 0;
  return slot;
}

int16_t SimDocument::SlotOfStaff(int16_t staff) const {
  const auto found = staffSlots.find(staff);
  return found != staffSlots.end() ? found->second : staff;
}

// Parts compare in their stored order, so the same parts in another order make the documents
// unequal.
bool SimDocument::operator==(const SimDocument& other) const {
  return number == other.number && parts == other.parts && currentPartID == other.currentPartID &&
         entries == other.entries && maxLayers == other.maxLayers &&
         shownLayers == other.shownLayers && staffSlots == other.staffSlots;
}

// DocumentStore: documents -------------------------------------------------------

DocumentStore::DocumentStore() { Reset(); }

DocumentStore::~DocumentStore() { ReleaseFrames(); }

// Returns to one document whose only part is the score, and drops rules, hooks and frames, so that
// nothing of an earlier test carries over.
void DocumentStore::Reset() {
  SimDocument document;
  SimPart score;
  score.id = 0;
  score.name = "Score";
  score.name16 = u"Score";
  RecordKey partRecord;
  partRecord.tag = kTagPart;
  // Without this record, loading or walking the part records would not find the score.
  score.records[partRecord] = std::vector<uint8_t>(kPartRecordSize, 0);
  document.parts.push_back(score);
  Open(std::move(document));
  ClearRefusals();
  ReleaseFrames();
  // The counts restart together with the emptied frame table; otherwise frames just released would
  // still count as outstanding.
  frameStats_ = FrameStats();
  frameTamper_ = nullptr;
  recordTamper_ = nullptr;
  guardedFrames_ = kGuardedFramesByDefault;
}

void DocumentStore::SetCurrentDocument(size_t index) {
  // An index out of range leaves the current document as it was.
  if (index < documents_.size()) current_ = index;
}

// Replaces the documents only: refusal rules, hooks and frames already handed out stay in force.
void DocumentStore::Open(std::vector<SimDocument> documents, size_t current) {
  // The list is never left empty, because every call needs a current document.
  if (documents.empty()) documents.push_back(SimDocument());
  documents_ = std::move(documents);
  current_ = current < documents_.size() ? current : 0;
}

// Null when the current part ID names no part, which the callers have to check.
SimPart* DocumentStore::CurrentPart() { return Current().FindPart(Current().currentPartID); }

// Refusal rules ------------------------------------------------------------------

size_t DocumentStore::Refuse(const Refusal& rule) {
  RuleState state;
  state.rule = rule;
  rules_.push_back(state);
  // The index is the handle for Fired. ClearRefusals makes all earlier handles meaningless.
  return rules_.size() - 1;
}

void DocumentStore::ClearRefusals() { rules_.clear(); }

int32_t DocumentStore::Fired(size_t rule) const {
  return rule < rules_.size() ? rules_[rule].fired : 0;
}

// Goes through all rules without stopping at the first that fires, so that every matching rule
// keeps its own count. A rule with nth 2 lets the first matching call pass, refuses the second and
// lets the third pass; nth 0 refuses each one.
bool DocumentStore::Refused(HostCallKind call, uint32_t tag, uint16_t number, uint16_t inci) {
  bool refused = false;
  for (RuleState& state : rules_) {
    const Refusal& rule = state.rule;
    if (rule.call != call) continue;
    // Frame calls carry no tag, so a rule's tag is ignored for them. For record calls, tag 0 in a
    // rule fits every tag.
    if (call != HostCallKind::LoadFrame && rule.tag != 0 && rule.tag != tag) continue;
    if (rule.partID >= 0 && rule.partID != Current().currentPartID) continue;
    if (number < rule.firstNumber || number > rule.lastNumber) continue;
    // A negative inci in the rule fits every inci; for frame calls this value is the layer.
    if (rule.inci >= 0 && static_cast<uint16_t>(rule.inci) != inci) continue;
    ++state.matched;
    if (rule.nth == 0 || rule.nth == state.matched) {
      ++state.fired;
      refused = true;
    }
  }
  return refused;
}

// Record store -------------------------------------------------------------------

RecordMap* DocumentStore::MapFor(uint32_t tag, uint16_t number) {
  // A part record lives in the part it describes, so its number picks the part, whichever part is
  // current.
  SimPart* part = tag == kTagPart ? Current().FindPart(number) : CurrentPart();
  return part != nullptr ? &part->records : nullptr;
}

int32_t DocumentStore::LoadEData(uint32_t tag, void* address, void* buffer, int32_t* size,
                                 uint32_t dataVersion) {
  // The hook is handed the address and the size to change, so a call that lacks either goes past
  // it.
  if (!recordTamper_ || address == nullptr || size == nullptr)
    return AnswerLoad(tag, address, buffer, size, dataVersion);
  const RecordKey asked = KeyOf(tag, ReadAddress(tag, address));
  int32_t answer = AnswerLoad(tag, address, buffer, size, dataVersion);
  recordTamper_(HostCallKind::Load, asked, static_cast<uint16_t*>(address), size, &answer);
  return answer;
}

int32_t DocumentStore::AnswerLoad(uint32_t tag, void* address, void* buffer, int32_t* size,
                                  uint32_t dataVersion) {
  if (address == nullptr || buffer == nullptr || size == nullptr) return 0;
  size_t layout = 0;
  if (!LayoutFor(tag, dataVersion, &layout)) return 0;
  const Address at = ReadAddress(tag, address);
  // Asked after the argument checks but before the lookup: a malformed call does not count towards
  // a rule, while a call for a record that does not exist does.
  if (Refused(HostCallKind::Load, tag, at.number, at.inci)) return 0;
  RecordMap* records = MapFor(tag, at.number);
  if (records == nullptr) return 0;
  const auto found = records->find(KeyOf(tag, at));
  if (found == records->end()) return 0;

  const std::vector<uint8_t> bytes = layout == kMeasureSize26 && tag == kTagMeasure
                                         ? Measure26From30(found->second)
                                         : found->second;
  // The size is the buffer's capacity on the way in and the bytes copied on the way out. A 30-byte
  // record read with a size of 10 gives 10 bytes and still succeeds; a negative size counts as 0.
  // A failed load leaves it untouched.
  const size_t capacity = *size > 0 ? static_cast<size_t>(*size) : 0;
  const size_t loaded = std::min(capacity, bytes.size());
  if (loaded > 0) std::memcpy(buffer, bytes.data(), loaded);
  *size = static_cast<int32_t>(loaded);
  return 1;
}

// Writes the whole record and creates it when there is none, unlike CreateEData, which fails on an
// existing one.
int32_t DocumentStore::SaveEData(uint32_t tag, void* address, const void* data, int32_t size,
                                 uint32_t dataVersion) {
  if (address == nullptr || data == nullptr || size < 0) return 0;
  size_t layout = 0;
  if (!LayoutFor(tag, dataVersion, &layout)) return 0;
  if (layout != 0 && static_cast<size_t>(size) != layout) return 0;
  const Address at = ReadAddress(tag, address);
  if (Refused(HostCallKind::Save, tag, at.number, at.inci)) return 0;
  RecordMap* records = MapFor(tag, at.number);
  if (records == nullptr) return 0;

  const RecordKey key = KeyOf(tag, at);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (tag == kTagMeasure && layout == kMeasureSize26) {
    // The stored record is needed because a 26-byte save must keep the four bytes it cannot carry.
    const auto found = records->find(key);
    (*records)[key] = Measure30From26(bytes, found != records->end() ? &found->second : nullptr);
  } else {
    (*records)[key] = std::vector<uint8_t>(bytes, bytes + size);
  }
  return 1;
}

// Adds a new record. A number or inci of 0xFFFF asks the store to choose one, and the choice is
// written back into the caller's address, only on success.
int32_t DocumentStore::CreateEData(uint32_t tag, void* address, const void* data, int32_t size,
                                   uint32_t dataVersion) {
  if (address == nullptr || data == nullptr || size < 0) return 0;
  size_t layout = 0;
  if (!LayoutFor(tag, dataVersion, &layout)) return 0;
  if (layout != 0 && static_cast<size_t>(size) != layout) return 0;
  const Address asked = ReadAddress(tag, address);
  RecordMap* records = MapFor(tag, asked.number);
  if (records == nullptr) return 0;

  RecordKey key = KeyOf(tag, asked);
  if (key.number == 0xFFFF) {
    // One past the highest number of the tag, from 1; the first inci of it.
    uint16_t highest = 0;
    // With numbers 1 to 7 in use the new one is 8; with none in use it is 1.
    for (const auto& record : *records)
      if (record.first.tag == tag) highest = std::max(highest, record.first.number);
    // A highest number of 0xFFFE would lead to 0xFFFF, which is the request marker and no usable
    // number.
    if (highest >= 0xFFFE) return 0;
    key.number = static_cast<uint16_t>(highest + 1);
    if (key.inci == 0xFFFF) key.inci = 0;
  } else if (key.inci == 0xFFFF) {
    // One past the highest inci under the number, from 0.
    int32_t highest = -1;
    // Starting from -1 makes the first inci 0; with 0 to 2 in use the next is 3.
    for (const auto& record : *records)
      if (record.first.tag == tag && record.first.number == key.number)
        highest = std::max<int32_t>(highest, record.first.inci);
    if (highest >= 0xFFFE) return 0;
    key.inci = static_cast<uint16_t>(highest + 1);
  }
  // Comes after the numbering, so that rules see the address the record would really get and not
  // 0xFFFF.
  if (Refused(HostCallKind::Create, tag, key.number, key.inci)) return 0;
  if (records->count(key) != 0) return 0;

  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  (*records)[key] = tag == kTagMeasure && layout == kMeasureSize26
                        ? Measure30From26(bytes, nullptr)
                        : std::vector<uint8_t>(bytes, bytes + size);
  WriteAddress(tag, address, key);
  return 1;
}

int32_t DocumentStore::DeleteEData(uint32_t tag, void* address, uint32_t dataVersion) {
  if (address == nullptr) return 0;
  size_t layout = 0;
  if (!LayoutFor(tag, dataVersion, &layout)) return 0;
  const Address at = ReadAddress(tag, address);
  if (Refused(HostCallKind::Delete, tag, at.number, at.inci)) return 0;
  RecordMap* records = MapFor(tag, at.number);
  if (records == nullptr) return 0;
  // Deleting a record that does not exist answers 0, just as a refusal does.
  return records->erase(KeyOf(tag, at)) != 0 ? 1 : 0;
}

int32_t DocumentStore::NextEData(uint32_t tag, void* address, uint32_t dataVersion) {
  if (!recordTamper_ || address == nullptr) return AnswerNext(tag, address, dataVersion);
  // The key must be read first, since a successful step overwrites the address with the next
  // record's.
  const RecordKey asked = KeyOf(tag, ReadAddress(tag, address));
  int32_t answer = AnswerNext(tag, address, dataVersion);
  recordTamper_(HostCallKind::Next, asked, static_cast<uint16_t*>(address), nullptr, &answer);
  return answer;
}

// Finds the first record strictly after the given address, which need not exist itself, so a walk
// can go on after its current record has been deleted. At the end the address stays unchanged.
int32_t DocumentStore::AnswerNext(uint32_t tag, void* address, uint32_t dataVersion) {
  if (address == nullptr) return 0;
  size_t layout = 0;
  if (!LayoutFor(tag, dataVersion, &layout)) return 0;
  const Address at = ReadAddress(tag, address);
  if (Refused(HostCallKind::Next, tag, at.number, at.inci)) return 0;
  const RecordKey position = KeyOf(tag, at);

  bool found = false;
  RecordKey next;
  if (tag == kTagPart) {
    // Part records live with their parts: the next one in part ID order.
    for (const SimPart& part : Current().parts)
      for (const auto& record : part.records)
        if (record.first.tag == tag && position < record.first && (!found || record.first < next)) {
          next = record.first;
          found = true;
        }
  } else {
    SimPart* part = CurrentPart();
    if (part == nullptr) return 0;
    const auto after = part->records.upper_bound(position);
    // The map holds all tags together, so the next record may belong to another tag; that ends the
    // walk.
    if (after != part->records.end() && after->first.tag == tag) {
      next = after->first;
      found = true;
    }
  }
  if (!found) return 0;
  WriteAddress(tag, address, next);
  return 1;
}

// Documents, parts and view ------------------------------------------------------

int16_t DocumentStore::CurrentDocumentNumber() const { return Current().number; }

uint16_t DocumentStore::CurrentPartID() const { return Current().currentPartID; }

int32_t DocumentStore::SetCurrentPartID(uint16_t partID) {
  // An unknown ID fails and keeps the current part, so later record calls go on reading that one.
  if (Current().FindPart(partID) == nullptr) return 0;
  Current().currentPartID = partID;
  return 1;
}

// No separate view is kept: this changes the same current part, and an unknown ID is dropped
// silently.
void DocumentStore::SetCurrentPartInView(uint16_t partID) { SetCurrentPartID(partID); }

// Follows the stored order, not the order of IDs as the walk over part records does. The last part
// and an unknown ID both give 0xFFFF.
uint16_t DocumentStore::NextPartID(uint16_t partID) const {
  const std::vector<SimPart>& parts = Current().parts;
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    if (parts[i].id == partID) return parts[i + 1].id;
  return 0xFFFF;
}

const char* DocumentStore::PartName(uint16_t partID) {
  const SimPart* part = Current().FindPart(partID);
  // The pointer handed out holds until the next call for a name of this kind; the UTF-16 name has
  // a buffer of its own. An unknown part gives an empty text.
  nameScratch_ = part != nullptr ? part->name : std::string();
  return nameScratch_.c_str();
}

const char16_t* DocumentStore::PartNameUTF16(uint16_t partID) {
  const SimPart* part = Current().FindPart(partID);
  nameScratch16_ = part != nullptr ? part->name16 : std::u16string();
  return nameScratch16_.c_str();
}

// Note-entry frames --------------------------------------------------------------

int16_t DocumentStore::MaxLayers() const { return Current().maxLayers; }

int16_t DocumentStore::ShowLayer(int16_t layer) const {
  const std::vector<bool>& shown = Current().shownLayers;
  // A layer without an entry in the list counts as hidden.
  return layer >= 0 && static_cast<size_t>(layer) < shown.size() && shown[layer] ? 1 : 0;
}

int16_t DocumentStore::InstToSlot(int16_t staff) const { return Current().SlotOfStaff(staff); }

int16_t DocumentStore::SlotToInst(int16_t slotWord, int16_t headerWord) const {
  if (headerWord != 0) return 0;
  return Current().StaffInSlot(slotWord);
}

// Builds a new frame for one staff, measure and layer. The measure record must exist in the
// current part, but the entries belong to the document, so all parts see the same notes.
void* DocumentStore::LoadTGF(int16_t slot, int16_t measure, int16_t layer, int32_t) {
  const SimDocument& document = Current();
  SimPart* part = CurrentPart();
  if (part == nullptr) return nullptr;
  if (layer < 0 || layer >= document.maxLayers) return nullptr;
  const int16_t staff = slot > 0 ? document.StaffInSlot(slot) : 0;
  if (staff <= 0 || measure < 1) return nullptr;
  RecordKey measureKey;
  measureKey.tag = kTagMeasure;
  measureKey.number = static_cast<uint16_t>(measure);
  if (part->records.count(measureKey) == 0) return nullptr;
  if (Refused(HostCallKind::LoadFrame, 0, static_cast<uint16_t>(measure),
              static_cast<uint16_t>(layer)))
    return nullptr;

  CellKey cell;
  cell.staff = staff;
  cell.measure = measure;
  cell.layer = layer;
  // A cell without entries still gives a frame, with a count of 0, and not null. Being static, the
  // empty list outlives the reference bound to it.
  static const std::vector<EntryBytes> kNoEntries;
  const auto stored = document.entries.find(cell);
  const std::vector<EntryBytes>& entries =
      stored != document.entries.end() ? stored->second : kNoEntries;

  FrameMemory frame(kFrameHeaderSize + kEntrySize * entries.size(), guardedFrames_);
  uint8_t* bytes = frame.Bytes();
  PutWord(bytes, kFrameHeaderWord0, 0);
  PutWord(bytes, kFrameSlot, static_cast<uint16_t>(slot));
  PutWord(bytes, kFrameHeaderValue, static_cast<uint16_t>(measure));
  const uint8_t* firstEntry = bytes + kFrameHeaderSize;
  // The header holds a real pointer to the entries that follow it in the same block.
  std::memcpy(bytes + kFrameFirstEntry, &firstEntry, sizeof(firstEntry));
  PutWord(bytes, kFrameEntryCount, static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
    std::memcpy(bytes + kFrameHeaderSize + kEntrySize * i, entries[i].data(),
                std::min(entries[i].size(), kEntrySize));
  // Runs last, so that the hook sees and can alter the finished frame before the caller does.
  if (frameTamper_) frameTamper_(cell, bytes, frame.Size());

  // Moving the frame must leave its bytes where they are, since both the key and the pointer
  // returned are that address.
  liveFrames_[bytes] = std::move(frame);
  ++frameStats_.handedOut;
  ++frameStats_.outstanding;
  return bytes;
}

void DocumentStore::FreeTGF(void* frame) {
  const auto live = liveFrames_.find(frame);
  if (live == liveFrames_.end()) {
    // A second free, or a pointer that is not a live frame, is only counted; nothing is released.
    ++frameStats_.badFrees;
    return;
  }
  // Taken out of the table before the erase, which would otherwise destroy the memory at once.
  FrameMemory retired = std::move(live->second);
  liveFrames_.erase(live);
  ++frameStats_.returned;
  --frameStats_.outstanding;

  // The memory stays taken, so that no later frame gets this address and a
  // second free of it is recognised; any use of it after the free is a fault.
  const size_t limit = retired.Guarded() ? kRetiredGuardedFrameLimit : kRetiredFrameLimit;
  retired.Retire();
  retiredFrames_.push_back(std::move(retired));
  // Drops the older half in one go, so that this costly shift is rare: at 1025 guarded frames 512
  // go and 513 stay.
  if (retiredFrames_.size() > limit)
    retiredFrames_.erase(
        retiredFrames_.begin(),
        retiredFrames_.begin() + static_cast<ptrdiff_t>(retiredFrames_.size() / 2));
}

// Really frees live and retired frames alike, so pointers still held by a caller become invalid.
// The counts are left alone.
void DocumentStore::ReleaseFrames() {
  liveFrames_.clear();
  retiredFrames_.clear();
}

}  // namespace simhost
