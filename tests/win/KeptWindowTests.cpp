// A host whose FX_EndDialog only hides the dialog, as a host that destroys
// its ended dialogs some time later does, with the real DLL: once a dialog is
// closed, or the plug-in is torn down, the window the host keeps is the
// plug-in's no more. No timer message reaches it, and whatever reaches it
// afterwards does nothing: no host call, no beep, no box, no crash, also
// when the window object behind it has been deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/support/ProcessCensus.h"
#include "tests/win/BeepCounter.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

// How the dialog's life ends while the host keeps its window.
enum class Ending { kCloseButton, kCloseBox, kTerminate, kCloseThenTerminate };

struct KeptCase {
  const char* name;
  int16_t dialog;  // IDD_COPY_PART_LAYOUT or IDD_COPY_TO_PARTS
  Ending ending;
};

std::ostream& operator<<(std::ostream& out, const KeptCase& row) { return out << row.name; }

// Polling periods are 200 ms: an open dialog gets two timer messages in this
// time, an ended one none.
constexpr DWORD kPollWatch = 450;
constexpr DWORD kSilenceWatch = 600;

// Everything either dialog answers to, each message as the host would hand
// it over; wParam of WM_COMMAND is the control ID with its notification.
struct Delivery {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Delivery> EverythingADialogAnswers(MINMAXINFO* limits) {
  std::vector<Delivery> deliveries = {
      {WM_TIMER, 5, 0},
      {WM_TIMER, 6, 0},
      {WM_ACTIVATE, WA_ACTIVE, 0},
      {WM_ACTIVATE, WA_INACTIVE, 0},
      {0x036D, 0, 0},  // the host frame's floating-status message
      {WM_SHOWWINDOW, TRUE, 0},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 500)},
      {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(limits)},
      {WM_CLOSE, 0, 0},
  };
  const int controls[] = {IDC_COPY_BUTTON,          IDC_CLOSE_BUTTON,       IDC_VIEW_BUTTON,
                          IDC_SEVERAL_PARTS_BUTTON, IDC_MULTIMEASURE_RESTS, IDC_SELECT_ALL,
                          IDC_SELECT_NONE,          IDC_TARGET_RESTS};
  for (int control : controls) deliveries.push_back({WM_COMMAND, MAKEWPARAM(control, 0), 0});
  for (int list : {IDC_PART_LIST, IDC_SOURCE_LIST, IDC_TARGET_LIST})
    deliveries.push_back({WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0});
  return deliveries;
}

class KeptWindows : public PluginHostFixture, public ::testing::WithParamInterface<KeptCase> {
 protected:
  void SetUp() override {
    PluginHostFixture::SetUp();
    Host().Dialogs().SetEndDialogHides(true);
    OpenDocument(ThreePartDocument(2));
    before_ = Host().Documents().Current();
    StartPlugin();
  }

  // The copy dialog from the menu, and the several-parts dialog from its
  // button when the row is about that one.
  DialogDriver OpenTheDialog() {
    DialogDriver copyDialog = Invoke();
    EXPECT_TRUE(copyDialog.IsOpen());
    if (GetParam().dialog == IDD_COPY_PART_LAYOUT) return copyDialog;
    copyDialog.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    return DialogDriver::Newest(IDD_COPY_TO_PARTS);
  }

  void End(DialogDriver& dialog) {
    switch (GetParam().ending) {
      case Ending::kCloseButton:
        dialog.PressButton(IDC_CLOSE_BUTTON);
        break;
      case Ending::kCloseBox:
        dialog.CloseBySystemMenu();
        break;
      case Ending::kTerminate:
        Plugin().Terminate(0);
        break;
      case Ending::kCloseThenTerminate:
        dialog.PressButton(IDC_CLOSE_BUTTON);
        Plugin().Terminate(0);
        break;
    }
  }

