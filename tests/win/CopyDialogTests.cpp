// The copy dialog of the real plug-in, opened from the host's menu command:
// what it lists and says, how it follows the host, viewing a part, and how
// it behaves when activated and resized.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "simhost/app/Screenshot.h"
#include "tests/win/ListResetCounter.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessagePump;

typedef std::vector<std::u16string> Rows;

class CopyDialog : public PluginHostFixture {
 protected:
  // Opens the document in the host and the dialog from the menu.
  DialogDriver OpenWith(const DocumentBuilder& document) {
    OpenDocument(document);
    StartPlugin();
    DialogDriver dialog = Invoke();
    EXPECT_TRUE(dialog.IsOpen());
    return dialog;
  }

  static bool Shows(const DialogDriver& dialog, const std::u16string& status) {
    return dialog.Text(IDC_STATUS_TEXT) == status;
  }
};

// What the dialog shows when it opens -------------------------------------------------

struct OpeningCase {
  const char* name;
  std::function<DocumentBuilder()> document;
  Rows rows;
  std::u16string status;
  bool copyEnabled;
};

std::ostream& operator<<(std::ostream& out, const OpeningCase& row) { return out << row.name; }

class WhatTheDialogShows : public CopyDialog, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(WhatTheDialogShows, ListsTheOtherPartsAndNamesTheCurrentOne) {
  DialogDriver dialog = OpenWith(GetParam().document());
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), GetParam().rows);
  EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), GetParam().status);
  Activate(dialog);
  EXPECT_EQ(dialog.IsItemEnabled(IDC_COPY_BUTTON), GetParam().copyEnabled);
  // Nothing is preselected, so there is nothing to view yet.
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), -1);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_CLOSE_BUTTON));
  EXPECT_EQ(dialog.Text(IDC_PART_LABEL), u"Copy page layout from &part:");
  // The way to the several-parts dialog is always open.
  EXPECT_EQ(dialog.Text(IDC_SEVERAL_PARTS_BUTTON), u"Copy to &Several Parts...");
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_SEVERAL_PARTS_BUTTON));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, WhatTheDialogShows,
    ::testing::Values(OpeningCase{"OnlyTheScore",
                                  [] {
                                    DocumentBuilder builder;
                                    builder.Score();
                                    return builder;
                                  },
                                  {},
                                  kNoPartsStatus,
                                  false},
                      OpeningCase{"ScoreShownWithTwoParts",
                                  [] {
                                    DocumentBuilder builder;
                                    builder.Score();
                                    builder.Part(1, "Flute");
                                    builder.Part(2, "Oboe");
                                    return builder;
                                  },
                                  {u"Flute", u"Oboe"},
                                  kScoreStatus,
                                  false},
                      OpeningCase{"PartTwoShownOfThree",
                                  [] { return ThreePartDocument(2); },
                                  {u"Flute", u"Clarinet"},
                                  u"Current part: Oboe",
                                  true},
                      OpeningCase{"OnlyTheShownPartBesideTheScore",
                                  [] {
                                    DocumentBuilder builder;
                                    builder.Score();
                                    builder.Part(1, "Flute");
                                    builder.CurrentPart(1);
                                    return builder;
                                  },
                                  {},
                                  kNoPartsStatus,
                                  false},
                      // The list follows the part records' sort key, not the host's chain.
                      OpeningCase{"PartsInTheOrderOfTheirSortKeys",
                                  [] {
                                    DocumentBuilder builder;
                                    builder.Score();
                                    builder.Part(1, "Flute").SortKey(3);
                                    builder.Part(2, "Oboe").SortKey(1);
                                    builder.Part(3, "Clarinet").SortKey(2);
                                    return builder;
                                  },
                                  {u"Oboe", u"Clarinet", u"Flute"},
                                  kScoreStatus,
                                  false},
                      // The host shows a part whose record does not load: it ends the
                      // part list, so the current part is not among the parts.
                      OpeningCase{"CurrentPartNotAmongTheParts",
                                  [] {
                                    DocumentBuilder builder = ThreePartDocument(3);
                                    builder.Part(3, "Clarinet").Without(simhost::kTagPart, 3);
                                    return builder;
                                  },
                                  {u"Flute", u"Oboe"},
                                  kNoCurrentPartStatus,
                                  false}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return info.param.name; });

