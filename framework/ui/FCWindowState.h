// What a window shares with its controls: the dialog window whose items
// they are, and whether their moves and resizes are being recorded for one
// batch. The window owns it and changes it; its controls only read it, so
// that a control never has to call back into its window.
#pragma once

#include "host/Platform.h"

struct __FCWindowState {
  // The dialog window; null while the window object has none.
  HWND windowHandle = nullptr;
  // Control moves and resizes are recorded, not applied (Begin/EndDeferredLayout).
  bool deferredLayout = false;
};
