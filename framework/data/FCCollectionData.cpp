/*
 * Fills collections from the host's stored records and writes them back. LoadAll and LocateAll run
 * an FCRecordWalk, which steps one scratch record through a kind and appends an element for each
 * stop, with the record's bytes or with its address alone. A walk can also run without a
 * collection, read through Current after each Step. Begin comes first, since it resets what
 * LocateOnly and TellRunsTo set. The inci collections instead count incis up from 0 under one
 * record number.
 */
#include "framework/data/FCCollectionData.h"

#include <memory>
#include <utility>

#include "framework/data/FCNumberRunMemo.h"
#include "host/FinaleHost.h"

namespace {

// A kind has at most this many records (16-bit record numbers); more, even
// at advancing addresses, can only come from a host that walks the incis of
// a record kind that has none.
constexpr int32_t kMaxRecords = 0x10000;

}  // namespace

// __FCCollectionData --------------------------------------------------------------

int32_t __FCCollectionData::LoadAll() { return Walk(false); }

int32_t __FCCollectionData::LocateAll() { return Walk(true); }

// The walk clears the collection before its first step.
int32_t __FCCollectionData::Walk(bool locateOnly) {
  FCRecordWalk walk;
  walk.Begin(std::unique_ptr<__FCOther>(NewElement()), this);
  // Has to follow Begin, which sets the walk back to loading.
  if (locateOnly) walk.LocateOnly();
  while (walk.Step()) {
  }
  return GetCount();
}

void __FCCollectionData::AddCopyOf(const __FCOther& record) {
  std::unique_ptr<__FCOther> element(NewElement());
  if (element == nullptr) return;
  element->SetRecordAddress(record.GetRecordAddress());
  element->CopyDataFrom(record);
  // Ownership is let go only after Add returns: should Add throw for lack of memory, the
  // unique_ptr still deletes the element.
  Add(element.get());
  element.release();
}

void __FCCollectionData::AddAddressOf(const __FCOther& record) {
  std::unique_ptr<__FCOther> element(NewElement());
  if (element == nullptr) return;
  element->SetRecordAddress(record.GetRecordAddress());
  Add(element.get());
  element.release();
}

bool __FCCollectionData::SaveAll() { return SaveAllUntilRefused() < 0; }

// Gives the index of the first element that is no record or whose Save fails; those before it are
// already written. An empty collection gives -1, a success.
int32_t __FCCollectionData::SaveAllUntilRefused() {
  for (int32_t index = 0; index < GetCount(); ++index) {
    __FCBase* item = GetItemAt(index);
    if (item == nullptr) continue;
    __FCOther* record = dynamic_cast<__FCOther*>(item);
    if (record == nullptr || !record->Save()) return index;
  }
  return -1;
}

// __FCCollectionInciOther -----------------------------------------------------------

__FCInciOther* __FCCollectionInciOther::NewInciElement() const {
  std::unique_ptr<__FCOther> element(NewElement());
  __FCInciOther* inci = dynamic_cast<__FCInciOther*>(element.get());
  if (inci != nullptr) element.release();
  return inci;
}

int32_t __FCCollectionInciOther::LoadAllForNumber(uint16_t number) {
  ClearAll();
  std::unique_ptr<__FCInciOther> scratch(NewInciElement());
  if (scratch == nullptr) return GetCount();
  // Reading stops at the first inci that does not load, so stored incis 0, 1 and 3 give two
  // elements. The int32_t counter can pass 32767 without overflow.
  for (int32_t inci = 0; inci <= INT16_MAX && scratch->Load(number, static_cast<int16_t>(inci));
       ++inci)
    AddCopyOf(*scratch);
  return GetCount();
}

bool __FCCollectionInciOther::DeleteAllForNumber(uint16_t number) {
  std::unique_ptr<__FCInciOther> scratch(NewInciElement());
  if (scratch == nullptr) return false;
  int32_t stored = 0;
  while (stored <= INT16_MAX && scratch->Load(number, static_cast<int16_t>(stored))) ++stored;
  // Three stored records are deleted in the order 2, 1, 0. A failure part-way returns false with
  // the higher ones already gone.
  for (int32_t inci = stored - 1; inci >= 0; --inci) {
    if (!scratch->Load(number, static_cast<int16_t>(inci)) || !scratch->DeleteData()) return false;
  }
  return true;
}

