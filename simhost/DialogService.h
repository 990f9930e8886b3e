// The host's dialog service: runs a plug-in's modeless dialog from the
// plug-in's own resources and forwards every message to its dialog procedure.
//
// In the Windows build the dialogs are real windows (simhost/win); the native
// build only keeps a record of what was asked for (simhost/native).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/Platform.h"

namespace simhost {

// The plug-in's dialog procedure: message parameters and result as wide as a
// pointer, as Windows' own are (32 bits in the 32-bit host).
typedef intptr_t(FX_STDCALL* PluginDialogProc)(HWND dialog, uint32_t message, uintptr_t wParam,
                                               intptr_t lParam, void* windowObject);

// A dialog that the plug-in asked for and that is still open.
struct OpenDialog {
  HWND window;
  int16_t resourceID;
  PluginDialogProc proc;
  void* windowObject;
};

class DialogService {
 public:
  DialogService();
  ~DialogService();
  DialogService(const DialogService&) = delete;  // not copyable, not moveable
  DialogService& operator=(const DialogService&) = delete;

  // Ends every open dialog without telling the plug-in, forgets the resource
  // module and the current window, and enables the host's window again.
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
  // What FX_GetCurrentWindow answers: the host's own window unless a test
  // chose another one.
  HWND CurrentWindow();

  // The module whose resources hold the dialog templates. Null (the default)
  // means the module that holds the dialog procedure: the plug-in itself.
  void SetResourceModule(HMODULE module);
  // The host's own top-level window, created on first use (Windows build).
  HWND HostWindow();
  // Makes FX_GetCurrentWindow answer this window (null included).
  void SetCurrentWindow(HWND window);
  // FX_EndDialog only hides the dialog, as a host that destroys its ended
  // dialogs later would; such windows stay until Reset, which also ends the
  // option.
  void SetEndDialogHides(bool hides);
  // The plug-in's dialogs that are open now, in the order they were opened.
  std::vector<OpenDialog> OpenDialogs() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace simhost
