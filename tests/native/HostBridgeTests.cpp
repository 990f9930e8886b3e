// The host bridge: lookup by name, defaults when the host lacks a function,
// argument order and widths, and the edit nesting count.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/HostTrace.h"
#include "tests/common/HostTestFixture.h"

namespace {

// Calls the bridge functions against a simulated host and judges them from two sides: the value
// each one answers, and the entries the calls leave in the host's log. The fixture's helpers split
// that log into module queries, name lookups and host calls proper. ForwardingCases is the table
// shared by the forwarding, call-counting and tracing tests, which run its rows one after the
// other. The bridge remembers what it has looked up, found or not, so a test that changes what the
// host offers after a first call must reset the bridge before the change can show.
class HostBridge : public HostTestFixture {
 protected:
  // Keeps the log's order, so a test can check which name was tried first as well as how often.
  std::vector<std::string> ModulesAskedFor() {
    std::vector<std::string> names;
    for (const simhost::HostCall& call : Log().CallsTo("GetModuleHandleA"))
      names.push_back(call.text);
    return names;
  }
  // A lookup that fails is logged too, so this also counts the names the host lacks.
  size_t LookupsOf(const std::string& function) {
    size_t count = 0;
    for (const simhost::HostCall& call : Log().CallsTo("GetProcAddress"))
      if (call.text == function) ++count;
    return count;
  }
  // Host calls proper, without the module lookups.
  size_t HostCallCount() {
    size_t count = 0;
    // rfind from position 0 can match only at the start of the name, so this is a prefix test that
    // leaves out GetModuleHandleA and GetProcAddress.
    for (const simhost::HostCall& call : Log().Calls())
      if (call.function.rfind("FX_", 0) == 0) ++count;
    return count;
  }
};

// Passed for its address, which is what the dialog tests look at in the logged arguments.
intptr_t FX_STDCALL SomeDialogProc(HWND, uint32_t, uintptr_t, intptr_t, void*) { return 0; }

TEST_F(HostBridge, WithoutHostModuleEveryFunctionAnswersItsDefault) {
  // Must come before the first bridge call, because the module is looked up once and the outcome
  // kept.
  Host().SetModuleName("");
  char buffer[16] = {};
  int32_t size = sizeof(buffer);
  uint16_t address[2] = {1, 0};
  char text[8] = "";
  char16_t text16[8] = u"";

  EXPECT_EQ(FX_LoadEData(0x534F5053, address, buffer, &size, 0x12050000), 0);
  EXPECT_EQ(FX_SaveEData(0x534F5053, address, buffer, 22, 0x12050000), 0);
  EXPECT_EQ(FX_CreateEData(0x534F5053, address, buffer, 22, 0x12050000), 0);
  EXPECT_EQ(FX_DeleteEData(0x534F5053, address, 0x12050000), 0);
  EXPECT_EQ(FX_NextEData(0x534F5053, address, 0, 0, 0x12050000), 0);
  EXPECT_EQ(FX_Dialog(20128, SomeDialogProc, nullptr, 0, this), 0);
  FX_EndDialog(nullptr);
  EXPECT_EQ(FX_EnableDlgItem(nullptr, 1, 1), 0);
  EXPECT_EQ(FX_GetDlgItemVal(nullptr, 104, 1), 0);
  EXPECT_EQ(FX_SetDlgItemVal(nullptr, 104, 1, 1), 0);
  // What counts for the caller is that the buffer reads as an empty string afterwards; there is no
  // return value to tell that the host did nothing.
  FX_GetDlgString(nullptr, 103, text, 8);
  EXPECT_EQ(text[0], '\0');
  FX_GetDlgString_UTF16(nullptr, 103, text16, 8);
  EXPECT_EQ(text16[0], u'\0');
  EXPECT_EQ(FX_SetDlgString(nullptr, 103, "x"), 0);
  EXPECT_EQ(FX_SetDlgString_UTF16(nullptr, 103, u"x"), 0);
  EXPECT_EQ(FX_GetCurrentWindow(), nullptr);
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 0);
  // The part queries default to 0xFFFF and not to 0, because 0 is itself an ID that a walk over
  // the parts starts from, as in FX_GetNextPartID(0).
  EXPECT_EQ(FX_GetCurrentPartID(), 0xFFFF);
  EXPECT_EQ(FX_SetCurrentPartID(2), 0);
  FX_SetCurrentPartInView(2);
  EXPECT_EQ(FX_GetNextPartID(0), 0xFFFF);
  // The two name functions differ in their defaults: the narrow one answers a single space, the
  // wide one null, so callers of the wide one have to check the pointer.
  ASSERT_NE(FX_GetPartName(1), nullptr);
  EXPECT_STREQ(FX_GetPartName(1), " ");
  EXPECT_EQ(FX_GetPartName_UTF16(1), nullptr);
  EXPECT_EQ(FX_UpdateLayout(1, 0), 0);
  EXPECT_EQ(FX_GetCurERegions(buffer, buffer, buffer), 0);
  FX_RedrawMusic(buffer);
  // The layer count has a usable default of 4, while the next line's default of 0 reports the
  // layer as not shown.
  EXPECT_EQ(FX_GetMaxLayers(), 4);
  EXPECT_EQ(FX_GetShowLayer(0), 0);
  EXPECT_EQ(FX_InstToSlot(1, 0), 0);
  EXPECT_EQ(FX_LoadTGF(0, 1, 1, 0, 1), nullptr);
  FX_FreeTGF(buffer);
  EXPECT_EQ(FX_SlotToInst(1, 0), 0);

