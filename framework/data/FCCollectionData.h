// Collections of host records: one object per stored record of a type,
// loaded and saved in one call. Elements are independent copies with their
// own address and bytes, in the host's order.
#pragma once

#include <cstdint>

#include "framework/core/FCCollection.h"
#include "framework/data/FCBaseData.h"

class __FCCollectionData : public __FCCollection {
 public:
  // A new default-constructed element; the caller owns it.
  virtual __FCOther* NewElement() const = 0;
  // Replaces the contents with one element per stored record, from what
  // LoadFirst finds on through LoadNext, at most 65,536; returns the count.
  // A walk cut short by an answer it cannot use (see LoadNext; more records
  // than a kind can have) is noted as an unexpected answer, so that nothing
  // is copied from the part of the records it could read.
  virtual int32_t LoadAll();
  // Saves every element in order; stops at the first refused save (false).
  virtual bool SaveAll();
  // SaveAll that tells where it stopped: the index of the element whose save
  // was refused (it and the ones after it are not written), or -1.
  int32_t SaveAllUntilRefused();
  // Adds a new element with the record's address and bytes, as LoadAll adds
  // each record it finds; nothing when no element can be made.
  void AddCopyOf(const __FCOther& record);

 protected:
  __FCCollectionData() = default;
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
