/*
 * Keeps runs of measure numbers in a sorted array and finds them by binary search. Remember adds a
 * run or merges those it covers, and the search relies on the order this preserves.
 */
#include "framework/data/FCMeasureRunMemo.h"

#include <new>

FCMeasureRunMemo::~FCMeasureRunMemo() { delete[] runs; }

const char* FCMeasureRunMemo::ClassName() const { return "FCMeasureRunMemo"; }

int32_t FCMeasureRunMemo::KnownMissingFrom(int32_t number) const {
  // The run before this index is the last one starting at or before number. With runs 1 to 5 and 8
  // to 12, number 9 gives index 2, so the second run answers 12.
  const int32_t after = FirstRunFrom(number + 1);
  if (after == 0) return 0;
  const Run& run = runs[after - 1];
  return number >= run.first && number <= run.missing ? run.missing : 0;
}

void FCMeasureRunMemo::Remember(int32_t first, int32_t missing) {
  if (first < 1 || missing < first || missing > kBeyondLastNumber) return;
  // A start that is already covered would add an overlapping run.
  if (KnownMissingFrom(first) != 0) return;
  // Runs starting from `first` up to `missing` end where this one ends: the
  // count that found it stopped where the first of them starts.
  const int32_t from = FirstRunFrom(first);
  const int32_t beyond = FirstRunFrom(missing + 1);
  if (beyond == from) {
    if (!EnsureRoomForOneMore()) return;
    for (int32_t index = count; index > from; --index) runs[index] = runs[index - 1];
    ++count;
  } else {
    // One place is reused for the new run: if it swallows two, taken is 1 and the later runs move
    // down by one.
    const int32_t taken = beyond - from - 1;
    for (int32_t index = beyond; index < count; ++index) runs[index - taken] = runs[index];
    count -= taken;
  }
  runs[from].first = first;
  runs[from].missing = missing;
}

int32_t FCMeasureRunMemo::FirstRunFrom(int32_t number) const {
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

bool FCMeasureRunMemo::EnsureRoomForOneMore() {
  if (count < capacity) return true;
  const int32_t grown = capacity + 10;
  Run* larger = new (std::nothrow) Run[grown];
  // Nothing has been changed yet, so the known runs stay usable.
  if (larger == nullptr) return false;
  for (int32_t index = 0; index < count; ++index) larger[index] = runs[index];
  delete[] runs;
  runs = larger;
  capacity = grown;
  return true;
}
