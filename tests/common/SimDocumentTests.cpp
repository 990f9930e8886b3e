// The stand-in host's document as the plug-in meets it through the host
// functions: record store, parts, note-entry frames, refusal rules, and the
// builder and comparison helpers that tests use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "tests/common/HostTestFixture.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCallKind;
using simhost::RecordKey;
using simhost::Refusal;

// Drives the simulated host document through the FX_ functions and then checks the outcome in the
// store itself, so a wrong answer and a wrong stored byte both show. Each fixture describes a
// document with DocumentBuilder and opens it in Host().Documents(), whose current document and
// current part decide what a record call reaches. The record tests compare raw bytes by tag,
// number, inci and third word, while the frame tests also follow the counts of frames handed out
// and returned. The last tests use no host and check the builder's records and the difference text
// directly.
uint16_t WordAt(const void* bytes, size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(bytes) + offset, sizeof(value));
  return value;
}

// Words left out become 0, which is how records with fewer address words are keyed: Key(kTagPage,
// 2) finds page 2 stored as 2/0/0.
RecordKey Key(uint32_t tag, uint16_t number, uint16_t inci = 0, uint16_t third = 0) {
  RecordKey key;
  key.tag = tag;
  key.number = number;
  key.inci = inci;
  key.third = third;
  return key;
}

// A score and two parts with the IDs 1 and 3. ID 2 stays free, and the tests for missing parts
// depend on that gap.
class SimDocument : public HostTestFixture {
 protected:
  // May run more than once within a test: the refusal test calls it before each case to start
  // again from an unchanged document.
  void SetUp() override {
    HostTestFixture::SetUp();
    DocumentBuilder builder;
    // Two staves give the system staves the incis 0 and 1 under each of the numbers 0, 1 and 2.
    // The create and next tests count on these six records and on pages 1 to 3.
    builder.Score().Staves({1, 2}).Pages(3).Measures(6).Systems(2, 3);
    // Percent(2, 1, 80) becomes the record 2/1/0 whose first word is 80. Only two pages exist
    // here, so page 3 tells the score from this part.
    builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(6).Systems(3, 2).Percent(2, 1, 80);
    builder.Part(3, "Oboe").Staves({2}).Pages(1).Measures(6);
    Host().Documents().Open(builder.Build());
  }

  simhost::DocumentStore& Store() { return Host().Documents(); }
  // Returns a reference into the store, so a later save shows through it; take a copy when the
  // earlier bytes are needed. The part must exist, and at() throws for a key that is not there.
  std::vector<uint8_t>& Stored(uint16_t part, const RecordKey& key) {
    return Store().Current().FindPart(part)->records.at(key);
  }
  // Counts rather than calling at(), so a missing record is an answer and not an exception.
  bool Has(uint16_t part, const RecordKey& key) {
    return Store().Current().FindPart(part)->records.count(key) != 0;
  }
};

// Record store ---------------------------------------------------------------------

TEST_F(SimDocument, LoadCopiesAtMostTheCapacityAndWritesTheLoadedSizeBack) {
  struct Case {
    int32_t capacity;
    int32_t loaded;
  };
  // A page record holds 22 bytes, and the loaded size is the smaller of that and the capacity.
  // Capacity 40 thus loads 22 and capacity 10 loads 10, while -5 counts as 0: nothing is copied,
  // yet the call still succeeds.
  const Case cases[] = {{22, 22}, {40, 22}, {10, 10}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    uint8_t buffer[40];
    // The fill pattern makes bytes that the call did not touch recognisable afterwards.
    std::memset(buffer, 0xAB, sizeof(buffer));
    uint16_t address[2] = {2, 0};
    int32_t size = c.capacity;
    EXPECT_NE(FX_LoadEData(simhost::kTagPage, address, buffer, &size, 0x12050000), 0);
    EXPECT_EQ(size, c.loaded) << "capacity " << c.capacity;
    const std::vector<uint8_t>& stored = Stored(0, Key(simhost::kTagPage, 2));
    EXPECT_EQ(std::memcmp(buffer, stored.data(), static_cast<size_t>(c.loaded)), 0);
    // Starts at the loaded size and not at the capacity: with 40 bytes of room, bytes 22 to 39
    // must keep the pattern too.
    for (size_t i = static_cast<size_t>(c.loaded); i < sizeof(buffer); ++i)
      ASSERT_EQ(buffer[i], 0xAB) << "byte " << i << " written beyond capacity " << c.capacity;
  }
}

