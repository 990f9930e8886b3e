#include "simhost/win/MessageBoxCatcher.h"

#include <string>

#include "simhost/SimHost.h"

namespace simhost {

namespace {

// The static control that shows a message box's text.
const int kMessageTextID = 0xFFFF;
const UINT_PTR kAnswerTimer = 0x4D42;

thread_local MessageBoxCatcher* activeCatcher = nullptr;

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, reinterpret_cast<LPWSTR>(&text[0]), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

bool IsPluginDialog(HWND window) {
  for (const OpenDialog& dialog : SimHost::Get().Dialogs().OpenDialogs())
    if (dialog.window == window) return true;
  return false;
}

bool IsMessageBox(HWND window) {
  char16_t className[16] = {};
  GetClassNameW(window, reinterpret_cast<LPWSTR>(className), 16);
  return std::u16string(className) == u"#32770" && GetDlgItem(window, kMessageTextID) != nullptr &&
         !IsPluginDialog(window);
}

}  // namespace

// Catchers of one thread nest; the outermost holds the thread's one hook and
// the innermost catches.
MessageBoxCatcher::MessageBoxCatcher() {
  previous_ = activeCatcher;
  activeCatcher = this;
  if (previous_ == nullptr)
    hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, GetCurrentThreadId());
}

MessageBoxCatcher::~MessageBoxCatcher() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  activeCatcher = previous_;
}

MessageBoxCatcher::Paused::Paused() {
  for (holder_ = activeCatcher; holder_ != nullptr && holder_->previous_ != nullptr;)
    holder_ = holder_->previous_;
  if (holder_ == nullptr || holder_->hook_ == nullptr) {
    holder_ = nullptr;
    return;
  }
  UnhookWindowsHookEx(holder_->hook_);
  holder_->hook_ = nullptr;
}

MessageBoxCatcher::Paused::~Paused() {
  if (holder_ != nullptr)
    holder_->hook_ =
        SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, GetCurrentThreadId());
}

// Sees WM_INITDIALOG after the box has filled in its caption and text.
LRESULT CALLBACK MessageBoxCatcher::AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
  MessageBoxCatcher* catcher = activeCatcher;
  if (code == HC_ACTION && catcher != nullptr) {
    const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_INITDIALOG && IsMessageBox(call->hwnd))
      catcher->Catch(call->hwnd, call->lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxCatcher::Catch(HWND box, LPARAM initParam) {
  CaughtMessageBox caught;
  caught.window = box;
  caught.owner = GetWindow(box, GW_OWNER);
  caught.caption = WindowText(box);
  caught.text = WindowText(GetDlgItem(box, kMessageTextID));
  HWND list = FindWindowExW(box, nullptr, L"ListBox", nullptr);
  const LRESULT count = list != nullptr ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
  if (count > 0) caught.text += u"\n";
  for (LRESULT index = 0; index < count; ++index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    std::u16string row(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&row[0]));
    row.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    caught.rows.push_back(row);
    caught.text += u"\n" + row;
  }
  // MessageBoxW hands its request to the box as MSGBOXPARAMSW (first in the
  // creation data): trusted only when its size field and its text agree.
  const MSGBOXPARAMSW* request = reinterpret_cast<const MSGBOXPARAMSW*>(initParam);
  if (request != nullptr && request->cbSize == sizeof(MSGBOXPARAMSW) &&
      !IS_INTRESOURCE(request->lpszText) && request->lpszText != nullptr &&
      caught.text == reinterpret_cast<const char16_t*>(request->lpszText)) {
    caught.style = request->dwStyle;
    caught.styleKnown = true;
  }
  boxes_.push_back(caught);
  SetTimer(box, kAnswerTimer, openFor_, Answer);
}

// Runs in the box's own modal loop.
void CALLBACK MessageBoxCatcher::Answer(HWND box, UINT, UINT_PTR timerID, DWORD) {
  KillTimer(box, timerID);
  MessageBoxCatcher* catcher = activeCatcher;
  const int answer = catcher != nullptr ? catcher->answer_ : IDOK;
  if (catcher != nullptr && catcher->whileOpen_) catcher->whileOpen_(box);
  // Found by its window, the newest with it: boxes may have been caught
  // while this one was open, and a handle may be used again.
  auto caught = [catcher, box]() -> CaughtMessageBox* {
    if (catcher != nullptr)
      for (auto each = catcher->boxes_.rbegin(); each != catcher->boxes_.rend(); ++each)
        if (each->window == box) return &*each;
    return nullptr;
  };
  if (caught() != nullptr && caught()->owner != nullptr)
    caught()->ownerEnabled = IsWindowEnabled(caught()->owner) != FALSE;
  // Another program on the display may have taken the activation meanwhile.
  SetActiveWindow(box);
  EndDialog(box, answer);
  // Ending the box activates its owner at once.
  if (caught() != nullptr) caught()->activeAfter = GetActiveWindow();
}

}  // namespace simhost
