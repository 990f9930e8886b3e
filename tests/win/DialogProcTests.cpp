// The framework's dialog procedure: each message of the table turned into the
// window's operations, with its return value, on a real dialog run by the
// stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/TestWindow.h"

// After <windows.h>, which the window header brings.
#include <commctrl.h>

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;
using Calls = std::vector<std::string>;

// Sends window messages to the framework's dialog procedure and compares the calls that the window
// object writes down in its `calls` list, and mostly the answer too, with what the message should
// cause. SetUp opens a real dialog and empties that list, so a test sees what its own messages
// lead to. Deliver and direct DialogProc calls hand over one exact message and allow an exact
// comparison. Keys, clicks and timers go through the message loop, which can bring further
// messages, so those tests pick calls out by name. The DialogProcedureInit tests open no dialog
// and decide themselves which window is initialised, and when.
class DialogProcedure : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    driver_ = Open();
    ASSERT_TRUE(driver_.IsOpen());
    // Opening the dialog already ran operations such as InitWindow; left in the list, they would
    // break each exact comparison of calls.
    Window().calls.clear();
  }

  // Null until SetUp has opened the dialog, since the driver can only be given a window that
  // exists.
  DialogDriver driver_{nullptr};
};

TEST(DialogProcedureWithoutObject, AnswersZeroAndTouchesNothing) {
  // WM_GETMINMAXINFO and WM_NOTIFY carry a pointer in lParam. With the 1 passed below, reading
  // through it would crash the test, so an answer of 0 also shows that it was not followed.
  const uint32_t messages[] = {WM_INITDIALOG, WM_COMMAND, WM_CLOSE, WM_GETMINMAXINFO, WM_NOTIFY};
  for (uint32_t message : messages) {
    // A null window object: not even the message arguments are looked at.
    EXPECT_EQ(DialogProc(reinterpret_cast<HWND>(1), message, 1, 1, nullptr), 0) << message;
  }
}

// One row of the message table: what arrives, what the window does, what it answers.
struct MessageRow {
  // Becomes part of the test's name, so it must be unique in the table and free of spaces and
  // punctuation.
  const char* name;
  uint32_t message;
  // For WM_COMMAND the low half is the control's ID and the high half the notification code; for
  // WM_SIZE it is the kind of sizing, for WM_TIMER the timer's ID.
  uint32_t wParam;
  int32_t lParam;
  bool commandAnswer;  // what HandleCommand and HandleNotify answer
  int32_t result;
  // Compared whole and in order, so an empty list demands that nothing ran. HandleActivate is left
  // out except in the rows about WM_ACTIVATE.
  Calls calls;
};

// Each row gets a fixture of its own and with it a newly opened dialog, which matters because
// several rows close theirs.
class DialogProcedureRows : public DialogProcedure,
                            public ::testing::WithParamInterface<MessageRow> {};

TEST_P(DialogProcedureRows, RunsTheOperationsAndAnswers) {
  const MessageRow& row = GetParam();
  // Has to be set before the message is delivered, because the procedure turns this answer into
  // its own result for commands without a kind.
  Window().commandAnswer = row.commandAnswer;
  EXPECT_EQ(Deliver(row.message, row.wParam, row.lParam), row.result);
  // A window that closes is deactivated on the way, as the display decides.
  if (row.message != WM_ACTIVATE) Window().Forget("HandleActivate");
  EXPECT_EQ(Window().calls, row.calls);
}

