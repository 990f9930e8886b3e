// What reading a part has learned about its record numbers while nothing is
// written to it: runs of numbers that answer alike, each ended by the first
// number that answers otherwise. For measures, the numbers that load, each
// run ended by the first that does not (from a walk over the measures, or a
// count of them); for freeze records, the numbers under which none is
// stored, each run ended by the next one stored. A question that falls
// inside a known run is answered from it, so that one reading of a part asks
// the host about each number at most once. Valid only as long as the part's
// records stay as they were.
#pragma once

#include <cstdint>

#include "framework/core/FCBase.h"

class FCNumberRunMemo : public __FCBase {
 public:
  // One past the highest record number: the end of a run that goes on up to
  // 0xFFFF.
  static constexpr int32_t kBeyondLastNumber = 0x10000;

  FCNumberRunMemo() = default;
  ~FCNumberRunMemo() override;

  // not copyable, not moveable (owns its array of runs)
  FCNumberRunMemo(const FCNumberRunMemo&) = delete;
  FCNumberRunMemo& operator=(const FCNumberRunMemo&) = delete;
  FCNumberRunMemo(FCNumberRunMemo&&) = delete;
  FCNumberRunMemo& operator=(FCNumberRunMemo&&) = delete;

  const char* ClassName() const override;

  // The number that ends the known run through `number` (`number` itself
  // when it is such an end), or kBeyondLastNumber when the run goes on up to
  // 0xFFFF; 0 when the memo does not know.
  int32_t KnownEndFrom(int32_t number) const;
  // Remembers that the numbers from `first` (1 or more) up to `end` - 1
  // answer alike and `end` answers otherwise. Runs that start inside it are
  // taken into it. When memory is short nothing is remembered: the host is
  // then asked again.
  void Remember(int32_t first, int32_t end);
  // Forgets every run.
  void Clear() { count = 0; }

 private:
  struct Run {
    int32_t first;
    int32_t end;
  };

  // The index of the first run that starts at `number` or later.
  int32_t FirstRunFrom(int32_t number) const;
  bool EnsureRoomForOneMore();

  Run* runs = nullptr;  // ascending by first number, none overlapping
  int32_t count = 0;
  int32_t capacity = 0;
};
