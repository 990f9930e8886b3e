// Note-entry cells over the host's frames: which layers are read, the entries
// and notes as views into the frames, every frame handed back exactly once,
// and hosts that report more layers than the frame table holds or frames
// whose entries cannot be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/FCNoteEntryCell.h"
#include "simhost/DocumentGenerator.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;
using simhost::Refusal;

// The staff number and its slot differ, so a call that passes one for the other is caught. The
// slot is 2 because staff 5 comes second, after staff 3.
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
    // Entries takes staff, measure, layer, number of entries and notes per entry. Measure 2 of
    // staff 5 therefore holds 1 + 2 = 3 entries, and the layers between and the other measures
    // stay empty.
    DocumentBuilder builder;
    builder.Score().Staves({3, kStaff}).Measures(6);
    builder.Slot(3, 1).Slot(kStaff, kSlot).Layers(layers);
    builder.Entries(kStaff, kMeasure, 0, 1, 1).Entries(kStaff, kMeasure, 3, 2, 3);
    return builder;
  }
  // The layer is the fourth argument of FX_LoadTGF. The result keeps the order of the calls and
  // counts repeats, so a test that wants the layers of one load must clear the log before it.
  std::vector<uint32_t> LayersRequested() {
    std::vector<uint32_t> layers;
    for (const simhost::HostCall& call : Log().CallsTo("FX_LoadTGF"))
      layers.push_back(call.args[3]);
    return layers;
  }
  const simhost::FrameStats& Frames() { return Store().Frames(); }
};