// The same address reaches different records as the current part changes. Page 3 exists in the
// score but not in the flute part, so the load works first and fails after the switch.
TEST_F(SimDocument, RecordCallsReadAndWriteTheCurrentPart) {
  uint8_t buffer[22] = {};
  uint16_t address[2] = {3, 0};
  int32_t size = 22;
  EXPECT_NE(FX_LoadEData(simhost::kTagPage, address, buffer, &size, 0x12050000), 0);
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  // The size is both input and output, so it is set again before each load instead of relying on
  // what the last call left in it.
  size = 22;
  EXPECT_EQ(FX_LoadEData(simhost::kTagPage, address, buffer, &size, 0x12050000), 0)
      << "the flute part has two pages";
  std::memset(buffer, 7, sizeof(buffer));
  // Saving to an address without a record creates it, so page 3 now exists in the flute part. The
  // score's own page 3 must stay as it was.
  EXPECT_NE(FX_SaveEData(simhost::kTagPage, address, buffer, 22, 0x12050000), 0);
  EXPECT_EQ(Stored(1, Key(simhost::kTagPage, 3)), std::vector<uint8_t>(22, 7));
  EXPECT_NE(Stored(0, Key(simhost::kTagPage, 3)), std::vector<uint8_t>(22, 7));
}

// Tag, data version and size have to agree. Pages take 22 bytes with 0x12050000, so 21 bytes are
// refused, and so are the other two versions tried here. Measures refuse the version that pages
// use, and refuse 30 bytes with 0x0A000000, whose layout has 26.
TEST_F(SimDocument, RefusesCallsThatAKnownTagDoesNotTake) {
  uint8_t buffer[30] = {};
  uint16_t address[2] = {1, 0};
  int32_t size = 22;
  EXPECT_EQ(FX_LoadEData(simhost::kTagPage, address, buffer, &size, 0x12000000), 0);
  EXPECT_EQ(FX_SaveEData(simhost::kTagPage, address, buffer, 21, 0x12050000), 0);
  EXPECT_EQ(FX_CreateEData(simhost::kTagPage, address, buffer, 30, 0x12050000), 0);
  EXPECT_EQ(FX_DeleteEData(simhost::kTagPage, address, 0x0A000000), 0);
  size = 30;
  EXPECT_EQ(FX_LoadEData(simhost::kTagMeasure, address, buffer, &size, 0x12050000), 0);
  EXPECT_EQ(FX_SaveEData(simhost::kTagMeasure, address, buffer, 30, 0x0A000000), 0);
  // The refused delete must have left the page in place.
  EXPECT_TRUE(Has(0, Key(simhost::kTagPage, 1)));
}

// The 26-byte layout is the stored 30-byte record without its bytes 4 to 7. Old bytes 0 to 3 match
// stored bytes 0 to 3, and old bytes 4 to 25 match stored bytes 8 to 29.
TEST_F(SimDocument, MeasuresAreReadAndWrittenInTheLayoutOfTheDataVersion) {
  // A copy, because the save below changes the record and the old bytes 4 to 7 are still needed
  // for comparison.
  const std::vector<uint8_t> stored = Stored(0, Key(simhost::kTagMeasure, 2));
  uint8_t old[26] = {};
  uint16_t address[2] = {2, 0};
  int32_t size = 26;
  ASSERT_NE(FX_LoadEData(simhost::kTagMeasure, address, old, &size, 0x0A000000), 0);
  EXPECT_EQ(size, 26);
  EXPECT_EQ(std::memcmp(old, stored.data(), 4), 0);
  EXPECT_EQ(std::memcmp(old + 4, stored.data() + 8, 22), 0);

  // Flipping all bits makes each byte differ from the stored one, so a save that skipped a byte
  // would be noticed.
  for (uint8_t& byte : old) byte = static_cast<uint8_t>(byte ^ 0xFF);
  ASSERT_NE(FX_SaveEData(simhost::kTagMeasure, address, old, 26, 0x0A000000), 0);
  const std::vector<uint8_t>& now = Stored(0, Key(simhost::kTagMeasure, 2));
  ASSERT_EQ(now.size(), 30u);
  EXPECT_EQ(std::memcmp(now.data(), old, 4), 0);
  EXPECT_EQ(std::memcmp(now.data() + 4, stored.data() + 4, 4), 0) << "bytes 4 to 7 are kept";
  EXPECT_EQ(std::memcmp(now.data() + 8, old + 4, 22), 0);

  uint8_t recent[30] = {};
  size = 30;
  ASSERT_NE(FX_LoadEData(simhost::kTagMeasure, address, recent, &size, 0x12000000), 0);
  EXPECT_EQ(size, 30);
  EXPECT_EQ(std::memcmp(recent, now.data(), 30), 0);
}

