// "&Copy Layout" in the real plug-in's dialog: the copy as one named,
// undoable host edit followed by a redraw, the refusals in an error box with
// the document left as it was, and a press with nothing selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;

// Oboe is shown and listed after Flute and Horn. Flute has Oboe's single
// staff but another layout; Horn has two staves.
DocumentBuilder CopyDocument() {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(2).Measures(8).Systems(2, 4);
  // Flute's three pages against Oboe's one mean that a copy from Flute has to add pages 2 and 3,
  // which the refused-save tests rely on. Flute is also the only part here with a multi-measure
  // rest.
  builder.Part(1, "Flute").Staves({2}).Pages(3).Measures(8).Systems(4, 2).MultiMeasureRest(3, 6);
  builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(3, "Horn").Staves({1, 2}).Pages(2).Measures(8).Systems(2, 4);
  // Oboe being current makes it the destination of every copy and keeps it out of the dialog's
  // list, so the rows are Flute and then Horn.
  builder.CurrentPart(2);
  return builder;
}

// These rows hold only while Oboe is the current part. Once the host shows Flute, row 0 is Oboe.
constexpr int kFluteRow = 0;
constexpr int kHornRow = 1;

// Shared steps for the copy tests: open a document, keep a snapshot of it, start the plug-in, and
// later compare the host's document with that snapshot.
class CopyFromDialog : public PluginHostFixture {
 protected:
  // The snapshot is taken before the plug-in starts, so a write made during start-up or while the
  // dialog opens would also show up in Changes(). The check on the dialog is an EXPECT because
  // gtest's ASSERT macros need a function that returns void.
  DialogDriver OpenWith(const DocumentBuilder& document, uint32_t hostVersion = 0x12050000) {
    OpenDocument(document);
    before_ = Host().Documents().Current();
    StartPlugin(hostVersion);
    DialogDriver dialog = Invoke();
    EXPECT_TRUE(dialog.IsOpen());
    return dialog;
  }

  // What the host's document lost or gained since the dialog opened.
  std::string Changes() const {
    // An empty string means that the two documents are the same.
    return simhost::DescribeDifferences(before_, Host().Documents().Current());
  }

  // Flattens a part's records of one tag into bytes that can be compared between parts: each
  // record adds the low byte of its number, then its data. The part itself is not included, so
  // Oboe's bytes can equal Flute's after a copy. A part without such records gives an empty
  // vector.
  static std::vector<uint8_t> RecordsOf(const simhost::SimPart& part, uint32_t tag) {
    std::vector<uint8_t> bytes;
    for (const auto& record : part.records)
      if (record.first.tag == tag) {
        bytes.push_back(static_cast<uint8_t>(record.first.number));
        bytes.insert(bytes.end(), record.second.begin(), record.second.end());
      }
    return bytes;
  }

  // Position of the first logged call to a function. A function that was not called gets the size
  // of the log, so it sorts after all logged calls: an EXPECT_LT with it on the left fails, but
  // one with it on the right would pass. Check that the right-hand call exists first.
  static size_t IndexOf(const std::string& function) {
    const std::vector<std::string> names = Log().Names();
    return static_cast<size_t>(std::find(names.begin(), names.end(), function) - names.begin());
  }

  // A copy by value, so later edits to the host's document do not reach it. Each OpenWith call
  // replaces it.
  simhost::SimDocument before_;
};

