// Judging parts a slice at a time within a budget of host calls: the same
// verdicts as judging every part at once (and as the copy's oracle says),
// every slice within its budget and leaving the host as it found it, a new
// source or rests choice starting over, and parts removed or edited between
// two slices judged as the document stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "copy/FCPartJudging.h"
#include "copy/FCPartVerdict.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "simhost/DocumentGenerator.h"
#include "tests/common/CopyOracle.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/LargeOrchestra.h"
#include "tests/common/LoadedParts.h"
#include "tests/common/SeededRandom.h"

namespace {

using copytest::LoadedParts;
using simhost::DocumentBuilder;
using simhost::SimDocument;

::testing::AssertionResult SameVerdict(const FCPartVerdict& actual, const FCPartVerdict& expected) {
  if (actual.kind == expected.kind && actual.sourceStaffCount == expected.sourceStaffCount &&
      actual.partStaffCount == expected.partStaffCount &&
      actual.blockedMeasures == expected.blockedMeasures &&
      actual.sourcePageCount == expected.sourcePageCount &&
      actual.sourceSystemCount == expected.sourceSystemCount &&
      actual.partPageCount == expected.partPageCount &&
      actual.partSystemCount == expected.partSystemCount)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "kind " << actual.kind << " (expected " << expected.kind << "), staves "
         << actual.partStaffCount << "/" << actual.sourceStaffCount << " (expected "
         << expected.partStaffCount << "/" << expected.sourceStaffCount << "), blocked "
         << ::testing::PrintToString(actual.blockedMeasures) << " (expected "
         << ::testing::PrintToString(expected.blockedMeasures) << "), pages and systems "
         << actual.partPageCount << ", " << actual.partSystemCount << " of "
         << actual.sourcePageCount << ", " << actual.sourceSystemCount << " (expected "
         << expected.partPageCount << ", " << expected.partSystemCount << " of "
         << expected.sourcePageCount << ", " << expected.sourceSystemCount << ")";
}

size_t Writes(const simhost::CallLog& log) {
  return log.Count("FX_SaveEData") + log.Count("FX_DeleteEData") + log.Count("FX_CreateEData");
}

class PartJudging : public HostTestFixture {
 protected:
  struct Slices {
    int count = 0;
    std::vector<uint32_t> calls;  // host calls of each slice
  };

  // Judges on in slices of `budget` until every verdict is known, calling
  // `between` after each slice but the last. Every slice must leave the
  // host showing the part it showed, with every frame handed back and
  // nothing written.
  Slices JudgeInSlices(FCPartJudging& judging, uint32_t budget,
                       const std::function<void(int)>& between = nullptr) {
    Slices slices;
    for (;;) {
      const uint16_t shown = Host().Documents().CurrentPartID();
      // The log is cleared so that Writes covers this slice alone; the bridge's count runs on,
      // hence the subtraction.
      Log().Clear();
      const uint32_t before = hostbridge::CallCount();
      const bool done = judging.Continue(budget);
      slices.calls.push_back(hostbridge::CallCount() - before);
      ++slices.count;
      EXPECT_EQ(Host().Documents().CurrentPartID(), shown) << "slice " << slices.count;
      EXPECT_EQ(Host().Documents().Frames().outstanding, 0u) << "slice " << slices.count;
      EXPECT_EQ(Writes(Log()), 0u) << "slice " << slices.count;
      if (done) break;
      EXPECT_TRUE(judging.IsJudging());
      // Judging that makes no progress would loop here for good; the limit of 100000 slices turns
      // that into a failed test.
      if (slices.count > 100000) {
        ADD_FAILURE() << "the judging does not end";
        break;
      }
      if (between) between(slices.count);
    }
    EXPECT_FALSE(judging.IsJudging());
    EXPECT_EQ(judging.GetJudgedCount(), judging.GetCount());
    return slices;
  }

  // Flute (1) with one staff and rests over measures 10-29 and 40-41; Oboe
  // (2, shown), Horns (3), Violin (4) and Viola (5) with one staff each;
  // Violin plays in 12 and 40, under the rests.
  static DocumentBuilder SmallOrchestra() {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3, 4, 5}).Measures(48);
    builder.Part(1, "Flute")
        .Staves({1})
        .Measures(48)
        .MultiMeasureRest(10, 30)
        .MultiMeasureRest(40, 42);
    builder.Part(2, "Oboe").Staves({2}).Measures(48);
    builder.Part(3, "Horns").Staves({3}).Measures(48);
    builder.Part(4, "Violin").Staves({4}).Measures(48);
    builder.Part(5, "Viola").Staves({5}).Measures(48);
    // Violin has one entry in measure 12 on layer 0 and two in measure 40 on layer 1, so each of
    // Flute's two rests has notes under it, in different layers.
    builder.Entries(4, 12, 0, 1).Entries(4, 40, 1, 2);
    builder.CurrentPart(2);
    return builder;
  }
};

