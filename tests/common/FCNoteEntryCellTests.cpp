// Note-entry cells over the host's frames: which layers are read, the entries
// and notes as views into the frames, every frame handed back exactly once,
// and hosts that report more layers than the frame table holds or counts that
// no frame can have.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/FCNoteEntryCell.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::Refusal;

constexpr int16_t kStaff = 5;
constexpr int16_t kSlot = 2;
constexpr int16_t kMeasure = 2;

class NoteEntryCells : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    Open(Builder(4));
  }
  // Staves 3 and 5 in slots 1 and 2; measure 2 of staff 5 has one entry of
  // one note in layer 0 and two entries of three notes in layer 3.
  static DocumentBuilder Builder(int16_t layers) {
    DocumentBuilder builder;
    builder.Score().Staves({3, kStaff}).Measures(6);
    builder.Slot(3, 1).Slot(kStaff, kSlot).Layers(layers);
    builder.Entries(kStaff, kMeasure, 0, 1, 1).Entries(kStaff, kMeasure, 3, 2, 3);
    return builder;
  }
  std::vector<uint32_t> LayersRequested() {
    std::vector<uint32_t> layers;
    for (const simhost::HostCall& call : Log().CallsTo("FX_LoadTGF"))
      layers.push_back(call.args[3]);
    return layers;
  }
  const simhost::FrameStats& Frames() { return Store().Frames(); }
};

TEST_F(NoteEntryCells, LayerSelectionDecidesWhichLayersAreRead) {
  struct Case {
    int32_t selection;
    std::vector<uint32_t> layers;
    int32_t entries;
  };
  // Layers 0 and 2 are shown, 1 and 3 hidden.
  const Case cases[] = {
      {-3, {}, 0},     {-2, {1, 3}, 2},    {-1, {0, 1, 2, 3}, 3}, {0, {0, 2}, 1},
      {1, {0}, 1},     {2, {1}, 0},        {3, {2}, 0},           {4, {3}, 2},
      {5, {}, 0},      {0x300, {0, 1}, 1}, {0x900, {0, 3}, 3},    {-4, {0, 1, 2, 3}, 3},
      {0x1000, {}, 0}, {0x101, {0}, 1},    {0x600, {1, 2}, 0},
  };
  Document().shownLayers = {true, false, true, false};
  for (const Case& c : cases) {
    Log().Clear();
    {
      FCNoteEntryCell cell(kMeasure, kStaff);
      cell.LayerSelection = c.selection;
      EXPECT_TRUE(cell.Load()) << "selection " << c.selection;
      EXPECT_EQ(LayersRequested(), c.layers) << "selection " << c.selection;
      EXPECT_EQ(cell.GetCount(), c.entries) << "selection " << c.selection;
    }
    EXPECT_TRUE(Frames().AllReturnedOnce()) << "selection " << c.selection;
  }
  EXPECT_EQ(Frames().badFrees, 0u);
}

TEST_F(NoteEntryCells, EntriesAndNotesAreViewsIntoTheFramesLayerByLayer) {
  FCNoteEntryCell cell(kMeasure, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  cell.frameLoadFlag = 0;
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(LastArgs("FX_InstToSlot"), (std::vector<uint32_t>{kStaff, 0, 0x12050000}));
  EXPECT_EQ(LastArgs("FX_LoadTGF"), (std::vector<uint32_t>{0, kSlot, kMeasure, 3, 0, 0x12050000}));
  EXPECT_EQ(LastArgs("FX_SlotToInst"), (std::vector<uint32_t>{kSlot, 0, 0x12050000}));
  ASSERT_EQ(cell.GetCount(), 3);

  const std::vector<simhost::EntryBytes>& layer0 =
      Document().entries.at(simhost::CellKey{kStaff, kMeasure, 0});
  const std::vector<simhost::EntryBytes>& layer3 =
      Document().entries.at(simhost::CellKey{kStaff, kMeasure, 3});
  const FCNoteEntry* first = cell.GetItemAt(0);
  const FCNoteEntry* second = cell.GetItemAt(1);
  const FCNoteEntry* third = cell.GetItemAt(2);
  EXPECT_EQ(std::memcmp(first->GetEntryData(), layer0[0].data(), 146), 0);
  EXPECT_EQ(std::memcmp(second->GetEntryData(), layer3[0].data(), 146), 0);
  EXPECT_EQ(third->GetEntryData(), second->GetEntryData() + 146);
  EXPECT_EQ(second->GetFrame(), third->GetFrame());
  EXPECT_NE(first->GetFrame(), second->GetFrame());
  for (const FCNoteEntry* entry : {first, second, third}) {
    EXPECT_EQ(entry->GetStaff(), kStaff);
    EXPECT_EQ(entry->GetHeaderValue(), kMeasure);
  }
  EXPECT_EQ(first->Previous(), nullptr);
  EXPECT_EQ(first->Next(), nullptr) << "entries link within their frame only";
  EXPECT_EQ(second->Previous(), nullptr);
  EXPECT_EQ(second->Next(), third);
  EXPECT_EQ(third->Previous(), second);
  EXPECT_EQ(third->Next(), nullptr);

  EXPECT_EQ(first->GetCount(), 1);
  ASSERT_EQ(third->GetCount(), 3);
  for (int32_t k = 0; k < 3; ++k) {
    const FCNote* note = dynamic_cast<const FCNote*>(third->GetItemAt(k));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetIndex(), k);
    EXPECT_EQ(note->GetEntry(), third);
    EXPECT_EQ(note->GetNoteData(), third->GetEntryData() + 16 + 10 * k);
  }
}

