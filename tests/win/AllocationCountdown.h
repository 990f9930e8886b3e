// Failed allocations inside the plug-in: its import of the C runtime's malloc
// (which its operator new calls) goes through a countdown while the object
// lives. Counted allocations are numbered from FailAt; the n-th answers
// null, so operator new throws std::bad_alloc and nothrow new answers null.
// The test program's own allocations go through its own import and are
// never counted.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <utility>

#include "tests/support/ImportSlot.h"

class AllocationCountdown {
 public:
  explicit AllocationCountdown(HMODULE plugin) : slot_(ImportSlot(plugin, "msvcrt.dll", "malloc")) {
    if (slot_ == nullptr) return;
    real_ = reinterpret_cast<Malloc>(ReplaceImport(slot_, reinterpret_cast<void*>(&Counting)));
  }
  ~AllocationCountdown() {
    if (slot_ != nullptr) ReplaceImport(slot_, reinterpret_cast<void*>(real_));
    Stop();
  }
  AllocationCountdown(const AllocationCountdown&) = delete;  // owns the patched slot
  AllocationCountdown& operator=(const AllocationCountdown&) = delete;

  bool IsInstalled() const { return slot_ != nullptr; }
  // Counts afresh from now, those allocations only that come while `counts`
  // answers true (every one without it); the n-th fails, none for 0.
  void FailAt(int n, std::function<bool()> counts = {}) {
    counts_ = std::move(counts);
    failAt_ = n;
    seen_ = 0;
    counting_ = true;
  }
  // Counts nothing more, and fails nothing.
  void Stop() {
    counting_ = false;
    failAt_ = 0;
    counts_ = nullptr;
  }
  // Allocations counted since FailAt.
  int Seen() const { return seen_; }

 private:
  typedef void*(__cdecl* Malloc)(size_t);

  static void* __cdecl Counting(size_t size) {
    if (counting_ && (!counts_ || counts_()) && ++seen_ == failAt_) return nullptr;
    return real_(size);
  }

  void** slot_;
  static inline Malloc real_ = nullptr;
  static inline bool counting_ = false;
  static inline int failAt_ = 0;
  static inline int seen_ = 0;
  static inline std::function<bool()> counts_;
};
