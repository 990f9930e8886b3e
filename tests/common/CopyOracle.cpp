#include "tests/common/CopyOracle.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>

namespace copytest {

using simhost::RecordKey;
using simhost::RecordMap;
using simhost::SimDocument;
using simhost::SimPart;

namespace {

typedef std::pair<RecordKey, std::vector<uint8_t>> Record;

constexpr int32_t kFrameTable = 20;  // layers the plug-in's cell has room for

RecordKey Key(uint32_t tag, uint16_t number, uint16_t inci = 0) {
  RecordKey key;
  key.tag = tag;
  key.number = number;
  key.inci = inci;
  return key;
}

uint16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  if (offset + 2 > bytes.size()) return;
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (unsigned char byte : text) wide.push_back(static_cast<char16_t>(byte));
  return wide;
}

std::u16string Decimal(int32_t value) { return Widen(std::to_string(value)); }

// The records a collection load finds: from `start` (when it is stored and
// counts), then every later record of the tag in address order.
std::vector<Record> LoadAll(const RecordMap& records, const RecordKey& start, bool startCounts) {
  std::vector<Record> found;
  if (startCounts) {
    const auto first = records.find(start);
    if (first == records.end()) return found;
  }
  for (auto it = startCounts ? records.find(start) : records.upper_bound(start);
       it != records.end() && it->first.tag == start.tag; ++it)
    found.push_back(*it);
  return found;
}

std::vector<Record> LoadAllFromOne(const RecordMap& records, uint32_t tag) {
  return LoadAll(records, Key(tag, 1), true);
}

// The part's staff list: incis 0, 1, ... of system staff record 0, up to a gap.
std::vector<int16_t> StaffList(const RecordMap& records) {
  std::vector<int16_t> staves;
  for (uint32_t inci = 0; inci <= 0x7FFF; ++inci) {
    const auto found = records.find(Key(simhost::kTagSystemStaff, 0, static_cast<uint16_t>(inci)));
    if (found == records.end()) break;
    staves.push_back(static_cast<int16_t>(Word(found->second, 0)));
  }
  return staves;
}

// The freeze record of a staff system, read from `records`; false for none.
bool FreezeFor(const RecordMap& records, const std::vector<uint8_t>& system, Record* freeze) {
  const int16_t first = static_cast<int16_t>(Word(system, 8));
  const RecordKey key = Key(simhost::kTagFreezeSystem, static_cast<uint16_t>(first));
  const auto stored = records.find(key);
  if (stored != records.end()) {
    *freeze = *stored;
    return true;
  }
  if (first <= 0) return false;
  int32_t end = static_cast<int16_t>(Word(system, 12));
  if (end < 1) {
    // The measure after the first one missing from the first measure on, plus one.
    int32_t number = first;
    while (number <= 0xFFFF &&
           records.count(Key(simhost::kTagMeasure, static_cast<uint16_t>(number))) != 0)
      ++number;
    end = number + 1;
  }
  std::vector<uint8_t> bytes(simhost::kFreezeSystemSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(end));
  PutWord(bytes, 2, 1);
  *freeze = Record(key, bytes);
  return true;
}

// Whether the cell holds an entry as the plug-in sees it: every layer is
// asked for (the layer count is within the frame table); a missing frame
// means nothing.
bool CellHasEntries(const SimDocument& document, const RecordMap& destination, int32_t measure,
                    int16_t staff) {
  const int32_t layers = document.maxLayers;
  if (layers <= 0) return false;
  const int16_t slot = document.SlotOfStaff(staff);
  const int16_t shown = slot > 0 ? document.StaffInSlot(slot) : 0;
  if (shown <= 0 || measure < 1) return false;
  if (destination.count(Key(simhost::kTagMeasure, static_cast<uint16_t>(measure))) == 0)
    return false;
  for (int32_t layer = 0; layer < layers; ++layer) {
    simhost::CellKey cell;
    cell.staff = shown;
    cell.measure = static_cast<int16_t>(measure);
    cell.layer = static_cast<int16_t>(layer);
    const auto entries = document.entries.find(cell);
    if (entries != document.entries.end() && !entries->second.empty()) return true;
  }
  return false;
}

// Saves records in order until the host refuses one; that one and the rest
// go to `notWritten`, by record number (signed for multimeasure rests).
void SaveAll(RecordMap& destination, const std::vector<Record>& records, const SaveRefusal& refused,
             std::vector<int32_t>& notWritten, bool signedNumbers = false) {
  for (size_t index = 0; index < records.size(); ++index) {
    if (refused && refused(records[index].first)) {
      for (; index < records.size(); ++index) {
        const uint16_t number = records[index].first.number;
        notWritten.push_back(signedNumbers ? static_cast<int16_t>(number) : number);
      }
      return;
    }
    destination[records[index].first] = records[index].second;
  }
}

// Deletes the loaded records from the last one down to index `keep`.
void DeleteBeyond(RecordMap& destination, const std::vector<Record>& loaded, size_t keep) {
  for (size_t index = loaded.size(); index > keep; --index)
    destination.erase(loaded[index - 1].first);
}

std::u16string StaffWord(size_t count) { return count == 1 ? u" staff" : u" staves"; }

}  // namespace