TEST_F(NoteEntryCells, ARefusedFrameFailsTheLoadAndEveryFrameGoesBack) {
  struct Case {
    int32_t refusedLayer;
    std::vector<uint32_t> layers;
  };
  const Case cases[] = {{0, {0}}, {1, {0, 1}}, {3, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    SetUp();
    Store().Refuse(Refusal::Frames().Layer(c.refusedLayer));
    FCNoteEntryCell cell(kMeasure, kStaff);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    EXPECT_FALSE(cell.Load()) << "layer " << c.refusedLayer;
    EXPECT_EQ(cell.GetCount(), 0);
    EXPECT_EQ(LayersRequested(), c.layers);
    EXPECT_EQ(Frames().handedOut, static_cast<size_t>(c.refusedLayer));
    EXPECT_TRUE(Frames().AllReturnedOnce()) << "layer " << c.refusedLayer;
  }
}

TEST_F(NoteEntryCells, ACellHandsItsFramesBackBeforeEachLoadAndWhenDestroyed) {
  std::unique_ptr<FCNoteEntryCell> cell(new FCNoteEntryCell(kMeasure, kStaff));
  cell->LayerSelection = FCNoteEntryCell::kAllLayers;
  ASSERT_TRUE(cell->Load());
  EXPECT_EQ(Frames().outstanding, 4u);
  ASSERT_TRUE(cell->Load());
  EXPECT_EQ(Frames().handedOut, 8u);
  EXPECT_EQ(Frames().returned, 4u);
  EXPECT_EQ(cell->GetCount(), 3);

  Store().Refuse(Refusal::Frames().Layer(2));
  EXPECT_FALSE(cell->Load());
  EXPECT_EQ(Frames().outstanding, 0u);
  Store().ClearRefusals();
  ASSERT_TRUE(cell->Load());
  cell.reset();
  EXPECT_TRUE(Frames().AllReturnedOnce());
  EXPECT_EQ(Frames().returned, Frames().handedOut);
}

TEST_F(NoteEntryCells, AnEmptyCellLoadsWithNoEntries) {
  FCNoteEntryCell cell(4, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  EXPECT_TRUE(cell.Load());
  EXPECT_EQ(cell.GetCount(), 0);
  EXPECT_EQ(Frames().outstanding, 4u);
}

TEST_F(NoteEntryCells, ACellBeyondTheDocumentDoesNotLoad) {
  FCNoteEntryCell cell(7, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  EXPECT_FALSE(cell.Load());
  EXPECT_EQ(cell.GetCount(), 0);
}

TEST_F(NoteEntryCells, FramesStayWithTheCellWhenTheLayerCountDropsMeanwhile) {
  {
    FCNoteEntryCell cell(kMeasure, kStaff);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    ASSERT_TRUE(cell.Load());
    Document().maxLayers = 1;
  }
  EXPECT_TRUE(Frames().AllReturnedOnce());
  EXPECT_EQ(Frames().returned, 4u);
}

// More layers than the frame table holds -------------------------------------------

class ManyLayers : public NoteEntryCells {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder = Builder(24);
    builder.Entries(kStaff, kMeasure, 21, 4, 1);
    Open(builder);
  }
};

TEST_F(ManyLayers, ALayerBeyondTheTableThatIsSelectedFailsTheLoadButKeepsWhatWasRead) {
  struct Case {
    int32_t selection;
    std::vector<bool> shown;  // layers 0 to 23
    bool loads;
    size_t framesRead;
    int32_t entries;
  };
  std::vector<bool> all(24, true);
  std::vector<bool> firstTwenty(24, true);
  for (size_t layer = 20; layer < 24; ++layer) firstTwenty[layer] = false;
  const Case cases[] = {
      {-1, all, false, 20, 3},        {0, all, false, 20, 3}, {0, firstTwenty, true, 20, 3},
      {-2, firstTwenty, false, 0, 0}, {-2, all, true, 0, 0},  {1, all, true, 1, 1},
      {0x900, all, true, 2, 3},       {-3, all, true, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Document().shownLayers = c.shown;
    FCNoteEntryCell* cell = new FCNoteEntryCell(kMeasure, kStaff);
    cell->LayerSelection = c.selection;
    EXPECT_EQ(cell->Load(), c.loads) << "selection " << c.selection;
    EXPECT_EQ(Frames().handedOut, c.framesRead) << "selection " << c.selection;
    EXPECT_EQ(cell->GetCount(), c.entries) << "selection " << c.selection;
    for (uint32_t layer : LayersRequested()) EXPECT_LT(layer, 20u);
    EXPECT_EQ(cell->GetMeasure(), kMeasure) << "the table was not overrun";
    EXPECT_EQ(cell->GetStaff(), kStaff);
    delete cell;
    EXPECT_TRUE(Frames().AllReturnedOnce()) << "selection " << c.selection;
  }
}

TEST_F(ManyLayers, AHugeLayerCountEndsTheWalkAtTheTable) {
  Document().maxLayers = 32767;
  Document().shownLayers.assign(32767, true);
  FCNoteEntryCell cell(kMeasure, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  EXPECT_FALSE(cell.Load());
  EXPECT_EQ(Frames().handedOut, 20u);
  EXPECT_LE(CallsTo("FX_GetMaxLayers"), 21u);
}

// Counts no frame can have ----------------------------------------------------------

TEST_F(NoteEntryCells, EntryCountsBelowOneOrANullFirstEntryGiveNoEntries) {
  struct Case {
    const char* what;
    int16_t count;
    bool clearFirstEntry;
  };
  const Case cases[] = {
      {"negative count", -1, false},
      {"count read as negative", static_cast<int16_t>(0x8000), false},
      {"null first entry", 2, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Store().SetFrameTamper([&c](const simhost::CellKey&, uint8_t* frame, size_t) {
      std::memcpy(frame + 18, &c.count, sizeof(c.count));
      if (c.clearFirstEntry) std::memset(frame + 14, 0, 4);
    });
    FCNoteEntryCell cell(kMeasure, kStaff);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    EXPECT_TRUE(cell.Load()) << c.what;
    EXPECT_EQ(cell.GetCount(), 0) << c.what;
  }
}

TEST_F(NoteEntryCells, NoteCountsAreTakenAsFarAsTheEntryHasRoom) {
  struct Case {
    int16_t noteCount;
    int32_t notes;
  };
  const Case cases[] = {{-5, 0}, {0, 0}, {13, 13}, {14, 13}, {200, 13}, {-32768, 0}};
  for (const Case& c : cases) {
    SetUp();
    Document().entries.clear();
    DocumentBuilder builder = Builder(4);
    builder.Get().entries.clear();
    builder.Entry(kStaff, kMeasure, 1, DocumentBuilder::MakeEntry(c.noteCount, 9));
    Open(builder);
    FCNoteEntryCell cell(kMeasure, kStaff);
    cell.LayerSelection = 2;
    ASSERT_TRUE(cell.Load());
    ASSERT_EQ(cell.GetCount(), 1);
    EXPECT_EQ(cell.GetItemAt(0)->GetCount(), c.notes) << "note count " << c.noteCount;
    EXPECT_EQ(cell.GetItemAt(0)->GetNoteCount(), c.notes);
  }
}

TEST(NoteEntryClasses, ClassNames) {
  FCNoteEntryCell cell(1, 1);
  FCNote note(0, nullptr, nullptr);
  FCCell named(3, 4);
  EXPECT_STREQ(cell.ClassName(), "FCNoteEntryCell");
  EXPECT_STREQ(note.ClassName(), "FCNote");
  EXPECT_STREQ(named.ClassName(), "FCCell");
  EXPECT_EQ(named.GetMeasure(), 3);
  EXPECT_EQ(named.GetStaff(), 4);
  EXPECT_EQ(cell.LayerSelection, 0);
  EXPECT_EQ(cell.frameLoadFlag, 1);
}

}  // namespace
