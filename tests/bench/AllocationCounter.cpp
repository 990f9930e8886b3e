/*
 * Replaces the program's global operator new and delete so that each block has a header in front
 * of the address the caller gets. Start finds the plug-in's image from one address in it and
 * zeroes the totals. Until Stop, Allocate charges blocks requested from that image and Release
 * takes their bytes off. The flag and totals are plain globals without locking, so counted code
 * must run on one thread.
 */
#include "tests/bench/AllocationCounter.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace allocations {

namespace {

// Each block carries a header: its size and whether the plug-in made it while
// counting was on. 16 bytes keep the block's alignment.
struct Header {
  uint64_t size;
  uint32_t counted;
  uint32_t pad;
};
static_assert(sizeof(Header) == 16, "the header keeps 16-byte alignment");

bool counting = false;
const void* pluginBase = nullptr;
Counts counts;

bool FromPlugin(const void* caller) {
  Dl_info info;
  return dladdr(caller, &info) != 0 && info.dli_fbase == pluginBase;
}

void* Allocate(size_t size, const void* caller) {
  // A 40-byte request takes 56 bytes from malloc, and the caller gets the address 16 bytes in.
  Header* header = static_cast<Header*>(std::malloc(sizeof(Header) + (size == 0 ? 1 : size)));
  if (header == nullptr) throw std::bad_alloc();
  header->size = size;
  header->counted = 0;
  if (counting && FromPlugin(caller)) {
    header->counted = 1;
    ++counts.allocations;
    counts.liveBytes += static_cast<int64_t>(size);
    // Allocating 100 and 50, freeing the 100 and allocating 60 leaves 110 live and a peak of 150.
    if (counts.liveBytes > counts.peakBytes) counts.peakBytes = counts.liveBytes;
  }
  return header + 1;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  // The header's mark decides, not who frees the block.
  if (header->counted != 0 && counting) counts.liveBytes -= static_cast<int64_t>(header->size);
  std::free(header);
}

}  // namespace

void Start(const void* inPlugin) {
  Dl_info info;
  pluginBase = dladdr(inPlugin, &info) != 0 ? info.dli_fbase : nullptr;
  counts = Counts();
  counting = true;
}

Counts Stop() {
  counting = false;
  return counts;
}

}  // namespace allocations

// The replaced global allocation functions.
void* operator new(size_t size) { return allocations::Allocate(size, __builtin_return_address(0)); }
void* operator new[](size_t size) {
  // Taken here because inside Allocate the return address could be this operator's own.
  return allocations::Allocate(size, __builtin_return_address(0));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocations::Allocate(size, __builtin_return_address(0));
  } catch (...) {
    // Allocate reports failure by throwing, which this form must turn into null.
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocations::Allocate(size, __builtin_return_address(0));
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { allocations::Release(block); }
void operator delete[](void* block) noexcept { allocations::Release(block); }
// The size argument is not needed, as the header holds it.
void operator delete(void* block, size_t) noexcept { allocations::Release(block); }
void operator delete[](void* block, size_t) noexcept { allocations::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { allocations::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { allocations::Release(block); }