using Random = copytest::SeededRandom;

TEST_F(PartJudging, InSlicesGivesTheVerdictsOfJudgingAllAtOnce) {
  int slicedRuns = 0;
  int ready = 0;
  int notReady = 0;
  int withEffect = 0;
  for (uint32_t seed = 18001u; seed < 18001u + 40; ++seed) {
    Random random(seed);
    simhost::GeneratorSettings settings;
    settings.parts = random.Range(2, 6);
    settings.stavesPerPart = random.Range(1, 3);
    settings.equalStaffCounts = random.Chance(75);
    settings.measures = random.Range(0, 40);
    settings.multiMeasureRests = random.Chance(80);
    settings.entryPercent = random.Range(0, 60);
    settings.hostile = random.Chance(20);
    const SimDocument document = simhost::GenerateDocument(seed, settings);
    const bool rests = random.Chance(70);
    const uint32_t budgets[] = {1, 40, 300, 100000};
    const uint32_t budget = budgets[random.Range(0, 3)];
    const bool effect = random.Chance(50);
    if (effect) ++withEffect;

    Host().Reset();
    Host().Documents().Open(document);
    LoadedParts loaded;
    std::vector<uint16_t> ids;
    for (const simhost::SimPart& part : document.parts)
      if (part.id != 0) ids.push_back(part.id);
    if (ids.size() < 2) continue;
    const uint16_t sourceID = ids[static_cast<size_t>(random.Range(0, int32_t(ids.size()) - 1))];
    const std::vector<FCPart*> targets = loaded.AllBut(sourceID);

    std::vector<FCPartVerdict> atOnce;
    JudgeParts(loaded.Find(sourceID), rests, targets, atOnce, effect);
    FCPartJudging judging;
    judging.Start(loaded.Find(sourceID), rests, targets, effect);
    const Slices slices = JudgeInSlices(judging, budget);
    if (slices.count > 1) ++slicedRuns;
    for (size_t i = 1; i < slices.calls.size(); ++i)
      EXPECT_LE(slices.calls[i - 1], budget + 2 * judging.GetLargestStep() + 2)
          << "seed " << seed << ", slice " << i;
    ASSERT_EQ(judging.GetCount(), static_cast<int32_t>(targets.size()));
    EXPECT_EQ(Host().Documents().Current(), document) << "seed " << seed;

    for (size_t index = 0; index < targets.size(); ++index) {
      const uint16_t id = targets[index]->GetPartID();
      const FCPartVerdict* verdict = judging.GetVerdict(static_cast<int32_t>(index));
      ASSERT_NE(verdict, nullptr) << "seed " << seed << ", part " << id;
      EXPECT_TRUE(SameVerdict(*verdict, atOnce[index])) << "seed " << seed << ", part " << id;
      // What a copy onto the part alone would do.
      SimDocument shown = document;
      shown.currentPartID = id;
      const copytest::ExpectedCopy expected =
          copytest::ExpectCopy(shown, sourceID, rests, hostVersionWord);
      // With the effect, a part the copy would leave as it is is not ready.
      const bool leaves =
          effect && copytest::CopyLeavesPartAsItIs(document, sourceID, id, rests, hostVersionWord);
      if (verdict->kind != FCPartVerdict::kUnavailable) {
        EXPECT_EQ(verdict->IsReady(), expected.result && !leaves)
            << "seed " << seed << ", part " << id;
        EXPECT_EQ(verdict->HasLayoutAlready(), leaves) << "seed " << seed << ", part " << id;
      }
      EXPECT_EQ(verdict->HasCounts(), effect && (verdict->IsReady() || leaves));
      verdict->IsReady() ? ++ready : ++notReady;
    }
  }
  EXPECT_GT(slicedRuns, 10);
  EXPECT_GT(withEffect, 10);
  EXPECT_GT(ready, 20);
  EXPECT_GT(notReady, 10);
}

