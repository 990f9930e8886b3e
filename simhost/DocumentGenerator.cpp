/*
 * Builds one in-memory document from a seed and settings. Generate settles the counts, then
 * AssignStaves numbers the staves, MakeParts writes each part's name and records, and MakeEntries
 * fills the note cells; a hostile document also gets odd layer and slot values. The steps share
 * the plans, which hold each part's staves and the measures under its rests, so their order is
 * fixed. They also share one random stream: adding, dropping or moving a single draw changes what
 * the same seed yields from there on.
 */
#include "simhost/DocumentGenerator.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace simhost {
namespace {

constexpr int kMaxNotes = 13;

// Random numbers that are the same in every build. Each call is its own
// statement where order matters: compilers may evaluate arguments in any order.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}

  // low..high inclusive.
  int Between(int low, int high) {
    // A range of one value or none returns low without drawing, so such a call leaves the stream
    // where it was. Callers may pass computed bounds that collapse.
    if (high <= low) return low;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low + 1);
    const uint64_t draw = static_cast<uint64_t>(engine_());
    // Scales the 32-bit draw to 0..span-1 by keeping the upper half of the product: with a span of
    // 100, a draw of 2147483648 gives 50. The span is at most 2^32, so the product fits in 64
    // bits.
    return static_cast<int>(low + static_cast<int64_t>((draw * span) >> 32));
  }

  bool Percent(int chance) { return Between(0, 99) < chance; }

  // The list must not be empty: Between(0, -1) answers 0, which would then index past the end.
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::mt19937 engine_;
};

// Stores the low 16 bits, low byte first, so -2 becomes FE FF. There is no bounds check: offset +
// 1 must lie inside the record.
void Put16(std::vector<uint8_t>& bytes, size_t offset, int value) {
  const uint16_t word = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<uint8_t>(word & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(word >> 8);
}

int16_t Clamp16(int value) {
  return static_cast<int16_t>(std::max(-32768, std::min(32767, value)));
}

// Words the host keeps and the copy carries unchanged: random small values.
void FillOpaque(Random& random, std::vector<uint8_t>& bytes, const std::set<size_t>& fields,
                int chance) {
  // The fields are even byte offsets that the caller sets itself; skipping one uses no draw.
  // Writing the bound as offset + 1 keeps an empty record out of the loop and leaves an odd last
  // byte alone.
  for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
    if (fields.count(offset) != 0) continue;
    if (!random.Percent(chance)) continue;
    const int value = random.Between(0, 600);
    Put16(bytes, offset, value);
  }
}

const std::vector<std::u16string>& InstrumentNames() {
  static const std::vector<std::u16string> names = {
      u"Flute",      u"Oboe",       u"Clarinet in B\u266D",
      u"Bassoon",    u"Horn in F",  u"Trumpet",
      u"Trombone",   u"Tuba",       u"Timpani",
      u"Percussion", u"Harp",       u"Piano",
      u"Violin I",   u"Violin II",  u"Viola",
      u"Cello",      u"Contrabass", u"Fl\u00F6te",
      u"Celesta",    u"Soprano"};
  return names;
}

const std::vector<std::u16string>& HostileNames() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> list = {
        u"",
        u" ",
        u"\u0424\u043B\u0435\u0439\u0442\u0430",  // Cyrillic
        u"\u9577\u7B1B",                          // CJK
        u"\U0001D11E Clef",                       // beyond the BMP: a surrogate pair
        u"Half \xD834 pair",                      // a lone surrogate
        u"\"Solo\" \\ tutti",
        u"Tab\there",
        u"Fl\u00F6te \u00E0 bec",
    };
    std::u16string longName;
    while (longName.size() < 1000) longName += u"Contrabassoon ";
    list.push_back(longName);
    return list;
  }();
  return names;
}

// Keeps units below 0x100 as one byte and turns every other unit into a question mark, so a
// surrogate pair gives two of them.
std::string Narrowed(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) bytes.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  return bytes;
}

// Good for one Generate call: the parts and staves are appended to members that are never cleared.
class Generator {
 public:
  Generator(uint32_t seed, const GeneratorSettings& settings)
      : random_(seed), settings_(settings) {}

