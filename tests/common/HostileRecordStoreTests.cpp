// The record layer against a record store that answers what no sound host
// would: loaded sizes beyond the record, next-record and next-part chains that
// run in a circle. Whatever the host answers, nothing is sent from outside an
// object and every walk ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCallKind;

// 65536, the number of different values a 16-bit record number can take; a list longer than this
// must hold a repeat.
constexpr int32_t kMaxRecords = 0x10000;

class HostileRecordStore : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(4).Measures(6).Systems(2, 3).MultiMeasureRest(2, 4);
    Open(builder);
  }
  // The host answers a load of this tag with success and the given size.
  void AnswerLoadsOf(uint32_t tag, int32_t size) {
    Store().SetRecordTamper([tag, size](HostCallKind call, const simhost::RecordKey& asked,
                                        uint16_t*, int32_t* loaded, int32_t* answer) {
      // Other calls keep the host's real answer. For a matching load the size and the result are
      // replaced, not the bytes.
      if (call != HostCallKind::Load || asked.tag != tag) return;
      *loaded = size;
      *answer = 1;
    });
  }
  // The host answers the next record after `from` with `to` (a success).
  void NextOf(uint32_t tag, uint16_t from, uint16_t to) {
    Store().SetRecordTamper([tag, from, to](HostCallKind call, const simhost::RecordKey& asked,
                                            uint16_t* address, int32_t*, int32_t* answer) {
      if (call != HostCallKind::Next || asked.tag != tag || asked.number != from) return;
      address[0] = to;
      address[1] = 0;
      *answer = 1;
    });
  }
};

// Loaded sizes ------------------------------------------------------------------------

TEST_F(HostileRecordStore, ALoadedSizeBeyondTheRecordOrBelowZeroIsAFailedLoad) {
  // make and load work on the base class so that one loop serves three record types; load casts
  // back down, so both must name the same type in each row.
  struct Case {
    const char* what;
    std::function<__FCOther*()> make;
    std::function<bool(__FCOther&)> load;
    uint32_t tag;
    int32_t size;
    bool loads;
  };
  const auto page = [] { return new FCPage(); };
  const auto loadPage = [](__FCOther& record) { return static_cast<FCPage&>(record).Load(2); };
  const auto measure = [] { return new FCMeasure(); };
  const auto loadMeasure = [](__FCOther& record) {
    return static_cast<FCMeasure&>(record).Load(3);
  };
  const auto staff = [] { return new FCSystemStaff(); };
  const auto loadStaff = [](__FCOther& record) {
    return static_cast<FCSystemStaff&>(record).Load(0, 1);
  };
  // A page takes 22 bytes: 23 is refused, as are a huge and a negative size, while 22 and the
  // shorter 10 are accepted.
  const Case cases[] = {
      {"page, one byte more", page, loadPage, simhost::kTagPage, 23, false},
      {"page, a huge size", page, loadPage, simhost::kTagPage, 0x7FFFFFFF, false},
      {"page, negative", page, loadPage, simhost::kTagPage, -1, false},
      {"page, the record size", page, loadPage, simhost::kTagPage, 22, true},
      {"page, fewer bytes", page, loadPage, simhost::kTagPage, 10, true},
      {"measure, more than 30", measure, loadMeasure, simhost::kTagMeasure, 31, false},
      {"system staff, more than 24", staff, loadStaff, simhost::kTagSystemStaff, 1000, false},
  };
  for (const Case& c : cases) {
    AnswerLoadsOf(c.tag, c.size);
    std::unique_ptr<__FCOther> record(c.make());
    EXPECT_EQ(c.load(*record), c.loads) << c.what;
    EXPECT_EQ(record->IsLoaded(), c.loads) << c.what;
    Log().Clear();
    const bool saved = record->Save();
    if (c.loads) {
      ASSERT_EQ(CallsTo("FX_SaveEData"), 1u) << c.what;
      // The save sends as many bytes as the load reported, so the page loaded with 10 is sent with
      // 10, not 22.
      EXPECT_EQ(static_cast<int32_t>(LastArgs("FX_SaveEData")[3]), c.size) << c.what;
    } else {
      EXPECT_FALSE(saved) << c.what;
      EXPECT_EQ(CallsTo("FX_SaveEData"), 0u) << c.what << ": nothing may be sent";
    }
  }
}

