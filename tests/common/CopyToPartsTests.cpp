// The layout copy onto several parts at once and the verdicts that say
// beforehand which parts can take it: verdict texts for a table of parts,
// verdicts that read the host only, and, on generated documents, verdicts
// that say exactly what the copy does and a copy that gives each ready part
// what a copy onto it alone gives it, in one edit that undo and redo take
// back and bring back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "copy/FCPartJudging.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "simhost/DocumentGenerator.h"
#include "tests/common/CopyOracle.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/LoadedParts.h"
#include "tests/common/SeededRandom.h"

namespace {

using copytest::LoadedParts;
using copytest::SeveralCopy;
using simhost::DocumentBuilder;
using simhost::HostCallKind;
using simhost::Refusal;
using simhost::SimDocument;

// Null text compares as an empty string; std::u16string must not be built from a null pointer.
std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

// Counts the calls that save, delete or create a record, whether or not the host accepted them.
// Switching the shown part and starting or cancelling an edit are not in the sum, so a test can
// expect 0 here although an edit was opened.
size_t Writes(const simhost::CallLog& log) {
  return log.Count("FX_SaveEData") + log.Count("FX_DeleteEData") + log.Count("FX_CreateEData");
}

// The fixture's document has one part for each verdict the tests need, all measured against Flute
// as the source. What stands in the way of a part is fixed by its staff count and by where its
// notes lie, so a change to a rest or an entry here shifts the expected verdicts of most tests
// below.
class CopyToParts : public HostTestFixture {
 protected:
  // Flute (1) with one staff and rests over 13-16, 20-21 and 41; Oboe (2,
  // shown) ready; Horns (3) with two staves; Violin (4) with notes under
  // the rests in 13, 14, 15, 16 and 41; Viola (5) with a note only in 17,
  // where no rest is. Each part has its own pages and systems.
  static DocumentBuilder Orchestra() {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3, 4, 5, 6}).Pages(2).Measures(48).Systems(4, 12);
    builder.Part(1, "Flute").Staves({1}).Pages(3).Measures(48).Systems(6, 8);
    // The second argument is the measure after the rest's last one: (13, 17) covers 13 to 16, and
    // (41, 42) covers 41 alone.
    builder.Part(1, "Flute")
        .MultiMeasureRest(13, 17)
        .MultiMeasureRest(20, 22)
        .MultiMeasureRest(41, 42);
    builder.Part(2, "Oboe").Staves({2}).Pages(5).Measures(48).Systems(8, 6);
    builder.Part(3, "Horns").Staves({3, 4}).Pages(4).Measures(48).Systems(6, 8);
    builder.Part(4, "Violin").Staves({5}).Pages(4).Measures(48).Systems(6, 8);
    builder.Part(5, "Viola").Staves({6}).Pages(4).Measures(48).Systems(6, 8);
    // The first argument is a staff, not a part: staff 5 is Violin's, and staff 6 below is
    // Viola's, though Viola is part 5.
    for (int16_t measure : {13, 14, 15, 16, 41}) builder.Entries(5, measure, 0, 1);
    builder.Entries(6, 17, 1, 2);
    builder.CurrentPart(2);
    return builder;
  }
};

// Verdicts -------------------------------------------------------------------------

struct VerdictCase {
  // One row judges one destination against Flute. The text is the whole description expected, and
  // "ready" also stands for the flag, so a row needs no separate field for it.
  uint16_t part;
  bool rests;
  const char16_t* text;
};