  // The 0 from the end call also shows that the start was counted: with no edit open,
  // FX_EndFinaleEdit would answer 1. The cancel below closes the second start in the same way.
  EXPECT_EQ(FX_StartFinaleEdit("edit"), 0);
  EXPECT_EQ(FX_EndFinaleEdit(), 0);
  EXPECT_EQ(FX_StartFinaleEdit_UTF16(u"edit"), 0);
  FX_CancelFinaleEdit();

  EXPECT_EQ(HostCallCount(), 0u);
  EXPECT_EQ(Log().Count("GetProcAddress"), 0u) << "no module, nothing to look in";
  // Dozens of calls were made above, yet each module name was asked for once: a failed search is
  // remembered as well. The order matters too, the full host's name before the demo's.
  EXPECT_EQ(ModulesAskedFor(), (std::vector<std::string>{"FINALE.EXE", "FINDEMO.EXE"}));
}

TEST_F(HostBridge, FindsTheHostUnderItsDemoName) {
  Host().SetModuleName("FINDEMO.EXE");
  // Any value other than the default 0xFFFF would do; answering 3 proves that the call reached the
  // host.
  Host().Documents().Current().currentPartID = 3;
  EXPECT_EQ(FX_GetCurrentPartID(), 3);
  EXPECT_EQ(ModulesAskedFor(), (std::vector<std::string>{"FINALE.EXE", "FINDEMO.EXE"}));
}

// A hit on the first name ends the search, so the demo name is not asked for, and three different
// functions share the one module query.
TEST_F(HostBridge, LooksTheModuleUpOnceWhenTheFullHostAnswers) {
  EXPECT_EQ(FX_GetMaxLayers(), Host().Documents().MaxLayers());
  FX_GetCurrentPartID();
  FX_GetNextPartID(0);
  EXPECT_EQ(ModulesAskedFor(), (std::vector<std::string>{"FINALE.EXE"}));
}

// In three rounds the offered function is looked up once and called three times; the missing one
// is looked up once and never called.
TEST_F(HostBridge, LooksEachNameUpOnlyOnceWhetherFoundOrNot) {
  Host().SetMissing("FX_GetShowLayer");
  for (int i = 0; i < 3; ++i) {
    FX_GetMaxLayers();
    FX_GetShowLayer(0);
  }
  EXPECT_EQ(LookupsOf("FX_GetMaxLayers"), 1u);
  EXPECT_EQ(LookupsOf("FX_GetShowLayer"), 1u);
  EXPECT_EQ(Log().Count("FX_GetMaxLayers"), 3u);
  EXPECT_EQ(Log().Count("FX_GetShowLayer"), 0u);
}