// The word 0xFFFF asks the host to choose. A chosen number is one past the highest in use, with
// inci 0; a chosen inci is one past the highest under the given number, or 0 if that number has
// none.
TEST_F(SimDocument, CreateAssignsTheWordsAskedForAndWritesThemBack) {
  struct Case {
    uint32_t tag;
    uint16_t number, inci;
    uint16_t assignedNumber, assignedInci;
  };
  // Score: pages 1-3, system staves 0/0-1, 1/0-1, 2/0-1.
  const Case cases[] = {
      {simhost::kTagPage, 0xFFFF, 0xFFFF, 4, 0},
      {simhost::kTagPage, 0xFFFF, 0xFFFF, 5, 0},
      {simhost::kTagSystemStaff, 1, 0xFFFF, 1, 2},
      {simhost::kTagSystemStaff, 9, 0xFFFF, 9, 0},
      {simhost::kTagSystemStaff, 0xFFFF, 0xFFFF, 10, 0},
      {simhost::kTagPage, 7, 0, 7, 0},
  };
  // The cases share one document and build on each other, so their order matters. The second page
  // gets 5 because the first took 4, and the system staff numbered 10 follows from the 9/0 created
  // just before it.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.tag == simhost::kTagPage ? 22 : 24, 0x5A);
    uint16_t address[2] = {c.number, c.inci};
    ASSERT_NE(FX_CreateEData(c.tag, address, bytes.data(), static_cast<int32_t>(bytes.size()),
                             0x12050000),
              0);
    EXPECT_EQ(address[0], c.assignedNumber);
    EXPECT_EQ(address[1], c.assignedInci);
    EXPECT_EQ(Stored(0, Key(c.tag, c.assignedNumber, c.assignedInci)), bytes);
  }
  std::vector<uint8_t> page(22, 1);
  // Page 2 comes from the fixture. Create does not overwrite, unlike a save to the same address.
  uint16_t taken[2] = {2, 0};
  EXPECT_EQ(FX_CreateEData(simhost::kTagPage, taken, page.data(), 22, 0x12050000), 0)
      << "an address that is taken";
}

TEST_F(SimDocument, IncisAreAssignedPastTheHighestOneAlsoAfterAGap) {
  // Leaves only 0/1 under number 0. Filling the gap would give inci 0 and counting the records
  // would give 1, which is taken; one past the highest gives 2.
  Store().Current().FindPart(0)->records.erase(Key(simhost::kTagSystemStaff, 0, 0));
  std::vector<uint8_t> bytes(24, 3);
  uint16_t address[2] = {0, 0xFFFF};
  ASSERT_NE(FX_CreateEData(simhost::kTagSystemStaff, address, bytes.data(), 24, 0x12050000), 0);
  EXPECT_EQ(address[1], 2);
}

