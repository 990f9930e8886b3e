#include "framework/ui/FCEntryScope.h"

// Constant-initialised: the plug-in runs no code of its own at load time.
int32_t FCEntryScope::depth = 0;
void (*FCEntryScope::deferred)() noexcept = nullptr;

// The work runs inside a scope of its own, so that what it makes the host do
// (ending windows, whose messages reach the dialog procedure) cannot start
// it a second time.
FCEntryScope::~FCEntryScope() {
  if (depth == 1 && deferred != nullptr) {
    void (*work)() noexcept = deferred;
    deferred = nullptr;
    work();
  }
  --depth;
}

void FCEntryScope::Defer(void (*work)() noexcept) {
  if (depth > 0) {
    deferred = work;
    return;
  }
  FCEntryScope running;
  work();
}
