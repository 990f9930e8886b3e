#include "framework/data/FCNumberRunMemo.h"

#include <new>

FCNumberRunMemo::~FCNumberRunMemo() { delete[] runs; }

const char* FCNumberRunMemo::ClassName() const { return "FCNumberRunMemo"; }

int32_t FCNumberRunMemo::KnownEndFrom(int32_t number) const {
  const int32_t after = FirstRunFrom(number + 1);
  if (after == 0) return 0;
  const Run& run = runs[after - 1];
  return number >= run.first && number <= run.end ? run.end : 0;
}

void FCNumberRunMemo::Remember(int32_t first, int32_t end) {
  if (first < 1 || end < first || end > kBeyondLastNumber) return;
  if (KnownEndFrom(first) != 0) return;
  // Runs starting from `first` up to `end` end where this one ends: what
  // found it stopped where the first of them starts.
  const int32_t from = FirstRunFrom(first);
  const int32_t beyond = FirstRunFrom(end + 1);
  if (beyond == from) {
    if (!EnsureRoomForOneMore()) return;
    for (int32_t index = count; index > from; --index) runs[index] = runs[index - 1];
    ++count;
  } else {
    const int32_t taken = beyond - from - 1;
    for (int32_t index = beyond; index < count; ++index) runs[index - taken] = runs[index];
    count -= taken;
  }
  runs[from].first = first;
  runs[from].end = end;
}

int32_t FCNumberRunMemo::FirstRunFrom(int32_t number) const {
  int32_t low = 0;
  int32_t high = count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (runs[middle].first < number)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

bool FCNumberRunMemo::EnsureRoomForOneMore() {
  if (count < capacity) return true;
  // Twice the runs each time: a part with gaps everywhere is remembered in
  // constant time per run.
  const int32_t grown = capacity == 0 ? 10 : 2 * capacity;
  Run* larger = new (std::nothrow) Run[grown];
  if (larger == nullptr) return false;
  for (int32_t index = 0; index < count; ++index) larger[index] = runs[index];
  delete[] runs;
  runs = larger;
  capacity = grown;
  return true;
}
