// The sample documents in samples/: each reads, round-trips, and has the
// shape the tests and the stand-in host program rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/DocumentFormat.h"
#include "tests/common/SamplePath.h"

namespace {

using simhost::CellKey;
using simhost::RecordKey;
using simhost::SimDocument;
using simhost::SimPart;

// The first two tests loop over this list, so a new sample gets the round-trip and host checks
// only once its name is added here.
const char* const kSamples[] = {
    "three-parts.simdoc",      "piano.simdoc", "orchestra.simdoc", "staff-count-mismatch.simdoc",
    "entry-under-rest.simdoc",
};

// Uses EXPECT, not ASSERT, because a gtest ASSERT can't return from a function that has a return
// value. After a failed read the caller gets an empty document, since front() on an empty vector
// is undefined.
SimDocument ReadSample(const std::string& name) {
  const simhost::DocumentReadResult result = simhost::ReadDocumentFile(SamplePath(name));
  EXPECT_TRUE(result.Ok()) << result.error->Text();
  EXPECT_EQ(result.documents.size(), 1u) << name;
  return result.documents.empty() ? SimDocument() : result.documents.front();
}

// Reads a little-endian signed word: bytes FE FF combine to 0xFFFE, which becomes -2. A record too
// short for the offset makes at() throw instead of reading past its end.
int16_t Word(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

// The records of one tag, by address.
std::vector<std::pair<RecordKey, std::vector<uint8_t>>> Records(const SimPart& part, uint32_t tag) {
  std::vector<std::pair<RecordKey, std::vector<uint8_t>>> found;
  for (const auto& record : part.records)
    if (record.first.tag == tag) found.emplace_back(record.first, record.second);
  return found;
}

// The part's staff list is its system-staff records numbered 0, with a staff number in the first
// word of each. Records with other numbers belong to single systems and are skipped.
std::vector<int16_t> StaffList(const SimPart& part) {
  std::vector<int16_t> staves;
  for (const auto& record : Records(part, simhost::kTagSystemStaff))
    if (record.first.number == 0) staves.push_back(Word(record.second, 0));
  return staves;
}

// The reference points into the document, so the document must outlive it. An unknown name records
// a failure and falls back to the first part, which lets the test finish; the document therefore
// needs at least one part.
const SimPart& PartNamed(const SimDocument& document, const std::u16string& name) {
  for (const SimPart& part : document.parts)
    if (part.name16 == name) return part;
  ADD_FAILURE() << "no such part";
  return document.parts.front();
}

// Measures covered by a part's multimeasure rests.
std::set<int> RestMeasures(const SimPart& part) {
  // The record's number is the first resting measure and the word at byte 2 is the measure after
  // the last, so number 5 with word 10 gives 5 to 9. Overlapping rests merge in the set.
  std::set<int> measures;
  for (const auto& rest : Records(part, simhost::kTagMultiMeasureRest))
    for (int m = rest.first.number; m < Word(rest.second, 2); ++m) measures.insert(m);
  return measures;
}

TEST(SampleDocuments, EverySampleReadsAndRoundTrips) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const SimDocument document = ReadSample(name);
    ASSERT_FALSE(document.parts.empty());
    const std::string text = simhost::WriteDocumentText(document);
    const simhost::DocumentReadResult again = simhost::ReadDocumentText(text, name);
    ASSERT_TRUE(again.Ok()) << again.error->Text();
    EXPECT_EQ(simhost::DescribeDifferences(document, again.documents.at(0)), "");
  }
}

// Opened in the host, a sample answers as it reads: the part chain, and the
// current part's records through the record store.
TEST(SampleDocuments, SamplesOpenInTheHost) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const SimDocument document = ReadSample(name);
    simhost::DocumentStore store;
    store.Open(document);
    std::vector<uint16_t> chain = {0};
    // The bound lets the chain grow one past the part count, so a chain that loops back still
    // ends: with 4 parts it stops at 5 IDs and the size check below fails.
    while (chain.size() <= document.parts.size()) {
      const uint16_t next = store.NextPartID(chain.back());
      if (next == 0xFFFF) break;
      chain.push_back(next);
    }
    ASSERT_EQ(chain.size(), document.parts.size());
    for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i], document.parts[i].id);

    const SimPart* current = document.FindPart(document.currentPartID);
    ASSERT_NE(current, nullptr);
    uint16_t address[2] = {1, 0};
    uint8_t buffer[28] = {};
    int32_t size = sizeof(buffer);
    ASSERT_NE(store.LoadEData(simhost::kTagStaffSystem, address, buffer, &size, 0x12050000), 0);
    // The load wrote the real length back into size, so this compares the length as well as the
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + size),
              current->records.at(RecordKey{simhost::kTagStaffSystem, 1, 0, 0}));
  }
}