  SimDocument Generate() {
    const bool hostile = settings_.hostile;
    int partCount = std::max(0, settings_.parts);
    measures_ = std::max(0, settings_.measures);
    // Only hostile documents draw here. A very long part list is paired with at most 6 measures,
    // which bounds its size. The second chance is drawn only when the first fails, so it comes to
    // 15 percent of the remaining 90, or 13.5 percent overall.
    if (hostile && random_.Percent(10)) {
      partCount = random_.Between(120, 300);
      measures_ = random_.Between(0, 6);
    } else if (hostile && random_.Percent(15)) {
      measures_ = random_.Between(0, 2);
    }

    document_.number = 1;
    if (hostile) document_.number = static_cast<int16_t>(random_.Between(0, 3));
    AssignStaves(partCount);
    MakeParts(partCount);
    if (hostile) MakeHostileView();
    if (settings_.entryPercent > 0 || hostile) MakeEntries();
    return document_;
  }

 private:
  struct PartPlan {
    std::vector<int16_t> staves;
    std::set<int> restMeasures;  // measures covered by the part's rests
  };

  // Numbers staves from 1 straight through the parts: counts of 2 and 1 give staves 1 and 2 to the
  // first part, 3 to the second and all three to the score.
  void AssignStaves(int partCount) {
    std::vector<int> counts;
    for (int i = 0; i < partCount; ++i) {
      int count = std::max(1, settings_.stavesPerPart);
      if (!settings_.equalStaffCounts) count = random_.Between(1, 3);
      counts.push_back(count);
    }
    // Random counts can come out alike, so the last part then gets one more: 2, 2, 2 becomes 2, 2,
    // 3.
    if (!settings_.equalStaffCounts && partCount >= 2 &&
        std::all_of(counts.begin(), counts.end(), [&](int c) { return c == counts.front(); }))
      counts.back() += 1;
    int next = 1;
    plans_.resize(static_cast<size_t>(partCount) + 1);
    for (int i = 0; i < partCount; ++i) {
      PartPlan& plan = plans_[static_cast<size_t>(i) + 1];
      for (int k = 0; k < counts[static_cast<size_t>(i)]; ++k) {
        plan.staves.push_back(Clamp16(next++));
        plans_[0].staves.push_back(plan.staves.back());
      }
    }
    if (partCount == 0) plans_[0].staves.push_back(1);
  }

  void MakeParts(int partCount) {
    const bool hostile = settings_.hostile;
    std::set<int> usedIDs = {0};
    int id = 0;
    for (int i = 0; i <= partCount; ++i) {
      SimPart part;
      if (i > 0) {
        if (hostile && random_.Percent(20)) {
          // A taken id moves on to the next free one. The modulus wraps 65534 to 1, so neither 0,
          // the score's id, nor 65535 is handed out.
          int candidate = random_.Between(1, 0xFFFE);
          while (usedIDs.count(candidate) != 0) candidate = candidate % 0xFFFE + 1;
          id = candidate;
        } else {
          // Ids rise by 1 or 2 from the last one, which leaves gaps. After a hostile jump that
          // last id may be near the top: 65534 plus 1 is over the limit and wraps to 2, or to the
          // next free id after it.
          const int step = random_.Between(1, 2);
          id = id + step;
          while (usedIDs.count(id) != 0 || id > 0xFFFE) id = id % 0xFFFE + 1;
        }
        usedIDs.insert(id);
      }
      part.id = static_cast<uint16_t>(id);
      NamePart(part, i);
      MakePartRecord(part);
      MakeLayout(part, plans_[static_cast<size_t>(i)], i == 0);
      document_.parts.push_back(part);
    }
    document_.currentPartID = 0;
    if (partCount > 0) {
      const int index = random_.Between(hostile ? 0 : 1, partCount);
      document_.currentPartID = document_.parts[static_cast<size_t>(index)].id;
    }
  }

