// What a copy of either dialog does while its message boxes let the world
// move, in the real plug-in: the host showing another part or document while
// "Copy Without Undo?" is open, presses of both dialogs during the question
// and the boxes after a copy, and allocations failing at every point of a
// copy. No part is written that the copy did not judge, every other part
// stays byte for byte, the user is told when nothing was written, and the
// next copy works.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/AllocationCountdown.h"
#include "tests/win/BeepCounter.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;
using simhost::SimDocument;

typedef std::vector<std::u16string> Rows;
typedef std::set<std::string> PartSet;  // "document/part", e.g. "1/2"

// Flute (1) has rests over 5 and 6 and two pages; Oboe (2, shown) and Viola
// (5) are ready for them; Horns (3) have two staves; Violin (4) plays under
// the rests, in measure 6.
DocumentBuilder Band(int16_t number = 1) {
  DocumentBuilder builder(number);
  builder.Score().Staves({1, 2, 3, 4, 5, 6}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(8).Systems(2, 4).MultiMeasureRest(5, 7);
  builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(8).Systems(1, 8);
  builder.Part(3, "Horns").Staves({3, 4}).Pages(1).Measures(8).Systems(1, 8);
  builder.Part(4, "Violin").Staves({5}).Pages(1).Measures(8).Systems(1, 8);
  builder.Part(5, "Viola").Staves({6}).Pages(1).Measures(8).Systems(1, 8);
  builder.Entries(5, 6, 0, 1);
  builder.CurrentPart(2);
  return builder;
}

// Rows of the copy dialog with Oboe shown.
constexpr int kFluteRow = 0;
constexpr int kHornsRow = 1;
constexpr int kViolaRow = 3;

constexpr char16_t kQuestion[] = u"Copy Without Undo?";
constexpr char16_t kShownChangedText[] =
    u"The part shown in the host changed while the question was open, so nothing was "
    u"copied.\n\nCopy again to copy the layout onto the part shown now.";

// A press as the item sends it, whatever its enable state.
void SendCommand(const DialogDriver& dialog, int controlID, WORD code = BN_CLICKED) {
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(controlID, code),
               reinterpret_cast<LPARAM>(dialog.Item(controlID)));
}

std::u16string Caption(HWND box) {
  wchar_t text[128] = {};
  GetWindowTextW(box, text, 128);
  return reinterpret_cast<const char16_t*>(text);
}

class CopySafety : public PluginHostFixture {
 protected:
  // The band open twice, as documents 1 (current) and 2; the copy dialog
  // from the menu and, with `severalParts`, the second dialog from it.
  void Open(bool severalParts) {
    Host().Documents().Open({Band(1).Build(), Band(2).Build()}, 0);
    before_ = Host().Documents().All();
    StartPlugin();
    first_ = Invoke();
    ASSERT_TRUE(first_.IsOpen());
    if (!severalParts) return;
    first_.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    second_ = DialogDriver::Newest(IDD_COPY_TO_PARTS);
    ASSERT_TRUE(second_.IsOpen());
  }

  // Flute onto the parts named, in the second dialog.
  void ChooseFluteOnto(const std::vector<std::u16string>& targets) {
    const Rows sources = second_.Rows(IDC_SOURCE_LIST);
    const auto flute = std::find(sources.begin(), sources.end(), u"Flute");
    ASSERT_NE(flute, sources.end());
    second_.SelectRow(IDC_SOURCE_LIST, static_cast<int>(flute - sources.begin()));
    HWND list = second_.Item(IDC_TARGET_LIST);
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    const Rows rows = second_.Rows(IDC_TARGET_LIST);
    for (const std::u16string& name : targets) {
      const auto found = std::find_if(rows.begin(), rows.end(), [&](const std::u16string& row) {
        return row.compare(0, name.size() + 1, name + u" ") == 0;
      });
      ASSERT_NE(found, rows.end()) << "no target row for the part";
      SendMessageW(list, LB_SETSEL, TRUE, found - rows.begin());
    }
    SendCommand(second_, IDC_TARGET_LIST, LBN_SELCHANGE);
    MessagePump::RunPending();
  }

  // The parts that differ from when the documents were opened.
  PartSet ChangedParts() const {
    PartSet changed;
    const std::vector<SimDocument>& now = Host().Documents().All();
    for (size_t document = 0; document < before_.size(); ++document)
      for (const simhost::SimPart& part : before_[document].parts) {
        const simhost::SimPart* after = now[document].FindPart(part.id);
        if (after == nullptr || *after != part)
          changed.insert(std::to_string(document + 1) + "/" + std::to_string(part.id));
      }
    return changed;
  }

