// The host ends the plug-in (FinaleExtensionTerminate) at the moments its
// code has given control away, in the real DLL: inside every kind of box a
// copy of either dialog shows, and between two slices of the several-parts
// dialog's judging. Freed memory is poisoned and never handed out again,
// and faults in the plug-in's code are counted. Whatever the moment: no
// fault, no write into freed memory, the copy ends as cancelled (the host
// edit cancelled, the part shown as before), no box follows, no host call
// reaches the host once the code has unwound, and the next command starts
// a working session.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/AllocationCountdown.h"
#include "tests/win/BothDialogs.h"
#include "tests/win/FreedMemoryWatch.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;

// The caption of the box that comes up when the host refuses to start an edit. The functions that
// act in an earlier box compare with it to act in this box and no other.
constexpr char16_t kQuestion[] = u"Copy Without Undo?";
constexpr char16_t kCantCopy[] = u"Error - Can't Copy";

// Declared ahead because each needs the other: the functions in BoxCase take the fixture, and the
// fixture takes BoxCase as its parameter.
class TeardownInABox;

// One way to reach a box, and what must be true after the host has ended the plug-in in it. The
// rows fill the fields by position, so a field added or moved here has to be added or moved in
// every row.
struct BoxCase {
  const char* name;
  Dialog dialog;
  // Called once the dialog is open and its choices are made, and after the test has kept its copy
  // of the documents.
  std::function<void(TeardownInABox&)> prepare;  // before the press
  std::u16string source;
  std::vector<std::u16string> targets;  // several parts: the target rows
  bool rests;
  // What happens in the boxes before the one the host ends the plug-in in.
  std::function<void(TeardownInABox&, const std::u16string& caption)> inEarlierBox;
  std::u16string caption;  // the box the teardown comes in
  // With 0 the first box is the one to end in. With 1 the first is answered and passed to
  // inEarlierBox, and the second is the one.
  size_t boxesBefore;      // boxes shown before it
  // Where this is false, the test asks that the parts are unchanged and the undo stack is empty.
  // Where it is true, part of the copy was already done, so neither can be asked.
  bool written;            // the copy wrote the document before that box
  // The host calls expected between the end of Terminate and the return of the press, in order. An
  // empty list means the copy's code must get out without calling the host at all.
  std::vector<std::string> callsWhileUnwinding;
  // Oboe, part 2, in most rows; 3 where the host itself went to Horn while the question was open,
  // because the plug-in must not undo the host's own change.
  uint16_t shownAfter;  // the part the host shows at the end
};

// Lets GoogleTest print a case by its name; without it a failure would show the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const BoxCase& row) { return out << row.name; }

// Reads up to 127 characters, the last place being kept for the closing zero. A longer caption
// would be cut and match no row.
std::u16string CaptionOf(HWND box) {
  wchar_t text[128] = {};
  GetWindowTextW(box, text, 128);
  return reinterpret_cast<const char16_t*>(text);
}

// The public members are there for the prepare functions, which stand outside the class and get
// the fixture by reference.
class TeardownInABox : public BothDialogs, public ::testing::WithParamInterface<BoxCase> {
 public:
  HMODULE PluginHandle() { return Plugin().Handle(); }
  // Held by the fixture because the countdown has to outlast the function that sets it up: the
  // failure comes later, during the press. The test drops it as soon as the press has returned.
  std::unique_ptr<AllocationCountdown> allocations;

 protected:
  DialogDriver Prepare(const BoxCase& row) {
    return OpenAndChoose(FluteOboeHornViola(), row.dialog, row.rests, row.source, row.targets);
  }
};

// Stands in rows with nothing to prepare. The test calls the function without asking whether there
// is one, and an empty std::function would throw.
void Nothing(TeardownInABox&) {}
void NothingEarlier(TeardownInABox&, const std::u16string&) {}

// The refused edit is what brings up the question whether to copy without undo.
void RefuseTheEdit(TeardownInABox&) { simhost::SimHost::Get().Edits().RefuseNextStart(); }

