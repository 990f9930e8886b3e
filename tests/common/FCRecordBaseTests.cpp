// The record base as every record class uses it: which operations refuse an
// object that is not loaded, failed loads, stepping, creating, deleting, the
// address handed to the host by reference, and each class's tag, size and
// data version. Pages and staff systems serve as the plain record classes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/FCFreezeSystem.h"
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
using simhost::Refusal;

class RecordBase : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    // Systems(3, 2) makes three systems of two measures each, so system 2 starts at measure 3 and
    // ends before measure 5. Part 1 has fewer pages and systems than the score, which lets the
    // tests write records it does not have yet.
    builder.Score().Staves({1, 2}).Pages(4).Measures(6).Systems(3, 2);
    builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(6).Systems(2, 3);
    Open(builder);
  }
};

TEST_F(RecordBase, OperationsThatNeedALoadedObjectRefuseWithoutCallingTheHost) {
  struct Case {
    const char* what;
    std::function<bool()> operation;
  };
  // Made but not loaded. Of these objects only the address is set, so there are no bytes that
  // could be written.
  FCPage page;
  FCStaffSystem system;
  FCMeasure measure;
  FCPart part(0);
  const Case cases[] = {
      {"page Save", [&] { return page.Save(); }},
      {"page SaveNew", [&] { return page.SaveNew(); }},
      {"page Reload", [&] { return page.Reload(); }},
      {"page SaveAs", [&] { return page.SaveAs(2); }},
      {"page DeepSaveAs", [&] { return page.DeepSaveAs(2); }},
      {"staff system Save", [&] { return system.Save(); }},
      {"measure SaveNew", [&] { return measure.SaveNew(); }},
      {"measure Reload", [&] { return measure.Reload(); }},
      {"part Save", [&] { return part.Save(); }},
  };
  // The objects were made before this, so whatever their constructors ask of the host is not
  // counted.
  Log().Clear();
  for (const Case& c : cases) EXPECT_FALSE(c.operation()) << c.what;
  EXPECT_EQ(HostCalls(), std::vector<std::string>());
  EXPECT_EQ(page.GetRecordNumber(), 2) << "SaveAs sets the address before it refuses";
  EXPECT_EQ(page.GetRecordAddress().inci, 0);
}

TEST_F(RecordBase, ALoadedPageIsWrittenUnderItsNumber) {
  FCPage page;
  ASSERT_TRUE(page.Load(3));
  EXPECT_EQ(page.GetLoadedSize(), 22u);
  EXPECT_EQ(std::memcmp(page.GetDataPointer(), Stored(0, KeyOf(FCPage::kTag, 3)).data(), 22), 0);
  // A copy of the whole document. Saving a page that was not changed must leave everything in it
  // as it was.
  const simhost::SimDocument before = Document();
  Log().Clear();
  ASSERT_TRUE(page.Save());
  const std::vector<HostSlot> args = LastArgs("FX_SaveEData");
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], FCPage::kTag);
  EXPECT_EQ(args[3], 22u);
  EXPECT_EQ(args[4], 0x12050000u);
  EXPECT_EQ(simhost::DescribeDifferences(before, Document()), "");

  // Written into another part under another number: the same bytes.
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  ASSERT_TRUE(page.SaveAs(7));
  EXPECT_EQ(Stored(1, KeyOf(FCPage::kTag, 7)), Stored(0, KeyOf(FCPage::kTag, 3)));
}

TEST_F(RecordBase, AFailedLoadKeepsTheAddressAndTheDataPointerAndRefusesLaterSaves) {
  FCPage page;
  ASSERT_TRUE(page.Load(2));
  const uint8_t* data = page.GetDataPointer();
  // There is no page 9. The loaded size falls to 0 and so blocks later saves, while the buffer
  // stays where it is and pointers to it keep their value.
  EXPECT_FALSE(page.Load(9));
  EXPECT_EQ(page.GetLoadedSize(), 0u);
  EXPECT_FALSE(page.IsLoaded());
  EXPECT_EQ(page.GetRecordNumber(), 9);
  EXPECT_EQ(page.GetDataPointer(), data);
  Log().Clear();
  EXPECT_FALSE(page.Save());
  EXPECT_EQ(CallsTo("FX_SaveEData"), 0u);
}