  static size_t HostChanges() {
    size_t calls = 0;
    for (const char* function : {"FX_StartFinaleEdit", "FX_StartFinaleEdit_UTF16",
                                 "FX_SetCurrentPartID", "FX_SetCurrentPartInView", "FX_Dialog",
                                 "FX_SaveEData", "FX_DeleteEData", "FX_CreateEData"})
      calls += Log().Count(function);
    return calls;
  }

  DialogDriver first_{nullptr};
  DialogDriver second_{nullptr};
  std::vector<SimDocument> before_;
};

// The host moves while the question is open -------------------------------------

enum class HostMove { ShowsHorns, ShowsTheOtherDocument };

struct QuestionCase {
  const char* name;
  bool severalParts;
  HostMove move;
  int answer;
  PartSet written;
  std::vector<std::u16string> boxes;  // captions, the question first
  std::u16string lastText;            // of the last box, when not the question
};

std::ostream& operator<<(std::ostream& out, const QuestionCase& row) { return out << row.name; }

class HostMovesDuringTheQuestion : public CopySafety,
                                   public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(HostMovesDuringTheQuestion, OnlyPartsJudgedAfterItAreWritten) {
  const QuestionCase& row = GetParam();
  Open(row.severalParts);
  if (row.severalParts)
    ChooseFluteOnto({u"Oboe", u"Viola"});
  else
    first_.SelectRow(IDC_PART_LIST, kFluteRow);
  MessageBoxCatcher boxes;
  boxes.SetAnswer(row.answer);
  boxes.SetWhileOpen([&](HWND box) {
    if (Caption(box) != kQuestion) return;
    if (row.move == HostMove::ShowsHorns)
      HostShowsPart(3);
    else
      Host().Documents().SetCurrentDocument(1);
  });
  Host().Edits().RefuseNextStart();
  (row.severalParts ? second_ : first_).PressButton(IDC_COPY_BUTTON);

  std::vector<std::u16string> captions;
  for (const simhost::CaughtMessageBox& box : boxes.Boxes()) captions.push_back(box.caption);
  EXPECT_EQ(captions, row.boxes);
  if (!row.lastText.empty() && !boxes.Boxes().empty()) {
    EXPECT_EQ(boxes.Boxes().back().text, row.lastText);
  }
  EXPECT_EQ(ChangedParts(), row.written);
  EXPECT_FALSE(Host().Edits().IsOpen());
  // The host stays where it was moved to.
  EXPECT_EQ(Host().Documents().CurrentIndex(), row.move == HostMove::ShowsHorns ? 0u : 1u);
  if (row.move == HostMove::ShowsHorns) {
    EXPECT_EQ(HostCurrentPart(), 3);
  }
}

