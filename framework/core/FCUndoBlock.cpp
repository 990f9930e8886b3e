#include "framework/core/FCUndoBlock.h"

#include <cstdint>

#include "host/FinaleHost.h"
#include "host/HostVersion.h"

namespace {

// UTF-16 edit names reach the host in a buffer of this many units, NUL included.
constexpr uint32_t kEditNameUnits = 500;

}  // namespace

bool FCUndoBlock::Run(__FCUndoBlockHandler* handler, const FCString* name) {
  if (handler == nullptr || name == nullptr) return false;

  handler->undoBlock = this;
  int32_t started = 0;
  if (hostVersionWord < kHostVersionUTF16) {
    started = FX_StartFinaleEdit(name->GetCString());
  } else {
    char16_t units[kEditNameUnits];
    uint32_t n = name->GetLength();
    if (n > kEditNameUnits - 1) n = kEditNameUnits - 1;
    const char16_t* text = name->GetUTF16();
    for (uint32_t i = 0; i < n; ++i) units[i] = text[i];
    units[n] = 0;
    started = FX_StartFinaleEdit_UTF16(units);
  }
  if (started == 0) handler->undoBlock = nullptr;  // no edit open: the handler can tell

  running = true;
  const bool succeeded = handler->Execute();
  running = false;

  if (succeeded)
    FX_EndFinaleEdit();
  else
    FX_CancelFinaleEdit();

  handler->undoBlock = nullptr;
  running = false;
  return succeeded;
}
