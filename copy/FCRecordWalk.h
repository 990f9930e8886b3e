// Steps through the stored records of one type in the host's current part as
// a collection's LoadAll does (the first record, then each next one, at most
// 65,536, ending at an answer it cannot use), one record a step, so that a walk over a large part
// can be spread over several slices. The part must be current whenever a step is taken.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/FCBase.h"

class __FCCollectionData;
class __FCOther;

class FCRecordWalk : public __FCBase {
 public:
  const char* ClassName() const override;

  // Starts over with `scratch` (owned from here on) as the record that loads;
  // each record found is added to `into` as a copy, when it is not null (not
  // owned; it is cleared here).
  void Begin(std::unique_ptr<__FCOther> scratch, __FCCollectionData* into);
  // Loads the next record; false at the end, when nothing more was loaded.
  bool Step();

  // The record the last step loaded; null before the first and at the end.
  const __FCOther* Current() const;
  // The records found so far.
  int32_t GetCount() const { return found; }
  bool IsDone() const { return done; }

 private:
  std::unique_ptr<__FCOther> scratch;
  __FCCollectionData* into = nullptr;  // not owned
  int32_t found = 0;
  bool loaded = false;  // the last step loaded a record
  bool done = true;
};
