#include "copy/FCRecordWalk.h"

#include <utility>

#include "framework/data/FCCollectionData.h"

namespace {

// As many records as a type can have (16-bit record numbers): a host whose
// next-record chain runs in a circle is not followed further.
constexpr int32_t kMaxRecords = 0x10000;

}  // namespace

const char* FCRecordWalk::ClassName() const { return "FCRecordWalk"; }

void FCRecordWalk::Begin(std::unique_ptr<__FCOther> record, __FCCollectionData* collection) {
  scratch = std::move(record);
  into = collection;
  if (into != nullptr) into->ClearAll();
  found = 0;
  loaded = false;
  done = scratch == nullptr;
}

bool FCRecordWalk::Step() {
  if (done) {
    loaded = false;
    return false;
  }
  loaded = found == 0 ? scratch->LoadFirst() : scratch->LoadNext();
  if (!loaded) {
    done = true;
    return false;
  }
  if (into != nullptr) into->AddCopyOf(*scratch);
  ++found;
  // The last record a LoadAll would keep: no next-record call after it.
  if (found == kMaxRecords) done = true;
  return true;
}

const __FCOther* FCRecordWalk::Current() const { return loaded ? scratch.get() : nullptr; }
