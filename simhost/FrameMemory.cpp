/*
 * Backs one frame with memory that exposes misuse: plain heap bytes, or whole pages with an
 * inaccessible page right behind the frame. mapping_ is null for the heap kind and decides which
 * way Retire and Release go. Retire keeps the memory but ends access to it, so its address cannot
 * be reused until Release, called by the destructor and by move assignment, gives it back.
 */
#include "simhost/FrameMemory.h"

#include <cstring>
#include <new>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SIMHOST_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define SIMHOST_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define SIMHOST_POISON(address, size) ((void)(address), (void)(size))
#define SIMHOST_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace simhost {

namespace {

// Bytes a retired frame is overwritten with, so that a read of it that does
// not fault at least reads nonsense.
constexpr uint8_t kRetiredByte = 0xDD;

size_t PageSize() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// Reserves pages + 1 pages and makes the first `pages` of them read-write.
void* MapPages(size_t pages, size_t pageSize) {
  const size_t total = (pages + 1) * pageSize;
#ifdef _WIN32
  void* mapping = VirtualAlloc(nullptr, total, MEM_RESERVE, PAGE_NOACCESS);
  if (mapping == nullptr) return nullptr;
  if (VirtualAlloc(mapping, pages * pageSize, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    // Gives the reservation back, since the caller only sees null and throws.
    VirtualFree(mapping, 0, MEM_RELEASE);
    return nullptr;
  }
  return mapping;
#else
  void* mapping = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  if (mprotect(mapping, pages * pageSize, PROT_READ | PROT_WRITE) != 0) {
    munmap(mapping, total);
    return nullptr;
  }
  return mapping;
#endif
}

void ProtectNoAccess(void* mapping, size_t size) {
#ifdef _WIN32
  DWORD previous = 0;
  VirtualProtect(mapping, size, PAGE_NOACCESS, &previous);
#else
  mprotect(mapping, size, PROT_NONE);
#endif
}

void UnmapPages(void* mapping, size_t size) {
#ifdef _WIN32
  (void)size;
  // MEM_RELEASE takes a size of 0 and frees the whole reservation.
  VirtualFree(mapping, 0, MEM_RELEASE);
#else
  munmap(mapping, size);
#endif
}

}  // namespace

FrameMemory::FrameMemory(size_t size, bool guarded) : size_(size) {
  if (!guarded) {
    bytes_ = new uint8_t[size == 0 ? 1 : size]();
    return;
  }
  const size_t pageSize = PageSize();
  // Rounds up: with 4096-byte pages, 5000 bytes take two pages and the frame starts 3192 bytes
  // into them. Its start is therefore not page-aligned in general.
  const size_t pages = size == 0 ? 1 : (size + pageSize - 1) / pageSize;
  mapping_ = MapPages(pages, pageSize);
  if (mapping_ == nullptr) throw std::bad_alloc();
  mappingSize_ = (pages + 1) * pageSize;
  // Fresh pages are zeroed; the frame ends where the guard page begins.
  bytes_ = static_cast<uint8_t*>(mapping_) + pages * pageSize - size;
}

FrameMemory::~FrameMemory() { Release(); }

// The member defaults are in place first, so the Release inside the assignment finds nothing to
// free.
FrameMemory::FrameMemory(FrameMemory&& other) noexcept { *this = std::move(other); }

FrameMemory& FrameMemory::operator=(FrameMemory&& other) noexcept {
  if (this == &other) return *this;
  Release();
  bytes_ = std::exchange(other.bytes_, nullptr);
  size_ = std::exchange(other.size_, 0);
  mapping_ = std::exchange(other.mapping_, nullptr);
  mappingSize_ = std::exchange(other.mappingSize_, 0);
  retired_ = std::exchange(other.retired_, false);
  return *this;
}

void FrameMemory::Retire() {
  // A second call must stop here: the pages are already closed, and writing to them would fault.
  if (bytes_ == nullptr || retired_) return;
  retired_ = true;
  // Has to come before access is taken away.
  std::memset(bytes_, kRetiredByte, size_);
  if (mapping_ != nullptr)
    ProtectNoAccess(mapping_, mappingSize_ - PageSize());  // the guard page is never mapped
  else
    SIMHOST_POISON(bytes_, size_);
}

void FrameMemory::Release() {
  if (mapping_ != nullptr) {
    UnmapPages(mapping_, mappingSize_);
  } else if (bytes_ != nullptr) {
    // The poison mark must not stay on memory that goes back to the heap.
    if (retired_) SIMHOST_UNPOISON(bytes_, size_);
    delete[] bytes_;
  }
  bytes_ = nullptr;
  mapping_ = nullptr;
  size_ = 0;
  mappingSize_ = 0;
  retired_ = false;
}

}  // namespace simhost
