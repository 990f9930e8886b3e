// "Copy to Several Parts..." in the real plug-in: the second dialog it opens,
// the verdicts it shows part by part, selecting the ready parts, the copy to
// the selected parts as one named host edit with undo and redo, what it says
// about the parts it left alone, and how it follows the host while open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/support/ProcessCensus.h"
#include "tests/win/BeepCounter.h"
#include "tests/win/BothDialogs.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;
using simhost::SimDocument;
using simhost::SimPart;

typedef std::vector<std::u16string> Rows;

// Flute (1) has one staff and multi-measure rests over 13–16, 20–21 and 41;
// Oboe (2) is ready for it; Horns (3) have two staves; Violin (4) plays in
// 13 to 16 and 41, under Flute's rests; Viola (5) plays only in 17; part 6
// has no name. Every part has a layout of its own.
DocumentBuilder Orchestra(uint16_t shown = 2) {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3, 4, 5, 6, 7}).Pages(2).Measures(48).Systems(4, 12);
  builder.Part(1, "Flute").Staves({1}).Pages(3).Measures(48).Systems(6, 8);
  builder.Part(1, "Flute")
      .MultiMeasureRest(13, 17)
      .MultiMeasureRest(20, 22)
      .MultiMeasureRest(41, 42);
  builder.Part(2, "Oboe").Staves({2}).Pages(5).Measures(48).Systems(8, 6);
  builder.Part(3, "Horns").Staves({3, 4}).Pages(4).Measures(48).Systems(6, 8);
  builder.Part(4, "Violin").Staves({5}).Pages(4).Measures(48).Systems(6, 8);
  builder.Part(5, "Viola").Staves({6}).Pages(2).Measures(48).Systems(3, 16);
  builder.Part(6, "").Staves({7}).Pages(1).Measures(48).Systems(2, 24);
  for (int16_t measure : {13, 14, 15, 16, 41}) builder.Entries(5, measure, 0, 1);
  builder.Entries(6, 17, 1, 2);
  builder.CurrentPart(shown);
  return builder;
}

const char16_t kViolinUnderRests[] =
    u"Violin \u2014 notes under Flute's multi-measure rests in measures 13\u201316, 41";
// What a copy of Flute's layout (3 pages, 6 systems) makes of the parts
// ready for it.
const char16_t kOboeReady[] = u"Oboe \u2014 ready: 3 pages, 6 systems (now 5, 8)";
const char16_t kViolinReady[] = u"Violin \u2014 ready: 3 pages, 6 systems (now 4, 6)";
const char16_t kViolaReady[] = u"Viola \u2014 ready: 3 pages, 6 systems (now 2, 3)";
const char16_t kPart6Ready[] = u"Part 6 \u2014 ready: 3 pages, 6 systems (now 1, 2)";

// Rows of the source list for Orchestra().
const Rows kAllParts = {u"Flute", u"Oboe", u"Horns", u"Violin", u"Viola", u"Part 6"};

class CopyToPartsDialog : public PluginHostFixture {
 protected:
  // The document in the host, the copy dialog from the menu, and the
  // several-parts dialog from its button.
  DialogDriver OpenWith(const DocumentBuilder& document, uint32_t hostVersion = 0x12050000) {
    OpenDocument(document);
    before_ = Host().Documents().Current();
    StartPlugin(hostVersion);
    first_ = Invoke();
    EXPECT_TRUE(first_.IsOpen());
    return OpenSecond();
  }

  DialogDriver OpenSecond() {
    first_.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    DialogDriver dialog = DialogDriver::Newest(IDD_COPY_TO_PARTS);
    EXPECT_TRUE(dialog.IsOpen());
    return dialog;
  }

  // Makes `name` the source, as a click on its row does.
  static void ChooseSource(DialogDriver& dialog, const std::u16string& name) {
    const Rows rows = dialog.Rows(IDC_SOURCE_LIST);
    const auto found = std::find(rows.begin(), rows.end(), name);
    ASSERT_NE(found, rows.end()) << "no source row " << ::testing::PrintToString(name);
    dialog.SelectRow(IDC_SOURCE_LIST, static_cast<int>(found - rows.begin()));
  }

  // Selects exactly the target rows that begin with these part names, as
  // Ctrl+clicks do.
  static void ChooseTargets(DialogDriver& dialog, const std::vector<std::u16string>& names) {
    HWND list = dialog.Item(IDC_TARGET_LIST);
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    const Rows rows = dialog.Rows(IDC_TARGET_LIST);
    for (const std::u16string& name : names) {
      // A row is the name, then its verdict when there is a source.
      const auto found = std::find_if(rows.begin(), rows.end(), [&](const std::u16string& row) {
        return row == name || row.compare(0, name.size() + 1, name + u" ") == 0;
      });
      ASSERT_NE(found, rows.end()) << "no target row " << ::testing::PrintToString(name);
      SendMessageW(list, LB_SETSEL, TRUE, found - rows.begin());
    }
    SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    MessagePump::RunPending();
  }

  static std::vector<int> SelectedTargets(const DialogDriver& dialog) {
    std::vector<int> rows;
    HWND list = dialog.Item(IDC_TARGET_LIST);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
      if (SendMessageW(list, LB_GETSEL, row, 0) > 0) rows.push_back(row);
    return rows;
  }

