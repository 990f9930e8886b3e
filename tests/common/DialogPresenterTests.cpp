// What the two dialogs say, without Windows: the status lines in the order
// their facts are looked at, singular and plural wherever a count is said,
// the rows of the several-parts dialog as its verdicts stand, the progress
// and undo names of a copy, its report in the status line and the boxes
// after it, and the texts as hosts that take 8-bit text show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/FCCopyPartPresenter.h"
#include "dialogs/FCCopyToPartsPresenter.h"
#include "host/HostVersion.h"
#include "tests/common/HostTestFixture.h"

namespace {

// Both dialogs hand back the one Box type that FCCopyPresenter declares, so a single alias serves
// the copy dialog's boxes here and the lists that Several::CopyBoxes returns further down.
typedef FCCopyToPartsPresenter Several;
typedef FCCopyPresenter::Box Box;

// A default-constructed verdict stands for a ready part without page and system counts. Its row
// therefore reads just "ready", and the tests below rely on that default.
FCPartVerdict Ready() { return FCPartVerdict(); }

// The part's own count comes first, the source's second: Staves(2, 1) on a row for Oboe reads "2
// staves (Flute has 1)". Swapping the two still compiles, since both are int32_t.
FCPartVerdict Staves(int32_t part, int32_t source) {
  FCPartVerdict verdict;
  verdict.kind = FCPartVerdict::kStaffCountDiffers;
  verdict.partStaffCount = part;
  verdict.sourceStaffCount = source;
  return verdict;
}

// Ready, with the source's counts and the part's counts now.
FCPartVerdict ReadyWith(int32_t pages, int32_t systems, int32_t pagesNow, int32_t systemsNow) {
  // The kind is left at its default, which is ready. Only the four counts differ from Ready(), and
  // they are what turns the row from "ready" into "ready: 3 pages, 4 systems (now 5, 6)".
  FCPartVerdict verdict;
  verdict.sourcePageCount = pages;
  verdict.sourceSystemCount = systems;
  verdict.partPageCount = pagesNow;
  verdict.partSystemCount = systemsNow;
  return verdict;
}

// The counts match on purpose, 3 pages and 4 systems on both sides, but the kind decides the text:
// the same counts with the default kind read "ready: 3 pages, 4 systems (as now)", while this one
// names the source's layout and gives no counts.
FCPartVerdict AlreadyLaidOut() {
  FCPartVerdict verdict = ReadyWith(3, 4, 3, 4);
  verdict.kind = FCPartVerdict::kAlreadyHasLayout;
  return verdict;
}

// Takes the measure list by value so that callers can write it as a braced list, then moves it
// into the verdict. The presenter turns the numbers into text: {41} becomes "measure 41", and the
// run {13, 14, 15, 16} becomes one range.
FCPartVerdict NotesUnderRests(std::vector<int32_t> measures) {
  FCPartVerdict verdict;
  verdict.kind = FCPartVerdict::kEntriesUnderRests;
  verdict.blockedMeasures = std::move(measures);
  return verdict;
}

// Also the base of the parameterised suites for the several-parts dialog, because dashes and
// ellipses in its texts depend on hostVersionWord. A case that expects the typographic characters
// needs the host state which the fixture sets up.
class DialogPresenter : public HostTestFixture {};

// The copy dialog ----------------------------------------------------------------------

struct CopyStatusCase {
  // Becomes the last piece of the test's name through the lambda given to
  // INSTANTIATE_TEST_SUITE_P. GoogleTest accepts letters, digits and underscores there, and the
  // name must be unique within its suite.
  const char* name;
  // The cases fill this by position: the report text, three flags, then the current part's name.
  // Reordering the flags in Status would still compile and would quietly change what each case
  // means.
  FCCopyPartPresenter::Status facts;
  std::u16string expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the struct. Without it a failing case would be shown as raw bytes
// instead of by its name.
std::ostream& operator<<(std::ostream& out, const CopyStatusCase& row) { return out << row.name; }

// Needs no host fixture: the expected lines hold neither dashes nor an ellipsis.
class CopyDialogStatus : public ::testing::TestWithParam<CopyStatusCase> {};

TEST_P(CopyDialogStatus, SaysTheFirstFactThatHolds) {
  EXPECT_EQ(FCCopyPartPresenter::StatusLine(GetParam().facts), GetParam().expected);
}

// Several cases let more than one fact hold, which is what pins the order. ReportFirst has the
// same three flags as NoParts, yet its report wins. NoParts also lacks a current part, yet the
// missing parts are named first. NoCurrentPart and Score differ only in the second flag, so a
// current part that was not found is said before the score is.
INSTANTIATE_TEST_SUITE_P(
    Facts, CopyDialogStatus,
    ::testing::Values(
        CopyStatusCase{"CurrentPart", {u"", true, true, false, u"Oboe"}, u"Current part: Oboe"},
        CopyStatusCase{"ReportFirst",
                       {u"Copied Flute's layout onto Oboe.", false, false, true, u"Oboe"},
                       u"Copied Flute's layout onto Oboe."},
        CopyStatusCase{"NoParts", {u"", false, false, true, u""}, u"No parts to copy from"},
        CopyStatusCase{"NoCurrentPart",
                       {u"", true, false, true, u""},
                       u"Error: Couldn't find current part!!!"},
        CopyStatusCase{"Score",
                       {u"", true, true, true, u""},
                       u"Current view is the score. (Can't copy to the score...)"}),
    [](const ::testing::TestParamInfo<CopyStatusCase>& info) { return info.param.name; });

// The last argument of CopyReport picks between "Copied" and "Partly copied"; the names and the
// rest of the sentence are the same in both.
TEST(CopyDialogTexts, UndoNameAndReport) {
  EXPECT_EQ(FCCopyPartPresenter::UndoName(u"Violin"), u"Copy Layout ( from Violin)");
  EXPECT_EQ(FCCopyPartPresenter::CopyReport(u"Flute", u"Oboe", true),
            u"Copied Flute's layout onto Oboe.");
  EXPECT_EQ(FCCopyPartPresenter::CopyReport(u"Flute", u"Oboe", false),
            u"Partly copied Flute's layout onto Oboe.");
}

// The last argument says whether Undo can take the copy back, and changes only the closing
// sentence. The list of what was not copied arrives as finished text, "page 2" or a range of
// pages, and is placed in the sentence as it is.
TEST(CopyDialogTexts, ThePartlyCopiedBoxSaysWhatUndoDoes) {
  const Box one = FCCopyPresenter::PartlyCopied(u"Flute", u"pages 4\u20135", true);
  EXPECT_EQ(one.kind, Box::kWarning);
  EXPECT_EQ(one.caption, u"Layout Partly Copied");
  EXPECT_EQ(one.text,
            u"The host did not accept all of the layout of 'Flute'. Not copied: pages 4\u20135."
            u"\n\nThe rest of the layout was copied. Edit > Undo restores the part as it was "
            u"before the copy.");
  EXPECT_EQ(FCCopyPresenter::PartlyCopied(u"Flute", u"page 2", false).text,
            u"The host did not accept all of the layout of 'Flute'. Not copied: page 2.\n\nThe "
            u"rest of the layout was copied. This copy cannot be undone.");
}

// For the question only kind and caption are pinned, so its wording can change without touching
// this test. The memory box is pinned to the letter, including its promise that nothing was
// changed.
TEST(CopyDialogTexts, TheSharedBoxes) {
  const Box question = FCCopyPresenter::NoUndoQuestion();
  EXPECT_EQ(question.kind, Box::kQuestion);
  EXPECT_EQ(question.caption, u"Copy Without Undo?");
  const Box memory = FCCopyPresenter::OutOfMemory();
  EXPECT_EQ(memory.kind, Box::kError);
  EXPECT_EQ(memory.caption, u"Error - Can't Copy");
  EXPECT_EQ(memory.text, u"There was not enough memory to copy the layout. Nothing was changed.");
}

// The several-parts dialog's status line --------------------------------------------------

Several::Status Facts(int32_t targets, int32_t selected, int32_t selectedReady, int32_t ready) {
  // Starts from a state in which sources are listed and one is chosen, since otherwise the status
  // line would stop at those facts and never reach the counts. Facts(7, 5, 3, 4) gives "3 of 5
  // selected parts are ready"; the 7 and the 4 are said only when nothing is selected.
  Several::Status facts;
  facts.sourcesListed = true;
  facts.sourceChosen = true;
  facts.targets = targets;
  facts.selected = selected;
  facts.selectedReady = selectedReady;
  facts.ready = ready;
  return facts;
}

struct SeveralStatusCase {
  const char* name;
  Several::Status facts;
  std::u16string expected;
};

std::ostream& operator<<(std::ostream& out, const SeveralStatusCase& row) {
  return out << row.name;
}

// WithParamInterface is added next to the fixture because TestWithParam would bring in a second
// ::testing::Test base.
class SeveralPartsStatus : public DialogPresenter,
                           public ::testing::WithParamInterface<SeveralStatusCase> {};

TEST_P(SeveralPartsStatus, SaysTheFirstFactThatHoldsWithItsCounts) {
  EXPECT_EQ(Several::StatusLine(GetParam().facts), GetParam().expected);
}

// Works on its own copy and returns it, so a case can change a few facts and still be one
// expression inside Values. The parameter is a plain function pointer, which means the lambdas
// passed here cannot capture anything.
Several::Status With(Several::Status facts, void (*change)(Several::Status&)) {
  change(facts);
  return facts;
}

// Parts that already have Flute's layout: `already` of all rows, `selected`
// of the selected ones.
Several::Status Already(Several::Status facts, int32_t already, int32_t selected) {
  // The name is needed because the added clause says whose layout it is. With a selection the
  // clause uses the selected count: 3 of all rows and 2 selected reads "2 already have". Without a
  // selection it uses the count of all rows, and a zero leaves the clause out.
  facts.sourceName = u"Flute";
  facts.already = already;
  facts.selectedAlready = selected;
  return facts;
}

// The noun follows the total and the verb is singular when either the ready count or the total is
// one: "1 of 3 selected parts is ready", "0 of 1 selected part is ready", but "0 of 3 selected
// parts are ready". NoSources also has zero targets, so it pins that missing sources are said
// before missing targets.
INSTANTIATE_TEST_SUITE_P(
    Facts, SeveralPartsStatus,
    ::testing::Values(
        SeveralStatusCase{"ThreeOfFiveSelectedAreReady", Facts(7, 5, 3, 4),
                          u"3 of 5 selected parts are ready"},
        SeveralStatusCase{"OneOfThreeSelectedIsReady", Facts(7, 3, 1, 4),
                          u"1 of 3 selected parts is ready"},
        SeveralStatusCase{"NoneOfThreeSelectedAreReady", Facts(7, 3, 0, 4),
                          u"0 of 3 selected parts are ready"},
        SeveralStatusCase{"OneOfOneSelectedIsReady", Facts(7, 1, 1, 4),
                          u"1 of 1 selected part is ready"},
        SeveralStatusCase{"NoneOfOneSelectedIsReady", Facts(7, 1, 0, 4),
                          u"0 of 1 selected part is ready"},
        SeveralStatusCase{"NothingSelected", Facts(5, 0, 0, 2),
                          u"No parts selected (2 of 5 parts are ready)"},
        SeveralStatusCase{"NothingSelectedOfOne", Facts(1, 0, 0, 0),
                          u"No parts selected (0 of 1 part is ready)"},
        SeveralStatusCase{"Judging",
                          With(Facts(40, 3, 1, 4),
                               [](Several::Status& facts) {
                                 // The selection from Facts(40, 3, 1, 4) stays in place, so this
                                 // case fails if the counts are looked at before the running
                                 // check.
                                 facts.judging = true;
                                 facts.judged = 12;
                                 facts.toJudge = 40;
                               }),
                          u"Checking parts\u2026 12 of 40"},
        SeveralStatusCase{"NoTargets", Facts(0, 0, 0, 0), u"No other parts to copy to"},
        // Counted among the rows the rest of the line counts.
        SeveralStatusCase{"TwoOfTheSelectedAlreadyHaveTheLayout", Already(Facts(7, 4, 1, 3), 3, 2),
                          u"1 of 4 selected parts is ready; 2 already have Flute's layout."},
        SeveralStatusCase{"OneOfTheSelectedAlreadyHasTheLayout", Already(Facts(7, 2, 1, 3), 3, 1),
                          u"1 of 2 selected parts is ready; 1 already has Flute's layout."},
        SeveralStatusCase{"NoneOfTheSelectedAlreadyHasTheLayout", Already(Facts(7, 2, 2, 3), 3, 0),
                          u"2 of 2 selected parts are ready"},
        SeveralStatusCase{"NothingSelectedAndOneAlreadyHasTheLayout",
                          Already(Facts(5, 0, 0, 2), 1, 0),
                          u"No parts selected (2 of 5 parts are ready); 1 already has Flute's "
                          u"layout."},
        SeveralStatusCase{"NothingSelectedAndTwoAlreadyHaveTheLayout",
                          Already(Facts(5, 0, 0, 2), 2, 0),
                          u"No parts selected (2 of 5 parts are ready); 2 already have Flute's "
                          u"layout."},
        SeveralStatusCase{"JudgingSaysNothingOfThem",
                          With(Already(Facts(40, 0, 0, 4), 2, 0),
                               [](Several::Status& facts) {
                                 // Nothing is selected and two rows already have the layout, which
                                 // would otherwise give "No parts selected" with an added clause.
                                 // Progress has to replace both halves of that line.
                                 facts.judging = true;
                                 facts.judged = 12;
                                 facts.toJudge = 40;
                               }),
                          u"Checking parts\u2026 12 of 40"},
        SeveralStatusCase{"TheReportSaysNothingOfThem",
                          With(Already(Facts(5, 2, 0, 0), 2, 2),
                               [](Several::Status& facts) {
                                 // Both selected parts count as already laid out here, the state
                                 // one would expect right after a copy. The report must stand
                                 // alone, without "2 already have Flute's layout" behind it.
                                 facts.copyReport = u"Copied Flute's layout onto 2 parts.";
                               }),
                          u"Copied Flute's layout onto 2 parts."},
        SeveralStatusCase{
            "NoSource",
            With(Facts(5, 1, 1, 1), [](Several::Status& facts) { facts.sourceChosen = false; }),
            u"Select the part whose layout is to be copied"},
        SeveralStatusCase{
            "NoSources",
            With(Facts(0, 0, 0, 0), [](Several::Status& facts) { facts.sourcesListed = false; }),
            u"No parts to copy from"},
        SeveralStatusCase{"ReportBeforeTheCounts",
                          With(Facts(5, 1, 1, 1),
                               [](Several::Status& facts) {
                                 // One selected part is ready, so a line of counts could be made
                                 // as well; the report has to win over it.
                                 facts.copyReport = u"Copied Viola's layout onto 5 parts.";
                               }),
                          u"Copied Viola's layout onto 5 parts."},
        SeveralStatusCase{"NoteBeforeEverything",
                          With(Facts(5, 1, 1, 1),
                               [](Several::Status& facts) {
                                 // The note and the report are both set so that the case shows
                                 // which comes first. With the note alone it would pass in either
                                 // order.
                                 facts.note = Several::CancelledNote();
                                 facts.copyReport = u"Copied Viola's layout onto 5 parts.";
                               }),
                          u"Copy cancelled; nothing was changed."}),
    [](const ::testing::TestParamInfo<SeveralStatusCase>& info) { return info.param.name; });

// Hosts before the UTF-16 dialog calls show the status line as 8-bit text,
// and hosts that hand over 8-bit names take 8-bit rows.
TEST_F(DialogPresenter, OlderHostsReadDashesAsHyphensAndTheEllipsisAsDots) {
  // The status line carries an ellipsis, and the stale row below carries a dash after the name, a
  // dash in the measure range and an ellipsis, so two texts cover all the replaced characters.
  Several::Status judging = Facts(40, 0, 0, 0);
  judging.judging = true;
  judging.judged = 1;
  judging.toJudge = 40;
  Several::RowVerdict stale;
  stale.state = Several::kStale;
  // Four measures in a row are needed to get a range, and with it the en dash, into the text.
  stale.verdict = NotesUnderRests({13, 14, 15, 16});

  // The lowest version word at which rows keep their typographic characters; the next block goes
  // one below it to pin the exact boundary.
  hostVersionWord = kHostVersionPartNameUTF16;
  EXPECT_EQ(Several::StatusLine(judging), u"Checking parts\u2026 1 of 40");
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", stale, true),
            u"Oboe \u2014 notes under Flute's multi-measure rests in measures 13\u201316 "
            u"(checking\u2026)");