TEST_F(HostBridge, AFunctionMissingAtFirstUseStaysMissing) {
  Host().SetMissing("FX_GetCurrentPartID");
  EXPECT_EQ(FX_GetCurrentPartID(), 0xFFFF);
  // The host offers the function again, but the bridge has stored the failed lookup and goes on
  // answering the default until it is reset.
  Host().SetMissing("FX_GetCurrentPartID", false);
  EXPECT_EQ(FX_GetCurrentPartID(), 0xFFFF);
  EXPECT_EQ(Log().Count("FX_GetCurrentPartID"), 0u);
}

// One call causes one lookup, so the other names are not resolved in advance.
TEST_F(HostBridge, ResolvesLazilyOnlyWhatIsCalled) {
  FX_GetMaxLayers();
  EXPECT_EQ(Log().Count("GetProcAddress"), 1u);
}

// Each bridge function forwards its arguments in order, 16-bit values in
// 32-bit slots (signed ones sign-extended), and the version last.
struct ForwardingCase {
  // Has to match the name in the host's log exactly; it also serves as the key for SetMissing and
  // as the start of the traced line.
  const char* function;
  // Carries its arguments with it, so a test can run the same call several times and compare the
  // results.
  std::function<void()> call;
  // The whole argument list including the version. A slot named in pointerSlots stands here as 0.
  std::vector<HostSlot> expectedArgs;  // pointers are checked separately
  std::vector<size_t> pointerSlots;    // slots that hold pointers
};

// These buffers have static storage because the table keeps their addresses and its lambdas use
// them after ForwardingCases has returned.
uint16_t recordAddress[3] = {7, 0, 0};
char recordBuffer[32];
int32_t recordSize = 32;
char16_t wideText[8] = u"Oboe";
char narrowText[8] = "Oboe";
char regionBuffer[32];

// Turns an address into the form in which the log holds it, so pointers compare like the other
// arguments.
HostSlot P(const void* pointer) { return reinterpret_cast<HostSlot>(pointer); }