TEST_F(HostileRecordStore, ACollectionStopsAtARecordWithAnOversizedAnswer) {
  // Page 3 comes back larger than a page: the walk ends before it.
  Store().SetRecordTamper(
      [](HostCallKind call, const simhost::RecordKey& asked, uint16_t*, int32_t* size, int32_t*) {
        // 44 is twice the 22 bytes of a page. The list keeps pages 1 and 2 and leaves out page 4
        // as well, although its own answer is not altered.
        if (call == HostCallKind::Load && asked.tag == simhost::kTagPage && asked.number == 3)
          *size = 44;
      });
  FCPages pages;
  ASSERT_EQ(pages.LoadAll(), 2);
  Log().Clear();
  EXPECT_TRUE(pages.SaveAll());
  for (const simhost::HostCall& call : Log().CallsTo("FX_SaveEData")) EXPECT_EQ(call.args[3], 22u);
}

// Next-record chains --------------------------------------------------------------------

TEST_F(HostileRecordStore, ANextRecordAnswerThatDoesNotMoveEndsTheWalk) {
  // Page 3 is its own next record, so the list holds pages 1, 2 and 3 and page 4 is not reached.
  NextOf(simhost::kTagPage, 3, 3);
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 3);
  FCPage page;
  ASSERT_TRUE(page.Load(3));
  EXPECT_FALSE(page.LoadNext());
  EXPECT_TRUE(page.IsLoaded()) << "the end leaves the loaded record as it was";
  EXPECT_EQ(page.GetRecordNumber(), 3);
}

TEST_F(HostileRecordStore, ANextRecordChainInACircleEndsAtTheLargestPossibleCount) {
  NextOf(simhost::kTagPage, 4, 1);  // 1, 2, 3, 4, 1, 2, ...
  FCPages pages;
  // The numbers come round without any answer standing still, so it is the count that ends the
  // walk, at 65536 pages.
  EXPECT_EQ(pages.LoadAll(), kMaxRecords);
  // One next call for each page after the first, and none once the list is full: 65535.
  EXPECT_EQ(CallsTo("FX_NextEData"), static_cast<size_t>(kMaxRecords - 1));
  // Index 4 is the fifth page, the first one to come round again.
  EXPECT_EQ(pages.GetItemAt(4)->GetRecordNumber(), 1);
}

TEST_F(HostileRecordStore, MultimeasureRestWalksThatLeadBackToZeroEnd) {
  NextOf(simhost::kTagMultiMeasureRest, 2, 0);  // 0 -> 2 -> 0 -> 2 ...
  FCMultiMeasureRests rests;
  EXPECT_EQ(rests.LoadAll(), 1) << "the walk ends at 0, where no rest is stored";
  FCMultiMeasureRest rest;
  Store().SetRecordTamper([](HostCallKind call, const simhost::RecordKey&, uint16_t* address,
                             int32_t*, int32_t* answer) {
    // No tag is compared here, so every next-record call claims success at number 0. A search for
    // the first rest has then not moved, and LoadFirst answers false.
    if (call != HostCallKind::Next) return;
    address[0] = 0;  // "found" without moving
    *answer = 1;
  });
  EXPECT_FALSE(rest.LoadFirst());
}

// Next-part chains ------------------------------------------------------------------------

TEST_F(HostileRecordStore, APartChainThatRepeatsEndsTheList) {
  struct Case {
    const char* what;
    std::vector<uint16_t> chain;  // the document's parts in next-ID order
    int32_t count;
  };
  // With 0, 1, 1 the second 1 does not move on, and the list keeps the score and one part. With 0,
  // 1, 2, 1 each step moves, so the list fills up to 65536 entries.
  const Case cases[] = {
      {"a part that names itself next", {0, 1, 1}, 2},
      {"two parts naming each other", {0, 1, 2, 1}, kMaxRecords},
  };
  for (const Case& c : cases) {
    // Called by hand, as gtest runs it once per test, while each row needs an untouched host and
    // document.
    SetUp();
    simhost::SimDocument document = Document();
    for (size_t i = 1; i < c.chain.size(); ++i) {
      // A copy of the first part with its records emptied, then given just a part record of 12
      // zero bytes. The loop starts at 1 because the document already has the score at position 0.
      simhost::SimPart part = document.parts.front();
      part.id = c.chain[i];
      part.records.clear();
      part.records[KeyOf(simhost::kTagPart, part.id)] = std::vector<uint8_t>(12, 0);
      document.parts.push_back(part);
    }
    Store().Open(document);
    FCParts parts;
    EXPECT_EQ(parts.LoadAll(), c.count) << c.what;
  }
}

}  // namespace
