// __FCCollection: growth in steps of 10, ownership (every item deleted once),
// walks with handlers, searches and the exchange sort.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/core/FCCollection.h"
#include "framework/core/FCIteratorHandler.h"

namespace {

// An item with a key that counts its destructions in a shared tally, by key
// (addresses of deleted items may be reused).
class Item : public __FCBase {
 public:
  // A null deaths pointer switches the tally off, for tests that check order or capacity rather
  // than ownership.
  Item(int key, std::map<int, int>* deaths, char tag = ' ') : key(key), tag(tag), deaths_(deaths) {}
  // Overrides a virtual destructor, so the tally also counts deletions made through a __FCBase
  // pointer. A key's entry starts at 0, so one deletion leaves 1 and a second would show as 2.
  ~Item() override {
    if (deaths_ != nullptr) ++(*deaths_)[key];
  }
  int key;
  // Tells items with equal keys apart when the order of ties matters.
  char tag;

 private:
  // Not owned; the map has to outlive the collection that deletes the item.
  std::map<int, int>* deaths_;
};

// Casts without a type check, so the argument must be a non-null Item. Callers that may meet an
// empty slot test for null first.
int KeyOf(__FCBase* item) { return static_cast<Item*>(item)->key; }

class Collection : public ::testing::Test {
 protected:
  // Adds items with the given keys; returns them in order.
  std::vector<Item*> Fill(__FCCollection& c, std::initializer_list<int> keys) {
    // The collection owns the new items, so the returned pointers are for comparison and field
    // access, not for deletion, and they dangle once the collection is cleared or destroyed.
    std::vector<Item*> added;
    for (int key : keys) {
      Item* item = new Item(key, &deaths);
      c.Add(item);
      added.push_back(item);
    }
    return added;
  }
  std::vector<int> Keys(const __FCCollection& c) {
    std::vector<int> keys;
    for (int32_t i = 0; i < c.GetCount(); ++i) {
      __FCBase* item = c.GetItemAt(i);
      // An empty slot reads as -999, which keeps positions visible in the expected lists. No test
      // item may therefore use -999 as its key.
      keys.push_back(item != nullptr ? KeyOf(item) : -999);
    }
    return keys;
  }
  // Lives in the fixture, so it outlasts collections local to a test body and can be checked after
  // their destruction.
  std::map<int, int> deaths;
};

// Records every call and answers from a script.
class RecordingHandler : public FCIteratorHandler {
 public:
  bool Iterate(__FCBase* item) override {
    visited.push_back(KeyOf(item));
    // The item is recorded before the comparison, so the call that answers false is itself in
    // visited: with stopAtCall 3 the list holds three keys when the walk ends.
    return stopAtCall == 0 || static_cast<int>(visited.size()) != stopAtCall;
  }
  bool IterateWithIndex(__FCBase* item, int32_t index) override {
    visited.push_back(KeyOf(item));
    indices.push_back(index);
    return stopAtCall == 0 || static_cast<int>(visited.size()) != stopAtCall;
  }
  // Leaves stopAtCall aside; a search ends at the match, and visited shows how far it went.
  bool IsMatch(__FCBase* item) override {
    visited.push_back(KeyOf(item));
    return KeyOf(item) == matchKey;
  }
  int stopAtCall = 0;  // the call that answers false; 0 for none
  int matchKey = -1;
  std::vector<int> visited;
  std::vector<int32_t> indices;
};

// Three-way comparison that sorts keys upwards. It compares rather than subtracts, so distant keys
// cannot overflow.
class AscendingByKey : public FCIteratorHandler {
 public:
  int32_t Compare(__FCBase* a, __FCBase* b) override {
    ++calls;
    if (KeyOf(a) < KeyOf(b)) return -1;
    return KeyOf(a) > KeyOf(b) ? 1 : 0;
  }
  // Runs on across sorts with the same handler, so a test must read it before sorting again.
  int calls = 0;
};

TEST_F(Collection, NewCollectionIsEmptyWithoutArray) {
  __FCCollection c;
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.GetCapacity(), 0);
  EXPECT_EQ(c.GetItemAt(0), nullptr);
  EXPECT_EQ(c.GetItemAt(-1), nullptr);
  EXPECT_STREQ(c.ClassName(), "__FCCollection");
  // Asking for no extra room must not allocate: the capacity stays 0.
  c.EnsureRoomFor(0);
  EXPECT_EQ(c.GetCapacity(), 0);
}

