// The dialog service of a host without windows: nothing opens, items answer
// 0; the call log keeps what the plug-in asked for.
#include "simhost/DialogService.h"

namespace simhost {

// The two handles kept between calls. They are stored and handed back at most, never used to reach
// a window.
struct DialogService::State {
  HMODULE resourceModule = nullptr;
  HWND currentWindow = nullptr;
};

DialogService::DialogService() : state_(new State) {}
DialogService::~DialogService() = default;

// Assigns into the existing object, so state_ keeps pointing to the same place while both handles
// return to null.
void DialogService::Reset() { *state_ = State(); }

// Returns at once without calling the dialog procedure, so no initialisation message reaches the
// plug-in.
int32_t DialogService::Dialog(int16_t, PluginDialogProc, HWND, void*) { return 0; }
void DialogService::EndDialog(HWND) {}
int32_t DialogService::EnableItem(HWND, int16_t, int32_t) { return 0; }
int32_t DialogService::GetItemValue(HWND, int16_t, int32_t) { return 0; }
int32_t DialogService::SetItemValue(HWND, int16_t, int32_t, int32_t) { return 0; }
// The buffer stays exactly as the caller passed it.
void DialogService::GetItemText(HWND, int16_t, char*, int32_t) {}
void DialogService::GetItemTextUTF16(HWND, int16_t, char16_t*, int32_t) {}
int32_t DialogService::SetItemText(HWND, int16_t, const char*) { return 0; }
int32_t DialogService::SetItemTextUTF16(HWND, int16_t, const char16_t*) { return 0; }
// Gives back what SetCurrentWindow stored last, or null after a Reset.
HWND DialogService::CurrentWindow() { return state_->currentWindow; }

void DialogService::SetResourceModule(HMODULE module) { state_->resourceModule = module; }
HWND DialogService::HostWindow() { return nullptr; }
void DialogService::SetCurrentWindow(HWND window) { state_->currentWindow = window; }
void DialogService::SetEndDialogHides(bool) {}
// Always empty, in keeping with Dialog, which opens nothing.
std::vector<OpenDialog> DialogService::OpenDialogs() const { return {}; }

}  // namespace simhost