// The starting address need not be a record. From 1/5, which does not exist, the step goes on to
// 2/0, the next address in order of number and then inci.
TEST_F(SimDocument, NextStepsInAscendingOrderFromAnyPosition) {
  struct Case {
    uint16_t fromNumber, fromInci;
    bool found;
    uint16_t number, inci;
  };
  // Score system staves: 0/0, 0/1, 1/0, 1/1, 2/0, 2/1.
  const Case cases[] = {
      {0, 0, true, 0, 1}, {0, 1, true, 1, 0},  {1, 5, true, 2, 0},
      {2, 0, true, 2, 1}, {2, 1, false, 0, 0}, {0xFFFF, 0xFFFF, false, 0, 0},
  };
  for (const Case& c : cases) {
    uint16_t address[2] = {c.fromNumber, c.fromInci};
    const int16_t result = FX_NextEData(simhost::kTagSystemStaff, address, 0, 0, 0x12050000);
    EXPECT_EQ(result != 0, c.found) << c.fromNumber << "/" << c.fromInci;
    if (c.found) {
      EXPECT_EQ(address[0], c.number);
      EXPECT_EQ(address[1], c.inci);
    } else {
      // A caller can therefore still use its last good address after the walk has ended.
      EXPECT_EQ(address[0], c.fromNumber) << "a failed step leaves the address";
    }
  }
}

TEST_F(SimDocument, CompanionRecordsUseThreeWordsAndOthersOnlyTwo) {
  // The percent record was built in the flute part, so that part has to be current.
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  uint16_t companion[3] = {2, 1, 0};
  uint8_t buffer[10] = {};
  int32_t size = 10;
  ASSERT_NE(FX_LoadEData(simhost::kTagStaffPercent, companion, buffer, &size, 0x12050000), 0);
  EXPECT_EQ(WordAt(buffer, 0), 80);
  // The third word belongs to the key for this tag: 2/1/4 is a different address from 2/1/0 and
  // has no record.
  uint16_t wrongThird[3] = {2, 1, 4};
  size = 10;
  EXPECT_EQ(FX_LoadEData(simhost::kTagStaffPercent, wrongThird, buffer, &size, 0x12050000), 0);

  // No record stands at 0/0/0, so the step lands on the single percent record and fills in all
  // three words.
  uint16_t from[3] = {0, 0, 0};
  ASSERT_NE(FX_NextEData(simhost::kTagStaffPercent, from, 0, 0, 0x12050000), 0);
  EXPECT_EQ(from[0], 2);
  EXPECT_EQ(from[1], 1);
  EXPECT_EQ(from[2], 0);

  // A two-word address is never written beyond its four bytes.
  uint16_t page[3] = {1, 0, 0xBEEF};
  ASSERT_NE(FX_NextEData(simhost::kTagPage, page, 0, 0, 0x12050000), 0);
  EXPECT_EQ(page[0], 2);
  EXPECT_EQ(page[2], 0xBEEF);

  EXPECT_NE(FX_DeleteEData(simhost::kTagStaffPercent, companion, 0x12050000), 0);
  EXPECT_FALSE(Has(1, Key(simhost::kTagStaffPercent, 2, 1, 0)));
  // The second delete finds nothing and reports failure rather than success.
  EXPECT_EQ(FX_DeleteEData(simhost::kTagStaffPercent, companion, 0x12050000), 0);
}

// Part records are the exception to the current-part rule: the part ID is the address, and the
// answers are the same from the score, the flute and the oboe.
TEST_F(SimDocument, PartRecordsAreFoundByPartIDWhicheverPartIsCurrent) {
  for (uint16_t current : {0, 1, 3}) {
    ASSERT_NE(FX_SetCurrentPartID(current), 0);
    uint8_t buffer[12] = {};
    uint16_t address[2] = {3, 0};
    int32_t size = 12;
    ASSERT_NE(FX_LoadEData(simhost::kTagPart, address, buffer, &size, 0x12050000), 0);
    // The score has sort key 0, the flute 1 and the oboe 2, although the oboe's ID is 3.
    EXPECT_EQ(WordAt(buffer, 2), 2) << "sort key of the third part in the chain";
    address[0] = 2;
    EXPECT_EQ(FX_LoadEData(simhost::kTagPart, address, buffer, &size, 0x12050000), 0);
    // The step goes from ID 1 to ID 3, since no part has ID 2.
    uint16_t next[2] = {1, 0};
    ASSERT_NE(FX_NextEData(simhost::kTagPart, next, 0, 0, 0x12050000), 0);
    EXPECT_EQ(next[0], 3);
  }
}