// The record functions pass on the version their caller gives, which is why the FX_SaveEData row
// expects 0x12000000; in the other rows the bridge adds 0x12050000 itself. Signed values widen
// with their sign, so item -3 arrives as 0xFFFFFFFD, while the unsigned part ID 0xFFFE stays
// 0xFFFE. Where a function takes several pointers they differ, so that swapped arguments would
// show.
std::vector<ForwardingCase> ForwardingCases() {
  // An arbitrary handle, checked by value alone. The lambdas capture it by copy, since this local
  // is gone when they run.
  HWND window = reinterpret_cast<HWND>(0x1234);
  return {
      {"FX_LoadEData",
       [] { FX_LoadEData(0x534F5053, recordAddress, recordBuffer, &recordSize, 0x12050000); },
       {0x534F5053, P(recordAddress), P(recordBuffer), P(&recordSize), 0x12050000},
       {}},
      {"FX_SaveEData",
       [] { FX_SaveEData(0x534F4D53, recordAddress, recordBuffer, 30, 0x12000000); },
       {0x534F4D53, P(recordAddress), P(recordBuffer), 30, 0x12000000},
       {}},
      {"FX_CreateEData",
       [] { FX_CreateEData(0x534F4975, recordAddress, recordBuffer, 24, 0x12050000); },
       {0x534F4975, P(recordAddress), P(recordBuffer), 24, 0x12050000},
       {}},
      {"FX_DeleteEData",
       [] { FX_DeleteEData(0x64744C50, recordAddress, 0x12050000); },
       {0x64744C50, P(recordAddress), 0x12050000},
       {}},
      {"FX_NextEData",
       [] { FX_NextEData(0x4F025849, recordAddress, 0, 0, 0x12050000); },
       {0x4F025849, P(recordAddress), 0, 0, 0x12050000},
       {}},
      {"FX_Dialog",
       [window] { FX_Dialog(20128, SomeDialogProc, window, 0, recordBuffer); },
       {20128, 0, 0x1234, 0, P(recordBuffer), 0x12050000},
       {1}},
      {"FX_EndDialog", [window] { FX_EndDialog(window); }, {0x1234, 0x12050000}, {}},
      {"FX_EnableDlgItem",
       [window] { FX_EnableDlgItem(window, -3, 1); },
       {0x1234, 0xFFFFFFFD, 1, 0x12050000},
       {}},
      {"FX_GetDlgItemVal",
       [window] { FX_GetDlgItemVal(window, 104, 1); },
       {0x1234, 104, 1, 0x12050000},
       {}},
      {"FX_SetDlgItemVal",
       [window] { FX_SetDlgItemVal(window, 104, 1, -1); },
       {0x1234, 104, 1, 0xFFFFFFFF, 0x12050000},
       {}},
      {"FX_GetDlgString",
       [window] { FX_GetDlgString(window, 103, narrowText, 8); },
       {0x1234, 103, P(narrowText), 8, 0x12050000},
       {}},
      {"FX_GetDlgString_UTF16",
       [window] { FX_GetDlgString_UTF16(window, 103, wideText, 8); },
       {0x1234, 103, P(wideText), 8, 0x12050000},
       {}},
      {"FX_SetDlgString",
       [window] { FX_SetDlgString(window, 103, narrowText); },
       {0x1234, 103, P(narrowText), 0x12050000},
       {}},
      {"FX_SetDlgString_UTF16",
       [window] { FX_SetDlgString_UTF16(window, 103, wideText); },
       {0x1234, 103, P(wideText), 0x12050000},
       {}},
      {"FX_GetCurrentWindow", [] { FX_GetCurrentWindow(); }, {0x12050000}, {}},
      {"FX_GetCurrentEnigmaDocument", [] { FX_GetCurrentEnigmaDocument(); }, {0x12050000}, {}},
      {"FX_GetCurrentPartID", [] { FX_GetCurrentPartID(); }, {0x12050000}, {}},
      {"FX_SetCurrentPartID", [] { FX_SetCurrentPartID(0xFFFE); }, {0xFFFE, 0x12050000}, {}},
      {"FX_SetCurrentPartInView", [] { FX_SetCurrentPartInView(3); }, {3, 0x12050000}, {}},
      {"FX_GetNextPartID", [] { FX_GetNextPartID(2); }, {2, 0x12050000}, {}},
      {"FX_GetPartName", [] { FX_GetPartName(2); }, {2, 0x12050000}, {}},
      {"FX_GetPartName_UTF16", [] { FX_GetPartName_UTF16(2); }, {2, 0x12050000}, {}},
      {"FX_UpdateLayout", [] { FX_UpdateLayout(1, 0); }, {1, 0, 0x12050000}, {}},
      {"FX_GetCurERegions",
       [] { FX_GetCurERegions(regionBuffer, regionBuffer + 4, regionBuffer + 12); },
       {P(regionBuffer), P(regionBuffer + 4), P(regionBuffer + 12), 0x12050000},
       {}},
      {"FX_RedrawMusic",
       [] { FX_RedrawMusic(regionBuffer + 12); },
       {P(regionBuffer + 12), 0x12050000},
       {}},
      {"FX_GetMaxLayers", [] { FX_GetMaxLayers(); }, {0x12050000}, {}},
      {"FX_GetShowLayer", [] { FX_GetShowLayer(2); }, {2, 0x12050000}, {}},
      {"FX_InstToSlot", [] { FX_InstToSlot(5, 0); }, {5, 0, 0x12050000}, {}},
      {"FX_LoadTGF",
       [] { FX_LoadTGF(0, -2, 12, 3, 1); },
       {0, 0xFFFFFFFE, 12, 3, 1, 0x12050000},
       {}},
      {"FX_FreeTGF", [] { FX_FreeTGF(nullptr); }, {0, 0x12050000}, {}},
      {"FX_SlotToInst", [] { FX_SlotToInst(9, 4); }, {9, 4, 0x12050000}, {}},
  };
}