TEST_F(PartJudging, EverySliceKeepsItsBudgetOnALargeOrchestra) {
  copytest::OrchestraShape shape;
  shape.parts = 11;
  shape.measures = 1400;
  Host().Documents().Open(copytest::LargeOrchestra(shape).Build());
  LoadedParts loaded;
  const std::vector<FCPart*> targets = loaded.AllBut(1);
  std::vector<FCPartVerdict> atOnce;
  const uint32_t before = hostbridge::CallCount();
  JudgeParts(loaded.Find(1), true, targets, atOnce);
  const uint32_t allAtOnce = hostbridge::CallCount() - before;

  constexpr uint32_t kBudget = 4000;
  FCPartJudging judging;
  judging.Start(loaded.Find(1), true, targets);
  const Slices slices = JudgeInSlices(judging, kBudget);
  uint32_t total = 0;
  for (size_t i = 0; i < slices.calls.size(); ++i) {
    EXPECT_LE(slices.calls[i], kBudget) << "slice " << i;
    // Slices are not cut short: all but the last use most of their budget.
    if (i + 1 < slices.calls.size()) {
      EXPECT_GE(slices.calls[i], kBudget * 9 / 10) << "slice " << i;
    }
    total += slices.calls[i];
  }
  ASSERT_GT(slices.count, 5);
  // Each slice but the first takes up a part where the last one left it: a
  // switch and its staves, no more.
  EXPECT_LE(total, allAtOnce + 20 * static_cast<uint32_t>(slices.count));
  for (size_t index = 0; index < targets.size(); ++index)
    EXPECT_TRUE(SameVerdict(*judging.GetVerdict(static_cast<int32_t>(index)), atOnce[index]));
}

// firstSource and firstRests describe the judging that is broken off, source and rests the one
// that must replace it.
struct RestartCase {
  const char* name;
  uint16_t firstSource;
  bool firstRests;
  uint16_t source;
  bool rests;
};

// gtest prints a parameter through this operator; without it a failure shows the raw bytes of the
// row.
std::ostream& operator<<(std::ostream& out, const RestartCase& row) { return out << row.name; }

class PartJudgingRestart : public PartJudging, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(PartJudgingRestart, ANewSourceOrRestsChoiceHalfwayStartsOver) {
  const RestartCase& row = GetParam();
  const SimDocument document = SmallOrchestra().Build();
  Host().Documents().Open(document);
  LoadedParts loaded;
  FCPartJudging judging;
  judging.Start(loaded.Find(row.firstSource), row.firstRests, loaded.AllBut(row.firstSource));
  // If 40 calls were enough for everything, the second Start would follow a finished judging and
  // the test would prove nothing.
  ASSERT_FALSE(judging.Continue(40)) << "one slice judges every part";
  ASSERT_TRUE(judging.IsJudging());

  const std::vector<FCPart*> targets = loaded.AllBut(row.source);
  judging.Start(loaded.Find(row.source), row.rests, targets);
  EXPECT_EQ(judging.GetJudgedCount(), 0) << "nothing of the first judging is kept";
  // Null stands for a verdict not known yet. A stale one left here would later be taken for a
  // verdict on the new choice.
  for (int32_t index = 0; index < judging.GetCount(); ++index)
    EXPECT_EQ(judging.GetVerdict(index), nullptr);
  const Slices slices = JudgeInSlices(judging, 40);
  EXPECT_GT(slices.count, 1);
  std::vector<FCPartVerdict> atOnce;
  JudgeParts(loaded.Find(row.source), row.rests, targets, atOnce);
  for (size_t index = 0; index < targets.size(); ++index)
    EXPECT_TRUE(SameVerdict(*judging.GetVerdict(static_cast<int32_t>(index)), atOnce[index]))
        << "part " << targets[index]->GetPartID();
  EXPECT_EQ(Host().Documents().Current(), document);
}