  // Host calls of one function on one item of this dialog: the copy dialog
  // has items with the same IDs.
  static size_t CallsOnItemOf(const DialogDriver& dialog, const std::string& function,
                              int controlID) {
    size_t count = 0;
    for (const simhost::HostCall& call : Log().CallsTo(function))
      if (call.args.size() > 1 &&
          call.args[0] == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dialog.Window())) &&
          static_cast<int16_t>(call.args[1]) == controlID)
        ++count;
    return count;
  }

  const SimPart& PartNow(uint16_t id) const { return *Host().Documents().Current().FindPart(id); }
  const SimPart& PartBefore(uint16_t id) const { return *before_.FindPart(id); }

  // What a copy of Flute's layout onto each of `destinations` alone gives
  // it: each copy run from the copy dialog, as a person would, on a fresh
  // copy of `document` with the destination shown.
  std::map<uint16_t, SimPart> OnePartCopies(const DocumentBuilder& document, bool rests,
                                            const std::vector<uint16_t>& destinations) {
    std::map<uint16_t, SimPart> results;
    for (uint16_t destination : destinations) {
      DocumentBuilder shown = document;
      shown.CurrentPart(destination);
      OpenDocument(shown);
      Host().Edits().Reset();
      const std::u16string status = u"Current part: " + Host().Documents().CurrentPart()->name16;
      EXPECT_TRUE(MessagePump::RunUntil([&] { return first_.Text(IDC_STATUS_TEXT) == status; },
                                        kFollowTimeout));
      const Rows rows = first_.Rows(IDC_PART_LIST);
      const auto flute = std::find(rows.begin(), rows.end(), u"Flute");
      EXPECT_NE(flute, rows.end());
      if (flute == rows.end()) break;
      first_.SelectRow(IDC_PART_LIST, static_cast<int>(flute - rows.begin()));
      first_.SetChecked(IDC_MULTIMEASURE_RESTS, rests);
      first_.PressButton(IDC_COPY_BUTTON);
      EXPECT_EQ(Host().Edits().UndoStack().size(), 1u) << "one-part copy onto " << destination;
      results[destination] = *Host().Documents().Current().FindPart(destination);
    }
    Host().Edits().Reset();
    return results;
  }

  DialogDriver first_{nullptr};
  SimDocument before_;
};

// Opening ---------------------------------------------------------------------------

TEST_F(CopyToPartsDialog, TheButtonOpensTheDialogOnceAndTheCopyDialogStays) {
  DialogDriver dialog = OpenWith(Orchestra());
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Caption(), u"Copy Layout to Several Parts");
  EXPECT_TRUE(first_.IsOpen());
  EXPECT_EQ(dialog.Text(IDC_SOURCE_LABEL), u"Copy the layout &of:");
  EXPECT_EQ(dialog.Text(IDC_TARGET_LABEL), u"&To these parts:");
  // Every part but the score, the part shown now selected.
  EXPECT_EQ(dialog.Rows(IDC_SOURCE_LIST), kAllParts);
  EXPECT_EQ(dialog.SelectedRow(IDC_SOURCE_LIST), 1);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST).size(), 5u);
  EXPECT_TRUE(SelectedTargets(dialog).empty());
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"No parts selected (4 of 5 parts are ready)");
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_CLOSE_BUTTON));

  // Pressed again: the same window comes to the front.
  first_.PressButton(IDC_SEVERAL_PARTS_BUTTON);
  std::vector<HWND> mine;
  for (const simhost::OpenDialog& open : Host().Dialogs().OpenDialogs())
    if (open.resourceID == IDD_COPY_TO_PARTS) mine.push_back(open.window);
  EXPECT_EQ(mine, std::vector<HWND>{dialog.Window()});

  // Closed and opened again: a new window for the same dialog, filled afresh.
  dialog.PressButton(IDC_CLOSE_BUTTON);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_TRUE(first_.IsOpen());
  DialogDriver again = OpenSecond();
  EXPECT_EQ(again.Rows(IDC_SOURCE_LIST), kAllParts);
  EXPECT_EQ(again.SelectedRow(IDC_SOURCE_LIST), 1);
}

// One multi-measure rests choice ----------------------------------------------------

enum class Which { Copy, Several };
enum class Act { Tick, Untick, Close, Open };

struct RestsStep {
  Which dialog;
  Act act;
};

struct RestsCase {
  const char* name;
  std::vector<RestsStep> steps;  // after the copy dialog opened, both boxes ticked
};

std::ostream& operator<<(std::ostream& out, const RestsCase& row) { return out << row.name; }

class OneRestsChoice : public CopyToPartsDialog, public ::testing::WithParamInterface<RestsCase> {};

