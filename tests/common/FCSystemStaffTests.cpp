// System staves with their percent companion record, and the inci collection
// that loads, deletes and replaces the staves of one record number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data/FCSystemStaff.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCallKind;
using simhost::Refusal;

constexpr uint32_t kStaff = FCSystemStaff::kTag;
constexpr uint32_t kPercent = FCSystemStaff::kPercentTag;

class SystemStaves : public DocumentFixture {
 protected:
  // The base fixture is set up before the document is opened. Systems 1 and 3 each start with
  // staves 4, 7, 9 and 11 at incis 0 to 3, and the one companion belongs to staff 7 of system 3,
  // which is inci 1.
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({4, 7, 9, 11}).System(1, 1, 3).System(3, 3, 5).Percent(3, 7, 80);
    Open(builder);
  }
};

TEST_F(SystemStaves, LoadAllForNumberReadsTheStaffListInInciOrder) {
  FCSystemStaves staves;
  EXPECT_EQ(staves.LoadAllForNumber(0), 4);
  std::vector<int16_t> numbers;
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    numbers.push_back(staves.GetItemAt(i)->GetStaff());
    EXPECT_EQ(staves.GetItemAt(i)->GetRecordAddress().inci, i);
    EXPECT_EQ(staves.GetItemAt(i)->GetPercent(), 100);
  }
  EXPECT_EQ(numbers, (std::vector<int16_t>{4, 7, 9, 11}));
  // The collection does not know the number of staves beforehand. It loads inci 0, 1, 2 and so on
  // until a load fails, so four staves cost five calls.
  EXPECT_EQ(Log().CallsTo("FX_LoadEData").size(), 5u) << "four staves and the failed fifth";
  for (const simhost::HostCall& call : Log().CallsTo("FX_LoadEData"))
    EXPECT_EQ(call.args[0], kStaff) << "no companion is read for record number 0";
}

TEST_F(SystemStaves, AGapEndsTheScanOfIncis) {
  // With inci 3 gone and a record placed at 4, the scan stops after 0, 1 and 2 and never gets to
  // the later record.
  Records(0).erase(KeyOf(kStaff, 0, 3));
  Records(0)[KeyOf(kStaff, 0, 4)] = std::vector<uint8_t>(24, 0);
  FCSystemStaves staves;
  EXPECT_EQ(staves.LoadAllForNumber(0), 3);
  EXPECT_EQ(staves.LoadAllForNumber(2), 0);
}

TEST_F(SystemStaves, LoadTakesThePercentFromTheCompanionRecord) {
  struct Case {
    uint16_t system;
    int16_t inci;
    int32_t percent;
  };
  // Inci 1 is staff 7 in both systems, yet it has 80 in system 3 and 100 in system 1: a companion
  // is found by system and staff together.
  const Case cases[] = {{3, 1, 80}, {3, 0, 100}, {1, 1, 100}};
  for (const Case& c : cases) {
    FCSystemStaff staff;
    // A value that none of the cases expects, so that a load which left the percent alone would be
    // noticed. Without a companion the load must set 100.
    staff.SetPercent(55);
    ASSERT_TRUE(staff.Load(c.system, c.inci));
    EXPECT_EQ(staff.GetPercent(), c.percent) << c.system << "/" << c.inci;
  }
  FCSystemStaff staff;
  ASSERT_TRUE(staff.Load(3, 1));
  EXPECT_FALSE(staff.Load(3, 9));
  EXPECT_EQ(staff.GetPercent(), 80) << "a failed load keeps the percent";
}