// Rows and parts ------------------------------------------------------------------------

TEST_F(CopyDialog, EachRowStandsForItsOwnPart) {
  DialogDriver dialog = OpenWith(ThreePartDocument(2));
  // Row 0 is part 1 (not the score before it), row 1 is part 3 (not part 2).
  const uint16_t partOfRow[] = {1, 3};
  const char16_t* nameOfRow[] = {u"Flute", u"Clarinet"};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    HostShowsPart(2);
    ASSERT_TRUE(MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Oboe"); },
                                      kFollowTimeout));
    ASSERT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Flute", u"Clarinet"}));
    dialog.SelectRow(IDC_PART_LIST, row);
    EXPECT_TRUE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
    dialog.PressButton(IDC_VIEW_BUTTON);
    EXPECT_EQ(HostCurrentPart(), partOfRow[row]);
    // The dialog takes in the part now shown before the host shows another.
    EXPECT_TRUE(MessagePump::RunUntil(
        [&] { return Shows(dialog, std::u16string(u"Current part: ") + nameOfRow[row]); },
        kFollowTimeout));
  }
}

TEST_F(CopyDialog, SelectingARowEnablesViewSelected) {
  DialogDriver dialog = OpenWith(ThreePartDocument(0));
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
  dialog.SelectRow(IDC_PART_LIST, 2);
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
  // A selection cleared by the person disables it again.
  SendMessageW(dialog.Item(IDC_PART_LIST), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_PART_LIST, LBN_SELCANCEL),
               reinterpret_cast<LPARAM>(dialog.Item(IDC_PART_LIST)));
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
}

// Viewing the selected part -------------------------------------------------------------

TEST_F(CopyDialog, ViewSelectedShowsThePartAndOffersThePreviousOneAtOnce) {
  DialogDriver dialog = OpenWith(ThreePartDocument(2));
  dialog.SelectRow(IDC_PART_LIST, 1);  // Clarinet, part 3
  Log().Clear();

  // The click runs synchronously: what it shows afterwards is its own doing,
  // not that of a poll.
  SendMessageW(dialog.Item(IDC_VIEW_BUTTON), BM_CLICK, 0, 0);
  const auto views = Log().CallsTo("FX_SetCurrentPartInView");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].args[0] & 0xFFFF, 3u);
  EXPECT_EQ(HostCurrentPart(), 3);
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Flute", u"Oboe"}));
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), 1);  // Oboe, the part shown before
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));

  // The next poll notices the new current part; Oboe stays selected.
  EXPECT_TRUE(MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Clarinet"); },
                                    kFollowTimeout));
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Flute", u"Oboe"}));
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), 1);
}

TEST_F(CopyDialog, ViewSelectedFromTheScoreLeavesNothingSelected) {
  DialogDriver dialog = OpenWith(ThreePartDocument(0));
  dialog.SelectRow(IDC_PART_LIST, 0);  // Flute
  dialog.PressButton(IDC_VIEW_BUTTON);
  EXPECT_EQ(HostCurrentPart(), 1);
  EXPECT_TRUE(
      MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Flute"); }, kFollowTimeout));
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Oboe", u"Clarinet"}));
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), -1);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
}

TEST_F(CopyDialog, ViewSelectedWithoutACurrentPartShowsThePartAndSelectsNothing) {
  DocumentBuilder document = ThreePartDocument(3);
  document.Part(3, "Clarinet").Without(simhost::kTagPart, 3);
  DialogDriver dialog = OpenWith(document);
  ASSERT_TRUE(Shows(dialog, kNoCurrentPartStatus));

  dialog.SelectRow(IDC_PART_LIST, 1);  // Oboe
  SendMessageW(dialog.Item(IDC_VIEW_BUTTON), BM_CLICK, 0, 0);
  EXPECT_EQ(HostCurrentPart(), 2);
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Flute"}));
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), -1);
  EXPECT_TRUE(
      MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Oboe"); }, kFollowTimeout));
}