// After every step each open dialog shows the one choice, and the verdicts
// follow it: Violin plays under Flute's rests.
TEST_P(OneRestsChoice, BothDialogsShowTheLastChoiceMadeInEither) {
  OpenDocument(Orchestra());
  StartPlugin();
  first_ = Invoke();
  ASSERT_TRUE(first_.IsOpen());
  DialogDriver second(nullptr);
  bool choice = true;  // the first opening after the plug-in is loaded
  for (const RestsStep& step : GetParam().steps) {
    DialogDriver& dialog = step.dialog == Which::Copy ? first_ : second;
    const int box = step.dialog == Which::Copy ? IDC_MULTIMEASURE_RESTS : IDC_TARGET_RESTS;
    switch (step.act) {
      case Act::Tick:
      case Act::Untick:
        choice = step.act == Act::Tick;
        dialog.SetChecked(box, choice);
        break;
      case Act::Close:
        dialog.PressButton(IDC_CLOSE_BUTTON);
        break;
      case Act::Open:
        if (step.dialog == Which::Copy) {
          first_ = Invoke();
        } else {
          second = OpenSecond();
          ChooseSource(second, u"Flute");
        }
        break;
    }
    SCOPED_TRACE(static_cast<int>(&step - GetParam().steps.data()));
    if (first_.IsOpen()) {
      EXPECT_EQ(first_.IsChecked(IDC_MULTIMEASURE_RESTS), choice);
    }
    if (second.IsOpen()) {
      EXPECT_EQ(second.IsChecked(IDC_TARGET_RESTS), choice);
      EXPECT_EQ(second.Rows(IDC_TARGET_LIST)[2],
                std::u16string(choice ? kViolinUnderRests : kViolinReady));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OneRestsChoice,
    ::testing::Values(RestsCase{"ChangedInTheFirstBeforeTheSecondOpens",
                                {{Which::Copy, Act::Untick}, {Which::Several, Act::Open}}},
                      RestsCase{"ChangedInTheSecondWhileBothAreOpen",
                                {{Which::Several, Act::Open},
                                 {Which::Several, Act::Untick},
                                 {Which::Several, Act::Tick},
                                 {Which::Several, Act::Untick}}},
                      RestsCase{"ChangedInTheFirstWhileBothAreOpen",
                                {{Which::Several, Act::Open},
                                 {Which::Copy, Act::Untick},
                                 {Which::Copy, Act::Tick},
                                 {Which::Copy, Act::Untick}}},
                      RestsCase{"FirstReopenedAfterAChangeInTheSecond",
                                {{Which::Several, Act::Open},
                                 {Which::Copy, Act::Close},
                                 {Which::Several, Act::Untick},
                                 {Which::Copy, Act::Open}}},
                      RestsCase{"SecondReopenedAfterAChangeInTheFirst",
                                {{Which::Several, Act::Open},
                                 {Which::Several, Act::Close},
                                 {Which::Copy, Act::Untick},
                                 {Which::Several, Act::Open}}},
                      RestsCase{"BothClosedAndReopened",
                                {{Which::Several, Act::Open},
                                 {Which::Several, Act::Untick},
                                 {Which::Several, Act::Close},
                                 {Which::Copy, Act::Close},
                                 {Which::Copy, Act::Open},
                                 {Which::Several, Act::Open}}}),
    [](const ::testing::TestParamInfo<RestsCase>& info) { return info.param.name; });

TEST_F(CopyToPartsDialog, TeardownEndsAnOpenWindow) {
  DialogDriver dialog = OpenWith(Orchestra());
  ASSERT_TRUE(dialog.IsOpen());
  Plugin().Terminate(0);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_FALSE(first_.IsOpen());
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());
  EXPECT_EQ(census::TimerMessagesDuring(300), 0) << "a timer outlived its dialog";
}

// A host that destroys its ended dialogs only later keeps the window after
// the close: nothing of the closed dialog polls it.
TEST_F(CopyToPartsDialog, AClosedWindowThatTheHostKeepsIsNotPolled) {
  Host().Dialogs().SetEndDialogHides(true);
  DialogDriver dialog = OpenWith(Orchestra());
  const HWND window = dialog.Window();
  dialog.PressButton(IDC_CLOSE_BUTTON);
  ASSERT_TRUE(IsWindow(window));
  ASSERT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(census::TimerMessagesFor({window}, 600), 0);
}

// Verdicts --------------------------------------------------------------------------

struct VerdictCase {
  const char* name;
  std::u16string source;
  bool rests;
  Rows rows;
  std::u16string status;  // nothing selected
};

std::ostream& operator<<(std::ostream& out, const VerdictCase& row) { return out << row.name; }

class Verdicts : public CopyToPartsDialog, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdicts, EachRowNamesThePartAndWhetherItCanTakeTheLayout) {
  const VerdictCase& row = GetParam();
  DialogDriver dialog = OpenWith(Orchestra());
  dialog.SetChecked(IDC_TARGET_RESTS, row.rests);
  ChooseSource(dialog, row.source);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST), row.rows);
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), row.status);
  // Judging reads the host only.
  EXPECT_EQ(Host().Documents().Current(), before_);
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  EXPECT_EQ(HostCurrentPart(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Verdicts,
    ::testing::Values(
        VerdictCase{"FluteWithRests",
                    u"Flute",
                    true,
                    {kOboeReady, u"Horns \u2014 2 staves (Flute has 1)", kViolinUnderRests,
                     kViolaReady, kPart6Ready},
                    u"No parts selected (3 of 5 parts are ready)"},
        // Unticking the rests clears what only the rests stood in the way of.
        VerdictCase{"FluteWithoutRests",
                    u"Flute",
                    false,
                    {kOboeReady, u"Horns \u2014 2 staves (Flute has 1)", kViolinReady, kViolaReady,
                     kPart6Ready},
                    u"No parts selected (4 of 5 parts are ready)"},
        VerdictCase{"TwoStaves",
                    u"Horns",
                    true,
                    {u"Flute \u2014 1 staff (Horns has 2)", u"Oboe \u2014 1 staff (Horns has 2)",
                     u"Violin \u2014 1 staff (Horns has 2)", u"Viola \u2014 1 staff (Horns has 2)",
                     u"Part 6 \u2014 1 staff (Horns has 2)"},
                    u"No parts selected (0 of 5 parts are ready)"},
        // A part without a name is named by its number, as source and in the verdicts.
        VerdictCase{"UnnamedPart",
                    u"Part 6",
                    true,
                    {u"Flute \u2014 ready: 1 page, 2 systems (now 3, 6)",
                     u"Oboe \u2014 ready: 1 page, 2 systems (now 5, 8)",
                     u"Horns \u2014 2 staves (Part 6 has 1)",
                     u"Violin \u2014 ready: 1 page, 2 systems (now 4, 6)",
                     u"Viola \u2014 ready: 1 page, 2 systems (now 2, 3)"},
                    u"No parts selected (4 of 5 parts are ready)"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

TEST_F(CopyToPartsDialog, RestsWithSeveralRangesAndTheRowsThatFollowTheBox) {
  DocumentBuilder document = Orchestra();
  // Violin also plays under the rest over 20 and 21.
  document.Entries(5, 21, 0, 1);
  DialogDriver dialog = OpenWith(document);
  ChooseSource(dialog, u"Flute");
  EXPECT_EQ(
      dialog.Rows(IDC_TARGET_LIST)[2],
      u"Violin \u2014 notes under Flute's multi-measure rests in measures 13\u201316, 21, 41");
  dialog.SetChecked(IDC_TARGET_RESTS, false);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[2], kViolinReady);
  dialog.SetChecked(IDC_TARGET_RESTS, true);
  EXPECT_EQ(
      dialog.Rows(IDC_TARGET_LIST)[2],
      u"Violin \u2014 notes under Flute's multi-measure rests in measures 13\u201316, 21, 41");
}

// Selecting -------------------------------------------------------------------------

TEST_F(CopyToPartsDialog, SelectAllTakesTheReadyPartsAndSelectNoneNothing) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Horns"});  // not ready: Select All lets it go
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"0 of 1 selected part is ready");
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON));

  dialog.PressButton(IDC_SELECT_ALL);
  EXPECT_EQ(SelectedTargets(dialog), (std::vector<int>{0, 3, 4}));  // Oboe, Viola, Part 6
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"3 of 3 selected parts are ready");
  Activate(dialog);
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_COPY_BUTTON));

  ChooseTargets(dialog, {u"Oboe", u"Horns", u"Violin"});
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"1 of 3 selected parts is ready");
  Activate(dialog);
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_COPY_BUTTON));

  dialog.PressButton(IDC_SELECT_NONE);
  EXPECT_TRUE(SelectedTargets(dialog).empty());
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"No parts selected (3 of 5 parts are ready)");
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
}

