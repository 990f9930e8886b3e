#include "simhost/DialogService.h"

namespace simhost {

void DialogService::Reset() {}

int32_t DialogService::Dialog(int16_t, PluginDialogProc, HWND, void*) { return 0; }
void DialogService::EndDialog(HWND) {}
int32_t DialogService::EnableItem(HWND, int16_t, int32_t) { return 0; }
int32_t DialogService::GetItemValue(HWND, int16_t, int32_t) { return 0; }
int32_t DialogService::SetItemValue(HWND, int16_t, int32_t, int32_t) { return 0; }
void DialogService::GetItemText(HWND, int16_t, char*, int32_t) {}
void DialogService::GetItemTextUTF16(HWND, int16_t, char16_t*, int32_t) {}
int32_t DialogService::SetItemText(HWND, int16_t, const char*) { return 0; }
int32_t DialogService::SetItemTextUTF16(HWND, int16_t, const char16_t*) { return 0; }
HWND DialogService::CurrentWindow() { return nullptr; }

}  // namespace simhost