// The source is in the document no longer shown: it cannot be read there.
const char16_t kSourceNotInTheDocumentShown[] =
    u"The layout of 'Flute' could not be read, so nothing was copied.";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostMovesDuringTheQuestion,
    ::testing::Values(
        QuestionCase{"OnePartYesAnotherPart",
                     false,
                     HostMove::ShowsHorns,
                     IDYES,
                     {},
                     {kQuestion, u"Error - Can't Copy"},
                     kShownChangedText},
        QuestionCase{"OnePartYesAnotherDocument",
                     false,
                     HostMove::ShowsTheOtherDocument,
                     IDYES,
                     {},
                     {kQuestion, u"Error - Can't Copy"},
                     kShownChangedText},
        QuestionCase{
            "OnePartNoAnotherPart", false, HostMove::ShowsHorns, IDNO, {}, {kQuestion}, u""},
        QuestionCase{"OnePartNoAnotherDocument",
                     false,
                     HostMove::ShowsTheOtherDocument,
                     IDNO,
                     {},
                     {kQuestion},
                     u""},
        // Each part is judged as it is written, after the answer: Oboe and
        // Viola take the layout, Horns, now shown, do not.
        QuestionCase{"SeveralPartsYesAnotherPart",
                     true,
                     HostMove::ShowsHorns,
                     IDYES,
                     {"1/2", "1/5"},
                     {kQuestion},
                     u""},
        QuestionCase{"SeveralPartsYesAnotherDocument",
                     true,
                     HostMove::ShowsTheOtherDocument,
                     IDYES,
                     {},
                     {kQuestion, u"Error - Can't Copy"},
                     kSourceNotInTheDocumentShown},
        QuestionCase{
            "SeveralPartsNoAnotherPart", true, HostMove::ShowsHorns, IDNO, {}, {kQuestion}, u""},
        QuestionCase{"SeveralPartsNoAnotherDocument",
                     true,
                     HostMove::ShowsTheOtherDocument,
                     IDNO,
                     {},
                     {kQuestion},
                     u""}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

// Presses while a copy's box is open ------------------------------------------------

struct BoxCase {
  const char* name;
  bool severalParts;
  std::function<void(CopySafety&)> prepare;  // after the dialogs opened
  int copyRow;                               // the copy dialog's source row
  std::vector<std::u16string> targets;       // the second dialog's
  int answer;
  std::u16string box;
  PartSet written;
};

std::ostream& operator<<(std::ostream& out, const BoxCase& row) { return out << row.name; }

class PressesDuringABox : public CopySafety, public ::testing::WithParamInterface<BoxCase> {};

// Every press that could change the host or start another copy only beeps
// while a copy's box is open, and both dialogs are disabled until the copy
// is over.
TEST_P(PressesDuringABox, OnlyBeepAndTheDialogsAreDisabled) {
  const BoxCase& row = GetParam();
  Open(row.severalParts);
  first_.SelectRow(IDC_PART_LIST, row.copyRow);
  if (row.severalParts) ChooseFluteOnto(row.targets);
  row.prepare(*this);
  const bool restsBefore = row.severalParts && second_.IsChecked(IDC_TARGET_RESTS);

  BeepCounter beeps(Plugin().Handle());
  ASSERT_TRUE(beeps.IsListening());
  MessageBoxCatcher boxes;
  boxes.SetAnswer(row.answer);
  int presses = 0;
  size_t beepsDuring = 0;
  size_t changesDuring = 0;
  bool anyEnabled = false;
  boxes.SetWhileOpen([&](HWND) {
    const size_t beepsBefore = beeps.Beeps().size();
    const size_t changesBefore = HostChanges();
    anyEnabled = anyEnabled || first_.IsEnabled() || (row.severalParts && second_.IsEnabled());
    SendCommand(first_, IDC_VIEW_BUTTON);
    SendCommand(first_, IDC_COPY_BUTTON);
    SendCommand(first_, IDC_SEVERAL_PARTS_BUTTON);
    presses += 3;
    if (row.severalParts) {
      SendCommand(second_, IDC_COPY_BUTTON);
      second_.SelectRow(IDC_SOURCE_LIST, 1);  // Oboe
      SendMessageW(second_.Item(IDC_TARGET_RESTS), BM_SETCHECK,
                   restsBefore ? BST_UNCHECKED : BST_CHECKED, 0);
      SendCommand(second_, IDC_TARGET_RESTS);
      presses += 3;
    }
    MessagePump::RunPending();
    beepsDuring += beeps.Beeps().size() - beepsBefore;
    changesDuring += HostChanges() - changesBefore;
  });
  Log().Clear();
  (row.severalParts ? second_ : first_).PressButton(IDC_COPY_BUTTON);

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, row.box);
  EXPECT_FALSE(anyEnabled) << "a dialog took presses during the copy";
  EXPECT_EQ(changesDuring, 0u);
  EXPECT_EQ(beepsDuring, static_cast<size_t>(presses));
  EXPECT_EQ(ChangedParts(), row.written);
  EXPECT_EQ(HostCurrentPart(), 2);
  // Over: both dialogs take presses again, and the second shows what its
  // verdicts were judged for.
  EXPECT_TRUE(first_.IsEnabled());
  if (row.severalParts) {
    EXPECT_TRUE(second_.IsEnabled());
    EXPECT_EQ(second_.Rows(IDC_SOURCE_LIST)[second_.SelectedRow(IDC_SOURCE_LIST)], u"Flute");
    EXPECT_EQ(second_.IsChecked(IDC_TARGET_RESTS), restsBefore);
  } else {
    EXPECT_TRUE(DialogDriver::Newest(IDD_COPY_TO_PARTS).Window() == nullptr)
        << "the several-parts dialog opened during the copy";
  }
}