TEST_F(CopyToPartsDialog, ChangingTheSourceKeepsTheTargetsSelected) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Viola", u"Part 6"});
  ChooseSource(dialog, u"Oboe");
  // Flute is now a target; Viola and Part 6 stay selected.
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[0], u"Flute \u2014 ready: 5 pages, 8 systems (now 3, 6)");
  EXPECT_EQ(SelectedTargets(dialog), (std::vector<int>{3, 4}));
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"2 of 2 selected parts are ready");
}

// Copying ---------------------------------------------------------------------------

TEST_F(CopyToPartsDialog, CopiesToTheReadyPartsAsOneEditAndNamesThePartLeftAlone) {
  const DocumentBuilder document = Orchestra();
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(document);
  // The reference: one-part copies from the copy dialog on copies of the document.
  const std::map<uint16_t, SimPart> alone = OnePartCopies(document, true, {2, 5});
  ASSERT_EQ(alone.size(), 2u);
  ASSERT_NE(alone.at(2), PartBefore(2));
  OpenDocument(document);
  ASSERT_TRUE(MessagePump::RunUntil([&] { return HostCurrentPart() == 2; }, kFollowTimeout));

  ChooseSource(dialog, u"Flute");
  dialog.SetChecked(IDC_TARGET_RESTS, true);
  ChooseTargets(dialog, {u"Oboe", u"Violin", u"Viola"});
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"2 of 3 selected parts are ready");
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);

  // Oboe and Viola as a copy onto each alone gives them, byte for byte.
  EXPECT_EQ(PartNow(2), alone.at(2)) << simhost::DescribeDifferences(alone.at(2), PartNow(2));
  EXPECT_EQ(PartNow(5), alone.at(5)) << simhost::DescribeDifferences(alone.at(5), PartNow(5));
  for (uint16_t untouched : {0, 1, 3, 4, 6})
    EXPECT_EQ(PartNow(untouched), PartBefore(untouched))
        << "part " << untouched << ": "
        << simhost::DescribeDifferences(PartBefore(untouched), PartNow(untouched));
  EXPECT_EQ(HostCurrentPart(), 2);

  // One edit, named after the source and the parts it went to.
  const auto& edits = Host().Edits().UndoStack();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].name, u"Copy Layout (from Flute to 2 parts)");
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16"), 1u);
  EXPECT_FALSE(Host().Edits().IsOpen());
  // Redrawn as after a one-part copy.
  ASSERT_EQ(Log().CallsTo("FX_GetCurERegions").size(), 1u);
  const auto redraws = Log().CallsTo("FX_RedrawMusic");
  ASSERT_EQ(redraws.size(), 1u);
  EXPECT_EQ(redraws[0].args[0], Log().CallsTo("FX_GetCurERegions")[0].args[2]);

  // One message, naming the part that was not ready and why.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Parts Not Copied");
  EXPECT_EQ(boxes.Boxes()[0].text,
            std::u16string(u"The layout of 'Flute' was copied to 2 parts. This part was not "
                           u"ready and was left as it was:\n\n") +
                kViolinUnderRests);
  EXPECT_EQ(boxes.Boxes()[0].owner, dialog.Window());
  EXPECT_TRUE(dialog.IsOpen());

  // One undo restores every part; redo brings them all back.
  const SimDocument copied = Host().Documents().Current();
  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(Host().Documents().Current(), before_)
      << simhost::DescribeDifferences(before_, Host().Documents().Current());
  ASSERT_TRUE(Host().Edits().Redo());
  EXPECT_EQ(Host().Documents().Current(), copied)
      << simhost::DescribeDifferences(copied, Host().Documents().Current());
}

