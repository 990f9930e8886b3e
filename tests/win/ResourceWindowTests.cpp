// Resource windows through the stand-in host's real dialogs: opening and
// closing, the poll timer the window owns, placement memory, batched control
// layout, enabling that follows the host, and what destruction leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "framework/ui/FCUI.h"
#include "tests/support/ProcessCensus.h"
#include "tests/win/TestWindow.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Opening and closing ------------------------------------------------------------

class ResourceWindow : public WindowFixture {};

// Pins down the whole argument list of the host call, since the host hands the window object back
// to DialogProc and both sides must agree on every slot.
TEST_F(ResourceWindow, ShowModelessAsksTheHostForTheTemplateWithDialogProc) {
  DialogDriver driver = Open();
  ASSERT_TRUE(driver.IsOpen());
  EXPECT_EQ(driver.Caption(), u"Test Dialog");
  EXPECT_EQ(GetWindow(driver.Window(), GW_OWNER), HostWindow());

  const auto calls = Log().CallsTo("FX_Dialog");
  ASSERT_EQ(calls.size(), 1u);
  // The log keeps 32-bit slots, so the function's address is narrowed in the same way before it is
  // compared.
  const uint32_t dialogProc =
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(&DialogProc)));
  EXPECT_EQ(calls[0].args,
            (std::vector<uint32_t>{IDD_TEST_DIALOG, dialogProc,
                                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(HostWindow())),
                                   0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window_)),
                                   0x12050000}));
  EXPECT_EQ(Window().Calls("InitWindow").size(), 1u);
}

TEST_F(ResourceWindow, ShowModelessOnAnOpenWindowShowsItAgainWithoutANewDialog) {
  DialogDriver driver = Open();
  // Hiding leaves the dialog and its handle alive, so the next ShowModeless has an existing window
  // to bring back and activate.
  ShowWindow(driver.Window(), SW_HIDE);

  window_->ShowModeless(HostWindow());
  EXPECT_TRUE(driver.IsVisible());
  EXPECT_EQ(window_->GetWindowHandle(), driver.Window());
  EXPECT_EQ(GetActiveWindow(), driver.Window());  // the thread's active window
  EXPECT_EQ(Log().Count("FX_Dialog"), 1u);
}

TEST_F(ResourceWindow, AClosedWindowObjectOpensANewWindow) {
  DialogDriver first = Open();
  // Cancel must leave the object both marked closed and without a handle; the second opening
  // starts from that state and clears the closed mark again.
  first.PressButton(IDC_TEST_CANCEL);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_EQ(window_->GetWindowHandle(), nullptr);

  DialogDriver second = Open();
  ASSERT_TRUE(second.IsOpen());
  EXPECT_FALSE(window_->IsClosed());
  EXPECT_EQ(Log().Count("FX_Dialog"), 2u);
  // The same control objects address the new window.
  EXPECT_EQ(status_->GetWindowHandle(), second.Window());
  // Acting through the old control object proves that it reaches the new window's item and does
  // not hold on to the first dialog.
  status_->SetEnable(false);
  EXPECT_FALSE(second.IsItemEnabled(IDC_TEST_STATUS));
}

TEST_F(ResourceWindow, CloseWindowEndsTheHostDialogAndForgetsTheHandle) {
  DialogDriver driver = Open();
  // The handle is kept aside because the object forgets its own copy on closing, and the checks
  // below still need it.
  HWND dialog = driver.Window();
  window_->CloseWindow();
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_EQ(window_->GetWindowHandle(), nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  const auto ends = Log().CallsTo("FX_EndDialog");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].args[0], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dialog)));
}

TEST_F(ResourceWindow, ClosingAWindowThatNeverOpenedCallsNoHost) {
  // With no handle there is nothing to end, yet the object still counts as closed afterwards.
  window_->CloseWindow();
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_EQ(Log().Count("FX_EndDialog"), 0u);
}