TEST_F(RecordBase, LoadNextStepsThroughTheStoredRecordsAndStopsAtTheLast) {
  // The gap left by page 3 shows that LoadNext goes to the next stored record and does not just
  // add one. At the end it fails without touching the object, so page 4 remains loaded, unlike
  // after a failed Load.
  Records(0).erase(KeyOf(FCPage::kTag, 3));
  FCPage page;
  std::vector<uint16_t> numbers;
  for (bool loaded = page.LoadFirst(); loaded; loaded = page.LoadNext())
    numbers.push_back(page.GetRecordNumber());
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2, 4}));
  EXPECT_EQ(page.GetLoadedSize(), 22u) << "LoadNext at the end leaves the loaded size";
  EXPECT_EQ(page.GetRecordNumber(), 4);
  EXPECT_EQ(std::memcmp(page.GetDataPointer(), Stored(0, KeyOf(FCPage::kTag, 4)).data(), 22), 0);
}

TEST_F(RecordBase, LoadNextFromAPositionThatIsNotStoredFindsTheNextRecord) {
  FCPage page;
  // The failed load leaves the address at 0, and that is where LoadNext starts from. The object
  // need not be loaded to step on.
  EXPECT_FALSE(page.Load(0));
  ASSERT_TRUE(page.LoadNext());
  EXPECT_EQ(page.GetRecordNumber(), 1);
}

TEST_F(RecordBase, SaveNewAsksTheHostForNumbersAndKeepsTheOnesItAssigned) {
  FCPage page;
  ASSERT_TRUE(page.Load(2));
  // The first creation is refused and the next one allowed. The page keeps its bytes through the
  // refusal, so SaveNew can be tried again without another Load.
  const size_t rule = Store().Refuse(Refusal::Of(HostCallKind::Create).Nth(1));
  EXPECT_FALSE(page.SaveNew());
  EXPECT_EQ(Store().Fired(rule), 1);
  EXPECT_EQ(page.GetRecordAddress().number, 0xFFFF) << "the address sent, left by the refusal";
  EXPECT_EQ(page.GetRecordAddress().inci, -1);

  ASSERT_TRUE(page.SaveNew());
  // The score has pages 1 to 4, so the host assigns 5 and writes it into the address of the
  // object, which now stands for the new page.
  EXPECT_EQ(page.GetRecordNumber(), 5);
  EXPECT_EQ(page.GetRecordAddress().inci, 0);
  EXPECT_EQ(Stored(0, KeyOf(FCPage::kTag, 5)), Stored(0, KeyOf(FCPage::kTag, 2)));
  EXPECT_EQ(page.GetLoadedSize(), 22u);
}

TEST_F(RecordBase, DeleteDataDeletesAtTheAddressWhetherLoadedOrNot) {
  FCPage page;
  // SaveAs is used only to set the address: it stores 4 and then refuses, as the page is not
  // loaded. Deleting needs nothing but the address.
  EXPECT_FALSE(page.SaveAs(4));
  EXPECT_TRUE(page.DeleteData());
  EXPECT_FALSE(Has(0, KeyOf(FCPage::kTag, 4)));
  EXPECT_FALSE(page.DeepDeleteData()) << "nothing left to delete";
  EXPECT_EQ(page.GetLoadedSize(), 0u);

  FCStaffSystem system;
  ASSERT_TRUE(system.Load(2));
  EXPECT_TRUE(system.DeepDeleteData());
  EXPECT_FALSE(Has(0, KeyOf(FCStaffSystem::kTag, 2)));
  EXPECT_EQ(system.GetLoadedSize(), 28u) << "deleting leaves the loaded size";
}

TEST_F(RecordBase, ReloadReadsTheRecordAgainFromItsAddress) {
  FCPage page;
  ASSERT_TRUE(page.Load(1));
  // The stored bytes change behind the object's back, and the last of the 22 is checked to show
  // that the whole record was read again.
  Records(0)[KeyOf(FCPage::kTag, 1)].assign(22, 0x44);
  ASSERT_TRUE(page.Reload());
  EXPECT_EQ(page.GetDataPointer()[21], 0x44);
  Records(0).erase(KeyOf(FCPage::kTag, 1));
  // Once the record is gone the reload fails like any other load and the object no longer counts
  // as loaded.
  EXPECT_FALSE(page.Reload());
  EXPECT_FALSE(page.IsLoaded());
}

