#include "copy/FCRecordWalk.h"

#include <utility>

#include "framework/data/FCCollectionData.h"
#include "host/FinaleHost.h"

namespace {

// As many records as a type can have (16-bit record numbers); walks that do
// not advance end in the record layer already.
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
  if (loaded && found == kMaxRecords) {
    // One record more than a type can have: the walk ends, as LoadAll's.
    hostbridge::NoteUnexpectedAnswer();
    loaded = false;
  }
  if (!loaded) {
    done = true;
    return false;
  }
  if (into != nullptr) into->AddCopyOf(*scratch);
  ++found;
  return true;
}

const __FCOther* FCRecordWalk::Current() const { return loaded ? scratch.get() : nullptr; }