// Ten slots first, then twice as many each time: a collection of n items
// has copied fewer than 2n pointers on its way there.
TEST_F(Collection, GrowsFromTenSlotsByDoubling) {
  struct Case {
    int items;
    int32_t capacity;
  };
  // The counts sit on both sides of the growth steps: item 11 moves 10 to 20, item 21 moves 20 to
  // 40, and 95 items pass 80 and end at 160. For 100000 items, 10 doubled 14 times is 163840.
  for (const Case& k : {Case{1, 10}, Case{9, 10}, Case{10, 10}, Case{11, 20}, Case{20, 20},
                        Case{21, 40}, Case{41, 80}, Case{95, 160}, Case{100000, 163840}}) {
    __FCCollection c;
    for (int i = 0; i < k.items; ++i) c.Add(new Item(i, nullptr));
    EXPECT_EQ(c.GetCapacity(), k.capacity) << k.items << " items";
    ASSERT_EQ(c.GetCount(), k.items);
    for (int i = 0; i < k.items; ++i) EXPECT_EQ(KeyOf(c.GetItemAt(i)), i);
  }
}

TEST_F(Collection, EnsureRoomForAllocatesAboveTheNeed) {
  struct Case {
    int32_t extra;
    int32_t capacity;
  };
  // An empty collection gets the next multiple of ten strictly above the need, so 9 gives 10 but
  // 10 already gives 20. A need of 25 goes straight to 30, not through doubling.
  for (const Case& k : {Case{1, 10}, Case{9, 10}, Case{10, 20}, Case{25, 30}}) {
    __FCCollection c;
    c.EnsureRoomFor(k.extra);
    EXPECT_EQ(c.GetCapacity(), k.capacity) << "extra " << k.extra;
    EXPECT_EQ(c.GetCount(), 0);
  }
  __FCCollection c;
  Fill(c, {1, 2, 3});
  c.EnsureRoomFor(7);  // 10 needed, 10 there
  EXPECT_EQ(c.GetCapacity(), 10);
  // 3 items and 8 more need 11 slots, one over the capacity, so the array grows and the three
  // items must survive the move.
  c.EnsureRoomFor(8);
  EXPECT_EQ(c.GetCapacity(), 20);
  EXPECT_EQ(Keys(c), (std::vector<int>{1, 2, 3}));
}

TEST_F(Collection, SlotCountBeyond32BitSizeIsAnAllocationFailure) {
  __FCCollection c;
  Fill(c, {4, 5});
  // Adding the 2 items present to INT32_MAX leaves the 32-bit signed range, so the sum has to be
  // caught before it is used as a slot count.
  EXPECT_THROW(c.EnsureRoomFor(INT32_MAX), std::bad_alloc);
  // With four-byte pointers, 0x40000000 slots take 2 to the power 32 bytes, which wraps to 0 in a
  // 32-bit size. The failed requests must leave capacity and items as they were.
  EXPECT_THROW(c.EnsureRoomFor(0x40000000), std::bad_alloc);
  EXPECT_EQ(c.GetCapacity(), 10);
  EXPECT_EQ(Keys(c), (std::vector<int>{4, 5}));
}

