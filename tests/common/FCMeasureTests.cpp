// Measures in the two layouts chosen by the host version word, freeze systems
// built for staff systems, and multimeasure rests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/data/FCFreezeSystem.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCNumberRunMemo.h"
#include "framework/data/FCStaffSystem.h"
#include "host/HostVersion.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCallKind;
using simhost::Refusal;

// Every test starts with a score of 40 measures in which measure 3 carries known values in the
// lead, flag and two trailing fields, so a field read from the wrong offset shows up.
class Measures : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Measures(40).MeasureLayout(3, -7, 0x0811, 120, -30);
    Open(builder);
  }
};

// The switch is at 0x12000000: 0x11FFFFFF is the last word that gives the 26-byte layout. The
// version passed to the host is one of two fixed values, not the host's own word, so 0x12050000
// still sends 0x12000000.
TEST_F(Measures, TheHostVersionWordChoosesLayoutSizeAndVersionAtEachCall) {
  struct Case {
    uint32_t hostVersion;
    uint32_t size;
    uint32_t version;
  };
  const Case cases[] = {
      {0x10000000, 26, 0x0A000000}, {0x11000000, 26, 0x0A000000}, {0x11FFFFFF, 26, 0x0A000000},
      {0x12000000, 30, 0x12000000}, {0x12050000, 30, 0x12000000},
  };
  // Reusing the object shows that size and version are picked on each load; values fixed at
  // construction would fail once the host word changes.
  FCMeasure measure;  // one object across host versions
  for (const Case& c : cases) {
    hostVersionWord = c.hostVersion;
    Log().Clear();
    ASSERT_TRUE(measure.Load(3)) << std::hex << c.hostVersion;
    // Slot 4 carries the version for both load and save; the save also passes the size in slot 3.
    const std::vector<HostSlot> load = LastArgs("FX_LoadEData");
    EXPECT_EQ(load[4], c.version) << std::hex << c.hostVersion;
    EXPECT_EQ(measure.GetLoadedSize(), c.size);
    EXPECT_EQ(measure.GetDataSize(), c.size);
    EXPECT_EQ(measure.GetLeadValue(), -7);
    EXPECT_EQ(measure.GetFlagWord(), 0x0811);
    EXPECT_EQ(measure.GetTrailingValue1(), 120);
    EXPECT_EQ(measure.GetTrailingValue2(), -30);

    ASSERT_TRUE(measure.Save());
    const std::vector<HostSlot> save = LastArgs("FX_SaveEData");
    EXPECT_EQ(save[3], c.size);
    EXPECT_EQ(save[4], c.version);
  }
}

TEST_F(Measures, FieldsAreWrittenAtTheOffsetsOfTheLayoutInUse) {
  for (uint32_t hostVersion : {0x11000000u, 0x12050000u}) {
    // Rebuilds the document, so the second host version does not start from the bytes saved by the
    // first.
    SetUp();
    hostVersionWord = hostVersion;
    // A copy rather than a reference, because Save changes the stored record.
    const std::vector<uint8_t> before = Stored(0, KeyOf(FCMeasure::kTag, 5));
    FCMeasure measure;
    ASSERT_TRUE(measure.Load(5));
    measure.SetLeadValue(0x1234);
    measure.SetFlagWord(0x0800);
    measure.SetTrailingValue1(0x5678);
    measure.SetTrailingValue2(-2);
    ASSERT_TRUE(measure.Save());
    const std::vector<uint8_t>& after = Stored(0, KeyOf(FCMeasure::kTag, 5));
    ASSERT_EQ(after.size(), 30u);
    std::vector<uint8_t> expected = before;
    const uint16_t words[4] = {0x1234, 0x0800, 0x5678, 0xFFFE};
    const size_t offsets[4] = {0, 20, 26, 28};
    // Only these four words may differ from the old record. The value -2 is stored as 0xFFFE, and
    // comparing whole records also catches a write that spills into neighbouring bytes.
    for (int i = 0; i < 4; ++i) std::memcpy(expected.data() + offsets[i], &words[i], 2);
    EXPECT_EQ(after, expected) << std::hex << hostVersion;
  }
}