TEST_F(HostBridge, ForwardsArgumentsInOrderWithTheVersionLast) {
  for (const ForwardingCase& testCase : ForwardingCases()) {
    SCOPED_TRACE(testCase.function);
    // Drops the previous row's entries, so that the count of one below belongs to this row.
    Log().Clear();
    testCase.call();
    std::vector<simhost::HostCall> calls = Log().CallsTo(testCase.function);
    ASSERT_EQ(calls.size(), 1u);
    std::vector<HostSlot> args = calls[0].args;
    // In the FX_Dialog row slot 1 holds the procedure's address: it is checked for being non-zero,
    // then set to 0 to match the table. DialogReceivesTheProcedureItWasGiven compares the address
    // itself.
    for (size_t slot : testCase.pointerSlots) {
      EXPECT_NE(args.at(slot), 0u);
      args[slot] = 0;
    }
    EXPECT_EQ(args, testCase.expectedArgs);
  }
}

// What the dialogs' budgets are counted in: one for each call that reaches
// the host, none for a function the host lacks.
TEST_F(HostBridge, CountsEveryCallThatReachesTheHost) {
  // Counts from the log, independently of the bridge's own counter, so the two can be held against
  // each other.
  const auto reached = [this] {
    size_t calls = 0;
    for (const simhost::HostCall& call : Log().Calls())
      if (call.function.rfind("FX_", 0) == 0) ++calls;
    return calls;
  };
  for (const bool missing : {false, true}) {
    for (const ForwardingCase& testCase : ForwardingCases()) {
      SCOPED_TRACE(std::string(testCase.function) + (missing ? " missing" : ""));
      // Without the reset, the second pass would still use the functions found in the first, and
      // marking them missing would change nothing.
      hostbridge::ResetForTesting();
      Host().SetMissing(testCase.function, missing);
      Log().Clear();
      // Only the difference is compared, so the counter's starting value does not matter.
      const uint32_t before = hostbridge::CallCount();
      testCase.call();
      EXPECT_EQ(hostbridge::CallCount() - before, reached());
      EXPECT_EQ(reached(), missing ? 0u : 1u);
      // Puts the function back, so that each row runs with at most its own function missing.
      Host().SetMissing(testCase.function, false);
    }
  }
}

TEST_F(HostBridge, DialogReceivesTheProcedureItWasGiven) {
  FX_Dialog(20128, SomeDialogProc, reinterpret_cast<HWND>(0x88), 0, this);
  ASSERT_EQ(Log().Count("FX_Dialog"), 1u);
  const simhost::HostCall call = Log().CallsTo("FX_Dialog")[0];
  EXPECT_EQ(call.args[1], P(reinterpret_cast<const void*>(&SomeDialogProc)));
  // The caller's data pointer has to arrive unchanged in the slot just before the version.
  EXPECT_EQ(call.args[4], P(this));
}

// The count follows the caller's starts, not the host's answers. Start answers 0 here and still
// raises it to 1, so the matching end is accepted and brings it back to 0.
TEST_F(HostBridge, StartRaisesTheCountEvenWhenTheHostLacksTheFunction) {
  Host().SetMissing("FX_StartFinaleEdit");
  Host().SetMissing("FX_EndFinaleEdit");
  EXPECT_EQ(FX_StartFinaleEdit("x"), 0);
  EXPECT_EQ(hostbridge::EditNestingCount(), 1);
  EXPECT_EQ(FX_EndFinaleEdit(), 0);
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

// With nothing open, end answers 1 instead of the 0 of a missing function, and neither end nor
// cancel takes the count below 0.
TEST_F(HostBridge, EndWithoutAnOpenEditAnswersOneAndCallsNothing) {
  EXPECT_EQ(FX_EndFinaleEdit(), 1);
  FX_CancelFinaleEdit();
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  EXPECT_EQ(Log().Count("FX_EndFinaleEdit"), 0u);
  EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), 0u);
}

