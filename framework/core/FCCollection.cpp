/*
 * Keeps framework objects in one pointer array that the collection owns: Add appends after
 * EnsureRoomFor has made space, and ClearAll, which the destructor also runs, deletes the items.
 * Slots 0 to count - 1 are in use and may be null; walks, searches and sorting pass over those. A
 * handler may add items in mid-walk, so the walks fetch count and items from the members at each
 * step instead of holding on to an array that growth would free.
 */
#include "framework/core/FCCollection.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "framework/core/FCIteratorHandler.h"

namespace {

// The largest slot count whose byte size fits a 32-bit size.
constexpr int64_t kMaxSlots = 0xFFFFFFFFu / sizeof(__FCBase*);

}  // namespace

__FCCollection::~__FCCollection() {
  ClearAll();
  delete[] items;
}

const char* __FCCollection::ClassName() const { return "__FCCollection"; }

__FCBase* __FCCollection::GetItemAt(int32_t index) const {
  if (items == nullptr || index < 0 || index >= count) return nullptr;
  return items[index];
}

void __FCCollection::EnsureRoomFor(int32_t extra) {
  const int64_t needed = static_cast<int64_t>(count) + extra;
  if (capacity >= needed) return;
  // The smallest multiple of 10 above the need, or twice the slots there are
  // when that is more: filling a collection then copies each pointer a few
  // times at most, however many items it gets.
  const int64_t step = 10 * ((needed + 10) / 10);
  if (step > INT32_MAX || step > kMaxSlots) throw std::bad_alloc();
  const int64_t doubled = std::min<int64_t>(2 * static_cast<int64_t>(capacity),
                                            std::min<int64_t>(INT32_MAX, kMaxSlots));
  // With 10 slots full, one more item needs 11, and step and doubled are both 20. With 20 full,
  // step is 30 and doubled 40, so 40 wins.
  const int64_t newCapacity = std::max(step, doubled);
  __FCBase** grown = new __FCBase*[static_cast<size_t>(newCapacity)];
  for (int32_t i = 0; i < count; ++i) grown[i] = items[i];
  for (int64_t i = count; i < newCapacity; ++i) grown[i] = nullptr;
  delete[] items;
  items = grown;
  capacity = static_cast<int32_t>(newCapacity);
}

void __FCCollection::Add(__FCBase* item) {
  EnsureRoomFor(1);
  items[count] = item;
  ++count;
}

void __FCCollection::ClearAll() {
  for (int32_t i = 0; i < count; ++i) {
    // Empty the slot first, so nothing can reach the item while it is destroyed.
    __FCBase* item = items[i];
    items[i] = nullptr;
    delete item;
  }
  count = 0;
}

int32_t __FCCollection::ForEach(FCIteratorHandler& handler) {
  int32_t answeredTrue = 0;
  for (int32_t i = 0; i < count; ++i) {
    __FCBase* item = items[i];
    if (item == nullptr) continue;
    if (!handler.Iterate(item)) break;
    ++answeredTrue;
  }
  return answeredTrue;
}

__FCBase* __FCCollection::FindFirst(FCIteratorHandler& handler) {
  for (int32_t i = 0; i < count; ++i) {
    __FCBase* item = items[i];
    if (item != nullptr && handler.IsMatch(item)) return item;
  }
  return nullptr;
}

int32_t __FCCollection::ForEachIndex(FCIteratorHandler& handler) {
  int32_t answeredTrue = 0;
  for (int32_t i = 0; i < count; ++i) {
    __FCBase* item = items[i];
    if (item == nullptr) continue;
    if (!handler.IterateWithIndex(item, i)) break;
    ++answeredTrue;
  }
  return answeredTrue;
}

__FCBase* __FCCollection::FindUserData(int32_t value) const {
  // No handler runs in this loop, so the count cannot change and one read is enough.
  const int32_t n = count;
  for (int32_t i = 0; i < n; ++i) {
    __FCBase* item = items[i];
    if (item != nullptr && item->userData == value) return item;
  }
  return nullptr;
}

// After each pass, slot i holds the lowest of the items from i on: 3, 1, 2 becomes 1, 3, 2 and
// then 1, 2, 3. Null slots stay where they are. Equal items can change places, since an exchange
// may carry one past the other.
bool __FCCollection::Sort(FCIteratorHandler& handler) {
  if (count < 2) return false;
  bool exchanged = false;
  for (int32_t i = 0; i <= count - 2; ++i) {
    for (int32_t j = i + 1; j <= count - 1; ++j) {
      __FCBase* a = items[i];
      __FCBase* b = items[j];
      if (a != nullptr && b != nullptr && handler.Compare(a, b) > 0) {
        items[i] = b;
        items[j] = a;
        exchanged = true;
      }
    }
  }
  return exchanged;
}