// Number 0 is turned down before any host call, and the object still holds measure 4 with its 30
// bytes, so a failed load does not cost the caller the earlier data.
TEST_F(Measures, MeasureZeroIsRefusedAndChangesNothing) {
  FCMeasure measure;
  ASSERT_TRUE(measure.Load(4));
  Log().Clear();
  EXPECT_FALSE(measure.Load(0));
  EXPECT_EQ(HostCalls(), std::vector<std::string>());
  EXPECT_EQ(measure.GetRecordNumber(), 4);
  EXPECT_EQ(measure.GetLoadedSize(), 30u);
}

TEST_F(Measures, LoadAllNumbersTheMeasuresFromOne) {
  FCMeasures measures;
  EXPECT_EQ(measures.LoadAll(), 40);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(measures.GetItemAt(i)->GetRecordNumber(), i + 1);
  // Index 2 is measure 3, the one that the fixture gave its own flag word.
  EXPECT_EQ(measures.GetItemAt(2)->GetFlagWord(), 0x0811);
}

TEST_F(Measures, CopyDataFromTakesTheBufferOfTheHostsLayout) {
  hostVersionWord = 0x11000000;
  FCMeasure old;
  ASSERT_TRUE(old.Load(3));
  FCMeasure copy;
  // The target was never loaded, so its size has to come from the copy: 26 bytes under this host
  // version.
  copy.CopyDataFrom(old);
  EXPECT_EQ(copy.GetLoadedSize(), 26u);
  EXPECT_EQ(copy.GetTrailingValue2(), -30);
  EXPECT_EQ(std::memcmp(copy.GetDataPointer(), old.GetDataPointer(), 26), 0);
}

// Freeze systems ---------------------------------------------------------------------

class FreezeSystems : public DocumentFixture {
 protected:
  // A staff system of the current part with these measures, as loaded.
  std::unique_ptr<FCStaffSystem> SystemOf(int16_t first, int16_t end) {
    DocumentBuilder builder;
    builder.Score().Measures(40).System(1, first, end);
    builder.Score().FreezeSystem(12, 77);
    // Each call opens a fresh document, so cases do not see each other's records. The freeze
    // record stored under measure 12, with end measure 77, matters only to a system that starts
    // there.
    Open(builder);
    std::unique_ptr<FCStaffSystem> system(new FCStaffSystem());
    // An ASSERT macro cannot be used in a function that returns a value, so a failed load is
    // reported here and the helper goes on.
    EXPECT_TRUE(system->Load(1));
    Log().Clear();
    return system;
  }
};