  // Rows and status line switch at different versions. One below the first limit the row already
  // has plain hyphens and dots while the status line keeps its ellipsis, which holds only as long
  // as kHostVersionUTF16 is the lower of the two constants.
  hostVersionWord = kHostVersionPartNameUTF16 - 1;
  EXPECT_EQ(Several::StatusLine(judging), u"Checking parts\u2026 1 of 40");
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", stale, true),
            u"Oboe - notes under Flute's multi-measure rests in measures 13-16 (checking...)");

  // Below the second limit the status line changes too, from one ellipsis character to three dots.
  hostVersionWord = kHostVersionUTF16 - 1;
  EXPECT_EQ(Several::StatusLine(judging), u"Checking parts... 1 of 40");
}

// The several-parts dialog's rows and the copy's texts ---------------------------------------

TEST_F(DialogPresenter, ARowSaysHowFarItsVerdictIsKnown) {
  // Nothing is set yet, and such a row reads "checking…" instead of "ready", even though a default
  // verdict is a ready one. The state has to be looked at before the verdict.
  Several::RowVerdict row;
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", row, true), u"Oboe \u2014 checking\u2026");
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"", row, false), u"Oboe") << "no source chosen";
  // From here on the verdict is shown. The singular follows each count by itself: "2 staves (Flute
  // has 1)" against "1 staff (Flute has 3)".
  row.state = Several::kKnown;
  row.verdict = Staves(2, 1);
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", row, true),
            u"Oboe \u2014 2 staves (Flute has 1)");
  row.verdict = Staves(1, 3);
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", row, true), u"Oboe \u2014 1 staff (Flute has 3)");
  row.verdict = NotesUnderRests({41});
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", row, true),
            u"Oboe \u2014 notes under Flute's multi-measure rests in measure 41");
  // A stale row keeps its last verdict on show and adds "(checking…)" behind it, so the text does
  // not fall back to the bare "checking…" of an unknown one.
  row.state = Several::kStale;
  row.verdict = Ready();
  EXPECT_EQ(Several::TargetRow(u"Oboe", u"Flute", row, true),
            u"Oboe \u2014 ready (checking\u2026)");
  EXPECT_TRUE(row.IsReady()) << "a verdict being checked again still counts";
  // The verdict is still Ready() from above, so the false below comes from the state alone.
  row.state = Several::kUnknown;
  EXPECT_FALSE(row.IsReady());
}

