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

  // However Run is left, the block lets go of the handler, and an edit that
  // was asked for and neither ended nor cancelled is cancelled: an exception
  // from the handler leaves the document as the edit found it, and goes on
  // to the caller.
  class Finish {
   public:
    Finish(FCUndoBlock& block, __FCUndoBlockHandler& handler) : block(block), handler(handler) {}
    ~Finish() {
      block.running = false;
      handler.undoBlock = nullptr;
      if (!requested) return;
      try {
        FX_CancelFinaleEdit();
      } catch (...) {
        // The host keeps its edit; nothing more can be done from here.
      }
    }
    Finish(const Finish&) = delete;  // not copyable, not moveable
    Finish& operator=(const Finish&) = delete;

    // The edit was asked for (the host bridge counts it whatever the host
    // answers) and is not yet ended or cancelled.
    bool requested = false;

   private:
    FCUndoBlock& block;
    __FCUndoBlockHandler& handler;
  } finish(*this, *handler);

  handler->undoBlock = this;
  int32_t started = 0;
  if (hostVersionWord < kHostVersionUTF16) {
    const char* narrowName = name->GetCString();
    finish.requested = true;
    started = FX_StartFinaleEdit(narrowName);
  } else {
    char16_t units[kEditNameUnits];
    uint32_t n = name->GetLength();
    const char16_t* text = name->GetUTF16();
    // A name cut at the host's limit keeps whole characters.
    if (n > kEditNameUnits - 1) n = FCString::CutBetweenCodePoints(text, kEditNameUnits - 1);
    for (uint32_t i = 0; i < n; ++i) units[i] = text[i];
    units[n] = 0;
    finish.requested = true;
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
  finish.requested = false;
  return succeeded;
}