  void NamePart(SimPart& part, int index) {
    if (index == 0) {
      part.name16 = u"Score";
    } else if (settings_.hostile && random_.Percent(40)) {
      part.name16 = random_.Pick(HostileNames());
    } else {
      part.name16 = random_.Pick(InstrumentNames());
      const int number = random_.Between(1, 3);
      if (number > 1) part.name16 += u" " + std::u16string(1, static_cast<char16_t>(u'0' + number));
    }
    part.name = Narrowed(part.name16);
    if (settings_.hostile && random_.Percent(10)) part.name = "8-bit name " + std::to_string(index);
  }

  void MakePartRecord(SimPart& part) {
    std::vector<uint8_t> record(12, 0);
    int key = part.id;
    // Only the id inside the record goes astray; the record is still filed under the part's real
    // id.
    if (settings_.hostile && random_.Percent(30)) key = random_.Between(0, 0xFFFF);
    Put16(record, 2, key);
    if (settings_.hostile) FillOpaque(random_, record, {2}, 30);
    part.records[RecordKey{kTagPart, part.id, 0, 0}] = record;
  }

  // Each key part is cut to 16 bits, so a staff of -2 is filed under 65534. A second record with
  // the same key replaces the first.
  void Add(SimPart& part, uint32_t tag, int number, int inci, int third,
           const std::vector<uint8_t>& bytes) {
    part.records[RecordKey{tag, static_cast<uint16_t>(number), static_cast<uint16_t>(inci),
                           static_cast<uint16_t>(third)}] = bytes;
  }

  void MakeLayout(SimPart& part, PartPlan& plan, bool score) {
    const bool hostile = settings_.hostile;

    // Staff list of the part as a whole.
    for (size_t position = 0; position < plan.staves.size(); ++position) {
      std::vector<uint8_t> record(24, 0);
      Put16(record, 0, plan.staves[position]);
      Add(part, kTagSystemStaff, 0, static_cast<int>(position), 0, record);
    }

    // Staff systems with their freeze records and system staves.
    int systemNumber = 0;
    // start moves to end at the bottom of the loop, so the systems cover the measures without gap
    // or overlap, whatever the stored fields say. No measures means no systems.
    for (int start = 1; start <= measures_;) {
      const int length = score ? random_.Between(1, 4) : random_.Between(2, 6);
      // end is the measure after the last one: with 10 measures, a start of 8 and a length of 4 it
      // is 11.
      const int end = std::min(start + length, measures_ + 1);
      ++systemNumber;
      int first = start;
      int endField = end;
      if (end == measures_ + 1 && random_.Percent(30)) endField = 0;
      if (random_.Percent(5)) endField = 0;
      // These two change only the values that get stored. start and end stay true, as the next
      // system begins at end.
      if (hostile && random_.Percent(10)) endField = first - random_.Between(1, 5);
      if (hostile && random_.Percent(5)) first = random_.Between(-3, 0);
      std::vector<uint8_t> system(28, 0);
      Put16(system, 8, first);
      Put16(system, 12, endField);
      FillOpaque(random_, system, {8, 12}, 40);
      Add(part, kTagStaffSystem, systemNumber, 0, 0, system);

      if (random_.Percent(hostile ? 60 : 85)) {
        std::vector<uint8_t> freeze(12, 0);
        int freezeEnd = end;
        if (hostile && random_.Percent(15)) freezeEnd = first - random_.Between(0, 4);
        Put16(freeze, 0, freezeEnd);
        Put16(freeze, 2, 1);
        Add(part, kTagFreezeSystem, std::max(first, 0), 0, 0, freeze);
      }

      int inci = 0;
      for (size_t k = 0; k < plan.staves.size(); ++k) {
        // inci does not advance for a hidden staff: staves 4, 5, 6 with 5 hidden take positions 0
        // and 1. A part's only staff is never hidden.
        if (plan.staves.size() > 1 && random_.Percent(5)) continue;  // a staff hidden here
        if (hostile && random_.Percent(5)) ++inci;                   // a gap in the positions
        int staff = plan.staves[k];
        if (hostile && random_.Percent(3)) staff = random_.Between(-2, 0);
        std::vector<uint8_t> record(24, 0);
        Put16(record, 0, staff);
        Add(part, kTagSystemStaff, systemNumber, inci++, 0, record);
        if (random_.Percent(8)) {
          std::vector<uint8_t> percent(10, 0);
          const int value = random_.Between(50, 95);
          Put16(percent, 0, value);
          Add(part, kTagStaffPercent, systemNumber, staff, 0, percent);
        }
      }
      start = end;
    }

    // Pages of a few systems each.
    const int systemsPerPage = random_.Between(2, 5);
    // Rounds up, so 7 systems at 3 a page need 3 pages; without systems one page remains.
    const int pages = std::max(1, (systemNumber + systemsPerPage - 1) / systemsPerPage);
    int pageNumber = hostile && random_.Percent(10) ? 0 : 1;
    for (int page = 0; page < pages; ++page) {
      std::vector<uint8_t> record(22, 0);
      FillOpaque(random_, record, {}, 70);
      Add(part, kTagPage, pageNumber, 0, 0, record);
      pageNumber += hostile && random_.Percent(10) ? 2 : 1;
    }
    if (hostile && random_.Percent(5))
      Add(part, kTagPage, 0xFFFF, 0, 0, std::vector<uint8_t>(22, 0));

    // Measures with the part's own layout values.
    for (int measure = 1; measure <= measures_; ++measure) {
      if (hostile && random_.Percent(5)) continue;  // a gap in the numbers
      std::vector<uint8_t> record(30, 0);
      // The fill may write any word, so it has to come before the set values at 0, 20, 26 and 28.
      FillOpaque(random_, record, {}, 50);
      if (random_.Percent(30)) {
        // Bit 0x800 is forced on here and off in the other branch, so its share is set by the 30
        // percent chance and not by the random word.
        const int flags = random_.Between(0, 0xFFFF) | 0x800;
        Put16(record, 20, flags);
      } else {
        const int flags = random_.Between(0, 0xFFFF) & ~0x800;
        Put16(record, 20, flags);
      }
      const int lead = random_.Between(-40, 160);
      Put16(record, 0, lead);
      const int trailing1 = random_.Between(-30, 90);
      Put16(record, 26, trailing1);
      const int trailing2 = random_.Between(-30, 90);
      Put16(record, 28, trailing2);
      Add(part, kTagMeasure, measure, 0, 0, record);
    }
    if (hostile && random_.Percent(10))
      Add(part, kTagMeasure, 0, 0, 0, std::vector<uint8_t>(30, 0));

    if (!score && settings_.multiMeasureRests) MakeRests(part, plan);
  }

