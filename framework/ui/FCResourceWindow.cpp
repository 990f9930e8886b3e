#include "framework/ui/FCResourceWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/ui/FCEntryScope.h"
#include "host/FinaleHost.h"

namespace {

// Place a window or item without touching the Z order or activating anything.
constexpr UINT kPlaceFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
// A repositioned control paints itself afresh instead of keeping its old
// pixels: the dialog, which does not clip its children, erases the area its
// growth exposed after the controls have moved into it, and a batch applied
// one control at a time carries pieces of overlapping neighbours along.
constexpr UINT kRepaintMoved = SWP_NOCOPYBITS;
// WM_FLOATSTATUS: a frame of the host's class library tells its floating
// windows that it was enabled, disabled, activated or deactivated.
constexpr uint32_t kFloatStatus = 0x036D;

}  // namespace

FCResourceWindow* FCResourceWindow::livingWindows = nullptr;

FCResourceWindow::FCResourceWindow(int32_t resourceID)
    : resourceID(resourceID), nextLiving(livingWindows) {
  livingWindows = this;
}

// Struck from the living first: whatever the host sends while it ends the
// window, or later to a window it keeps, finds no object.
FCResourceWindow::~FCResourceWindow() {
  for (FCResourceWindow** link = &livingWindows; *link != nullptr; link = &(*link)->nextLiving) {
    if (*link == this) {
      *link = nextLiving;
      break;
    }
  }
  EndHostDialog();
}

void FCResourceWindow::StartPollTimer(uint32_t timerID, uint32_t milliseconds) {
  if (windowHandle == nullptr || timerID == 0) return;
  // The same ID again only changes the pace.
  if (pollTimerID != 0 && pollTimerID != timerID) KillTimer(windowHandle, pollTimerID);
  pollTimerID = SetTimer(windowHandle, timerID, milliseconds, nullptr) != 0 ? timerID : 0;
}

HWND FCResourceWindow::ReleaseWindow() {
  const HWND released = windowHandle;
  // A window that is gone took its timers with it.
  if (pollTimerID != 0 && released != nullptr && IsWindow(released))
    KillTimer(released, pollTimerID);
  pollTimerID = 0;
  windowHandle = nullptr;
  return released;
}

// Ended whether visible or hidden: a hidden dialog left to the host would
// outlive this object. The window is released before the host is asked, so
// the messages of its ending, and any that a host which keeps the window
// sends later, reach nothing of this object.
void FCResourceWindow::EndHostDialog() {
  const HWND window = ReleaseWindow();
  if (window != nullptr && IsWindow(window)) FX_EndDialog(window);
}

void FCResourceWindow::CloseWindow() {
  closed = true;
  EndHostDialog();
}

void FCResourceWindow::InitWindow() {
  closed = false;
  RECT window = {};
  GetWindowRect(windowHandle, &window);
  maxWidth = minWidth = window.right - window.left;
  maxHeight = minHeight = window.bottom - window.top;
  RECT client = {};
  GetClientRect(windowHandle, &client);
  clientWidth = client.right - client.left;
  clientHeight = client.bottom - client.top;
}

void FCResourceWindow::OnCancel() {
  if (!closed) CloseWindow();
}

void FCResourceWindow::OnOk() {
  if (!closed) CloseWindow();
}

void FCResourceWindow::OnClose() {
  if (!closed) CloseWindow();
}

bool FCResourceWindow::HandleCommand(FCControl*) { return false; }

void FCResourceWindow::HandleUpDown(FCControl*, int32_t) {}

void FCResourceWindow::HandleTimer(uint32_t) {}

void FCResourceWindow::HandleActivate(bool) {}

void FCResourceWindow::HandleResize(int32_t, int32_t, int32_t, int32_t) {}

