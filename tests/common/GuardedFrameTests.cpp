// Note-entry frames on guarded pages: the stand-in host places each frame so
// that it ends where its pages end and makes every page inaccessible when the
// frame is handed back, so that a read past a frame or after FX_FreeTGF
// faults at once. The plug-in's cells work on such frames as on any others.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "framework/data/FCNoteEntryCell.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;

// Whether a read of the byte faults, asked without faulting.
bool Readable(const void* address) {
#ifdef _WIN32
  return IsBadReadPtr(address, 1) == FALSE;
#else
  // The kernel reads the byte for the pipe and answers EFAULT where it cannot.
  int ends[2];
  if (pipe(ends) != 0) return false;
  const bool read = write(ends[1], address, 1) == 1;
  close(ends[0]);
  close(ends[1]);
  return read;
#endif
}

class GuardedFrames : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Measures(3);
    builder.Entries(1, 2, 0, 3).Entries(1, 2, 2, 40).Entries(2, 3, 1, 1);
    Open(builder);
    Store().SetGuardedFrames(true);
  }
};

TEST_F(GuardedFrames, AFrameEndsAtAnInaccessiblePageAndBecomesInaccessibleWhenHandedBack) {
  struct Case {
    const char* what;
    int16_t staff, measure, layer;
    size_t entries;
  };
  const Case cases[] = {
      {"an empty cell", 2, 1, 0, 0},
      {"three entries", 1, 2, 0, 3},
      {"a frame of several pages", 1, 2, 2, 40},
  };
  for (const Case& c : cases) {
    uint8_t* frame =
        static_cast<uint8_t*>(FX_LoadTGF(0, FX_InstToSlot(c.staff, 0), c.measure, c.layer, 1));
    ASSERT_NE(frame, nullptr) << c.what;
    const size_t size = 24 + 146 * c.entries;
    EXPECT_EQ(WordOf(frame, simhost::kFrameEntryCount), c.entries) << c.what;
    EXPECT_TRUE(Readable(frame)) << c.what;
    EXPECT_TRUE(Readable(frame + size - 1)) << c.what;
    EXPECT_FALSE(Readable(frame + size)) << c.what << ": the byte after the frame";
    FX_FreeTGF(frame);
    EXPECT_FALSE(Readable(frame)) << c.what << ": after FX_FreeTGF";
    EXPECT_FALSE(Readable(frame + size - 1)) << c.what << ": after FX_FreeTGF";
  }
  EXPECT_TRUE(Store().Frames().AllReturnedOnce());
}

TEST_F(GuardedFrames, ASecondFreeIsRecognisedAndTouchesNothing) {
  void* frame = FX_LoadTGF(0, FX_InstToSlot(1, 0), 2, 0, 1);
  ASSERT_NE(frame, nullptr);
  FX_FreeTGF(frame);
  FX_FreeTGF(frame);
  EXPECT_EQ(Store().Frames().returned, 1u);
  EXPECT_EQ(Store().Frames().badFrees, 1u);
}

TEST_F(GuardedFrames, CellsReadTheirEntriesAndHandEveryFrameBack) {
  {
    FCNoteEntryCell cell(2, 1);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    ASSERT_TRUE(cell.Load());
    EXPECT_EQ(cell.GetCount(), 43);
    EXPECT_EQ(cell.GetItemAt(42)->GetNoteCount(), 1);
    ASSERT_TRUE(cell.Load()) << "a second load hands the first frames back first";
  }
  EXPECT_EQ(Store().Frames().handedOut, 8u);
  EXPECT_TRUE(Store().Frames().AllReturnedOnce());
}

}  // namespace