// Viola stops being ready after the dialog judged it and before the press
// (a note entered under Flute's rest, which no poll judges): the copy judges
// it again, leaves it alone, counts only the part it wrote, and the rows
// show the verdicts as they are after the copy.
TEST_F(CopyToPartsDialog, APartThatStoppedBeingReadyIsNamedAndNotCounted) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Viola"});
  ASSERT_EQ(dialog.Text(IDC_TARGET_STATUS), u"2 of 2 selected parts are ready");
  DocumentBuilder edited = Orchestra();
  edited.Entries(6, 14, 0, 1);
  Host().Documents().Current().entries = edited.Get().entries;
  const SimPart violaBefore = PartNow(5);
  // Read while the message is open: judged again before it, not afterwards
  // by whatever activation the box's closing brings.
  std::u16string violaRow;
  boxes.SetWhileOpen([&](HWND) { violaRow = dialog.Rows(IDC_TARGET_LIST)[3]; });
  // Sent as the button sends it: a click could activate the dialog first,
  // and activation judges again before the copy.
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_COPY_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(dialog.Item(IDC_COPY_BUTTON)));

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Parts Not Copied");
  EXPECT_EQ(boxes.Boxes()[0].text,
            u"The layout of 'Flute' was copied to 1 part. This part was not ready and was left "
            u"as it was:\n\nViola \u2014 notes under Flute's multi-measure rests in "
            u"measure 14");
  EXPECT_NE(PartNow(2), PartBefore(2));
  EXPECT_EQ(PartNow(5), violaBefore);
  EXPECT_EQ(violaRow, u"Viola \u2014 notes under Flute's multi-measure rests in measure 14");
}

// Oboe and Viola get Flute's layout from a first copy. Judged again they
// already have it: not ready, left alone by Select All, "Copy Layout" grey
// while only they (and parts not ready) are selected, counted apart in the
// status line, and a second copy with Part 6 writes Part 6 alone, names only
// Part 6 in its undo step and says nothing of them.
TEST_F(CopyToPartsDialog, PartsThatAlreadyHaveTheLayoutAreCountedApartAndLeftAsTheyAre) {
  MessageBoxCatcher boxes;
  BeepCounter beeps(Plugin().Handle());
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Viola"});
  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_TRUE(boxes.Boxes().empty());
  const SimPart oboe = PartNow(2);
  const SimPart viola = PartNow(5);
  ASSERT_NE(oboe, PartBefore(2));

  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST),
            (Rows{u"Oboe \u2014 already has Flute's layout", u"Horns \u2014 2 staves (Flute has 1)",
                  kViolinUnderRests, u"Viola \u2014 already has Flute's layout", kPart6Ready}));
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"Copied Flute's layout onto 2 parts.");
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON)) << "Oboe and Viola are still selected";

  dialog.PressButton(IDC_SELECT_NONE);
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS),
            u"No parts selected (1 of 5 parts are ready); 2 already have Flute's layout.");
  dialog.PressButton(IDC_SELECT_ALL);
  EXPECT_EQ(SelectedTargets(dialog), std::vector<int>{4});  // Part 6 alone
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"1 of 1 selected part is ready");

  ChooseTargets(dialog, {u"Oboe", u"Violin", u"Viola"});
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS),
            u"0 of 3 selected parts are ready; 2 already have Flute's layout.");
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
  PressEnter(dialog);
  EXPECT_EQ(beeps.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
  ChooseTargets(dialog, {u"Oboe"});
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS),
            u"0 of 1 selected part is ready; 1 already has Flute's layout.");

  ChooseTargets(dialog, {u"Oboe", u"Viola", u"Part 6"});
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS),
            u"1 of 3 selected parts is ready; 2 already have Flute's layout.");
  Activate(dialog);
  EXPECT_TRUE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 2u);
  EXPECT_EQ(Host().Edits().UndoStack()[1].name, u"Copy Layout (from Flute to 1 part)");
  EXPECT_EQ(PartNow(2), oboe) << simhost::DescribeDifferences(oboe, PartNow(2));
  EXPECT_EQ(PartNow(5), viola) << simhost::DescribeDifferences(viola, PartNow(5));
  EXPECT_NE(PartNow(6), PartBefore(6));
  EXPECT_TRUE(boxes.Boxes().empty()) << "no part was left out that a copy could have written";
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[4], u"Part 6 \u2014 already has Flute's layout");
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"Copied Flute's layout onto Part 6.");
}

// A source without a name is named by its number in the rows of the parts
// that already have its layout.
TEST_F(CopyToPartsDialog, AnUnnamedSourceIsNamedByItsNumberInTheRowsThatHaveItsLayout) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Part 6");
  ChooseTargets(dialog, {u"Viola"});
  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[4], u"Viola \u2014 already has Part 6's layout");
  dialog.PressButton(IDC_SELECT_NONE);
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS),
            u"No parts selected (3 of 5 parts are ready); 1 already has Part 6's layout.");
}

TEST_F(CopyToPartsDialog, OnePartIsNamedInTheSingular) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Part 6"});
  PressEnter(dialog);  // the default button
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout (from Flute to 1 part)");
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_NE(PartNow(6), PartBefore(6));
}

