// Where the person is when the several-parts dialog of the real plug-in
// closes: back in the copy dialog it was opened from, whichever way it was
// closed, and left to the host when the copy dialog is closed too. And what both
// dialogs show while a box of a copy is open: what they showed before, every
// control as it was, the windows taking no input until the box is answered.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::MessageBoxCatcher;

struct CloseCase {
  const char* name;
  std::function<void(DialogDriver&)> close;
};

std::ostream& operator<<(std::ostream& out, const CloseCase& row) { return out << row.name; }

class ClosingTheSeveralPartsDialog : public BothDialogs,
                                     public ::testing::WithParamInterface<CloseCase> {
 protected:
  // Closes the several-parts dialog, active as the person's click or key
  // makes it, the way the case does; answers the active window afterwards.
  HWND CloseIt() {
    Activate(several_);
    EXPECT_EQ(GetActiveWindow(), several_.Window());
    GetParam().close(several_);
    EXPECT_FALSE(several_.IsOpen());
    return GetActiveWindow();
  }

  // The host's window on screen, as the host's is: Windows activates the
  // owner of a window that ends active (a hidden one it passes over).
  void SetUp() override {
    BothDialogs::SetUp();
    ShowWindow(HostWindow(), SW_SHOWNA);
  }
  void TearDown() override {
    ShowWindow(HostWindow(), SW_HIDE);
    BothDialogs::TearDown();
  }
};

TEST_P(ClosingTheSeveralPartsDialog, ReturnsToTheCopyDialog) {
  OpenBoth(FluteOboeHornViola());
  EXPECT_EQ(CloseIt(), copy_.Window());
}

// Windows hands the activation to the owner, the host's window, as it
// can: the plug-in takes it for no window of its own.
TEST_P(ClosingTheSeveralPartsDialog, LeavesTheActivationToTheHostWhenTheCopyDialogIsClosed) {
  OpenBoth(FluteOboeHornViola());
  copy_.PressButton(IDC_CLOSE_BUTTON);
  ASSERT_FALSE(copy_.IsOpen());
  const HWND active = CloseIt();
  EXPECT_TRUE(active == HostWindow() || active == nullptr) << active;
  EXPECT_TRUE(DialogDriver::PluginDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheSeveralPartsDialog,
    ::testing::Values(CloseCase{"CloseButton",
                                [](DialogDriver& dialog) { dialog.PressButton(IDC_CLOSE_BUTTON); }},
                      CloseCase{"EscKey", [](DialogDriver& dialog) { dialog.PressKey(VK_ESCAPE); }},
                      CloseCase{"CloseBox",
                                [](DialogDriver& dialog) { dialog.CloseBySystemMenu(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// While a box is open -----------------------------------------------------------

// Each control of a dialog, enabled or not.
std::map<int, bool> ControlStates(const DialogDriver& dialog, const std::vector<int>& controls) {
  std::map<int, bool> states;
  for (int control : controls) states[control] = dialog.IsItemEnabled(control);
  return states;
}

const std::vector<int> kCopyDialogControls = {IDC_PART_LIST,          IDC_COPY_BUTTON,
                                              IDC_CLOSE_BUTTON,       IDC_VIEW_BUTTON,
                                              IDC_MULTIMEASURE_RESTS, IDC_SEVERAL_PARTS_BUTTON};
const std::vector<int> kSeveralPartsControls = {IDC_SOURCE_LIST,  IDC_TARGET_LIST,  IDC_COPY_BUTTON,
                                                IDC_CLOSE_BUTTON, IDC_TARGET_RESTS, IDC_SELECT_ALL,
                                                IDC_SELECT_NONE,  IDC_TARGET_STATUS};

class WhileABoxIsOpen : public BothDialogs {};

TEST_F(WhileABoxIsOpen, BothDialogsShowWhatTheyShowedAndTakeNoInput) {
  OpenBoth(FluteOboeHornViola());
  SelectNamed(copy_, IDC_PART_LIST, u"Horn");  // two staves: refused
  const std::map<int, bool> copyBefore = ControlStates(copy_, kCopyDialogControls);
  const std::map<int, bool> severalBefore = ControlStates(several_, kSeveralPartsControls);
  ASSERT_TRUE(copyBefore.at(IDC_COPY_BUTTON));

  MessageBoxCatcher boxes;
  bool copyEnabled = true, severalEnabled = true, copyStatusEnabled = true;
  std::map<int, bool> copyDuring, severalDuring;
  boxes.SetWhileOpen([&](HWND) {
    copyEnabled = copy_.IsEnabled();
    severalEnabled = several_.IsEnabled();
    copyDuring = ControlStates(copy_, kCopyDialogControls);
    severalDuring = ControlStates(several_, kSeveralPartsControls);
    copyStatusEnabled = copy_.IsItemEnabled(IDC_STATUS_TEXT);
  });
  Activate(copy_);
  copy_.PressButton(IDC_COPY_BUTTON);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Error - Can't Copy");

  // Neither window takes a click or a key; no control greys but the copy
  // dialog's status line, as whenever that dialog is not the active window.
  EXPECT_FALSE(copyEnabled);
  EXPECT_FALSE(severalEnabled);
  EXPECT_EQ(copyDuring, copyBefore);
  EXPECT_EQ(severalDuring, severalBefore);
  EXPECT_FALSE(copyStatusEnabled);

  // Answered: both take input again, as they were.
  EXPECT_TRUE(copy_.IsEnabled());
  EXPECT_TRUE(several_.IsEnabled());
  EXPECT_EQ(ControlStates(copy_, kCopyDialogControls), copyBefore);
  EXPECT_EQ(ControlStates(several_, kSeveralPartsControls), severalBefore);
}

}  // namespace