// A host may destroy the window without handing the plug-in any message of
// its end (as one that stops forwarding before it destroys its windows):
// the next showing opens a new window instead of showing the one gone.
TEST_F(ResourceWindow, AWindowTheHostDestroyedUnannouncedIsOpenedAnew) {
  DialogDriver first = Open();
  ASSERT_TRUE(first.IsOpen());
  HWND gone = first.Window();
  SetWindowLongPtrW(gone, DWLP_USER, 0);  // the stand-in host forwards nothing more
  DestroyWindow(gone);
  ASSERT_EQ(window_->GetWindowHandle(), gone) << "the end of the window reached the object";

  window_->ShowModeless(HostWindow());
  EXPECT_EQ(Log().Count("FX_Dialog"), 2u);
  EXPECT_EQ(Window().Calls("InitWindow").size(), 2u);
  const HWND second = window_->GetWindowHandle();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_FALSE(window_->IsClosed());
}

// A deleted window object is struck from the living: the objects created
// before it are still reached by their windows' messages. Its memory, kept
// and cleared here as a heap may leave it, would otherwise end the walk.
TEST_F(ResourceWindow, ADeletedWindowObjectLeavesTheLivingWindows) {
  Host().Dialogs().SetEndDialogHides(true);
  DialogDriver earlier = Open();
  ASSERT_TRUE(earlier.IsOpen());
  alignas(TestWindow) static unsigned char memory[sizeof(TestWindow)];
  TestWindow* later = new (memory) TestWindow;
  later->ShowModeless(HostWindow());
  HWND kept = later->GetWindowHandle();
  ASSERT_NE(kept, nullptr);
  later->~TestWindow();  // the host only hides the window it ends
  std::memset(memory, 0, sizeof(memory));
  ASSERT_TRUE(IsWindow(kept));

  // A late message of the kept window reaches nothing; the earlier object's do.
  EXPECT_EQ(DialogProc(kept, WM_TIMER, 7, 0, memory), 0);
  SendMessageW(earlier.Window(), WM_TIMER, 8, 0);
  EXPECT_EQ(Window().Calls("HandleTimer"), (std::vector<std::string>{"HandleTimer(8)"}));
}

// Placement memory ------------------------------------------------------------------

// A window that can be resized, remembers its placement when it closes and
// restores it when it opens, as the copy dialog does.
class Placement : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Runs at each opening and reads the fixture's fields at that moment, so a test can change the
    // minimums between two openings. The limits are set before the placement is restored because
    // restoring raises a remembered size to the minimum in force. The hook a test may add comes
    // last, to disturb a placement already restored.
    Window().afterInit = [this](TestWindow& window) {
      window.SetLimits(minWidth_ >= 0 ? minWidth_ : window.MinWidth(),
                       minHeight_ >= 0 ? minHeight_ : window.MinHeight(), 2 * window.MaxWidth(),
                       2 * window.MaxHeight());
      restored_.push_back(window.RestorePlacement());
      if (afterRestore_) afterRestore_(window);
    };
    // The placement has to be stored while the window still exists, so this hangs on the step
    // before closing.
    Window().beforeClose = [](TestWindow& window) { window.StorePlacement(); };
  }

  // Set by a test before it opens the window; any value from 0 up replaces the base minimum.
  int32_t minWidth_ = -1;  // -1: the base minimum (the template size)
  int32_t minHeight_ = -1;
  // One answer of RestorePlacement for each opening, in order.
  std::vector<bool> restored_;
  std::function<void(TestWindow&)> afterRestore_;
};

TEST_F(Placement, NothingIsRestoredBeforeAnyPlacementWasStored) {
  // An object that has never had a window must answer false as well, without needing one.
  TestWindow untouched;
  EXPECT_FALSE(untouched.RestorePlacement());
  EXPECT_FALSE(untouched.PlacementRestored());

  EXPECT_TRUE(Open().IsOpen());
  EXPECT_EQ(restored_, std::vector<bool>{false});
  EXPECT_FALSE(Window().PlacementRestored());
  EXPECT_FALSE(Window().Initialising());  // the first WM_SHOWWINDOW has come
}