  // The plug-in's windows that the host keeps hidden.
  static std::vector<HWND> KeptHidden() {
    std::vector<HWND> kept;
    for (HWND window : DialogDriver::PluginDialogs())
      if (!IsWindowVisible(window)) kept.push_back(window);
    return kept;
  }

  simhost::SimDocument before_;
};

TEST_P(KeptWindows, NoTimerReachesThemAndNothingSentToThemDoesAnything) {
  DialogDriver dialog = OpenTheDialog();
  ASSERT_TRUE(dialog.IsOpen());
  const HWND window = dialog.Window();
  ASSERT_GT(census::TimerMessagesFor({window}, kPollWatch), 0) << "the open dialog polls";

  End(dialog);
  ASSERT_TRUE(IsWindow(window)) << "the host keeps the window";
  ASSERT_FALSE(IsWindowVisible(window));
  // After a teardown both dialogs are gone, whichever was open.
  const std::vector<HWND> kept = KeptHidden();
  const bool tornDown =
      GetParam().ending == Ending::kTerminate || GetParam().ending == Ending::kCloseThenTerminate;
  EXPECT_EQ(kept.size(), tornDown && GetParam().dialog == IDD_COPY_TO_PARTS ? 2u : 1u);
  EXPECT_EQ(census::TimerMessagesFor(kept, kSilenceWatch), 0);

  // The host's window active, not a dialog that is still open: an activation
  // sent to a kept window moves the focus, which must not deactivate the
  // open dialog (it would rightly answer that).
  SetActiveWindow(HostWindow());
  BeepCounter beeps(Plugin().Handle());
  ASSERT_TRUE(beeps.IsListening());
  simhost::MessageBoxCatcher boxes;
  Log().Clear();
  MINMAXINFO limits = {};
  const MINMAXINFO untouched = limits;
  for (HWND keptWindow : kept) {
    for (const Delivery& delivery : EverythingADialogAnswers(&limits))
      SendMessageW(keptWindow, delivery.message, delivery.wParam, delivery.lParam);
    // What the system's dialog code posts in turn (Cancel for the close
    // request), and nothing of another window.
    MSG message;
    while (PeekMessageW(&message, keptWindow, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  EXPECT_TRUE(Log().Calls().empty()) << ::testing::PrintToString(Log().Names());
  EXPECT_TRUE(beeps.Beeps().empty());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(std::memcmp(&limits, &untouched, sizeof(limits)), 0) << "the size limits were answered";
  EXPECT_EQ(KeptHidden(), kept);
  EXPECT_EQ(simhost::DescribeDifferences(before_, Host().Documents().Current()), "");

  // The plug-in still works, with a new window that polls.
  DialogDriver again = OpenTheDialog();
  ASSERT_TRUE(again.IsOpen());
  ASSERT_NE(again.Window(), window);
  EXPECT_GT(census::TimerMessagesFor({again.Window()}, kPollWatch), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, KeptWindows,
    ::testing::Values(KeptCase{"CopyDialogClosed", IDD_COPY_PART_LAYOUT, Ending::kCloseButton},
                      KeptCase{"CopyDialogClosedByItsBox", IDD_COPY_PART_LAYOUT, Ending::kCloseBox},
                      KeptCase{"CopyDialogTornDown", IDD_COPY_PART_LAYOUT, Ending::kTerminate},
                      KeptCase{"CopyDialogClosedThenTornDown", IDD_COPY_PART_LAYOUT,
                               Ending::kCloseThenTerminate},
                      KeptCase{"SeveralPartsDialogClosed", IDD_COPY_TO_PARTS, Ending::kCloseButton},
                      KeptCase{"SeveralPartsDialogTornDown", IDD_COPY_TO_PARTS, Ending::kTerminate},
                      KeptCase{"SeveralPartsDialogClosedThenTornDown", IDD_COPY_TO_PARTS,
                               Ending::kCloseThenTerminate}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

}  // namespace
