// The dialog service with real Win32 dialogs: each FX_Dialog becomes a
// modeless dialog created from the plug-in's template, whose messages, from
// WM_INITDIALOG on, go to the plug-in's five-argument procedure together
// with the window object it handed over.
#include "simhost/DialogService.h"

#include <algorithm>
#include <memory>

namespace simhost {

namespace {

const char16_t kHostWindowClass[] = u"OstrelStandInHostFrame";

// One dialog the plug-in asked for, from FX_Dialog until its window is gone.
struct Session;
typedef std::vector<std::unique_ptr<Session>> Sessions;
struct Session {
  Sessions* keeper;  // the service's list that owns this session
  OpenDialog dialog;
};

void Forget(Sessions& sessions, Session* session) {
  sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                [session](const std::unique_ptr<Session>& kept) {
                                  return kept.get() == session;
                                }),
                 sessions.end());
}

HMODULE ModuleHolding(const void* address) {
  HMODULE module = nullptr;
  if (address == nullptr) return nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(address), &module);
  return module;
}

LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

}  // namespace

struct DialogService::State {
  HMODULE resourceModule = nullptr;
  bool currentWindowChosen = false;
  HWND currentWindow = nullptr;
  HWND hostWindow = nullptr;
  bool endDialogHides = false;
  Sessions sessions;

  Session* Find(HWND window) const {
    for (const auto& session : sessions)
      if (session->dialog.window == window && window != nullptr) return session.get();
    return nullptr;
  }

  ~State() {
    // The process is ending: windows still open must not reach freed sessions.
    for (const auto& session : sessions)
      if (IsWindow(session->dialog.window)) SetWindowLongPtrW(session->dialog.window, DWLP_USER, 0);
  }
};

namespace {

// The host's side of every plug-in dialog: binds the window to its session at
// WM_INITDIALOG and hands each message to the plug-in's procedure.
INT_PTR CALLBACK HostDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Session* session = nullptr;
  if (message == WM_INITDIALOG) {
    session = reinterpret_cast<Session*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(session));
    session->dialog.window = window;
    lParam = 0;  // the host's own creation data is no business of the plug-in
  } else {
    session = reinterpret_cast<Session*>(GetWindowLongPtrW(window, DWLP_USER));
  }
  if (session == nullptr) return FALSE;

  INT_PTR result = FALSE;
  const PluginDialogProc proc = session->dialog.proc;
  if (proc != nullptr)
    result = proc(window, message, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam),
                  session->dialog.windowObject);

  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    Forget(*session->keeper, session);
  }
  return result;
}

}  // namespace

DialogService::DialogService() : state_(new State) {}
DialogService::~DialogService() = default;

void DialogService::Reset() {
  // Stop forwarding first: the window objects of a finished test may be gone.
  std::vector<HWND> open;
  for (const auto& session : state_->sessions) {
    session->dialog.proc = nullptr;
    open.push_back(session->dialog.window);
  }
  for (HWND window : open)
    if (IsWindow(window)) DestroyWindow(window);
  state_->sessions.clear();
  state_->resourceModule = nullptr;
  state_->currentWindowChosen = false;
  state_->currentWindow = nullptr;
  state_->endDialogHides = false;
  if (state_->hostWindow != nullptr) EnableWindow(state_->hostWindow, TRUE);
}

int32_t DialogService::Dialog(int16_t resourceID, PluginDialogProc proc, HWND owner,
                              void* windowObject) {
  HMODULE module = state_->resourceModule;
  if (module == nullptr) module = ModuleHolding(reinterpret_cast<const void*>(proc));

  state_->sessions.push_back(std::unique_ptr<Session>(
      new Session{&state_->sessions, OpenDialog{nullptr, resourceID, proc, windowObject}}));
  Session* session = state_->sessions.back().get();

  HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(static_cast<uint16_t>(resourceID)),
                                   owner, HostDialogProc, reinterpret_cast<LPARAM>(session));
  if (window == nullptr) {
    // No template, or the dialog failed while being created; a session whose
    // window came and went has already been forgotten at WM_NCDESTROY.
    Forget(state_->sessions, session);
    return 0;
  }
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(window));
}

void DialogService::EndDialog(HWND dialog) {
  if (state_->Find(dialog) == nullptr) return;
  if (state_->endDialogHides)
    ShowWindow(dialog, SW_HIDE);
  else
    DestroyWindow(dialog);
}

int32_t DialogService::EnableItem(HWND dialog, int16_t controlID, int32_t enable) {
  HWND item = GetDlgItem(dialog, controlID);
  if (item == nullptr) return 0;
  EnableWindow(item, enable != 0);
  return 1;
}

int32_t DialogService::GetItemValue(HWND dialog, int16_t controlID, int32_t valueKind) {
  if (valueKind != 1) return 0;
  return static_cast<int32_t>(SendDlgItemMessageW(dialog, controlID, BM_GETCHECK, 0, 0));
}

int32_t DialogService::SetItemValue(HWND dialog, int16_t controlID, int32_t valueKind,
                                    int32_t value) {
  HWND item = GetDlgItem(dialog, controlID);
  if (valueKind != 1 || item == nullptr) return 0;
  SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  return 1;
}

void DialogService::GetItemText(HWND dialog, int16_t controlID, char* buffer, int32_t capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  buffer[0] = '\0';
  GetDlgItemTextA(dialog, controlID, buffer, capacity);
}

void DialogService::GetItemTextUTF16(HWND dialog, int16_t controlID, char16_t* buffer,
                                     int32_t capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  buffer[0] = u'\0';
  GetDlgItemTextW(dialog, controlID, reinterpret_cast<LPWSTR>(buffer), capacity);
}

int32_t DialogService::SetItemText(HWND dialog, int16_t controlID, const char* text) {
  return SetDlgItemTextA(dialog, controlID, text != nullptr ? text : "") ? 1 : 0;
}

int32_t DialogService::SetItemTextUTF16(HWND dialog, int16_t controlID, const char16_t* text) {
  return SetDlgItemTextW(dialog, controlID, text != nullptr ? Wide(text) : Wide(u"")) ? 1 : 0;
}

HWND DialogService::CurrentWindow() {
  return state_->currentWindowChosen ? state_->currentWindow : HostWindow();
}

void DialogService::SetResourceModule(HMODULE module) { state_->resourceModule = module; }

HWND DialogService::HostWindow() {
  if (state_->hostWindow != nullptr && IsWindow(state_->hostWindow)) return state_->hostWindow;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  if (!GetClassInfoW(instance, Wide(kHostWindowClass), &windowClass)) {
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = Wide(kHostWindowClass);
    RegisterClassW(&windowClass);
  }
  // Hidden: tests on a shared display never depend on it being seen.
  state_->hostWindow =
      CreateWindowExW(0, Wide(kHostWindowClass), L"Finale (stand-in host)", WS_OVERLAPPEDWINDOW, 0,
                      0, 800, 600, nullptr, nullptr, instance, nullptr);
  return state_->hostWindow;
}

void DialogService::SetCurrentWindow(HWND window) {
  state_->currentWindowChosen = true;
  state_->currentWindow = window;
}

void DialogService::SetEndDialogHides(bool hides) { state_->endDialogHides = hides; }

std::vector<OpenDialog> DialogService::OpenDialogs() const {
  std::vector<OpenDialog> open;
  for (const auto& session : state_->sessions)
    if (session->dialog.window != nullptr && IsWindow(session->dialog.window))
      open.push_back(session->dialog);
  return open;
}

}  // namespace simhost