TEST_F(Placement, ANewWindowOpensWhereTheLastOneClosed) {
  DialogDriver first = Open();
  const RECT opened = first.WindowRect();
  first.MoveTo(opened.left + 37, opened.top + 23);
  // Growing the client area by 30 widens the whole window by 30, because the frame keeps its size;
  // the assertion below relies on it.
  first.ResizeClientBy(30, 20);
  const RECT closedAt = first.WindowRect();
  ASSERT_EQ(Width(closedAt), Width(opened) + 30);
  first.PressButton(IDC_TEST_CANCEL);
  ASSERT_FALSE(first.IsOpen());

  DialogDriver second = Open();
  // The first opening found nothing stored, the second found what the first had left on closing.
  EXPECT_EQ(restored_, (std::vector<bool>{false, true}));
  EXPECT_TRUE(SameRect(second.WindowRect(), closedAt));
  // The remembered width is that of the whole window, frame included, not of the client area.
  EXPECT_EQ(Window().RememberedWidth(), Width(closedAt));
}

TEST_F(Placement, ARememberedSizeBelowTheMinimumIsRaisedForGood) {
  minWidth_ = 50;  // the first window may shrink
  minHeight_ = 40;
  DialogDriver first = Open();
  const RECT opened = first.WindowRect();
  // Shrinks the window below the template size, which the lowered minimums of 50 and 40 allow.
  // This is the size that gets stored on closing.
  first.ResizeTo(Width(opened) - 60, Height(opened) - 30);
  ASSERT_EQ(Width(first.WindowRect()), Width(opened) - 60);
  first.PressButton(IDC_TEST_CANCEL);

  minWidth_ = -1;  // the second one has the template size as minimum
  minHeight_ = -1;
  DialogDriver second = Open();
  EXPECT_EQ(Width(second.WindowRect()), Width(opened));
  EXPECT_EQ(Height(second.WindowRect()), Height(opened));
  // The stored values themselves are raised, not just the window on the screen: a width remembered
  // as the opened width less 60 now reads as the full opened width.
  EXPECT_EQ(Window().RememberedWidth(), Width(opened));
  EXPECT_EQ(Window().RememberedHeight(), Height(opened));
  // Raising the size leaves the remembered position alone.
  EXPECT_EQ(second.WindowRect().left, opened.left);
}

TEST_F(Placement, TheFirstShowingAppliesThePlacementAgain) {
  DialogDriver first = Open();
  const RECT opened = first.WindowRect();
  first.MoveTo(opened.left + 41, opened.top + 19);
  const RECT closedAt = first.WindowRect();
  first.PressButton(IDC_TEST_CANCEL);

  // Something moves the new window between its initialisation and its showing.
  afterRestore_ = [](TestWindow& window) {
    // SWP_NOSIZE makes the two zeros for width and height count for nothing, so just the position
    // changes, to 3, 4.
    SetWindowPos(window.GetWindowHandle(), nullptr, 3, 4, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  DialogDriver second = Open();
  // The window is back at the stored place and not at 3, 4, so the showing must have applied the
  // placement once more.
  EXPECT_TRUE(SameRect(second.WindowRect(), closedAt));
  // The mark is used up by the first showing, which is what keeps later showings from moving the
  // window.
  EXPECT_FALSE(Window().PlacementRestored());

  // Only the first showing: a later one leaves the window where it is.
  ShowWindow(second.Window(), SW_HIDE);
  second.MoveTo(5, 6);
  ShowWindow(second.Window(), SW_SHOW);
  EXPECT_EQ(second.WindowRect().left, 5);
  EXPECT_EQ(second.WindowRect().top, 6);
}

// Size limits as a person meets them ---------------------------------------------

TEST_F(Placement, ThePersonResizesWithinTheLimitsOnly) {
  DialogDriver driver = Open();
  const RECT opened = driver.WindowRect();
  // The fixture doubled the maximum, so three times the opened size is cut to twice that size.
  driver.ResizeTo(Width(opened) * 3, Height(opened) * 3);
  EXPECT_EQ(Width(driver.WindowRect()), Width(opened) * 2);
  EXPECT_EQ(Height(driver.WindowRect()), Height(opened) * 2);
  // The minimum is the template size here, so a request for 10 by 10 ends at the size the window
  // opened with.
  driver.ResizeTo(10, 10);
  EXPECT_EQ(Width(driver.WindowRect()), Width(opened));
  EXPECT_EQ(Height(driver.WindowRect()), Height(opened));
}

TEST_F(Placement, ResizingReportsTheClientSizes) {
  DialogDriver driver = Open();
  const SIZE before = driver.ClientSize();
  // Opening may have recorded calls of its own; clearing them leaves just those of the resize.
  Window().calls.clear();
  driver.ResizeClientBy(30, 20);
  // The new size comes first, then the old one: a client area of 200 by 100 would give
  // "HandleResize(230,120,200,100)". Both dimensions change in a single call.
  const std::string expected = "HandleResize(" + std::to_string(before.cx + 30) + "," +
                               std::to_string(before.cy + 20) + "," + std::to_string(before.cx) +
                               "," + std::to_string(before.cy) + ")";
  EXPECT_EQ(Window().Calls("HandleResize"), std::vector<std::string>{expected});
}

// Deferred layout --------------------------------------------------------------------

class DeferredLayout : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    driver_ = Open();
    // A fatal failure here makes the test framework skip the test body, so the tests can rely on
    // an open dialog.
    ASSERT_TRUE(driver_.IsOpen());
  }
  // Holds no window until SetUp has opened the dialog.
  DialogDriver driver_{nullptr};
};

