// What a copy will make of each part, judged before it writes, with the copy
// itself as the oracle: after a copy every copied part already has the
// layout and a second copy writes nothing into it; one changed byte of any
// record the copy writes makes the part ready again, a changed byte the copy
// does not write leaves it as it was; the page and staff-system counts and
// their texts; the rests counting only when they are copied; the edit named
// for the parts a copy writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "copy/FCPartJudging.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "simhost/DocumentGenerator.h"
#include "tests/common/CopyOracle.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/DocumentTestSupport.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/LargeOrchestra.h"
#include "tests/common/LoadedParts.h"
#include "tests/common/SeededRandom.h"

namespace {

using copytest::LoadedParts;
using copytest::SeveralCopy;
using simhost::DocumentBuilder;
using simhost::SimDocument;
using simhost::SimPart;

std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

size_t Writes(const simhost::CallLog& log) {
  return log.Count("FX_SaveEData") + log.Count("FX_DeleteEData") + log.Count("FX_CreateEData");
}

// The verdicts with the effect, judged at once and in slices of `budget`
// host calls; both must agree.
std::vector<FCPartVerdict> JudgedBothWays(FCPart* source, bool rests,
                                          const std::vector<FCPart*>& parts, uint32_t budget) {
  std::vector<FCPartVerdict> atOnce;
  JudgeParts(source, rests, parts, atOnce, true);
  FCPartJudging judging;
  judging.Start(source, rests, parts, true);
  int slices = 0;
  while (!judging.Continue(budget) && ++slices < 100000) {
  }
  EXPECT_FALSE(judging.IsJudging());
  for (size_t index = 0; index < parts.size(); ++index) {
    const FCPartVerdict* sliced = judging.GetVerdict(static_cast<int32_t>(index));
    if (sliced == nullptr) {
      ADD_FAILURE() << "no verdict for target " << index;
      continue;
    }
    EXPECT_EQ(sliced->kind, atOnce[index].kind) << "target " << index;
    EXPECT_EQ(sliced->partPageCount, atOnce[index].partPageCount) << "target " << index;
    EXPECT_EQ(sliced->partSystemCount, atOnce[index].partSystemCount) << "target " << index;
    EXPECT_EQ(sliced->blockedMeasures, atOnce[index].blockedMeasures) << "target " << index;
  }
  return atOnce;
}

// What the oracle says of a copy onto the part alone: its verdict kind as
// far as the effect goes (ready, already there, or refused).
enum class Oracle { kWrites, kLeavesAsItIs, kRefuses };

// The document with only the source and the part, shown: what a copy reads
// and writes, without copying every other part for each question.
SimDocument PairOf(const SimDocument& document, uint16_t source, uint16_t part) {
  SimDocument pair;
  pair.number = document.number;
  pair.parts = {*document.FindPart(source), *document.FindPart(part)};
  pair.currentPartID = part;
  pair.entries = document.entries;
  pair.maxLayers = document.maxLayers;
  pair.shownLayers = document.shownLayers;
  pair.staffSlots = document.staffSlots;
  return pair;
}

Oracle AskOracle(const SimDocument& document, uint16_t source, uint16_t part, bool rests) {
  const SimDocument pair = PairOf(document, source, part);
  const copytest::ExpectedCopy expected =
      copytest::ExpectCopy(pair, source, rests, hostVersionWord);
  if (!expected.result) return Oracle::kRefuses;
  return *expected.document.FindPart(part) == *pair.FindPart(part) ? Oracle::kLeavesAsItIs
                                                                   : Oracle::kWrites;
}

::testing::AssertionResult AgreesWithOracle(const FCPartVerdict& verdict, Oracle oracle) {
  const bool agrees =
      verdict.kind == FCPartVerdict::kUnavailable ||
      (oracle == Oracle::kWrites && verdict.IsReady()) ||
      (oracle == Oracle::kLeavesAsItIs && verdict.HasLayoutAlready()) ||
      (oracle == Oracle::kRefuses && !verdict.IsReady() && !verdict.HasLayoutAlready());
  if (agrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "verdict kind " << verdict.kind << ", oracle " << static_cast<int>(oracle);
}

class CopyEffect : public HostTestFixture {
 protected:
  // Flute (1) with one staff, three pages, six systems (one with a freeze
  // record of its own) and rests over 13-16, 20-21 and 41; Oboe (2, shown)
  // and Viola (5) ready for it with layouts of their own; Horns (3) with two
  // staves; Violin (4) with notes under the rests.
  static DocumentBuilder Orchestra() {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3, 4, 5, 6}).Pages(2).Measures(48).Systems(4, 12);
    builder.Part(1, "Flute").Staves({1}).Pages(3).Measures(48).Systems(6, 8).FreezeSystem(17, 25);
    builder.Part(1, "Flute")
        .MultiMeasureRest(13, 17)
        .MultiMeasureRest(20, 22)
        .MultiMeasureRest(41, 42)
        .MeasureLayout(7, 120, 0x0801, -3, 44);
    builder.Part(2, "Oboe").Staves({2}).Pages(5).Measures(48).Systems(8, 6);
    builder.Part(3, "Horns").Staves({3, 4}).Pages(4).Measures(48).Systems(6, 8);
    builder.Part(4, "Violin").Staves({5}).Pages(4).Measures(48).Systems(6, 8);
    builder.Part(5, "Viola").Staves({6}).Pages(4).Measures(48).Systems(6, 8);
    for (int16_t measure : {13, 14, 15, 16, 41}) builder.Entries(5, measure, 0, 1);
    builder.CurrentPart(2);
    return builder;
  }