// A ready row says what the copy makes of the part; one that has the layout
// already says whose, an unnamed source by its number.
TEST_F(DialogPresenter, ARowSaysWhatTheCopyMakesOfThePart) {
  // The part is Oboe in each case, so only the verdict and the source's name are inputs; row is
  // the text expected once the verdict is known.
  struct Case {
    FCPartVerdict verdict;
    std::u16string source;
    std::u16string row;
  };
  // The first two numbers of ReadyWith are what the copy will give, the last two what the part has
  // now. They come out in that order: (3, 4, 5, 6) reads "3 pages, 4 systems (now 5, 6)".
  const Case cases[] = {
      {ReadyWith(3, 4, 5, 6), u"Flute", u"Oboe \u2014 ready: 3 pages, 4 systems (now 5, 6)"},
      {ReadyWith(3, 4, 3, 4), u"Flute", u"Oboe \u2014 ready: 3 pages, 4 systems (as now)"},
      {ReadyWith(1, 1, 2, 1), u"Flute", u"Oboe \u2014 ready: 1 page, 1 system (now 2, 1)"},
      {ReadyWith(1, 1, 1, 1), u"Flute", u"Oboe \u2014 ready: 1 page, 1 system (as now)"},
      // One count the same is not "as now".
      {ReadyWith(3, 4, 3, 5), u"Flute", u"Oboe \u2014 ready: 3 pages, 4 systems (now 3, 5)"},
      {AlreadyLaidOut(), u"Flute", u"Oboe \u2014 already has Flute's layout"},
      {AlreadyLaidOut(), u"Part 5", u"Oboe \u2014 already has Part 5's layout"},
      // Without the counts (not judged with the effect): as before.
      {Ready(), u"Flute", u"Oboe \u2014 ready"},
  };
  for (const Case& row : cases) {
    Several::RowVerdict known;
    known.state = Several::kKnown;
    known.verdict = row.verdict;
    EXPECT_EQ(Several::TargetRow(u"Oboe", row.source, known, true), row.row);
    // The same verdict is run again as stale, so each text above is also checked with the suffix
    // and needs no second table entry.
    known.state = Several::kStale;
    EXPECT_EQ(Several::TargetRow(u"Oboe", row.source, known, true), row.row + u" (checking\u2026)");
  }
  // Having the layout already is a known verdict but not a ready one, so such a part must not add
  // to the ready counts in the status line.
  Several::RowVerdict known;
  known.state = Several::kKnown;
  known.verdict = AlreadyLaidOut();
  EXPECT_FALSE(known.IsReady());
}

