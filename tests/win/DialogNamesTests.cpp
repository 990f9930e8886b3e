// The names both dialogs of the real plug-in show: a part renamed in the host
// reads anew at the next poll, with the selection and the scroll position
// kept and the list rebuilt once at most; a part without a name is "Part" and its
// number in rows, status line, edit name and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/BothDialogs.h"
#include "tests/win/ListResetCounter.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;

typedef std::vector<std::u16string> Rows;

struct RenameCase {
  const char* name;
  uint16_t renamed;
  int listID;  // the list whose rows are checked (of the dialog holding it)
  size_t row;  // the row that reads anew
  std::u16string rowAfter;
  std::u16string copyStatus;  // the copy dialog's status line afterwards
};

std::ostream& operator<<(std::ostream& out, const RenameCase& row) { return out << row.name; }

class RenamedInTheHost : public BothDialogs, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenamedInTheHost, TheRowReadsAnewAtTheNextPollAndNothingElseMoves) {
  const RenameCase& row = GetParam();
  OpenBoth(ThirtyParts(2));
  SelectNamed(several_, IDC_SOURCE_LIST, u"Part 1x");
  ChooseTargets(several_, {u"Part 25x", u"Part 30x"});
  copy_.SelectRow(IDC_PART_LIST, 20);
  DialogDriver& dialog = row.listID == IDC_PART_LIST ? copy_ : several_;
  HWND list = dialog.Item(row.listID);
  SendMessageW(list, LB_SETTOPINDEX, 12, 0);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  ASSERT_GT(top, 0) << "the list must be scrolled for this test";
  Rows expected = dialog.Rows(row.listID);
  ASSERT_LT(row.row, expected.size());
  expected[row.row] = row.rowAfter;
  const int copySelected = copy_.SelectedRow(IDC_PART_LIST);
  const int sourceSelected = several_.SelectedRow(IDC_SOURCE_LIST);
  const std::u16string severalStatus = several_.Text(IDC_TARGET_STATUS);

  ResetCounter resets(list);
  Host().Documents().Current().FindPart(row.renamed)->name16 = u"Renamed";
  EXPECT_TRUE(
      MessagePump::RunUntil([&] { return dialog.Rows(row.listID) == expected; }, kFollowTimeout))
      << ::testing::PrintToString(dialog.Rows(row.listID)[row.row]);
  // At most one rebuild (the target list changes the row in place), and
  // two more polls change nothing.
  const int rebuilds = resets.Count();
  EXPECT_LE(rebuilds, 1);
  MessagePump::RunFor(450);
  EXPECT_EQ(dialog.Rows(row.listID), expected);
  EXPECT_EQ(resets.Count(), rebuilds);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), top);
  EXPECT_EQ(copy_.SelectedRow(IDC_PART_LIST), copySelected);
  EXPECT_EQ(several_.SelectedRow(IDC_SOURCE_LIST), sourceSelected);
  EXPECT_EQ(several_.Text(IDC_TARGET_STATUS), severalStatus);
  EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), row.copyStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RenamedInTheHost,
    ::testing::Values(
        // Rows of the copy dialog: every part but the score and part 2.
        RenameCase{"ACopyDialogRow", 15, IDC_PART_LIST, 13, u"Renamed", u"Current part: Part 2x"},
        RenameCase{"ThePartShown", 2, IDC_SOURCE_LIST, 1, u"Renamed", u"Current part: Renamed"},
        // Rows of the several-parts dialog's targets: every part but the
        // score and the source, part 1.
        RenameCase{"ATarget", 15, IDC_TARGET_LIST, 13,
                   u"Renamed \u2014 ready: 0 pages, 0 systems (as now)", u"Current part: Part 2x"},
        RenameCase{"TheSourceInEveryVerdict", 1, IDC_TARGET_LIST, 28,
                   u"Part 30x \u2014 notes under Renamed's multi-measure rests in measure 6",
                   u"Current part: Part 2x"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return info.param.name; });

// A part without a name -----------------------------------------------------------------

class UnnamedParts : public BothDialogs {
 protected:
  // Flute (1), part 2 without a name and shown, part 3 without a name and
  // with two staves, Oboe (4).
  static DocumentBuilder Document() {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3, 4, 5}).Pages(1).Measures(8).Systems(2, 4);
    builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(8).Systems(2, 4);
    builder.Part(2, "").Staves({2}).Pages(1).Measures(8).Systems(2, 4);
    builder.Part(3, "").Staves({3, 4}).Pages(1).Measures(8).Systems(2, 4);
    builder.Part(4, "Oboe").Staves({5}).Pages(1).Measures(8).Systems(2, 4);
    builder.CurrentPart(2);
    return builder;
  }
};

TEST_F(UnnamedParts, AreNamedByTheirNumbersEverywhere) {
  MessageBoxCatcher boxes;
  OpenBoth(Document());
  EXPECT_EQ(copy_.Rows(IDC_PART_LIST), (Rows{u"Flute", u"Part 3", u"Oboe"}));
  EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Current part: Part 2");
  EXPECT_EQ(several_.Rows(IDC_SOURCE_LIST), (Rows{u"Flute", u"Part 2", u"Part 3", u"Oboe"}));

  // The staff-count refusal names the source by its number.
  copy_.SelectRow(IDC_PART_LIST, 1);
  copy_.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            u"The 'Part 3' part has 2 staves.\nThis part has 1 staff.\n\nThe layout can only be "
            u"copied if the number of staves are identical in the source and destination parts.");

  // So do the edit and the status line after a copy onto the unnamed part shown.
  copy_.SelectRow(IDC_PART_LIST, 0);
  copy_.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Flute)");
  EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Copied Flute's layout onto Part 2.");
  ASSERT_TRUE(Host().Edits().Undo());
  HostShowsPart(4);
  ASSERT_TRUE(MessagePump::RunUntil(
      [&] { return copy_.Text(IDC_STATUS_TEXT) == u"Current part: Oboe"; }, kFollowTimeout));
  SelectNamed(copy_, IDC_PART_LIST, u"Part 2");
  copy_.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Part 2)");
  EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Copied Part 2's layout onto Oboe.");
}

}  // namespace