// Some rows tell a half of wParam from the whole. MAKEWPARAM(WA_INACTIVE, 1) is 65536, so code
// that tested the full value would report an activation, while the low half is 0 and gives false.
// In the same way BN_SETFOCUS in the high half must not disturb the lookup of IDC_TEST_OK. The
// numbers 202 and 203 in the expected calls are the IDs of IDC_TEST_CHECK and IDC_TEST_LIST.
const MessageRow kMessageRows[] = {
    {"CommandKindOneRunsOnOk", WM_COMMAND, IDC_TEST_OK, 0, false, 1, {"OnOk", "CloseWindow"}},
    {"CommandKindTwoRunsOnCancel",
     WM_COMMAND,
     IDC_TEST_CANCEL,
     0,
     false,
     1,
     {"OnCancel", "CloseWindow"}},
    {"CommandKindThreeRunsOnClose",
     WM_COMMAND,
     IDC_TEST_OTHER,
     0,
     false,
     1,
     {"OnClose", "CloseWindow"}},
    {"CommandKindFourRunsNothingAndAnswersOne", WM_COMMAND, IDC_TEST_EXTRA, 0, false, 1, {}},
    {"CommandKindRunsWhateverTheNotificationCode",
     WM_COMMAND,
     MAKEWPARAM(IDC_TEST_OK, BN_SETFOCUS),
     0,
     false,
     1,
     {"OnOk", "CloseWindow"}},
    {"UnknownCommandIDReachesHandleCommandWithNull",
     WM_COMMAND,
     999,
     0,
     false,
     0,
     {"HandleCommand(null)"}},
    {"HandledUnknownCommandAnswersOne", WM_COMMAND, 999, 0, true, 1, {"HandleCommand(null)"}},
    {"CommandOfAControlWithoutKindReachesHandleCommand",
     WM_COMMAND,
     MAKEWPARAM(IDC_TEST_LIST, LBN_SELCHANGE),
     0,
     false,
     0,
     {"HandleCommand(203)"}},
    {"HandledCommandAnswersOne", WM_COMMAND, IDC_TEST_CHECK, 0, true, 1, {"HandleCommand(202)"}},
    {"CommandIDAbove32767IsNeverFound", WM_COMMAND, 40000, 0, false, 0, {"HandleCommand(null)"}},
    {"CloseRunsOnCancel", WM_CLOSE, 0, 0, false, 0, {"OnCancel", "CloseWindow"}},
    {"TimerRunsHandleTimerWithItsID", WM_TIMER, 5, 0, false, 0, {"HandleTimer(5)"}},
    {"ActivationRunsHandleActivate", WM_ACTIVATE, WA_ACTIVE, 0, false, 0, {"HandleActivate(true)"}},
    {"ClickActivationIsActive", WM_ACTIVATE, WA_CLICKACTIVE, 0, false, 0, {"HandleActivate(true)"}},
    {"DeactivationReadsTheLowHalfOnly",
     WM_ACTIVATE,
     MAKEWPARAM(WA_INACTIVE, 1),
     0,
     false,
     0,
     {"HandleActivate(false)"}},
    {"MinimizedSizeRunsNothing", WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0), false, 0, {}},
    {"MaximizedSizeRunsNothing", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(900, 700), false, 0, {}},
    {"OtherMessagesRunNothing", WM_USER + 7, 1, 2, false, 0, {}},
    {"PaintRunsNothing", WM_PAINT, 0, 0, false, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Messages, DialogProcedureRows, ::testing::ValuesIn(kMessageRows),
                         [](const ::testing::TestParamInfo<MessageRow>& info) {
                           return info.param.name;
                         });

// Starts from the plain host fixture, so a test builds its own TestWindow and can look at it
// before, during and after WM_INITDIALOG.
class DialogProcedureInit : public HostTestFixture {};

TEST_F(DialogProcedureInit, InitDialogStoresTheHandleAndRunsInitWindow) {
  // A popup without border or caption: its client area equals the whole window, so the limits and
  // the client size below can be checked against the same 200 and 100.
  HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  {
    TestWindow window;
    EXPECT_EQ(DialogProc(plain, WM_INITDIALOG, 0, 0, &window), 0);
    EXPECT_EQ(window.GetWindowHandle(), plain);
    // Still set after WM_INITDIALOG has been answered, so handling that message does not by itself
    // end the initialisation.
    EXPECT_TRUE(window.Initialising());
    EXPECT_EQ(window.calls, Calls{"InitWindow"});
    EXPECT_FALSE(window.IsClosed());
    EXPECT_EQ(window.MinWidth(), 200);
    EXPECT_EQ(window.MaxWidth(), 200);
    EXPECT_EQ(window.MinHeight(), 100);
    EXPECT_EQ(window.MaxHeight(), 100);
    EXPECT_EQ(window.ClientWidth(), 200);
    EXPECT_EQ(window.ClientHeight(), 100);
    // Has to come before the closing brace: the object's destructor must meet a window that no
    // longer exists, which is the case the log check below is about.
    DestroyWindow(plain);
  }
  // The window was already gone when the object was destroyed: nothing to end.
  EXPECT_EQ(Log().Count("FX_EndDialog"), 0u);
}