TEST_F(DeferredLayout, MovesAndResizesWaitForTheBatchThenApplyTogether) {
  const RECT okBefore = driver_.ItemRect(IDC_TEST_OK);
  const RECT listBefore = driver_.ItemRect(IDC_TEST_LIST);
  const RECT statusBefore = driver_.ItemRect(IDC_TEST_STATUS);
  const RECT checkBefore = driver_.ItemRect(IDC_TEST_CHECK);

  window_->BeginDeferredLayout();
  EXPECT_TRUE(window_->IsDeferredLayout());
  ok_->MoveBy(30, 0);
  list_->ResizeBy(30, 20);
  status_->MoveBy(5, 6);
  // A move and a resize of the same control are both kept in one batch: the checks below expect it
  // shifted by 5 and 6 and grown by 7 and 8.
  status_->ResizeBy(7, 8);
  check_->MoveBy(100, 100);
  check_->MoveBy(1, 2);  // measured from where it is now: replaces the first
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_OK), okBefore));
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_LIST), listBefore));
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_STATUS), statusBefore));

  EXPECT_TRUE(window_->EndDeferredLayout());
  EXPECT_FALSE(window_->IsDeferredLayout());
  const RECT ok = driver_.ItemRect(IDC_TEST_OK);
  EXPECT_EQ(ok.left, okBefore.left + 30);
  EXPECT_EQ(ok.top, okBefore.top);
  EXPECT_EQ(Width(ok), Width(okBefore));
  const RECT list = driver_.ItemRect(IDC_TEST_LIST);
  EXPECT_EQ(list.left, listBefore.left);
  EXPECT_EQ(Width(list), Width(listBefore) + 30);
  EXPECT_EQ(Height(list), Height(listBefore) + 20);
  const RECT status = driver_.ItemRect(IDC_TEST_STATUS);
  EXPECT_EQ(status.left, statusBefore.left + 5);
  EXPECT_EQ(status.top, statusBefore.top + 6);
  EXPECT_EQ(Width(status), Width(statusBefore) + 7);
  EXPECT_EQ(Height(status), Height(statusBefore) + 8);
  const RECT check = driver_.ItemRect(IDC_TEST_CHECK);
  // Had the two moves been added up, this would be 101 and the line below 102.
  EXPECT_EQ(check.left, checkBefore.left + 1);
  EXPECT_EQ(check.top, checkBefore.top + 2);

  // Outside the batch the controls move at once again.
  ok_->MoveBy(-30, 0);
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_OK), okBefore));
}

