// What the several-parts dialog knows of its targets, against the stand-in
// host: rows that say "checking…" until the judging comes to them, the
// verdicts of the same question kept while it is asked again, a new
// question forgetting them, names that change in the host, and the counts
// of a selection. Then when the dialog judges again: leaving for another
// program and back judges nothing again unless the host was visited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/FCCopyToPartsVerdicts.h"
#include "dialogs/FCJudgingPace.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/LoadedParts.h"

namespace {

typedef FCCopyToPartsVerdicts::Row Row;

// Flute (1) has a rest over 5 and 6, two pages and two systems; Oboe (2) is
// ready for it, on one page of four systems; Horns (3) have two staves,
// Violin (4) plays under the rest.
simhost::DocumentBuilder Band() {
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3, 4, 5});
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(8).Systems(2, 4).MultiMeasureRest(5, 7);
  builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(8).Systems(4, 2);
  builder.Part(3, "Horns").Staves({3, 4}).Measures(8);
  builder.Part(4, "Violin").Staves({5}).Measures(8);
  builder.Entries(5, 6, 0, 1);
  builder.CurrentPart(2);
  return builder;
}

class CopyToPartsVerdicts : public HostTestFixture {
 protected:
  void SetUp() override {
    HostTestFixture::SetUp();
    Host().Documents().Open(Band().Build());
    parts.LoadAll();
  }

  FCPart* Find(uint16_t id) const {
    for (int32_t index = 0; index < parts.GetCount(); ++index)
      if (parts.GetItemAt(index)->GetPartID() == id) return parts.GetItemAt(index);
    return nullptr;
  }

  // Judges Flute's layout for the other parts, with the rests, from scratch.
  void StartWithFlute(bool withRests = true) {
    verdicts.Start(Find(1), withRests, {Find(2), Find(3), Find(4)});
  }

  static std::vector<std::u16string> Texts(const std::vector<Row>& rows) {
    std::vector<std::u16string> texts;
    for (const Row& row : rows) texts.push_back(row.text);
    return texts;
  }

  FCParts parts;
  FCCopyToPartsVerdicts verdicts;
};

const std::vector<std::u16string> kJudged = {
    u"Oboe \u2014 ready: 2 pages, 2 systems (now 1, 4)", u"Horns \u2014 2 staves (Flute has 1)",
    u"Violin \u2014 notes under Flute's multi-measure rests in measure 6"};

TEST_F(CopyToPartsVerdicts, RowsSayCheckingUntilTheJudgingComesToThem) {
  verdicts.ReadNames(parts);
  StartWithFlute();
  EXPECT_EQ(
      Texts(verdicts.TargetRows()),
      (std::vector<std::u16string>{u"Oboe \u2014 checking\u2026", u"Horns \u2014 checking\u2026",
                                   u"Violin \u2014 checking\u2026"}));
  EXPECT_TRUE(verdicts.IsJudging());
  while (verdicts.IsJudging()) verdicts.Continue(1);
  EXPECT_EQ(Texts(verdicts.TargetRows()), kJudged);
  EXPECT_EQ(verdicts.GetJudgedCount(), 3);
  EXPECT_EQ(verdicts.GetSourceID(), 1);
  EXPECT_EQ(FX_GetCurrentPartID(), 2) << "the host shows the part it showed";
}

