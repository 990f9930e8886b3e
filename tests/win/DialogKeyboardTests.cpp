// Both dialogs of the real plug-in from the keyboard: Tab goes through the
// controls in the order the eye reads them, every Alt key reaches its
// control and does what a click does, and no two controls of a dialog share
// one.
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessagePump;

// Oboe (2) is shown; Flute (1) and Viola (3) have its one staff.
DocumentBuilder Document() {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(8).Systems(2, 4);
  builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(3, "Viola").Staves({3}).Pages(1).Measures(8).Systems(2, 4);
  builder.CurrentPart(2);
  return builder;
}

enum class Which { Copy, SeveralParts };

const char* NameOf(Which which) { return which == Which::Copy ? "Copy" : "SeveralParts"; }

class Keyboard : public BothDialogs {
 public:
  // This thread's active window just after the key, before anything is
  // pumped that could let another program take the activation.
  HWND activeAfterKey = nullptr;

 protected:
  // Both dialogs open with every control enabled: a part selected in the
  // copy dialog, a ready part among the targets.
  DialogDriver& Prepare(Which which) {
    OpenBoth(Document());
    copy_.SelectRow(IDC_PART_LIST, 0);
    ChooseTargets(several_, {u"Viola"});
    DialogDriver& dialog = which == Which::Copy ? copy_ : several_;
    Activate(dialog);
    return dialog;
  }
};

// Tab order -----------------------------------------------------------------------------

struct TabCase {
  Which which;
  std::vector<int> order;  // the controls Tab reaches, from the first
};

std::ostream& operator<<(std::ostream& out, const TabCase& row) { return out << NameOf(row.which); }

class TabOrder : public Keyboard, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, FollowsTheOrderTheEyeReads) {
  const TabCase& row = GetParam();
  DialogDriver& dialog = Prepare(row.which);
  for (int id : row.order) ASSERT_TRUE(dialog.IsItemEnabled(id)) << id;
  SetFocus(dialog.Item(row.order.front()));
  std::vector<int> reached;
  // Once round and back to the first.
  for (size_t press = 0; press <= row.order.size(); ++press) {
    Activate(dialog);
    reached.push_back(GetDlgCtrlID(GetFocus()));
    HandKey(dialog, WM_KEYDOWN, VK_TAB, 1);
  }
  std::vector<int> expected = row.order;
  expected.push_back(row.order.front());
  EXPECT_EQ(reached, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TabOrder,
    ::testing::Values(
        // The list, then the right-hand column top down, then the bottom row.
        TabCase{Which::Copy,
                {IDC_PART_LIST, IDC_MULTIMEASURE_RESTS, IDC_COPY_BUTTON, IDC_CLOSE_BUTTON,
                 IDC_VIEW_BUTTON, IDC_SEVERAL_PARTS_BUTTON}},
        // The top row left to right, then the lower row.
        TabCase{Which::SeveralParts,
                {IDC_SOURCE_LIST, IDC_TARGET_RESTS, IDC_COPY_BUTTON, IDC_CLOSE_BUTTON,
                 IDC_TARGET_LIST, IDC_SELECT_ALL, IDC_SELECT_NONE}}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return NameOf(info.param.which); });

// Alt keys ------------------------------------------------------------------------------

struct AltCase {
  const char* name;
  Which which;
  char16_t letter;
  int focus;  // the control that has the focus afterwards; 0: not looked at
  std::function<void(Keyboard&, DialogDriver& dialog)> expect;
};

std::ostream& operator<<(std::ostream& out, const AltCase& row) { return out << row.name; }

class AltKeys : public Keyboard, public ::testing::WithParamInterface<AltCase> {};

TEST_P(AltKeys, ReachTheirControlAndDoWhatAClickDoes) {
  const AltCase& row = GetParam();
  DialogDriver& dialog = Prepare(row.which);
  SetFocus(dialog.Item(row.which == Which::Copy ? IDC_CLOSE_BUTTON : IDC_SELECT_NONE));
  PressAltKey(dialog, row.letter);
  activeAfterKey = GetActiveWindow();
  if (row.focus != 0) {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), row.focus);
  }
  MessagePump::RunPending();
  if (row.expect) row.expect(*this, dialog);
}