TEST_F(CopyFromDialog, CopiesTheSelectedLayoutAsOneNamedEditAndRedraws) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(CopyDocument());
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  dialog.SelectRow(IDC_PART_LIST, kFluteRow);
  // Drops the calls logged while the plug-in started and the dialog opened, leaving only those
  // caused by the press.
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);

  EXPECT_TRUE(boxes.Boxes().empty());
  const simhost::SimDocument& document = Host().Documents().Current();
  // Oboe starts with one page and Flute with three, so this equality cannot hold unless the copy
  // took place.
  EXPECT_EQ(RecordsOf(*document.FindPart(2), simhost::kTagPage),
            RecordsOf(*document.FindPart(1), simhost::kTagPage));
  EXPECT_EQ(RecordsOf(*document.FindPart(2), simhost::kTagStaffSystem),
            RecordsOf(*document.FindPart(1), simhost::kTagStaffSystem));
  // The copy must leave Oboe as the part on show, although it reads from Flute.
  EXPECT_EQ(document.currentPartID, 2);

  const auto& edits = Host().Edits().UndoStack();
  // An ASSERT, because the next line indexes the first edit.
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].name, u"Copy Layout ( from Flute)");
  EXPECT_EQ(Host().Edits().CancelledCount(), 0u);
  EXPECT_FALSE(Host().Edits().IsOpen());

  // The regions are asked for after the edit, and the third is redrawn.
  const auto regions = Log().CallsTo("FX_GetCurERegions");
  const auto redraws = Log().CallsTo("FX_RedrawMusic");
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(redraws.size(), 1u);
  // Both calls on the right are known to be in the log from the size checks above, so a missing
  // call cannot pass as a late one.
  EXPECT_LT(IndexOf("FX_EndFinaleEdit"), IndexOf("FX_GetCurERegions"));
  EXPECT_LT(IndexOf("FX_GetCurERegions"), IndexOf("FX_RedrawMusic"));
  ASSERT_GE(regions[0].args.size(), 3u);
  EXPECT_NE(regions[0].args[0], regions[0].args[1]);
  EXPECT_EQ(redraws[0].args[0], regions[0].args[2]);
  EXPECT_EQ(Host().Edits().Redraws(), 1u);

  // One undo takes the whole copy back.
  ASSERT_TRUE(Host().Edits().Undo());
  // The snapshot predates the plug-in's start, so an empty difference also rules out changes made
  // outside the undone edit.
  EXPECT_EQ(Changes(), "");
}

TEST_F(CopyFromDialog, EnterKeyCopiesTheSelectedPart) {
  DialogDriver dialog = OpenWith(CopyDocument());
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  dialog.SelectRow(IDC_PART_LIST, kFluteRow);
  PressEnter(dialog);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Flute)");
  // Enter acts as the copy button here and must not close the dialog.
  EXPECT_TRUE(dialog.IsOpen());
}

TEST_F(CopyFromDialog, MultiMeasureRestsAreCopiedOnlyWhenTheBoxIsChecked) {
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    // Both passes share one fixture. Without the reset, the first pass's edit would still be on
    // the undo stack and the size check in the second pass would fail.
    Host().Edits().Reset();
    // Opening a fresh document keeps the first pass's copied layout out of the second.
    DialogDriver dialog = OpenWith(CopyDocument());
    dialog.SetChecked(IDC_MULTIMEASURE_RESTS, checked);
    dialog.SelectRow(IDC_PART_LIST, kFluteRow);
    dialog.PressButton(IDC_COPY_BUTTON);
    ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
    const simhost::SimDocument& document = Host().Documents().Current();
    // Oboe has no multi-measure rests of its own, so any found here came from Flute. Cleared box:
    // no records, false equals false. Checked box: records present, true equals true.
    EXPECT_EQ(!RecordsOf(*document.FindPart(2), simhost::kTagMultiMeasureRest).empty(), checked);
    dialog.PressButton(IDC_CLOSE_BUTTON);
  }
}

// Refusals ---------------------------------------------------------------------------

struct RefusalCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the suite and hold
  // only characters gtest accepts there.
  const char* name;
  // A function, so the document is built when the case runs and not when the tests are registered.
  std::function<DocumentBuilder()> document;
  int row;
  bool multiMeasureRests;
  uint32_t hostVersion;
  std::u16string text;
  std::u16string caption;
};

// Lets gtest print a failing case by its name and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const RefusalCase& row) { return out << row.name; }

// CopyFromDialog already brings in the gtest Test base, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Refusals : public CopyFromDialog, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ShowTheReasonInAnErrorBoxAndLeaveTheDocumentAsItWas) {
  const RefusalCase& row = GetParam();
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(row.document(), row.hostVersion);
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, row.multiMeasureRests);
  dialog.SelectRow(IDC_PART_LIST, row.row);
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& box = boxes.Boxes()[0];
  EXPECT_EQ(box.text, row.text);
  EXPECT_EQ(box.caption, row.caption);
  EXPECT_TRUE(box.styleKnown);
  EXPECT_EQ(box.style, static_cast<uint32_t>(MB_ICONERROR));
  // The dialog owns the box, so Windows disables the dialog's window for input while the box is
  // open.
  EXPECT_EQ(box.owner, dialog.Window());

  // Nothing was written, not merely rolled back.
  EXPECT_EQ(Log().Count("FX_SaveEData"), 0u);
  EXPECT_EQ(Log().Count("FX_DeleteEData"), 0u);
  EXPECT_EQ(Changes(), "");
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  // One cancelled edit shows that the refusal comes after the host edit was started: the edit is
  // opened, the copy is refused before any save or delete, and the edit is cancelled without
  // leaving an undo entry.
  EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
  EXPECT_FALSE(Host().Edits().IsOpen());
  EXPECT_EQ(Log().Count("FX_RedrawMusic"), 0u);
  EXPECT_TRUE(dialog.IsOpen());
}

