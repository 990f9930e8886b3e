// The stand-in host's edits: cancel discards, end commits under the name,
// undo and redo restore the documents byte for byte.
#include <gtest/gtest.h>

#include "tests/common/HostTestFixture.h"

namespace {

// Drives edits through the host's FX_ calls and checks the outcome in two places: the record map
// of the current document's first part, and the edit history behind Host().Edits(). A test writes
// a page, copies the map, opens an edit, writes again and then cancels or ends it. Undo and redo
// are judged by comparing whole maps, so a record added, lost or altered by a single byte fails.
class HostEdits : public HostTestFixture {
 protected:
  // Hands out the live map by reference; a test that needs an earlier state must copy it before
  // the next write.
  simhost::RecordMap& ScoreRecords() { return Host().Documents().Current().parts[0].records; }
  void WritePage(uint16_t number, uint8_t fill) {
    ScoreRecords()[simhost::RecordKey{simhost::kTagPage, number, 0, 0}] =
        std::vector<uint8_t>(22, fill);
  }
};

TEST_F(HostEdits, CancelDiscardsEveryChangeSinceTheStart) {
  WritePage(1, 0x11);
  const simhost::RecordMap before = ScoreRecords();
  ASSERT_NE(FX_StartFinaleEdit_UTF16(u"Change"), 0);
  WritePage(1, 0x22);
  // Page 2 did not exist at the start, so cancelling has to remove a record as well as restore
  // page 1.
  WritePage(2, 0x33);
  FX_CancelFinaleEdit();
  EXPECT_EQ(ScoreRecords(), before);
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
}

TEST_F(HostEdits, EndCommitsOneNamedEditThatUndoAndRedoReplay) {
  WritePage(1, 0x11);
  const simhost::RecordMap before = ScoreRecords();
  FX_StartFinaleEdit_UTF16(u"Copy Layout ( from Oboe)");
  WritePage(1, 0x22);
  FX_EndFinaleEdit();
  const simhost::RecordMap after = ScoreRecords();

  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Oboe)");
  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(ScoreRecords(), before);
  EXPECT_FALSE(Host().Edits().Undo()) << "only one edit to undo";
  ASSERT_TRUE(Host().Edits().Redo());
  EXPECT_EQ(ScoreRecords(), after);
}

TEST_F(HostEdits, NarrowNameIsWidenedByteForByte) {
  // The byte 0xE9 must become 0x00E9. Widened as a signed char it would come out as 0xFFE9.
  FX_StartFinaleEdit("Caf\xE9");
  FX_EndFinaleEdit();
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, std::u16string(u"Caf\u00E9"));
}

TEST_F(HostEdits, ARefusedStartOpensNothing) {
  Host().Edits().RefuseNextStart();
  EXPECT_EQ(FX_StartFinaleEdit_UTF16(u"Refused"), 0);
  EXPECT_FALSE(Host().Edits().IsOpen());
  FX_EndFinaleEdit();  // the bridge still balances its count
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
}

TEST_F(HostEdits, TheLogTellsWhichCallsCameInsideAnEdit) {
  FX_GetCurrentPartID();
  FX_StartFinaleEdit_UTF16(u"Edit");
  FX_GetCurrentPartID();
  FX_EndFinaleEdit();
  std::vector<simhost::HostCall> calls = Log().CallsTo("FX_GetCurrentPartID");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].insideEdit);
  EXPECT_TRUE(calls[1].insideEdit);
}

}  // namespace