void Unticked(Keyboard&, DialogDriver& dialog) {
  EXPECT_FALSE(dialog.IsChecked(IDC_MULTIMEASURE_RESTS) || dialog.IsChecked(IDC_TARGET_RESTS));
}

void Copied(Keyboard&, DialogDriver&) {
  EXPECT_EQ(simhost::SimHost::Get().Edits().UndoStack().size(), 1u);
}

void Closed(Keyboard&, DialogDriver& dialog) { EXPECT_FALSE(dialog.IsOpen()); }

INSTANTIATE_TEST_SUITE_P(
    Keys, AltKeys,
    ::testing::Values(
        AltCase{"CopyDialogPartList", Which::Copy, u'p', IDC_PART_LIST, nullptr},
        AltCase{"CopyDialogRests", Which::Copy, u'm', IDC_MULTIMEASURE_RESTS, Unticked},
        AltCase{"CopyDialogCopy", Which::Copy, u'c', 0, Copied},
        AltCase{"CopyDialogView", Which::Copy, u'v', 0,
                [](Keyboard&, DialogDriver&) {
                  EXPECT_EQ(simhost::SimHost::Get().Documents().CurrentPartID(), 1);
                }},
        AltCase{"CopyDialogSeveralParts", Which::Copy, u's', 0,
                [](Keyboard& keyboard, DialogDriver&) {
                  // Already open: it comes to the front, the one window it has.
                  EXPECT_TRUE(DialogDriver::Newest(IDD_COPY_TO_PARTS).IsOpen());
                  EXPECT_EQ(keyboard.activeAfterKey,
                            DialogDriver::Newest(IDD_COPY_TO_PARTS).Window());
                }},
        AltCase{"CopyDialogClose", Which::Copy, u'l', 0, Closed},
        AltCase{"SeveralPartsSourceList", Which::SeveralParts, u'o', IDC_SOURCE_LIST, nullptr},
        AltCase{"SeveralPartsTargetList", Which::SeveralParts, u't', IDC_TARGET_LIST, nullptr},
        AltCase{"SeveralPartsRests", Which::SeveralParts, u'm', IDC_TARGET_RESTS, Unticked},
        AltCase{"SeveralPartsSelectAll", Which::SeveralParts, u'a', 0,
                [](Keyboard&, DialogDriver& dialog) {
                  // Oboe is the source: Flute and Viola are ready.
                  EXPECT_EQ(SendMessageW(dialog.Item(IDC_TARGET_LIST), LB_GETSELCOUNT, 0, 0), 2);
                }},
        AltCase{"SeveralPartsSelectNone", Which::SeveralParts, u'n', 0,
                [](Keyboard&, DialogDriver& dialog) {
                  EXPECT_EQ(SendMessageW(dialog.Item(IDC_TARGET_LIST), LB_GETSELCOUNT, 0, 0), 0);
                }},
        AltCase{"SeveralPartsCopy", Which::SeveralParts, u'c', 0, Copied},
        AltCase{"SeveralPartsClose", Which::SeveralParts, u'l', 0, Closed}),
    [](const ::testing::TestParamInfo<AltCase>& info) { return info.param.name; });

class AltKeysOfADialog : public Keyboard, public ::testing::WithParamInterface<Which> {};

// Read from the dialog as it shows: every "&" of its controls' texts.
TEST_P(AltKeysOfADialog, AreEachGivenOnce) {
  DialogDriver& dialog = Prepare(GetParam());
  std::multiset<wchar_t> keys;
  for (HWND item = GetWindow(dialog.Window(), GW_CHILD); item != nullptr;
       item = GetWindow(item, GW_HWNDNEXT)) {
    wchar_t text[128] = {};
    GetWindowTextW(item, text, 128);
    for (const wchar_t* at = text; *at != 0; ++at)
      if (at[0] == L'&' && at[1] != 0 && at[1] != L'&') keys.insert(std::towlower(at[1]));
  }
  EXPECT_GE(keys.size(), GetParam() == Which::Copy ? 6u : 7u);
  for (wchar_t key : keys) EXPECT_EQ(keys.count(key), 1u) << static_cast<char>(key);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AltKeysOfADialog,
                         ::testing::Values(Which::Copy, Which::SeveralParts),
                         [](const ::testing::TestParamInfo<Which>& info) {
                           return NameOf(info.param);
                         });

}  // namespace