TEST_F(FreezeSystems, ANewFreezeSystemHoldsItsInitialValues) {
  FCFreezeSystem freeze;
  EXPECT_EQ(freeze.GetLoadedSize(), 12u);
  // The first word is the end measure, still 0, and the word at offset 2 starts as 1. The record
  // number stays 0 until a staff system supplies its first measure.
  EXPECT_EQ(std::vector<uint8_t>(freeze.GetDataPointer(), freeze.GetDataPointer() + 12),
            (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(freeze.GetRecordAddress().number, 0);
}

TEST_F(FreezeSystems, CreateFreezeSystemFindsTheEndMeasureAsTheHostsDocumentsExpect) {
  struct Case {
    int16_t first, end;
    bool made;
    int16_t endMeasure;
  };
  // 40 measures are stored; counting stops at the first missing one, plus 1.
  const Case cases[] = {
      {5, 9, true, 9},   {37, 0, true, 42}, {1, -1, true, 42}, {40, 0, true, 42}, {41, 0, true, 42},
      {60, 0, true, 61}, {0, 5, false, 0},  {-3, 0, false, 0}, {5, 1, true, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FCStaffSystem> system = SystemOf(c.first, c.end);
    // The caller owns the returned object, which exists in memory alone until it is saved.
    std::unique_ptr<FCFreezeSystem> freeze(system->CreateFreezeSystem());
    ASSERT_EQ(freeze != nullptr, c.made) << c.first << ", " << c.end;
    EXPECT_EQ(CallsTo("FX_SaveEData") + CallsTo("FX_CreateEData"), 0u) << "nothing is written";
    if (!c.made) continue;
    EXPECT_EQ(freeze->GetRecordAddress().number, static_cast<uint16_t>(c.first));
    EXPECT_EQ(freeze->GetRecordAddress().inci, 0);
    EXPECT_EQ(freeze->GetEndMeasure(), c.endMeasure) << c.first << ", " << c.end;
    EXPECT_EQ(WordOf(freeze->GetDataPointer(), 2), 1);
    EXPECT_EQ(freeze->GetLoadedSize(), 12u);
  }
}

// The stored end measure 77 wins over the system's own 15, so an existing record is not
// recomputed. The single load is the lookup of that record.
TEST_F(FreezeSystems, AFreezeRecordStoredUnderTheFirstMeasureIsTakenAsItIs) {
  std::unique_ptr<FCStaffSystem> system = SystemOf(12, 15);
  std::unique_ptr<FCFreezeSystem> freeze(system->CreateFreezeSystem());
  ASSERT_NE(freeze, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(freeze->GetDataPointer(), freeze->GetDataPointer() + 12),
            Stored(0, KeyOf(FCFreezeSystem::kTag, 12)));
  EXPECT_EQ(freeze->GetEndMeasure(), 77);
  EXPECT_EQ(CallsTo("FX_LoadEData"), 1u) << "no measure is counted";
}

TEST_F(FreezeSystems, TheMeasuresCountedAreThoseOfTheCurrentPart) {
  DocumentBuilder builder;
  builder.Score().Measures(40).System(1, 3, 0);
  builder.Part(1, "Flute").Measures(10);
  Open(builder);
  FCStaffSystem system;
  ASSERT_TRUE(system.Load(1));
  // The system is loaded from the score before the switch, so only the counting happens in part 1.
  // There 3 to 10 load and 11 is missing, giving 12; counting in the score would give 42.
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  std::unique_ptr<FCFreezeSystem> freeze(system.CreateFreezeSystem());
  ASSERT_NE(freeze, nullptr);
  EXPECT_EQ(freeze->GetEndMeasure(), 12);
}

TEST_F(FreezeSystems, ABuiltFreezeSystemIsSavedUnderTheFirstMeasure) {
  std::unique_ptr<FCStaffSystem> system = SystemOf(5, 9);
  FCFreezeSystems freezes;
  // The collection takes ownership of the new freeze system, so the test does not delete it.
  freezes.Add(system->CreateFreezeSystem());
  EXPECT_TRUE(freezes.SaveAll());
  EXPECT_EQ(Stored(0, KeyOf(FCFreezeSystem::kTag, 5)),
            (std::vector<uint8_t>{9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The measure numbers that counts for open systems starting at `firsts` load,
// in order, in a part that stores `stored`: each count from its first measure
// up to the first missing one; with `once`, only numbers no count loaded before.
std::vector<int32_t> CountedMeasures(const std::set<int32_t>& stored,
                                     const std::vector<int16_t>& firsts, bool once) {
  // Works out the expected loads independently of the framework. With measures 1 to 40 stored and
  // counts from 37 and 40, the plain list is 37 to 41 and then 40, 41 again; with once it is just
  // 37 to 41.
  std::vector<int32_t> counted;
  std::set<int32_t> loaded;
  for (int16_t first : firsts) {
    for (int32_t number = first; first > 0 && number <= 0xFFFF; ++number) {
      // The number is added before the check for a missing measure, because the failed load that
      // ends a count is a host call too.
      if (!once || loaded.insert(number).second) counted.push_back(number);
      if (stored.count(number) == 0) break;
    }
  }
  return counted;
}

// Runs the same systems with and without a memo and keeps results in a form that can be compared
// after the freeze systems and the document are gone.
class FreezeSystemsSharingAMemo : public DocumentFixture {
 protected:
  struct Made {
    bool made = false;
    uint16_t number = 0;
    std::vector<uint8_t> bytes;
  };

  // Freeze records for open systems starting at `firsts`, in that order, in a
  // score of measures 1 to `measures` without `missing`; the measure numbers
  // loaded go to *loads.
  std::vector<Made> Create(uint16_t measures, const std::set<int32_t>& missing,
                           const std::vector<int16_t>& firsts, FCNumberRunMemo* memo,
                           std::vector<int32_t>* loads) {
    DocumentBuilder builder;
    builder.Score().Measures(measures);
    for (int32_t number : missing)
      builder.Score().Without(simhost::kTagMeasure, static_cast<uint16_t>(number));
    for (size_t index = 0; index < firsts.size(); ++index)
      builder.Score().System(static_cast<uint16_t>(index + 1), firsts[index], 0);
    // The systems are stored with end 0, so each one has to count. Their record numbers run from 1
    // in the order of firsts, which sets the order in which the memo learns its runs.
    Open(builder);
    FCStaffSystems systems;
    EXPECT_EQ(systems.LoadAll(), static_cast<int32_t>(firsts.size()));
    // Drops the calls made while loading the systems, so that the log holds just those from
    // CreateFreezeSystem.
    Log().Clear();
    std::vector<Made> made;
    for (int32_t index = 0; index < systems.GetCount(); ++index) {
      std::unique_ptr<FCFreezeSystem> freeze(systems.GetItemAt(index)->CreateFreezeSystem(memo));
      Made one;
      if (freeze != nullptr) {
        one.made = true;
        one.number = freeze->GetRecordAddress().number;
        one.bytes.assign(freeze->GetDataPointer(), freeze->GetDataPointer() + 12);
      }
      made.push_back(one);
    }
    loads->clear();
    // Creating a freeze system also looks for a stored freeze record through the same host
    // function, so the calls are filtered by tag; the first address word is the measure number.
    for (const simhost::HostCall& call : Log().CallsTo("FX_LoadEData"))
      if (call.args[0] == simhost::kTagMeasure) loads->push_back(call.address[0]);
    return made;
  }
};

// Runs of loading measures learnt by one count serve later counts that start
// inside them or reach them; the records come out as each count alone makes them.
TEST_F(FreezeSystemsSharingAMemo, EachMeasureNumberIsLoadedOnceAndEveryRecordIsAsWithoutTheMemo) {
  struct Case {
    const char* what;
    uint16_t measures;
    std::set<int32_t> missing;
    std::vector<int16_t> firsts;
  };
  std::set<int32_t> everyThird;
  std::vector<int16_t> everyMeasure;
  // Goes past the 90 stored measures on purpose, so that some counts start where nothing is
  // stored.
  for (int16_t number = 1; number <= 95; ++number) {
    if (number % 3 == 0) everyThird.insert(number);
    everyMeasure.push_back(number);
  }
  const Case cases[] = {
      {"no gaps", 40, {}, {1, 5, 9, 37, 40, 41, 45, 41}},
      {"gaps", 40, {7, 8, 20}, {1, 4, 7, 8, 9, 15, 21, 30, 25, 20}},
      {"descending", 40, {20}, {30, 10, 1, 35, 9}},
      {"counts that reach a known run", 40, {}, {12, 5, 3, 1, 2}},
      {"first measure 0 or below", 12, {}, {0, -3, 4, 2}},
      {"a gap every third measure", 90, everyThird, everyMeasure},
  };
  for (const Case& c : cases) {
    std::set<int32_t> stored;
    for (int32_t number = 1; number <= c.measures; ++number)
      if (c.missing.count(number) == 0) stored.insert(number);
    std::vector<int32_t> loads;
    const std::vector<Made> alone = Create(c.measures, c.missing, c.firsts, nullptr, &loads);
    EXPECT_EQ(loads, CountedMeasures(stored, c.firsts, false)) << c.what << ", without the memo";
    // A new memo for each case, since its runs describe one document and would give wrong ends in
    // the next.
    FCNumberRunMemo memo;
    const std::vector<Made> shared = Create(c.measures, c.missing, c.firsts, &memo, &loads);
    EXPECT_EQ(loads, CountedMeasures(stored, c.firsts, true)) << c.what;
    // An ASSERT, because the loop below indexes both lists with the same position.
    ASSERT_EQ(shared.size(), alone.size());
    for (size_t index = 0; index < alone.size(); ++index) {
      EXPECT_EQ(shared[index].made, alone[index].made) << c.what << ", system " << index + 1;
      EXPECT_EQ(shared[index].number, alone[index].number) << c.what << ", system " << index + 1;
      EXPECT_EQ(shared[index].bytes, alone[index].bytes) << c.what << ", system " << index + 1;
    }
  }
}

// A run is told as its first number and the first number that fails to load. That end is part of
// the knowledge, so 9 answers 9, while 0 means unknown, as for 10, and the caller must then load.
TEST_F(FreezeSystemsSharingAMemo, TheMemoAnswersOnlyInsideTheRunsItWasTold) {
  FCNumberRunMemo memo;
  memo.Remember(5, 9);                                    // 5 to 8 load, 9 does not
  memo.Remember(20, FCNumberRunMemo::kBeyondLastNumber);  // all from 20 on load
  memo.Remember(12, FCNumberRunMemo::kBeyondLastNumber);  // a count from 12 reached 20
  memo.Remember(0, 4);                                    // no measure 0: ignored
  memo.Remember(11, 10);                                  // ends before it starts: ignored
  const int32_t beyond = FCNumberRunMemo::kBeyondLastNumber;
  // The runs from 12 and 20 overlap and have to act as one: 19 lies before the older run but is
  // covered by the later one. 4 and 11 stay unknown because the calls that would cover them are
  // ignored.
  const std::pair<int32_t, int32_t> answers[] = {
      {0, 0},  {4, 0},       {5, 9},       {8, 9},       {9, 9},           {10, 0},
      {11, 0}, {12, beyond}, {19, beyond}, {20, beyond}, {0xFFFF, beyond},
  };
  for (const auto& answer : answers)
    EXPECT_EQ(memo.KnownEndFrom(answer.first), answer.second) << answer.first;
}

// Multimeasure rests ---------------------------------------------------------------

class MultiMeasureRests : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Measures(20).MultiMeasureRest(5, 9).MultiMeasureRest(12, 16);
    Open(builder);
  }
};

TEST_F(MultiMeasureRests, LoadAllFindsTheRestsInTheHostsOrder) {
  FCMultiMeasureRests rests;
  EXPECT_EQ(rests.LoadAll(), 2);
  EXPECT_EQ(rests.GetItemAt(0)->GetRecordNumber(), 5);
  EXPECT_EQ(rests.GetItemAt(0)->GetEndMeasure(), 9);
  EXPECT_EQ(rests.GetItemAt(1)->GetRecordNumber(), 12);
  EXPECT_EQ(rests.GetItemAt(1)->GetLoadedSize(), 24u);
}

TEST_F(MultiMeasureRests, ARestStoredUnderNumberZeroIsNeverTheFirst) {
  // Put straight into the store's record map. Were it accepted, LoadFirst would answer number 0
  // and LoadAll would find three rests.
  Records(0)[KeyOf(FCMultiMeasureRest::kTag, 0)] = std::vector<uint8_t>(24, 1);
  FCMultiMeasureRest rest;
  EXPECT_TRUE(rest.LoadFirst());
  EXPECT_EQ(rest.GetRecordNumber(), 5);
  FCMultiMeasureRests rests;
  EXPECT_EQ(rests.LoadAll(), 2);

  // With no records left, the same objects are asked again: the earlier rest must not pass for a
  // found one, and LoadAll reports 0 rather than the previous 2.
  Records(0).clear();
  EXPECT_FALSE(rest.LoadFirst());
  EXPECT_EQ(rests.LoadAll(), 0);
}

// The rest is loaded first, so the refusal does not come from an empty object, and the empty call
// list shows that the host is not asked at all.
TEST_F(MultiMeasureRests, SaveNewIsNotOffered) {
  FCMultiMeasureRest rest;
  ASSERT_TRUE(rest.Load(5));
  Log().Clear();
  EXPECT_FALSE(rest.SaveNew());
  EXPECT_EQ(HostCalls(), std::vector<std::string>());
}

}  // namespace