TEST_F(RecordBase, ObjectsLoadedAtConstructionCanBeWrittenAtOnce) {
  // These three classes start with default bytes that count as loaded, so they can be saved
  // without a Load first. The defaults are not all zero: the third byte here is 1, and the
  // multimeasure rest begins with the word 300.
  FCFreezeSystem freeze;
  EXPECT_TRUE(freeze.SaveAs(3));
  EXPECT_EQ(Stored(0, KeyOf(FCFreezeSystem::kTag, 3)),
            (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  FCMultiMeasureRest rest;
  EXPECT_TRUE(rest.SaveAs(9));
  const std::vector<uint8_t>& stored = Stored(0, KeyOf(FCMultiMeasureRest::kTag, 9));
  EXPECT_EQ(WordOf(stored.data(), 0), 300);
  EXPECT_EQ(WordOf(stored.data(), 2), 0);
  FCSystemStaff staff;
  // Only the number 2 is given. The host chooses the inci, and the record is found under inci 2.
  EXPECT_TRUE(staff.SaveNewInci(2));
  EXPECT_EQ(Stored(0, KeyOf(FCSystemStaff::kTag, 2, 2)), std::vector<uint8_t>(24, 0));
}

TEST_F(RecordBase, EachClassCallsTheHostWithItsTagSizeAndVersion) {
  struct Case {
    const char* className;
    std::function<__FCOther*()> make;
    uint32_t tag;
    uint32_t size;
    uint32_t version;
  };
  // The measure has a version of its own, 0x12000000, where the others use 0x12050000. The same
  // version must go with loading, deleting and stepping.
  const Case cases[] = {
      {"FCPage", [] { return new FCPage(); }, 0x534F5053, 22, 0x12050000},
      {"FCStaffSystem", [] { return new FCStaffSystem(); }, 0x534F5353, 28, 0x12050000},
      {"FCMeasure", [] { return new FCMeasure(); }, 0x534F4D53, 30, 0x12000000},
      {"FCFreezeSystem", [] { return new FCFreezeSystem(); }, 0x6F74464D, 12, 0x12050000},
      {"FCPart", [] { return new FCPart(0); }, 0x6F747044, 12, 0x12050000},
      {"FCMultiMeasureRest", [] { return new FCMultiMeasureRest(); }, 0x4F025849, 24, 0x12050000},
      {"FCSystemStaff", [] { return new FCSystemStaff(); }, 0x534F4975, 24, 0x12050000},
  };
  for (const Case& c : cases) {
    std::unique_ptr<__FCOther> record(c.make());
    EXPECT_STREQ(record->ClassName(), c.className);
    EXPECT_EQ(record->GetTag(), c.tag) << c.className;
    EXPECT_EQ(record->GetDataSize(), c.size) << c.className;
    EXPECT_EQ(record->GetDataVersion(), c.version) << c.className;
    std::unique_ptr<__FCBaseData> made(record->NewObject());
    EXPECT_STREQ(made->ClassName(), c.className);

    Log().Clear();
    record->SetRecordAddress(1, 0);
    // The result is not looked at, because some of these classes have no record 1 in this
    // document. Only the arguments of the call matter.
    record->LoadCurrent();
    const std::vector<HostSlot> load = LastArgs("FX_LoadEData");
    ASSERT_EQ(load.size(), 5u) << c.className;
    EXPECT_EQ(load[0], c.tag) << c.className;
    // The host receives a pointer to the object's own address, not to a copy. This is how a number
    // it assigns or steps to gets into the object.
    EXPECT_EQ(load[1], reinterpret_cast<uintptr_t>(&record->GetRecordAddress())) << c.className;
    EXPECT_EQ(load[4], c.version) << c.className;
    record->DeleteData();
    record->LoadNext();
    EXPECT_EQ(LastArgs("FX_DeleteEData").back(), c.version) << c.className;
    EXPECT_EQ(LastArgs("FX_NextEData"),
              (std::vector<HostSlot>{c.tag, reinterpret_cast<HostSlot>(&record->GetRecordAddress()),
                                     0, 0, c.version}))
        << c.className;
  }
}

TEST_F(RecordBase, LoadFirstIsOfferedByTheClassesWithAFirstRecord) {
  struct Case {
    const char* what;
    std::function<__FCOther*()> make;
    bool loads;
    std::vector<std::string> calls;
  };
  DocumentBuilder builder;
  builder.Score().Pages(1).Measures(1).Systems(1, 1).MultiMeasureRest(0, 2).MultiMeasureRest(4, 6);
  builder.Score().FreezeSystem(1, 2).SystemStaff(0, 0, 1);
  Open(builder);
  // Three ways to begin: asking for record 1 directly, asking the host for the first one it holds,
  // as the multimeasure rests do, or not asking at all, as freeze systems and system staves do.
  const Case cases[] = {
      {"page", [] { return new FCPage(); }, true, {"FX_LoadEData"}},
      {"staff system", [] { return new FCStaffSystem(); }, true, {"FX_LoadEData"}},
      {"measure", [] { return new FCMeasure(); }, true, {"FX_LoadEData"}},
      // No record 1: the host is asked whether it holds one after all.
      {"part", [] { return new FCPart(0); }, false, {"FX_LoadEData", "FX_NextEData"}},
      {"freeze system", [] { return new FCFreezeSystem(); }, false, {}},
      {"system staff", [] { return new FCSystemStaff(); }, false, {}},
      {"multimeasure rest",
       [] { return new FCMultiMeasureRest(); },
       true,
       {"FX_NextEData", "FX_LoadEData"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<__FCOther> record(c.make());
    Log().Clear();
    EXPECT_EQ(record->LoadFirst(), c.loads) << c.what;
    EXPECT_EQ(HostCalls(), c.calls) << c.what;
    // The rest finds its first record by stepping, so for it number 1 is not demanded.
    if (c.loads && c.calls.size() == 1) {
      EXPECT_EQ(record->GetRecordAddress().number, 1) << c.what;
    }
  }
}

TEST_F(RecordBase, CopyDataFromCopiesTheBytesOfTheSameClassButNotTheAddress) {
  FCStaffSystem source;
  ASSERT_TRUE(source.Load(2));
  FCStaffSystem copy;
  copy.SetRecordAddress(9, 0);
  copy.CopyDataFrom(source);
  EXPECT_EQ(copy.GetLoadedSize(), 28u);
  EXPECT_EQ(copy.GetRecordNumber(), 9);
  // Two separate buffers: changing the copy does not change the source.
  EXPECT_NE(copy.GetDataPointer(), source.GetDataPointer());
  EXPECT_EQ(std::memcmp(copy.GetDataPointer(), source.GetDataPointer(), 28), 0);
  EXPECT_EQ(copy.GetFirstMeasure(), 3);
  EXPECT_EQ(copy.GetEndMeasure(), 5);

  FCPage page;
  // A staff system has 28 bytes and a page 22. The copy is dropped without an error, so a caller
  // has to look at IsLoaded to notice.
  page.CopyDataFrom(source);
  EXPECT_FALSE(page.IsLoaded()) << "a record of another class is not copied";
}

TEST_F(RecordBase, AStaffSystemCarriesItsOtherBytesThroughALoadAndASave) {
  std::vector<uint8_t>& stored = Records(0).at(KeyOf(FCStaffSystem::kTag, 1));
  const uint16_t first = 5, end = 9;
  // The first measure lies at byte 8 and the end measure at byte 12. Both are changed in the
  // stored record, so the getters must take them from there.
  std::memcpy(stored.data() + 8, &first, 2);
  std::memcpy(stored.data() + 12, &end, 2);
  FCStaffSystem system;
  ASSERT_TRUE(system.Load(1));
  EXPECT_EQ(system.GetFirstMeasure(), 5);
  EXPECT_EQ(system.GetEndMeasure(), 9);
  const simhost::SimDocument before = Document();
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  ASSERT_TRUE(system.Save());
  // The whole record is compared, not just the two measures, so bytes for which the class has no
  // getter must come through the save as well.
  EXPECT_EQ(Stored(1, KeyOf(FCStaffSystem::kTag, 1)),
            before.FindPart(0)->records.at(KeyOf(FCStaffSystem::kTag, 1)));
}

// Collections ------------------------------------------------------------------------

TEST_F(RecordBase, LoadAllGivesOneIndependentLoadedCopyPerRecordInTheHostsOrder) {
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 4);
  ASSERT_EQ(pages.GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const FCPage* page = pages.GetItemAt(i);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRecordNumber(), i + 1);
    EXPECT_EQ(page->GetLoadedSize(), 22u);
    EXPECT_EQ(std::memcmp(page->GetDataPointer(),
                          Stored(0, KeyOf(FCPage::kTag, static_cast<uint16_t>(i + 1))).data(), 22),
              0);
  }
  EXPECT_EQ(pages.LoadAll(), 4) << "a second load replaces the first";
  EXPECT_STREQ(pages.ClassName(), "FCPages");
}

TEST_F(RecordBase, LoadAllStartsAtRecordOne) {
  // Pages 2 to 4 are still stored, but loading begins at record 1 and ends there if it is missing.
  // Each class has its own records, so the staff systems are not affected.
  Records(0).erase(KeyOf(FCPage::kTag, 1));
  FCPages pages;
  EXPECT_EQ(pages.LoadAll(), 0);
  FCStaffSystems systems;
  EXPECT_EQ(systems.LoadAll(), 3);
}

TEST_F(RecordBase, FreezeSystemsLoadAllFindsNothingWhateverIsStored) {
  DocumentBuilder builder;
  builder.Score().FreezeSystem(1, 3).FreezeSystem(3, 5);
  Open(builder);
  FCFreezeSystems freezes;
  // The collection relies on a first record, which this class does not offer, so it ends before
  // asking the host for anything.
  EXPECT_EQ(freezes.LoadAll(), 0);
  EXPECT_EQ(CallsTo("FX_LoadEData") + CallsTo("FX_NextEData"), 0u);
}

TEST_F(RecordBase, SaveAllWritesInOrderAndStopsAtTheFirstRefusedSave) {
  FCPages pages;
  ASSERT_EQ(pages.LoadAll(), 4);
  ASSERT_NE(FX_SetCurrentPartID(1), 0);
  // Saving goes into part 1, which has pages 1 and 2 only. Pages 1 and 2 are overwritten, page 3
  // is refused and counts as the third call. What was written before the refusal stays written.
  Store().Refuse(Refusal::Of(HostCallKind::Save, FCPage::kTag).Number(3));
  Log().Clear();
  EXPECT_FALSE(pages.SaveAll());
  EXPECT_EQ(CallsTo("FX_SaveEData"), 3u) << "page 4 is not attempted";
  EXPECT_EQ(Stored(1, KeyOf(FCPage::kTag, 2)), Stored(0, KeyOf(FCPage::kTag, 2)));
  EXPECT_FALSE(Has(1, KeyOf(FCPage::kTag, 4)));

  FCPages empty;
  Log().Clear();
  // Nothing to save counts as success.
  EXPECT_TRUE(empty.SaveAll());
  EXPECT_EQ(HostCalls(), std::vector<std::string>());
}

TEST_F(RecordBase, ClassNamesOfTheCollections) {
  FCStaffSystems systems;
  FCMeasures measures;
  FCFreezeSystems freezes;
  FCMultiMeasureRests rests;
  FCSystemStaves staves;
  EXPECT_STREQ(systems.ClassName(), "FCStaffSystems");
  EXPECT_STREQ(measures.ClassName(), "FCMeasures");
  EXPECT_STREQ(freezes.ClassName(), "FCFreezeSystems");
  EXPECT_STREQ(rests.ClassName(), "FCMultiMeasureRests");
  EXPECT_STREQ(staves.ClassName(), "FCSystemStaves");
  // The caller owns the new element and has to delete it.
  std::unique_ptr<__FCOther> element(staves.NewElement());
  EXPECT_STREQ(element->ClassName(), "FCSystemStaff");
}

}  // namespace
