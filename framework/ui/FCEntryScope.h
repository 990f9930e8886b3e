// The calls from the host or from Windows into the plug-in's code that are
// running now, one inside another. A message box, or a host call that runs
// a message loop, dispatches messages while the call that opened it waits;
// the host may then call into the plug-in again, and even end it. What the
// waiting call still uses must outlive it, so the work that frees it is
// deferred until the outermost call returns (as Qt's deleteLater defers a
// deletion to the event loop).
//
// Every way into the plug-in's code holds a scope for the length of the
// call: the entry points that do work, and the dialog procedure.
#pragma once

#include <cstdint>

class FCEntryScope {
 public:
  FCEntryScope() noexcept { ++depth; }
  // The outermost scope runs the deferred work as it ends.
  ~FCEntryScope();

  // not copyable, not moveable
  FCEntryScope(const FCEntryScope&) = delete;
  FCEntryScope& operator=(const FCEntryScope&) = delete;

  // How many calls into the plug-in are running now.
  static int32_t GetDepth() { return depth; }
  // Runs `work` once no call into the plug-in runs any more: as the
  // outermost scope ends, or at once outside every scope. It must not
  // throw. A second request before the first ran replaces it.
  static void Defer(void (*work)() noexcept);

 private:
  static int32_t depth;
  static void (*deferred)() noexcept;
};