// Horn has staves 1 and 2, while Oboe has only staff 2, hence "2 staves" against the singular "1
// staff". The comparison is exact, line breaks included.
const char16_t kStaffCountText[] =
    u"The 'Horn' part has 2 staves.\nThis part has 1 staff.\n\nThe layout can only be copied "
    u"if the number of staves are identical in the source and destination parts.";

// The staff counts are refused with the same text whether or not the rests box is checked. On the
// host version 0x10FFFFFF the refusal is the same, but a fixed text stands in for the part's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"DifferentStaffCounts", CopyDocument, kHornRow, false, 0x12050000,
                    kStaffCountText, u"Error - Can't Copy"},
        RefusalCase{"DifferentStaffCountsWithTheBoxChecked", CopyDocument, kHornRow, true,
                    0x12050000, kStaffCountText, u"Error - Can't Copy"},
        RefusalCase{"EntriesUnderAMultiMeasureRest",
                    [] {
                      DocumentBuilder builder = CopyDocument();
                      // Staff 2 is Oboe's staff, and measure 4 lies inside the rest that Flute has
                      // from 3 to 6. Copying that rest would cover the entry, so the message names
                      // measure #4.
                      builder.Entries(/*staff*/ 2, /*measure*/ 4, /*layer*/ 1, 1);
                      return builder;
                    },
                    kFluteRow, true, 0x12050000,
                    u"The current part has note/rest entries in measure #4, where a "
                    u"multi-measure rest needs to be placed.\n\nClear the measures that cover "
                    u"multi-measure rests before you copy the layout.",
                    u"Multi-measure Rest Error"},
        RefusalCase{"DifferentStaffCountsOnAHostBelowUnicode", CopyDocument, kHornRow, false,
                    0x10FFFFFF,
                    u"The 'Not available (due to a bug)' part has 2 staves.\nThis part has 1 "
                    u"staff.\n\nThe layout can only be copied if the number of staves are "
                    u"identical in the source and destination parts.",
                    u"Error - Can't Copy"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(CopyFromDialog, EntriesUnderARestDoNotRefuseWhenTheBoxIsCleared) {
  DocumentBuilder document = CopyDocument();
  // The same entry that causes a refusal when the box is checked. With the box cleared no rest is
  // placed over measure 4, so the copy goes through.
  document.Entries(2, 4, 1, 1);
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(document);
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  dialog.SelectRow(IDC_PART_LIST, kFluteRow);
  dialog.PressButton(IDC_COPY_BUTTON);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Host().Edits().UndoStack().size(), 1u);
}

TEST_F(CopyFromDialog, DialogKeepsFollowingTheHostWhileTheErrorBoxIsOpen) {
  MessageBoxCatcher boxes;
  // Stays false if the callback never runs, so the later check also fails when no box was opened.
  bool followed = false;
  DialogDriver dialog = OpenWith(CopyDocument());
  // Runs while the error box is up: the host switches to Flute, and messages are pumped until the
  // dialog's status text follows or the timeout ends the wait. The lambda captures by reference,
  // so the dialog and the flag must outlive the press.
  boxes.SetWhileOpen([&](HWND) {
    HostShowsPart(1);
    followed = MessagePump::RunUntil(
        [&] { return dialog.Text(IDC_STATUS_TEXT) == u"Current part: Flute"; }, kFollowTimeout);
  });
  // Horn's two staves against Oboe's one guarantee the refusal that opens the box.
  dialog.SelectRow(IDC_PART_LIST, kHornRow);
  dialog.PressButton(IDC_COPY_BUTTON);

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(followed);
  // Horn stays selected across the rebuild, and the dialog still copies.
  EXPECT_EQ(dialog.Rows(IDC_PART_LIST), (std::vector<std::u16string>{u"Oboe", u"Horn"}));
  // The list went from Flute, Horn to Oboe, Horn, so Horn is at row 1 both before and after.
  EXPECT_EQ(dialog.SelectedRow(IDC_PART_LIST), 1);
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  // Flute is now the destination and row 0 is Oboe. Both have a single staff, so this copy is
  // accepted.
  dialog.SelectRow(IDC_PART_LIST, 0);
  dialog.PressButton(IDC_COPY_BUTTON);
  // The refused Horn copy left no undo entry, so this copy's edit is the only one.
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Oboe)");
}

// Saves the host refuses ------------------------------------------------------------

