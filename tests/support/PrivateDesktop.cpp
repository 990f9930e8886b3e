// Each Windows test program runs on a desktop of its own, a virtual desktop
// of the screen's size. All the programs of one Wine prefix share its
// default desktop, and with it one foreground window: a test program that
// shows a window while another one runs takes the foreground, and Windows
// then takes the activation from whichever window of the other program had
// it. A desktop of its own is not enough while its windows are windows of
// the one X display: when another program's window takes the X input focus,
// Wine drops the foreground of this one to its desktop (a cancel-mode
// message, then no active window). On a virtual desktop Wine keeps the
// foreground where the program put it. Tests that set the activation of
// their own windows would otherwise see it vanish at a moment that depends
// on the load.
#include <windows.h>

#include <cwchar>

namespace {

// Where Wine's desktop process looks for the size of a desktop by its name;
// a desktop with a size there is a virtual one.
const wchar_t kDesktopSizes[] = L"Software\\Wine\\Explorer\\Desktops";

class PrivateDesktop {
 public:
  PrivateDesktop() {
    std::swprintf(name, 64, L"ostrel-tests-%lu", GetCurrentProcessId());
    wchar_t size[32];
    std::swprintf(size, 32, L"%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopSizes, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &sizes, nullptr) != ERROR_SUCCESS)
      sizes = nullptr;
    if (sizes != nullptr)
      RegSetValueExW(sizes, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(size),
                     static_cast<DWORD>((std::wcslen(size) + 1) * sizeof(wchar_t)));
    HDESK desktop = CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop != nullptr) SetThreadDesktop(desktop);
  }
  // The desktop's size has been read when its first window was made; the
  // prefix keeps no entry for a program that has ended.
  ~PrivateDesktop() {
    if (sizes == nullptr) return;
    RegDeleteValueW(sizes, name);
    RegCloseKey(sizes);
  }
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

 private:
  wchar_t name[64] = {};
  HKEY sizes = nullptr;
};

// Before main, and so before the first window of the program.
const PrivateDesktop privateDesktop;

}  // namespace
