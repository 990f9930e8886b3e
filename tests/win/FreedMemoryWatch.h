// Memory the plug-in frees, poisoned and never handed out again while the
// object lives: the plug-in's imports of the C runtime's free and realloc
// (which its operator delete and its growing buffers call) fill each freed
// block with 0xDD and keep it. A pointer the plug-in follows into freed
// memory then reads 0xDDDDDDDD, which faults, and a write into freed memory
// shows as a kept block whose poison is no longer whole. Faults in the
// plug-in's code are counted too (the crash filter then ends the program).
// The test program's own allocations go through its own imports and are
// never watched.
#pragma once

#include <malloc.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/ImportSlot.h"

class FreedMemoryWatch {
 public:
  static constexpr uint8_t kPoison = 0xDD;

  explicit FreedMemoryWatch(HMODULE plugin)
      : freeSlot_(ImportSlot(plugin, "msvcrt.dll", "free")),
        reallocSlot_(ImportSlot(plugin, "msvcrt.dll", "realloc")) {
    current_ = this;
    const Range code = CodeOf(plugin);
    codeStart_ = code.start;
    codeEnd_ = code.end;
    if (freeSlot_ != nullptr)
      realFree_ = ReplaceImport(freeSlot_, reinterpret_cast<void*>(&Poisoning));
    if (reallocSlot_ != nullptr)
      realRealloc_ = ReplaceImport(reallocSlot_, reinterpret_cast<void*>(&MovingAlways));
    handler_ = AddVectoredExceptionHandler(1, &CountFault);
  }
  ~FreedMemoryWatch() {
    if (freeSlot_ != nullptr) ReplaceImport(freeSlot_, realFree_);
    if (reallocSlot_ != nullptr) ReplaceImport(reallocSlot_, realRealloc_);
    if (handler_ != nullptr) RemoveVectoredExceptionHandler(handler_);
    for (const Block& block : kept_) std::free(block.start);
    current_ = nullptr;
  }
  FreedMemoryWatch(const FreedMemoryWatch&) = delete;  // owns the patched slots
  FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

  bool IsInstalled() const { return freeSlot_ != nullptr && reallocSlot_ != nullptr; }
  // Blocks the plug-in freed since the watch began.
  size_t Kept() const { return kept_.size(); }
  // Kept blocks written to after the plug-in freed them.
  size_t Overwritten() const {
    size_t written = 0;
    for (const Block& block : kept_)
      for (size_t at = 0; at < block.size; ++at)
        if (static_cast<const uint8_t*>(block.start)[at] != kPoison) {
          ++written;
          break;
        }
    return written;
  }
  // Access violations and other faults raised by the plug-in's code.
  int Faults() const { return faults_; }

 private:
  struct Block {
    void* start;
    size_t size;
  };
  // Where a module lies in memory.
  struct Range {
    uintptr_t start;
    uintptr_t end;
  };

  static Range CodeOf(HMODULE module) {
    Range range = {0, 0};
    if (module == nullptr) return range;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    range.start = reinterpret_cast<uintptr_t>(base);
    range.end = range.start + nt->OptionalHeader.SizeOfImage;
    return range;
  }

  static void __cdecl Poisoning(void* block) {
    if (block == nullptr) return;
    const size_t size = _msize(block);
    std::memset(block, kPoison, size);
    if (current_ != nullptr) current_->kept_.push_back(Block{block, size});
  }

  // Every realloc moves the block, so that the old one is poisoned and kept.
  static void* __cdecl MovingAlways(void* block, size_t size) {
    if (block == nullptr) return std::malloc(size);
    if (size == 0) {
      Poisoning(block);
      return nullptr;
    }
    void* moved = std::malloc(size);
    if (moved == nullptr) return nullptr;
    const size_t old = _msize(block);
    std::memcpy(moved, block, old < size ? old : size);
    Poisoning(block);
    return moved;
  }

  static LONG CALLBACK CountFault(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    const uintptr_t address = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
    const bool fault = record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
                       record->ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION ||
                       record->ExceptionCode == EXCEPTION_PRIV_INSTRUCTION;
    if (current_ != nullptr && fault && address >= current_->codeStart_ &&
        address < current_->codeEnd_)
      ++current_->faults_;
    return EXCEPTION_CONTINUE_SEARCH;
  }

  void** freeSlot_;
  void** reallocSlot_;
  void* realFree_ = nullptr;
  void* realRealloc_ = nullptr;
  void* handler_ = nullptr;
  uintptr_t codeStart_ = 0;
  uintptr_t codeEnd_ = 0;
  std::vector<Block> kept_;
  int faults_ = 0;
  static inline FreedMemoryWatch* current_ = nullptr;
};