// The host brought another document forward and no poll has run since: the
// list still shows the first document's parts, whose IDs the other document
// has too.
TEST_F(CopyDialog, ViewSelectedOnAPartOfADocumentNoLongerCurrentSwitchesNothing) {
  simhost::SimDocument first = ThreePartDocument(2).Build();
  simhost::SimDocument second = ThreePartDocument(1).Build();
  second.number = first.number + 1;
  Host().Documents().Open({first, second}, 0);
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  dialog.SelectRow(IDC_PART_LIST, 1);  // Clarinet of the first document

  Host().Documents().SetCurrentDocument(1);
  Log().Clear();
  // The button's command itself: a click would focus the button, and an
  // activation of the dialog that this may cause catches up with the host.
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_VIEW_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(dialog.Item(IDC_VIEW_BUTTON)));
  EXPECT_EQ(Log().Count("FX_SetCurrentPartInView"), 0u);
  EXPECT_EQ(HostCurrentPart(), 1);
  EXPECT_EQ(Host().Documents().All()[0].currentPartID, 2);

  // The next poll shows the document that is current now.
  EXPECT_TRUE(
      MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Flute"); }, kFollowTimeout));
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Oboe", u"Clarinet"}));
}

TEST_F(CopyDialog, ViewSelectedWithNothingSelectedAsksTheHostNothing) {
  DialogDriver dialog = OpenWith(ThreePartDocument(2));
  Log().Clear();
  // The button is disabled for a person; its command can still arrive.
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_VIEW_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(dialog.Item(IDC_VIEW_BUTTON)));
  EXPECT_EQ(Log().Count("FX_SetCurrentPartInView"), 0u);
  EXPECT_EQ(HostCurrentPart(), 2);
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Flute", u"Clarinet"}));
}

// Following the host ------------------------------------------------------------------

struct SwitchCase {
  const char* name;
  int selectRow;  // before the switch; -1 for none
  uint16_t switchTo;
  Rows rows;
  std::u16string status;
  bool copyEnabled;
  int selectedAfter;
};

std::ostream& operator<<(std::ostream& out, const SwitchCase& row) { return out << row.name; }

class FollowingTheHost : public CopyDialog, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FollowingTheHost, ListAndStatusFollowThePartTheHostShows) {
  const SwitchCase& row = GetParam();
  DialogDriver dialog = OpenWith(ThreePartDocument(2));
  if (row.selectRow >= 0) dialog.SelectRow(IDC_PART_LIST, row.selectRow);

  HostShowsPart(row.switchTo);
  EXPECT_TRUE(MessagePump::RunUntil([&] { return Shows(dialog, row.status); }, kFollowTimeout))
      << "status still reads: " << ::testing::PrintToString(dialog.Text(IDC_STATUS_TEXT));
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), row.rows);
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), row.selectedAfter);
  Activate(dialog);
  EXPECT_EQ(dialog.IsItemEnabled(IDC_COPY_BUTTON), row.copyEnabled);
  EXPECT_EQ(dialog.IsItemEnabled(IDC_VIEW_BUTTON), row.selectedAfter >= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, FollowingTheHost,
    ::testing::Values(
        SwitchCase{"ToAnotherPartKeepingTheSelection",
                   1,
                   1,
                   {u"Oboe", u"Clarinet"},
                   u"Current part: Flute",
                   true,
                   1},
        SwitchCase{"ToTheScoreKeepingTheSelection",
                   0,
                   0,
                   {u"Flute", u"Oboe", u"Clarinet"},
                   kScoreStatus,
                   false,
                   0},
        SwitchCase{
            "ToTheSelectedPart", 1, 3, {u"Flute", u"Oboe"}, u"Current part: Clarinet", true, -1},
        SwitchCase{
            "WithoutASelection", -1, 3, {u"Flute", u"Oboe"}, u"Current part: Clarinet", true, -1}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST_F(CopyDialog, FollowsPartsAddedInTheHost) {
  DialogDriver dialog = OpenWith(ThreePartDocument(2));
  DocumentBuilder grown = ThreePartDocument(2);
  grown.Part(4, "Horn").Staves({1});
  OpenDocument(grown);
  EXPECT_TRUE(MessagePump::RunUntil(
      [&] {
        return dialog.Rows(IDC_PART_LIST) == Rows{u"Flute", u"Clarinet", u"Horn"};
      },
      kFollowTimeout));
  EXPECT_TRUE(Shows(dialog, u"Current part: Oboe"));
}

TEST_F(CopyDialog, FollowsAHostThatLosesItsCurrentPart) {
  DialogDriver dialog = OpenWith(ThreePartDocument(3));
  DocumentBuilder broken = ThreePartDocument(3);
  broken.Part(3, "Clarinet").Without(simhost::kTagPart, 3);
  OpenDocument(broken);
  EXPECT_TRUE(
      MessagePump::RunUntil([&] { return Shows(dialog, kNoCurrentPartStatus); }, kFollowTimeout));
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON));

  // And back: a current part found again rebuilds the list.
  OpenDocument(ThreePartDocument(3));
  EXPECT_TRUE(MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Clarinet"); },
                                    kFollowTimeout));
  Activate(dialog);
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
}