TEST_F(SimDocument, SwitchingToAPartThatDoesNotExistIsRefusedAndKeepsTheCurrentPart) {
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  EXPECT_EQ(FX_SetCurrentPartID(2), 0);
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  // An ID without a part is ignored here, so the flute stays current. Asking for the current part
  // afterwards is how a caller can tell.
  FX_SetCurrentPartInView(0xFFFF);
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  FX_SetCurrentPartInView(3);
  EXPECT_EQ(FX_GetCurrentPartID(), 3);
}

TEST_F(SimDocument, PartChainAndNamesFollowTheDocument) {
  EXPECT_EQ(FX_GetNextPartID(0), 1);
  EXPECT_EQ(FX_GetNextPartID(1), 3);
  // The end of the chain and an unknown ID give the same 0xFFFF, so the result alone does not tell
  // them apart. The chain here is 0, 1, 3.
  EXPECT_EQ(FX_GetNextPartID(3), 0xFFFF);
  EXPECT_EQ(FX_GetNextPartID(2), 0xFFFF);
  Store().Current().FindPart(3)->name16 = u"Oboe \u00e9";
  EXPECT_STREQ(FX_GetPartName(1), "Flute");
  EXPECT_EQ(std::u16string(FX_GetPartName_UTF16(3)), u"Oboe \u00e9");
  // An unknown part has an empty name and not a null pointer.
  EXPECT_STREQ(FX_GetPartName(2), "");
}

TEST_F(SimDocument, TheCurrentDocumentAnswersDocumentAndPartCalls) {
  DocumentBuilder other(7);
  other.Score("Other score").Pages(1).Measures(1);
  // A copy of the open documents, so that the list can grow before the store is opened again with
  // it.
  std::vector<simhost::SimDocument> documents = Store().All();
  documents.push_back(other.Build());
  // The second argument is an index into the list, not a document ID: index 1 is the document with
  // ID 7. It has a score only, so its part chain ends at once and part 1 is refused.
  Store().Open(documents, 1);
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 7);
  EXPECT_EQ(FX_GetNextPartID(0), 0xFFFF);
  EXPECT_EQ(FX_SetCurrentPartID(1), 0);
  Store().SetCurrentDocument(0);
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 1);
  EXPECT_NE(FX_SetCurrentPartID(1), 0);
}

// Refusal rules ----------------------------------------------------------------------