  SimPart& Part(uint16_t id) { return *Host().Documents().Current().FindPart(id); }

  // A fresh host of that version with the orchestra open, and Flute's
  // layout copied onto Oboe with the rests, by the one-part copy.
  bool CopiedOntoOboe(uint32_t version) {
    Host().Reset();
    hostbridge::ResetForTesting();
    hostVersionWord = version;
    Host().Documents().Open(Orchestra().Build());
    return copytest::RunCopy(1, true).result;
  }
};

// After a copy -----------------------------------------------------------------------

TEST_F(CopyEffect, AfterACopyEveryCopiedPartAlreadyHasTheLayoutAndASecondCopyWritesNothing) {
  for (const bool rests : {true, false}) {
    SCOPED_TRACE(rests ? "with rests" : "without rests");
    Host().Reset();
    Host().Documents().Open(Orchestra().Build());
    LoadedParts loaded;
    const std::vector<FCPart*> all = loaded.Find({2, 3, 4, 5});
    std::vector<FCPartVerdict> before = JudgedBothWays(loaded.Find(1), rests, all, 40);
    EXPECT_TRUE(before[0].IsReady());
    EXPECT_TRUE(before[3].IsReady());
    {
      SeveralCopy copy(loaded.Find(1), rests, all);
      ASSERT_TRUE(copy.result);
      EXPECT_EQ(copy.handler.GetWrittenCount(), rests ? 2 : 3);
    }
    const SimDocument copied = Host().Documents().Current();
    const std::vector<FCPartVerdict> after = JudgedBothWays(loaded.Find(1), rests, all, 40);
    for (size_t index = 0; index < all.size(); ++index) {
      const uint16_t id = all[index]->GetPartID();
      EXPECT_TRUE(AgreesWithOracle(after[index], AskOracle(copied, 1, id, rests))) << "part " << id;
      if (before[index].IsReady()) {
        EXPECT_TRUE(after[index].HasLayoutAlready()) << "part " << id;
        // It has what the source has.
        EXPECT_EQ(after[index].partPageCount, 3);
        EXPECT_EQ(after[index].partSystemCount, 6);
      } else {
        EXPECT_EQ(after[index].kind, before[index].kind) << "part " << id;
      }
    }

    // Copied again: nothing to write anywhere, and no edit stays.
    Log().Clear();
    SeveralCopy again(loaded.Find(1), rests, all);
    EXPECT_FALSE(again.result);
    EXPECT_EQ(Writes(Log()), 0u);
    EXPECT_EQ(again.handler.GetWrittenCount(), 0);
    EXPECT_EQ(again.handler.GetAlreadyCount(), rests ? 2 : 3);
    for (int32_t index = 0; index < again.handler.GetDestinationCount(); ++index)
      EXPECT_EQ(again.handler.GetDestination(index)->verdict.kind,
                after[static_cast<size_t>(index)].kind);
    EXPECT_EQ(Host().Documents().Current(), copied);
    EXPECT_EQ(Host().Edits().UndoStack().size(), 1u);
    EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
    EXPECT_EQ(Host().Documents().Current().currentPartID, 2);
  }
}

// The one-part copy leaves the same layout: the part it wrote is judged as
// already having it.
TEST_F(CopyEffect, AfterAOnePartCopyThePartAlreadyHasTheLayout) {
  for (const uint32_t version : {0x11000000u, 0x12050000u}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(CopiedOntoOboe(version));
    LoadedParts loaded;
    const std::vector<FCPartVerdict> verdicts =
        JudgedBothWays(loaded.Find(1), true, loaded.Find({2, 5}), 25);
    EXPECT_TRUE(verdicts[0].HasLayoutAlready());
    EXPECT_TRUE(verdicts[1].IsReady());
  }
}

// One changed byte ----------------------------------------------------------------

typedef std::function<void(SimPart& oboe, SimDocument& document)> Change;

struct ChangeCase {
  const char* name;
  bool rests;  // the rests choice of the judging and the copy that follows
  Change change;
  FCPartVerdict::Kind kind;  // Oboe's verdict after the change
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& row) { return out << row.name; }

// Bits of one byte of a record of Oboe's flipped.
Change Flip(uint32_t tag, uint16_t number, size_t offset, uint8_t bits) {
  return
      [=](SimPart& oboe, SimDocument&) { oboe.records.at(KeyOf(tag, number)).at(offset) ^= bits; };
}