TEST_F(Collection, GetItemAtAnswersNullOutsideTheItems) {
  // 3 items leave null slots behind the count; 10 and 20 fill the array exactly,
  // so index count is the first position past its end.
  for (int32_t fill : {3, 10, 20}) {
    SCOPED_TRACE(fill);
    __FCCollection c;
    std::vector<Item*> items;
    for (int32_t i = 0; i < fill; ++i) {
      items.push_back(new Item(i, nullptr));
      c.Add(items.back());
    }
    ASSERT_EQ(c.GetCapacity(), fill == 3 ? 10 : fill);
    EXPECT_EQ(c.GetItemAt(-1), nullptr);
    EXPECT_EQ(c.GetItemAt(fill), nullptr);
    EXPECT_EQ(c.GetItemAt(fill + 1), nullptr);
    // The extreme values catch a bounds test that does arithmetic on the index before comparing
    // it.
    EXPECT_EQ(c.GetItemAt(INT32_MIN), nullptr);
    EXPECT_EQ(c.GetItemAt(INT32_MAX), nullptr);
    EXPECT_EQ(c.GetItemAt(0), items[0]);
    EXPECT_EQ(c.GetItemAt(fill - 1), items[fill - 1]);
  }
}

TEST_F(Collection, ClearAllDeletesEachItemOnceAndKeepsCapacity) {
  {
    __FCCollection c;
    Fill(c, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    c.Add(nullptr);  // null slots are skipped
    c.ClearAll();
    EXPECT_EQ(c.GetCount(), 0);
    // 15 items and one null make 16 slots in an array of 20; clearing drops the contents but keeps
    // the array for reuse.
    EXPECT_EQ(c.GetCapacity(), 20);
    EXPECT_EQ(c.GetItemAt(0), nullptr);
    // The size is checked before the loop because indexing the map with a missing key would add an
    // entry.
    ASSERT_EQ(deaths.size(), 15u);
    for (int key = 0; key < 15; ++key) EXPECT_EQ(deaths[key], 1) << key;

    // Reused after clearing; the collection's end deletes only the new items.
    Fill(c, {20, 21});
    EXPECT_EQ(c.GetCapacity(), 20);
    EXPECT_EQ(Keys(c), (std::vector<int>{20, 21}));
  }
  // The inner scope has ended, so the destructor has run: 15 items from ClearAll and 2 from the
  // destructor. A count of 2 for any key would mean that a cleared item was deleted again.
  ASSERT_EQ(deaths.size(), 17u);
  for (const auto& entry : deaths) EXPECT_EQ(entry.second, 1);
}

TEST_F(Collection, DeletingThroughBaseDeletesItems) {
  __FCBase* c = new __FCCollection;
  Fill(*static_cast<__FCCollection*>(c), {1, 2, 3});
  delete c;
  ASSERT_EQ(deaths.size(), 3u);
  for (const auto& entry : deaths) EXPECT_EQ(entry.second, 1);
}

// The walk returns the number of true answers, not of visits: the third call answers false, so
// three items are visited and 2 is returned.
TEST_F(Collection, ForEachStopsAtFirstFalseAndCountsTrueAnswers) {
  __FCCollection c;
  Fill(c, {1, 2, 3, 4, 5});
  RecordingHandler handler;
  handler.stopAtCall = 3;
  EXPECT_EQ(c.ForEach(handler), 2);
  EXPECT_EQ(handler.visited, (std::vector<int>{1, 2, 3}));

  RecordingHandler indexed;
  indexed.stopAtCall = 3;
  EXPECT_EQ(c.ForEachIndex(indexed), 2);
  EXPECT_EQ(indexed.indices, (std::vector<int32_t>{0, 1, 2}));
}

// A null slot is not handed to the handler and does not count in the result, yet it keeps its
// index: the items sit at 0 and 2, with 1 left out.
TEST_F(Collection, WalksSkipNullSlotsAndPassSlotIndex) {
  __FCCollection c;
  Fill(c, {1});
  c.Add(nullptr);
  Fill(c, {3});
  RecordingHandler handler;
  EXPECT_EQ(c.ForEachIndex(handler), 2);
  EXPECT_EQ(handler.visited, (std::vector<int>{1, 3}));
  EXPECT_EQ(handler.indices, (std::vector<int32_t>{0, 2}));
  RecordingHandler plain;
  EXPECT_EQ(c.ForEach(plain), 2);
  plain.matchKey = 3;
  EXPECT_EQ(KeyOf(c.FindFirst(plain)), 3);
}

TEST_F(Collection, HandlerThatOverridesNothingVisitsAllAndFindsNothing) {
  __FCCollection c;
  Fill(c, {1, 2, 3});
  c.Add(nullptr);
  FCIteratorHandler neutral;
  EXPECT_STREQ(neutral.ClassName(), "FCIteratorHandler");
  EXPECT_EQ(c.ForEach(neutral), 3);
  EXPECT_EQ(c.ForEachIndex(neutral), 3);
  EXPECT_EQ(c.FindFirst(neutral), nullptr);
  EXPECT_FALSE(c.Sort(neutral));  // every pair compares equal
  EXPECT_EQ(Keys(c), (std::vector<int>{1, 2, 3, -999}));
}

// Appends one item when it meets the first one; the appended item is visited too.
class AppendingHandler : public FCIteratorHandler {
 public:
  // Keeps a reference to the collection being walked, so the walk and the append work on the same
  // object.
  AppendingHandler(__FCCollection& c, std::map<int, int>* deaths) : collection(c), deaths(deaths) {}
  bool Iterate(__FCBase* item) override { return Visit(item); }
  bool IterateWithIndex(__FCBase* item, int32_t) override { return Visit(item); }
  bool IsMatch(__FCBase* item) override {
    Visit(item);
    // Matches appended items alone, so FindFirst has to reach past the original ten.
    return KeyOf(item) >= 100;
  }
  bool Visit(__FCBase* item) {
    visited.push_back(KeyOf(item));
    // Item 0 is visited first, when visited holds one entry, so the new key is 100 + 1 = 101. Key
    // 101 does not trigger another append, so the walk ends.
    if (KeyOf(item) == 0) collection.Add(new Item(100 + static_cast<int>(visited.size()), deaths));
    return true;
  }
  __FCCollection& collection;
  std::map<int, int>* deaths;
  std::vector<int> visited;
};

// The eleventh item forces a new array in the middle of the walk, so each walk has to read the
// array and the count afresh at every step. A cached pointer would read freed memory, and a cached
// count would miss item 101.
TEST_F(Collection, WalksVisitItemsAppendedByTheHandler) {
  // Ten items fill the array: the append inside the walk moves it.
  for (int walk = 0; walk < 3; ++walk) {
    __FCCollection c;
    Fill(c, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    AppendingHandler handler(c, &deaths);
    if (walk == 0) {
      EXPECT_EQ(c.ForEach(handler), 11);
    } else if (walk == 1) {
      EXPECT_EQ(c.ForEachIndex(handler), 11);
    } else {
      EXPECT_EQ(KeyOf(c.FindFirst(handler)), 101);
    }
    EXPECT_EQ(handler.visited, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 101})) << walk;
    EXPECT_EQ(c.GetCount(), 11);
  }
}