TEST_F(DeferredLayout, MovingByNothingStillCountsAsAChange) {
  window_->BeginDeferredLayout();
  // What counts is that a change was recorded, not how far it goes. An empty batch, in contrast,
  // answers false and stays open, as the next test shows.
  ok_->MoveBy(0, 0);
  EXPECT_TRUE(window_->EndDeferredLayout());
  EXPECT_FALSE(window_->IsDeferredLayout());
}

TEST_F(DeferredLayout, NothingRecordedAnswersFalseAndStaysDeferred) {
  window_->BeginDeferredLayout();
  // A false answer does not end the deferred state, so a caller that ignores it finds later moves
  // recorded and not carried out.
  EXPECT_FALSE(window_->EndDeferredLayout());
  EXPECT_TRUE(window_->IsDeferredLayout());
  // Still recording, until the next batch starts afresh.
  const RECT before = driver_.ItemRect(IDC_TEST_OK);
  ok_->MoveBy(10, 0);
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_OK), before));
  window_->BeginDeferredLayout();  // forgets the recorded move
  // The batch is empty again after the fresh start, so it fails in the same way and the recorded
  // move of 10 is lost.
  EXPECT_FALSE(window_->EndDeferredLayout());
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_OK), before));
}

TEST_F(DeferredLayout, AControlWithoutItemFailsTheBatchAndNothingMoves) {
  FCCtrlStatic* missing = window_->CreateStatic(999);  // not in the template
  const RECT before = driver_.ItemRect(IDC_TEST_OK);
  window_->BeginDeferredLayout();
  ok_->MoveBy(5, 0);
  // There is no item to move, and that spoils the whole batch: the valid move of the OK button
  // recorded before it is not carried out either.
  missing->MoveBy(1, 1);
  EXPECT_FALSE(window_->EndDeferredLayout());
  EXPECT_TRUE(window_->IsDeferredLayout());
  EXPECT_TRUE(SameRect(driver_.ItemRect(IDC_TEST_OK), before));
}

TEST_F(DeferredLayout, EndingWithoutBeginningAnswersFalse) {
  EXPECT_FALSE(window_->EndDeferredLayout());
}

// Uses a bare object without the fixture, since the point is that no dialog exists: beginning must
// not switch the deferred state on.
TEST(DeferredLayoutWithoutWindow, BeginDoesNothing) {
  TestWindow window;
  window.BeginDeferredLayout();
  EXPECT_FALSE(window.IsDeferredLayout());
  EXPECT_FALSE(window.EndDeferredLayout());
}

// The poll timer ------------------------------------------------------------------

// How the window object lets go of its window while the host keeps it.
struct LetGoCase {
  const char* name;
  std::function<void(TestWindow*& window)> letGo;
};

// Lets the test framework print a row by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const LetGoCase& row) { return out << row.name; }

class PollTimer : public WindowFixture, public ::testing::WithParamInterface<LetGoCase> {};