// A record of Oboe's stored anew: `size` bytes of `fill`, the word at 2
// (a rest's end measure) set when given.
Change Put(uint32_t tag, uint16_t number, size_t size, uint8_t fill, uint8_t word2 = 0) {
  return [=](SimPart& oboe, SimDocument&) {
    std::vector<uint8_t> bytes(size, fill);
    if (word2 != 0) bytes[2] = word2;
    oboe.records[KeyOf(tag, number)] = bytes;
  };
}

Change Erase(uint32_t tag, uint16_t number) {
  return [=](SimPart& oboe, SimDocument&) { oboe.records.erase(KeyOf(tag, number)); };
}

// A note entered on Oboe's staff (2).
Change Note(int16_t measure, int16_t layer) {
  return [=](SimPart&, SimDocument& document) {
    document.entries[simhost::CellKey{2, measure, layer}] = {DocumentBuilder::MakeEntry(1, 5)};
  };
}

using simhost::kTagFreezeSystem;
using simhost::kTagMeasure;
using simhost::kTagMultiMeasureRest;
using simhost::kTagPage;
using simhost::kTagStaffSystem;
using simhost::kTagSystemStaff;
constexpr FCPartVerdict::Kind kReady = FCPartVerdict::kReady;
constexpr FCPartVerdict::Kind kAlready = FCPartVerdict::kAlreadyHasLayout;

const ChangeCase kChangeCases[] = {
    {"NothingChanged", true, [](SimPart&, SimDocument&) {}, kAlready},
    {"NothingChangedWithoutRests", false, [](SimPart&, SimDocument&) {}, kAlready},
    // Every record the copy writes.
    {"APageByte", true, Flip(kTagPage, 2, 7, 0x10), kReady},
    {"AStaffSystemByte", false, Flip(kTagStaffSystem, 4, 21, 0x01), kReady},
    {"AFreezeRecordByte", false, Flip(kTagFreezeSystem, 9, 6, 0x80), kReady},
    {"AStoredFreezeRecordByte", false, Flip(kTagFreezeSystem, 17, 0, 0x01), kReady},
    {"AMeasureLeadValue", false, Flip(kTagMeasure, 30, 1, 0x04), kReady},
    {"AMeasureLayoutFlag", false, Flip(kTagMeasure, 7, 21, 0x08), kReady},
    {"AMeasureTrailingValue1", false, Flip(kTagMeasure, 48, 26, 0x01), kReady},
    {"AMeasureTrailingValue2", false, Flip(kTagMeasure, 1, 29, 0x40), kReady},
    {"ARestByte", true, Flip(kTagMultiMeasureRest, 20, 11, 0x02), kReady},
    // Records the copy would create or delete.
    {"APageMore", false, Put(kTagPage, 4, simhost::kPageSize, 3), kReady},
    {"APageLess", false, Erase(kTagPage, 3), kReady},
    {"AStaffSystemMore", false, Put(kTagStaffSystem, 7, simhost::kStaffSystemSize, 9), kReady},
    {"AFreezeRecordLess", false, Erase(kTagFreezeSystem, 33), kReady},
    {"ARestMore", true, Put(kTagMultiMeasureRest, 30, simhost::kMultiMeasureRestSize, 0, 32),
     kReady},
    {"ARestLess", true, Erase(kTagMultiMeasureRest, 41), kReady},
    // The rests count only when they are copied.
    {"ARestByteWithoutRests", false, Flip(kTagMultiMeasureRest, 20, 11, 0x02), kAlready},
    {"ARestMoreWithoutRests", false,
     Put(kTagMultiMeasureRest, 30, simhost::kMultiMeasureRestSize, 0, 32), kAlready},
    // Bytes and records that no copy writes.
    {"AMeasureFlagBitTheCopyLeaves", true, Flip(kTagMeasure, 7, 20, 0x01), kAlready},
    {"AMeasureFieldTheCopyLeaves", true, Flip(kTagMeasure, 12, 10, 0xFF), kAlready},
    {"AMeasureByteOfTheLongLayoutOnly", true, Flip(kTagMeasure, 12, 5, 0x20), kAlready},
    {"AMeasureTheSourceLacks", true, Put(kTagMeasure, 49, simhost::kMeasureSize30, 1), kAlready},
    {"AMeasureThePartLacks", true, Erase(kTagMeasure, 48), kAlready},
    {"ASystemStaffByte", true, Flip(kTagSystemStaff, 2, 9, 0x01), kAlready},
    {"AFreezeRecordNoSystemStartsAt", true, Put(kTagFreezeSystem, 5, simhost::kFreezeSystemSize, 2),
     kAlready},
    {"APageNumberedZero", true, Put(kTagPage, 0, simhost::kPageSize, 4), kAlready},
    {"ANoteOutsideTheRests", true, Note(30, 0), kAlready},
    // The copy refuses before it compares.
    {"ANoteUnderARest", true, Note(14, 1), FCPartVerdict::kEntriesUnderRests},
    {"ANoteUnderARestWithoutRests", false, Note(14, 1), kAlready},
};