TEST_F(CopyDialog, PollingWithoutChangeKeepsSelectionAndScrollPosition) {
  DocumentBuilder document;
  document.Score();
  for (uint16_t id = 1; id <= 30; ++id) document.Part(id, "Part " + std::to_string(id));
  DialogDriver dialog = OpenWith(document);
  HWND list = dialog.Item(IDC_PART_LIST);
  dialog.SelectRow(IDC_PART_LIST, 20);
  SendMessageW(list, LB_SETTOPINDEX, 12, 0);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  ASSERT_GT(top, 0) << "the list must be scrolled for this test";

  ResetCounter resets(list);
  Log().Clear();
  MessagePump::RunFor(1000);  // five polls
  // The host was polled: each poll walks the whole part chain.
  EXPECT_GE(Log().Count("FX_GetNextPartID"), 2u * 30u);
  EXPECT_EQ(resets.Count(), 0);
  EXPECT_EQ(CallsOnItem("FX_SetDlgString_UTF16", IDC_STATUS_TEXT), 0u);
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), 20);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top);

  // A change in the host is one rebuild.
  HostShowsPart(5);
  EXPECT_TRUE(MessagePump::RunUntil([&] { return Shows(dialog, u"Current part: Part 5"); },
                                    kFollowTimeout));
  MessagePump::RunFor(500);
  EXPECT_EQ(resets.Count(), 1);
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), 19);  // Part 21, one row up
}

// Activation ----------------------------------------------------------------------------

struct ActivationCase {
  const char* name;
  uint16_t shown;
  uint16_t shownWhileInactive;  // the host switches to it while the dialog is not active
  bool copyEnabled;             // before the switch
  bool copyEnabledAfter;
};

std::ostream& operator<<(std::ostream& out, const ActivationCase& row) { return out << row.name; }

class Activation : public CopyDialog, public ::testing::WithParamInterface<ActivationCase> {};

// Activation goes to the host's window and back, as when the person clicks
// into the score and then into the dialog again. Only the status line greys:
// "Copy Layout" follows the part shown, so that one click on it from the host
// copies, and the focus stays on it.
TEST_P(Activation, DeactivationGreysTheStatusLineAndTheFocusComesBack) {
  const ActivationCase& row = GetParam();
  DialogDriver dialog = OpenWith(ThreePartDocument(row.shown));
  SetActiveWindow(dialog.Window());
  ASSERT_EQ(GetActiveWindow(), dialog.Window());
  SetFocus(dialog.Item(IDC_MULTIMEASURE_RESTS));
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_STATUS_TEXT));
  EXPECT_EQ(dialog.IsItemEnabled(IDC_COPY_BUTTON), row.copyEnabled);

  SetActiveWindow(HostWindow());
  ASSERT_EQ(GetActiveWindow(), HostWindow());
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_STATUS_TEXT));
  EXPECT_EQ(dialog.IsItemEnabled(IDC_COPY_BUTTON), row.copyEnabled);
  HostShowsPart(row.shownWhileInactive);
  SendMessageW(dialog.Window(), WM_TIMER, kCopyDialogPollTimer, 0);  // a poll
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_STATUS_TEXT));
  EXPECT_EQ(dialog.IsItemEnabled(IDC_COPY_BUTTON), row.copyEnabledAfter);

  SetActiveWindow(dialog.Window());
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_STATUS_TEXT));
  EXPECT_EQ(dialog.IsItemEnabled(IDC_COPY_BUTTON), row.copyEnabledAfter);
  EXPECT_EQ(GetFocus(), dialog.Item(IDC_MULTIMEASURE_RESTS));
}