// Page records numbered from 2 up can't be saved in part 2, so the copy fails after it has begun
// to write. That leads to the "Layout Partly Copied" box.
void RefusePagesOfOboe(TeardownInABox&) {
  simhost::SimHost::Get().Documents().Refuse(
      simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage)
          .Numbers(2, 0xFFFF)
          .InPart(2));
}

// Oboe plays under Flute's rest.
void OboeUnderTheRest(TeardownInABox&) {
  // Builds the same document again with the added notes and takes over its entries alone. The
  // parts and everything else in the open document stay as the dialog has already seen them.
  DocumentBuilder document = FluteOboeHornViola();
  document.Entries(2, 4, 0, 1);
  simhost::SimHost::Get().Documents().Current().entries = document.Get().entries;
}

// The first allocation inside the host edit fails.
void FailInsideTheEdit(TeardownInABox& test) {
  // The plug-in's own module is the one whose allocations are counted, so the test and the
  // simulated host go on getting memory.
  test.allocations = std::make_unique<AllocationCountdown>(test.PluginHandle());
  ASSERT_TRUE(test.allocations->IsInstalled());
  // The condition keeps allocations made before the edit opens out of the count. The failure
  // therefore hits when there is an open edit to be cancelled.
  test.allocations->FailAt(1, [] { return simhost::SimHost::Get().Edits().IsOpen(); });
}

// While the question is open the host shows Horn instead.
void HostShowsHorn(TeardownInABox&, const std::u16string& caption) {
  // The question is answered Yes afterwards, but the part the copy was meant for is no longer the
  // one shown. The copy has to refuse, and its "Can't Copy" box is where the plug-in is ended.
  if (caption == kQuestion) simhost::SimHost::Get().Documents().SetCurrentPartID(3);
}

// While the question is open Flute goes from the document.
void FluteGoes(TeardownInABox&, const std::u16string& caption) {
  if (caption != kQuestion) return;
  // A reference, so the part is taken from the host's own document. The copy finds its source
  // missing when it goes on after the answer.
  std::vector<simhost::SimPart>& parts = simhost::SimHost::Get().Documents().Current().parts;
  for (auto part = parts.begin(); part != parts.end(); ++part)
    if (part->id == 1) {
      parts.erase(part);
      // Leaves the loop at once, because erase has made the iterator invalid.
      break;
    }
}

