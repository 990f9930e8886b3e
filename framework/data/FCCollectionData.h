// Collections of host records: one object per stored record of a type,
// loaded and saved in one call. Elements are independent copies with their
// own address and bytes, in the host's order. The walk that fills them, a
// record at a time, belongs to them.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/FCCollection.h"
#include "framework/data/FCBaseData.h"

class FCNumberRunMemo;

class __FCCollectionData : public __FCCollection {
 public:
  // A new default-constructed element; the caller owns it.
  virtual __FCOther* NewElement() const = 0;
  // Replaces the contents with one element per stored record, in the host's
  // order from what LoadFirst finds, at most 65,536 (FCRecordWalk); returns
  // the count. A walk cut short by an answer it cannot use (see LoadNext;
  // more records than a kind can have) is noted as an unexpected answer, so
  // that nothing is copied from the part of the records it could read.
  virtual int32_t LoadAll();
  // Saves every element in order; stops at the first refused save (false).
  virtual bool SaveAll();
  // The same records as LoadAll, each element holding its record's address
  // only (not loaded): what deleting them needs, at one host call a record.
  int32_t LocateAll();
  // SaveAll that tells where it stopped: the index of the element whose save
  // was refused (it and the ones after it are not written), or -1.
  int32_t SaveAllUntilRefused();
  // Adds a new element with the record's address and bytes, as LoadAll adds
  // each record it finds; nothing when no element can be made.
  void AddCopyOf(const __FCOther& record);
  // Adds a new element with the record's address only, not loaded.
  void AddAddressOf(const __FCOther& record);

 protected:
  __FCCollectionData() = default;

 private:
  // LoadAll, or LocateAll when `locateOnly`.
  int32_t Walk(bool locateOnly);
};

class __FCCollectionNoInciOther : public __FCCollectionData {
 protected:
  __FCCollectionNoInciOther() = default;
};

class __FCCollectionInciOther : public __FCCollectionData {
 public:
  // Deletes the consecutive incis from 0 of the number, highest first; the
  // collection is not used. False at the first load or delete that fails.
  virtual bool DeleteAllForNumber(uint16_t number);
  // Replaces the contents with the consecutive incis from 0 of the number; a
  // gap ends the scan. Returns the count.
  virtual int32_t LoadAllForNumber(uint16_t number);
  // Deletes the number's incis, then creates one new inci per element, in
  // order; false at the first failure.
  virtual bool SaveAllForNumber(uint16_t number);

 protected:
  __FCCollectionInciOther() = default;

 private:
  __FCInciOther* NewInciElement() const;
};

// Steps through the stored records of one kind in the host's current part as
// LoadAll finds them (what LoadFirst finds, then each next one in the host's
// order, at most 65,536, ending at an answer it cannot use), one record a
// step, so that a walk over a large part can be spread over several slices.
// The part must be current whenever a step is taken.
//
// Each step makes the fewest host calls the interface allows. Records are
// mostly numbered without gaps: the record after one numbered n is loaded
// as n + 1 straight away (one call). Where none is stored under n + 1, the
// host is asked for the next stored record (FX_NextEData) and it is loaded;
// after a record found that way that does not follow its predecessor, the
// host is asked for the next one at once (the records lie apart, as
// multimeasure rests do). Records whose bytes are not needed are located
// only: one FX_NextEData each.
class FCRecordWalk : public __FCBase {
 public:
  const char* ClassName() const override;

  // Starts over with `scratch` (owned from here on) as the record that loads;
  // each record found is added to `into` as a copy, when it is not null (not
  // owned; it is cleared here). Nothing is told to a memo until TellRunsTo.
  void Begin(std::unique_ptr<__FCOther> scratch, __FCCollectionData* into);
  // From the next step on, records are located, not loaded: their copies in
  // `into` hold the address only, and Current is null.
  void LocateOnly();
  // Tells `runs` (not owned; null for none; it must outlive the walk or the
  // next Begin) of every run of consecutive record numbers that loaded, with
  // the number that ends it once the walk knows that none is stored there.
  void TellRunsTo(FCNumberRunMemo* runs);
  // Takes the next record; false at the end, when nothing more was found.
  bool Step();

  // The record the last step loaded; null before the first, at the end and
  // for records located only.
  const __FCOther* Current() const;
  // The records found so far.
  int32_t GetCount() const { return found; }
  bool IsDone() const { return done; }

 private:
  // The record after the present one, loaded; false at the end.
  bool LoadFollowing();
  // The run that ends at the present record is followed by `end`, where none
  // is stored.
  void EndRun(int32_t end);

  std::unique_ptr<__FCOther> scratch;
  __FCCollectionData* into = nullptr;  // not owned
  FCNumberRunMemo* runs = nullptr;     // not owned
  int32_t found = 0;
  int32_t runFirst = 0;   // the first number of the run the present record is in
  bool locating = false;  // records are located, not loaded
  bool byNumber = false;  // the next record is looked for under the next number
  bool loaded = false;    // the last step loaded a record
  bool done = true;
};
