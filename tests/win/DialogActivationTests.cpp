// Where the person is when the several-parts dialog of the real plug-in
// closes: back in the copy dialog it was opened from, whichever way it was
// closed, and in the host when the copy dialog is closed too.
#include <gtest/gtest.h>

#include <functional>

#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;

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

TEST_P(ClosingTheSeveralPartsDialog, ReturnsToTheHostWhenTheCopyDialogIsClosed) {
  OpenBoth(FluteOboeHornViola());
  copy_.PressButton(IDC_CLOSE_BUTTON);
  ASSERT_FALSE(copy_.IsOpen());
  EXPECT_EQ(CloseIt(), HostWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheSeveralPartsDialog,
    ::testing::Values(CloseCase{"CloseButton",
                                [](DialogDriver& dialog) { dialog.PressButton(IDC_CLOSE_BUTTON); }},
                      CloseCase{"EscKey", [](DialogDriver& dialog) { dialog.PressKey(VK_ESCAPE); }},
                      CloseCase{"CloseBox",
                                [](DialogDriver& dialog) { dialog.CloseBySystemMenu(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