TEST(SampleDocuments, ThreePartsHaveOneStaffAndLayoutsOfTheirOwn) {
  const SimDocument document = ReadSample("three-parts.simdoc");
  ASSERT_EQ(document.parts.size(), 4u);
  EXPECT_EQ(StaffList(document.parts[0]), (std::vector<int16_t>{1, 2, 3}));
  for (size_t i = 1; i < document.parts.size(); ++i) {
    EXPECT_EQ(StaffList(document.parts[i]), std::vector<int16_t>{static_cast<int16_t>(i)});
    // Starting at i + 1 compares each pair once; for parts 1 to 3 that is 1-2, 1-3 and 2-3.
    for (size_t j = i + 1; j < document.parts.size(); ++j) {
      // A copy from one part onto another changes pages, systems and measures.
      for (uint32_t tag : {simhost::kTagPage, simhost::kTagStaffSystem, simhost::kTagMeasure})
        EXPECT_NE(Records(document.parts[i], tag), Records(document.parts[j], tag))
            << "parts " << i << " and " << j << ", tag " << std::hex << tag;
    }
  }
}

TEST(SampleDocuments, PianoPartHasTwoStaves) {
  const SimDocument document = ReadSample("piano.simdoc");
  const SimPart& piano = PartNamed(document, u"Piano");
  EXPECT_EQ(StaffList(piano), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(StaffList(PartNamed(document, u"Harp")).size(), 2u);
  EXPECT_EQ(document.currentPartID, piano.id);
}

TEST(SampleDocuments, OrchestraIsLargeWithSeveralPagesSystemsAndRestsPerPart) {
  const SimDocument document = ReadSample("orchestra.simdoc");
  EXPECT_GE(StaffList(document.parts.at(0)).size(), 20u);
  EXPECT_GE(document.parts.size(), 11u);
  int partsWithRests = 0;
  for (const SimPart& part : document.parts) {
    SCOPED_TRACE(part.id);
    EXPECT_GE(Records(part, simhost::kTagMeasure).size(), 150u);
    EXPECT_GE(Records(part, simhost::kTagPage).size(), 2u);
    EXPECT_GE(Records(part, simhost::kTagStaffSystem).size(), 10u);
    if (Records(part, simhost::kTagMultiMeasureRest).size() >= 2) ++partsWithRests;
    // The score is left out from here on, but its rests were already counted above.
    if (part.id == 0) continue;
    // No part plays under its own multimeasure rests.
    const std::set<int> resting = RestMeasures(part);
    // Even a cell that is present with no entries in it fails here, because count() looks at the
    // key alone.
    for (int16_t staff : StaffList(part))
      for (int measure : resting)
        for (int16_t layer = 0; layer < 4; ++layer)
          EXPECT_EQ(document.entries.count(CellKey{staff, static_cast<int16_t>(measure), layer}),
                    0u)
              << "staff " << staff << " measure " << measure;
  }
  EXPECT_GE(partsWithRests, 10);
}

TEST(SampleDocuments, MismatchSampleHasPartsWithDifferentStaffCounts) {
  const SimDocument document = ReadSample("staff-count-mismatch.simdoc");
  // The current part has one staff and the piano two, so their staff lists can't be matched one to
  // one.
  const SimPart& violin = PartNamed(document, u"Violin");
  const SimPart& piano = PartNamed(document, u"Piano");
  EXPECT_EQ(StaffList(violin).size(), 1u);
  EXPECT_EQ(StaffList(piano).size(), 2u);
  EXPECT_EQ(document.currentPartID, violin.id);
}

TEST(SampleDocuments, EntryUnderRestSampleHasAnEntryWhereTheFluteRests) {
  const SimDocument document = ReadSample("entry-under-rest.simdoc");
  const SimPart& flute = PartNamed(document, u"Flute");
  const SimPart& oboe = PartNamed(document, u"Oboe");
  EXPECT_EQ(document.currentPartID, oboe.id);
  const std::set<int> resting = RestMeasures(flute);
  EXPECT_EQ(resting, (std::set<int>{5, 6, 7, 8, 9}));
  // The first measure under the flute's rest with an oboe entry is 7.
  std::vector<int> played;
  // The set runs in ascending order, so the played measures come out sorted. Only the oboe's first
  // staff and layer 0 are looked at, and an empty cell doesn't count as played.
  for (int measure : resting) {
    const auto cell =
        document.entries.find(CellKey{StaffList(oboe).at(0), static_cast<int16_t>(measure), 0});
    if (cell != document.entries.end() && !cell->second.empty()) played.push_back(measure);
  }
  EXPECT_EQ(played, std::vector<int>{7});
}

}  // namespace