// A host whose FX_EndDialog only hides the window keeps it: the timer is the
// window object's, and it stops with the object's hold on the window.
TEST_P(PollTimer, ReachesHandleTimerUntilTheObjectLetsGoOfItsWindow) {
  // Set before the window opens, so that both ways of letting go leave the window alive and
  // hidden.
  Host().Dialogs().SetEndDialogHides(true);
  Window().afterInit = [](TestWindow& window) { window.StartPollTimer(9, 20); };
  DialogDriver driver = Open();
  ASSERT_TRUE(driver.IsOpen());
  // Waits for a first tick, since silence after letting go proves nothing about a timer that never
  // ran.
  ASSERT_TRUE(MessagePump::RunUntil([&] { return !Window().Calls("HandleTimer").empty(); }));
  EXPECT_EQ(Window().Calls("HandleTimer").front(), "HandleTimer(9)");

  // From here on the window object may be deleted and window_ null, so the checks below go through
  // the driver alone.
  GetParam().letGo(window_);
  // Windows drops a window's timers when it destroys the window. The window must therefore still
  // exist here, or the zero below would say nothing about the object's own clean-up.
  ASSERT_TRUE(IsWindow(driver.Window()));
  ASSERT_FALSE(driver.IsVisible());
  EXPECT_EQ(census::TimerMessagesFor({driver.Window()}, 200), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PollTimer,
    ::testing::Values(LetGoCase{"Closed", [](TestWindow*& window) { window->CloseWindow(); }},
                      LetGoCase{"Destroyed",
                                [](TestWindow*& window) {
                                  delete window;
                                  window = nullptr;
                                }}),
    [](const ::testing::TestParamInfo<LetGoCase>& info) { return info.param.name; });

TEST_F(ResourceWindow, AWindowTheHostDestroysIsLetGoAndClosed) {
  Window().afterInit = [](TestWindow& window) { window.StartPollTimer(9, 20); };
  DialogDriver driver = Open();
  ASSERT_TRUE(driver.IsOpen());
  // DestroyWindow sends its messages before it returns, so the object has already reacted at the
  // next line and no pumping is needed.
  DestroyWindow(driver.Window());  // not through the window object
  EXPECT_EQ(window_->GetWindowHandle(), nullptr);
  EXPECT_TRUE(window_->IsClosed());
  // The window is gone by then, so the object must not ask the host to end it.
  EXPECT_EQ(Log().Count("FX_EndDialog"), 0u);
}

// Enabling that follows the host ----------------------------------------------------

struct SyncCase {
  const char* name;
  uint32_t message;
  uint32_t wParam;
};

// Every test of this fixture runs once for each message in kSyncCases, so all of them have to
// update the dialog in the same way.
class EnableFollowsHost : public WindowFixture, public ::testing::WithParamInterface<SyncCase> {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    driver_ = Open();
    ASSERT_TRUE(driver_.IsOpen());
  }
  // The message as the host delivers it to the dialog.
  void Send() { SendMessageW(driver_.Window(), GetParam().message, GetParam().wParam, 0); }

  DialogDriver driver_{nullptr};
};

TEST_P(EnableFollowsHost, DialogIsEnabledExactlyWhenTheHostWindowIs) {
  // SendMessageW returns after the dialog has handled the message, so the state can be read
  // straight after Send.
  EnableWindow(HostWindow(), FALSE);  // as a modal dialog of the host would
  Send();
  EXPECT_FALSE(driver_.IsEnabled());
  EnableWindow(HostWindow(), TRUE);
  Send();
  EXPECT_TRUE(driver_.IsEnabled());
}

TEST_P(EnableFollowsHost, TheHostsCurrentWindowIsWalkedUpToItsTopLevelWindow) {
  HWND view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, HostWindow(),
                              nullptr, nullptr, nullptr);
  // The current window is now a child. Disabling its parent does not change the child's own
  // enabled state, so a dialog that looked at the child alone would stay enabled.
  Host().Dialogs().SetCurrentWindow(view);
  EnableWindow(HostWindow(), FALSE);  // the view itself stays enabled
  Send();
  EXPECT_FALSE(driver_.IsEnabled());
  EnableWindow(HostWindow(), TRUE);
  Send();
  EXPECT_TRUE(driver_.IsEnabled());
  DestroyWindow(view);
}