TEST_F(Collection, FindFirstAnswersFirstMatchInIndexOrder) {
  __FCCollection c;
  std::vector<Item*> items = Fill(c, {5, 7, 7, 9});
  RecordingHandler handler;
  handler.matchKey = 7;
  EXPECT_EQ(c.FindFirst(handler), items[1]);
  EXPECT_EQ(handler.visited, (std::vector<int>{5, 7}));
  RecordingHandler none;
  none.matchKey = 42;
  EXPECT_EQ(c.FindFirst(none), nullptr);
  EXPECT_EQ(none.visited.size(), 4u);
}

// Items start with userData 0, so the untouched fourth item answers a search for 0. The trailing
// null slot must be passed over when 7 is not found, and the first of the two items holding -1
// wins.
TEST_F(Collection, FindUserDataAnswersFirstItemWithThatValue) {
  __FCCollection c;
  std::vector<Item*> items = Fill(c, {1, 2, 3, 4});
  c.Add(nullptr);
  items[0]->userData = 5;
  items[1]->userData = -1;
  items[2]->userData = -1;
  EXPECT_EQ(c.FindUserData(-1), items[1]);
  EXPECT_EQ(c.FindUserData(0), items[3]);
  EXPECT_EQ(c.FindUserData(5), items[0]);
  EXPECT_EQ(c.FindUserData(7), nullptr);
  __FCCollection empty;
  EXPECT_EQ(empty.FindUserData(0), nullptr);
}

