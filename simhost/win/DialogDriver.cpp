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