bool __FCCollectionInciOther::SaveAllForNumber(uint16_t number) {
  if (!DeleteAllForNumber(number)) return false;
  for (int32_t index = 0; index < GetCount(); ++index) {
    __FCBase* item = GetItemAt(index);
    if (item == nullptr) continue;
    __FCInciOther* record = dynamic_cast<__FCInciOther*>(item);
    if (record == nullptr || !record->SaveNewInci(number)) return false;
  }
  return true;
}

// FCRecordWalk ----------------------------------------------------------------------

const char* FCRecordWalk::ClassName() const { return "FCRecordWalk"; }

void FCRecordWalk::Begin(std::unique_ptr<__FCOther> record, __FCCollectionData* collection) {
  scratch = std::move(record);
  into = collection;
  if (into != nullptr) into->ClearAll();
  runs = nullptr;
  found = 0;
  runFirst = 0;
  locating = false;
  byNumber = false;
  loaded = false;
  done = scratch == nullptr;
}

void FCRecordWalk::LocateOnly() { locating = true; }

// Only LoadFollowing reports runs, so a locating walk tells the memo nothing.
void FCRecordWalk::TellRunsTo(FCNumberRunMemo* memo) { runs = memo; }

bool FCRecordWalk::Step() {
  if (done) {
    loaded = false;
    return false;
  }
  const int32_t before = found == 0 ? 0 : scratch->GetRecordAddress().number;
  bool took = false;
  if (found == 0)
    took = locating ? scratch->LocateFirst() : scratch->LoadFirst();
  else
    took = locating ? scratch->LocateNext() : LoadFollowing();
  if (took && found == kMaxRecords) {
    // One record more than a type can have: the walk ends there.
    hostbridge::NoteUnexpectedAnswer();
    took = false;
  }
  if (!took) {
    done = true;
    loaded = false;
    return false;
  }
  const __FCOther::RecordAddress& at = scratch->GetRecordAddress();
  // After record 3, record 4 with inci 0 follows. Record 7 does not: a new run starts there, and
  // byNumber stays off until 8 comes after it.
  const bool follows = at.number == before + 1 && at.inci == 0;
  if (found == 0 || !follows) runFirst = at.number;
  byNumber = follows;
  loaded = !locating;
  if (into != nullptr) {
    if (locating)
      into->AddAddressOf(*scratch);
    else
      into->AddCopyOf(*scratch);
  }
  ++found;
  return true;
}

// Within a run, loading the next number takes one host call, where naming and then loading it take
// two. With records 1, 2, 3, 7 and 8, the load of 4 is refused, the memo gets 1 and 4, and the
// host names 7. The step after that has the host name 8, which turns loading by number on again.
bool FCRecordWalk::LoadFollowing() {
  const __FCOther::RecordAddress at = scratch->GetRecordAddress();
  const int32_t following = at.number + 1;
  if (byNumber && following <= 0xFFFF) {
    scratch->SetRecordAddress(static_cast<uint16_t>(following), 0);
    const __FCOther::LoadAnswer answer = scratch->LoadCurrentAnswer();
    if (answer != __FCOther::LoadAnswer::kRefused) return answer == __FCOther::LoadAnswer::kLoaded;
    EndRun(following);
    // From where the walk stands, the host names the next record it holds.
    scratch->SetRecordAddress(at);
    if (!scratch->LocateNext()) return false;
    const __FCOther::RecordAddress& next = scratch->GetRecordAddress();
    if (next.number == following && next.inci == 0) {
      // The record it has just refused to hand over.
      hostbridge::NoteUnexpectedAnswer();
      return false;
    }
  } else {
    const hostbridge::AnswerWatch watch;
    if (!scratch->LocateNext()) {
      // LocateNext also fails on an answer that does not advance; only a true end shows that the
      // run stops here.
      if (!watch.SawUnexpectedAnswer()) EndRun(following);
      return false;
    }
    if (scratch->GetRecordAddress().number > following) EndRun(following);
  }
  return scratch->LoadLocated();
}

void FCRecordWalk::EndRun(int32_t end) {
  if (runs != nullptr) runs->Remember(runFirst, end);
}

// Null before the first step, after the end and in a locating walk. The record stays the walk's
// own, and the next step reuses it.
const __FCOther* FCRecordWalk::Current() const { return loaded ? scratch.get() : nullptr; }