// Consecutive blocked measures are joined in the text: 13, 14, 15, 16 and 41 become "13–16, 41".
// Measures 20 and 21 lie under a rest too, but Violin has no notes there, so they are not named.
// Viola is the boundary case: its note in 17 is in the first measure after the rest over 13 to 16
// and blocks nothing.
TEST_F(CopyToParts, VerdictsNameWhatStopsEachPart) {
  const VerdictCase cases[] = {
      {2, true, u"ready"},
      {3, true, u"2 staves (Flute has 1)"},
      {4, true, u"notes under Flute's multi-measure rests in measures 13\u201316, 41"},
      {4, false, u"ready"},  // without the rests nothing is in the way
      {5, true, u"ready"},
  };
  const SimDocument document = Orchestra().Build();
  for (const VerdictCase& c : cases) {
    Host().Documents().Open(document);
    LoadedParts loaded;
    FCString sourceName;
    loaded.Find(1)->GetName(sourceName);
    std::vector<FCPartVerdict> verdicts;
    JudgeParts(loaded.Find(1), c.rests, {loaded.Find(c.part)}, verdicts);
    ASSERT_EQ(verdicts.size(), 1u);
    FCString text;
    verdicts[0].Describe(sourceName, text);
    EXPECT_EQ(Text(text), c.text) << "part " << c.part << (c.rests ? " with" : " without")
                                  << " rests: " << copytest::Printable(Text(text));
    // Ties the flag to the text, so that a part described as ready cannot be refused, nor a part
    // with an obstacle be taken.
    EXPECT_EQ(verdicts[0].IsReady(), std::u16string(c.text) == u"ready");
  }
}

// The verdicts are filled in by hand, because the orchestra gives only the plural forms. One staff
// and one blocked measure must read "staff" and "measure", and a change of kind must not let the
// staff counts set earlier show up in the second text.
TEST_F(CopyToParts, VerdictTextsForSingleNumbers) {
  FCString flute;
  flute.SetCString("Flute");
  FCPartVerdict verdict;
  FCString text;
  verdict.kind = FCPartVerdict::kStaffCountDiffers;
  verdict.partStaffCount = 1;
  verdict.sourceStaffCount = 3;
  verdict.Describe(flute, text);
  EXPECT_EQ(Text(text), u"1 staff (Flute has 3)");
  verdict.kind = FCPartVerdict::kEntriesUnderRests;
  verdict.blockedMeasures = {7};
  verdict.Describe(flute, text);
  EXPECT_EQ(Text(text), u"notes under Flute's multi-measure rests in measure 7");
}

TEST_F(CopyToParts, VerdictsReadTheHostOnlyAndRestoreTheShownPart) {
  const SimDocument document = Orchestra().Build();
  Host().Documents().Open(document);
  LoadedParts loaded;
  // Cleared after the parts are loaded, so that the log holds the calls of the judging alone.
  Log().Clear();
  std::vector<FCPartVerdict> verdicts;
  JudgeParts(loaded.Find(1), true, {loaded.Find(2), loaded.Find(3), loaded.Find(4), loaded.Find(5)},
             verdicts);
  ASSERT_EQ(verdicts.size(), 4u);
  EXPECT_EQ(Writes(Log()), 0u);
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16") + Log().Count("FX_StartFinaleEdit"), 0u);
  EXPECT_EQ(Host().Documents().Current(), document)
      << simhost::DescribeDifferences(document, Host().Documents().Current());
  // Looking for notes under the rests loads frames, and each of them has to be freed again by the
  // time the verdicts are given.
  EXPECT_EQ(Host().Documents().Frames().outstanding, 0u);
}

TEST_F(CopyToParts, APartOfAnotherDocumentIsUnavailableAndNeverRead) {
  SimDocument otherDocument = Orchestra().Build();
  otherDocument.number = 2;
  // Both documents hold the same part numbers. LoadedParts takes the parts of the document current
  // when it is made, so first and second differ only in the document they belong to. Oboe would be
  // ready in its own document, as the table above shows, so its verdict here can come only from
  // belonging to the other one.
  Host().Documents().Open({Orchestra().Build(), otherDocument});
  LoadedParts first;
  Host().Documents().SetCurrentDocument(1);
  LoadedParts second;
  std::vector<FCPartVerdict> verdicts;
  JudgeParts(second.Find(1), true, {first.Find(2), second.Find(5)}, verdicts);
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_EQ(verdicts[0].kind, FCPartVerdict::kUnavailable);
  EXPECT_TRUE(verdicts[1].IsReady());
}