INSTANTIATE_TEST_SUITE_P(
    Views, Activation,
    ::testing::Values(ActivationCase{"PartShownThenAnother", 2, 1, true, true},
                      ActivationCase{"ScoreShownThenAPart", 0, 3, false, true},
                      ActivationCase{"PartShownThenTheScore", 2, 0, true, false}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

// The person closed the last document window: the host names no current
// window, and the dialog stays usable and can be closed.
TEST_F(CopyDialog, WithoutAHostWindowActivationLeavesTheDialogEnabled) {
  DialogDriver dialog = OpenWith(ThreePartDocument(2));
  Host().Dialogs().SetCurrentWindow(nullptr);
  SetActiveWindow(HostWindow());
  Activate(dialog);
  ASSERT_EQ(GetActiveWindow(), dialog.Window());
  EXPECT_TRUE(dialog.IsEnabled());
  SendMessageW(dialog.Window(), 0x036D, 0, 0);  // the host's frame tells its floating windows
  EXPECT_TRUE(dialog.IsEnabled());
  dialog.CloseBySystemMenu();
  EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(CopyDialog, ReactivationCatchesUpWithTheHostAtOnce) {
  DialogDriver dialog = OpenWith(ThreePartDocument(0));
  dialog.SelectRow(IDC_PART_LIST, 2);  // Clarinet
  SetActiveWindow(HostWindow());
  HostShowsPart(1);
  // No messages pumped: no poll has run when the dialog is activated again.
  SetActiveWindow(dialog.Window());
  EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), u"Current part: Flute");
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (Rows{u"Oboe", u"Clarinet"}));
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), 1);
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
}

// Names by host version -----------------------------------------------------------------

struct NameCase {
  const char* name;
  uint32_t hostVersion;
  std::u16string flute;   // as listed
  std::u16string status;  // with Oboe shown
  const char* statusCall;
  const char* otherStatusCall;
};

std::ostream& operator<<(std::ostream& out, const NameCase& row) { return out << row.name; }

class NamesByHostVersion : public CopyDialog, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NamesByHostVersion, ListAndStatusUseTheNamesTheHostVersionAllows) {
  const NameCase& row = GetParam();
  DocumentBuilder document;
  document.Score();
  document.Part(1, "Flute").Name16(u"Flauto");
  document.Part(2, "Oboe").Name16(u"Oboe d'amore");
  document.CurrentPart(2);
  OpenDocument(document);
  StartPlugin(row.hostVersion);
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());

  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), Rows{row.flute});
  EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), row.status);
  EXPECT_GE(CallsOnItem(row.statusCall, IDC_STATUS_TEXT), 1u);
  EXPECT_EQ(CallsOnItem(row.otherStatusCall, IDC_STATUS_TEXT), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, NamesByHostVersion,
    ::testing::Values(NameCase{"BelowUnicodeHosts", 0x10FFFFFF, u"Not available (due to a bug)",
                               u"Current part: Not available (due to a bug)", "FX_SetDlgString",
                               "FX_SetDlgString_UTF16"},
                      NameCase{"NarrowPartNames", 0x12000000, u"Flute", u"Current part: Oboe",
                               "FX_SetDlgString_UTF16", "FX_SetDlgString"},
                      NameCase{"UnicodePartNames", 0x12050000, u"Flauto",
                               u"Current part: Oboe d'amore", "FX_SetDlgString_UTF16",
                               "FX_SetDlgString"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