TEST_F(SimDocument, RefusalRulesRefuseTheMatchingCallsOnly) {
  // Eight results per case: pages 1 to 4 saved in the score, then the same four in the flute part.
  struct Case {
    const char* what;
    Refusal rule;
    std::vector<bool> savesOfPages1To4;  // in the score, then in the flute part
  };
  const Case cases[] = {
      {"every page save",
       Refusal::Of(HostCallKind::Save, simhost::kTagPage),
       {false, false, false, false, false, false, false, false}},
      {"the third page save",
       Refusal::Of(HostCallKind::Save, simhost::kTagPage).Nth(3),
       {true, true, false, true, true, true, true, true}},
      {"flute pages above 2",
       Refusal::Of(HostCallKind::Save, simhost::kTagPage).InPart(1).Numbers(3, 0xFFFF),
       {true, true, true, true, true, true, false, false}},
      {"saves of other tags",
       Refusal::Of(HostCallKind::Save, simhost::kTagMeasure),
       {true, true, true, true, true, true, true, true}},
      {"page loads",
       Refusal::Of(HostCallKind::Load, simhost::kTagPage),
       {true, true, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    // A fresh document for each case, so that pages saved under one rule do not carry over to the
    // next.
    SetUp();
    // The returned index names the rule when the store is asked how often it fired.
    const size_t rule = Store().Refuse(c.rule);
    std::vector<bool> saved;
    int32_t refused = 0;
    for (uint16_t part : {0, 1}) {
      ASSERT_NE(FX_SetCurrentPartID(part), 0);
      // Pages beyond those built, such as page 4, can be saved as well, so without a matching rule
      // all eight saves succeed. Nth(3) counts across both parts: it refuses only the score's page
      // 3, and the flute's page 3 is already the seventh match.
      for (uint16_t number = 1; number <= 4; ++number) {
        uint8_t bytes[22] = {};
        uint16_t address[2] = {number, 0};
        saved.push_back(FX_SaveEData(simhost::kTagPage, address, bytes, 22, 0x12050000) != 0);
        if (!saved.back()) ++refused;
      }
    }
    EXPECT_EQ(saved, c.savesOfPages1To4) << c.what;
    // The rule's count goes up only for calls it refused. For the page-load rule it stays 0, as no
    // load takes place.
    EXPECT_EQ(Store().Fired(rule), refused) << c.what;
  }
}

// Note-entry frames --------------------------------------------------------------------

class SimFrames : public HostTestFixture {
 protected:
  // Staff 3 shows in slot 1 and staff 5 in slot 2. Only staff 5, measure 2, layer 1 holds entries,
  // three of them with two notes each; other cells within the four measures are valid but empty.
  void SetUp() override {
    HostTestFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({3, 5}).Measures(4);
    builder.Slot(3, 1).Slot(5, 2);
    builder.Entries(5, 2, 1, 3, /*notes*/ 2);
    Host().Documents().Open(builder.Build());
  }
  // Returns a reference, so each check reads the counts as they stand at that moment.
  const simhost::FrameStats& Frames() { return Host().Documents().Frames(); }
};

TEST_F(SimFrames, FramesAreLaidOutAsTheHostHandsThemOut) {
  const int16_t slot = FX_InstToSlot(5, 0);
  EXPECT_EQ(slot, 2);
  uint8_t* frame = static_cast<uint8_t*>(FX_LoadTGF(0, slot, 2, 1, 1));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(WordAt(frame, 0), 0);
  EXPECT_EQ(WordAt(frame, 2), slot);
  EXPECT_EQ(WordAt(frame, 6), 2);
  // The frame's words at offsets 2 and 0, passed back in that order, must lead to the staff the
  // slot came from.
  EXPECT_EQ(
      FX_SlotToInst(static_cast<int16_t>(WordAt(frame, 2)), static_cast<int16_t>(WordAt(frame, 0))),
      5);
  const uint8_t* entries = nullptr;
  // The frame holds a pointer to its entries, not the entries themselves. Copying the pointer's
  // bytes out avoids relying on its alignment within the frame.
  std::memcpy(&entries, frame + simhost::kFrameFirstEntry, sizeof(entries));
  ASSERT_EQ(WordAt(frame, simhost::kFrameEntryCount), 3);
  const std::vector<simhost::EntryBytes>& stored =
      Host().Documents().Current().entries.at(simhost::CellKey{5, 2, 1});
  // Entries lie 146 bytes apart, so the third starts at byte 292. The word at offset 14 of each is
  // the number of notes given to the builder.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(std::memcmp(entries + 146 * k, stored[k].data(), 146), 0) << "entry " << k;
    EXPECT_EQ(WordAt(entries + 146 * k, 14), 2);
  }
  // Returned only after the entries have been compared, since they are reached through the frame.
  FX_FreeTGF(frame);
  EXPECT_TRUE(Frames().AllReturnedOnce());
}

// An existing cell without entries still gives a frame, which must be freed like others. A null
// result is kept for cells that do not exist or are refused.
TEST_F(SimFrames, AnEmptyCellGivesAFrameWithoutEntries) {
  void* frame = FX_LoadTGF(0, 1, 4, 0, 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(WordAt(frame, simhost::kFrameEntryCount), 0);
  FX_FreeTGF(frame);
}

TEST_F(SimFrames, TheHostGivesNoFrameForACellItDoesNotHave) {
  struct Case {
    const char* what;
    int16_t slot, measure, layer;
  };
  const Case cases[] = {
      {"measure beyond the part's measures", 1, 5, 0},
      {"measure 0", 1, 0, 0},
      {"layer beyond the layer count", 1, 1, 4},
      {"negative layer", 1, 1, -1},
      {"slot 0", 0, 1, 0},
      {"slot of a staff that has another slot", 3, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FX_LoadTGF(0, c.slot, c.measure, c.layer, 1), nullptr) << c.what;
  // Failed loads do not count as handed out, so a caller that got null owes no free.
  EXPECT_EQ(Frames().handedOut, 0u);
}

TEST_F(SimFrames, ARefusalRuleRefusesTheFramesOfOneMeasureAndLayer) {
  // For frames, Number means the measure. The load below differs only in its layer, 0 instead of
  // 1, and gets through.
  Host().Documents().Refuse(Refusal::Frames().Number(2).Layer(1));
  EXPECT_EQ(FX_LoadTGF(0, 2, 2, 1, 1), nullptr);
  void* other = FX_LoadTGF(0, 2, 2, 0, 1);
  EXPECT_NE(other, nullptr);
  FX_FreeTGF(other);
}

// Each frame counts as returned once. The second free of a and the free of the unknown address go
// to badFrees, giving 2 returned and 2 bad.
TEST_F(SimFrames, FramesFreedTwiceOrNeverHandedOutAreCounted) {
  void* a = FX_LoadTGF(0, 1, 1, 0, 1);
  void* b = FX_LoadTGF(0, 2, 1, 0, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Frames().outstanding, 2u);
  FX_FreeTGF(a);
  EXPECT_EQ(Frames().outstanding, 1u);
  EXPECT_FALSE(Frames().AllReturnedOnce());
  FX_FreeTGF(a);
  uint8_t stranger[24] = {};
  FX_FreeTGF(stranger);
  FX_FreeTGF(b);
  EXPECT_EQ(Frames().handedOut, 2u);
  EXPECT_EQ(Frames().returned, 2u);
  EXPECT_EQ(Frames().badFrees, 2u);
  EXPECT_EQ(Frames().outstanding, 0u);
  // Nothing is outstanding any more, yet the answer stays false because of the two bad frees.
  EXPECT_FALSE(Frames().AllReturnedOnce());
}

TEST_F(SimFrames, LayersAnswerFromTheDocument) {
  simhost::SimDocument& document = Host().Documents().Current();
  document.maxLayers = 24;
  // Layers past the end of this list, such as layer 3, count as not shown.
  document.shownLayers = {true, false, true};
  EXPECT_EQ(FX_GetMaxLayers(), 24);
  EXPECT_NE(FX_GetShowLayer(0), 0);
  EXPECT_EQ(FX_GetShowLayer(1), 0);
  EXPECT_NE(FX_GetShowLayer(2), 0);
  EXPECT_EQ(FX_GetShowLayer(3), 0);
  // Layer 22 is valid only because maxLayers was raised to 24; the limit follows the document.
  void* beyondTwenty = FX_LoadTGF(0, 1, 1, 22, 1);
  EXPECT_NE(beyondTwenty, nullptr);
  FX_FreeTGF(beyondTwenty);
}

TEST_F(SimFrames, SlotsAndStavesMapBothWays) {
  simhost::SimDocument& document = Host().Documents().Current();
  // Staff 7 was given no slot by the builder and must still map to a slot and back.
  for (int16_t staff : {3, 5, 7}) {
    const int16_t slot = FX_InstToSlot(staff, 0);
    EXPECT_EQ(FX_SlotToInst(slot, 0), staff) << "staff " << staff;
  }
  EXPECT_EQ(document.StaffInSlot(3), 0) << "staff 3 shows in slot 1";
  EXPECT_EQ(FX_SlotToInst(2, 1), 0) << "a header word the host did not write";
}

TEST_F(SimFrames, ATamperedFrameIsHandedOutAsTampered) {
  // The callback changes the frame's bytes during the load, which lets tests hand the plug-in a
  // damaged header.
  Host().Documents().SetFrameTamper([](const simhost::CellKey&, uint8_t* frame, size_t) {
    const int16_t count = -3;
    std::memcpy(frame + simhost::kFrameEntryCount, &count, sizeof(count));
  });
  void* frame = FX_LoadTGF(0, 2, 2, 1, 1);
  ASSERT_NE(frame, nullptr);
  // WordAt is unsigned and would give 65533 for these bytes; the cast restores -3.
  EXPECT_EQ(static_cast<int16_t>(WordAt(frame, simhost::kFrameEntryCount)), -3);
  FX_FreeTGF(frame);
}

// Builder and comparison ---------------------------------------------------------------

TEST(SimDocumentBuilder, BuildsTheRecordsAsNamed) {
  DocumentBuilder builder;
  builder.Score().Staves({4, 9}).System(1, 5, 9).Percent(1, 9, 75).MeasureLayout(3, -2, 0x0801, 7,
                                                                                 8);
  // A second Score() call goes on with the same part, so the records of both chains end up in one
  // map.
  builder.Score().FreezeSystem(5, 9).MultiMeasureRest(12, 15).SortKey(40);
  const simhost::SimDocument document = builder.Build();
  const simhost::RecordMap& records = document.FindPart(0)->records;
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagSystemStaff, 0, 1)).data(), 0), 9);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagSystemStaff, 1, 1)).data(), 0), 9);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagStaffSystem, 1)).data(), 8), 5);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagStaffSystem, 1)).data(), 12), 9);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagStaffPercent, 1, 9, 0)).data(), 0), 75);
  const std::vector<uint8_t>& measure = records.at(Key(simhost::kTagMeasure, 3));
  ASSERT_EQ(measure.size(), 30u);
  // The -2 given to MeasureLayout, seen as an unsigned word.
  EXPECT_EQ(WordAt(measure.data(), 0), 0xFFFE);
  EXPECT_EQ(WordAt(measure.data(), 20), 0x0801);
  EXPECT_EQ(WordAt(measure.data(), 26), 7);
  EXPECT_EQ(WordAt(measure.data(), 28), 8);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagFreezeSystem, 5)).data(), 0), 9);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagFreezeSystem, 5)).data(), 2), 1);
  // The rest is keyed by its first measure, 12, and holds 15 in its second word.
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagMultiMeasureRest, 12)).data(), 2), 15);
  EXPECT_EQ(WordAt(records.at(Key(simhost::kTagPart, 0)).data(), 2), 40);
}