TEST_F(CopyToPartsVerdicts, TheSameQuestionAskedAgainKeepsWhatWasKnown) {
  verdicts.ReadNames(parts);
  StartWithFlute();
  while (verdicts.IsJudging()) verdicts.Continue(100000);
  verdicts.TargetRows();

  StartWithFlute();
  EXPECT_EQ(Texts(verdicts.TargetRows()),
            (std::vector<std::u16string>{
                u"Oboe \u2014 ready: 2 pages, 2 systems (now 1, 4) (checking\u2026)",
                u"Horns \u2014 2 staves (Flute has 1) (checking\u2026)",
                u"Violin \u2014 notes under Flute's multi-measure rests in measure 6 "
                u"(checking\u2026)"}));
  EXPECT_TRUE(verdicts.Verdicts()[0].IsReady());
  while (verdicts.IsJudging()) verdicts.Continue(100000);
  EXPECT_EQ(Texts(verdicts.TargetRows()), kJudged);

  // Another rests choice is another question: nothing is kept.
  StartWithFlute(false);
  EXPECT_EQ(verdicts.TargetRows()[0].text, u"Oboe \u2014 checking\u2026");
  EXPECT_FALSE(verdicts.Verdicts()[0].IsReady());
}

TEST_F(CopyToPartsVerdicts, WithoutASourceTheRowsAreTheNames) {
  verdicts.ReadNames(parts);
  verdicts.Start(nullptr, true, {Find(2), Find(3)});
  EXPECT_FALSE(verdicts.IsJudging());
  EXPECT_EQ(Texts(verdicts.TargetRows()), (std::vector<std::u16string>{u"Oboe", u"Horns"}));
  EXPECT_FALSE(verdicts.CanCopy({true, true}));
}

TEST_F(CopyToPartsVerdicts, ANameChangedInTheHostIsReadAsChanged) {
  EXPECT_FALSE(verdicts.ReadNames(parts)) << "first reading";
  EXPECT_FALSE(verdicts.ReadNames(parts));
  Host().Documents().Current().FindPart(2)->name16 = u"Hautbois";
  EXPECT_TRUE(verdicts.ReadNames(parts));
  EXPECT_EQ(Texts(verdicts.SourceRows(parts)),
            (std::vector<std::u16string>{u"Flute", u"Hautbois", u"Horns", u"Violin"}));
}

TEST_F(CopyToPartsVerdicts, ASelectionIsCountedAsItsVerdictsStand) {
  verdicts.ReadNames(parts);
  StartWithFlute();
  verdicts.TargetRows();
  // Nothing known yet: the copy judges what is selected.
  EXPECT_TRUE(verdicts.CanCopy({false, true, false}));
  EXPECT_FALSE(verdicts.CanCopy({false, false, false}));
  while (verdicts.IsJudging()) verdicts.Continue(100000);
  verdicts.TargetRows();

  const FCCopyToPartsPresenter::Status facts = verdicts.StatusFor({true, true, false});
  EXPECT_EQ(facts.targets, 3);
  EXPECT_EQ(facts.selected, 2);
  EXPECT_EQ(facts.selectedReady, 1);
  EXPECT_EQ(facts.ready, 1);
  EXPECT_TRUE(facts.sourceChosen);
  EXPECT_FALSE(facts.judging);
  EXPECT_TRUE(verdicts.CanCopy({true, true, false}));
  EXPECT_FALSE(verdicts.CanCopy({false, true, true})) << "only parts known not to be ready";
}

// A copy takes every selected part but those known not to be ready: one
// whose verdict is being checked again is judged afresh by the copy.
TEST_F(CopyToPartsVerdicts, ACopyTakesTheSelectedPartsNotKnownToBeNotReady) {
  verdicts.ReadNames(parts);
  StartWithFlute();
  while (verdicts.IsJudging()) verdicts.Continue(100000);
  verdicts.TargetRows();
  FCParts copyParts;
  copyParts.LoadAll();

  std::vector<std::u16string> leftOut;
  std::vector<FCPart*> chosen =
      verdicts.ChooseForCopy({true, true, false}, copyParts, u"Flute", leftOut);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0]->GetPartID(), 2);
  EXPECT_EQ(chosen[0], FCCopyToPartsVerdicts::FindPart(copyParts, 2)) << "the copy's own part";
  EXPECT_EQ(leftOut, (std::vector<std::u16string>{u"Horns \u2014 2 staves (Flute has 1)"}));

  // Asked again, every verdict is being checked: all selected parts go.
  StartWithFlute();
  verdicts.TargetRows();
  leftOut.clear();
  chosen = verdicts.ChooseForCopy({true, true, true}, copyParts, u"Flute", leftOut);
  EXPECT_EQ(chosen.size(), 3u);
  EXPECT_TRUE(leftOut.empty());
}