TEST(SeveralPartsTexts, ProgressUndoNameAndReportCountTheirParts) {
  // The index counts from zero and is shown from one: 0 of 1 reads "1 of 1 part", and 11 of 40
  // reads "12 of 40 parts". The noun follows the total, not the index.
  EXPECT_EQ(Several::ProgressLine(u"Oboe", 0, 1), u"Copying Oboe\u2026 1 of 1 part");
  EXPECT_EQ(Several::ProgressLine(u"Oboe", 11, 40), u"Copying Oboe\u2026 12 of 40 parts");
  EXPECT_EQ(Several::UndoName(u"Flute", 1), u"Copy Layout (from Flute to 1 part)");
  EXPECT_EQ(Several::UndoName(u"Flute", 3), u"Copy Layout (from Flute to 3 parts)");
  // A copy to a single part names that part, so the last argument matters here; for larger counts
  // the number is said and the tests pass an empty name.
  EXPECT_EQ(Several::CopyReport(u"Viola", true, 1, u"Oboe"), u"Copied Viola's layout onto Oboe.");
  EXPECT_EQ(Several::CopyReport(u"Viola", true, 5, u""), u"Copied Viola's layout onto 5 parts.");
  EXPECT_EQ(Several::CopyReport(u"Viola", false, 2, u""),
            u"Partly copied Viola's layout onto 2 parts.");
}