  void MakeRests(SimPart& part, PartPlan& plan) {
    const bool hostile = settings_.hostile;
    for (int measure = 1; measure <= measures_;) {
      if (!random_.Percent(12)) {
        ++measure;
        continue;
      }
      const int length = random_.Between(2, 8);
      const int end = std::min(measure + length, measures_ + 1);
      // Only the last measure gets here, as it leaves no room for a rest of two.
      if (end - measure < 2) break;
      std::vector<uint8_t> record(24, 0);
      Put16(record, 0, random_.Percent(90) ? 300 : random_.Between(0, 1000));
      Put16(record, 2, end);
      if (random_.Percent(20)) FillOpaque(random_, record, {0, 2}, 40);
      Add(part, kTagMultiMeasureRest, measure, 0, 0, record);
      // Only these rests are noted in the plan; the hostile ones below are not, so entries can
      // stand under them.
      for (int covered = measure; covered < end; ++covered) plan.restMeasures.insert(covered);
      // Skips one measure, so these rests never touch: after a rest over 3 to 5, with end 6, the
      // next can start at 7.
      measure = end + 1;
    }
    if (!hostile) return;
    // Rests the copy must take as they are.
    const int kinds = random_.Between(0, 4);
    for (int k = 0; k < kinds; ++k) {
      std::vector<uint8_t> record(24, 0);
      Put16(record, 0, 300);
      int number = 0;
      int end = 0;
      switch (random_.Between(0, 4)) {
        case 0:  // over measures that do not exist
          number = std::max(1, measures_ - 1);
          end = measures_ + random_.Between(2, 50);
          break;
        case 1:  // after the last measure
          number = measures_ + random_.Between(1, 20);
          end = number + random_.Between(2, 5);
          break;
        case 2:  // end below the first measure
          number = random_.Between(3, 30);
          end = number - random_.Between(1, 3);
          break;
        case 3:  // stored under 0
          number = 0;
          end = random_.Between(-2, 4);
          break;
        default:  // a negative end
          number = random_.Between(1, 30);
          end = random_.Between(-5, -1);
          break;
      }
      Put16(record, 2, end);
      Add(part, kTagMultiMeasureRest, number, 0, 0, record);
    }
  }