// No document window open, or a current window that is gone: nothing to follow.
TEST_P(EnableFollowsHost, WithoutAHostWindowTheDialogStaysAsItIs) {
  HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  // Leaves a handle that is not null but no longer names a window, the second case of the loop.
  DestroyWindow(gone);
  // The cast gives both entries the type HWND, without which the list has no common type to
  // deduce.
  for (HWND current : {static_cast<HWND>(nullptr), gone}) {
    SCOPED_TRACE(current == nullptr ? "no current window" : "a destroyed current window");
    Host().Dialogs().SetCurrentWindow(current);
    Send();
    EXPECT_TRUE(driver_.IsEnabled());

    // Disabled while the host's window was disabled, it is not enabled either.
    Host().Dialogs().SetCurrentWindow(HostWindow());
    EnableWindow(HostWindow(), FALSE);
    Send();
    ASSERT_FALSE(driver_.IsEnabled());
    Host().Dialogs().SetCurrentWindow(current);
    EnableWindow(HostWindow(), TRUE);
    Send();
    EXPECT_FALSE(driver_.IsEnabled());
    // Brings the dialog back to enabled, the state from which the next round of the loop starts.
    Host().Dialogs().SetCurrentWindow(HostWindow());
    Send();
    ASSERT_TRUE(driver_.IsEnabled());
  }

  // And the person can close it.
  Host().Dialogs().SetCurrentWindow(nullptr);
  Send();
  // The dialog was enabled when it lost the host's window, so its Cancel button still works.
  driver_.PressButton(IDC_TEST_CANCEL);
  EXPECT_FALSE(driver_.IsOpen());
  EXPECT_EQ(Window().Calls("OnCancel").size(), 1u);
}

// WM_ACTIVATE appears with both values, so gaining and losing the activation each have to bring
// the dialog up to date.
const SyncCase kSyncCases[] = {
    {"Activation", WM_ACTIVATE, WA_ACTIVE},
    {"Deactivation", WM_ACTIVATE, WA_INACTIVE},
    {"FloatStatus", 0x036D, 0},
};

INSTANTIATE_TEST_SUITE_P(Messages, EnableFollowsHost, ::testing::ValuesIn(kSyncCases),
                         [](const ::testing::TestParamInfo<SyncCase>& info) {
                           return info.param.name;
                         });

// A box of the dialog's own keeps it disabled while it is open; once each
// box is closed, the dialog follows the host's window again.
TEST_P(EnableFollowsHost, AfterEachOfItsBoxesTheDialogFollowsTheHostAgain) {
  FCUI ui(HostWindow());
  FCString message;
  message.SetCString("Nothing was changed.");
  simhost::MessageBoxCatcher boxes;
  for (size_t box = 1; box <= 2; ++box) {
    SCOPED_TRACE("after box " + std::to_string(box));
    ui.AlertWarning(&message, nullptr, window_);
    ASSERT_EQ(boxes.Boxes().size(), box);
    EXPECT_EQ(boxes.Boxes().back().owner, driver_.Window());
    EnableWindow(HostWindow(), FALSE);
    Send();
    EXPECT_FALSE(driver_.IsEnabled());
    EnableWindow(HostWindow(), TRUE);
    Send();
    EXPECT_TRUE(driver_.IsEnabled());
  }
}

// WM_WINDOWPOSCHANGING needs a real WINDOWPOS; deliver it by moving the window.
TEST_F(ResourceWindow, MovingTheDialogFollowsTheHost) {
  DialogDriver driver = Open();
  EnableWindow(HostWindow(), FALSE);
  const RECT rect = driver.WindowRect();
  // One pixel is enough to make Windows send the message. The second move goes back to the first
  // position, so it is a real change too.
  driver.MoveTo(rect.left + 1, rect.top);
  EXPECT_FALSE(driver.IsEnabled());
  EnableWindow(HostWindow(), TRUE);
  driver.MoveTo(rect.left, rect.top);
  EXPECT_TRUE(driver.IsEnabled());
}

// Destruction -------------------------------------------------------------------------

// A control that notes, when it is deleted, whether its dialog was already gone.
struct Deletion {
  int16_t controlID;
  bool windowGone;
  size_t endDialogCalls;
};

class NotingStatic : public FCCtrlStatic {
 public:
  // Takes the address of the fixture's handle and not its value, because the controls are added
  // before the dialog opens and the handle is filled in later.
  NotingStatic(int16_t id, HWND* dialog, std::vector<Deletion>* deletions)
      : FCCtrlStatic(id), dialog_(dialog), deletions_(deletions) {}
  ~NotingStatic() override {
    // The base part is still whole while this body runs, so the control can still be asked for its
    // ID.
    deletions_->push_back({GetControlID(), IsWindow(*dialog_) == FALSE,
                           simhost::SimHost::Get().Log().Count("FX_EndDialog")});
  }