// The last lambda turns the row's name into the test name; gtest accepts only letters, digits and
// underscores there and wants each name once.
INSTANTIATE_TEST_SUITE_P(
    Changes, PartJudgingRestart,
    ::testing::Values(RestartCase{"RestsTickedHalfway", 1, false, 1, true},
                      RestartCase{"RestsClearedHalfway", 1, true, 1, false},
                      // Violin's notes stop no copy from Oboe, which has no rests.
                      RestartCase{"AnotherSourceHalfway", 1, true, 2, true},
                      RestartCase{"BackToTheRestsSourceHalfway", 2, true, 1, true}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

struct EditCase {
  const char* name;
  // Made to the document after the slice in which Horns (3), the second
  // target, was begun, with Oboe (2) judged already.
  std::function<void(SimDocument&)> edit;
  FCPartVerdict::Kind hornsKind;
};

std::ostream& operator<<(std::ostream& out, const EditCase& row) { return out << row.name; }

class PartJudgingEdits : public PartJudging, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PartJudgingEdits, APartEditedOrRemovedBetweenTwoSlicesGetsTheVerdictOfTheDocumentAsItIs) {
  const EditCase& row = GetParam();
  Host().Documents().Open(SmallOrchestra().Build());
  LoadedParts loaded;
  const std::vector<FCPart*> targets = loaded.AllBut(1);  // Oboe, Horns, Violin, Viola
  FCPartJudging judging;
  judging.Start(loaded.Find(1), true, targets);
  // Oboe's 22 measures take several slices of 40 calls: on to the first
  // slice that has begun Horns, which still has most of its measures ahead.
  int slices = 0;
  // GetJudgedCount turns 1 with the slice that completes Oboe. The ASSERT inside the loop also
  // stops it, should the judging finish first.
  while (judging.GetJudgedCount() < 1) {
    ASSERT_FALSE(judging.Continue(40));
    ++slices;
  }
  // One more slice, which must not finish Horns, or the edit would come after its verdict.
  ASSERT_FALSE(judging.Continue(40));
  ASSERT_GT(slices, 2);
  ASSERT_EQ(judging.GetJudgedCount(), 1);
  // Copied, since GetVerdict hands out a pointer to what the judging keeps, and this one is
  // compared after the judging has gone on.
  const FCPartVerdict oboe = *judging.GetVerdict(0);

  row.edit(Host().Documents().Current());
  JudgeInSlices(judging, 40);
  std::vector<FCPartVerdict> asItIs;
  // Judged anew after the edit, with the part list from before it: a removed part is still a
  // target and keeps its index.
  JudgeParts(loaded.Find(1), true, targets, asItIs);
  EXPECT_TRUE(SameVerdict(*judging.GetVerdict(0), oboe)) << "judged before the edit";
  EXPECT_EQ(judging.GetVerdict(1)->kind, row.hornsKind);
  for (int32_t index = 1; index < judging.GetCount(); ++index)
    EXPECT_TRUE(SameVerdict(*judging.GetVerdict(index), asItIs[static_cast<size_t>(index)]))
        << "part " << targets[static_cast<size_t>(index)]->GetPartID();
}

void AddEntry(SimDocument& document, int16_t staff, int16_t measure) {
  // Replaces whatever the cell held on layer 2. For Horns this is called with measure 28, near the
  // end of the rest over 10-29, so the one slice spent on Horns has not come to it yet.
  document.entries[simhost::CellKey{staff, measure, 2}] = {DocumentBuilder::MakeEntry(1, 7)};
}

// A second staff for Horns: its staff list and the cells under it.
void GiveHornsTwoStaves(SimDocument& document) {
  // A scratch builder makes the records of Horns with staves 3 and 6; just those tagged as system
  // staves are carried over, so everything else in Horns stays. Horns then has two staves against
  // Flute's one, and the counts differ.
  DocumentBuilder builder;
  builder.Part(3, "Horns").Staves({3, 6});
  for (const auto& record : builder.Get().FindPart(3)->records)
    if (record.first.tag == simhost::kTagSystemStaff)
      document.FindPart(3)->records[record.first] = record.second;
}

void RemovePart(SimDocument& document, uint16_t id) {
  for (auto part = document.parts.begin(); part != document.parts.end(); ++part)
    if (part->id == id) {
      // Erasing ends the validity of the iterator, so the function returns instead of going on
      // with the loop. An ID that is not there changes nothing.
      document.parts.erase(part);
      return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PartJudgingEdits,
    ::testing::Values(EditCase{"NotesAheadInThePartBeingJudged",
                               [](SimDocument& document) { AddEntry(document, 3, 28); },
                               FCPartVerdict::kEntriesUnderRests},
                      EditCase{"AStaffAddedToThePartBeingJudged", GiveHornsTwoStaves,
                               FCPartVerdict::kStaffCountDiffers},
                      EditCase{"ThePartBeingJudgedRemoved",
                               [](SimDocument& document) { RemovePart(document, 3); },
                               FCPartVerdict::kUnavailable},
                      EditCase{"APartAheadRemoved",
                               [](SimDocument& document) { RemovePart(document, 5); },
                               FCPartVerdict::kReady},
                      EditCase{"NotesClearedInAPartAhead",
                               [](SimDocument& document) {
                                 // These are the two cells SmallOrchestra fills for Violin; with
                                 // both gone nothing of Violin lies under Flute's rests. Horns is
                                 // ready either way, so the change shows in the comparison for
                                 // Violin.
                                 document.entries.erase(simhost::CellKey{4, 12, 0});
                                 document.entries.erase(simhost::CellKey{4, 40, 1});
                               },
                               FCPartVerdict::kReady}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// An exception in the middle of a slice (a host call that throws) goes on
// to the caller; the judging then starts over, and its verdicts are those
// of judging at once.
TEST_F(PartJudging, ASliceLeftByAnExceptionStartsTheJudgingOver) {
  const SimDocument document = SmallOrchestra().Build();
  for (const bool effect : {false, true}) {
    for (int n = 1; n <= 60; n += 7) {
      SCOPED_TRACE(std::string(effect ? "with" : "without") + " the effect, load " +
                   std::to_string(n));
      Host().Reset();
      Host().Documents().Open(document);
      LoadedParts loaded;
      const std::vector<FCPart*> targets = loaded.AllBut(1);
      FCPartJudging judging;
      judging.Start(loaded.Find(1), true, targets, effect);
      Host().ThrowAt("FX_LoadEData", n);
      bool thrown = false;
      for (int slice = 0; slice < 100000; ++slice) {
        try {
          if (judging.Continue(30)) break;
        } catch (const std::bad_alloc&) {
          thrown = true;
          EXPECT_EQ(judging.GetJudgedCount(), 0);
          EXPECT_EQ(Host().Documents().CurrentPartID(), 2);
        }
      }
      EXPECT_TRUE(thrown);
      std::vector<FCPartVerdict> atOnce;
      JudgeParts(loaded.Find(1), true, targets, atOnce, effect);
      for (size_t index = 0; index < targets.size(); ++index)
        EXPECT_TRUE(SameVerdict(*judging.GetVerdict(static_cast<int32_t>(index)), atOnce[index]))
            << "part " << targets[index]->GetPartID();
    }
  }
}

TEST_F(PartJudging, WithoutASourceNothingIsJudgedAndTheHostIsNotAsked) {
  Host().Documents().Open(SmallOrchestra().Build());
  LoadedParts loaded;
  FCPartJudging judging;
  judging.Start(nullptr, true, loaded.AllBut(1));
  Log().Clear();
  // Continue answers false here although nothing will be judged, so a loop that waits for true
  // alone would not end; IsJudging tells this case from a judging under way.
  EXPECT_FALSE(judging.Continue(5000));
  EXPECT_TRUE(Log().Calls().empty());
  EXPECT_FALSE(judging.IsJudging());
  EXPECT_EQ(judging.GetJudgedCount(), 0);
  EXPECT_EQ(judging.GetVerdict(0), nullptr);
}

// Judged with and without the copy's effect (the source read at once, or a
// record a step): the judging is done, and a later slice, as the dialog's
// next tick makes, neither asks the host nor judges the parts against a
// source it never read.
TEST_F(PartJudging, ASourceOutsideTheCurrentDocumentMakesEveryPartUnavailable) {
  for (bool effect : {false, true}) {
    SCOPED_TRACE(effect ? "with the effect" : "without the effect");
    SimDocument other = SmallOrchestra().Build();
    other.number = 2;
    Host().Documents().Open({SmallOrchestra().Build(), other});
    LoadedParts first;
    Host().Documents().SetCurrentDocument(1);
    LoadedParts second;
    FCPartJudging judging;
    judging.Start(first.Find(1), true, second.AllBut(1), effect);
    EXPECT_TRUE(judging.Continue(5000));
    EXPECT_FALSE(judging.IsJudging());
    Log().Clear();
    judging.Continue(5000);
    EXPECT_TRUE(Log().Calls().empty());
    ASSERT_EQ(judging.GetJudgedCount(), judging.GetCount());
    for (int32_t index = 0; index < judging.GetCount(); ++index)
      EXPECT_EQ(judging.GetVerdict(index)->kind, FCPartVerdict::kUnavailable) << "part " << index;
  }
}

}  // namespace
