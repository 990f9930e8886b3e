// The record layer against a record store that answers what no sound host
// would: records of another size than their kind's, next-record answers that
// do not advance, next-part chains that come back to a part, names without a
// terminator. Whatever the host answers, nothing is sent from outside an
// object or in a size not its kind's, every walk ends, and what could not be
// used is noted as an unexpected answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCStaffSystem.h"
#include "framework/data/FCSystemStaff.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCallKind;

class HostileRecordStore : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(4).Measures(6).Systems(2, 3).MultiMeasureRest(2, 4);
    Open(builder);
    unexpectedBefore = hostbridge::UnexpectedAnswerCount();
  }
  // The host answers a load of this tag (and record number, unless any) with
  // success and the given size.
  void AnswerLoadsOf(uint32_t tag, int32_t size, int32_t number = -1) {
    Store().SetRecordTamper([=](HostCallKind call, const simhost::RecordKey& asked, uint16_t*,
                                int32_t* loaded, int32_t* answer) {
      if (call != HostCallKind::Load || asked.tag != tag) return;
      if (number >= 0 && asked.number != number) return;
      *loaded = size;
      *answer = 1;
    });
  }
  // The host answers the next record after `from` with `to` (a success).
  void NextOf(uint32_t tag, uint16_t from, uint16_t to, uint16_t toInci = 0) {
    Store().SetRecordTamper([=](HostCallKind call, const simhost::RecordKey& asked,
                                uint16_t* address, int32_t*, int32_t* answer) {
      if (call != HostCallKind::Next || asked.tag != tag || asked.number != from) return;
      address[0] = to;
      address[1] = toInci;
      *answer = 1;
    });
  }
  uint32_t UnexpectedAnswers() const {
    return hostbridge::UnexpectedAnswerCount() - unexpectedBefore;
  }

  uint32_t unexpectedBefore = 0;
};

// Loaded sizes ------------------------------------------------------------------------

TEST_F(HostileRecordStore, ARecordOfAnotherSizeThanItsKindsIsAFailedLoadAndNeverSaved) {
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
  const Case cases[] = {
      {"page, one byte more", page, loadPage, simhost::kTagPage, 23, false},
      {"page, a huge size", page, loadPage, simhost::kTagPage, 0x7FFFFFFF, false},
      {"page, negative", page, loadPage, simhost::kTagPage, -1, false},
      {"page, nothing", page, loadPage, simhost::kTagPage, 0, false},
      {"page, fewer bytes", page, loadPage, simhost::kTagPage, 10, false},
      {"page, one byte fewer", page, loadPage, simhost::kTagPage, 21, false},
      {"page, the record size", page, loadPage, simhost::kTagPage, 22, true},
      {"measure, more than 30", measure, loadMeasure, simhost::kTagMeasure, 31, false},
      {"measure, the old layout's 26", measure, loadMeasure, simhost::kTagMeasure, 26, false},
      {"system staff, more than 24", staff, loadStaff, simhost::kTagSystemStaff, 1000, false},
      {"system staff, fewer than 24", staff, loadStaff, simhost::kTagSystemStaff, 2, false},
  };
  for (const Case& c : cases) {
    AnswerLoadsOf(c.tag, c.size);
    std::unique_ptr<__FCOther> record(c.make());
    const uint32_t before = hostbridge::UnexpectedAnswerCount();
    EXPECT_EQ(c.load(*record), c.loads) << c.what;
    EXPECT_EQ(record->IsLoaded(), c.loads) << c.what;
    EXPECT_EQ(hostbridge::UnexpectedAnswerCount() - before, c.loads ? 0u : 1u) << c.what;
    Log().Clear();
    const bool saved = record->Save();
    if (c.loads) {
      ASSERT_EQ(CallsTo("FX_SaveEData"), 1u) << c.what;
      EXPECT_EQ(static_cast<int32_t>(LastArgs("FX_SaveEData")[3]), c.size) << c.what;
    } else {
      EXPECT_FALSE(saved) << c.what;
      EXPECT_EQ(CallsTo("FX_SaveEData"), 0u) << c.what << ": nothing may be sent";
    }
  }
}

TEST_F(HostileRecordStore, ARecordTheHostDoesNotHoldIsNoUnexpectedAnswer) {
  FCPage page;
  EXPECT_FALSE(page.Load(9));
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 4);
  FCMultiMeasureRests rests;
  EXPECT_EQ(rests.LoadAll(), 1);
  FCSystemStaves staves;
  EXPECT_EQ(staves.LoadAllForNumber(0), 2);
  EXPECT_EQ(UnexpectedAnswers(), 0u) << "a sound host's ends are answers like any other";
}

