#include "simhost/win/DialogDriver.h"

#include "simhost/SimHost.h"

namespace simhost {

namespace {

// Hands a message to the plug-in dialog it belongs to, as IsDialogMessageW does.
bool RouteToDialog(MSG& message) {
  for (const OpenDialog& dialog : SimHost::Get().Dialogs().OpenDialogs())
    if (IsDialogMessageW(dialog.window, &message)) return true;
  return false;
}

void RunOne(MSG& message) {
  if (RouteToDialog(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(&text[0]), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

// A drag of a dialog's sizing corner, in progress on this thread. The mouse
// messages are posted to the dialog, so that no other program on the display
// can take them; the system's sizing loop takes them from the queue.
struct CornerDrag {
  HWND dialog;
  POINT pressed;               // the corner, screen coordinates
  std::vector<POINT> offsets;  // from the pressed point, in order
  DragPace pace;
  size_t posted = 0;      // moves posted so far
  POINT loopStart = {};   // where the sizing loop takes the press to be
  bool released = false;  // the sizing loop has seen the release
};

thread_local CornerDrag* activeDrag = nullptr;

// MSGF_SIZE, which mingw's headers lack: the filter code of the sizing loop.
constexpr int kSizingLoop = 4;
// Marks the driver's own mouse messages among the key flags, where the
// system sets no such bit.
constexpr WPARAM kDriverMouse = 0x8000;

void PostMouse(const CornerDrag& drag, UINT message, WPARAM keys, POINT offset) {
  POINT at = {drag.pressed.x + offset.x, drag.pressed.y + offset.y};
  ScreenToClient(drag.dialog, &at);
  PostMessageW(drag.dialog, message, keys | kDriverMouse, MAKELPARAM(at.x, at.y));
}

// The next move, or the release after the last one.
void PostNextStep(CornerDrag& drag) {
  if (drag.posted < drag.offsets.size())
    PostMouse(drag, WM_MOUSEMOVE, MK_LBUTTON, drag.offsets[drag.posted++]);
  else
    PostMouse(drag, WM_LBUTTONUP, 0, drag.offsets.empty() ? POINT{} : drag.offsets.back());
}

// The dialog's own procedure while a drag runs, for the one below.
thread_local WNDPROC dialogProcBeforeDrag = nullptr;

// The sizing loop ends, and puts the window back as it was, when the window
// is sent WM_CANCELMODE. Wine sends it whenever the display's keyboard focus
// goes to another program's window, as other test programs on the display
// do at any time; a person's drag keeps the focus, so the loop is spared it.
LRESULT CALLBACK KeepTheDrag(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CANCELMODE) return 0;
  return CallWindowProcW(dialogProcBeforeDrag, window, message, wParam, lParam);
}

// A timer message comes only when no paint is pending: the next step waits
// for the dialog to paint the one before.
void CALLBACK PaintedStep(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (activeDrag != nullptr) PostNextStep(*activeDrag);
}

// The sizing loop measures the mouse from the position that the press
// carries, which a posted message has from where the system believes the
// pointer to be, not from its coordinates.
LRESULT CALLBACK NotePressPosition(int code, WPARAM wParam, LPARAM lParam) {
  CornerDrag* drag = activeDrag;
  MSG* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && drag != nullptr && message->hwnd == drag->dialog &&
      message->message == WM_NCLBUTTONDOWN)
    drag->loopStart = message->pt;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Each move and the release get the position that the loop measures: its
// start plus the message's offset from the press. The loop reads the
// position after its message filter has seen the message (as Wine does).
// Moves of the real pointer, which the system sends to the dialog when the
// display's activation changes, are kept from the loop.
LRESULT CALLBACK SizingLoopFilter(int code, WPARAM wParam, LPARAM lParam) {
  CornerDrag* drag = activeDrag;
  MSG* message = reinterpret_cast<MSG*>(lParam);
  const bool mouse = message->message == WM_MOUSEMOVE || message->message == WM_LBUTTONUP;
  if (code != kSizingLoop || drag == nullptr || message->hwnd != drag->dialog || !mouse)
    return CallNextHookEx(nullptr, code, wParam, lParam);
  if ((message->wParam & kDriverMouse) == 0) return TRUE;  // not passed on to the loop

  POINT at = {static_cast<int16_t>(LOWORD(message->lParam)),
              static_cast<int16_t>(HIWORD(message->lParam))};
  ClientToScreen(drag->dialog, &at);
  message->pt = {drag->loopStart.x + at.x - drag->pressed.x,
                 drag->loopStart.y + at.y - drag->pressed.y};
  if (message->message == WM_LBUTTONUP)
    drag->released = true;
  else if (drag->pace == DragPace::Painted)
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, PaintedStep);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// MessagePump ---------------------------------------------------------------------

void MessagePump::RunPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) RunOne(message);
}

void MessagePump::RunFor(DWORD milliseconds) {
  RunUntil([] { return false; }, milliseconds);
}

bool MessagePump::RunUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
  for (;;) {
    RunPending();
    if (condition()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Sleep until a message arrives, at most 10 ms, so timers keep their pace.
    const DWORD wait = static_cast<DWORD>(deadline - now < 10 ? deadline - now : 10);
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// DialogDriver: finding dialogs -----------------------------------------------------

std::vector<HWND> DialogDriver::PluginDialogs() {
  std::vector<HWND> windows;
  for (const OpenDialog& dialog : SimHost::Get().Dialogs().OpenDialogs())
    windows.push_back(dialog.window);
  return windows;
}

DialogDriver DialogDriver::Newest(int16_t resourceID) {
  HWND newest = nullptr;
  for (const OpenDialog& dialog : SimHost::Get().Dialogs().OpenDialogs())
    if (dialog.resourceID == resourceID) newest = dialog.window;
  return DialogDriver(newest);
}

// DialogDriver: a person's actions --------------------------------------------------

void DialogDriver::PressButton(int controlID) {
  SendMessageW(Item(controlID), BM_CLICK, 0, 0);
  MessagePump::RunPending();
}

void DialogDriver::SetChecked(int controlID, bool checked) {
  if (IsChecked(controlID) != checked) PressButton(controlID);
}

void DialogDriver::SelectRow(int listID, int row) {
  HWND list = Item(listID);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  // A click on a row of a LBS_NOTIFY list box tells the dialog this way.
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(listID, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  MessagePump::RunPending();
}

void DialogDriver::PressKey(UINT virtualKey) {
  HWND focus = GetFocus();  // the calling thread's focus, not the display's
  HWND target =
      (focus != nullptr && (focus == dialog_ || IsChild(dialog_, focus))) ? focus : dialog_;
  PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
  PostMessageW(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
  MessagePump::RunPending();
}

void DialogDriver::CloseBySystemMenu() {
  SendMessageW(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
  MessagePump::RunPending();
}

void DialogDriver::MoveTo(int x, int y) {
  SetWindowPos(dialog_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  MessagePump::RunPending();
}

void DialogDriver::ResizeTo(int width, int height) {
  SetWindowPos(dialog_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MessagePump::RunPending();
}

void DialogDriver::ResizeClientBy(int deltaWidth, int deltaHeight) {
  const RECT window = WindowRect();
  ResizeTo(window.right - window.left + deltaWidth, window.bottom - window.top + deltaHeight);
}

bool DialogDriver::DragCorner(const std::vector<POINT>& offsets, DragPace pace) {
  const RECT window = WindowRect();
  CornerDrag drag{dialog_, {window.right - 1, window.bottom - 1}, offsets, pace, 0, {}, false};
  const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  // The sizing loop measures the mouse from where the system believes the
  // pointer to be when the press is posted; under Wine that stays (0, 0)
  // until some input moves it, and the loop cannot go left of or above the
  // screen. The pointer is put in the middle of the screen first.
  const POINT middle = {(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
  SetCursorPos(middle.x, middle.y);
  for (const POINT& offset : offsets) {
    const POINT at = {middle.x + offset.x, middle.y + offset.y};
    if (!PtInRect(&screen, at)) return false;
  }

  activeDrag = &drag;
  dialogProcBeforeDrag = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepTheDrag)));
  const DWORD thread = GetCurrentThreadId();
  HHOOK positions = SetWindowsHookExW(WH_GETMESSAGE, NotePressPosition, nullptr, thread);
  HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, SizingLoopFilter, nullptr, thread);
  // The press on the corner starts the system's sizing loop, which runs
  // until it sees the release.
  PostMessageW(dialog_, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT,
               MAKELPARAM(drag.pressed.x, drag.pressed.y));
  PostNextStep(drag);
  if (pace == DragPace::Quick) {
    while (drag.posted < offsets.size()) PostNextStep(drag);
    PostNextStep(drag);  // the release
  }
  // The loop runs inside the press's dispatch and takes every later step
  // from this thread's queue, so pumping returns once it has seen the
  // release; without a release it gives up after its time.
  MessagePump::RunUntil([&drag] { return drag.released; });
  UnhookWindowsHookEx(filter);
  UnhookWindowsHookEx(positions);
  SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogProcBeforeDrag));
  dialogProcBeforeDrag = nullptr;
  activeDrag = nullptr;
  MessagePump::RunPending();  // the painting that follows the drag
  return drag.released;
}

// DialogDriver: what the dialog shows -----------------------------------------------

std::u16string DialogDriver::Caption() const { return WindowText(dialog_); }

std::u16string DialogDriver::Text(int controlID) const { return WindowText(Item(controlID)); }

std::vector<std::u16string> DialogDriver::Rows(int listID) const {
  std::vector<std::u16string> rows;
  HWND list = Item(listID);
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                        reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> DialogDriver::RowBytes(int listID) const {
  std::vector<std::string> rows;
  HWND list = Item(listID);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    // LB_GETTEXTLEN of the 8-bit variant may overstate; never understates.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                        reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    rows.push_back(text);
  }
  return rows;
}

int DialogDriver::SelectedRow(int listID) const {
  return static_cast<int>(SendMessageW(Item(listID), LB_GETCURSEL, 0, 0));
}

bool DialogDriver::IsChecked(int controlID) const {
  return SendMessageW(Item(controlID), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool DialogDriver::IsItemEnabled(int controlID) const {
  return IsWindowEnabled(Item(controlID)) != FALSE;
}

bool DialogDriver::IsItemVisible(int controlID) const {
  return IsWindowVisible(Item(controlID)) != FALSE;
}

RECT DialogDriver::WindowRect() const {
  RECT rect = {};
  GetWindowRect(dialog_, &rect);
  return rect;
}

SIZE DialogDriver::ClientSize() const {
  RECT rect = {};
  GetClientRect(dialog_, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT DialogDriver::ItemRect(int controlID) const {
  RECT rect = {};
  GetWindowRect(Item(controlID), &rect);
  MapWindowPoints(HWND_DESKTOP, dialog_, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace simhost
