// Counts the plug-in's own heap use in the benchmark program. The program
// replaces the global operator new and delete; while counting is on, every
// allocation whose caller lies in the plug-in's shared library (not in the
// stand-in host or the benchmark) is counted, with the bytes live and their
// peak since counting started.
#pragma once

#include <cstddef>
#include <cstdint>

namespace allocations {

struct Counts {
  uint64_t allocations = 0;  // plug-in allocations since Start
  int64_t liveBytes = 0;     // plug-in bytes allocated since Start and not yet freed
  int64_t peakBytes = 0;     // the highest liveBytes reached
};

// `inPlugin` is any function of the plug-in's library: its image is the
// plug-in's code.
void Start(const void* inPlugin);
Counts Stop();

}  // namespace allocations