TEST_F(CopyFromDialog, SavesTheHostRefusedAreNamedInOneWarningAfterTheCommittedCopy) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(CopyDocument());
  // The host takes no page beyond Oboe's own first one.
  Host().Documents().Refuse(simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage)
                                .Numbers(2, 0xFFFF)
                                .InPart(2));
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  dialog.SelectRow(IDC_PART_LIST, kFluteRow);
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& box = boxes.Boxes()[0];
  EXPECT_EQ(box.caption, u"Layout Partly Copied");
  // Flute has pages 1 to 3 and the host refuses numbers from 2 up in Oboe, so the refused pages
  // are reported as the range 2–3.
  EXPECT_EQ(box.text,
            u"The host did not accept all of the layout of 'Flute'. Not copied: pages 2\u20133."
            u"\n\nThe rest of the layout was copied. Edit > Undo restores the part as it was "
            u"before the copy.");
  EXPECT_TRUE(box.styleKnown);
  EXPECT_EQ(box.style, static_cast<uint32_t>(MB_ICONWARNING));
  EXPECT_EQ(box.owner, dialog.Window());
  // The copy's flow is the same: committed, redrawn, and one undo restores it.
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  // Refused saves do not cancel the edit. What the host did accept stays, under one undo entry.
  EXPECT_EQ(Host().Edits().CancelledCount(), 0u);
  EXPECT_EQ(Log().Count("FX_RedrawMusic"), 1u);
  // Only page saves are refused, so the staff systems must still match Flute's in full.
  EXPECT_EQ(RecordsOf(*Host().Documents().Current().FindPart(2), simhost::kTagStaffSystem),
            RecordsOf(*Host().Documents().Current().FindPart(1), simhost::kTagStaffSystem));
  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(Changes(), "");
}

// The host does not open the edit -------------------------------------------------------

struct NoEditCase {
  const char* name;
  int answer;  // IDYES or IDNO
  // Whether the host also turns down Oboe's pages from 2 up, which leads to a second box after a
  // Yes.
  bool refusePages;
};

std::ostream& operator<<(std::ostream& out, const NoEditCase& row) { return out << row.name; }

class WithoutAnEdit : public CopyFromDialog, public ::testing::WithParamInterface<NoEditCase> {};