TEST_F(SystemStaves, ACompanionWithANegativeWordGivesANegativePercent) {
  // The first two bytes are one signed 16-bit word, low byte first: 0xFE, 0xFF is 0xFFFE, or -2.
  // The key names staff 9, which system 3 has at inci 2.
  Records(0)[KeyOf(kPercent, 3, 9, 0)] = {0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  FCSystemStaff staff;
  ASSERT_TRUE(staff.Load(3, 2));
  EXPECT_EQ(staff.GetPercent(), -2);
}

TEST_F(SystemStaves, SaveBringsTheCompanionInLineWithThePercent) {
  FCSystemStaff staff;
  ASSERT_TRUE(staff.Load(3, 1));
  // 100 is what a missing companion means, so saving it deletes the record instead of storing 100.
  staff.SetPercent(100);
  EXPECT_TRUE(staff.Save());
  EXPECT_FALSE(Has(0, KeyOf(kPercent, 3, 7, 0)));
  EXPECT_TRUE(staff.Save()) << "a companion that is already gone does not matter";

  // 0x10050 keeps 0x0050, which is 80, and is stored as the bytes 0x50, 0x00. As that is not 100,
  // the companion deleted above is created again.
  staff.SetPercent(0x10050);  // only the low 16 bits are stored
  EXPECT_TRUE(staff.Save());
  EXPECT_EQ(Stored(0, KeyOf(kPercent, 3, 7, 0)),
            (std::vector<uint8_t>{0x50, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<HostSlot> args = LastArgs("FX_SaveEData");
  EXPECT_EQ(args[3], 10u);
  EXPECT_EQ(args[4], 0x12050000u);
}

TEST_F(SystemStaves, AFailedCompanionWriteFailsTheSaveAfterTheStaffWasWritten) {
  FCSystemStaff staff;
  ASSERT_TRUE(staff.Load(3, 1));
  // The stored staff is altered so that a write can be seen: the save puts the object's bytes
  // back, although it then reports failure because of the companion.
  Records(0)[KeyOf(kStaff, 3, 1)][5] ^= 0xFF;
  Store().Refuse(Refusal::Of(HostCallKind::Save, kPercent));
  EXPECT_FALSE(staff.Save());
  EXPECT_EQ(std::vector<uint8_t>(staff.GetDataPointer(), staff.GetDataPointer() + 24),
            Stored(0, KeyOf(kStaff, 3, 1)));

  Store().ClearRefusals();
  // With the staff write refused the save must stop there, or the companion would be changed for a
  // staff that was not saved.
  Store().Refuse(Refusal::Of(HostCallKind::Save, kStaff));
  Log().Clear();
  EXPECT_FALSE(staff.Save());
  EXPECT_EQ(HostCalls(), std::vector<std::string>{"FX_SaveEData"}) << "no companion call";
}

TEST_F(SystemStaves, SaveNewInciCreatesTheStaffAndItsCompanionUnderTheAssignedAddress) {
  FCSystemStaff staff;
  ASSERT_TRUE(staff.Load(3, 1));
  // System 1 already uses incis 0 to 3, so the new record gets inci 4. The companion goes under
  // the new system number with the same staff, 7, and carries the 80 along.
  EXPECT_TRUE(staff.SaveNewInci(1));
  EXPECT_EQ(staff.GetRecordAddress().number, 1);
  EXPECT_EQ(staff.GetRecordAddress().inci, 4);
  EXPECT_EQ(Stored(0, KeyOf(kStaff, 1, 4)), Stored(0, KeyOf(kStaff, 3, 1)));
  EXPECT_EQ(WordOf(Stored(0, KeyOf(kPercent, 1, 7, 0)).data(), 0), 80);

  Store().Refuse(Refusal::Of(HostCallKind::Create));
  EXPECT_FALSE(staff.SaveNewInci(1));
  EXPECT_EQ(staff.GetRecordAddress().inci, -1) << "the address sent, left by the refusal";
}

TEST_F(SystemStaves, CopyDataFromTakesThePercentExceptFromTheStaffList) {
  FCSystemStaff fromSystem;
  ASSERT_TRUE(fromSystem.Load(3, 1));
  FCSystemStaff copy;
  copy.CopyDataFrom(fromSystem);
  EXPECT_EQ(copy.GetPercent(), 80);
  EXPECT_EQ(copy.GetStaff(), 7);
  EXPECT_EQ(copy.GetLoadedSize(), 24u);

  FCSystemStaff fromList;
  ASSERT_TRUE(fromList.Load(0, 1));
  fromList.SetPercent(70);
  // The source is under record number 0, where percents do not apply. Its 70 is ignored, and the
  // 80 the copy had from before is replaced by 100.
  copy.CopyDataFrom(fromList);
  EXPECT_EQ(copy.GetPercent(), 100);
}

TEST_F(SystemStaves, DeleteAllForNumberDeletesTheIncisHighestFirst) {
  FCSystemStaves staves;
  // Companions are left behind by this deletion, so the percent of staff 7 is still stored after
  // the staff records of system 3 are gone.
  EXPECT_TRUE(staves.DeleteAllForNumber(3));
  for (uint16_t inci = 0; inci < 4; ++inci) EXPECT_FALSE(Has(0, KeyOf(kStaff, 3, inci)));
  EXPECT_EQ(CallsTo("FX_DeleteEData"), 4u) << "the staff records only";
  EXPECT_TRUE(Has(0, KeyOf(kPercent, 3, 7, 0)));
  EXPECT_TRUE(staves.DeleteAllForNumber(3)) << "nothing to delete";

  // A refused delete of inci 1 stops the deletion there: 3 and 2 are gone.
  Store().Refuse(Refusal::Of(HostCallKind::Delete, kStaff).Inci(1));
  EXPECT_FALSE(staves.DeleteAllForNumber(1));
  EXPECT_FALSE(Has(0, KeyOf(kStaff, 1, 3)));
  EXPECT_FALSE(Has(0, KeyOf(kStaff, 1, 2)));
  EXPECT_TRUE(Has(0, KeyOf(kStaff, 1, 1)));
  EXPECT_TRUE(Has(0, KeyOf(kStaff, 1, 0)));
}

TEST_F(SystemStaves, SaveAllForNumberReplacesTheIncisWithTheElements) {
  FCSystemStaves system3;
  ASSERT_EQ(system3.LoadAllForNumber(3), 4);
  FCSystemStaves replacement;
  // The elements come from incis 1 and 3 of system 3. Saving numbers them by their place in the
  // collection, so they end up as incis 0 and 1 of system 1, whatever address they had.
  for (int32_t i : {1, 3}) {
    FCSystemStaff* staff = new FCSystemStaff();
    staff->SetRecordAddress(system3.GetItemAt(i)->GetRecordAddress());
    staff->CopyDataFrom(*system3.GetItemAt(i));
    replacement.Add(staff);
  }
  // Staff 11 gets a companion in system 1, while the element for staff 11 has percent 100. Saving
  // that element must remove this record.
  Records(0)[KeyOf(kPercent, 1, 11, 0)] = {60, 0, 0, 0, 0, 0, 0, 0, 0, 0};

  EXPECT_TRUE(replacement.SaveAllForNumber(1));
  EXPECT_EQ(Stored(0, KeyOf(kStaff, 1, 0)), Stored(0, KeyOf(kStaff, 3, 1)));
  EXPECT_EQ(Stored(0, KeyOf(kStaff, 1, 1)), Stored(0, KeyOf(kStaff, 3, 3)));
  EXPECT_FALSE(Has(0, KeyOf(kStaff, 1, 2)));
  EXPECT_FALSE(Has(0, KeyOf(kStaff, 1, 3)));
  EXPECT_EQ(WordOf(Stored(0, KeyOf(kPercent, 1, 7, 0)).data(), 0), 80);
  EXPECT_FALSE(Has(0, KeyOf(kPercent, 1, 11, 0))) << "percent 100 removes the companion";

  // The old records are deleted before the new ones are created. When the second creation is
  // refused, the first new staff stays and nothing is restored, so system 1 is left with one
  // staff.
  Store().Refuse(Refusal::Of(HostCallKind::Create).Nth(2));
  EXPECT_FALSE(replacement.SaveAllForNumber(1));
  EXPECT_TRUE(Has(0, KeyOf(kStaff, 1, 0)));
  EXPECT_FALSE(Has(0, KeyOf(kStaff, 1, 1)));

  Store().Refuse(Refusal::Of(HostCallKind::Delete, kStaff));
  Log().Clear();
  EXPECT_FALSE(replacement.SaveAllForNumber(1));
  EXPECT_EQ(CallsTo("FX_CreateEData"), 0u) << "nothing is created when the deletion fails";
}

}  // namespace
