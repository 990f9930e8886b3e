// Document data against a host that lacks some of its functions: the bridge's
// defaults are what the record classes, parts and cells then work with.
// Native only: here the stand-in host can leave functions out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCPart.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;

constexpr int16_t kStaff = 5;
constexpr int16_t kMeasure = 2;

class MissingHostFunctions : public DocumentFixture {
 protected:
  // CellsWorkWithTheFrameDefaults calls this again for each of its cases, so it has to be
  // repeatable within one test.
  void SetUp() override {
    DocumentFixture::SetUp();
    // Parts 1 and 2; staves 3 and 5 in slots 1 and 2; measure 2 of staff 5
    // has one entry in layer 0 and two in layer 3.
    DocumentBuilder builder;
    builder.Score().Staves({3, kStaff}).Measures(6);
    builder.Part(1, "Flute");
    builder.Part(2, "Oboe");
    builder.Slot(3, 1).Slot(kStaff, 2);
    builder.Entries(kStaff, kMeasure, 0, 1, 1).Entries(kStaff, kMeasure, 3, 2, 3);
    Open(builder);
  }
  // Reads the layer, the fourth argument, out of each logged FX_LoadTGF call, in the order of the
  // log.
  std::vector<uint32_t> LayersRequested() {
    std::vector<uint32_t> layers;
    for (const simhost::HostCall& call : Log().CallsTo("FX_LoadTGF"))
      layers.push_back(call.args[3]);
    return layers;
  }
};

TEST_F(MissingHostFunctions, WithoutTheNextIDFunctionThePartListHoldsTheScoreOnly) {
  Host().SetMissing("FX_GetNextPartID");
  FCParts parts;
  EXPECT_EQ(parts.LoadAll(), 1);
}

TEST_F(MissingHostFunctions, WithoutTheCurrentPartAndDocumentAPartGetsTheDefaults) {
  // Without these two the part gets 0xFFFF as its ID and 0 as its document. The list still loads
  // its three parts, but finds none of them to be the current one.
  Host().SetMissing("FX_GetCurrentPartID");
  Host().SetMissing("FX_GetCurrentEnigmaDocument");
  FCPart current(FCPart::kCurrentPart);
  EXPECT_EQ(current.GetPartID(), 0xFFFF);
  EXPECT_EQ(current.GetDocument(), 0);
  FCParts parts;
  ASSERT_EQ(parts.LoadAll(), 3);
  EXPECT_EQ(parts.GetCurrent(), nullptr);
}

TEST_F(MissingHostFunctions, CellsWorkWithTheFrameDefaults) {
  struct Case {
    const char* missing;
    int32_t selection;
    bool loads;
    int32_t entries;
    int16_t staff;
  };
  // With all layers the count is 3: one entry in layer 0 plus two in layer 3. Without
  // FX_SlotToInst the entries still load, but report staff 0 instead of 5.
  const Case cases[] = {
      {"FX_LoadTGF", FCNoteEntryCell::kAllLayers, false, 0, 0},
      {"FX_InstToSlot", FCNoteEntryCell::kAllLayers, false, 0, 0},  // slot 0 shows no staff
      {"FX_SlotToInst", FCNoteEntryCell::kAllLayers, true, 3, 0},
      {"FX_GetShowLayer", FCNoteEntryCell::kShownLayers, true, 0, 0},        // none shown
      {"FX_GetShowLayer", FCNoteEntryCell::kHiddenLayers, true, 3, kStaff},  // all hidden
  };
  for (const Case& c : cases) {
    SetUp();
    Host().SetMissing(c.missing);
    {
      FCNoteEntryCell cell(kMeasure, kStaff);
      cell.LayerSelection = c.selection;
      EXPECT_EQ(cell.Load(), c.loads) << c.missing;
      EXPECT_EQ(cell.GetCount(), c.entries) << c.missing;
      if (cell.GetCount() > 0) {
        EXPECT_EQ(cell.GetItemAt(0)->GetStaff(), c.staff) << c.missing;
      }
    }
    // The inner block has destroyed the cell by now, so frames it held to its end count as well.
    EXPECT_TRUE(Store().Frames().AllReturnedOnce()) << c.missing;
  }
}

TEST_F(MissingHostFunctions, WithoutTheLayerCountFourLayersAreRead) {
  // Six differs from the default of four, so layers 0 to 3 below can't have come from the
  // document.
  Document().maxLayers = 6;
  Host().SetMissing("FX_GetMaxLayers");
  FCNoteEntryCell cell(kMeasure, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  EXPECT_TRUE(cell.Load());
  EXPECT_EQ(LayersRequested(), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(MissingHostFunctions, WithoutFreeTGFFramesAreDroppedFromTheCell) {
  Host().SetMissing("FX_FreeTGF");
  {
    FCNoteEntryCell cell(kMeasure, kStaff);
    // One layer gives one frame per load. The second load drops the first frame and the cell's end
    // drops the other, which makes the two outstanding below.
    cell.LayerSelection = 1;
    ASSERT_TRUE(cell.Load());
    ASSERT_TRUE(cell.Load());
  }
  EXPECT_EQ(Store().Frames().returned, 0u);
  EXPECT_EQ(Store().Frames().badFrees, 0u);
  EXPECT_EQ(Store().Frames().outstanding, 2u) << "the host never got them back";
}

TEST_F(MissingHostFunctions, WithoutTheRecordStoreNothingLoads) {
  Host().SetModuleName("");
  FCParts parts;
  // Not even the score is listed here, while a missing FX_GetNextPartID still leaves it in.
  EXPECT_EQ(parts.LoadAll(), 0);
  FCNoteEntryCell cell(kMeasure, kStaff);
  cell.LayerSelection = FCNoteEntryCell::kAllLayers;
  EXPECT_FALSE(cell.Load());
}

}  // namespace