TEST_P(WithoutAnEdit, TheUserIsAskedFirstAndNoWritesNothing) {
  const NoEditCase& row = GetParam();
  MessageBoxCatcher boxes;
  boxes.SetAnswer(row.answer);
  DialogDriver dialog = OpenWith(CopyDocument());
  if (row.refusePages)
    Host().Documents().Refuse(simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage)
                                  .Numbers(2, 0xFFFF)
                                  .InPart(2));
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  dialog.SelectRow(IDC_PART_LIST, kFluteRow);
  // Affects only the next attempt to start an edit, so it is set just before the press that makes
  // that attempt.
  Host().Edits().RefuseNextStart();
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);

  ASSERT_GE(boxes.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& question = boxes.Boxes()[0];
  EXPECT_EQ(question.caption, u"Copy Without Undo?");
  EXPECT_EQ(question.text,
            u"The host could not start an undoable edit, so this copy could not be undone with "
            u"Edit > Undo.\n\nCopy the layout anyway?");
  EXPECT_TRUE(question.styleKnown);
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter without reading does not start a
  // copy that cannot be undone.
  EXPECT_EQ(question.style, static_cast<uint32_t>(MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2));
  // Holds for both answers: even after a Yes the writes go in without an edit, so there is nothing
  // to undo.
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  if (row.answer == IDNO) {
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // Counts cannot be negative, so a sum of zero means neither saves nor deletes.
    EXPECT_EQ(Log().Count("FX_SaveEData") + Log().Count("FX_DeleteEData"), 0u);
    EXPECT_EQ(Changes(), "");
    EXPECT_EQ(Log().Count("FX_RedrawMusic"), 0u);
  } else {
    EXPECT_EQ(RecordsOf(*Host().Documents().Current().FindPart(2), simhost::kTagStaffSystem),
              RecordsOf(*Host().Documents().Current().FindPart(1), simhost::kTagStaffSystem));
    EXPECT_EQ(Log().Count("FX_RedrawMusic"), 1u);
    // The question is the first box. A second follows only if pages were refused.
    ASSERT_EQ(boxes.Boxes().size(), row.refusePages ? 2u : 1u);
    if (row.refusePages) {
      EXPECT_EQ(boxes.Boxes()[1].caption, u"Layout Partly Copied");
      // The partial-copy warning must not offer Edit > Undo here, as no edit was opened, and says
      // so instead.
      EXPECT_NE(boxes.Boxes()[1].text.find(u"This copy cannot be undone."), std::u16string::npos);
    }
  }
  EXPECT_TRUE(dialog.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Answers, WithoutAnEdit,
                         ::testing::Values(NoEditCase{"No", IDNO, false},
                                           NoEditCase{"Yes", IDYES, false},
                                           NoEditCase{"YesWithRefusedPages", IDYES, true}),
                         [](const ::testing::TestParamInfo<NoEditCase>& info) {
                           return info.param.name;
                         });

// Nothing selected -------------------------------------------------------------------

struct PressWay {
  const char* name;
  // How the copy is triggered. The test body is the same for each way.
  std::function<void(DialogDriver&)> press;
};

std::ostream& operator<<(std::ostream& out, const PressWay& way) { return out << way.name; }

class NothingSelected : public CopyFromDialog, public ::testing::WithParamInterface<PressWay> {};

TEST_P(NothingSelected, CopyStartsNoEditAndShowsNoBox) {
  MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(CopyDocument());
  // The precondition of the whole test: -1 means that no row is selected after opening.
  ASSERT_EQ(dialog.SelectedRow(IDC_PART_LIST), -1);
  Log().Clear();
  GetParam().press(dialog);

  // Which of the two start calls is used depends on the host version, so both are counted to show
  // that no edit was started.
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit"), 0u);
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16"), 0u);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Changes(), "");
  EXPECT_TRUE(dialog.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NothingSelected,
    ::testing::Values(PressWay{"CopyButton",
                               [](DialogDriver& dialog) {
                                 // Sent as the button would send it, whatever its enable state.
                                 SendMessageW(
                                     dialog.Window(), WM_COMMAND,
                                     MAKEWPARAM(IDC_COPY_BUTTON, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(dialog.Item(IDC_COPY_BUTTON)));
                               }},
                      PressWay{"EnterKey", [](DialogDriver& dialog) { PressEnter(dialog); }}),
    [](const ::testing::TestParamInfo<PressWay>& info) { return info.param.name; });

// Host versions ----------------------------------------------------------------------

struct EditNameCase {
  const char* name;
  uint32_t hostVersion;
  // The host function expected to open the edit: the narrow or the UTF-16 one.
  const char* startCall;
  std::u16string editName;
};

std::ostream& operator<<(std::ostream& out, const EditNameCase& row) { return out << row.name; }

class EditNames : public CopyFromDialog, public ::testing::WithParamInterface<EditNameCase> {};

TEST_P(EditNames, NameTheEditAfterTheSourcePart) {
  const EditNameCase& row = GetParam();
  DocumentBuilder document = CopyDocument();
  // Gives Flute a UTF-16 name that differs from its narrow one, so the edit's name reveals which
  // of the two was read.
  document.Part(1, "Flute").Name16(u"Flauto");
  DialogDriver dialog = OpenWith(document, row.hostVersion);
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  dialog.SelectRow(IDC_PART_LIST, kFluteRow);
  Log().Clear();
  dialog.PressButton(IDC_COPY_BUTTON);

  const auto starts = Log().CallsTo(row.startCall);
  ASSERT_EQ(starts.size(), 1u);
  std::u16string passed = starts[0].text16;
  // The narrow call leaves the UTF-16 text empty, so its bytes are widened one by one. Reading
  // them as unsigned char avoids sign extension, and for the ASCII names used here the result is
  // the same text.
  if (passed.empty())
    for (unsigned char byte : starts[0].text) passed.push_back(byte);
  EXPECT_EQ(passed, row.editName);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  // Checks the name as the host stored it, besides the one passed in the call.
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, row.editName);
}

// Two choices vary with the version. 0x10FFFFFF gets the narrow call and the fixed text for the
// name, 0x12000000 the UTF-16 call with the narrow name "Flute", and 0x12050000 the UTF-16 call
// with "Flauto".
INSTANTIATE_TEST_SUITE_P(
    Hosts, EditNames,
    ::testing::Values(EditNameCase{"BelowUnicodeHosts", 0x10FFFFFF, "FX_StartFinaleEdit",
                                   u"Copy Layout ( from Not available (due to a bug))"},
                      EditNameCase{"NarrowPartNames", 0x12000000, "FX_StartFinaleEdit_UTF16",
                                   u"Copy Layout ( from Flute)"},
                      EditNameCase{"UnicodePartNames", 0x12050000, "FX_StartFinaleEdit_UTF16",
                                   u"Copy Layout ( from Flauto)"}),
    [](const ::testing::TestParamInfo<EditNameCase>& info) { return info.param.name; });

}  // namespace
