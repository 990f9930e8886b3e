// The memory of one note-entry frame that the host hands out. Either heap
// memory (the native build's AddressSanitizer watches it), or pages of its own
// placed so that the frame ends where its last page ends, with an unmapped
// page behind: a read or write past the frame faults at once, and once the
// frame is handed back every page is made inaccessible, so any use after
// FX_FreeTGF faults at once too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace simhost {

class FrameMemory {
 public:
  FrameMemory() = default;
  // size bytes, zeroed.
  FrameMemory(size_t size, bool guarded);
  ~FrameMemory();

  // not copyable; moveable, so that the host can keep frames in containers
  FrameMemory(const FrameMemory&) = delete;
  FrameMemory& operator=(const FrameMemory&) = delete;
  FrameMemory(FrameMemory&& other) noexcept;
  FrameMemory& operator=(FrameMemory&& other) noexcept;

  uint8_t* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }
  bool Guarded() const { return mapping_ != nullptr; }

  // The frame was handed back: its bytes are overwritten and made
  // inaccessible (guarded pages), or poisoned for AddressSanitizer.
  void Retire();

 private:
  void Release();

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;  // guarded: the pages, guard page included
  size_t mappingSize_ = 0;
  bool retired_ = false;
};

}  // namespace simhost