 private:
  // Both pointers lead to members of the fixture, which have to outlive the control.
  HWND* dialog_;
  std::vector<Deletion>* deletions_;
};

class Destruction : public WindowFixture {
 protected:
  // The window object takes over the new controls and deletes them in its destructor. Number 999
  // has no item in the template, which must not keep it from being deleted.
  void AddNotingControls() {
    for (int id : {IDC_TEST_STATUS, IDC_TEST_LIST, 999})
      window_->AddControl(new NotingStatic(static_cast<int16_t>(id), &dialog_, &deletions_));
  }
  void DestroyWindowObject() {
    delete window_;
    // Cleared so that a later delete through the same pointer does nothing.
    window_ = nullptr;
  }

  HWND dialog_ = nullptr;
  std::vector<Deletion> deletions_;
};

TEST_F(Destruction, AVisibleWindowIsEndedBeforeEachControlIsDeletedOnce) {
  AddNotingControls();
  dialog_ = Open().Window();
  ASSERT_TRUE(IsWindowVisible(dialog_));

  DestroyWindowObject();
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());
  // Exactly three entries for three added controls: none was left out and none deleted twice.
  ASSERT_EQ(deletions_.size(), 3u);
  for (const Deletion& deletion : deletions_) {
    EXPECT_TRUE(deletion.windowGone) << deletion.controlID;
    // The host had already been asked once when each control went, so the dialog could no longer
    // reach a half-deleted set of controls.
    EXPECT_EQ(deletion.endDialogCalls, 1u) << deletion.controlID;
  }
  // The controls are deleted in the order in which they were added.
  EXPECT_EQ(deletions_[0].controlID, IDC_TEST_STATUS);
  EXPECT_EQ(deletions_[2].controlID, 999);
}

TEST_F(Destruction, AWindowThatNeverOpenedCallsNoHost) {
  AddNotingControls();
  DestroyWindowObject();
  // The controls belong to the object whether or not a window ever opened, so they are still
  // deleted.
  EXPECT_EQ(deletions_.size(), 3u);
  EXPECT_EQ(Log().Count("FX_EndDialog"), 0u);
}

TEST_F(Destruction, AWindowAlreadyGoneIsNotEndedAgain) {
  dialog_ = Open().Window();
  DestroyWindow(dialog_);  // ended behind the window object's back
  DestroyWindowObject();
  // The object noticed the loss of its window earlier, so its destructor has no handle left to
  // end.
  EXPECT_EQ(Log().Count("FX_EndDialog"), 0u);
}

// A hidden dialog still exists and still calls DialogProc with its window
// object: it must be ended too, or the host would call a deleted object.
TEST_F(Destruction, AHiddenWindowIsEndedToo) {
  AddNotingControls();
  dialog_ = Open().Window();
  ShowWindow(dialog_, SW_HIDE);
  ASSERT_TRUE(IsWindow(dialog_));
  ASSERT_FALSE(IsWindowVisible(dialog_));

  DestroyWindowObject();
  EXPECT_FALSE(IsWindow(dialog_));
  // Once and not twice: the clean-up must not repeat the request for a window that is already
  // ended.
  EXPECT_EQ(Log().Count("FX_EndDialog"), 1u);
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());
  for (const Deletion& deletion : deletions_) EXPECT_TRUE(deletion.windowGone);
}

TEST_F(Destruction, ClosingAHiddenWindowEndsItToo) {
  dialog_ = Open().Window();
  ShowWindow(dialog_, SW_HIDE);
  // The same rule through CloseWindow, where the object lives on: what decides is that the window
  // exists, not that it can be seen.
  window_->CloseWindow();
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_EQ(Log().Count("FX_EndDialog"), 1u);
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());
}

}  // namespace