TEST_F(CopyToPartsDialog, RefusedSavesAreNamedPartByPartInOneWarning) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(Orchestra());
  Host().Documents().Refuse(
      simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage).InPart(2).Number(2));
  Host().Documents().Refuse(
      simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage).InPart(5).Number(1));
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Viola", u"Part 6"});
  dialog.PressButton(IDC_COPY_BUTTON);

  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Layout Partly Copied");
  // The parts in the box's list, which holds as many as there are.
  EXPECT_EQ(boxes.Boxes()[0].text,
            u"The host did not accept all of the layout of 'Flute'. The rest of the layout was "
            u"copied. Edit > Undo restores the parts as they were before the copy.\n\nNot "
            u"copied:\n\nOboe: pages 2\u20133\nViola: pages 1\u20133");
  EXPECT_EQ(boxes.Boxes()[0].rows, Rows({u"Oboe: pages 2\u20133", u"Viola: pages 1\u20133"}));
}

struct InsideCase {
  const char* name;
  bool withoutUndo;  // the host opens no edit: the copy asks first
  std::vector<std::u16string> targets;
  std::u16string box;
};

std::ostream& operator<<(std::ostream& out, const InsideCase& row) { return out << row.name; }

class NoCopyInsideACopy : public CopyToPartsDialog,
                          public ::testing::WithParamInterface<InsideCase> {};

// A message box's loop keeps both dialogs working: a press of either copy
// button there must not start a copy inside the one that is speaking.
TEST_P(NoCopyInsideACopy, PressesWhileItsBoxIsOpenStartNothing) {
  const InsideCase& row = GetParam();
  MessageBoxCatcher boxes;
  boxes.SetAnswer(row.withoutUndo ? IDYES : IDOK);
  DialogDriver dialog = OpenWith(Orchestra());
  first_.SelectRow(IDC_PART_LIST, 0);  // Flute onto Oboe, in the copy dialog
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, row.targets);
  if (row.withoutUndo) Host().Edits().RefuseNextStart();
  auto starts = [] {
    return Log().Count("FX_StartFinaleEdit_UTF16") + Log().Count("FX_StartFinaleEdit");
  };
  size_t startsWhileOpen = 0;
  size_t savesWhileOpen = 0;
  boxes.SetWhileOpen([&](HWND) {
    const size_t startsBefore = starts();
    const size_t savesBefore = Log().Count("FX_SaveEData");
    SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_COPY_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(dialog.Item(IDC_COPY_BUTTON)));
    if (row.withoutUndo) first_.PressButton(IDC_COPY_BUTTON);
    startsWhileOpen += starts() - startsBefore;
    savesWhileOpen += Log().Count("FX_SaveEData") - savesBefore;
  });
  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, row.box);
  EXPECT_EQ(startsWhileOpen, 0u);
  EXPECT_EQ(savesWhileOpen, 0u);
  EXPECT_EQ(Host().Edits().UndoStack().size(), row.withoutUndo ? 0u : 1u);
  EXPECT_NE(PartNow(2), PartBefore(2));  // the copy itself went on
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NoCopyInsideACopy,
    ::testing::Values(
        InsideCase{"TheMessageAfterTheCopy", false, {u"Oboe", u"Violin"}, u"Parts Not Copied"},
        InsideCase{
            "TheQuestionBeforeACopyWithoutUndo", true, {u"Oboe", u"Viola"}, u"Copy Without Undo?"}),
    [](const ::testing::TestParamInfo<InsideCase>& info) { return info.param.name; });

// An answer the copy cannot use, met while it reads the source, stops it
// before it writes: the dialog says so in the handler's own box, as the
// copy dialog does, and not as parts that were not ready.
TEST_F(CopyToPartsDialog, AnUnexpectedAnswerBeforeAnyWriteShowsTheHandlersBoxAlone) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Viola"});
  // From now on Flute's pages come back a byte short.
  Host().Documents().SetRecordTamper([](simhost::HostCallKind call, const simhost::RecordKey& asked,
                                        uint16_t*, int32_t* loaded, int32_t* answer) {
    if (call == simhost::HostCallKind::Load && asked.tag == simhost::kTagPage && *answer != 0 &&
        simhost::SimHost::Get().Documents().Current().currentPartID == 1)
      *loaded = static_cast<int32_t>(simhost::kPageSize) - 1;
  });
  dialog.PressButton(IDC_COPY_BUTTON);
  Host().Documents().SetRecordTamper(nullptr);

  EXPECT_EQ(Host().Documents().Current(), before_)
      << simhost::DescribeDifferences(before_, Host().Documents().Current());
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Error - Can't Copy");
  EXPECT_EQ(boxes.Boxes()[0].text,
            u"The layout could not be copied: Finale answered in a way this plug-in does not "
            u"expect. Nothing was changed.");
  EXPECT_TRUE(boxes.Boxes()[0].rows.empty());
  EXPECT_EQ(boxes.Boxes()[0].style, static_cast<uint32_t>(MB_ICONERROR | MB_OK));
}

TEST_F(CopyToPartsDialog, DeclinedCopyWithoutUndoWritesNothingAndSaysNothingMore) {
  MessageBoxCatcher boxes;
  boxes.SetAnswer(IDNO);
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Violin"});
  Host().Edits().RefuseNextStart();
  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Copy Without Undo?");
  EXPECT_EQ(Host().Documents().Current(), before_);
}

// Nothing to copy -------------------------------------------------------------------

struct NothingReadyCase {
  const char* name;
  uint16_t shown;
  std::u16string source;  // empty: as the dialog opened
  std::vector<std::u16string> targets;
  std::u16string status;
};

std::ostream& operator<<(std::ostream& out, const NothingReadyCase& row) { return out << row.name; }