TEST_F(NoteEntryCells, LayerSelectionDecidesWhichLayersAreRead) {
  // How a selection is read on this four-layer host: 1 to 4 name one layer counted from one, so 4
  // reads layer 3, and 5 finds none. From 0x100 up the value is a mask, with 0x100 for layer 0, so
  // 0x900 = 0x100 + 0x800 reads layers 0 and 3, and 0x1000 asks for layer 4, which is not there.
  // In 0x101 the mask decides. A selection that matches no layer still loads, with no entries.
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
  // Hiding layer 3, which holds two of the three entries, makes the shown and hidden selections
  // give different counts: 1 entry for layers 0 and 2, 2 entries for layers 1 and 3.
  Document().shownLayers = {true, false, true, false};
  for (const Case& c : cases) {
    Log().Clear();
    {
      // The inner scope destroys the cell before the frames are counted. After a successful load
      // the frames stay with the cell, so the check below would fail while it lives.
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
  // The default is 1; the FX_LoadTGF arguments expected below are those for a flag of 0.
  cell.frameLoadFlag = 0;
  ASSERT_TRUE(cell.Load());
  // LastArgs shows the last call of a function, so these are the arguments for layer 3. The staff
  // goes to the host as a slot, 5 to 2, and the slot is turned back into a staff for the entries.
  // The closing argument is the data version.
  EXPECT_EQ(LastArgs("FX_InstToSlot"), (std::vector<HostSlot>{kStaff, 0, 0x12050000}));
  EXPECT_EQ(LastArgs("FX_LoadTGF"), (std::vector<HostSlot>{0, kSlot, kMeasure, 3, 0, 0x12050000}));
  EXPECT_EQ(LastArgs("FX_SlotToInst"), (std::vector<HostSlot>{kSlot, 0, 0x12050000}));
  ASSERT_EQ(cell.GetCount(), 3);

  // The bytes as the document stores them, to compare with what the entries show through the
  // frames.
  const std::vector<simhost::EntryBytes>& layer0 =
      Document().entries.at(simhost::CellKey{kStaff, kMeasure, 0});
  const std::vector<simhost::EntryBytes>& layer3 =
      Document().entries.at(simhost::CellKey{kStaff, kMeasure, 3});
  const FCNoteEntry* first = cell.GetItemAt(0);
  const FCNoteEntry* second = cell.GetItemAt(1);
  const FCNoteEntry* third = cell.GetItemAt(2);
  // 146 bytes are one whole entry: 16 bytes of its own and room for 13 notes of 10 bytes.
  EXPECT_EQ(std::memcmp(first->GetEntryData(), layer0[0].data(), 146), 0);
  EXPECT_EQ(std::memcmp(second->GetEntryData(), layer3[0].data(), 146), 0);
  // Exactly one entry further on in the same memory. Entries copied out of the frame one by one
  // would have no reason to lie side by side like this.
  EXPECT_EQ(third->GetEntryData(), second->GetEntryData() + 146);
  EXPECT_EQ(second->GetFrame(), third->GetFrame());
  EXPECT_NE(first->GetFrame(), second->GetFrame());
  for (const FCNoteEntry* entry : {first, second, third}) {
    EXPECT_EQ(entry->GetStaff(), kStaff);
    EXPECT_EQ(entry->GetHeaderValue(), kMeasure);
  }
  EXPECT_EQ(first->Previous(), nullptr);
  // The cell numbers its entries across layers, but Next and Previous do not cross from one frame
  // to another. Code that walks a whole cell has to go by index, or it stops at the end of a
  // layer.
  EXPECT_EQ(first->Next(), nullptr) << "entries link within their frame only";
  EXPECT_EQ(second->Previous(), nullptr);
  EXPECT_EQ(second->Next(), third);
  EXPECT_EQ(third->Previous(), second);
  EXPECT_EQ(third->Next(), nullptr);

  EXPECT_EQ(first->GetCount(), 1);
  ASSERT_EQ(third->GetCount(), 3);
  for (int32_t k = 0; k < 3; ++k) {
    // GetItemAt on an entry returns a more general type, so the cast also checks that the items
    // are notes.
    const FCNote* note = dynamic_cast<const FCNote*>(third->GetItemAt(k));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetIndex(), k);
    EXPECT_EQ(note->GetEntry(), third);
    // Notes are views too: they start 16 bytes into the entry and take 10 bytes each, so note 2 is
    // at 16 + 20 = 36.
    EXPECT_EQ(note->GetNoteData(), third->GetEntryData() + 16 + 10 * k);
  }
}

TEST_F(NoteEntryCells, ARefusedFrameFailsTheLoadAndEveryFrameGoesBack) {
  struct Case {
    int32_t refusedLayer;
    std::vector<uint32_t> layers;
  };
  // The layers are asked for in order up to and including the refused one. With layer 1 refused,
  // layers 0 and 1 are requested but only layer 0 gives a frame, which is why the number handed
  // out equals the refused layer.
  const Case cases[] = {{0, {0}}, {1, {0, 1}}, {3, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    // A new start for each case: the frame counts below are for one load, and the refusal of the
    // case before must not stop this one early.
    SetUp();
    Store().Refuse(Refusal::Frames().Layer(c.refusedLayer));
    FCNoteEntryCell cell(kMeasure, kStaff);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    EXPECT_FALSE(cell.Load()) << "layer " << c.refusedLayer;
    EXPECT_EQ(cell.GetCount(), 0);
    EXPECT_EQ(LayersRequested(), c.layers);
    EXPECT_EQ(Frames().handedOut, static_cast<size_t>(c.refusedLayer));
    // The cell is still alive here, so it is the failed Load itself that gives back the frames it
    // had already received, not the destructor.
    EXPECT_TRUE(Frames().AllReturnedOnce()) << "layer " << c.refusedLayer;
  }
}

TEST_F(NoteEntryCells, ACellHandsItsFramesBackBeforeEachLoadAndWhenDestroyed) {
  // Held by pointer so that the test can destroy the cell at a chosen point and look at the counts
  // afterwards.
  std::unique_ptr<FCNoteEntryCell> cell(new FCNoteEntryCell(kMeasure, kStaff));
  cell->LayerSelection = FCNoteEntryCell::kAllLayers;
  ASSERT_TRUE(cell->Load());
  EXPECT_EQ(Frames().outstanding, 4u);
  // A second load on the same cell must first give back the four frames of the first. That makes 8
  // handed out and 4 returned, and the count stays 3 because the old entries go with their frames.
  ASSERT_TRUE(cell->Load());
  EXPECT_EQ(Frames().handedOut, 8u);
  EXPECT_EQ(Frames().returned, 4u);
  EXPECT_EQ(cell->GetCount(), 3);

  // This load gives back the four frames held, gets layers 0 and 1, fails at layer 2 and returns
  // those two as well. With the four of the last load, 8 + 2 + 4 = 14 frames are handed out in the
  // whole test.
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
  // Measure 4 exists but has no entries. The host still hands out one frame per layer, and the
  // cell has to keep all four for giving back even though it has nothing to show.
  FCNoteEntryCell cell(4, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  EXPECT_TRUE(cell.Load());
  EXPECT_EQ(cell.GetCount(), 0);
  EXPECT_EQ(Frames().outstanding, 4u);
}

TEST_F(NoteEntryCells, ACellBeyondTheDocumentDoesNotLoad) {
  // The document has 6 measures, so 7 is the first one past the end. Unlike an empty measure, it
  // makes the load fail.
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
    // The count falls from 4 to 1 while four frames are held. A destructor that asked the host
    // again how many layers there are would return one frame and leave three behind.
    Document().maxLayers = 1;
  }
  EXPECT_TRUE(Frames().AllReturnedOnce());
  EXPECT_EQ(Frames().returned, 4u);
}

// The layer count asked once per cell -------------------------------------------------

struct LayerCountCase {
  const char* name;
  int16_t layers;
  std::vector<bool> shown;  // the host's shown flags, layer by layer; missing ones read hidden
};

// Every cell of generated documents, loaded with every layer selection that
// asks the host which layers are shown, under a table of layer counts and
// hidden layers: the host is asked the layer count once per load, and the cell
// holds exactly the entries the document keeps in the selected layers, in
// layer order, as when the count was asked at every layer.
TEST_F(NoteEntryCells, TheLayerCountAskedOnceFindsTheEntriesOfTheSelectedLayers) {
  // There are 24 flags for a host of 20 layers, so the last four belong to layers that do not
  // exist and must have no effect.
  const std::vector<bool> everyOther = {true, false, true, false, true, false, true, false,
                                        true, false, true, false, true, false, true, false,
                                        true, false, true, false, true, false, true, false};
  // In the case with eight layers and two flags, only layer 1 is shown. The shown selection then
  // reads one layer and the hidden selection the other seven, 0 and 2 to 7.
  const LayerCountCase cases[] = {
      {"no layers", 0, {}},
      {"one layer", 1, {true}},
      {"two, the second hidden", 2, {true, false}},
      {"four shown", 4, {true, true, true, true}},
      {"four, layers 1 and 3 hidden", 4, {true, false, true, false}},
      {"four hidden", 4, {false, false, false, false}},
      {"eight, flags for two only", 8, {false, true}},
      {"twenty, every other hidden", 20, everyOther},
  };
  const int32_t selections[] = {FCNoteEntryCell::kAllLayers, FCNoteEntryCell::kShownLayers,
                                FCNoteEntryCell::kHiddenLayers};
  size_t cellsWithEntries = 0;
  for (uint32_t seed = 1812u; seed < 1812u + 3; ++seed) {
    simhost::GeneratorSettings settings;
    settings.parts = 2;
    settings.stavesPerPart = 2;
    settings.measures = 12;
    simhost::SimDocument generated = simhost::GenerateDocument(seed, settings);
    // Entries in the higher layers too: each cell's layer-0 entries again in
    // a layer of its own.
    std::map<simhost::CellKey, std::vector<simhost::EntryBytes>> spread = generated.entries;
    for (const auto& cell : generated.entries) {
      if (cell.first.layer != 0 || cell.second.empty()) continue;
      simhost::CellKey higher = cell.first;
      // The result is between 2 and 23. Staff 1 in measure 3, for example, goes to layer 2 + 4 %
      // 22 = 6. Some cells can land above the layer count of a case, and those entries must then
      // stay out of the result.
      higher.layer = static_cast<int16_t>(2 + (cell.first.measure + cell.first.staff) % 22);
      spread[higher] = cell.second;
    }
    generated.entries = spread;
    // Only staves of the part currently shown are used. They come from its system staff records
    // with number 0, whose first word is the staff.
    const simhost::SimPart* shownPart = generated.FindPart(generated.currentPartID);
    ASSERT_NE(shownPart, nullptr);
    std::vector<int16_t> staves;
    for (const auto& record : shownPart->records)
      if (record.first.tag == simhost::kTagSystemStaff && record.first.number == 0)
        staves.push_back(static_cast<int16_t>(WordOf(record.second.data(), 0)));
    ASSERT_FALSE(staves.empty()) << "seed " << seed;

    for (const LayerCountCase& c : cases) {
      for (const int32_t selection : selections) {
        generated.maxLayers = c.layers;
        generated.shownLayers = c.shown;
        // The document is opened again for each combination, because the layer count and the flags
        // are part of it.
        Host().Documents().Open(generated);
        // The expected selection is worked out here from the flags alone, apart from the cell's
        // own code. The size is tested before the flag is read, so a layer without a flag counts
        // as hidden.
        const auto isSelected = [&](int32_t layer) {
          if (selection == FCNoteEntryCell::kAllLayers) return true;
          const bool shown = static_cast<size_t>(layer) < c.shown.size() && c.shown[layer];
          return selection == FCNoteEntryCell::kShownLayers ? shown : !shown;
        };
        // Built in rising order, which is also the order in which the cell must list its entries.
        std::vector<int16_t> layersRead;
        for (int32_t layer = 0; layer < c.layers; ++layer)
          if (isSelected(layer)) layersRead.push_back(static_cast<int16_t>(layer));
        for (int16_t staff : staves) {
          for (int16_t measure = 1; measure <= settings.measures; ++measure) {
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << ", " << c.name << ", selection " << selection
                         << ", staff " << staff << ", measure " << measure);
            // Pointers into the generated document, which stays unchanged while they are in use,
            // so the entries need not be copied.
            std::vector<const simhost::EntryBytes*> expected;
            for (int16_t layer : layersRead) {
              const auto stored = generated.entries.find(simhost::CellKey{staff, measure, layer});
              if (stored == generated.entries.end()) continue;
              for (const simhost::EntryBytes& entry : stored->second) expected.push_back(&entry);
            }
            // Without this the counts of host calls below would add up over all cells loaded so
            // far.
            Log().Clear();
            FCNoteEntryCell cell(measure, staff);
            cell.LayerSelection = selection;
            EXPECT_TRUE(cell.Load());
            // Holds for a host with no layers too: the count is asked once, no frame is loaded,
            // and the load succeeds with an empty cell.
            EXPECT_EQ(CallsTo("FX_GetMaxLayers"), 1u);
            EXPECT_EQ(CallsTo("FX_LoadTGF"), layersRead.size());
            // An assertion that ends the test, since the loop below would otherwise ask for items
            // the cell does not have.
            ASSERT_EQ(cell.GetCount(), static_cast<int32_t>(expected.size()));
            for (size_t k = 0; k < expected.size(); ++k)
              EXPECT_EQ(std::memcmp(cell.GetItemAt(static_cast<int32_t>(k))->GetEntryData(),
                                    expected[k]->data(), FCNoteEntry::kEntrySize),
                        0)
                  << "entry " << k;
            if (!expected.empty()) ++cellsWithEntries;
          }
        }
      }
    }
  }
  EXPECT_TRUE(Frames().AllReturnedOnce());
  // Enough cells with entries, or the table shows little.
  EXPECT_GT(cellsWithEntries, 200u);
}

// An empty cell of a four-layer host under a multimeasure rest, as the rest
// check loads it: the layer count, then slot, frame and hand-back per layer.
TEST_F(NoteEntryCells, AnEmptyCellOfAFourLayerHostCostsThirteenHostCalls) {
  // Created and deleted by hand so that the calls of the destructor are in the log before it is
  // compared.
  FCNoteEntryCell* cell = new FCNoteEntryCell(4, kStaff);
  cell->LayerSelection = FCNoteEntryCell::kAllLayers;
  ASSERT_TRUE(cell->Load());
  delete cell;
  const std::vector<std::string> perLayer = {"FX_InstToSlot", "FX_LoadTGF"};
  // One call for the layer count, two for each of four layers and four to give the frames back: 1
  // + 8 + 4 = 13. The frames go back together at the end, not layer by layer, and with no entries
  // there is no call to turn the slot back into a staff.
  std::vector<std::string> expected = {"FX_GetMaxLayers"};
  for (int layer = 0; layer < 4; ++layer)
    expected.insert(expected.end(), perLayer.begin(), perLayer.end());
  for (int layer = 0; layer < 4; ++layer) expected.push_back("FX_FreeTGF");
  EXPECT_EQ(HostCalls(), expected);
}

// Layer counts beyond the frame table ------------------------------------------------

// Entries in layers the table has no room for could never be seen: a cell of
// such a host reads nothing, whichever layers are selected.
TEST_F(NoteEntryCells, ALayerCountBelowZeroOrBeyondTheTableIsAnUnexpectedAnswer) {
  // The table holds 20 layers, so 21 is the first count too many. The negative counts make sure
  // that a check of the upper end alone is not enough.
  const int16_t counts[] = {21, 24, 32767, -1, -32768};
  // The last two both pick layer 0, which would fit in the table, and kNoLayers needs no frame at
  // all. The load fails all the same, because the count is checked before the selection matters.
  const int32_t selections[] = {FCNoteEntryCell::kAllLayers,
                                FCNoteEntryCell::kShownLayers,
                                FCNoteEntryCell::kHiddenLayers,
                                FCNoteEntryCell::kNoLayers,
                                1,
                                0x100};
  for (const int16_t count : counts) {
    for (const int32_t selection : selections) {
      SetUp();
      Document().maxLayers = count;
      Document().shownLayers.assign(24, true);
      // The counter runs on from earlier cases, so the tests look at how far it moves, not at its
      // value.
      const uint32_t before = hostbridge::UnexpectedAnswerCount();
      FCNoteEntryCell* cell = new FCNoteEntryCell(kMeasure, kStaff);
      cell->LayerSelection = selection;
      EXPECT_FALSE(cell->Load()) << count << " layers, selection " << selection;
      EXPECT_EQ(cell->GetCount(), 0);
      // The load ends at the layer count: no slot is looked up and no frame requested, so the
      // destructor has nothing to give back either.
      EXPECT_EQ(HostCalls(), std::vector<std::string>{"FX_GetMaxLayers"});
      EXPECT_EQ(hostbridge::UnexpectedAnswerCount() - before, 1u);
      delete cell;
      EXPECT_EQ(Frames().handedOut, 0u);
    }
  }
}

TEST_F(NoteEntryCells, AsManyLayersAsTheTableHoldsAreAllRead) {
  DocumentBuilder builder = Builder(20);
  // Layer 19 is the last of twenty, so its entries are found only if the table is used to its very
  // end.
  builder.Entries(kStaff, kMeasure, 19, 4, 1);
  Open(builder);
  FCNoteEntryCell cell(kMeasure, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  const uint32_t before = hostbridge::UnexpectedAnswerCount();
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(Frames().handedOut, 20u);
  EXPECT_EQ(cell.GetCount(), 7) << "1 + 2 entries in layers 0 and 3, 4 in layer 19";
  EXPECT_EQ(hostbridge::UnexpectedAnswerCount(), before);
}

// Frames no host gives ----------------------------------------------------------------

TEST_F(NoteEntryCells, AFrameWhoseEntriesCannotBeReadIsAnUnexpectedAnswer) {
  struct Case {
    const char* what;
    int16_t count;
    // Where the first entry is, from the frame's address; or a fixed one.
    std::function<uintptr_t(uintptr_t frame)> firstEntry;
    bool sound;
  };
  const auto after = [](uintptr_t frame) { return frame + 24; };
  // An entry is 146 bytes long. At 140 bytes before the frame it would end 6 bytes into the
  // header. At UINTPTR_MAX - 146 the first of two entries still fits and the second runs past the
  // highest address. With a count of 0 the address does not matter, so null is accepted there.
  const Case cases[] = {
      {"negative count", -1, after, false},
      {"count read as negative", static_cast<int16_t>(0x8000), after, false},
      {"null first entry", 2, [](uintptr_t) { return uintptr_t{0}; }, false},
      {"entries over the header", 1, [](uintptr_t frame) { return frame + 4; }, false},
      {"entries ending inside the header", 1, [](uintptr_t frame) { return frame - 140; }, false},
      {"entries past the end of the address space", 2,
       [](uintptr_t) { return UINTPTR_MAX - FCNoteEntry::kEntrySize; }, false},
      {"no entries at a null address", 0, [](uintptr_t) { return uintptr_t{0}; }, true},
  };
  for (const Case& c : cases) {
    SetUp();
    // The change is made to the frames as the host hands them out. The fields are written with
    // memcpy because the frame is a plain block of bytes.
    Store().SetFrameTamper([&c](const simhost::CellKey&, uint8_t* frame, size_t) {
      std::memcpy(frame + simhost::kFrameEntryCount, &c.count, sizeof(c.count));
      const uintptr_t first = c.firstEntry(reinterpret_cast<uintptr_t>(frame));
      std::memcpy(frame + simhost::kFrameFirstEntry, &first, sizeof(first));
    });
    const uint32_t before = hostbridge::UnexpectedAnswerCount();
    {
      FCNoteEntryCell cell(kMeasure, kStaff);
      cell.LayerSelection = FCNoteEntryCell::kAllLayers;
      EXPECT_EQ(cell.Load(), c.sound) << c.what;
      EXPECT_EQ(cell.GetCount(), 0) << c.what;
      // Layer 0 is read first and already fails in the unsound cases, so one frame is handed out.
      // The sound case goes on through all four layers.
      EXPECT_EQ(Frames().handedOut, c.sound ? 4u : 1u) << c.what << ": read no further";
    }
    EXPECT_EQ(hostbridge::UnexpectedAnswerCount() - before, c.sound ? 0u : 1u) << c.what;
    // A frame that cannot be read still belongs to the host and must be given back like the
    // others.
    EXPECT_TRUE(Frames().AllReturnedOnce()) << c.what;
  }
}

TEST_F(NoteEntryCells, NoteCountsAreTakenAsFarAsTheEntryHasRoom) {
  struct Case {
    int16_t noteCount;
    int32_t notes;
  };
  // An entry of 146 bytes has room for (146 - 16) / 10 = 13 notes. A count of 14 or 200 is cut to
  // 13 and a negative one becomes 0, so no note view reaches outside its entry.
  const Case cases[] = {{-5, 0}, {0, 0}, {13, 13}, {14, 13}, {200, 13}, {-32768, 0}};
  for (const Case& c : cases) {
    SetUp();
    Document().entries.clear();
    DocumentBuilder builder = Builder(4);
    // The usual entries are removed, so the entry made here is the only one in the document.
    builder.Get().entries.clear();
    builder.Entry(kStaff, kMeasure, 1, DocumentBuilder::MakeEntry(c.noteCount, 9));
    Open(builder);
    FCNoteEntryCell cell(kMeasure, kStaff);
    // Selection 2 is counted from one and reads layer 1, where the entry was put.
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
  // The measure comes first and the staff second, in FCNoteEntryCell too. Both are plain numbers,
  // so exchanging them compiles without a word.
  FCCell named(3, 4);
  EXPECT_STREQ(cell.ClassName(), "FCNoteEntryCell");
  EXPECT_STREQ(note.ClassName(), "FCNote");
  EXPECT_STREQ(named.ClassName(), "FCCell");
  EXPECT_EQ(named.GetMeasure(), 3);
  EXPECT_EQ(named.GetStaff(), 4);
  // A cell whose selection is not set uses 0 and so reads the shown layers only. Code that needs
  // hidden layers as well has to set LayerSelection before Load.
  EXPECT_EQ(cell.LayerSelection, 0);
  EXPECT_EQ(cell.frameLoadFlag, 1);
}

}  // namespace