  void MakeHostileView() {
    static const std::vector<int> layerCounts = {0, 1, 2, 4, 4, 4, 20, 21, 25, 32, -1};
    document_.maxLayers = static_cast<int16_t>(random_.Pick(layerCounts));
    // Up to three flags more than there are layers, or fewer, so the list and the count can
    // disagree. A count of -1 is taken as 0 here.
    const int shownCount =
        random_.Between(0, std::max(0, static_cast<int>(document_.maxLayers)) + 3);
    document_.shownLayers.clear();
    for (int k = 0; k < shownCount; ++k) document_.shownLayers.push_back(random_.Percent(70));
    if (random_.Percent(30)) {
      for (int16_t staff : plans_[0].staves) {
        if (!random_.Percent(30)) continue;
        const int slot = random_.Between(-3, 60);
        document_.staffSlots[staff] = static_cast<int16_t>(slot);
      }
    }
  }

  std::vector<EntryBytes> Entries(int count) {
    std::vector<EntryBytes> entries;
    for (int k = 0; k < count; ++k) {
      EntryBytes entry(kEntrySize, 0);
      const int notes = settings_.hostile ? random_.Between(0, kMaxNotes) : random_.Between(0, 4);
      Put16(entry, 14, notes);
      entries.push_back(entry);
    }
    return entries;
  }

  void MakeEntries() {
    const bool hostile = settings_.hostile;
    size_t total = 0;
    const size_t limit = 150000;  // well below what a document file may hold
    // Starts at 1 because the score's plan lists the same staves again.
    for (size_t i = 1; i < plans_.size(); ++i) {
      for (int16_t staff : plans_[i].staves) {
        // The limit is checked before a cell, so the last one may go over it by its own entries.
        for (int measure = 1; measure <= measures_ && total < limit; ++measure) {
          const CellKey cell{staff, static_cast<int16_t>(measure), 0};
          const bool underRest = plans_[i].restMeasures.count(measure) != 0;
          if (underRest && !(hostile && random_.Percent(10))) {
            // A cell that exists but holds no entries is a different case from no cell at all.
            if (random_.Percent(20)) document_.entries.emplace(cell, std::vector<EntryBytes>());
            continue;
          }
          if (!random_.Percent(hostile ? 50 : settings_.entryPercent)) continue;
          int count = random_.Between(1, 8);
          if (hostile && random_.Percent(15)) count = 0;
          if (hostile && random_.Percent(2)) count = random_.Between(100, 400);
          document_.entries[cell] = Entries(count);
          total += static_cast<size_t>(count);
          if (random_.Percent(10)) {
            const int more = random_.Between(1, 4);
            document_.entries[CellKey{staff, static_cast<int16_t>(measure), 1}] = Entries(more);
            total += static_cast<size_t>(more);
          }
        }
      }
    }
    if (!hostile) return;
    // Cells where no part has measures, staves or layers.
    const int odd = random_.Between(0, 5);
    for (int k = 0; k < odd; ++k) {
      const int staff = random_.Between(-3, 3);
      const int measure = random_.Between(-3, measures_ + 5);
      const int layer = random_.Between(-1, 24);
      const int count = random_.Between(0, 3);
      document_.entries[CellKey{static_cast<int16_t>(staff), static_cast<int16_t>(measure),
                                static_cast<int16_t>(layer)}] = Entries(count);
    }
  }

  Random random_;
  GeneratorSettings settings_;
  SimDocument document_;
  std::vector<PartPlan> plans_;  // index 0 is the score
  // Not always settings_.measures: Generate clamps it and may draw another count for a hostile
  // document.
  int measures_ = 0;
};

}  // namespace

SimDocument GenerateDocument(uint32_t seed, const GeneratorSettings& settings) {
  return Generator(seed, settings).Generate();
}

}  // namespace simhost
