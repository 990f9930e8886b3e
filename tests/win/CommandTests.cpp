// The plug-in's menu command and its teardown, through the real DLL's entry
// points: one dialog object for the plug-in's lifetime, its window opened,
// brought to the front or reopened, the owner of the first invocation kept,
// the check box remembered between openings, and everything released at
// termination.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/win/AllocationCountdown.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

uint32_t Slot(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Timer messages posted to the window for about this long, taken from the
// queue and never dispatched. The queue is read once more after the time is up.
int TimerMessagesFor(HWND window, DWORD milliseconds) {
  int timers = 0;
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ++timers;
    if (GetTickCount() - start >= milliseconds) return timers;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
  }
}

// Allocations of the command creating its objects: those made before the
// host is asked for the dialog window.
bool BeforeTheDialogIsAskedFor() { return simhost::SimHost::Get().Log().Count("FX_Dialog") == 0; }

class Command : public PluginHostFixture {
 protected:
  void SetUp() override {
    PluginHostFixture::SetUp();
    OpenDocument(ThreePartDocument(2));
  }

  // A top-level window of this thread that is not the host's.
  static HWND OtherWindow() {
    static HWND window = CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPED, 0, 0, 100,
                                         100, nullptr, nullptr, nullptr, nullptr);
    return window;
  }

  // The FX_Dialog requests so far.
  static std::vector<simhost::HostCall> DialogRequests() { return Log().CallsTo("FX_Dialog"); }
};

TEST_F(Command, OpensTheCopyDialogOwnedByTheHostWindow) {
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_TRUE(dialog.IsVisible());
  EXPECT_EQ(dialog.Caption(), u"Ostrel Copy Part Layout");
  EXPECT_EQ(GetWindow(dialog.Window(), GW_OWNER), HostWindow());

  const auto requests = DialogRequests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].args.size(), 6u);
  EXPECT_EQ(requests[0].args[0] & 0xFFFF, static_cast<uint32_t>(IDD_COPY_PART_LAYOUT));
  EXPECT_EQ(requests[0].args[2], Slot(HostWindow()));
  EXPECT_EQ(requests[0].args[3], 0u);
  EXPECT_NE(requests[0].args[4], 0u);  // the dialog object
  EXPECT_EQ(requests[0].args[5], 0x12050000u);
}

TEST_F(Command, SecondInvocationWhileOpenBringsTheSameWindowToTheFront) {
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  SetActiveWindow(HostWindow());
  ShowWindow(dialog.Window(), SW_HIDE);

  Plugin().Invoke(HostWindow(), 0, 0, 0);
  // Read before any message is pumped: other programs on the display may
  // take the activation away afterwards.
  EXPECT_EQ(GetActiveWindow(), dialog.Window());
  EXPECT_TRUE(dialog.IsVisible());
  MessagePump::RunPending();
  EXPECT_EQ(DialogDriver::Newest(IDD_COPY_PART_LAYOUT).Window(), dialog.Window());
  EXPECT_EQ(DialogDriver::PluginDialogs().size(), 1u);
  EXPECT_EQ(DialogRequests().size(), 1u);
}

TEST_F(Command, ReopensAClosedWindowForTheSameDialogObject) {
  StartPlugin();
  DialogDriver first = Invoke();
  ASSERT_TRUE(first.IsOpen());
  first.PressButton(IDC_CLOSE_BUTTON);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(DialogDriver::PluginDialogs().empty());

  DialogDriver second = Invoke();
  ASSERT_TRUE(second.IsOpen());
  const auto requests = DialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].args[4], requests[0].args[4]);
  // The reopened window works as the first did.
  EXPECT_EQ(second.Rows(IDC_PART_LIST), (std::vector<std::u16string>{u"Flute", u"Clarinet"}));
  EXPECT_EQ(second.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
}

TEST_F(Command, OpensANewWindowWhenTheHostDestroyedTheOldOne) {
  StartPlugin();
  DialogDriver first = Invoke();
  ASSERT_TRUE(first.IsOpen());
  first.SelectRow(IDC_PART_LIST, 1);
  DestroyWindow(first.Window());  // not through the plug-in: it is not told
  ASSERT_FALSE(first.IsOpen());

  DialogDriver second = Invoke();
  ASSERT_TRUE(second.IsOpen());
  const auto requests = DialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].args[4], requests[0].args[4]);
  EXPECT_EQ(DialogDriver::PluginDialogs().size(), 1u);
  // It works as the first did: it lists, follows the host, and closes.
  EXPECT_EQ(second.Rows(IDC_PART_LIST), (std::vector<std::u16string>{u"Flute", u"Clarinet"}));
  EXPECT_EQ(second.SelectedRow(IDC_PART_LIST), -1);
  EXPECT_TRUE(second.IsChecked(IDC_MULTIMEASURE_RESTS));
  HostShowsPart(1);
  EXPECT_TRUE(MessagePump::RunUntil(
      [&] { return second.Text(IDC_STATUS_TEXT) == u"Current part: Flute"; }, kFollowTimeout));
  second.PressButton(IDC_CLOSE_BUTTON);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_TRUE(Invoke().IsOpen());
  EXPECT_EQ(DialogRequests().size(), 3u);
}