// Only up-down controls notify anything the base reacts to; it never claims
// the notification.
bool FCResourceWindow::HandleNotify(uint32_t identifier, NMHDR* header) {
  FCControl* control = FindControl(identifier & 0xFFFF);
  if (control != nullptr && header != nullptr && header->code == static_cast<UINT>(UDN_DELTAPOS))
    HandleUpDown(control, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  return false;
}

void FCResourceWindow::ShowModeless(HWND owner) {
  // A window that the host destroyed without closing it through this object
  // (and without a WM_NCDESTROY for it) is closed all the same: a new one is
  // opened below.
  if (windowHandle != nullptr && !IsWindow(windowHandle)) {
    closed = true;
    ReleaseWindow();
  }
  if (windowHandle != nullptr) {
    ShowWindow(windowHandle, SW_SHOWNORMAL);
    // Showing can run handlers that close the window.
    if (windowHandle != nullptr) SetActiveWindow(windowHandle);
    return;
  }
  // The window becomes known when the host delivers WM_INITDIALOG.
  FX_Dialog(static_cast<int16_t>(resourceID), DialogProc, owner, 0, this);
}

FCCtrlStatic* FCResourceWindow::CreateStatic(int16_t id) {
  return AddControl(new FCCtrlStatic(id));
}

FCCtrlCheckbox* FCResourceWindow::CreateCheckbox(int16_t id) {
  return AddControl(new FCCtrlCheckbox(id));
}

FCCtrlButton* FCResourceWindow::CreateButton(int16_t id) {
  return AddControl(new FCCtrlButton(id));
}

FCCtrlListBox* FCResourceWindow::CreateListBox(int16_t id) {
  return AddControl(new FCCtrlListBox(id));
}

// IDs arrive as the unsigned low half of a message argument; control IDs are
// signed, so nothing above 32767 is ever found.
FCControl* FCResourceWindow::FindControl(int32_t id) const {
  for (int32_t index = 0; index < GetCount(); ++index) {
    FCControl* control = static_cast<FCControl*>(GetItemAt(index));
    if (control != nullptr && control->controlID == id) return control;
  }
  return nullptr;
}

// A host's modal dialog disables its top-level window; the plug-in's
// modeless dialog is disabled with it.
void FCResourceWindow::SyncEnableWithHost() {
  // Its own box keeps the dialog disabled, whatever the host's state.
  if (boxesOpen > 0) return;
  HWND hostWindow = FX_GetCurrentWindow();
  // No document window open, or a host that does not say which: with nothing
  // to follow, the dialog (its Close and close box included) stays as it is.
  if (hostWindow == nullptr || !IsWindow(hostWindow)) return;
  for (HWND parent = GetParent(hostWindow); parent != nullptr; parent = GetParent(hostWindow))
    hostWindow = parent;
  EnableWindow(windowHandle, !disabledHeld && IsWindowEnabled(hostWindow) != 0);
}

void FCResourceWindow::HoldDisabled(bool hold) {
  if (hold == disabledHeld) return;
  disabledHeld = hold;
  const bool hasWindow = windowHandle != nullptr && IsWindow(windowHandle);
  if (hold) {
    // A window opened during the hold starts enabled once it is released.
    enabledBeforeHold = !hasWindow || IsWindowEnabled(windowHandle) != 0;
    // Disabling takes the keyboard focus from the control that has it.
    HWND focus = GetFocus();
    focusBeforeHold =
        hasWindow && focus != nullptr && IsChild(windowHandle, focus) ? focus : nullptr;
    if (hasWindow) EnableWindow(windowHandle, FALSE);
  } else if (hasWindow) {
    EnableWindow(windowHandle, enabledBeforeHold ? TRUE : FALSE);
    SyncEnableWithHost();
    if (focusBeforeHold != nullptr && GetActiveWindow() == windowHandle && GetFocus() == nullptr &&
        IsChild(windowHandle, focusBeforeHold))
      SetFocus(focusBeforeHold);
  }
  if (!hold) focusBeforeHold = nullptr;
}

void FCResourceWindow::StorePlacement() {
  RECT window = {};
  // A window already gone would be remembered as an empty one at 0, 0.
  if (windowHandle == nullptr || !GetWindowRect(windowHandle, &window)) return;
  rememberedX = window.left;
  rememberedY = window.top;
  rememberedWidth = window.right - window.left;
  rememberedHeight = window.bottom - window.top;
  positionKnown = true;
  sizeKnown = true;
}

bool FCResourceWindow::GetRememberedPlacement(int32_t* x, int32_t* y, int32_t* width,
                                              int32_t* height) const {
  if (!positionKnown || !sizeKnown) return false;
  *x = rememberedX;
  *y = rememberedY;
  *width = rememberedWidth;
  *height = rememberedHeight;
  return true;
}

void FCResourceWindow::RememberPlacement(int32_t x, int32_t y, int32_t width, int32_t height) {
  rememberedX = x;
  rememberedY = y;
  rememberedWidth = width;
  rememberedHeight = height;
  positionKnown = true;
  sizeKnown = true;
}

bool FCResourceWindow::RestorePlacement() {
  if (!positionKnown) return false;
  if (sizeKnown) {
    // Remembered raised for good; the maximum is not applied.
    rememberedWidth = std::max(rememberedWidth, minWidth);
    rememberedHeight = std::max(rememberedHeight, minHeight);
  }
  SetWindowPos(windowHandle, nullptr, rememberedX, rememberedY, rememberedWidth, rememberedHeight,
               kPlaceFlags | (sizeKnown ? 0 : SWP_NOSIZE));
  placementRestored = true;
  return true;
}

void FCResourceWindow::BeginDeferredLayout() {
  if (windowHandle == nullptr) return;
  for (int32_t index = 0; index < GetCount(); ++index) {
    FCControl* control = static_cast<FCControl*>(GetItemAt(index));
    if (control == nullptr) continue;
    control->movePending = false;
    control->sizePending = false;
  }
  deferredLayout = true;
}

bool FCResourceWindow::EndDeferredLayout() {
  if (!deferredLayout || windowHandle == nullptr) return false;
  int32_t pending = 0;
  for (int32_t index = 0; index < GetCount(); ++index) {
    const FCControl* control = static_cast<const FCControl*>(GetItemAt(index));
    if (control != nullptr && (control->movePending || control->sizePending)) ++pending;
  }
  if (pending == 0) return false;

  HDWP batch = BeginDeferWindowPos(pending);
  if (batch == nullptr) return false;
  for (int32_t index = 0; index < GetCount(); ++index) {
    const FCControl* control = static_cast<const FCControl*>(GetItemAt(index));
    if (control == nullptr || !(control->movePending || control->sizePending)) continue;
    const UINT flags = kPlaceFlags | kRepaintMoved | (control->movePending ? 0 : SWP_NOMOVE) |
                       (control->sizePending ? 0 : SWP_NOSIZE);
    const FCControl::PendingRect& rect = control->pendingRect;
    batch = DeferWindowPos(batch, GetDlgItem(windowHandle, control->controlID), nullptr, rect.x,
                           rect.y, rect.width, rect.height, flags);
    // A failed step gives up the batch; the recorded changes stay until the
    // next BeginDeferredLayout.
    if (batch == nullptr) return false;
  }
  EndDeferWindowPos(batch);

  for (int32_t index = 0; index < GetCount(); ++index) {
    FCControl* control = static_cast<FCControl*>(GetItemAt(index));
    if (control == nullptr) continue;
    control->movePending = false;
    control->sizePending = false;
  }
  deferredLayout = false;
  return true;
}

// DialogProc ----------------------------------------------------------------------

// The host hands every message over with the object pointer it was given at
// FX_Dialog, also for a window the object has let go of (closed, but kept by
// a host whose FX_EndDialog only hides it) and after the object was deleted
// (the plug-in torn down while the host keeps the window). Such a pointer is
// never followed: it is only compared with the objects that exist, which are
// linked in livingWindows from construction to destruction. A living object
// is reached by its current window only, which it takes at WM_INITDIALOG and
// gives up when it closes, is destroyed, or sees WM_NCDESTROY; a late message
// of an earlier window, even one whose object's memory now holds a new
// window object, is therefore answered 0 without effect.
FCResourceWindow* FCResourceWindow::Receiver(void* windowObject, HWND windowHandle,
                                             uint32_t message) {
  if (windowObject == nullptr || windowHandle == nullptr) return nullptr;
  for (FCResourceWindow* living = livingWindows; living != nullptr; living = living->nextLiving) {
    if (static_cast<void*>(living) != windowObject) continue;
    if (message == WM_INITDIALOG || living->windowHandle == windowHandle) return living;
    return nullptr;
  }
  return nullptr;
}

intptr_t __stdcall DialogProc(HWND windowHandle, uint32_t message, uintptr_t wParam,
                              intptr_t lParam, void* windowObject) noexcept {
  // Ends last: what a teardown during this message defers runs after the
  // message is done with the window object.
  FCEntryScope entered;
  FCResourceWindow* receiver = FCResourceWindow::Receiver(windowObject, windowHandle, message);
  if (receiver == nullptr) return 0;
  FCResourceWindow& window = *receiver;
  try {
    switch (message) {
      case WM_INITDIALOG:
        // A window the object still had is given up for the new one.
        if (window.windowHandle != windowHandle) window.ReleaseWindow();
        window.windowHandle = windowHandle;
        window.initialising = true;
        window.InitWindow();
        return 0;
      case WM_NCDESTROY:
        // The host destroyed the window without closing it through the
        // object: closed all the same, and nothing more reaches the object
        // for it.
        window.ReleaseWindow();
        window.closed = true;
        return 0;
      case WM_SHOWWINDOW:
        if (window.initialising && window.placementRestored) window.RestorePlacement();
        window.initialising = false;
        window.placementRestored = false;
        return 0;
      case WM_COMMAND: {
        // The notification code in the high half is not looked at.
        FCControl* control = window.FindControl(wParam & 0xFFFF);
        if (control == nullptr || control->GetCommandKind() == 0)
          return window.HandleCommand(control) ? 1 : 0;
        switch (control->GetCommandKind()) {
          case 1:
            window.OnOk();
            break;
          case 2:
            window.OnCancel();
            break;
          case 3:
            window.OnClose();
            break;
          default:
            break;
        }
        return 1;
      }
      case WM_CLOSE:
        window.OnCancel();
        return 0;
      case WM_TIMER:
        window.HandleTimer(static_cast<uint32_t>(wParam));
        return 0;
      case WM_ACTIVATE:
        window.activationPartner = reinterpret_cast<HWND>(lParam);
        window.HandleActivate((wParam & 0xFFFF) != 0);
        // Unless the handler let go of the window (the plug-in torn down).
        if (window.windowHandle == windowHandle) window.SyncEnableWithHost();
        return 0;
      case WM_WINDOWPOSCHANGING:
      case kFloatStatus:
        window.SyncEnableWithHost();
        return 0;
      case WM_SIZE:
        if (wParam == SIZE_RESTORED) {
          const int32_t width = static_cast<int32_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
          const int32_t height = static_cast<int32_t>(static_cast<uint32_t>(lParam) >> 16);
          if (window.clientWidth != 0)
            window.HandleResize(width, height, window.clientWidth, window.clientHeight);
          window.clientWidth = width;
          window.clientHeight = height;
        }
        return 0;
      case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info != nullptr) {
          info->ptMinTrackSize.x = window.minWidth;
          info->ptMinTrackSize.y = window.minHeight;
          info->ptMaxTrackSize.x = window.maxWidth;
          info->ptMaxTrackSize.y = window.maxHeight;
        }
        return 0;
      }
      case WM_NOTIFY:
        return window.HandleNotify(static_cast<uint32_t>(wParam), reinterpret_cast<NMHDR*>(lParam))
                   ? 1
                   : 0;
      default:
        return 0;
    }
  } catch (...) {
    // Nothing may unwind into the host's message loop.
    return 0;
  }
}