// An empty refused text, the default, means the host took everything for this part. A written part
// with a refused text still counts as copied but gets a line in the partly-copied box.
Several::CopiedPart Part(const char16_t* name, bool written, FCPartVerdict verdict,
                         const char16_t* refused = u"") {
  Several::CopiedPart part;
  part.name = name;
  part.written = written;
  part.verdict = std::move(verdict);
  part.refused = refused;
  return part;
}

struct BoxesCase {
  const char* name;
  // Filled by position. The number is the count of parts written and has to agree with the Part
  // entries whose written flag is true. The list after it holds finished rows for parts that were
  // left out, separate from the parts that carry a verdict.
  Several::CopyOutcome outcome;
  std::vector<Box> expected;
};

std::ostream& operator<<(std::ostream& out, const BoxesCase& row) { return out << row.name; }

// Runs on the host fixture because the box rows are built with the same dashes as the dialog's
// rows.
class BoxesAfterACopy : public DialogPresenter, public ::testing::WithParamInterface<BoxesCase> {};

TEST_P(BoxesAfterACopy, NameWhatWasNotCopied) {
  const std::vector<Box> boxes = Several::CopyBoxes(GetParam().outcome);
  // Must be ASSERT and not EXPECT: the loop indexes the expected list by the actual size, and
  // would read past its end if too many boxes came back.
  ASSERT_EQ(boxes.size(), GetParam().expected.size());
  for (size_t index = 0; index < boxes.size(); ++index) {
    EXPECT_EQ(boxes[index].kind, GetParam().expected[index].kind);
    EXPECT_EQ(boxes[index].caption, GetParam().expected[index].caption);
    EXPECT_EQ(boxes[index].text, GetParam().expected[index].text);
    // Compared as whole lists, so the order of the rows counts as well as their text.
    EXPECT_EQ(boxes[index].rows, GetParam().expected[index].rows);
  }
}