TEST_F(Command, KeepsTheOwnerOfTheFirstInvocation) {
  StartPlugin();
  DialogDriver first = Invoke(HostWindow());
  ASSERT_TRUE(first.IsOpen());
  first.PressButton(IDC_CLOSE_BUTTON);

  ASSERT_NE(OtherWindow(), nullptr);
  DialogDriver second = Invoke(OtherWindow());
  ASSERT_TRUE(second.IsOpen());
  const auto requests = DialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].args[2], Slot(HostWindow()));
  EXPECT_EQ(GetWindow(second.Window(), GW_OWNER), HostWindow());
}

TEST_F(Command, ReopenedWindowTakesItsLastPlacement) {
  StartPlugin();
  DialogDriver first = Invoke();
  ASSERT_TRUE(first.IsOpen());
  first.MoveTo(150, 130);
  first.ResizeClientBy(24, 16);
  const RECT closedAt = first.WindowRect();
  first.PressButton(IDC_CLOSE_BUTTON);

  DialogDriver second = Invoke();
  ASSERT_TRUE(second.IsOpen());
  const RECT openedAt = second.WindowRect();
  EXPECT_TRUE(EqualRect(&openedAt, &closedAt))
      << openedAt.left << "," << openedAt.top << " " << openedAt.right - openedAt.left << "x"
      << openedAt.bottom - openedAt.top;
}

TEST_F(Command, ClosingAHiddenWindowEndsIt) {
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  ShowWindow(dialog.Window(), SW_HIDE);
  SendMessageW(dialog.Window(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_TRUE(DialogDriver::PluginDialogs().empty());
  // Forgotten by the plug-in too: the next invocation opens a new window.
  DialogDriver reopened = Invoke();
  ASSERT_TRUE(reopened.IsOpen());
  EXPECT_EQ(DialogRequests().size(), 2u);
}

// An allocation that fails while the command creates the UI object, the dialog
// with its part list, or a control: nothing opens, and the next invocation
// builds everything afresh and gets a whole, working dialog.
TEST_F(Command, AFailedAllocationOfTheCreationLeavesNothingHalfBuilt) {
  AllocationCountdown allocations(Plugin().Handle());
  ASSERT_TRUE(allocations.IsInstalled()) << "the plug-in imports no malloc";
  StartPlugin();
  allocations.FailAt(0, BeforeTheDialogIsAskedFor);
  Log().Clear();
  ASSERT_TRUE(Invoke().IsOpen());
  const int creation = allocations.Seen();
  // The UI object, the dialog, its parts and seven controls at least.
  ASSERT_GE(creation, 13);
  Plugin().Terminate(0);

  for (int n = 1; n <= creation; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(creation));
    StartPlugin();
    allocations.FailAt(n, BeforeTheDialogIsAskedFor);
    Log().Clear();
    Plugin().Invoke(HostWindow(), 0, 0, 0);
    MessagePump::RunPending();
    ASSERT_GE(allocations.Seen(), n);
    EXPECT_EQ(Log().Count("FX_Dialog"), 0u);
    EXPECT_TRUE(DialogDriver::PluginDialogs().empty());

    allocations.Stop();
    Log().Clear();
    DialogDriver dialog = Invoke();
    ASSERT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (std::vector<std::u16string>{u"Flute", u"Clarinet"}));
    EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
    EXPECT_TRUE(dialog.IsChecked(IDC_MULTIMEASURE_RESTS));
    dialog.SelectRow(IDC_PART_LIST, 1);
    EXPECT_TRUE(dialog.IsItemEnabled(IDC_VIEW_BUTTON));
    // Activation catches up with the host at once, without waiting for a poll.
    SetActiveWindow(HostWindow());
    HostShowsPart(1);
    Activate(dialog);
    EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), u"Current part: Flute");
    EXPECT_TRUE(dialog.IsItemEnabled(IDC_COPY_BUTTON));
    dialog.PressButton(IDC_CLOSE_BUTTON);
    EXPECT_FALSE(dialog.IsOpen());

    Plugin().Terminate(0);
    HostShowsPart(2);
  }
}