TEST_F(CopyToParts, AnUnreadableSourceLeavesNoPartReady) {
  SimDocument otherDocument = Orchestra().Build();
  otherDocument.number = 2;
  Host().Documents().Open({Orchestra().Build(), otherDocument});
  LoadedParts first;
  Host().Documents().SetCurrentDocument(1);
  LoadedParts second;
  // Part 1 exists in the current document as well, so a read by number alone would succeed and
  // give the wrong Flute. The count of loads has to start from zero here, after both sets of parts
  // are loaded, to show that this did not happen.
  Log().Clear();
  std::vector<FCPartVerdict> verdicts;
  // The source is in the document that is not current.
  JudgeParts(first.Find(1), true, {second.Find(2), second.Find(5)}, verdicts);
  ASSERT_EQ(verdicts.size(), 2u);
  for (const FCPartVerdict& verdict : verdicts)
    EXPECT_EQ(verdict.kind, FCPartVerdict::kUnavailable);
  EXPECT_EQ(Log().Count("FX_LoadEData"), 0u) << "nothing was read in its place";
}

// Rest records are numbered by their first measure, a signed word: a rest
// from measure -2 covers -2 to 1 and is in the way of a note in measure 1.
TEST_F(CopyToParts, ARestFromANegativeMeasureCoversTheMeasuresUpToItsEnd) {
  DocumentBuilder builder = Orchestra();
  // As an unsigned word the start would be 65534, beyond the end at 2, and the rest would cover
  // nothing: Viola would come out ready. Its other note, in 17, is under no rest, so measure 1 is
  // the only one blocked.
  builder.Part(1, "Flute").MultiMeasureRest(0xFFFE, 2);
  builder.Entries(6, 1, 0, 1);  // Viola plays in measure 1
  Host().Documents().Open(builder.Build());
  LoadedParts loaded;
  std::vector<FCPartVerdict> verdicts;
  JudgeParts(loaded.Find(1), true, {loaded.Find(5)}, verdicts);
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].kind, FCPartVerdict::kEntriesUnderRests);
  EXPECT_EQ(verdicts[0].blockedMeasures, (std::vector<int32_t>{1}));
}

// Each measure under the rests is read once, however many rests cover it:
// by the verdicts and by the copy's own judgement of each part.
TEST_F(CopyToParts, AMeasureUnderOverlappingRestsIsReadOnce) {
  // The rests now cover 13-16, 20-21, 41, 14-18 and 15-16. Taken one by one that is 4 + 2 + 1 + 5
  // + 2 = 14 measures, but only 9 different ones. The rest over 14-18 also puts Viola's note in 17
  // under a rest, so the part is blocked here, unlike in the plain orchestra.
  DocumentBuilder builder = Orchestra();
  builder.Part(1, "Flute").MultiMeasureRest(14, 19).MultiMeasureRest(15, 17);
  Host().Documents().Open(builder.Build());
  // Cells read, as measure/staff/layer.
  auto cellsRead = [&] {
    // The map's size tells how many different cells were read, and each value how often. Both are
    // checked, since 36 loads in all could also hide one cell read twice and another missed. The
    // measure is cast to a signed word, as rest records number their measures.
    std::map<std::string, int> cells;
    for (const simhost::HostCall& call : Log().CallsTo("FX_LoadTGF"))
      ++cells[std::to_string(static_cast<int16_t>(call.args[2])) + "/" +
              std::to_string(call.args[1]) + "/" + std::to_string(call.args[3])];
    return cells;
  };
  LoadedParts loaded;
  Log().Clear();
  std::vector<FCPartVerdict> verdicts;
  JudgeParts(loaded.Find(1), true, {loaded.Find(5)}, verdicts);
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0].blockedMeasures, (std::vector<int32_t>{17}));
  std::map<std::string, int> cells = cellsRead();
  // Measures 13 to 18 and 20, 21, 41 on Viola's staff, four layers each.
  EXPECT_EQ(cells.size(), 9u * 4u);
  for (const auto& cell : cells) EXPECT_EQ(cell.second, 1) << "cell " << cell.first;

  // Cleared again so that the copy's own judgement is counted apart from the one above. Viola is
  // the only destination and is blocked, so the copy fails, but it still reads every cell to name
  // all blocked measures.
  Log().Clear();
  SeveralCopy copy(loaded.Find(1), true, {loaded.Find(5)});
  EXPECT_FALSE(copy.result);
  cells = cellsRead();
  EXPECT_EQ(cells.size(), 9u * 4u);
  for (const auto& cell : cells) EXPECT_EQ(cell.second, 1) << "cell " << cell.first;
}

// The copy ---------------------------------------------------------------------------

