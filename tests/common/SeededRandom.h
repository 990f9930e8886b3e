// A small random generator with a range mapping of its own, so that a seed
// gives the same generated document in every build.
#pragma once

#include <cstdint>

namespace copytest {

class SeededRandom {
 public:
  explicit SeededRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}

  uint32_t Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // From low to high inclusive.
  int32_t Range(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Next() % static_cast<uint32_t>(high - low + 1));
  }
  bool Chance(int percent) { return Range(0, 99) < percent; }

 private:
  uint32_t state_;
};

}  // namespace copytest
