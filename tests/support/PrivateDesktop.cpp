// Each Windows test program runs on a desktop of its own. All the programs of
// one Wine prefix share its default desktop, and with it one foreground
// window: a test program that shows a window while another one runs takes
// the foreground, and Windows then takes the activation from whichever
// window of the other program had it. Tests that set the activation of their
// own windows would see it vanish at a moment that depends on the load.
#include <windows.h>

#include <cwchar>

namespace {

struct PrivateDesktop {
  PrivateDesktop() {
    wchar_t name[64];
    std::swprintf(name, 64, L"ostrel-tests-%lu", GetCurrentProcessId());
    HDESK desktop = CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop != nullptr) SetThreadDesktop(desktop);
  }
};

// Before main, and so before the first window of the program.
const PrivateDesktop privateDesktop;

}  // namespace
