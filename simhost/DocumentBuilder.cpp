/*
 * Assembles SimDocument values through chained calls. DocumentBuilder finds or adds a part and
 * hands back a PartBuilder, which keeps a pointer to its builder and a part ID, so it must not
 * outlive that builder. The part is looked up by ID for each access, because adding parts can move
 * the vector's elements. Many records start as repeatable filler bytes, over which the words with
 * a set meaning are written. Order matters: the staff list is kept as the records of system 0, and
 * a system copies that list as it stands when the system is built.
 */
#include "simhost/DocumentBuilder.h"

#include <cstring>

namespace simhost {

namespace {

RecordKey Key(uint32_t tag, uint16_t number, uint16_t inci, uint16_t third = 0) {
  RecordKey key;
  key.tag = tag;
  key.number = number;
  key.inci = inci;
  key.third = third;
  return key;
}

// A word that would not fit entirely is dropped silently, so the record never grows.
void SetWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  if (offset + 2 <= bytes.size()) std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

}  // namespace

// PartBuilder --------------------------------------------------------------------

SimPart& PartBuilder::Get() { return *document_->Get().FindPart(id_); }

// The bytes depend only on tag, part ID, number and inci, so rebuilding a record gives equal bytes
// and documents can be compared byte for byte.
std::vector<uint8_t> PartBuilder::Filler(uint32_t tag, uint16_t number, uint16_t inci,
                                         size_t size) const {
  uint32_t seed = tag ^ (static_cast<uint32_t>(id_) * 0x9E3779B1u) ^
                  (static_cast<uint32_t>(number) * 0x85EBCA77u) ^
                  (static_cast<uint32_t>(inci) * 0xC2B2AE3Du);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a modulo 2^32 sequence repeat after few
    // steps.
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// The map sorts by inci within one tag and number, so the staves come back in the order in which
// Staves stored them.
std::vector<int16_t> PartBuilder::StaffList() {
  std::vector<int16_t> staves;
  for (const auto& record : Get().records) {
    if (record.first.tag != kTagSystemStaff || record.first.number != 0) continue;
    int16_t staff = 0;
    std::memcpy(&staff, record.second.data(), sizeof(staff));
    staves.push_back(staff);
  }
  return staves;
}

PartBuilder& PartBuilder::Name16(const std::u16string& name) {
  Get().name16 = name;
  return *this;
}

// Overwrites the word that Part fills with the part's position in the document.
PartBuilder& PartBuilder::SortKey(uint16_t key) { return Word(kTagPart, id_, 0, 2, key); }

PartBuilder& PartBuilder::Staves(const std::vector<int16_t>& staves) {
  RecordMap& records = Get().records;
  // The old list goes first, or replacing {1, 2, 3} by {4} would leave staves 2 and 3 at inci 1
  // and 2. Systems already built keep their own staff records.
  for (auto it = records.begin(); it != records.end();)
    it = it->first.tag == kTagSystemStaff && it->first.number == 0 ? records.erase(it) : ++it;
  for (size_t inci = 0; inci < staves.size(); ++inci)
    SystemStaff(0, static_cast<uint16_t>(inci), staves[inci]);
  return *this;
}

PartBuilder& PartBuilder::Pages(uint16_t count) {
  for (uint16_t number = 1; number <= count; ++number) Page(number);
  return *this;
}

PartBuilder& PartBuilder::Page(uint16_t number) {
  return Record(kTagPage, number, 0, Filler(kTagPage, number, 0, kPageSize));
}

PartBuilder& PartBuilder::System(uint16_t number, int16_t firstMeasure, int16_t endMeasure) {
  std::vector<uint8_t> bytes = Filler(kTagStaffSystem, number, 0, kStaffSystemSize);
  SetWord(bytes, 8, static_cast<uint16_t>(firstMeasure));
  SetWord(bytes, 12, static_cast<uint16_t>(endMeasure));
  Record(kTagStaffSystem, number, 0, bytes);
  const std::vector<int16_t> staves = StaffList();
  for (size_t inci = 0; inci < staves.size(); ++inci)
    SystemStaff(number, static_cast<uint16_t>(inci), staves[inci]);
  return *this;
}

PartBuilder& PartBuilder::Systems(uint16_t count, int16_t measuresEach) {
  for (uint16_t number = 1; number <= count; ++number) {
    // With measuresEach = 4, system 1 gets 1 and 5, system 2 gets 5 and 9: the end is the first
    // measure of the next system, not the last of this one.
    const int16_t first = static_cast<int16_t>((number - 1) * measuresEach + 1);
    System(number, first, static_cast<int16_t>(first + measuresEach));
  }
  return *this;
}

PartBuilder& PartBuilder::SystemStaff(uint16_t system, uint16_t inci, int16_t staff) {
  std::vector<uint8_t> bytes = Filler(kTagSystemStaff, system, inci, kSystemStaffSize);
  SetWord(bytes, 0, static_cast<uint16_t>(staff));
  return Record(kTagSystemStaff, system, inci, bytes);
}

PartBuilder& PartBuilder::Percent(uint16_t system, int16_t staff, int16_t percent) {
  // A staff at 100 percent is represented by having no record, so setting 100 removes an earlier
  // value.
  if (percent == 100) return Without(kTagStaffPercent, system, static_cast<uint16_t>(staff), 0);
  std::vector<uint8_t> bytes(kStaffPercentSize, 0);
  SetWord(bytes, 0, static_cast<uint16_t>(percent));
  return Record(kTagStaffPercent, system, static_cast<uint16_t>(staff), bytes, 0);
}

PartBuilder& PartBuilder::Measures(uint16_t count) {
  for (uint16_t number = 1; number <= count; ++number) Measure(number);
  return *this;
}

PartBuilder& PartBuilder::Measure(uint16_t number) {
  return Record(kTagMeasure, number, 0, Filler(kTagMeasure, number, 0, kMeasureSize30));
}

PartBuilder& PartBuilder::MeasureLayout(uint16_t number, int16_t lead, uint16_t flags,
                                        int16_t trailing1, int16_t trailing2) {
  // Word does nothing on a missing record, so the measure must exist first. An existing one keeps
  // its other bytes. Offsets are those of the 30-byte layout; in the 26-byte one, which lacks
  // bytes 4 to 7, the flags at 20 appear at 16.
  if (Get().records.count(Key(kTagMeasure, number, 0)) == 0) Measure(number);
  Word(kTagMeasure, number, 0, 0, static_cast<uint16_t>(lead));
  Word(kTagMeasure, number, 0, 20, flags);
  Word(kTagMeasure, number, 0, 26, static_cast<uint16_t>(trailing1));
  return Word(kTagMeasure, number, 0, 28, static_cast<uint16_t>(trailing2));
}

// The first measure is the record number, so a second call with the same one replaces the earlier
// range.
PartBuilder& PartBuilder::FreezeSystem(uint16_t firstMeasure, int16_t endMeasure) {
  std::vector<uint8_t> bytes = Filler(kTagFreezeSystem, firstMeasure, 0, kFreezeSystemSize);
  SetWord(bytes, 0, static_cast<uint16_t>(endMeasure));
  SetWord(bytes, 2, 1);
  return Record(kTagFreezeSystem, firstMeasure, 0, bytes);
}

PartBuilder& PartBuilder::MultiMeasureRest(uint16_t firstMeasure, int16_t endMeasure) {
  std::vector<uint8_t> bytes = Filler(kTagMultiMeasureRest, firstMeasure, 0, kMultiMeasureRestSize);
  SetWord(bytes, 0, 300);
  SetWord(bytes, 2, static_cast<uint16_t>(endMeasure));
  return Record(kTagMultiMeasureRest, firstMeasure, 0, bytes);
}

// Stores the bytes as given, replacing any record at the address; the size is not checked against
// the tag.
PartBuilder& PartBuilder::Record(uint32_t tag, uint16_t number, uint16_t inci,
                                 const std::vector<uint8_t>& bytes, uint16_t third) {
  Get().records[Key(tag, number, inci, third)] = bytes;
  return *this;
}

// Reaches only records whose third address word is 0.
PartBuilder& PartBuilder::Word(uint32_t tag, uint16_t number, uint16_t inci, size_t offset,
                               uint16_t value) {
  const auto found = Get().records.find(Key(tag, number, inci));
  if (found != Get().records.end()) SetWord(found->second, offset, value);
  return *this;
}

PartBuilder& PartBuilder::Without(uint32_t tag, uint16_t number, uint16_t inci, uint16_t third) {
  Get().records.erase(Key(tag, number, inci, third));
  return *this;
}

// DocumentBuilder ----------------------------------------------------------------

DocumentBuilder::DocumentBuilder(int16_t number) { document_.number = number; }

PartBuilder DocumentBuilder::Part(uint16_t id, const std::string& name) {
  SimPart* part = document_.FindPart(id);
  if (part == nullptr) {
    SimPart added;
    added.id = id;
    std::vector<uint8_t> record(kPartRecordSize, 0);
    // The size is read before the part is appended, so the first part gets 0 and the second 1.
    // Parts should be added in next-ID order, score first.
    SetWord(record, 2, static_cast<uint16_t>(document_.parts.size()));
    added.records[Key(kTagPart, id, 0)] = record;
    document_.parts.push_back(added);
    part = &document_.parts.back();
  }
  // Also runs for an existing part, which keeps its records but loses a name set earlier through
  // Name16.
  part->name = name;
  part->name16.clear();
  // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (unsigned char byte : name) part->name16.push_back(static_cast<char16_t>(byte));
  return PartBuilder(this, id);
}

DocumentBuilder& DocumentBuilder::Entries(int16_t staff, int16_t measure, int16_t layer, int count,
                                          int16_t notesEach) {
  for (int i = 0; i < count; ++i) {
    // Staff 2, measure 3, layer 1 gives 62 + 21 + 3 = 86 for the first entry and 87 for the next.
    // A repeated call appends the same seeds again, since i restarts at 0.
    const uint8_t seed = static_cast<uint8_t>(staff * 31 + measure * 7 + layer * 3 + i);
    Entry(staff, measure, layer, MakeEntry(notesEach, seed));
  }
  return *this;
}

DocumentBuilder& DocumentBuilder::Entry(int16_t staff, int16_t measure, int16_t layer,
                                        const EntryBytes& entry) {
  CellKey cell;
  cell.staff = staff;
  cell.measure = measure;
  cell.layer = layer;
  document_.entries[cell].push_back(entry);
  return *this;
}

DocumentBuilder& DocumentBuilder::Layers(int16_t count) {
  document_.maxLayers = count;
  // A negative count is kept in maxLayers but must not reach assign, where it would convert to a
  // huge size. ShownLayers has to come after this call, which shows every layer again.
  document_.shownLayers.assign(count > 0 ? static_cast<size_t>(count) : 0, true);
  return *this;
}

DocumentBuilder& DocumentBuilder::ShownLayers(const std::vector<bool>& shown) {
  document_.shownLayers = shown;
  return *this;
}

// Listing a staff also takes it out of the slot with its own number: after Slot(3, 1), slot 3
// shows no staff unless another is listed there.
DocumentBuilder& DocumentBuilder::Slot(int16_t staff, int16_t slot) {
  document_.staffSlots[staff] = slot;
  return *this;
}

// The ID is not checked, so it may be set before the part is added, or name a part that does not
// exist to make record calls fail.
DocumentBuilder& DocumentBuilder::CurrentPart(uint16_t id) {
  document_.currentPartID = id;
  return *this;
}

EntryBytes DocumentBuilder::MakeEntry(int16_t notes, uint8_t seed) {
  EntryBytes entry(kEntrySize);
  for (size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<uint8_t>(seed + i * 13);
  // Written after the fill, which also covers these two bytes. The count is stored as given, even
  // if negative or above the 13 notes that fit: (146 - 16) / 10.
  SetWord(entry, kEntryNoteCount, static_cast<uint16_t>(notes));
  return entry;
}

}  // namespace simhost