// Differing filler bytes matter for copy tests: a page taken from the wrong part or number would
// otherwise look right.
TEST(SimDocumentBuilder, OpaqueBytesDifferBetweenPartsAndNumbers) {
  DocumentBuilder builder;
  builder.Score().Pages(2);
  builder.Part(1, "Flute").Pages(2);
  const simhost::SimDocument document = builder.Build();
  const auto& score = document.FindPart(0)->records;
  const auto& flute = document.FindPart(1)->records;
  EXPECT_NE(score.at(Key(simhost::kTagPage, 1)), score.at(Key(simhost::kTagPage, 2)));
  EXPECT_NE(score.at(Key(simhost::kTagPage, 1)), flute.at(Key(simhost::kTagPage, 1)));
}

TEST(SimDocumentDiff, DescribesEveryKindOfDifference) {
  DocumentBuilder builder;
  builder.Score().Pages(2).Measures(2);
  builder.Part(1, "Flute").Pages(1);
  const simhost::SimDocument before = builder.Build();
  EXPECT_EQ(simhost::DescribeDifferences(before, before), "");

  // A full copy, changed in four ways: one byte altered, one record removed, one added, and
  // another current part.
  simhost::SimDocument after = before;
  after.FindPart(0)->records.at(Key(simhost::kTagPage, 2))[5] ^= 0x10;
  after.FindPart(0)->records.erase(Key(simhost::kTagMeasure, 1));
  after.FindPart(1)->records[Key(simhost::kTagMultiMeasureRest, 4)] = std::vector<uint8_t>(24);
  after.currentPartID = 1;
  const std::string text = simhost::DescribeDifferences(before, after);
  EXPECT_NE(text.find("part 0: 'SOPS' 2/0 changed: [5]"), std::string::npos) << text;
  EXPECT_NE(text.find("part 0: 'SOMS' 1/0 removed"), std::string::npos) << text;
  // Tag bytes that cannot be printed appear as escapes, here \x02.
  EXPECT_NE(text.find("part 1: 'O\\x02XI' 4/0 added"), std::string::npos) << text;
  EXPECT_NE(text.find("current part 0 -> 1"), std::string::npos) << text;
  EXPECT_FALSE(before == after);
  EXPECT_EQ(simhost::DescribeDifferences(*before.FindPart(1), *before.FindPart(1)), "");
}

}  // namespace