size_t LoadedRecordCount(const RecordMap& records, uint32_t tag) {
  return LoadAllFromOne(records, tag).size();
}

bool CopyLeavesPartAsItIs(const SimDocument& document, uint16_t sourcePartID, uint16_t partID,
                          bool copyMultiMeasureRests, uint32_t hostVersion) {
  const SimPart* before = document.FindPart(partID);
  if (before == nullptr) return false;
  SimDocument shown = document;
  shown.currentPartID = partID;
  const ExpectedCopy expected = ExpectCopy(shown, sourcePartID, copyMultiMeasureRests, hostVersion);
  const SimPart* after = expected.document.FindPart(partID);
  return expected.result && after != nullptr && *after == *before;
}

SaveRefusal SavesRefusedBy(const std::vector<simhost::Refusal>& rules, uint16_t destinationPartID) {
  return [rules, destinationPartID](const RecordKey& key) {
    for (const simhost::Refusal& rule : rules) {
      if (rule.call != simhost::HostCallKind::Save) continue;
      if (rule.tag != 0 && rule.tag != key.tag) continue;
      if (rule.partID >= 0 && rule.partID != destinationPartID) continue;
      if (key.number < rule.firstNumber || key.number > rule.lastNumber) continue;
      if (rule.inci >= 0 && static_cast<uint16_t>(rule.inci) != key.inci) continue;
      return true;
    }
    return false;
  };
}

std::u16string ExpectedPartName(const SimDocument& document, uint16_t partID,
                                uint32_t hostVersion) {
  if (hostVersion < 0x11000000) return u"Not available (due to a bug)";
  const SimPart* part = document.FindPart(partID);
  std::u16string name;
  if (part != nullptr) name = hostVersion < 0x12040000 ? Widen(part->name) : part->name16;
  // As the plug-in shows a part without a name.
  return name.empty() ? u"Part " + Decimal(partID) : name;
}

