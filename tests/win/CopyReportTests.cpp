// What the status line of each dialog of the real plug-in says after a copy:
// what was done, for each kind of copy, and nothing for a copy that wrote
// nothing; then how long it says it: until the part shown, the selection or
// the rests choice changes, and not a poll or a visit to the host longer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;

// Oboe (2) is shown. Flute (1) has Oboe's one staff and a multi-measure rest
// over 3 to 5; Horn (3) has two staves; part 4 has no name; Viola (5) plays
// in measure 4, under Flute's rest.
DocumentBuilder Document() {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3, 4, 5, 6}).Pages(2).Measures(8).Systems(2, 4);
  // The second number given to MultiMeasureRest is the first measure after the rest, so 3 and 6
  // cover measures 3, 4 and 5.
  builder.Part(1, "Flute").Staves({2}).Pages(3).Measures(8).Systems(4, 2).MultiMeasureRest(3, 6);
  builder.Part(2, "Oboe").Staves({3}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(3, "Horn").Staves({4, 5}).Pages(2).Measures(8).Systems(2, 4);
  builder.Part(4, "").Staves({6}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(5, "Viola").Staves({1}).Pages(2).Measures(8).Systems(2, 4);
  // Staff 1, measure 4: staff 1 belongs to Viola alone among the parts. This entry decides whether
  // Viola can take Flute's layout, because it matters only when rests are copied too.
  builder.Entries(1, 4, 0, 1);
  // The copy dialog is given no target: it copies onto the part shown, which is why the one-part
  // rows expect "onto Oboe".
  builder.CurrentPart(2);
  return builder;
}

// Makes a copy onto Oboe succeed in part. Flute has three pages and Oboe one, so page 1 can still
// be saved while every save from page 2 up is refused. The refusal is limited to part 2, so that
// in a copy onto Oboe and Part 4 the latter is written whole.
void RefusePagesOfOboe(simhost::SimHost& host) {
  host.Documents().Refuse(simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage)
                              .Numbers(2, 0xFFFF)
                              .InPart(2));
}

enum class Which { Copy, SeveralParts };

// One row of the table: what to choose, what to upset in the host, how to answer a box, and the
// status line expected afterwards.
struct ReportCase {
  const char* name;
  Which dialog;
  std::u16string source;
  std::vector<std::u16string> targets;  // several parts only
  bool rests;
  // May be null when the host is to behave normally; the test checks for that before it calls.
  std::function<void(simhost::SimHost&)> prepare;
  int answer;             // to the question before a copy without undo
  std::u16string status;  // after the copy; empty: as it was before
};

// GoogleTest prints a parameter through this operator when a test fails; without it the row would
// appear as raw bytes. It has to stay in the namespace of ReportCase to be found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ReportCase& row) { return out << row.name; }

class CopyReport : public BothDialogs {
 protected:
  // Chooses source, targets and rests in the dialog asked for and returns the fixture's own driver
  // of it. The reference is good for as long as the fixture lives. For the copy dialog the targets
  // stay empty.
  DialogDriver& Prepare(Which which, const std::u16string& source,
                        const std::vector<std::u16string>& targets, bool rests) {
    OpenAndChoose(Document(), which == Which::Copy ? Dialog::Copy : Dialog::SeveralParts, rests,
                  source, targets);
    return which == Which::Copy ? copy_ : several_;
  }