// The probe's fault: a short record in the middle of a walk took its missing
// bytes from the record before it.
TEST_F(HostileRecordStore, AShortRecordInAWalkEndsItAndBringsNoBytesOfItsNeighbour) {
  AnswerLoadsOf(simhost::kTagMeasure, 12, 3);
  FCMeasures measures;
  EXPECT_EQ(measures.LoadAll(), 2) << "measures 1 and 2, and nothing from measure 3 on";
  EXPECT_EQ(UnexpectedAnswers(), 1u);
  for (int32_t index = 0; index < measures.GetCount(); ++index) {
    const FCMeasure* measure = measures.GetItemAt(index);
    const std::vector<uint8_t>& stored =
        Stored(0, KeyOf(simhost::kTagMeasure, measure->GetRecordNumber()));
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), measure->GetDataPointer()));
  }
}

TEST_F(HostileRecordStore, ACompanionOfAnotherSizeGivesNoPercent) {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Systems(1, 4).Percent(1, 2, 80);
  Open(builder);
  AnswerLoadsOf(simhost::kTagStaffPercent, 1);
  FCSystemStaff staff;
  ASSERT_TRUE(staff.Load(1, 1)) << "the staff record itself is whole";
  EXPECT_EQ(staff.GetPercent(), 100);
  EXPECT_EQ(UnexpectedAnswers(), 1u);
}

// A measure loaded in one layout is not written in the other: its size would
// not be the kind's.
TEST_F(HostileRecordStore, ARecordLoadedInAnotherLayoutIsNotSaved) {
  FCMeasure measure;
  ASSERT_TRUE(measure.Load(3));
  hostVersionWord = 0x11000000;
  Log().Clear();
  EXPECT_FALSE(measure.Save());
  EXPECT_EQ(CallsTo("FX_SaveEData"), 0u);
  hostVersionWord = 0x12050000;
  EXPECT_TRUE(measure.Save());
  EXPECT_EQ(LastArgs("FX_SaveEData")[3], 30u);
}

// Next-record answers --------------------------------------------------------------------

// The walk asks for the next record where the numbers have a gap (pages 1,
// 2, 4, 6 and 7 here): after page 2, whose next number holds none, and
// after pages 4 and 6, which were found that way.
TEST_F(HostileRecordStore, ANextRecordAnswerThatDoesNotAdvanceEndsTheWalkAtOnce) {
  struct Case {
    const char* what;
    uint16_t from, to, toInci;
    int32_t count;     // pages loaded
    size_t nextCalls;  // FX_NextEData calls of the walk
  };
  const Case cases[] = {
      {"the same record", 2, 2, 0, 2, 1},
      {"back to the first", 4, 1, 0, 3, 2},
      {"back to the record before", 6, 4, 0, 4, 3},
      {"to the record before, a higher inci", 4, 2, 5, 3, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    DocumentBuilder builder;
    builder.Score()
        .Staves({1, 2})
        .Pages(7)
        .Without(simhost::kTagPage, 3)
        .Without(simhost::kTagPage, 5);
    Open(builder);
    NextOf(simhost::kTagPage, c.from, c.to, c.toInci);
    FCPages pages;
    EXPECT_EQ(pages.LoadAll(), c.count) << c.what;
    EXPECT_EQ(CallsTo("FX_NextEData"), c.nextCalls) << c.what;
    EXPECT_EQ(UnexpectedAnswers(), 1u) << c.what;
    FCPage page;
    ASSERT_TRUE(page.Load(c.from));
    EXPECT_FALSE(page.LoadNext()) << c.what;
    EXPECT_TRUE(page.IsLoaded()) << c.what << ": the loaded record stays";
    EXPECT_EQ(page.GetRecordAddress().number, c.from) << c.what << ": the address is put back";
    EXPECT_EQ(page.GetRecordAddress().inci, 0) << c.what;
    // Located only, the records end at the same answer.
    SetUp();
    Open(builder);
    NextOf(simhost::kTagPage, c.from, c.to, c.toInci);
    EXPECT_EQ(pages.LocateAll(), c.count) << c.what;
    EXPECT_EQ(UnexpectedAnswers(), 1u) << c.what;
  }
}

TEST_F(HostileRecordStore, ANamedNextRecordThatDoesNotLoadEndsTheWalkAsUnexpected) {
  NextOf(simhost::kTagPage, 4, 7);
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 4);
  EXPECT_EQ(UnexpectedAnswers(), 1u);
  // A page the host will not hand over under its number, and then names as
  // the next one.
  SetUp();
  Store().Refuse(simhost::Refusal::Of(HostCallKind::Load, simhost::kTagPage).Numbers(3, 3));
  EXPECT_EQ(pages.LoadAll(), 2);
  EXPECT_EQ(UnexpectedAnswers(), 1u);
}

// Record 1 refused while the host holds it: what the walk read would look
// empty. Without a record 1 the host names none, and nothing is unexpected.
TEST_F(HostileRecordStore, AFirstRecordTheHostHoldsButWillNotHandOverIsUnexpected) {
  Store().Refuse(simhost::Refusal::Of(HostCallKind::Load, simhost::kTagStaffSystem).Numbers(1, 1));
  FCStaffSystems systems;
  EXPECT_EQ(systems.LoadAll(), 0);
  EXPECT_EQ(UnexpectedAnswers(), 1u);
  EXPECT_EQ(systems.LocateAll(), 0);
  EXPECT_EQ(UnexpectedAnswers(), 2u);
  FCStaffSystem system;
  EXPECT_FALSE(system.LoadFirst());
  EXPECT_EQ(UnexpectedAnswers(), 3u);

  SetUp();
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(4).Without(simhost::kTagPage, 1);
  Open(builder);
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 0);
  EXPECT_EQ(UnexpectedAnswers(), 0u);
}