// The multimeasure-rest check box between openings ---------------------------------

TEST_F(Command, FirstOpeningAfterInitStartsChecked) {
  StartPlugin();
  EXPECT_TRUE(Invoke().IsChecked(IDC_MULTIMEASURE_RESTS));
}

TEST_F(Command, FirstOpeningWithoutInitStartsCleared) {
  Plugin().Version(0x12050000);
  EXPECT_FALSE(Invoke().IsChecked(IDC_MULTIMEASURE_RESTS));
}

struct CloseWay {
  const char* name;
  std::function<void(DialogDriver&)> close;
};

std::ostream& operator<<(std::ostream& out, const CloseWay& way) { return out << way.name; }

class CheckBoxMemory : public Command, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CheckBoxMemory, ReopeningShowsTheBoxAsItWasClosed) {
  StartPlugin();
  for (bool checked : {false, true, false}) {
    SCOPED_TRACE(checked);
    DialogDriver dialog = Invoke();
    ASSERT_TRUE(dialog.IsOpen());
    dialog.SetChecked(IDC_MULTIMEASURE_RESTS, checked);
    GetParam().close(dialog);
    ASSERT_FALSE(dialog.IsOpen());

    DialogDriver reopened = Invoke();
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(reopened.IsChecked(IDC_MULTIMEASURE_RESTS), checked);
    GetParam().close(reopened);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CheckBoxMemory,
    ::testing::Values(
        CloseWay{"CloseButton", [](DialogDriver& dialog) { dialog.PressButton(IDC_CLOSE_BUTTON); }},
        CloseWay{"CaptionCloseBox", [](DialogDriver& dialog) { dialog.CloseBySystemMenu(); }},
        CloseWay{"EscapeKey", [](DialogDriver& dialog) { dialog.PressKey(VK_ESCAPE); }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return info.param.name; });

// Teardown ---------------------------------------------------------------------------

TEST_F(Command, TeardownWithoutInvocationCallsNothing) {
  StartPlugin();
  Log().Clear();
  Plugin().Terminate(0);
  EXPECT_TRUE(Log().Calls().empty()) << ::testing::PrintToString(Log().Names());
  Plugin().Terminate(0);
  EXPECT_TRUE(Log().Calls().empty());
}

struct TeardownCase {
  const char* name;
  // What the person did with the window before the host terminates the plug-in.
  std::function<void(DialogDriver&)> before;
  bool endsTheWindow;
};

std::ostream& operator<<(std::ostream& out, const TeardownCase& row) { return out << row.name; }

class Teardown : public Command, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(Teardown, ReleasesEverythingAndLeavesTheHostWorking) {
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  const HWND window = dialog.Window();
  dialog.MoveTo(150, 130);
  GetParam().before(dialog);
  Log().Clear();

  Plugin().Terminate(0);
  const auto ends = Log().CallsTo("FX_EndDialog");
  if (GetParam().endsTheWindow) {
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].args[0], Slot(window));
  } else {
    EXPECT_TRUE(ends.empty());
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(DialogDriver::PluginDialogs().empty());
  // No timer or message may reach the deleted dialog.
  MessagePump::RunFor(500);

  // After teardown the command starts from scratch: a new dialog object,
  // placed where the user left the last one (kept in the settings file).
  DialogDriver fresh = Invoke();
  ASSERT_TRUE(fresh.IsOpen());
  EXPECT_EQ(fresh.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
  EXPECT_EQ(fresh.WindowRect().left, 150);
  EXPECT_EQ(fresh.WindowRect().top, 130);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Teardown,
    ::testing::Values(
        TeardownCase{"OpenWindow", [](DialogDriver&) {}, true},
        TeardownCase{"HiddenWindow",
                     [](DialogDriver& dialog) { ShowWindow(dialog.Window(), SW_HIDE); }, true},
        TeardownCase{"ClosedWindow",
                     [](DialogDriver& dialog) { dialog.PressButton(IDC_CLOSE_BUTTON); }, false}),
    [](const ::testing::TestParamInfo<TeardownCase>& info) { return info.param.name; });

// A host that destroys its ended dialogs only later keeps the window after the
// teardown: its polling timer must not outlive the deleted dialog object.
TEST_F(Command, TeardownStopsThePollingOfAWindowTheHostEndsLater) {
  Host().Dialogs().SetEndDialogHides(true);
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  const HWND window = dialog.Window();
  ASSERT_GT(TimerMessagesFor(window, 450), 0) << "the open dialog polls";

  Plugin().Terminate(0);
  ASSERT_EQ(Log().Count("FX_EndDialog"), 1u);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(TimerMessagesFor(window, 600), 0);
}

}  // namespace
