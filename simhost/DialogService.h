// The host's dialog service: runs a plug-in's modeless dialog from the
// plug-in's own resources and forwards every message to its dialog procedure.
#pragma once

#include <cstdint>

#include "host/Platform.h"

namespace simhost {

typedef int32_t(FX_STDCALL* PluginDialogProc)(HWND dialog, uint32_t message, uint32_t wParam,
                                              int32_t lParam, void* windowObject);

class DialogService {
 public:
  void Reset();

  int32_t Dialog(int16_t resourceID, PluginDialogProc proc, HWND owner, void* windowObject);
  void EndDialog(HWND dialog);
  int32_t EnableItem(HWND dialog, int16_t controlID, int32_t enable);
  int32_t GetItemValue(HWND dialog, int16_t controlID, int32_t valueKind);
  int32_t SetItemValue(HWND dialog, int16_t controlID, int32_t valueKind, int32_t value);
  void GetItemText(HWND dialog, int16_t controlID, char* buffer, int32_t capacity);
  void GetItemTextUTF16(HWND dialog, int16_t controlID, char16_t* buffer, int32_t capacity);
  int32_t SetItemText(HWND dialog, int16_t controlID, const char* text);
  int32_t SetItemTextUTF16(HWND dialog, int16_t controlID, const char16_t* text);
  HWND CurrentWindow();
};

}  // namespace simhost