// Stopped, the judging holds no part: the parts may go, and the rows keep
// what was known for the next start.
TEST_F(CopyToPartsVerdicts, StoppedItLetsGoOfThePartsAndKeepsWhatWasKnown) {
  verdicts.ReadNames(parts);
  StartWithFlute();
  while (verdicts.IsJudging()) verdicts.Continue(100000);
  verdicts.TargetRows();
  verdicts.StopJudging();
  parts.LoadAll();  // the old part objects are gone
  EXPECT_FALSE(verdicts.IsJudging());
  verdicts.Continue(100000);
  verdicts.Start(Find(1), true, {Find(2), Find(3), Find(4)});
  EXPECT_EQ(verdicts.TargetRows()[0].text,
            u"Oboe \u2014 ready: 2 pages, 2 systems (now 1, 4) (checking\u2026)");
}

// Oboe got Flute's layout from a copy: its row says so, it is not ready, and
// a copy of a selection with it neither takes it nor names it as not ready.
TEST_F(CopyToPartsVerdicts, APartThatAlreadyHasTheLayoutIsCountedApartAndNotCopied) {
  {
    copytest::SeveralCopy copy(Find(1), true, {Find(2)});
    ASSERT_TRUE(copy.result);
  }
  verdicts.ReadNames(parts);
  StartWithFlute();
  while (verdicts.IsJudging()) verdicts.Continue(100000);
  EXPECT_EQ(Texts(verdicts.TargetRows()),
            (std::vector<std::u16string>{
                u"Oboe \u2014 already has Flute's layout", u"Horns \u2014 2 staves (Flute has 1)",
                u"Violin \u2014 notes under Flute's multi-measure rests in measure 6"}));
  EXPECT_FALSE(verdicts.Verdicts()[0].IsReady());

  const FCCopyToPartsPresenter::Status none = verdicts.StatusFor({false, false, false});
  EXPECT_EQ(none.ready, 0);
  EXPECT_EQ(none.already, 1);
  EXPECT_EQ(none.selectedAlready, 0);
  EXPECT_EQ(none.sourceName, u"Flute");
  const FCCopyToPartsPresenter::Status some = verdicts.StatusFor({true, true, false});
  EXPECT_EQ(some.selectedAlready, 1);
  EXPECT_EQ(some.selectedReady, 0);
  EXPECT_FALSE(verdicts.CanCopy({true, true, false}));

  FCParts copyParts;
  copyParts.LoadAll();
  std::vector<std::u16string> leftOut;
  EXPECT_TRUE(verdicts.ChooseForCopy({true, true, false}, copyParts, u"Flute", leftOut).empty());
  EXPECT_EQ(leftOut, (std::vector<std::u16string>{u"Horns \u2014 2 staves (Flute has 1)"}));
}

// When the dialog judges again ---------------------------------------------------------------

typedef FCJudgingPace Pace;

struct PaceCase {
  const char* name;
  Pace::Place judgedWith;
  std::vector<Pace::Place> leftFor;  // each a visit: left for it, then polled there
  Pace::Place backFrom;
  bool judgesAgain;
};

std::ostream& operator<<(std::ostream& out, const PaceCase& row) { return out << row.name; }

class WhenTheDialogComesBack : public ::testing::TestWithParam<PaceCase> {};