TEST_F(HostileRecordStore, MultimeasureRestWalksThatLeadBackToZeroEnd) {
  NextOf(simhost::kTagMultiMeasureRest, 2, 0);  // 0 -> 2 -> 0 -> 2 ...
  FCMultiMeasureRests rests;
  EXPECT_EQ(rests.LoadAll(), 1);
  EXPECT_EQ(UnexpectedAnswers(), 1u);
  FCMultiMeasureRest rest;
  Store().SetRecordTamper([](HostCallKind call, const simhost::RecordKey&, uint16_t* address,
                             int32_t*, int32_t* answer) {
    if (call != HostCallKind::Next) return;
    address[0] = 0;  // "found" without moving
    *answer = 1;
  });
  EXPECT_FALSE(rest.LoadFirst());
  EXPECT_EQ(UnexpectedAnswers(), 2u);
}

// A walk over the incis of a kind that has none advances at every step; the
// kind's largest possible count ends it.
TEST_F(HostileRecordStore, AWalkBeyondTheLargestPossibleCountEndsThere) {
  Store().SetRecordTamper([](HostCallKind call, const simhost::RecordKey& asked, uint16_t* address,
                             int32_t* size, int32_t* answer) {
    if (asked.tag != simhost::kTagPage) return;
    if (call == HostCallKind::Next) {
      address[1] = static_cast<uint16_t>(asked.inci + 1);
      if (address[1] == 0) address[0] = static_cast<uint16_t>(asked.number + 1);
      *answer = 1;
    } else if (call == HostCallKind::Load) {
      *size = 22;
      *answer = 1;
    }
  });
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 0x10000);
  EXPECT_EQ(UnexpectedAnswers(), 1u);
}

// Next-part chains ------------------------------------------------------------------------

TEST_F(HostileRecordStore, APartChainEndsAtAPartListedBefore) {
  struct Case {
    const char* what;
    std::vector<uint16_t> chain;  // the document's parts in next-ID order
    std::vector<uint16_t> listed;
  };
  const Case cases[] = {
      {"a part that names itself next", {0, 1, 1}, {0, 1}},
      {"two parts naming each other", {0, 1, 2, 1}, {0, 1, 2}},
      {"back to the score", {0, 3, 2, 0}, {0, 3, 2}},
      {"a long circle", {0, 5, 6, 7, 8, 9, 5}, {0, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SetUp();
    simhost::SimDocument document = Document();
    for (size_t i = 1; i < c.chain.size(); ++i) {
      simhost::SimPart part = document.parts.front();
      part.id = c.chain[i];
      part.records.clear();
      part.records[KeyOf(simhost::kTagPart, part.id)] = std::vector<uint8_t>(12, 0);
      document.parts.push_back(part);
    }
    Store().Open(document);
    FCParts parts;
    ASSERT_EQ(parts.LoadAll(), static_cast<int32_t>(c.listed.size())) << c.what;
    for (size_t i = 0; i < c.listed.size(); ++i)
      EXPECT_EQ(parts.GetItemAt(static_cast<int32_t>(i))->GetPartID(), c.listed[i]) << c.what;
    EXPECT_EQ(CallsTo("FX_GetNextPartID"), c.listed.size()) << c.what;
    EXPECT_EQ(UnexpectedAnswers(), 0u) << c.what << ": the list goes on, cut at the repeat";
  }
}

// Names -------------------------------------------------------------------------------------

// A name handed over in a buffer with no terminator is read up to the limit
// and no further (the buffer is a heap block of exactly that size here).
TEST_F(HostileRecordStore, ANameWithoutATerminatorIsCutAtItsBufferBetweenCodePoints) {
  const uint32_t limit = FCPart::kNameLimit;
  std::u16string units(limit, u'a');
  units[limit - 1] = 0xD834;  // the first half of a pair whose second half lies beyond
  std::unique_ptr<char16_t[]> wide(new char16_t[limit]);
  std::copy(units.begin(), units.end(), wide.get());
  std::unique_ptr<char[]> narrow(new char[limit]);
  std::fill(narrow.get(), narrow.get() + limit, 'b');
  Host().SetAnswerHook([&](const simhost::HostCall& call, intptr_t* result) {
    if (call.function == "FX_GetPartName_UTF16") *result = reinterpret_cast<intptr_t>(wide.get());
    if (call.function == "FX_GetPartName") *result = reinterpret_cast<intptr_t>(narrow.get());
  });
  FCPart part(0);
  FCString name;
  part.GetName(name);
  EXPECT_EQ(std::u16string(name.GetUTF16()), units.substr(0, limit - 1));
  hostVersionWord = 0x11000000;
  part.GetName(name);
  EXPECT_EQ(name.GetLength(), limit);
}

}  // namespace