  // The two dialogs have different control IDs for their status lines, so the ID must be taken for
  // the same Which as the driver it is used with.
  static int StatusOf(Which which) {
    return which == Which::Copy ? IDC_STATUS_TEXT : IDC_TARGET_STATUS;
  }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already inherits.
class EachKindOfCopy : public CopyReport, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(EachKindOfCopy, TheStatusLineSaysWhatWasDone) {
  const ReportCase& row = GetParam();
  MessageBoxCatcher boxes;
  // Set before the press, because a message box is modal and the press returns only once the box
  // has been answered.
  boxes.SetAnswer(row.answer);
  DialogDriver& dialog = Prepare(row.dialog, row.source, row.targets, row.rests);
  // Comes after the dialog is set up and right before the press, so that a refusal meant for the
  // next edit falls on this copy and on nothing earlier.
  if (row.prepare) row.prepare(Host());
  // Read after the preparation and before the press: rows with an empty status expect exactly this
  // text again. Horn, for instance, has two staves against Oboe's one, so nothing is written and
  // the line must not change.
  const std::u16string before = dialog.Text(StatusOf(row.dialog));
  dialog.PressButton(IDC_COPY_BUTTON);
  EXPECT_EQ(dialog.Text(StatusOf(row.dialog)), row.status.empty() ? before : row.status);
  // The other dialog copied nothing and says nothing of it.
  if (row.dialog == Which::SeveralParts) {
    EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
  }
}

// Rows that refuse the next edit start bring up the question about undo: IDYES copies all the
// same, IDNO writes nothing. Viola takes the layout in SeveralParts, where rests are off, but not
// in SeveralPartsOntoOne, where Flute's rest would cover its measure 4. The last argument turns
// each row's name into the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Copies, EachKindOfCopy,
    ::testing::Values(ReportCase{"OnePart",
                                 Which::Copy,
                                 u"Flute",
                                 {},
                                 false,
                                 nullptr,
                                 IDOK,
                                 u"Copied Flute's layout onto Oboe."},
                      ReportCase{"OnePartPartly",
                                 Which::Copy,
                                 u"Flute",
                                 {},
                                 false,
                                 RefusePagesOfOboe,
                                 IDOK,
                                 u"Partly copied Flute's layout onto Oboe."},
                      ReportCase{"OnePartFromAPartWithoutAName",
                                 Which::Copy,
                                 u"Part 4",
                                 {},
                                 true,
                                 nullptr,
                                 IDOK,
                                 u"Copied Part 4's layout onto Oboe."},
                      ReportCase{"OnePartWithoutUndo",
                                 Which::Copy,
                                 u"Flute",
                                 {},
                                 false,
                                 [](simhost::SimHost& host) { host.Edits().RefuseNextStart(); },
                                 IDYES,
                                 u"Copied Flute's layout onto Oboe."},
                      ReportCase{
                          "OnePartRefused", Which::Copy, u"Horn", {}, false, nullptr, IDOK, u""},
                      ReportCase{"OnePartDeclined",
                                 Which::Copy,
                                 u"Flute",
                                 {},
                                 false,
                                 [](simhost::SimHost& host) { host.Edits().RefuseNextStart(); },
                                 IDNO,
                                 u""},
                      ReportCase{"SeveralParts",
                                 Which::SeveralParts,
                                 u"Flute",
                                 {u"Oboe", u"Part 4", u"Viola"},
                                 false,
                                 nullptr,
                                 IDOK,
                                 u"Copied Flute's layout onto 3 parts."},
                      ReportCase{"SeveralPartsPartly",
                                 Which::SeveralParts,
                                 u"Flute",
                                 {u"Oboe", u"Part 4"},
                                 false,
                                 RefusePagesOfOboe,
                                 IDOK,
                                 u"Partly copied Flute's layout onto 2 parts."},
                      // Viola is not ready: one part was written, and it is named.
                      ReportCase{"SeveralPartsOntoOne",
                                 Which::SeveralParts,
                                 u"Flute",
                                 {u"Oboe", u"Viola"},
                                 true,
                                 nullptr,
                                 IDOK,
                                 u"Copied Flute's layout onto Oboe."},
                      ReportCase{"SeveralPartsDeclined",
                                 Which::SeveralParts,
                                 u"Flute",
                                 {u"Oboe"},
                                 false,
                                 [](simhost::SimHost& host) { host.Edits().RefuseNextStart(); },
                                 IDNO,
                                 u""}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Until when -------------------------------------------------------------------------

struct AfterCase {
  const char* name;
  Which dialog;
  // Must not be null, as the test calls it unchecked. It gets the dialog that copied first and the
  // other one second.
  std::function<void(CopyReport&, DialogDriver& dialog, DialogDriver& other)> act;
  bool ends;  // the report gives way to what the status line says otherwise
};

std::ostream& operator<<(std::ostream& out, const AfterCase& row) { return out << row.name; }

class AfterTheCopy : public CopyReport, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(AfterTheCopy, TheReportStaysUntilPartSelectionOrChoiceChange) {
  const AfterCase& row = GetParam();
  MessageBoxCatcher boxes;
  // The rows rely on this start. Rests are off, so that ticking a rests box is a change; Flute is
  // the source, so that Horn or Viola is another one; and there are two targets, so that choosing
  // Oboe alone alters the selection.
  DialogDriver& dialog = row.dialog == Which::Copy
                             ? Prepare(Which::Copy, u"Flute", {}, false)
                             : Prepare(Which::SeveralParts, u"Flute", {u"Oboe", u"Part 4"}, false);
  DialogDriver& other = row.dialog == Which::Copy ? several_ : copy_;
  dialog.PressButton(IDC_COPY_BUTTON);
  const std::u16string report = row.dialog == Which::Copy ? u"Copied Flute's layout onto Oboe."
                                                          : u"Copied Flute's layout onto 2 parts.";
  // Has to be fatal: had the report never appeared, the wait below for a different text would
  // succeed at once and prove nothing.
  ASSERT_EQ(dialog.Text(StatusOf(row.dialog)), report);

  row.act(*this, dialog, other);
  if (row.ends) {
    // Passes as soon as the text is anything but the report; which text replaces it is not
    // checked. The message pump runs meanwhile, since the dialog can update its line only while
    // its messages are handled.
    EXPECT_TRUE(MessagePump::RunUntil([&] { return dialog.Text(StatusOf(row.dialog)) != report; },
                                      kFollowTimeout));
  } else {
    // That a text stays can only be shown by letting time pass. The span must keep covering two
    // polls if the polling interval is ever changed.
    MessagePump::RunFor(450);  // two polls
    EXPECT_EQ(dialog.Text(StatusOf(row.dialog)), report);
  }
}

// For rows in which only time passes. An empty std::function would throw when called, so there has
// to be a real one.
void Nothing(CopyReport&, DialogDriver&, DialogDriver&) {}

void VisitTheHost(CopyReport&, DialogDriver& dialog, DialogDriver&) {
  // SetActiveWindow reaches only windows of the calling thread, so the host window has to belong
  // to the test's thread. Activating the dialog afterwards completes the round trip.
  SetActiveWindow(simhost::SimHost::Get().Dialogs().HostWindow());
  Activate(dialog);
}

void RenameOboe(CopyReport&, DialogDriver&, DialogDriver&) {
  // Writes straight into the simulated document, so no press or selection in a dialog announces
  // the change. The several-parts report does not name Oboe, yet it has to end as well.
  simhost::SimHost::Get().Documents().Current().FindPart(2)->name16 = u"Oboe d'amore";
}

void AddAPart(CopyReport&, DialogDriver&, DialogDriver&) {
  // Built afresh, so this document lacks the layout just copied. Parts 1 to 5 keep their names and
  // Oboe is still the part shown; the new part is what the list gains.
  DocumentBuilder grown = Document();
  grown.Part(6, "Tuba").Staves({2}).Pages(1).Measures(8).Systems(2, 4);
  simhost::SimHost::Get().Documents().Open(grown.Build());
}

// Three kinds of act leave the report standing: waiting, visiting the host and selecting the same
// row again. Every other row expects it to go.
INSTANTIATE_TEST_SUITE_P(
    Changes, AfterTheCopy,
    ::testing::Values(
        AfterCase{"CopyDialogPolls", Which::Copy, Nothing, false},
        AfterCase{"CopyDialogAVisitToTheHost", Which::Copy, VisitTheHost, false},
        AfterCase{"CopyDialogSameRowClickedAgain", Which::Copy,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    // Selects the row that is already selected: a selection that stays the same
                    // must not count as a change.
                    dialog.SelectRow(IDC_PART_LIST, dialog.SelectedRow(IDC_PART_LIST));
                  },
                  false},
        AfterCase{"CopyDialogAnotherRow", Which::Copy,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    BothDialogs::SelectNamed(dialog, IDC_PART_LIST, u"Horn");
                  },
                  true},
        AfterCase{"CopyDialogRestsBox", Which::Copy,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    dialog.SetChecked(IDC_MULTIMEASURE_RESTS, true);
                  },
                  true},
        AfterCase{"CopyDialogRestsBoxOfTheOtherDialog", Which::Copy,
                  [](CopyReport&, DialogDriver&, DialogDriver& other) {
                    // Nothing is pressed in the dialog that copied. Its report must end all the
                    // same, so the rests choice counts whichever dialog it is made in.
                    other.SetChecked(IDC_TARGET_RESTS, true);
                  },
                  true},
        AfterCase{"CopyDialogHostShowsAnotherPart", Which::Copy,
                  [](CopyReport&, DialogDriver&, DialogDriver&) {
                    // The 1 is the call's success. A failed ASSERT leaves only this lambda, not
                    // the test, which then still waits for the report to go.
                    ASSERT_EQ(simhost::SimHost::Get().Documents().SetCurrentPartID(3), 1);
                  },
                  true},
        AfterCase{"CopyDialogPartRenamed", Which::Copy, RenameOboe, true},
        AfterCase{"CopyDialogViewSelected", Which::Copy,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    dialog.PressButton(IDC_VIEW_BUTTON);
                  },
                  true},
        AfterCase{"SeveralPartsPolls", Which::SeveralParts, Nothing, false},
        AfterCase{"SeveralPartsAVisitToTheHost", Which::SeveralParts, VisitTheHost, false},
        AfterCase{"SeveralPartsAnotherTarget", Which::SeveralParts,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    // Drops Part 4 and keeps Oboe, so a selection that merely shrinks is a change
                    // too.
                    BothDialogs::ChooseTargets(dialog, {u"Oboe"});
                  },
                  true},
        AfterCase{"SeveralPartsSelectNone", Which::SeveralParts,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    dialog.PressButton(IDC_SELECT_NONE);
                  },
                  true},
        AfterCase{"SeveralPartsAnotherSource", Which::SeveralParts,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    BothDialogs::SelectNamed(dialog, IDC_SOURCE_LIST, u"Viola");
                  },
                  true},
        AfterCase{"SeveralPartsRestsBox", Which::SeveralParts,
                  [](CopyReport&, DialogDriver& dialog, DialogDriver&) {
                    dialog.SetChecked(IDC_TARGET_RESTS, true);
                  },
                  true},
        AfterCase{"SeveralPartsPartRenamed", Which::SeveralParts, RenameOboe, true},
        AfterCase{"SeveralPartsPartAdded", Which::SeveralParts, AddAPart, true}),
    [](const ::testing::TestParamInfo<AfterCase>& info) { return info.param.name; });

}  // namespace