class CopyEffectChanges : public CopyEffect, public ::testing::WithParamInterface<ChangeCase> {};

// Oboe gets Flute's layout with the rests; then one change. The oracle, the
// verdicts (at once, in slices) and the copy agree on what it is now.
TEST_P(CopyEffectChanges, OneChangeAfterACopyIsJudgedAsTheCopyWouldFindIt) {
  const ChangeCase& row = GetParam();
  for (const uint32_t version : {0x11000000u, 0x12050000u}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(CopiedOntoOboe(version));
    row.change(Part(2), Host().Documents().Current());
    const SimDocument changed = Host().Documents().Current();
    const Oracle oracle = AskOracle(changed, 1, 2, row.rests);
    ASSERT_EQ(oracle, row.kind == FCPartVerdict::kReady              ? Oracle::kWrites
                      : row.kind == FCPartVerdict::kAlreadyHasLayout ? Oracle::kLeavesAsItIs
                                                                     : Oracle::kRefuses)
        << "the case does not say what the copy does";

    LoadedParts loaded;
    const std::vector<FCPartVerdict> verdicts =
        JudgedBothWays(loaded.Find(1), row.rests, {loaded.Find(2)}, 30);
    EXPECT_EQ(verdicts[0].kind, row.kind);
    ASSERT_EQ(Host().Documents().Current(), changed) << "the verdicts wrote";

    Log().Clear();
    SeveralCopy copy(loaded.Find(1), row.rests, {loaded.Find(2)});
    EXPECT_EQ(copy.handler.GetDestination(0)->verdict.kind, row.kind);
    EXPECT_EQ(copy.handler.GetDestination(0)->written, row.kind == FCPartVerdict::kReady);
    if (row.kind == FCPartVerdict::kReady) {
      SimDocument shown = changed;
      const copytest::ExpectedCopy expected =
          copytest::ExpectCopy(shown, 1, row.rests, hostVersionWord);
      EXPECT_EQ(Part(2), *expected.document.FindPart(2))
          << simhost::DescribeDifferences(expected.document, Host().Documents().Current());
    } else {
      EXPECT_EQ(Writes(Log()), 0u);
      EXPECT_EQ(Host().Documents().Current(), changed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Records, CopyEffectChanges, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           return info.param.name;
                         });

// Counts and texts --------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::function<void(DocumentBuilder&)> build;  // Flute (1) is the source, Oboe (2) judged
  bool copyFirst;
  const char16_t* text;
};

DocumentBuilder TwoParts(uint16_t sourcePages, uint16_t sourceSystems, uint16_t pages,
                         uint16_t systems) {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(1).Measures(24).Systems(1, 24);
  builder.Part(1, "Flute").Staves({1}).Pages(sourcePages).Measures(24).Systems(sourceSystems, 2);
  builder.Part(2, "Oboe").Staves({2}).Pages(pages).Measures(24).Systems(systems, 2);
  builder.CurrentPart(2);
  return builder;
}

TEST_F(CopyEffect, ReadyRowsSayWhatTheCopyMakesOfThePart) {
  const TextCase cases[] = {
      {"FewerPagesMoreSystems", [](DocumentBuilder& b) { b = TwoParts(3, 4, 5, 6); }, false,
       u"ready: 3 pages, 4 systems (now 5, 6)"},
      {"OnePageOneSystem", [](DocumentBuilder& b) { b = TwoParts(1, 1, 2, 1); }, false,
       u"ready: 1 page, 1 system (now 2, 1)"},
      {"BothCountsStay", [](DocumentBuilder& b) { b = TwoParts(1, 1, 1, 1); }, false,
       u"ready: 1 page, 1 system (as now)"},
      {"NoPagesYet", [](DocumentBuilder& b) { b = TwoParts(2, 3, 0, 0); }, false,
       u"ready: 2 pages, 3 systems (now 0, 0)"},
      {"AlreadyThere", [](DocumentBuilder& b) { b = TwoParts(2, 3, 4, 4); }, true,
       u"already has Flute's layout"},
      {"FromAnUnnamedPart",
       [](DocumentBuilder& b) {
         b = TwoParts(2, 3, 4, 4);
         b.Part(1, "").Name16(u"");
       },
       true, u"already has Part 1's layout"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Host().Reset();
    DocumentBuilder builder;
    c.build(builder);
    Host().Documents().Open(builder.Build());
    if (c.copyFirst) {
      ASSERT_TRUE(copytest::RunCopy(1, false).result);
    }
    LoadedParts loaded;
    const std::vector<FCPartVerdict> verdicts =
        JudgedBothWays(loaded.Find(1), false, {loaded.Find(2)}, 12);
    FCString sourceName;
    loaded.Find(1)->GetDisplayName(sourceName);
    FCString text;
    verdicts[0].DescribeEffect(sourceName, text);
    EXPECT_EQ(Text(text), c.text) << copytest::Printable(Text(text));
    // The row texts of today stay as they were.
    verdicts[0].Describe(sourceName, text);
    EXPECT_EQ(Text(text), c.copyFirst ? std::u16string(c.text) : u"ready");
  }
}

TEST_F(CopyEffect, VerdictsThatAreNotReadyReadAsTheyDid) {
  FCString flute;
  flute.SetCString("Flute");
  FCPartVerdict verdict;
  verdict.kind = FCPartVerdict::kStaffCountDiffers;
  verdict.partStaffCount = 2;
  verdict.sourceStaffCount = 1;
  FCString text;
  verdict.DescribeEffect(flute, text);
  EXPECT_EQ(Text(text), u"2 staves (Flute has 1)");
  verdict.kind = FCPartVerdict::kUnavailable;
  verdict.DescribeEffect(flute, text);
  EXPECT_EQ(Text(text), u"not in the current document");
  // Ready without the effect judged: no counts to tell.
  verdict = FCPartVerdict();
  verdict.DescribeEffect(flute, text);
  EXPECT_EQ(Text(text), u"ready");
}

// The counts in the words a row uses for them, as the issue gives them.
std::u16string CountedRow(size_t pages, size_t systems, size_t partPages, size_t partSystems) {
  std::u16string row = u"ready: " + Widen(std::to_string(pages)) +
                       (pages == 1 ? u" page, " : u" pages, ") + Widen(std::to_string(systems)) +
                       (systems == 1 ? u" system" : u" systems");
  if (pages == partPages && systems == partSystems) return row + u" (as now)";
  return row + u" (now " + Widen(std::to_string(partPages)) + u", " +
         Widen(std::to_string(partSystems)) + u")";
}

using Random = copytest::SeededRandom;

// Generated documents: the verdicts say what the oracle says, count what the
// collections find, and read so; a copy onto every part leaves each part it
// wrote already having the layout (on normal documents; a hostile one may
// have records that only the copy's own record 1 brings to light, for the
// next copy to delete), and a copy once more writes exactly into the parts
// judged ready.
TEST_F(CopyEffect, OnGeneratedDocumentsTheEffectIsWhatTheCopyDoes) {
  int ready = 0;
  int already = 0;
  int singular = 0;
  int asNow = 0;
  for (uint32_t seed = 31001u; seed < 31001u + 50; ++seed) {
    Random random(seed);
    simhost::GeneratorSettings settings;
    settings.parts = random.Range(2, 5);
    settings.stavesPerPart = random.Range(1, 2);
    settings.equalStaffCounts = random.Chance(80);
    settings.measures = random.Range(0, 30);
    settings.multiMeasureRests = random.Chance(70);
    settings.entryPercent = random.Range(0, 50);
    settings.hostile = random.Chance(25);
    SimDocument document = simhost::GenerateDocument(seed, settings);
    const uint32_t versions[] = {0x11000000, 0x12000000, 0x12050000};
    hostVersionWord = versions[random.Range(0, 2)];
    const bool rests = random.Chance(60);
    Host().Reset();
    Host().Documents().Open(document);
    LoadedParts loaded;
    std::vector<uint16_t> ids;
    for (const SimPart& part : document.parts)
      if (part.id != 0) ids.push_back(part.id);
    ASSERT_GE(ids.size(), 2u);
    const uint16_t sourceID = ids[static_cast<size_t>(random.Range(0, int32_t(ids.size()) - 1))];
    std::vector<uint16_t> targetIDs;
    for (uint16_t id : ids)
      if (id != sourceID) targetIDs.push_back(id);
    const std::vector<FCPart*> targets = loaded.Find(targetIDs);
    FCString sourceName;
    loaded.Find(sourceID)->GetDisplayName(sourceName);

    std::vector<bool> written(targets.size(), false);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (round == 0 ? ", before" : ", after") +
                   " the copy");
      const SimDocument now = Host().Documents().Current();
      const std::vector<FCPartVerdict> verdicts =
          JudgedBothWays(loaded.Find(sourceID), rests, targets, random.Chance(50) ? 25 : 400);
      ASSERT_EQ(Host().Documents().Current(), now) << "the verdicts wrote";
      const SimPart& source = *now.FindPart(sourceID);
      bool anyReady = false;
      for (size_t index = 0; index < targets.size(); ++index) {
        const uint16_t id = targetIDs[index];
        const FCPartVerdict& verdict = verdicts[index];
        EXPECT_TRUE(AgreesWithOracle(verdict, AskOracle(now, sourceID, id, rests)))
            << "part " << id;
        if (round == 1 && written[index] && !settings.hostile) {
          EXPECT_TRUE(verdict.HasLayoutAlready()) << "part " << id;
        }
        if (verdict.IsReady()) anyReady = true;
        if (!verdict.IsReady() && !verdict.HasLayoutAlready()) continue;
        const SimPart& part = *now.FindPart(id);
        const size_t pages = copytest::LoadedRecordCount(source.records, simhost::kTagPage);
        const size_t systems =
            copytest::LoadedRecordCount(source.records, simhost::kTagStaffSystem);
        const size_t partPages = copytest::LoadedRecordCount(part.records, simhost::kTagPage);
        const size_t partSystems =
            copytest::LoadedRecordCount(part.records, simhost::kTagStaffSystem);
        EXPECT_EQ(verdict.sourcePageCount, static_cast<int32_t>(pages)) << "part " << id;
        EXPECT_EQ(verdict.sourceSystemCount, static_cast<int32_t>(systems)) << "part " << id;
        EXPECT_EQ(verdict.partPageCount, static_cast<int32_t>(partPages)) << "part " << id;
        EXPECT_EQ(verdict.partSystemCount, static_cast<int32_t>(partSystems)) << "part " << id;
        FCString text;
        verdict.DescribeEffect(sourceName, text);
        if (verdict.IsReady()) {
          EXPECT_EQ(Text(text), CountedRow(pages, systems, partPages, partSystems))
              << "part " << id;
          ++ready;
          if (pages == 1 || systems == 1) ++singular;
          if (pages == partPages && systems == partSystems) ++asNow;
        } else {
          EXPECT_EQ(Text(text), u"already has " + Text(sourceName) + u"'s layout");
          EXPECT_EQ(partPages, pages);
          EXPECT_EQ(partSystems, systems);
          ++already;
        }
      }
      Log().Clear();
      SeveralCopy copy(loaded.Find(sourceID), rests, targets);
      EXPECT_EQ(copy.result, anyReady);
      for (size_t index = 0; index < targets.size(); ++index) {
        written[index] = copy.handler.GetDestination(static_cast<int32_t>(index))->written;
        EXPECT_EQ(written[index], verdicts[index].IsReady()) << "part " << targetIDs[index];
      }
      if (!anyReady) {
        EXPECT_EQ(Writes(Log()), 0u);
        EXPECT_EQ(Host().Documents().Current(), now);
      }
    }
  }
  EXPECT_GT(ready, 20);
  EXPECT_GT(already, 20);
  EXPECT_GT(singular, 3);
  EXPECT_GT(asNow, 0);
}