// The count goes 0, 1, 2 with the starts, 1 after the end, 0 after the cancel, and stays 0 at the
// extra cancel. End and cancel each close one level, and each of those closings is passed on to
// the host.
TEST_F(HostBridge, NestedStartsAreEndedOneByOne) {
  FX_StartFinaleEdit_UTF16(u"outer");
  FX_StartFinaleEdit_UTF16(u"inner");
  FX_EndFinaleEdit();
  EXPECT_EQ(hostbridge::EditNestingCount(), 1);
  FX_CancelFinaleEdit();
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  FX_CancelFinaleEdit();
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  EXPECT_EQ(Log().Count("FX_EndFinaleEdit"), 1u);
  EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), 1u) << "the second cancel must not reach the host";
}

TEST_F(HostBridge, NarrowEditNameReachesTheHostAsGiven) {
  // The end call keeps the nesting count balanced; the check concerns only the name, with its
  // spaces and parentheses.
  FX_StartFinaleEdit("Copy Layout ( from Oboe)");
  FX_EndFinaleEdit();
  ASSERT_EQ(Log().Count("FX_StartFinaleEdit"), 1u);
  EXPECT_EQ(Log().CallsTo("FX_StartFinaleEdit")[0].text, "Copy Layout ( from Oboe)");
}

}  // namespace

// With the diagnostic trace on, every call reaches the host through the
// trace's stand-in exactly as without it, and answers the same; each writes
// a line as it is made and one as it returns.
class LinesKept : public hosttrace::Writer {
 public:
  // Copies the line by its given length, so it stays readable after the call and needs no
  // terminator.
  bool WriteLine(const char* line, size_t length) override {
    lines.emplace_back(line, length);
    return true;
  }
  std::vector<std::string> lines;
};

TEST_F(HostBridge, TracedCallsReachTheHostAsUntracedOnes) {
  for (const ForwardingCase& testCase : ForwardingCases()) {
    SCOPED_TRACE(testCase.function);
    Log().Clear();
    testCase.call();
    // A copy of the entries, since the log is cleared before the traced call.
    const std::vector<simhost::HostCall> untraced = Log().CallsTo(testCase.function);
    LinesKept kept;
    // Forgets the function found by the untraced call, so the traced one starts from a fresh
    // lookup.
    hostbridge::ResetForTesting();
    hosttrace::Start(&kept, hosttrace::Header());
    // Discards anything written while the trace was starting; the two lines expected below are
    // then the call's own.
    kept.lines.clear();
    Log().Clear();
    testCase.call();
    // Stops before the checks: a failed ASSERT leaves the test at once, and the trace must not be
    // left holding a pointer to the local writer. It also lets the next row's first call run
    // untraced.
    hosttrace::Stop();
    const std::vector<simhost::HostCall> traced = Log().CallsTo(testCase.function);
    ASSERT_EQ(traced.size(), 1u);
    ASSERT_EQ(untraced.size(), 1u);
    EXPECT_EQ(traced[0].args, untraced[0].args);
    // Functions without a return value write the second line too. For FX_GetMaxLayers the lines
    // begin "1 FX_GetMaxLayers(" and "1 = ".
    ASSERT_EQ(kept.lines.size(), 2u);
    EXPECT_EQ(kept.lines[0].rfind("1 " + std::string(testCase.function) + "(", 0), 0u)
        << kept.lines[0];
    EXPECT_EQ(kept.lines[1].rfind("1 = ", 0), 0u) << kept.lines[1];
  }
}

// A function the host lacks (which only the native stand-in can play) is
// named in the trace each time the bridge answers its default.
TEST_F(HostBridge, ATracedCallOfAFunctionTheHostLacksIsNamed) {
  Host().SetMissing("FX_GetShowLayer");
  LinesKept kept;
  hosttrace::Start(&kept, hosttrace::Header());
  kept.lines.clear();
  EXPECT_EQ(FX_GetShowLayer(0), 0);
  hosttrace::Stop();
  // One line instead of two: no call is made, so there is no return to record.
  ASSERT_EQ(kept.lines.size(), 1u);
  EXPECT_EQ(kept.lines[0],
            "1 FX_GetShowLayer: not offered by the host; the plug-in takes the default answer");
}
