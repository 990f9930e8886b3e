// The framework's one container: an ordered array of owned framework objects,
// growing geometrically. Walks, searches and sorting are driven by an
// FCIteratorHandler, so the collection never looks inside its items.
#pragma once

#include <cstdint>

#include "framework/core/FCBase.h"

class FCIteratorHandler;

// Anything that can be walked with a handler.
class __FCIteratorBase : public __FCBase {
 public:
  // Number of Iterate calls that answered true; the walk ends at the first false.
  virtual int32_t ForEach(FCIteratorHandler& handler) = 0;
  // The first item the handler's IsMatch accepts, or null.
  virtual __FCBase* FindFirst(FCIteratorHandler& handler) = 0;
  // As ForEach, through IterateWithIndex.
  virtual int32_t ForEachIndex(FCIteratorHandler& handler) = 0;
};

class __FCCollection : public __FCIteratorBase {
 public:
  __FCCollection() = default;
  // Deletes every item.
  ~__FCCollection() override;

  // not copyable, not moveable
  __FCCollection(const __FCCollection&) = delete;
  __FCCollection& operator=(const __FCCollection&) = delete;
  __FCCollection(__FCCollection&&) = delete;
  __FCCollection& operator=(__FCCollection&&) = delete;

  const char* ClassName() const override;
  // Walks skip null slots and read the count again after every handler call,
  // so items a handler appends are visited too.
  int32_t ForEach(FCIteratorHandler& handler) override;
  __FCBase* FindFirst(FCIteratorHandler& handler) override;
  int32_t ForEachIndex(FCIteratorHandler& handler) override;

  int32_t GetCount() const { return count; }
  // Pointer slots allocated.
  int32_t GetCapacity() const { return capacity; }
  // Null for an index outside 0 to count - 1.
  __FCBase* GetItemAt(int32_t index) const;

  // Room for `extra` more items; grows to the next multiple of 10 above the
  // need, or to twice its slots when that is more, so that adding an item
  // takes constant time on average. A failed allocation leaves the
  // collection as it was.
  void EnsureRoomFor(int32_t extra);
  // The collection takes ownership of `item`, which must come from new.
  void Add(__FCBase* item);
  // Deletes every item; keeps the array and its capacity.
  void ClearAll();

  // The first item whose userData equals `value`, or null.
  __FCBase* FindUserData(int32_t value) const;
  // Exchange sort by handler.Compare; true if any two items were exchanged.
  bool Sort(FCIteratorHandler& handler);

 protected:
  int32_t count = 0;
  int32_t capacity = 0;
  __FCBase** items = nullptr;
};