ExpectedCopy ExpectCopy(const SimDocument& before, uint16_t sourcePartID,
                        bool copyMultiMeasureRests, uint32_t hostVersion,
                        const SaveRefusal& refused) {
  ExpectedCopy expected;
  expected.document = before;
  const std::u16string partName = ExpectedPartName(before, sourcePartID, hostVersion);
  expected.editName = u"Copy Layout ( from " + partName + u")";
  // The UTF-16 edit call takes at most 499 units, cut between characters.
  expected.hostEditName = expected.editName;
  if (hostVersion >= 0x11000000 && expected.hostEditName.size() > 499) {
    const char16_t last = expected.hostEditName[498];
    expected.hostEditName.resize(last >= 0xD800 && last <= 0xDBFF ? 498 : 499);
  }

  SimPart* destination = expected.document.FindPart(before.currentPartID);
  if (destination == nullptr) return expected;
  // A source the document does not have cannot be made current: the reads
  // then see the destination itself.
  const SimPart* sourcePart = before.FindPart(sourcePartID);
  const RecordMap& source = sourcePart != nullptr ? sourcePart->records : destination->records;

  // The source as read while it is current.
  const std::vector<int16_t> sourceStaves = StaffList(source);
  const std::vector<Record> systems = LoadAllFromOne(source, simhost::kTagStaffSystem);
  const std::vector<Record> pages = LoadAllFromOne(source, simhost::kTagPage);
  std::vector<Record> freezes;
  for (const Record& system : systems) {
    Record freeze;
    if (FreezeFor(source, system.second, &freeze)) freezes.push_back(freeze);
  }
  std::vector<Record> rests;
  if (copyMultiMeasureRests) rests = LoadAll(source, Key(simhost::kTagMultiMeasureRest, 0), false);
  const std::vector<Record> measures = LoadAllFromOne(source, simhost::kTagMeasure);

  // The checks, against the destination.
  RecordMap& records = destination->records;
  const std::vector<int16_t> destinationStaves = StaffList(records);
  if (sourceStaves.size() != destinationStaves.size()) {
    expected.message = u"The '" + partName + u"' part has " +
                       Decimal(static_cast<int32_t>(sourceStaves.size())) +
                       StaffWord(sourceStaves.size()) + u".\nThis part has " +
                       Decimal(static_cast<int32_t>(destinationStaves.size())) +
                       StaffWord(destinationStaves.size()) +
                       u".\n\nThe layout can only be copied if the number of staves are "
                       u"identical in the source and destination parts.";
    expected.title = u"Error - Can't Copy";
    return expected;
  }
  // Every covered measure once, in the order of the rests; on each, the
  // staves up to the first with an entry. Every blocked measure is named.
  // A layer count beyond the frame table (or below 0) leaves the first cell
  // unread, and the copy refuses as for any answer it cannot use.
  const bool layersUnusable = before.maxLayers < 0 || before.maxLayers > kFrameTable;
  std::set<int32_t> seen;
  std::set<int32_t> blocked;
  for (const Record& rest : rests) {
    const int32_t first = static_cast<int16_t>(rest.first.number);
    const int32_t last = static_cast<int32_t>(static_cast<int16_t>(Word(rest.second, 2))) - 1;
    for (int32_t measure = first; measure <= last; ++measure) {
      if (!seen.insert(measure).second) continue;
      for (int16_t staff : destinationStaves) {
        if (layersUnusable) {
          expected.message =
              u"The layout could not be copied: Finale answered in a way this plug-in does not "
              u"expect. Nothing was changed.";
          expected.title = u"Error - Can't Copy";
          return expected;
        }
        expected.examined.push_back(measure);
        if (CellHasEntries(before, records, measure, staff)) {
          blocked.insert(measure);
          break;
        }
      }
    }
  }
  if (!blocked.empty()) {
    // "measure #7", or "measures 7–9, 12"
    std::u16string measures;
    if (blocked.size() == 1) measures = u"measure #" + Decimal(*blocked.begin());
    for (auto run = blocked.begin(); blocked.size() > 1 && run != blocked.end();) {
      auto end = run;
      while (std::next(end) != blocked.end() && *std::next(end) == *end + 1) ++end;
      measures += (measures.empty() ? u"measures " : u", ") + Decimal(*run);
      if (end != run) measures += u"\u2013" + Decimal(*end);
      run = std::next(end);
    }
    expected.message = u"The current part has note/rest entries in " + measures +
                       u", where a multi-measure rest needs to be placed.\n\nClear the "
                       u"measures that cover multi-measure rests before you copy the layout.";
    expected.title = u"Multi-measure Rest Error";
    return expected;
  }

  // The writes, in their order.
  DeleteBeyond(records, LoadAllFromOne(records, simhost::kTagPage), pages.size());
  SaveAll(records, pages, refused, expected.refused.pages);
  if (copyMultiMeasureRests) {
    DeleteBeyond(records, LoadAll(records, Key(simhost::kTagMultiMeasureRest, 0), false), 0);
    SaveAll(records, rests, refused, expected.refused.rests, true);
  }
  for (const Record& measure : measures) {
    const RecordKey key = Key(simhost::kTagMeasure, measure.first.number);
    if (key.number == 0) continue;
    const auto stored = records.find(key);
    if (stored == records.end()) continue;
    if (refused && refused(key)) {
      expected.refused.measures.push_back(key.number);
      continue;
    }
    std::vector<uint8_t>& bytes = stored->second;
    PutWord(bytes, 0, Word(measure.second, 0));
    PutWord(bytes, 20,
            static_cast<uint16_t>((Word(bytes, 20) & ~0x800) | (Word(measure.second, 20) & 0x800)));
    PutWord(bytes, 26, Word(measure.second, 26));
    PutWord(bytes, 28, Word(measure.second, 28));
  }
  DeleteBeyond(records, LoadAllFromOne(records, simhost::kTagStaffSystem), systems.size());
  SaveAll(records, systems, refused, expected.refused.systems);
  SaveAll(records, freezes, refused, expected.refused.freezes);
  expected.result = true;
  return expected;
}

}  // namespace copytest