// Two systems from the same measure: the copy saves both freeze records
// under that measure, and the second is the one the part keeps.
TEST_F(CopyEffect, OfFreezeRecordsUnderOneAddressTheLastSavedCounts) {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(1).Measures(24).Systems(1, 24);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(24).System(1, 1, 9).System(2, 1, 13);
  builder.Part(1, "Flute").System(3, 13, 25);
  builder.Part(2, "Oboe").Staves({2}).Pages(2).Measures(24).Systems(3, 8);
  builder.CurrentPart(2);
  Host().Documents().Open(builder.Build());
  ASSERT_TRUE(copytest::RunCopy(1, false).result);
  ASSERT_EQ(Part(2).records.at(KeyOf(simhost::kTagFreezeSystem, 1)).at(0), 13);
  LoadedParts loaded;
  const std::vector<FCPartVerdict> verdicts =
      JudgedBothWays(loaded.Find(1), false, {loaded.Find(2)}, 10);
  EXPECT_TRUE(verdicts[0].HasLayoutAlready());
  EXPECT_TRUE(AgreesWithOracle(verdicts[0], AskOracle(Host().Documents().Current(), 1, 2, false)));
}

// Reading for the effect ----------------------------------------------------------

TEST_F(CopyEffect, JudgingTheEffectReadsTheHostOnlyAndRestoresTheShownPart) {
  Host().Documents().Open(Orchestra().Build());
  ASSERT_TRUE(copytest::RunCopy(1, true).result);
  const SimDocument document = Host().Documents().Current();
  LoadedParts loaded;
  Log().Clear();
  std::vector<FCPartVerdict> verdicts;
  JudgeParts(loaded.Find(1), true, loaded.Find({2, 3, 4, 5}), verdicts, true);
  EXPECT_EQ(Writes(Log()), 0u);
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16") + Log().Count("FX_StartFinaleEdit"), 0u);
  EXPECT_EQ(Host().Documents().Current(), document)
      << simhost::DescribeDifferences(document, Host().Documents().Current());
  EXPECT_EQ(Host().Documents().Frames().outstanding, 0u);
  // The source's layout as the copy reads it: brought up to date first.
  EXPECT_EQ(Log().Count("FX_UpdateLayout"), 1u);
}