TEST_F(Collection, SortOrdersByCompareAndReportsExchanges) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> sorted;
    bool exchanged;
  };
  const Case cases[] = {
      {{3, 1, 2}, {1, 2, 3}, true},
      {{1, 2, 3}, {1, 2, 3}, false},
      {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, true},
      {{2, 2, 2}, {2, 2, 2}, false},
      {{2, 1}, {1, 2}, true},
      {{-5, 0x7FFF, -6, 0}, {-6, -5, 0, 0x7FFF}, true},
  };
  for (const Case& k : cases) {
    __FCCollection c;
    for (int key : k.keys) c.Add(new Item(key, nullptr));
    AscendingByKey ascending;
    EXPECT_EQ(c.Sort(ascending), k.exchanged);
    EXPECT_EQ(Keys(c), k.sorted);
    const int n = static_cast<int>(k.keys.size());
    // Checked before the second Sort, which adds to the same counter. Four keys give 4 * 3 / 2 = 6
    // comparisons, whatever their starting order.
    EXPECT_EQ(ascending.calls, n * (n - 1) / 2);  // every pair once
    EXPECT_FALSE(c.Sort(ascending)) << "sorting a sorted collection exchanges nothing";
  }
}

TEST_F(Collection, SortOfFewerThanTwoItemsCallsNothing) {
  AscendingByKey ascending;
  __FCCollection empty;
  EXPECT_FALSE(empty.Sort(ascending));
  __FCCollection one;
  Fill(one, {1});
  EXPECT_FALSE(one.Sort(ascending));
  EXPECT_EQ(ascending.calls, 0);
}

// Trace: 3 and 1 are exchanged across the null slot, 1 and 2 stay, then 3 and 2 are exchanged,
// giving 1, null, 2, 3.
TEST_F(Collection, SortLeavesNullSlotsInPlaceAndNeverComparesThem) {
  __FCCollection c;
  Fill(c, {3});
  c.Add(nullptr);
  Fill(c, {1, 2});
  AscendingByKey ascending;
  EXPECT_TRUE(c.Sort(ascending));
  EXPECT_EQ(Keys(c), (std::vector<int>{1, -999, 2, 3}));
  EXPECT_EQ(ascending.calls, 3);  // pairs (0,2) (0,3) (2,3)
}

TEST_F(Collection, SortExchangesAcrossTiesAsTheExchangeSortDoes) {
  // (2,a) (2,b) (1,c): the first pass exchanges a with c, so b ends before a.
  __FCCollection c;
  c.Add(new Item(2, nullptr, 'a'));
  c.Add(new Item(2, nullptr, 'b'));
  c.Add(new Item(1, nullptr, 'c'));
  AscendingByKey ascending;
  // Positions 0 and 1 tie and stay; 0 and 2 exchange to c, b, a; then b and a tie. The sort is
  // therefore not stable, and code that relies on the order of ties depends on this result.
  EXPECT_TRUE(c.Sort(ascending));
  std::string tags;
  for (int32_t i = 0; i < c.GetCount(); ++i) tags += static_cast<Item*>(c.GetItemAt(i))->tag;
  EXPECT_EQ(tags, "cba");
}

}  // namespace
