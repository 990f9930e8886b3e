// The seeded document generator: the same document for a seed in every build,
// the requested shape, values the host's records can hold, and the odd cases
// of hostile mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/DocumentFormat.h"
#include "simhost/DocumentGenerator.h"

namespace {

using simhost::GeneratorSettings;
using simhost::RecordKey;
using simhost::SimDocument;
using simhost::SimPart;

// Signed, since staff numbers and measures in these records can be negative: the bytes FD FF give
// -3. at() throws if the record is too short.
int16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

// The staff list is kept under number 0 with one record per staff, so counting the records counts
// the staves. Records of the same tag with another number belong to a single system and are passed
// over.
size_t StaffCount(const SimPart& part) {
  size_t count = 0;
  for (const auto& record : part.records)
    if (record.first.tag == simhost::kTagSystemStaff && record.first.number == 0) ++count;
  return count;
}

// FNV-1a, for a fingerprint of a generated text.
uint32_t Fingerprint(const std::string& text) {
  uint32_t hash = 2166136261u;
  // The bytes are taken as unsigned char, because a plain char may be signed and would then spread
  // its sign over the upper bits of the hash. The product wraps at 32 bits, as the hash requires.
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

GeneratorSettings Hostile() {
  GeneratorSettings settings;
  settings.hostile = true;
  return settings;
}

TEST(DocumentGenerator, SameSeedGivesTheSameDocument) {
  for (const GeneratorSettings& settings : {GeneratorSettings(), Hostile()}) {
    // The last seed lies above 2147483647, so a seed squeezed through a signed int would show up
    // here.
    for (uint32_t seed : {1u, 7u, 4000000000u}) {
      const SimDocument first = simhost::GenerateDocument(seed, settings);
      const SimDocument second = simhost::GenerateDocument(seed, settings);
      EXPECT_EQ(simhost::DescribeDifferences(first, second), "") << "seed " << seed;
    }
    // Without this check a generator that ignored its seed would pass.
    EXPECT_NE(simhost::WriteDocumentText(simhost::GenerateDocument(1, settings)),
              simhost::WriteDocumentText(simhost::GenerateDocument(2, settings)));
  }
}

// Both builds must produce these very documents; if the generator is changed on
// purpose, take the new fingerprints from a failing run.
TEST(DocumentGenerator, GeneratedTextIsTheSameInEveryBuild) {
  // The fingerprint is taken from the written text, so a change in the writer's format alters it
  // just as a change in the generator does.
  EXPECT_EQ(Fingerprint(simhost::WriteDocumentText(simhost::GenerateDocument(12345))), 3997784595u);
  EXPECT_EQ(Fingerprint(simhost::WriteDocumentText(simhost::GenerateDocument(12345, Hostile()))),
            1709748852u);
}

TEST(DocumentGenerator, NormalDocumentsHaveTheRequestedShape) {
  GeneratorSettings settings;
  settings.parts = 4;
  settings.stavesPerPart = 2;
  settings.measures = 30;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const SimDocument document = simhost::GenerateDocument(seed, settings);
    // Four parts and the score. With two staves to a part the score lists 8.
    ASSERT_EQ(document.parts.size(), 5u);
    EXPECT_EQ(document.parts[0].id, 0);
    EXPECT_EQ(StaffCount(document.parts[0]), 8u) << "the score shows every staff";
    EXPECT_NE(document.currentPartID, 0) << "a part is shown";
    // Gathered over the parts but not the score, which shows each staff once more and would look
    // like a duplicate. The loop therefore starts at index 1.
    std::set<int16_t> staves;
    for (size_t i = 1; i < document.parts.size(); ++i) {
      const SimPart& part = document.parts[i];
      EXPECT_GT(part.id, document.parts[i - 1].id);
      EXPECT_EQ(StaffCount(part), 2u);
      size_t measures = 0;
      size_t pages = 0;
      // Starting from 0 also demands that the first system begins at measure 1 or later. The
      // comparison relies on the records coming in the order of their system numbers.
      int previousFirst = 0;
      std::set<int16_t> ownStaves;
      std::set<int> resting;
      for (const auto& record : part.records) {
        const RecordKey& key = record.first;
        const std::vector<uint8_t>& bytes = record.second;
        if (key.tag == simhost::kTagSystemStaff && key.number == 0) {
          ownStaves.insert(Word(bytes, 0));
          EXPECT_TRUE(staves.insert(Word(bytes, 0)).second) << "a staff in two parts";
        }
        if (key.tag == simhost::kTagMeasure) ++measures;
        if (key.tag == simhost::kTagPage) ++pages;
        if (key.tag == simhost::kTagStaffSystem) {
          // Systems follow each other; an end measure comes after the first, or is 0.
          const int first = Word(bytes, 8);
          const int end = Word(bytes, 12);
          EXPECT_GT(first, previousFirst) << "system " << key.number;
          EXPECT_LE(first, 30);
          EXPECT_TRUE(end == 0 || end > first) << "system " << key.number;
          previousFirst = first;
        }
        if (key.tag == simhost::kTagMultiMeasureRest) {
          EXPECT_GE(key.number, 1);
          // The end is the measure after the rest: a rest at 3 with end 5 covers 3 and 4, the
          // shortest allowed. For the same reason the end may be 31 in a part of 30 measures.
          EXPECT_GE(Word(bytes, 2), key.number + 2) << "a rest covers two measures or more";
          EXPECT_LE(Word(bytes, 2), 31);
          for (int m = key.number; m < Word(bytes, 2); ++m) resting.insert(m);
        }
      }
      EXPECT_EQ(measures, 30u);
      EXPECT_GE(pages, 1u);
      // Checked after the loop over the records, since it needs the part's full sets of staves and
      // resting measures. A cell may exist under a rest as long as it holds no entries.
      for (const auto& cell : document.entries) {
        if (ownStaves.count(cell.first.staff) != 0 && resting.count(cell.first.measure) != 0) {
          EXPECT_TRUE(cell.second.empty()) << "entries under the part's own rest";
        }
      }
    }
    EXPECT_EQ(staves, (std::set<int16_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "each part its own staves";
  }
}

TEST(DocumentGenerator, UnequalStaffCountsDifferBetweenParts) {
  GeneratorSettings settings;
  settings.equalStaffCounts = false;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const SimDocument document = simhost::GenerateDocument(seed, settings);
    std::set<size_t> counts;
    for (size_t i = 1; i < document.parts.size(); ++i) counts.insert(StaffCount(document.parts[i]));
    // Two different counts are enough; some parts may still have the same number of staves.
    EXPECT_GE(counts.size(), 2u) << "seed " << seed;
  }
}

TEST(DocumentGenerator, EveryValueFitsTheHostRecords) {
  // The full size of each record type. Hostile documents are held to it as well: their oddities
  // lie in the values and in which records exist, not in record lengths or unknown tags.
  const std::map<uint32_t, size_t> sizes = {{simhost::kTagPage, 22},
                                            {simhost::kTagStaffSystem, 28},
                                            {simhost::kTagSystemStaff, 24},
                                            {simhost::kTagStaffPercent, 10},
                                            {simhost::kTagMeasure, 30},
                                            {simhost::kTagFreezeSystem, 12},
                                            {simhost::kTagMultiMeasureRest, 24},
                                            {simhost::kTagPart, 12}};
  for (const GeneratorSettings& settings : {GeneratorSettings(), Hostile()}) {
    for (uint32_t seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(seed);
      const SimDocument document = simhost::GenerateDocument(seed, settings);
      ASSERT_FALSE(document.parts.empty());
      EXPECT_EQ(document.parts[0].id, 0);
      EXPECT_NE(document.FindPart(document.currentPartID), nullptr);
      std::set<uint16_t> ids;
      for (const SimPart& part : document.parts) {
        EXPECT_TRUE(ids.insert(part.id).second) << "part IDs are unique";
        // The document reader refuses this ID too; it accepts 0 to 65534.
        EXPECT_NE(part.id, 0xFFFF);
        // A part name with a NUL could not be read back from a document file.
        EXPECT_EQ(part.name16.find(u'\0'), std::u16string::npos);
        EXPECT_EQ(part.name.find('\0'), std::string::npos);
        for (const auto& record : part.records) {
          ASSERT_EQ(sizes.count(record.first.tag), 1u);
          EXPECT_EQ(record.second.size(), sizes.at(record.first.tag));
          EXPECT_EQ(record.first.third, 0);
        }
      }
      for (const auto& cell : document.entries) {
        // The limit the document reader sets for the entries of one cell.
        EXPECT_LE(cell.second.size(), 32767u);
        for (const simhost::EntryBytes& entry : cell.second) {
          // Fatal, so that the note count at offset 14 is not read from an entry of the wrong
          // size.
          ASSERT_EQ(entry.size(), 146u);
          EXPECT_GE(Word(entry, 14), 0);
          EXPECT_LE(Word(entry, 14), 13);
        }
      }
    }
  }
}

TEST(DocumentGenerator, HostileDocumentsHoldTheOddCases) {
  // Counts each oddity over all 60 seeds. A single document need not hold them all; each has to
  // turn up at least once.
  std::map<std::string, int> seen;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const SimDocument document = simhost::GenerateDocument(seed, Hostile());
    if (document.parts.size() >= 100) ++seen["a very long part list"];
    if (document.maxLayers > 20) ++seen["more than 20 layers"];
    for (const SimPart& part : document.parts) {
      if (part.name16.empty()) ++seen["an empty name"];
      if (part.name16.size() >= 1000) ++seen["a long name"];
      if (std::any_of(part.name16.begin(), part.name16.end(), [](char16_t c) { return c > 0xFF; }))
        ++seen["a name beyond Latin-1"];
      // A first pass collects the freeze records and the last measure, because the second pass
      // compares systems and rests with them and cannot depend on which records come first.
      std::set<int> freezes;
      int lastMeasure = 0;
      for (const auto& record : part.records) {
        const RecordKey& key = record.first;
        if (key.tag == simhost::kTagFreezeSystem) freezes.insert(key.number);
        if (key.tag == simhost::kTagMeasure) lastMeasure = std::max<int>(lastMeasure, key.number);
      }
      for (const auto& record : part.records) {
        const RecordKey& key = record.first;
        const std::vector<uint8_t>& bytes = record.second;
        if (key.tag == simhost::kTagStaffSystem) {
          const int first = Word(bytes, 8);
          const int end = Word(bytes, 12);
          // An end of 0 means that no end is given, so it does not count as ending early.
          if (end >= 1 && end < first) ++seen["a system ending before it starts"];
          if (first <= 0) ++seen["a system starting at 0 or below"];
          if (freezes.count(first) == 0) ++seen["a system without a freeze record"];
        }
        if (key.tag == simhost::kTagMultiMeasureRest) {
          // The end lies one past the rest, so with 30 measures an end of 31 still fits and 32 is
          // the first to count.
          if (Word(bytes, 2) > lastMeasure + 1) ++seen["a rest over measures that do not exist"];
          if (Word(bytes, 2) < key.number) ++seen["a rest ending before it starts"];
        }
        // A position counts as a gap when the one before it is missing, for example 2 without 1.
        // The test for inci above 0 comes first, since 0 - 1 would wrap to 65535.
        if (key.tag == simhost::kTagSystemStaff && key.number != 0 && key.inci > 0 &&
            part.records.count(
                RecordKey{key.tag, key.number, static_cast<uint16_t>(key.inci - 1), 0}) == 0)
          ++seen["a gap in a system's staff positions"];
      }
    }
    for (const auto& cell : document.entries) {
      if (cell.second.empty()) ++seen["a frame without entries"];
      if (cell.second.size() >= 100) ++seen["a frame with many entries"];
      if (cell.first.measure <= 0 || cell.first.staff <= 0) ++seen["a cell at 0 or below"];
    }
  }
  // These names must match the ones counted above letter for letter: looking up an unknown name in
  // the map adds it with 0, and the check fails.
  for (const char* oddity :
       {"a very long part list", "more than 20 layers", "an empty name", "a long name",
        "a name beyond Latin-1", "a system ending before it starts",
        "a system starting at 0 or below", "a system without a freeze record",
        "a rest over measures that do not exist", "a rest ending before it starts",
        "a gap in a system's staff positions", "a frame without entries",
        "a frame with many entries", "a cell at 0 or below"})
    EXPECT_GT(seen[oddity], 0) << oddity;
}

}  // namespace