TEST_F(DialogProcedure, FirstSizeAfterInitialisationRunsHandleResizeEvenWhenUnchanged) {
  const int32_t width = Window().ClientWidth();
  const int32_t height = Window().ClientHeight();
  // A width of 0 would count as no known size, and then the first WM_SIZE is recorded without
  // running HandleResize, as a later test shows.
  ASSERT_GT(width, 0);
  EXPECT_EQ(Deliver(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height)), 0);
  // New and old size are the same here, yet the call is made, so a window can rely on one
  // HandleResize to lay itself out after opening.
  EXPECT_EQ(Window().calls,
            Calls{"HandleResize(" + std::to_string(width) + "," + std::to_string(height) + "," +
                  std::to_string(width) + "," + std::to_string(height) + ")"});
}

TEST_F(DialogProcedure, RestoredSizeReportsNewAndOldClientSize) {
  const int32_t width = Window().ClientWidth();
  const int32_t height = Window().ClientHeight();
  Deliver(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width + 30, height + 20));
  // The old size reported here must be the new size of the message before. Read as signed 16-bit
  // numbers, 40000 would turn into -25536 and 50000 into -15536.
  Deliver(WM_SIZE, SIZE_RESTORED, MAKELPARAM(40000, 50000));  // both halves unsigned
  // The outer parentheses keep the comma between the two list elements from splitting the macro's
  // arguments.
  EXPECT_EQ(Window().calls, (Calls{"HandleResize(" + std::to_string(width + 30) + "," +
                                       std::to_string(height + 20) + "," + std::to_string(width) +
                                       "," + std::to_string(height) + ")",
                                   "HandleResize(40000,50000," + std::to_string(width + 30) + "," +
                                       std::to_string(height + 20) + ")"}));
  EXPECT_EQ(Window().ClientWidth(), 40000);
  EXPECT_EQ(Window().ClientHeight(), 50000);
}

TEST_F(DialogProcedure, MinimizedAndMaximizedSizesKeepTheOldClientSize) {
  const int32_t width = Window().ClientWidth();
  // A minimised window reports 0 by 0. If that were recorded, the next restored size would be
  // taken for a first one and HandleResize would be skipped.
  Deliver(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  Deliver(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(900, 700));
  EXPECT_EQ(Window().ClientWidth(), width);
}

// A window without a client area at its initialisation: no size is known.
TEST_F(DialogProcedureInit, FirstSizeBeforeAnyKnownSizeOnlyRecordsIt) {
  HWND empty = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 0, 0, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(empty, nullptr);
  TestWindow window;
  DialogProc(empty, WM_INITDIALOG, 0, 0, &window);
  ASSERT_EQ(window.ClientWidth(), 0);
  // Drops the InitWindow entry, so that the empty list below speaks for WM_SIZE alone.
  window.calls.clear();
  EXPECT_EQ(DialogProc(empty, WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), &window), 0);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(window.ClientWidth(), 120);
  EXPECT_EQ(window.ClientHeight(), 80);
  DestroyWindow(empty);
}

// Only the window the object has reaches it: one it never had, or none yet.
TEST_F(DialogProcedureInit, MessagesOfAnotherWindowReachNothing) {
  HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  TestWindow window;
  // With kind 1 on this button, a WM_COMMAND that slipped through would run OnOk and show up in
  // the calls.
  window.CreateButton(IDC_TEST_OK)->SetCommandKind(1);
  // Null is tried as well because the object's own handle is still null at this point: a bare
  // comparison of the two handles would find them equal and let the message in.
  for (HWND other : {plain, static_cast<HWND>(nullptr)}) {
    EXPECT_EQ(DialogProc(other, WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), &window), 0);
    EXPECT_EQ(DialogProc(other, WM_COMMAND, IDC_TEST_OK, 0, &window), 0);
    EXPECT_EQ(DialogProc(other, WM_TIMER, 5, 0, &window), 0);
  }
  // Even WM_INITDIALOG is ignored without a window: InitWindow does not run and no size is read.
  EXPECT_EQ(DialogProc(nullptr, WM_INITDIALOG, 0, 0, &window), 0);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(window.ClientWidth(), 0);
  EXPECT_EQ(window.GetWindowHandle(), nullptr);

  // From here on the object has a window, and the messages of a second window are tried against
  // it.
  DialogProc(plain, WM_INITDIALOG, 0, 0, &window);
  window.calls.clear();
  HWND another = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  EXPECT_EQ(DialogProc(another, WM_COMMAND, IDC_TEST_OK, 0, &window), 0);
  // WM_NCDESTROY is the message that could make the object let go of its handle; coming from
  // another window it must leave the handle to `plain` in place.
  EXPECT_EQ(DialogProc(another, WM_NCDESTROY, 0, 0, &window), 0);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_EQ(window.GetWindowHandle(), plain);
  DestroyWindow(another);
  DestroyWindow(plain);
}