void RefuseTheEdit(CopySafety&) { simhost::SimHost::Get().Edits().RefuseNextStart(); }
void RefuseOboesSecondPage(CopySafety&) {
  simhost::SimHost::Get().Documents().Refuse(
      simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage).InPart(2).Number(2));
}
void Nothing(CopySafety&) {}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PressesDuringABox,
    ::testing::Values(
        BoxCase{"OnePartQuestion", false, RefuseTheEdit, kFluteRow, {}, IDYES, kQuestion, {"1/2"}},
        BoxCase{"OnePartRefusal", false, Nothing, kHornsRow, {}, IDOK, u"Error - Can't Copy", {}},
        BoxCase{"OnePartPartlyCopied",
                false,
                RefuseOboesSecondPage,
                kFluteRow,
                {},
                IDOK,
                u"Layout Partly Copied",
                {"1/2"}},
        BoxCase{"SeveralPartsQuestion",
                true,
                RefuseTheEdit,
                kViolaRow,
                {u"Oboe", u"Viola"},
                IDYES,
                kQuestion,
                {"1/2", "1/5"}},
        BoxCase{"SeveralPartsPartlyCopied",
                true,
                RefuseOboesSecondPage,
                kViolaRow,
                {u"Oboe", u"Viola"},
                IDOK,
                u"Layout Partly Copied",
                {"1/2", "1/5"}},
        BoxCase{"SeveralPartsNotCopied",
                true,
                Nothing,
                kViolaRow,
                {u"Oboe", u"Violin"},
                IDOK,
                u"Parts Not Copied",
                {"1/2"}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// Allocations that fail ------------------------------------------------------------

constexpr char16_t kOutOfMemoryText[] =
    u"There was not enough memory to copy the layout. Nothing was changed.";

// The allocations of one copy, or every `shards`-th of them from `shard` on:
// each failure is a copy, a check and a copy again, and the several-parts
// copy's allocations taken in one test would take most of its time limit.
struct AllocationShard {
  const char* name;
  bool severalParts;
  int shard;
  int shards;
};

std::ostream& operator<<(std::ostream& out, const AllocationShard& row) { return out << row.name; }

class AllocationFailures : public CopySafety,
                           public ::testing::WithParamInterface<AllocationShard> {};

// Each allocation the press makes fails in turn. Before the edit is
// committed: the edit is cancelled, the document is as it was and one box
// says so. After: the copy stands and nothing claims otherwise. Either way
// the host shows the part it showed and the next copy works.
TEST_P(AllocationFailures, AtEachAllocationOfACopy) {
  const bool severalParts = GetParam().severalParts;
  Open(severalParts);
  const DialogDriver& copying = severalParts ? second_ : first_;
  if (severalParts)
    ChooseFluteOnto({u"Oboe", u"Viola"});
  else
    first_.SelectRow(IDC_PART_LIST, kFluteRow);
  AllocationCountdown allocations(Plugin().Handle());
  ASSERT_TRUE(allocations.IsInstalled()) << "the plug-in imports no malloc";
  MessageBoxCatcher boxes;

  // No box is open in a copy that succeeds: no loop runs a timer among the
  // allocations counted.
  allocations.FailAt(0);
  SendCommand(copying, IDC_COPY_BUTTON);
  allocations.Stop();
  const int total = allocations.Seen();
  const std::vector<SimDocument> copied = Host().Documents().All();
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  ASSERT_TRUE(boxes.Boxes().empty());
  ASSERT_GE(total, 20);

  // The documents are put back as they were in the host; the several-parts
  // dialog judges its parts again when the person comes back from there.
  auto restore = [&] {
    Host().Documents().Open(before_, 0);
    if (severalParts) BackFromTheHost(second_);
  };
  for (int n = 1 + GetParam().shard; n <= total; n += GetParam().shards) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    restore();
    Host().Edits().Reset();
    Log().Clear();
    const size_t boxesBefore = boxes.Boxes().size();
    allocations.FailAt(n);
    SendCommand(copying, IDC_COPY_BUTTON);
    allocations.Stop();
    const bool committed = Log().Count("FX_EndFinaleEdit") != 0;
    EXPECT_FALSE(Host().Edits().IsOpen());
    EXPECT_EQ(HostCurrentPart(), 2);
    EXPECT_TRUE(first_.IsEnabled());
    if (committed) {
      EXPECT_EQ(Host().Edits().UndoStack().size(), 1u);
      EXPECT_EQ(Host().Documents().All(), copied);
      EXPECT_EQ(boxes.Boxes().size(), boxesBefore);
    } else {
      EXPECT_TRUE(Host().Edits().UndoStack().empty());
      EXPECT_EQ(Host().Documents().All(), before_);
      EXPECT_EQ(ChangedParts(), PartSet());
      ASSERT_EQ(boxes.Boxes().size(), boxesBefore + 1);
      EXPECT_EQ(boxes.Boxes().back().caption, u"Error - Can't Copy");
      EXPECT_EQ(boxes.Boxes().back().text, kOutOfMemoryText);
    }

    // The next copy works. A committed copy gave the parts the layout, which
    // a copy onto several parts would then leave alone: they get theirs back.
    if (committed && severalParts) restore();
    SendCommand(copying, IDC_COPY_BUTTON);
    EXPECT_EQ(Host().Edits().UndoStack().size(), committed ? 2u : 1u);
    EXPECT_EQ(Host().Documents().All(), copied);
    EXPECT_EQ(HostCurrentPart(), 2);
    if (HasFailure()) return;  // one allocation's story is enough
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, AllocationFailures,
                         ::testing::Values(AllocationShard{"OnePart", false, 0, 1},
                                           AllocationShard{"SeveralParts1of4", true, 0, 4},
                                           AllocationShard{"SeveralParts2of4", true, 1, 4},
                                           AllocationShard{"SeveralParts3of4", true, 2, 4},
                                           AllocationShard{"SeveralParts4of4", true, 3, 4}),
                         [](const ::testing::TestParamInfo<AllocationShard>& info) {
                           return info.param.name;
                         });

}  // namespace