TEST_F(CopyToParts, ReadyPartsTakeTheLayoutTheOthersStayAsTheyWere) {
  const SimDocument document = Orchestra().Build();
  Host().Documents().Open(document);
  LoadedParts loaded;
  // Horns fail on the staff count and Violin on its notes, so only the last of the three can be
  // written. A copy that gave up at the first part not ready would leave Viola as it was.
  SeveralCopy copy(loaded.Find(1), true, {loaded.Find(3), loaded.Find(4), loaded.Find(5)});
  ASSERT_TRUE(copy.result);
  EXPECT_EQ(copy.handler.GetWrittenCount(), 1);
  EXPECT_FALSE(copy.handler.GetDestination(0)->written);
  EXPECT_FALSE(copy.handler.GetDestination(1)->written);
  EXPECT_TRUE(copy.handler.GetDestination(2)->written);
  EXPECT_TRUE(copy.handler.undoable);

  const SimDocument& after = Host().Documents().Current();
  EXPECT_EQ(*after.FindPart(3), *document.FindPart(3));
  EXPECT_EQ(*after.FindPart(4), *document.FindPart(4));
  // The oracle copies onto the part that is shown, so Viola is made the shown part in a copy of
  // the document. The real copy starts with Oboe shown and has to go back to it, which is checked
  // separately.
  SimDocument shown5 = document;
  shown5.currentPartID = 5;
  const copytest::ExpectedCopy expected = copytest::ExpectCopy(shown5, 1, true, hostVersionWord);
  EXPECT_EQ(*after.FindPart(5), *expected.document.FindPart(5));
  EXPECT_EQ(after.currentPartID, 2);
  // One edit holds the whole copy. Its name counts the three parts chosen, not the one that was
  // written.
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout (from Flute to 3 parts)");
}

TEST_F(CopyToParts, NothingReadyWritesNothingAndCancelsTheEdit) {
  const SimDocument document = Orchestra().Build();
  Host().Documents().Open(document);
  LoadedParts loaded;
  Log().Clear();
  SeveralCopy copy(loaded.Find(1), true, {loaded.Find(3), loaded.Find(4)});
  EXPECT_FALSE(copy.result);
  EXPECT_EQ(Writes(Log()), 0u);
  EXPECT_EQ(Host().Documents().Current(), document);
  // The edit is opened before the parts are judged, so when none can be written it has to be
  // cancelled. Ending it normally would leave the user an undo entry that changes nothing.
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
}

TEST_F(CopyToParts, TheSourceIsNeverADestination) {
  const SimDocument document = Orchestra().Build();
  Host().Documents().Open(document);
  LoadedParts loaded;
  // A part is recognised by its number and document, not by its address, so this second object is
  // turned away like the source itself. Null is passed over too, and none of the three takes up an
  // index.
  FCPart sameSource(1, loaded.Find(1)->GetDocument());  // another object, the same part
  FCCopyToPartsBlockHandler handler(loaded.Find(1), true);
  handler.AddDestination(loaded.Find(1));
  handler.AddDestination(&sameSource);
  handler.AddDestination(nullptr);
  EXPECT_EQ(handler.GetDestinationCount(), 0);
  handler.AddDestination(loaded.Find(2));
  EXPECT_EQ(handler.GetDestinationCount(), 1);
}

TEST_F(CopyToParts, AnUnreadableSourceWritesNothingAndNoPartIsReady) {
  SimDocument otherDocument = Orchestra().Build();
  otherDocument.number = 2;
  Host().Documents().Open({Orchestra().Build(), otherDocument});
  LoadedParts first;
  Host().Documents().SetCurrentDocument(1);
  LoadedParts second;
  // All open documents are compared, not only the current one, since the source belongs to the
  // other and a write could land in either.
  const std::vector<SimDocument> before = Host().Documents().All();
  Log().Clear();
  SeveralCopy copy(first.Find(1), true, {second.Find(2), second.Find(5)});
  EXPECT_FALSE(copy.result);
  EXPECT_EQ(Writes(Log()), 0u);
  EXPECT_EQ(Host().Documents().All(), before);
  for (int32_t index = 0; index < 2; ++index) {
    EXPECT_EQ(copy.handler.GetDestination(index)->verdict.kind, FCPartVerdict::kUnavailable);
    EXPECT_FALSE(copy.handler.GetDestination(index)->written);
  }
}