TEST_F(DialogProcedure, MinMaxInfoReportsTheLimitsAndLeavesTheRest) {
  const RECT rect = driver_.WindowRect();
  MINMAXINFO info;
  // Distinct marks in the fields that the procedure must not write; the two track sizes start at 0
  // so that a missing write is noticed.
  info.ptReserved = {11, 12};
  info.ptMaxSize = {13, 14};
  info.ptMaxPosition = {15, 16};
  info.ptMinTrackSize = {0, 0};
  info.ptMaxTrackSize = {0, 0};
  // The procedure takes lParam as 32 bits, so passing a pointer this way works only in a 32-bit
  // process; in a 64-bit one the upper half would be lost.
  EXPECT_EQ(Deliver(WM_GETMINMAXINFO, 0, static_cast<int32_t>(reinterpret_cast<intptr_t>(&info))),
            0);
  // The base InitWindow: the initial window size is both minimum and maximum.
  EXPECT_EQ(info.ptMinTrackSize.x, rect.right - rect.left);
  EXPECT_EQ(info.ptMinTrackSize.y, rect.bottom - rect.top);
  EXPECT_EQ(info.ptMaxTrackSize.x, rect.right - rect.left);
  EXPECT_EQ(info.ptMaxTrackSize.y, rect.bottom - rect.top);
  EXPECT_EQ(info.ptReserved.x, 11);
  EXPECT_EQ(info.ptMaxSize.y, 14);
  EXPECT_EQ(info.ptMaxPosition.x, 15);

  // The order is minimum width, minimum height, maximum width, maximum height, and new limits
  // count from the next WM_GETMINMAXINFO on.
  Window().SetLimits(100, 110, 500, 510);
  Deliver(WM_GETMINMAXINFO, 0, static_cast<int32_t>(reinterpret_cast<intptr_t>(&info)));
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 110);
  EXPECT_EQ(info.ptMaxTrackSize.x, 500);
  EXPECT_EQ(info.ptMaxTrackSize.y, 510);
}

TEST_F(DialogProcedure, BaseLimitsKeepThePersonFromResizing) {
  const SIZE before = driver_.ClientSize();
  // Asks for 40 by 30 more. The window's minimum and maximum are both its initial size, so the
  // request has no room to take effect.
  driver_.ResizeClientBy(40, 30);
  EXPECT_EQ(driver_.ClientSize().cx, before.cx);
  EXPECT_EQ(driver_.ClientSize().cy, before.cy);
}

TEST_F(DialogProcedure, NotifyReachesHandleNotifyAndAnswersItsResult) {
  // The fields are the sending control's window, its ID and the notification code; the code is an
  // unsigned number, hence the cast.
  NMHDR header = {driver_.Item(IDC_TEST_LIST), IDC_TEST_LIST, static_cast<UINT>(NM_CLICK)};
  const int32_t pointer = static_cast<int32_t>(reinterpret_cast<intptr_t>(&header));
  EXPECT_EQ(Deliver(WM_NOTIFY, IDC_TEST_LIST, pointer), 0);
  // Shows that the answer of HandleNotify decides the result: false gave 0 above, true gives 1
  // below.
  Window().notifyAnswer = true;
  EXPECT_EQ(Deliver(WM_NOTIFY, IDC_TEST_LIST, pointer), 1);
  EXPECT_EQ(Window().calls, (Calls{"HandleNotify(203)", "HandleNotify(203)"}));
}

TEST_F(DialogProcedure, UpDownNotificationReachesHandleUpDown) {
  NMUPDOWN upDown = {};
  upDown.hdr = {driver_.Item(IDC_TEST_CHECK), IDC_TEST_CHECK, static_cast<UINT>(UDN_DELTAPOS)};
  // Negative on purpose, to show that the sign reaches HandleUpDown. HandleNotify is asked first
  // and answers false here, and then the up-down call follows with the control and -3.
  upDown.iDelta = -3;
  EXPECT_EQ(
      Deliver(WM_NOTIFY, IDC_TEST_CHECK, static_cast<int32_t>(reinterpret_cast<intptr_t>(&upDown))),
      0);
  EXPECT_EQ(Window().calls, (Calls{"HandleNotify(202)", "HandleUpDown(202,-3)"}));
}