// Open systems take their end from the measures: counted a few at a time in
// slices, with the same freeze records as a copy builds.
TEST_F(CopyEffect, AnOpenSystemsCountIsSpreadOverSlices) {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(1).Measures(600).Systems(1, 600);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(600).System(1, 1, 0).System(2, 300, 0);
  builder.Part(2, "Oboe").Staves({2}).Pages(2).Measures(600).Systems(3, 200);
  builder.CurrentPart(2);
  Host().Documents().Open(builder.Build());
  LoadedParts loaded;
  const std::vector<FCPartVerdict> before =
      JudgedBothWays(loaded.Find(1), false, {loaded.Find(2)}, 1);
  EXPECT_TRUE(before[0].IsReady());
  ASSERT_TRUE(copytest::RunCopy(1, false).result);
  FCPartJudging judging;
  judging.Start(loaded.Find(1), false, {loaded.Find(2)}, true);
  uint32_t largestSlice = 0;
  while (true) {
    const uint32_t start = hostbridge::CallCount();
    const bool done = judging.Continue(150);
    largestSlice = std::max(largestSlice, hostbridge::CallCount() - start);
    if (done) break;
  }
  EXPECT_TRUE(judging.GetVerdict(0)->HasLayoutAlready());
  EXPECT_LE(largestSlice, 150u);
  // A bounded step of the count: 64 measure loads at most.
  EXPECT_LE(judging.GetLargestStep(), 70u);
}

