// What counting measures has learned about the current part while nothing is
// written to it: runs of measure numbers that load, each ended by the first
// number that does not. A count that starts inside a known run is answered
// from it, so that one reading of a part loads each measure number at most
// once. Valid only as long as the part's measures stay as they were.
#pragma once

#include <cstdint>

#include "framework/core/FCBase.h"

class FCMeasureRunMemo : public __FCBase {
 public:
  // One past the highest measure number: the end of a run in which every
  // number up to 0xFFFF loads.
  static constexpr int32_t kBeyondLastNumber = 0x10000;

  FCMeasureRunMemo() = default;
  ~FCMeasureRunMemo() override;

  // not copyable, not moveable (owns its array of runs)
  FCMeasureRunMemo(const FCMeasureRunMemo&) = delete;
  FCMeasureRunMemo& operator=(const FCMeasureRunMemo&) = delete;
  FCMeasureRunMemo(FCMeasureRunMemo&&) = delete;
  FCMeasureRunMemo& operator=(FCMeasureRunMemo&&) = delete;

  const char* ClassName() const override;

  // The first number from `number` on that is known not to load, or
  // kBeyondLastNumber when all up to 0xFFFF are known to load; 0 when the
  // memo does not know.
  int32_t KnownMissingFrom(int32_t number) const;
  // Remembers that the numbers from `first` up to `missing` - 1 load and
  // `missing` does not. Runs that start inside it are taken into it. When
  // memory is short nothing is remembered: later counts then load again.
  void Remember(int32_t first, int32_t missing);

 private:
  struct Run {
    int32_t first;
    int32_t missing;
  };

  // The index of the first run that starts at `number` or later.
  int32_t FirstRunFrom(int32_t number) const;
  bool EnsureRoomForOneMore();

  Run* runs = nullptr;  // ascending by first measure, none overlapping
  int32_t count = 0;
  int32_t capacity = 0;
};