TEST_P(WhenTheDialogComesBack, ItJudgesAgainOnlyIfTheHostMayHaveChanged) {
  const PaceCase& row = GetParam();
  Pace pace;
  pace.Judged(row.judgedWith);
  for (size_t visit = 0; visit < row.leftFor.size(); ++visit) {
    if (visit == 0) pace.Left(row.leftFor[0]);
    pace.Polled(row.leftFor[visit]);
  }
  EXPECT_EQ(pace.CameBack(row.backFrom), row.judgesAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Visits, WhenTheDialogComesBack,
    ::testing::Values(
        PaceCase{
            "AnotherProgramAndBack", Pace::kTheDialog, {Pace::kElsewhere}, Pace::kElsewhere, false},
        PaceCase{"TheHostAndBack", Pace::kTheDialog, {Pace::kTheHost}, Pace::kTheHost, true},
        PaceCase{"AnotherProgramThenTheHostSeenAtAPoll",
                 Pace::kTheDialog,
                 {Pace::kElsewhere, Pace::kTheHost, Pace::kElsewhere},
                 Pace::kElsewhere,
                 true},
        PaceCase{"AnotherProgramThenBackFromTheHost",
                 Pace::kTheDialog,
                 {Pace::kElsewhere},
                 Pace::kTheHost,
                 true},
        PaceCase{"JudgedWhileTheHostWasActive",
                 Pace::kTheHost,
                 {Pace::kElsewhere},
                 Pace::kElsewhere,
                 true},
        PaceCase{
            "JudgedWhileAnotherProgramWasInFront", Pace::kElsewhere, {}, Pace::kElsewhere, false},
        PaceCase{"JudgedInFrontOfAnotherProgramThenTheHost",
                 Pace::kElsewhere,
                 {Pace::kTheHost},
                 Pace::kElsewhere,
                 true},
        PaceCase{"JudgedWithoutAWindow", Pace::kNoWindow, {}, Pace::kElsewhere, true}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST(JudgingPace, AnOpenedWindowHasSeenNothingAndCheckingAgainStartsAfresh) {
  Pace pace;
  pace.Judged(Pace::kTheHost);
  pace.Opened();
  EXPECT_FALSE(pace.CameBack(Pace::kElsewhere));
  pace.Left(Pace::kTheHost);
  EXPECT_TRUE(pace.CameBack(Pace::kTheHost));
  pace.Judged(Pace::kTheDialog);
  EXPECT_FALSE(pace.CameBack(Pace::kElsewhere));
}

// While slices follow one another at once, the dialog paints at once after
// it opened, then every 100 ms of the system's clock, which may wrap around.
TEST(JudgingPace, SlicesAtOncePaintAfterTheOpeningThenEveryHundredMilliseconds) {
  Pace pace;
  const uint32_t start = 0xFFFFFFC0u;  // 64 ms before the clock wraps
  EXPECT_TRUE(pace.PaintDue(start));
  EXPECT_FALSE(pace.PaintDue(start + 5));
  EXPECT_FALSE(pace.PaintDue(start + 99));
  EXPECT_TRUE(pace.PaintDue(start + 100));  // past the wrap
  EXPECT_FALSE(pace.PaintDue(start + 150));
  EXPECT_TRUE(pace.PaintDue(start + 260));
  pace.Opened();
  EXPECT_TRUE(pace.PaintDue(start + 261)) << "a new window paints at once";
}

TEST(JudgingPace, ASliceGetsWhatTheMessageLeavesAndAtLeastOneCall) {
  EXPECT_EQ(Pace::SliceBudget(0), Pace::kMessageBudget - Pace::kAfterSliceCalls);
  EXPECT_EQ(Pace::SliceBudget(1000), Pace::kMessageBudget - Pace::kAfterSliceCalls - 1000);
  EXPECT_EQ(Pace::SliceBudget(Pace::kMessageBudget - Pace::kAfterSliceCalls), 1u);
  EXPECT_EQ(Pace::SliceBudget(0xFFFFFFF0u), 1u);
  EXPECT_LT(Pace::TimerMilliseconds(true), Pace::TimerMilliseconds(false));
}

}  // namespace