// No written parts can mean three things: an empty parts list gives the error box, parts that are
// not ready give the warning, and parts that all have the layout give no box. SomeNotReady takes
// one row from the finished list and one from a verdict, in that order, and so reads "These parts
// were". RefusedThenNotReady pins that the partly-copied box comes first and that refused parts
// still count in "copied to 2 parts".
INSTANTIATE_TEST_SUITE_P(
    Outcomes, BoxesAfterACopy,
    ::testing::Values(
        BoxesCase{"AllCopied",
                  {u"Flute",
                   true,
                   true,
                   2,
                   {},
                   {Part(u"Oboe", true, Ready()), Part(u"Viola", true, Ready())}},
                  {}},
        BoxesCase{
            "SomeNotReady",
            {u"Flute",
             true,
             true,
             1,
             {u"Horns \u2014 2 staves (Flute has 1)"},
             {Part(u"Oboe", true, Ready()), Part(u"Violin", false, NotesUnderRests({6}))}},
            {Box{Box::kWarning,
                 u"Parts Not Copied",
                 u"The layout of 'Flute' was copied to 1 part. These parts were not ready and "
                 u"were left as they were:",
                 {u"Horns \u2014 2 staves (Flute has 1)",
                  u"Violin \u2014 notes under Flute's multi-measure rests in measure 6"}}}},
        BoxesCase{"OneNotReady",
                  {u"Flute",
                   true,
                   true,
                   2,
                   {},
                   {Part(u"Oboe", true, Ready()), Part(u"Viola", true, Ready()),
                    Part(u"Horns", false, Staves(2, 1))}},
                  {Box{Box::kWarning,
                       u"Parts Not Copied",
                       u"The layout of 'Flute' was copied to 2 parts. This part was not ready "
                       u"and was left as it was:",
                       {u"Horns \u2014 2 staves (Flute has 1)"}}}},
        BoxesCase{"NothingReady",
                  {u"Flute", false, true, 0, {}, {Part(u"Horns", false, Staves(2, 1))}},
                  {Box{Box::kWarning,
                       u"Parts Not Copied",
                       u"No selected part was ready for the layout of 'Flute', so nothing was "
                       u"copied:",
                       {u"Horns \u2014 2 staves (Flute has 1)"}}}},
        // A part that already has the layout needed no copy: never named.
        BoxesCase{"SomeAlreadyLaidOut",
                  {u"Flute",
                   true,
                   true,
                   1,
                   {},
                   {Part(u"Oboe", true, Ready()), Part(u"Viola", false, AlreadyLaidOut()),
                    Part(u"Horns", false, Staves(2, 1))}},
                  {Box{Box::kWarning,
                       u"Parts Not Copied",
                       u"The layout of 'Flute' was copied to 1 part. This part was not ready "
                       u"and was left as it was:",
                       {u"Horns \u2014 2 staves (Flute has 1)"}}}},
        BoxesCase{
            "AllAlreadyLaidOut",
            {u"Flute",
             false,
             true,
             0,
             {},
             {Part(u"Oboe", false, AlreadyLaidOut()), Part(u"Viola", false, AlreadyLaidOut())}},
            {}},
        BoxesCase{"SourceUnreadable",
                  {u"Flute", false, true, 0, {}, {}},
                  {Box{Box::kError, u"Error - Can't Copy",
                       u"The layout of 'Flute' could not be read, so nothing was copied."}}},
        BoxesCase{
            "RefusedThenNotReady",
            {u"Flute",
             true,
             false,
             2,
             {},
             {Part(u"Oboe", true, Ready(), u"page 2"),
              Part(u"Viola", true, Ready(), u"pages 2\u20133"),
              Part(u"Horns", false, Staves(2, 1))}},
            {Box{Box::kWarning,
                 u"Layout Partly Copied",
                 u"The host did not accept all of the layout of 'Flute'. The rest of the layout "
                 u"was copied. This copy cannot be undone.\n\nNot copied:",
                 {u"Oboe: page 2", u"Viola: pages 2\u20133"}},
             Box{Box::kWarning,
                 u"Parts Not Copied",
                 u"The layout of 'Flute' was copied to 2 parts. This part was not ready and was "
                 u"left as it was:",
                 {u"Horns \u2014 2 staves (Flute has 1)"}}}}),
    [](const ::testing::TestParamInfo<BoxesCase>& info) { return info.param.name; });

}  // namespace