class NothingReady : public CopyToPartsDialog,
                     public ::testing::WithParamInterface<NothingReadyCase> {};

TEST_P(NothingReady, CopyIsDisabledAndEnterBeeps) {
  const NothingReadyCase& row = GetParam();
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(Orchestra(row.shown));
  if (!row.source.empty()) ChooseSource(dialog, row.source);
  ChooseTargets(dialog, row.targets);
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), row.status);
  Activate(dialog);
  EXPECT_FALSE(dialog.IsItemEnabled(IDC_COPY_BUTTON));

  BeepCounter beeps(Plugin().Handle());
  ASSERT_TRUE(beeps.IsListening());
  Log().Clear();
  PressEnter(dialog);
  EXPECT_EQ(beeps.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16") + Log().Count("FX_StartFinaleEdit"), 0u);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Host().Documents().Current(), before_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingReady,
    ::testing::Values(
        NothingReadyCase{
            "NothingSelected", 2, u"Flute", {}, u"No parts selected (3 of 5 parts are ready)"},
        NothingReadyCase{"OnlyPartsThatAreNotReady",
                         2,
                         u"Flute",
                         {u"Horns", u"Violin"},
                         u"0 of 2 selected parts are ready"},
        // The score shown: no source is selected, and nothing is judged.
        NothingReadyCase{
            "NoSource", 0, u"", {u"Oboe"}, u"Select the part whose layout is to be copied"}),
    [](const ::testing::TestParamInfo<NothingReadyCase>& info) { return info.param.name; });

// Following the host ----------------------------------------------------------------

TEST_F(CopyToPartsDialog, KeepsItsChoicesWhenTheHostShowsAnotherPart) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Viola"});
  const Rows rows = dialog.Rows(IDC_TARGET_LIST);

  HostShowsPart(4);
  ASSERT_TRUE(MessagePump::RunUntil(
      [&] { return first_.Text(IDC_STATUS_TEXT) == u"Current part: Violin"; }, kFollowTimeout));
  MessagePump::RunFor(400);  // two more polls of the second dialog
  SetActiveWindow(HostWindow());
  Activate(dialog);
  EXPECT_EQ(dialog.SelectedRow(IDC_SOURCE_LIST), 0);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST), rows);
  EXPECT_EQ(SelectedTargets(dialog), (std::vector<int>{0, 3}));

  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout (from Flute to 2 parts)");
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(HostCurrentPart(), 4);  // the part the host showed before the copy
}

TEST_F(CopyToPartsDialog, APartRemovedWhileOpenLeavesBothListsAtTheNextRefresh) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe", u"Violin", u"Part 6"});

  // The same document without Viola: the part chain ends before it.
  DocumentBuilder shrunk = Orchestra();
  shrunk.Part(5, "Viola").Without(simhost::kTagPart, 5);
  OpenDocument(shrunk);
  EXPECT_TRUE(MessagePump::RunUntil(
      [&] {
        return dialog.Rows(IDC_SOURCE_LIST) == Rows{u"Flute", u"Oboe", u"Horns", u"Violin"};
      },
      kFollowTimeout));
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST),
            (Rows{kOboeReady, u"Horns \u2014 2 staves (Flute has 1)", kViolinUnderRests}));
  EXPECT_EQ(dialog.SelectedRow(IDC_SOURCE_LIST), 0);
  EXPECT_EQ(SelectedTargets(dialog), (std::vector<int>{0, 2}));
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"1 of 2 selected parts is ready");
}

TEST_F(CopyToPartsDialog, ReactivationJudgesADocumentEditedInTheHost) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ASSERT_EQ(dialog.Rows(IDC_TARGET_LIST)[3], kViolaReady);
  SetActiveWindow(HostWindow());
  // The person enters a note under Flute's rest in Viola's staff.
  DocumentBuilder edited = Orchestra();
  edited.Entries(6, 14, 0, 1);
  Host().Documents().Current().entries = edited.Get().entries;
  Activate(dialog);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[3],
            u"Viola \u2014 notes under Flute's multi-measure rests in measure 14");
}

// Another program in front and gone again edits nothing: the verdicts stand
// and nothing is judged again. Gone on from there to the host, the person may
// have edited the document: back in the dialog, it is judged again. The
// activation moves within this thread only: a window of another program is
// what Windows hands over as "no window of this thread" (SetActiveWindow with
// none), and the foreground of the display, which the other test programs
// share, is not needed.
TEST_F(CopyToPartsDialog, AnotherProgramInFrontJudgesNothingAgainUnlessTheHostWasVisited) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe"});
  const Rows rows = dialog.Rows(IDC_TARGET_LIST);
  const std::u16string status = dialog.Text(IDC_TARGET_STATUS);
  ASSERT_EQ(rows[3], kViolaReady);
  Activate(dialog);
  MessagePump::RunPending();
  Log().Clear();

  SetActiveWindow(nullptr);  // another program in front
  MessagePump::RunPending();
  Activate(dialog);  // and gone again
  MessagePump::RunPending();
  ASSERT_EQ(GetActiveWindow(), dialog.Window());
  EXPECT_EQ(Log().Count("FX_SetCurrentPartID"), 0u) << "judged again";
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST), rows);
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), status);

  SetActiveWindow(nullptr);  // another program in front
  MessagePump::RunPending();
  // On to the host, where the person enters a note under Flute's rest in
  // Viola's staff; the dialog hears nothing of it but its poll.
  SetActiveWindow(HostWindow());
  DocumentBuilder edited = Orchestra();
  edited.Entries(6, 14, 0, 1);
  Host().Documents().Current().entries = edited.Get().entries;
  SendMessageW(dialog.Window(), WM_TIMER, kSeveralPartsPollTimer, 0);  // a poll
  SetActiveWindow(nullptr);                                            // back to the other program
  MessagePump::RunPending();
  Activate(dialog);
  MessagePump::RunPending();
  ASSERT_EQ(GetActiveWindow(), dialog.Window());
  EXPECT_TRUE(MessagePump::RunUntil(
      [&] {
        return dialog.Rows(IDC_TARGET_LIST)[3] ==
               u"Viola \u2014 notes under Flute's multi-measure rests in measure 14";
      },
      5000));
}

