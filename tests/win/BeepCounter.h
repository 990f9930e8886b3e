// Counts the beeps of a loaded module: its import of USER32's MessageBeep is
// pointed at a counter while the object lives, so that a test hears what a
// person would hear, and nothing plays.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/support/ImportSlot.h"

class BeepCounter {
 public:
  explicit BeepCounter(HMODULE module) : slot_(ImportSlot(module, "USER32.dll", "MessageBeep")) {
    if (slot_ == nullptr) return;
    previous_ = current_;
    current_ = this;
    original_ = ReplaceImport(slot_, reinterpret_cast<void*>(&Beep));
  }
  ~BeepCounter() {
    if (slot_ == nullptr) return;
    ReplaceImport(slot_, original_);
    current_ = previous_;
  }
  BeepCounter(const BeepCounter&) = delete;  // not copyable, not moveable
  BeepCounter& operator=(const BeepCounter&) = delete;

  // False when the module imports no MessageBeep: nothing can be counted.
  bool IsListening() const { return slot_ != nullptr; }
  // The sound asked for by each beep, in order.
  const std::vector<UINT>& Beeps() const { return beeps_; }

 private:
  static BOOL WINAPI Beep(UINT type) {
    if (current_ != nullptr) current_->beeps_.push_back(type);
    return TRUE;
  }

  static inline BeepCounter* current_ = nullptr;
  BeepCounter* previous_ = nullptr;
  void** slot_;
  void* original_ = nullptr;
  std::vector<UINT> beeps_;
};