// A part the host will not show is not written, and its verdict says so, so
// that the dialog can name it; the others are copied all the same.
TEST_F(CopyToParts, APartThatCannotBeShownIsUnavailableAndTheOthersAreWritten) {
  const SimDocument document = Orchestra().Build();
  Host().Documents().Open(document);
  LoadedParts loaded;
  // It stands first in the list, so a copy that stopped at a part the host cannot show would never
  // reach Viola, and the test would fail.
  FCPart gone(9, loaded.Find(1)->GetDocument());  // no longer in the document
  SeveralCopy copy(loaded.Find(1), false, {&gone, loaded.Find(5)});
  EXPECT_TRUE(copy.result);
  EXPECT_EQ(copy.handler.GetDestination(0)->verdict.kind, FCPartVerdict::kUnavailable);
  EXPECT_FALSE(copy.handler.GetDestination(0)->written);
  EXPECT_TRUE(copy.handler.GetDestination(1)->written);
  EXPECT_EQ(copy.handler.GetWrittenCount(), 1);
  EXPECT_NE(*Host().Documents().Current().FindPart(5), *document.FindPart(5));
  EXPECT_EQ(Host().Documents().Current().currentPartID, 2);
}

// Declines unless told otherwise: the answer can be set to true to let the copy go on without
// undo. The count shows that the question comes once for the whole copy, not once for each part.
class DecliningHandler : public FCCopyToPartsBlockHandler {
 public:
  using FCCopyToPartsBlockHandler::FCCopyToPartsBlockHandler;
  bool ProceedWithoutUndo() override {
    ++questions;
    return answer;
  }
  bool answer = false;
  int questions = 0;
};

// The question comes before anything is read or switched: declined, the
// host never left the part it shows, whichever parts were to be written.
TEST_F(CopyToParts, WithoutAnEditTheQuestionComesOnceBeforeAnythingIsRead) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    const SimDocument document = Orchestra().Build();
    Host().Documents().Open(document);
    Host().Edits().Reset();
    LoadedParts loaded;
    // The copy goes without rests, so Violin's notes are not in the way and both destinations are
    // ready. A Yes therefore has to write two parts, and a No none.
    DecliningHandler handler(loaded.Find(1), false);
    handler.answer = answer;
    // The shown part, Oboe, is not among them.
    for (uint16_t id : {4, 5}) handler.AddDestination(loaded.Find(id));
    FCString name;
    name.SetCString("Copy Layout (from Flute to 2 parts)");
    // Only the next start is refused, so this has to be set again in each round and before the
    // block runs.
    Host().Edits().RefuseNextStart();
    Log().Clear();
    FCUndoBlock block;
    EXPECT_EQ(block.Run(&handler, &name), answer);
    EXPECT_EQ(handler.questions, 1);
    EXPECT_EQ(handler.declined, !answer);
    EXPECT_EQ(handler.GetWrittenCount(), answer ? 2 : 0);
    if (!answer) {
      EXPECT_EQ(Log().Count("FX_SetCurrentPartID"), 0u);
      EXPECT_EQ(Log().Count("FX_LoadEData"), 0u);
      EXPECT_EQ(Host().Documents().Current(), document);
    }
    EXPECT_EQ(Host().Documents().Current().currentPartID, 2);
  }
}

// Progress and cancelling ------------------------------------------------------------

// Records each question between parts, and answers false at one of them.
class CancellingHandler : public FCCopyToPartsBlockHandler {
 public:
  CancellingHandler(FCPart* source, bool rests, int32_t cancelAt, simhost::SimHost& host)
      : FCCopyToPartsBlockHandler(source, rests), cancelAt(cancelAt), host(host) {}
  bool ContinueWith(const FCPart& part, int32_t index, int32_t count) override {
    // Recorded before the answer is given, so the part at which the copy is cancelled is among
    // those asked about: cancelling at index 2 leaves three entries. With cancelAt at -1 no index
    // matches, and the copy runs through.
    asked.push_back(part.GetPartID());
    indices.push_back(index);
    counts.push_back(count);
    shownWhenAsked.push_back(host.Documents().CurrentPartID());
    return index != cancelAt;
  }
  int32_t cancelAt;
  simhost::SimHost& host;
  std::vector<uint16_t> asked;
  std::vector<int32_t> indices;
  std::vector<int32_t> counts;
  std::vector<uint16_t> shownWhenAsked;
};