TEST_F(CopyToPartsDialog, PollingWithoutChangeRebuildsNothing) {
  DialogDriver dialog = OpenWith(Orchestra());
  ChooseSource(dialog, u"Flute");
  ChooseTargets(dialog, {u"Oboe"});
  HWND list = dialog.Item(IDC_TARGET_LIST);
  SendMessageW(list, LB_SETTOPINDEX, 2, 0);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  Log().Clear();
  MessagePump::RunFor(1000);  // five polls
  // The host was polled (each poll walks the chain of seven), and nothing of
  // this dialog was set again.
  EXPECT_GE(Log().Count("FX_GetNextPartID"), 2u * 7u);
  EXPECT_EQ(CallsOnItemOf(dialog, "FX_SetDlgString_UTF16", IDC_TARGET_STATUS), 0u);
  EXPECT_EQ(CallsOnItemOf(dialog, "FX_EnableDlgItem", IDC_COPY_BUTTON), 0u);
  EXPECT_EQ(SelectedTargets(dialog), std::vector<int>{0});
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top);
}

TEST_F(CopyToPartsDialog, RowsReadAnewKeepTheSelectionCaretAnchorAndScrollPosition) {
  DialogDriver dialog = OpenWith(ThirtyParts(1));
  ChooseTargets(dialog, {u"Part 25x", u"Part 30x"});
  HWND list = dialog.Item(IDC_TARGET_LIST);
  SendMessageW(list, LB_SETTOPINDEX, 15, 0);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  ASSERT_GT(top, 0) << "the list must be scrolled for this test";
  ASSERT_EQ(dialog.Rows(IDC_TARGET_LIST)[28],
            u"Part 30x \u2014 notes under Part 1x's multi-measure rests in measure 6");

  // The caret and the anchor of a Shift+click on rows that are not selected
  // (selecting a row moves both to it).
  SendMessageW(list, LB_SETCARETINDEX, 25, TRUE);
  SendMessageW(list, LB_SETANCHORINDEX, 24, 0);
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);

  // Every row reads anew while the judging starts over, each in its place.
  dialog.SetChecked(IDC_TARGET_RESTS, false);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[28],
            u"Part 30x \u2014 ready: 0 pages, 0 systems (as now)");
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top);
  EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), 25);
  EXPECT_EQ(SendMessageW(list, LB_GETANCHORINDEX, 0, 0), 24);
  EXPECT_EQ(SelectedTargets(dialog), (std::vector<int>{23, 28}));
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"2 of 2 selected parts are ready");
}

// Host versions ---------------------------------------------------------------------

struct HostCase {
  const char* name;
  uint32_t hostVersion;
  const char* startCall;
  std::u16string editName;
  std::u16string oboeRow;
};

std::ostream& operator<<(std::ostream& out, const HostCase& row) { return out << row.name; }

class HostVersions : public CopyToPartsDialog, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostVersions, RowsAndEditNameAsTheHostTakesThem) {
  const HostCase& row = GetParam();
  DocumentBuilder document = Orchestra();
  document.Part(1, "Flute").Name16(u"Fl\u00FBte");
  DialogDriver dialog = OpenWith(document, row.hostVersion);
  dialog.SelectRow(IDC_SOURCE_LIST, 0);
  dialog.PressButton(IDC_SELECT_ALL);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[0], row.oboeRow);
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Log().CallsTo(row.startCall).size(), 1u);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, row.editName);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostVersions,
    ::testing::Values(
        // 8-bit rows cannot carry the dash: a hyphen stands in for it.
        HostCase{"BelowUnicodeHosts", 0x10FFFFFF, "FX_StartFinaleEdit",
                 u"Copy Layout (from Not available (due to a bug) to 3 parts)",
                 u"Not available (due to a bug) - ready: 3 pages, 6 systems (now 5, 8)"},
        HostCase{"NarrowPartNames", 0x12000000, "FX_StartFinaleEdit_UTF16",
                 u"Copy Layout (from Flute to 3 parts)",
                 u"Oboe - ready: 3 pages, 6 systems (now 5, 8)"},
        // The last host before UTF-16 names and the first with them.
        HostCase{"JustBeforeUnicodePartNames", 0x1203FFFF, "FX_StartFinaleEdit_UTF16",
                 u"Copy Layout (from Flute to 3 parts)",
                 u"Oboe - ready: 3 pages, 6 systems (now 5, 8)"},
        HostCase{"FirstWithUnicodePartNames", 0x12040000, "FX_StartFinaleEdit_UTF16",
                 u"Copy Layout (from Fl\u00FBte to 3 parts)", kOboeReady},
        HostCase{"UnicodePartNames", 0x12050000, "FX_StartFinaleEdit_UTF16",
                 u"Copy Layout (from Fl\u00FBte to 3 parts)", kOboeReady}),
    [](const ::testing::TestParamInfo<HostCase>& info) { return info.param.name; });

}  // namespace