// Presses Copy, ends the plug-in from inside the chosen box, and lets the copy's code return
// through a session that no longer exists. The checks then cover the boxes, the windows, the host
// calls, the freed memory and the document, and at the end a new command.
TEST_P(TeardownInABox, FreesNothingTheCopyStillUsesAndLeavesNoTrace) {
  const BoxCase& row = GetParam();
  DialogDriver dialog = Prepare(row);
  ASSERT_TRUE(dialog.IsOpen());
  // A full copy by value, made before anything in the row can change the document, to compare the
  // parts with later.
  const std::vector<simhost::SimDocument> before = Host().Documents().All();
  row.prepare(*this);
  // Begins after the dialog is set up and before the press, so it sees the whole session being
  // freed. It stays in place to the end of the test and so also covers the fresh session.
  FreedMemoryWatch freed(Plugin().Handle());
  ASSERT_TRUE(freed.IsInstalled()) << "the plug-in imports no free or realloc";

  MessageBoxCatcher boxes;
  // Yes to the question makes an earlier box lead on to the next one. It's also the harder answer
  // where the plug-in is ended in the question itself: the copy is told to go on but must not.
  boxes.SetAnswer(IDYES);
  bool endedInTheBox = false;
  bool windowsEnded = false;
  size_t callsAtTheEnd = 0;
  boxes.SetWhileOpen([&](HWND box) {
    const std::u16string caption = CaptionOf(box);
    // The box now open is already in the list. With boxesBefore 1, the first box gives 1 <= 1 and
    // is an earlier one; the second gives 2 and goes on to the teardown.
    if (boxes.Boxes().size() <= row.boxesBefore) {
      row.inEarlierBox(*this, caption);
      return;
    }
    // Ends the plug-in once at most, and not in a box with another caption. Such a box leaves
    // endedInTheBox false, which the first check after the press reports.
    if (endedInTheBox || caption != row.caption) return;
    // The copy's code is still on the stack below this call, waiting for the box to close.
    Plugin().Terminate(0);
    endedInTheBox = true;
    // Counted after Terminate has returned, so the calls it makes itself aren't taken for calls of
    // the unwinding copy.
    callsAtTheEnd = Log().Calls().size();
    // Asked while the box is still open: Terminate itself must have closed both dialogs, not the
    // code that runs after it.
    windowsEnded = !IsWindow(copy_.Window()) && !IsWindow(several_.Window());
  });
  // Sent directly, so it returns when the copy's code has returned and no other message is run in
  // between. That makes the next count of calls the exact end of the unwinding.
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_COPY_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(dialog.Item(IDC_COPY_BUTTON)));
  // The press has returned: the copy's code has unwound.
  const size_t callsUnwound = Log().Calls().size();
  // Memory is to be had again from here on, both for what still runs and for the fresh session.
  allocations.reset();
  // Gives timers and messages left over from the ended session time to arrive, so that a late box
  // or host call shows in the checks below.
  MessagePump::RunFor(300);

  ASSERT_TRUE(endedInTheBox) << "no box " << ::testing::PrintToString(row.caption);
  EXPECT_EQ(boxes.Boxes().size(), row.boxesBefore + 1) << "a box after the teardown";
  EXPECT_TRUE(windowsEnded) << "a dialog outlived the teardown";
  std::vector<std::string> unwinding;
  // Takes the calls from the first after Terminate up to, but not including, the first after the
  // press returned. If the log held 40 and then 41 calls, that is the one with index 40.
  for (size_t index = callsAtTheEnd; index < callsUnwound; ++index)
    unwinding.push_back(Log().Calls()[index].function);
  EXPECT_EQ(unwinding, row.callsWhileUnwinding);
  EXPECT_EQ(Log().Calls().size(), callsUnwound) << "a host call after the code unwound";
  EXPECT_EQ(freed.Faults(), 0);
  EXPECT_EQ(freed.Overwritten(), 0u) << "the plug-in wrote into memory it had freed";
  // Guards the two checks above, which would also pass if nothing had been freed.
  EXPECT_GT(freed.Kept(), 0u) << "the session was not freed";
  EXPECT_FALSE(Host().Edits().IsOpen());
  EXPECT_EQ(HostCurrentPart(), row.shownAfter);
  if (!row.written) {
    // Every part there still is as it was.
    for (const simhost::SimPart& part : Host().Documents().All()[0].parts) {
      // Looked up by ID, not by place, because one row removes Flute and the others move up. The
      // loop goes over the parts still there, so the missing one isn't counted as a change.
      const simhost::SimPart* was = before[0].FindPart(part.id);
      EXPECT_TRUE(was != nullptr && *was == part) << "part " << part.id << " changed";
    }
    // An edit that was cancelled must leave nothing for the user to undo.
    EXPECT_TRUE(Host().Edits().UndoStack().empty());
  }
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());

  // The next command finds the session ended and freed, and starts afresh.
  HostShowsPart(2);
  // Part 2 is shown first because one row ends on Horn. The status text then proves more than an
  // open window: the new session has read the document.
  DialogDriver fresh = Invoke();
  ASSERT_TRUE(fresh.IsOpen());
  EXPECT_EQ(fresh.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
}