// The asked count includes the question that was answered with false. A part that was written and
// then taken back with the edit does not belong in written.
struct CancelCase {
  const char* name;
  int32_t cancelAt;               // -1: never
  bool withoutEdit;               // the host opens no edit; the question is answered yes
  bool copied;                    // the copy's result
  int32_t asked;                  // questions between parts
  std::vector<uint16_t> written;  // the parts written, and left written
};

// Flute onto Oboe (2), Violin (4, not ready) and Viola (5).
TEST_F(CopyToParts, EachPartIsAnnouncedAndACancelLeavesTheDocumentAsItWas) {
  // Cancelling at index 2 comes after Oboe was written and Violin passed over. With an edit open,
  // Oboe's new layout is taken back, its written flag is cleared and the copy fails. Without one
  // the same cancel keeps Oboe and the copy succeeds.
  const CancelCase cases[] = {
      {"not cancelled", -1, false, true, 3, {2, 5}},
      {"before the first part", 0, false, false, 1, {}},
      {"after a part was written", 2, false, false, 3, {}},
      // Nothing was written yet: the cancel holds without an edit too.
      {"without an edit, before the first part", 0, true, false, 1, {}},
      // Nothing could take back what was written: the copy stops before the
      // next part, and the parts written stay.
      {"without an edit, after a part was written", 2, true, true, 3, {2}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SimDocument document = Orchestra().Build();
    Host().Documents().Open(document);
    // The undo stack and the count of cancelled edits are checked for each case, so nothing may be
    // left over from the one before.
    Host().Edits().Reset();
    LoadedParts loaded;
    CancellingHandler handler(loaded.Find(1), true, c.cancelAt, Host());
    for (uint16_t id : {2, 4, 5}) handler.AddDestination(loaded.Find(id));
    FCString name;
    name.SetCString("Copy Layout (from Flute to 2 parts)");
    if (c.withoutEdit) Host().Edits().RefuseNextStart();
    Log().Clear();
    FCUndoBlock block;
    EXPECT_EQ(block.Run(&handler, &name), c.copied);
    // The flag tells that the user stopped the copy, not that nothing was copied: in the last case
    // both it and the result are true.
    EXPECT_EQ(handler.cancelled, c.cancelAt >= 0);
    const std::vector<uint16_t> order = {2, 4, 5};
    // Violin is announced although it is not ready, so the progress runs over every part chosen,
    // and the count passed along stays 3.
    EXPECT_EQ(handler.asked, std::vector<uint16_t>(order.begin(), order.begin() + c.asked));
    ASSERT_EQ(handler.indices.size(), static_cast<size_t>(c.asked));
    for (int32_t k = 0; k < c.asked; ++k) {
      EXPECT_EQ(handler.indices[k], k);
      EXPECT_EQ(handler.counts[k], 3);
      EXPECT_EQ(handler.shownWhenAsked[k], 2) << "asked between parts, with the shown part back";
    }
    EXPECT_EQ(Host().Documents().Current().currentPartID, 2);
    EXPECT_EQ(Host().Documents().Frames().outstanding, 0u);
    std::vector<uint16_t> written;
    // Destinations keep the order in which they were added, so an index into them is also an index
    // into order.
    for (int32_t k = 0; k < handler.GetDestinationCount(); ++k)
      if (handler.GetDestination(k)->written) written.push_back(order[static_cast<size_t>(k)]);
    EXPECT_EQ(written, c.written);
    // Only the parts written differ from the document before.
    for (const simhost::SimPart& part : document.parts) {
      const bool wasWritten = std::find(written.begin(), written.end(), part.id) != written.end();
      // Checked both ways: a part flagged as written must really differ, and a part not flagged
      // must be equal to what it was, even if it was written and taken back.
      EXPECT_EQ(*Host().Documents().Current().FindPart(part.id) != part, wasWritten)
          << "part " << part.id;
    }
    if (!c.copied) {
      EXPECT_TRUE(Host().Edits().UndoStack().empty());
      // Where the host opened no edit there is none to cancel, so the count stays 0.
      EXPECT_EQ(Host().Edits().CancelledCount(), c.withoutEdit ? 0u : 1u);
      // Only a cancel at the first part can promise that no write was made. At index 2 Oboe's
      // records were already saved, and the cancelled edit undid them.
      if (c.cancelAt == 0) {
        EXPECT_EQ(Writes(Log()), 0u);
      }
    }
  }
}

// Generated documents ----------------------------------------------------------------

using Random = copytest::SeededRandom;

// One list for each kind in the order of the enum, the same shape as the overload below gives for
// the oracle's records.
std::vector<std::vector<int32_t>> NumbersOf(const FCCopyRefusals& refused) {
  std::vector<std::vector<int32_t>> numbers;
  for (int32_t kind = 0; kind < FCCopyRefusals::kKindCount; ++kind)
    numbers.push_back(refused.GetNumbers(static_cast<FCCopyRefusals::Kind>(kind)));
  return numbers;
}

// The order has to follow FCCopyRefusals::Kind. The three empty lists fill up the kinds for which
// the oracle has no records: vectors of different length never compare equal, so a kind added to
// the enum needs another list here.
std::vector<std::vector<int32_t>> NumbersOf(const copytest::RefusedRecords& refused) {
  return {
      refused.pages, refused.systems, refused.freezes, refused.rests, refused.measures, {}, {}, {}};
}

TEST_F(CopyToParts, OnGeneratedDocumentsVerdictsSayWhatTheCopyDoesAndEachPartGetsItsOwnCopy) {
  // Both count destinations over all seeds, not documents, so one seed can add to each of them.
  int ready = 0;
  int notReady = 0;
  for (uint32_t seed = 20261218u; seed < 20261218u + 60; ++seed) {
    // The choices below all draw from this one generator, so a draw added or moved changes the
    // later ones of the same seed. The seeds themselves are fixed, and a failure names its seed,
    // so that it can be run again.
    Random random(seed);
    simhost::GeneratorSettings settings;
    settings.parts = random.Range(2, 6);
    settings.stavesPerPart = random.Range(1, 2);
    settings.equalStaffCounts = random.Chance(75);
    settings.measures = random.Range(0, 40);
    settings.multiMeasureRests = random.Chance(80);
    settings.entryPercent = random.Range(0, 60);
    const SimDocument document = simhost::GenerateDocument(seed, settings);
    const uint32_t versions[] = {0x10FFFFFF, 0x11000000, 0x12000000, 0x12050000};
    // The oracle is given the same word below. Copy and expectation have to go by one host
    // version, or they could differ without either being wrong.
    hostVersionWord = versions[random.Range(0, 3)];
    const bool rests = random.Chance(60);
    std::vector<Refusal> refusals;
    if (random.Chance(30))
      refusals.push_back(Refusal::Of(HostCallKind::Save, simhost::kTagPage)
                             .Numbers(static_cast<uint16_t>(random.Range(1, 4)), 0xFFFF));
    if (random.Chance(20))
      refusals.push_back(Refusal::Of(HostCallKind::Save, simhost::kTagStaffSystem)
                             .Number(static_cast<uint16_t>(random.Range(1, 6))));

    // The reset takes away the refusals and edits of the seed before. The new refusals are set
    // before any judging, so verdicts and copy meet the same host.
    Host().Reset();
    Host().Documents().Open(document);
    for (const Refusal& rule : refusals) Host().Documents().Refuse(rule);
    LoadedParts loaded;
    std::vector<uint16_t> ids;
    for (const simhost::SimPart& part : document.parts)
      if (part.id != 0) ids.push_back(part.id);
    ASSERT_GE(ids.size(), 2u) << "seed " << seed;
    const uint16_t sourceID =
        ids[static_cast<size_t>(random.Range(0, static_cast<int32_t>(ids.size()) - 1))];
    // This can stay empty, as each part other than the source gets in with a chance of 70 in 100.
    // The copy then has to return false and leave no undo entry.
    std::vector<FCPart*> destinations;
    std::vector<uint16_t> destinationIDs;
    for (uint16_t id : ids)
      if (id != sourceID && random.Chance(70)) {
        destinations.push_back(loaded.Find(id));
        destinationIDs.push_back(id);
      }

    std::vector<FCPartVerdict> verdicts;
    JudgeParts(loaded.Find(sourceID), rests, destinations, verdicts);
    // The copy judges each part with its effect as it writes it.
    std::vector<FCPartVerdict> effects;
    JudgeParts(loaded.Find(sourceID), rests, destinations, effects, true);
    // Stops the test at once, because everything after it takes document as the state the copy
    // starts from.
    ASSERT_EQ(Host().Documents().Current(), document) << "seed " << seed << ": verdicts wrote";

    SeveralCopy copy(loaded.Find(sourceID), rests, destinations);
    const SimDocument after = Host().Documents().Current();

    // Starts as the document before and takes over only the parts that should be written, so the
    // comparison at the end also finds a change to the source or to a part that was not chosen.
    SimDocument expectedAfter = document;
    bool anyReady = false;
    for (size_t index = 0; index < destinationIDs.size(); ++index) {
      const uint16_t id = destinationIDs[index];
      // Each expectation starts from the untouched document, not from the result so far. If
      // writing one destination influenced the next, the two would differ here.
      SimDocument shown = document;
      shown.currentPartID = id;
      const copytest::ExpectedCopy expected = copytest::ExpectCopy(
          shown, sourceID, rests, hostVersionWord, copytest::SavesRefusedBy(refusals, id));
      const FCCopyToPartsBlockHandler::Destination* done =
          copy.handler.GetDestination(static_cast<int32_t>(index));
      ASSERT_NE(done, nullptr);
      const bool leaves =
          copytest::CopyLeavesPartAsItIs(document, sourceID, id, rests, hostVersionWord);
      // The plain verdict asks only whether a copy onto this part alone would succeed. The one
      // with the effect also asks whether it would change anything: a part that already has the
      // source's layout is ready in the first and not in the second, and the copy leaves it
      // unwritten.
      EXPECT_EQ(verdicts[index].IsReady(), expected.result) << "seed " << seed << ", part " << id;
      EXPECT_EQ(effects[index].IsReady(), expected.result && !leaves)
          << "seed " << seed << ", part " << id;
      EXPECT_EQ(done->verdict.kind, effects[index].kind) << "seed " << seed << ", part " << id;
      EXPECT_EQ(done->verdict.blockedMeasures, verdicts[index].blockedMeasures);
      EXPECT_EQ(done->written, expected.result && !leaves) << "seed " << seed << ", part " << id;
      if (done->written) {
        *expectedAfter.FindPart(id) = *expected.document.FindPart(id);
        // Refused saves do not make a part count as unwritten. They are listed with it, by the
        // same kinds and numbers as a copy onto that part alone would give.
        EXPECT_EQ(NumbersOf(done->refused), NumbersOf(expected.refused))
            << "seed " << seed << ", part " << id;
        anyReady = true;
        ++ready;
      } else {
        EXPECT_TRUE(done->refused.IsEmpty());
        ++notReady;
      }
    }
    EXPECT_EQ(copy.result, anyReady) << "seed " << seed;
    EXPECT_EQ(after, expectedAfter) << "seed " << seed << "\n"
                                    << simhost::DescribeDifferences(expectedAfter, after);
    EXPECT_EQ(Host().Documents().Frames().outstanding, 0u);
    if (anyReady) {
      ASSERT_EQ(Host().Edits().UndoStack().size(), 1u) << "seed " << seed;
      // Undo has to restore every written part in one step, and redo has to bring back the state
      // the copy really left, including the gaps where the host refused a save.
      ASSERT_TRUE(Host().Edits().Undo());
      EXPECT_EQ(Host().Documents().Current(), document) << "seed " << seed << ": undo";
      ASSERT_TRUE(Host().Edits().Redo());
      EXPECT_EQ(Host().Documents().Current(), after) << "seed " << seed << ": redo";
    } else {
      EXPECT_TRUE(Host().Edits().UndoStack().empty());
    }
  }
  // Both verdicts, or the run shows little.
  EXPECT_GT(ready, 20);
  EXPECT_GT(notReady, 5);
}

}  // namespace