// Keys and clicks as a person makes them, through the host's message loop.
TEST_F(DialogProcedure, EnterRunsOnOkThroughTheControlWithIDOne) {
  driver_.PressKey(VK_RETURN);
  // Picks out one operation by name, since a real key press can bring activation and other
  // commands along.
  EXPECT_EQ(Window().Calls("OnOk"), Calls{"OnOk"});
  EXPECT_FALSE(driver_.IsOpen());
  // The object drops its handle on closing, which is what later makes messages for the old window
  // ineffective.
  EXPECT_EQ(Window().GetWindowHandle(), nullptr);
}

TEST_F(DialogProcedure, EscapeRunsOnCancelThroughTheControlWithIDTwo) {
  driver_.PressKey(VK_ESCAPE);
  EXPECT_EQ(Window().Calls("OnCancel"), Calls{"OnCancel"});
  EXPECT_FALSE(driver_.IsOpen());
}

TEST_F(DialogProcedure, TheCloseBoxRunsOnCancel) {
  driver_.CloseBySystemMenu();
  EXPECT_EQ(Window().Calls("OnCancel"), Calls{"OnCancel"});
  EXPECT_FALSE(driver_.IsOpen());
}

TEST_F(DialogProcedure, ClickingABoxReachesHandleCommandWithIt) {
  driver_.SetChecked(IDC_TEST_CHECK, true);
  EXPECT_EQ(Window().Calls("HandleCommand"), Calls{"HandleCommand(202)"});
  // The control object reads its state from the real box, so the click shows up without any call
  // that sets it.
  EXPECT_EQ(check_->GetCheck(), 1);
}

TEST_F(DialogProcedure, TimersOfTheWindowReachHandleTimer) {
  SetTimer(driver_.Window(), 5, 10, nullptr);
  EXPECT_TRUE(MessagePump::RunUntil([&] { return !Window().Calls("HandleTimer").empty(); }));
  // Stopped before the check because the timer would go on firing; how many ticks have arrived by
  // now is not fixed, so just the first entry is compared.
  KillTimer(driver_.Window(), 5);
  EXPECT_EQ(Window().Calls("HandleTimer").front(), "HandleTimer(5)");
}

// Closing lets go of the window: later messages for it reach nothing, and
// OK, Cancel and Close of the closed object do not close it again.
TEST_F(DialogProcedure, OkOnAClosedWindowDoesNotCloseAgain) {
  // Kept in a variable of its own because the old handle is still needed after the window has
  // gone.
  HWND dialog = driver_.Window();
  // Closes the window and answers 1. The same message sent again answers 0, because the object no
  // longer has a window and the handle counts as a stranger's.
  EXPECT_EQ(DialogProc(dialog, WM_COMMAND, IDC_TEST_OK, 0, window_), 1);
  EXPECT_EQ(DialogProc(dialog, WM_COMMAND, IDC_TEST_OK, 0, window_), 0);
  DialogProc(dialog, WM_CLOSE, 0, 0, window_);
  DialogProc(dialog, WM_COMMAND, IDC_TEST_OTHER, 0, window_);
  // Called directly, the three operations still run and are recorded, but no second CloseWindow
  // follows, as the expected list shows.
  Window().OnOk();
  Window().OnCancel();
  Window().OnClose();
  Window().Forget("HandleActivate");
  EXPECT_EQ(Window().calls, (Calls{"OnOk", "CloseWindow", "OnOk", "OnCancel", "OnClose"}));
  EXPECT_EQ(Log().Count("FX_EndDialog"), 1u);
}

TEST_F(DialogProcedure, FindControlFindsTheFirstInCreationOrder) {
  FCCtrlStatic* wrapped = Window().CreateStatic(kWrappedID);
  // Has the same ID as the button made when the dialog was set up. The lookup must keep answering
  // the older control, or adding one could redirect the commands of another.
  FCCtrlStatic* second = Window().CreateStatic(IDC_TEST_OK);
  EXPECT_EQ(Window().FindControl(IDC_TEST_OK), ok_);
  EXPECT_NE(Window().FindControl(IDC_TEST_OK), second);
  EXPECT_EQ(Window().FindControl(IDC_TEST_LIST), list_);
  EXPECT_EQ(Window().FindControl(40000), nullptr);
  EXPECT_EQ(Window().FindControl(kWrappedID), wrapped);
  EXPECT_EQ(Window().FindControl(777), nullptr);
}

}  // namespace