// Covers both dialogs. The rows that end in the question expect FX_CancelFinaleEdit while the code
// unwinds; in the others no host call may be left by then. The rows marked as written are those
// whose box reports on a copy already made in part or for some of the parts.
INSTANTIATE_TEST_SUITE_P(EveryBox, TeardownInABox,
                         ::testing::Values(BoxCase{"CopyDialogQuestion",
                                                   Dialog::Copy,
                                                   RefuseTheEdit,
                                                   u"Flute",
                                                   {},
                                                   false,
                                                   NothingEarlier,
                                                   kQuestion,
                                                   0,
                                                   false,
                                                   {"FX_CancelFinaleEdit"},
                                                   2},
                                           BoxCase{"CopyDialogStaffRefusal",
                                                   Dialog::Copy,
                                                   Nothing,
                                                   u"Horn",
                                                   {},
                                                   false,
                                                   NothingEarlier,
                                                   kCantCopy,
                                                   0,
                                                   false,
                                                   {},
                                                   2},
                                           BoxCase{"CopyDialogRestRefusal",
                                                   Dialog::Copy,
                                                   OboeUnderTheRest,
                                                   u"Flute",
                                                   {},
                                                   true,
                                                   NothingEarlier,
                                                   u"Multi-measure Rest Error",
                                                   0,
                                                   false,
                                                   {},
                                                   2},
                                           BoxCase{"CopyDialogShownPartChanged",
                                                   Dialog::Copy,
                                                   RefuseTheEdit,
                                                   u"Flute",
                                                   {},
                                                   false,
                                                   HostShowsHorn,
                                                   kCantCopy,
                                                   1,
                                                   false,
                                                   {},
                                                   3},
                                           BoxCase{"CopyDialogPartlyCopied",
                                                   Dialog::Copy,
                                                   RefusePagesOfOboe,
                                                   u"Flute",
                                                   {},
                                                   false,
                                                   NothingEarlier,
                                                   u"Layout Partly Copied",
                                                   0,
                                                   true,
                                                   {},
                                                   2},
                                           BoxCase{"CopyDialogOutOfMemory",
                                                   Dialog::Copy,
                                                   FailInsideTheEdit,
                                                   u"Flute",
                                                   {},
                                                   false,
                                                   NothingEarlier,
                                                   kCantCopy,
                                                   0,
                                                   false,
                                                   {},
                                                   2},
                                           BoxCase{"SeveralPartsQuestion",
                                                   Dialog::SeveralParts,
                                                   RefuseTheEdit,
                                                   u"Flute",
                                                   {u"Oboe"},
                                                   false,
                                                   NothingEarlier,
                                                   kQuestion,
                                                   0,
                                                   false,
                                                   {"FX_CancelFinaleEdit"},
                                                   2},
                                           // The box that names the part not ready would come next.
                                           BoxCase{"SeveralPartsPartlyCopied",
                                                   Dialog::SeveralParts,
                                                   RefusePagesOfOboe,
                                                   u"Flute",
                                                   {u"Oboe", u"Horn"},
                                                   false,
                                                   NothingEarlier,
                                                   u"Layout Partly Copied",
                                                   0,
                                                   true,
                                                   {},
                                                   2},
                                           BoxCase{"SeveralPartsNotCopied",
                                                   Dialog::SeveralParts,
                                                   Nothing,
                                                   u"Flute",
                                                   {u"Oboe", u"Viola"},
                                                   true,
                                                   NothingEarlier,
                                                   u"Parts Not Copied",
                                                   0,
                                                   true,
                                                   {},
                                                   2},
                                           BoxCase{"SeveralPartsSourceGone",
                                                   Dialog::SeveralParts,
                                                   RefuseTheEdit,
                                                   u"Flute",
                                                   {u"Oboe"},
                                                   false,
                                                   FluteGoes,
                                                   u"Error - Can't Copy",
                                                   1,
                                                   false,
                                                   {},
                                                   2},
                                           BoxCase{"SeveralPartsOutOfMemory",
                                                   Dialog::SeveralParts,
                                                   FailInsideTheEdit,
                                                   u"Flute",
                                                   {u"Oboe"},
                                                   false,
                                                   NothingEarlier,
                                                   kCantCopy,
                                                   0,
                                                   false,
                                                   {},
                                                   2}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                           // Used as the end of the test's name, so the names in the rows have to
                           // differ.
                           return info.param.name;
                         });