// The edit's name -----------------------------------------------------------------------

struct NamedCopy {
  NamedCopy(FCPart* source, bool rests, const std::vector<FCPart*>& parts)
      : handler(source, rests) {
    for (FCPart* part : parts) handler.AddDestination(part);
  }
  bool Run() {
    return handler.RunInOneEdit([this](int32_t count, FCString& name) {
      counts.push_back(count);
      name.SetCString("Copy Layout (from Flute to ");
      name.AppendInteger(count);
      name.AppendCString(count == 1 ? " part)" : " parts)");
    });
  }
  FCCopyToPartsBlockHandler handler;
  std::vector<int32_t> counts;  // named in each run
};

struct NameCase {
  const char* name;
  std::vector<uint16_t> copiedBefore;  // parts given Flute's layout first
  std::vector<uint16_t> destinations;
  std::vector<int32_t> named;  // the counts named, run by run
  const char16_t* undoName;    // null: no edit stays
  std::vector<uint16_t> written;
};

std::ostream& operator<<(std::ostream& out, const NameCase& row) { return out << row.name; }

class CopyEffectNames : public CopyEffect, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CopyEffectNames, TheEditIsNamedForThePartsWritten) {
  const NameCase& row = GetParam();
  Host().Documents().Open(Orchestra().Build());
  if (!row.copiedBefore.empty()) {
    LoadedParts first;
    SeveralCopy copy(first.Find(1), true, first.Find(row.copiedBefore));
    ASSERT_EQ(copy.handler.GetWrittenCount(), static_cast<int32_t>(row.copiedBefore.size()));
  }
  Host().Edits().Reset();
  const SimDocument before = Host().Documents().Current();
  LoadedParts loaded;
  NamedCopy copy(loaded.Find(1), true, loaded.Find(row.destinations));
  Log().Clear();
  EXPECT_EQ(copy.Run(), row.undoName != nullptr);
  EXPECT_EQ(copy.counts, row.named);
  EXPECT_FALSE(copy.handler.miscounted);
  if (row.undoName != nullptr) {
    ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
    EXPECT_EQ(Host().Edits().UndoStack()[0].name, row.undoName);
  } else {
    EXPECT_TRUE(Host().Edits().UndoStack().empty());
    EXPECT_EQ(Host().Documents().Current(), before);
  }
  EXPECT_EQ(Host().Edits().CancelledCount(), row.named.size() - (row.undoName != nullptr ? 1 : 0));
  std::vector<uint16_t> written;
  for (int32_t index = 0; index < copy.handler.GetDestinationCount(); ++index)
    if (copy.handler.GetDestination(index)->written)
      written.push_back(copy.handler.GetDestination(index)->part->GetPartID());
  EXPECT_EQ(written, row.written);
  EXPECT_EQ(copy.handler.GetWrittenCount(), static_cast<int32_t>(row.written.size()));
  // Each part written is what a copy onto it alone gives it; the others are
  // as they were.
  for (uint16_t id : {2, 3, 4, 5}) {
    const bool isWritten =
        std::find(row.written.begin(), row.written.end(), id) != row.written.end();
    if (!isWritten) {
      EXPECT_EQ(Part(id), *before.FindPart(id)) << "part " << id;
      continue;
    }
    SimDocument shown = before;
    shown.currentPartID = id;
    EXPECT_EQ(Part(id),
              *copytest::ExpectCopy(shown, 1, true, hostVersionWord).document.FindPart(id))
        << "part " << id;
  }
  EXPECT_EQ(Host().Documents().Current().currentPartID, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CopyEffectNames,
    ::testing::Values(
        NameCase{"EveryPartReady", {}, {2, 5}, {2}, u"Copy Layout (from Flute to 2 parts)", {2, 5}},
        NameCase{
            "OneAlreadyThere", {2}, {2, 5}, {2, 1}, u"Copy Layout (from Flute to 1 part)", {5}},
        NameCase{
            "OneNotReady", {}, {2, 4, 5}, {3, 2}, u"Copy Layout (from Flute to 2 parts)", {2, 5}},
        NameCase{"TheLastNotReady",
                 {},
                 {5, 2, 3},
                 {3, 2},
                 u"Copy Layout (from Flute to 2 parts)",
                 {5, 2}},
        NameCase{"NoneToWrite", {2, 5}, {2, 4, 5}, {3}, nullptr, {}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Without an open edit the name reaches no undo list: the copy runs once and
// writes every part that takes the layout.
TEST_F(CopyEffect, WithoutAnEditTheCopyRunsOnce) {
  Host().Documents().Open(Orchestra().Build());
  LoadedParts loaded;
  NamedCopy copy(loaded.Find(1), true, loaded.Find({2, 4, 5}));
  Host().Edits().RefuseNextStart();
  Log().Clear();
  EXPECT_TRUE(copy.Run());
  EXPECT_EQ(copy.counts, std::vector<int32_t>{3});
  EXPECT_EQ(copy.handler.GetWrittenCount(), 2);
  EXPECT_FALSE(copy.handler.undoable);
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16"), 1u);
}

// A copy cancelled in its first run is not run again.
class CancelAtFirstPart : public FCCopyToPartsBlockHandler {
 public:
  using FCCopyToPartsBlockHandler::FCCopyToPartsBlockHandler;
  bool ContinueWith(const FCPart&, int32_t index, int32_t) override {
    ++asked;
    return index != 1;
  }
  int asked = 0;
};

TEST_F(CopyEffect, ACancelledCopyIsNotRunAgain) {
  Host().Documents().Open(Orchestra().Build());
  const SimDocument before = Host().Documents().Current();
  LoadedParts loaded;
  CancelAtFirstPart handler(loaded.Find(1), true);
  for (FCPart* part : loaded.Find({4, 2, 5})) handler.AddDestination(part);
  int runs = 0;
  EXPECT_FALSE(handler.RunInOneEdit([&](int32_t, FCString& name) {
    ++runs;
    name.SetCString("Copy Layout (from Flute to 3 parts)");
  }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(handler.asked, 2);
  EXPECT_TRUE(handler.cancelled);
  EXPECT_EQ(Host().Documents().Current(), before);
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
}

// The largest score ----------------------------------------------------------------------

// 41 parts over 2,000 measures, every other part already with Part 1's
// layout (as a copy onto it alone leaves it): each slice of 4,000 host calls
// keeps its budget, and every part gets its verdict.
TEST_F(CopyEffect, EverySliceKeepsItsBudgetOnTheLargestScore) {
  const copytest::OrchestraShape shape;
  SimDocument document = copytest::LargeOrchestra(shape).Build();
  for (uint16_t id = 3; id <= shape.parts; id += 2) {
    if (id % shape.notesEvery == 0) continue;
    // The copy onto the part alone.
    const SimDocument pair = PairOf(document, 1, id);
    *document.FindPart(id) =
        *copytest::ExpectCopy(pair, 1, true, hostVersionWord).document.FindPart(id);
  }
  Host().Documents().Open(document);
  LoadedParts loaded;
  std::vector<FCPart*> targets;
  for (uint16_t id = 2; id <= shape.parts; ++id) targets.push_back(loaded.Find(id));

  constexpr uint32_t kBudget = 4000;
  FCPartJudging judging;
  judging.Start(loaded.Find(1), true, targets, true);
  std::vector<uint32_t> slices;
  while (true) {
    const uint16_t shown = Host().Documents().CurrentPartID();
    const uint32_t start = hostbridge::CallCount();
    const bool done = judging.Continue(kBudget);
    slices.push_back(hostbridge::CallCount() - start);
    ASSERT_EQ(Host().Documents().CurrentPartID(), shown);
    if (done) break;
    ASSERT_LT(slices.size(), 10000u);
  }
  ASSERT_GT(slices.size(), 20u);
  for (size_t index = 0; index < slices.size(); ++index) {
    EXPECT_LE(slices[index], kBudget) << "slice " << index;
    if (index + 1 < slices.size()) {
      EXPECT_GE(slices[index], kBudget * 9 / 10) << "slice " << index;
    }
  }
  int already = 0;
  for (size_t index = 0; index < targets.size(); ++index) {
    const FCPartVerdict* verdict = judging.GetVerdict(static_cast<int32_t>(index));
    ASSERT_NE(verdict, nullptr);
    const uint16_t id = static_cast<uint16_t>(index + 2);
    if (id % shape.notesEvery == 0) {
      EXPECT_EQ(verdict->kind, FCPartVerdict::kEntriesUnderRests) << "part " << id;
    } else {
      EXPECT_EQ(verdict->kind,
                id % 2 == 1 ? FCPartVerdict::kAlreadyHasLayout : FCPartVerdict::kReady)
          << "part " << id;
    }
    if (verdict->HasLayoutAlready()) ++already;
  }
  EXPECT_GT(already, 10);
}

}  // namespace
