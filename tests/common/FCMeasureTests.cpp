// Measures in the two layouts chosen by the host version word, freeze systems
// built for staff systems, and multimeasure rests.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/data/FCFreezeSystem.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCStaffSystem.h"
#include "host/HostVersion.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCallKind;
using simhost::Refusal;

class Measures : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Measures(40).MeasureLayout(3, -7, 0x0811, 120, -30);
    Open(builder);
  }
};

TEST_F(Measures, TheHostVersionWordChoosesLayoutSizeAndVersionAtEachCall) {
  struct Case {
    uint32_t hostVersion;
    uint32_t size;
    uint32_t version;
  };
  const Case cases[] = {
      {0x10000000, 26, 0x0A000000},
      {0x11000000, 26, 0x0A000000},
      {0x11FFFFFF, 26, 0x0A000000},
      {0x12000000, 30, 0x12000000},
      {0x12050000, 30, 0x12000000},
  };
  FCMeasure measure;  // one object across host versions
  for (const Case& c : cases) {
    hostVersionWord = c.hostVersion;
    Log().Clear();
    ASSERT_TRUE(measure.Load(3)) << std::hex << c.hostVersion;
    const std::vector<uint32_t> load = LastArgs("FX_LoadEData");
    EXPECT_EQ(load[4], c.version) << std::hex << c.hostVersion;
    EXPECT_EQ(measure.GetLoadedSize(), c.size);
    EXPECT_EQ(measure.GetDataSize(), c.size);
    EXPECT_EQ(measure.GetLeadValue(), -7);
    EXPECT_EQ(measure.GetFlagWord(), 0x0811);
    EXPECT_EQ(measure.GetTrailingValue1(), 120);
    EXPECT_EQ(measure.GetTrailingValue2(), -30);

    ASSERT_TRUE(measure.Save());
    const std::vector<uint32_t> save = LastArgs("FX_SaveEData");
    EXPECT_EQ(save[3], c.size);
    EXPECT_EQ(save[4], c.version);
  }
}

TEST_F(Measures, FieldsAreWrittenAtTheOffsetsOfTheLayoutInUse) {
  for (uint32_t hostVersion : {0x11000000u, 0x12050000u}) {
    SetUp();
    hostVersionWord = hostVersion;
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
    for (int i = 0; i < 4; ++i) std::memcpy(expected.data() + offsets[i], &words[i], 2);
    EXPECT_EQ(after, expected) << std::hex << hostVersion;
  }
}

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
  EXPECT_EQ(measures.GetItemAt(2)->GetFlagWord(), 0x0811);
}

TEST_F(Measures, CopyDataFromTakesTheBufferOfTheHostsLayout) {
  hostVersionWord = 0x11000000;
  FCMeasure old;
  ASSERT_TRUE(old.Load(3));
  FCMeasure copy;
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
    Open(builder);
    std::unique_ptr<FCStaffSystem> system(new FCStaffSystem());
    EXPECT_TRUE(system->Load(1));
    Log().Clear();
    return system;
  }
};

TEST_F(FreezeSystems, ANewFreezeSystemHoldsItsInitialValues) {
  FCFreezeSystem freeze;
  EXPECT_EQ(freeze.GetLoadedSize(), 12u);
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
      {5, 9, true, 9},    {37, 0, true, 42}, {1, -1, true, 42}, {40, 0, true, 42},
      {41, 0, true, 42},  {60, 0, true, 61}, {0, 5, false, 0},  {-3, 0, false, 0},
      {5, 1, true, 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FCStaffSystem> system = SystemOf(c.first, c.end);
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
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  std::unique_ptr<FCFreezeSystem> freeze(system.CreateFreezeSystem());
  ASSERT_NE(freeze, nullptr);
  EXPECT_EQ(freeze->GetEndMeasure(), 12);
}

TEST_F(FreezeSystems, ABuiltFreezeSystemIsSavedUnderTheFirstMeasure) {
  std::unique_ptr<FCStaffSystem> system = SystemOf(5, 9);
  FCFreezeSystems freezes;
  freezes.Add(system->CreateFreezeSystem());
  EXPECT_TRUE(freezes.SaveAll());
  EXPECT_EQ(Stored(0, KeyOf(FCFreezeSystem::kTag, 5)),
            (std::vector<uint8_t>{9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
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
  Records(0)[KeyOf(FCMultiMeasureRest::kTag, 0)] = std::vector<uint8_t>(24, 1);
  FCMultiMeasureRest rest;
  EXPECT_TRUE(rest.LoadFirst());
  EXPECT_EQ(rest.GetRecordNumber(), 5);
  FCMultiMeasureRests rests;
  EXPECT_EQ(rests.LoadAll(), 2);

  Records(0).clear();
  EXPECT_FALSE(rest.LoadFirst());
  EXPECT_EQ(rests.LoadAll(), 0);
}

TEST_F(MultiMeasureRests, SaveNewIsNotOffered) {
  FCMultiMeasureRest rest;
  ASSERT_TRUE(rest.Load(5));
  Log().Clear();
  EXPECT_FALSE(rest.SaveNew());
  EXPECT_EQ(HostCalls(), std::vector<std::string>());
}

}  // namespace