// Between two slices of the judging ---------------------------------------------------------

// Thirty-one parts whose verdicts take several slices: the first part has
// rests over a quarter of 800 measures.
DocumentBuilder Orchestra() {
  // The rests begin at measures 5, 21, 37 and so on up to 789. That makes fifty, the last ending
  // well inside the 800 measures.
  DocumentBuilder builder;
  builder.Score();
  for (uint16_t id = 1; id <= 31; ++id) {
    // Each part has a staff of its own with the part's number. IDs up to 31 fit int16_t without
    // loss.
    builder.Part(id, "Part " + std::to_string(id)).Staves({static_cast<int16_t>(id)}).Measures(800);
  }
  for (int16_t first = 5; first < 800; first += 16)
    builder.Part(1, "Part 1").MultiMeasureRest(first, static_cast<int16_t>(first + 4));
  builder.CurrentPart(1);
  return builder;
}

class TeardownBetweenSlices : public BothDialogs {};

// Opens the several-parts dialog, makes sure its judging is under way but not done, and ends the
// plug-in there. Unlike in the box tests, none of the plug-in's code is on the stack; what could
// still come is a timer message.
TEST_F(TeardownBetweenSlices, LeavesTheHostOnItsPartAndNothingReachesThePlugInAgain) {
  OpenDocument(Orchestra());
  StartPlugin();
  copy_ = Invoke();
  ASSERT_TRUE(copy_.IsOpen());
  // Set before the second dialog opens, so that its judging has the rests to deal with from the
  // first slice on.
  copy_.SetChecked(IDC_MULTIMEASURE_RESTS, true);
  // Opened as the press does it, without pumping: no tick comes in between.
  SendMessageW(copy_.Window(), WM_COMMAND, MAKEWPARAM(IDC_SEVERAL_PARTS_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(copy_.Item(IDC_SEVERAL_PARTS_BUTTON)));
  several_ = DialogDriver::Newest(IDD_COPY_TO_PARTS);
  ASSERT_TRUE(several_.IsOpen());
  // The judging has begun and is not done: a row still waits for its verdict.
  const std::vector<std::u16string> rows = several_.Rows(IDC_TARGET_LIST);
  // Must come before the next check, since back() on an empty list is undefined.
  ASSERT_FALSE(rows.empty());
  ASSERT_NE(rows.back().find(u"checking"), std::u16string::npos) << "judged in one slice";
  // Runs one slice by hand. The last row must still be waiting after it, or the teardown would
  // come after the judging and test nothing.
  SendMessageW(several_.Window(), WM_TIMER, kSeveralPartsPollTimer, 0);
  ASSERT_NE(several_.Rows(IDC_TARGET_LIST).back().find(u"checking"), std::u16string::npos);

  FreedMemoryWatch freed(Plugin().Handle());
  ASSERT_TRUE(freed.IsInstalled());
  // Kept from before the teardown, because the late tick and the last window check need the old
  // handle.
  const HWND window = several_.Window();
  Plugin().Terminate(0);
  // Host calls made by Terminate itself are allowed; any that come after this count are not.
  const size_t callsAtTheEnd = Log().Calls().size();
  MessagePump::RunFor(300);
  // A late tick, as a host whose queue still held one would deliver it.
  SendMessageW(window, WM_TIMER, kSeveralPartsPollTimer, 0);

  // Covers both the time the messages ran and the late tick. The window is gone, so a message sent
  // to its handle must reach no code of the plug-in.
  EXPECT_EQ(Log().Calls().size(), callsAtTheEnd);
  // Orchestra begins with part 1 shown. Ending in the middle of the judging must not leave the
  // host on another part.
  EXPECT_EQ(HostCurrentPart(), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(freed.Faults(), 0);
  EXPECT_EQ(freed.Overwritten(), 0u);
  // Shows that the session really was freed, without which no faults and no overwritten memory
  // would mean little.
  EXPECT_GT(freed.Kept(), 0u);
}

}  // namespace
