// FCUndoBlock against the stand-in host: the edit name as the host receives
// it, exactly one end or cancel per run, and the block and handler state.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "framework/core/FCUndoBlock.h"
#include "tests/common/HostTestFixture.h"

namespace {

// Answers a set result and notes what it saw while it ran.
class ProbeHandler : public __FCUndoBlockHandler {
 public:
  explicit ProbeHandler(bool result) : result(result) {}
  bool Execute() override {
    // The block, its state and the edit are noted while Execute runs, because the link to the
    // block is taken away again when the run is over.
    ++runs;
    sawBlock = GetUndoBlock();
    // Without a link the state is asked of the watched block, which must therefore be set before
    // the run; RunWith does this.
    sawRunning = GetUndoBlock() != nullptr ? GetUndoBlock()->IsRunning() : watched->IsRunning();
    sawEditOpen = simhost::SimHost::Get().Edits().IsOpen();
    return result;
  }
  bool result;
  const FCUndoBlock* watched = nullptr;  // the block, for runs without a link
  int runs = 0;
  FCUndoBlock* sawBlock = nullptr;
  bool sawRunning = false;
  bool sawEditOpen = false;
};

class UndoBlock : public HostTestFixture {
 protected:
  // Host calls proper, without module lookups.
  std::vector<std::string> HostCalls() {
    std::vector<std::string> names;
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // test for the prefix.
    for (const std::string& name : Log().Names())
      if (name.rfind("FX_", 0) == 0) names.push_back(name);
    return names;
  }
  bool RunWith(FCUndoBlock& block, ProbeHandler& handler, const FCString& name) {
    handler.watched = &block;
    return block.Run(&handler, &name);
  }
  // Runs a succeeding handler under the name; the name the host received.
  std::u16string NameTheHostReceives(const std::u16string& text) {
    // Clearing the log first makes the starts found below those of this one run.
    Log().Clear();
    FCString name;
    name.SetUTF16(text.c_str());
    ProbeHandler handler(true);
    FCUndoBlock block;
    EXPECT_TRUE(RunWith(block, handler, name));
    const std::vector<simhost::HostCall> starts = Log().CallsTo("FX_StartFinaleEdit_UTF16");
    EXPECT_EQ(Log().Count("FX_StartFinaleEdit"), 0u);
    EXPECT_EQ(name.GetLength(), text.size()) << "the name is not changed";
    // If there was not exactly one start, the returned phrase makes the caller's comparison fail
    // with the reason in its message, and no element is read from an empty list.
    return starts.size() == 1
               ? starts[0].text16
               : u"(" + std::u16string(starts.empty() ? u"no" : u"several") + u" edits)";
  }
  // Whole pieces are added until the text is long enough, then it is cut to the exact length:
  // "Violin " to 10 units is "Violin Vio". The piece must not be empty unless the length is 0, or
  // the loop would not end.
  static std::u16string Repeat(const std::u16string& piece, size_t units) {
    std::u16string text;
    while (text.size() < units) text += piece;
    text.resize(units);
    return text;
  }
};

TEST_F(UndoBlock, SucceedingHandlerRunsInsideOneCommittedEdit) {
  FCString name;
  name.SetUTF16(u"Copy Layout ( from Oboe)");
  ProbeHandler handler(true);
  FCUndoBlock block;
  EXPECT_FALSE(block.IsRunning());
  EXPECT_EQ(handler.GetUndoBlock(), nullptr);

  EXPECT_TRUE(RunWith(block, handler, name));
  EXPECT_EQ(handler.runs, 1);
  EXPECT_EQ(handler.sawBlock, &block);
  EXPECT_TRUE(handler.sawRunning);
  EXPECT_TRUE(handler.sawEditOpen);
  // Comparing the whole list of calls shows more than that both were made: one start, one end, in
  // this order, and no cancel.
  EXPECT_EQ(HostCalls(),
            (std::vector<std::string>{"FX_StartFinaleEdit_UTF16", "FX_EndFinaleEdit"}));
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Oboe)");
  EXPECT_EQ(Log().CallsTo("FX_StartFinaleEdit_UTF16")[0].args.back(), 0x12050000u);

  EXPECT_FALSE(block.IsRunning());
  EXPECT_EQ(handler.GetUndoBlock(), nullptr);
  // The bridge counts open edits. A count left above zero would carry over into later edits, so it
  // is checked after each kind of run.
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  EXPECT_EQ(name.GetLength(), 24u);
}

TEST_F(UndoBlock, FailingHandlerCancelsOnceAndNeverEnds) {
  FCString name;
  name.SetCString("Copy Layout ( from Flute)");
  ProbeHandler handler(false);
  FCUndoBlock block;
  EXPECT_FALSE(RunWith(block, handler, name));
  EXPECT_EQ(handler.runs, 1);
  EXPECT_EQ(handler.sawBlock, &block);
  // The answer false leads to a cancel in place of the end, so nothing reaches the undo stack.
  EXPECT_EQ(HostCalls(),
            (std::vector<std::string>{"FX_StartFinaleEdit_UTF16", "FX_CancelFinaleEdit"}));
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
  EXPECT_FALSE(Host().Edits().IsOpen());
  EXPECT_FALSE(block.IsRunning());
  EXPECT_EQ(handler.GetUndoBlock(), nullptr);
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

TEST_F(UndoBlock, RefusedEditStillRunsHandlerWithoutLinkAndClosesOnce) {
  for (bool result : {true, false}) {
    Log().Clear();
    Host().Edits().RefuseNextStart();
    FCString name;
    name.SetCString("Refused");
    ProbeHandler handler(result);
    FCUndoBlock block;
    // The refusal does not show in the result: Run returns what Execute answered, even though no
    // edit was opened.
    EXPECT_EQ(RunWith(block, handler, name), result);
    EXPECT_EQ(handler.runs, 1);
    EXPECT_EQ(handler.sawBlock, nullptr) << "no edit is open";
    EXPECT_TRUE(handler.sawRunning);
    EXPECT_FALSE(handler.sawEditOpen);
    // The bridge counted the start, so the one closing request reaches the host.
    EXPECT_EQ(HostCalls(),
              (std::vector<std::string>{"FX_StartFinaleEdit_UTF16",
                                        result ? "FX_EndFinaleEdit" : "FX_CancelFinaleEdit"}))
        << "Execute answered " << result;
    EXPECT_TRUE(Host().Edits().UndoStack().empty());
    EXPECT_FALSE(block.IsRunning());
    EXPECT_EQ(handler.GetUndoBlock(), nullptr);
    EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  }
}

// Writes into the document, then fails by throwing, as an allocation can.
class ThrowingHandler : public __FCUndoBlockHandler {
 public:
  bool Execute() override {
    // The handler changes the document before it throws, so that comparing the document afterwards
    // tells whether the host took the change back.
    simhost::SimHost::Get().Documents().Current().FindPart(0)->records.clear();
    throw std::bad_alloc();
  }
};

// On a host older than the UTF-16 edit call too: the narrow start opens
// the edit the exception must not leave open.
TEST_F(UndoBlock, AnExceptionFromTheHandlerCancelsTheEditAndGoesOn) {
  struct Case {
    uint32_t version;
    const char* start;
    bool refused;
  };
  // The versions lie on both sides of the change of call: 0x10FFFFFF still gets the narrow start.
  // Each is run with the edit opened and with it refused.
  for (const Case& c : {Case{0x12050000, "FX_StartFinaleEdit_UTF16", false},
                        Case{0x12050000, "FX_StartFinaleEdit_UTF16", true},
                        Case{0x10FFFFFF, "FX_StartFinaleEdit", false},
                        Case{0x10FFFFFF, "FX_StartFinaleEdit", true}}) {
    const bool refused = c.refused;
    SCOPED_TRACE(std::string(c.start) + (refused ? ", refused" : ""));
    Host().Reset();
    hostVersionWord = c.version;
    // A copy and not a reference, since the handler is about to change the current document and
    // the copy is what it is compared with.
    const simhost::SimDocument document = Host().Documents().Current();
    if (refused) Host().Edits().RefuseNextStart();
    FCString name;
    name.SetCString("Copy Layout ( from Flute)");
    ThrowingHandler handler;
    FCUndoBlock block;
    // The block cleans up but does not swallow the exception; the caller sees the same
    // std::bad_alloc.
    EXPECT_THROW(block.Run(&handler, &name), std::bad_alloc);
    // The cancel is sent in the refused cases too, because the start was counted even though the
    // host opened nothing.
    EXPECT_EQ(HostCalls(), (std::vector<std::string>{c.start, "FX_CancelFinaleEdit"}));
    EXPECT_FALSE(Host().Edits().IsOpen());
    EXPECT_TRUE(Host().Edits().UndoStack().empty());
    // Cancelled by the host when it had opened the edit; without one the
    // change stays, as any change made without an edit does.
    EXPECT_EQ(Host().Documents().Current() == document, !refused);
    EXPECT_FALSE(block.IsRunning());
    EXPECT_EQ(handler.GetUndoBlock(), nullptr);
    EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  }
}

// A host call that does not come back (it throws) leaves the edit counted by
// the bridge, so that the block can still cancel it.
TEST_F(UndoBlock, AnEndOrCancelThatThrowsIsFollowedByACancel) {
  for (bool result : {true, false}) {
    SCOPED_TRACE(result);
    Host().Reset();
    const simhost::SimDocument document = Host().Documents().Current();
    FCString name;
    name.SetCString("Throwing");
    ProbeHandler handler(result);
    FCUndoBlock block;
    // The answer of the handler decides which closing call is made, and the first call of that
    // kind throws.
    Host().ThrowAt(result ? "FX_EndFinaleEdit" : "FX_CancelFinaleEdit", 1);
    EXPECT_THROW(RunWith(block, handler, name), std::bad_alloc);
    // When the end throws, one cancel follows it. When the cancel itself throws, it is logged and
    // then repeated, which makes two calls but a single cancelled edit.
    EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), result ? 1u : 2u);
    EXPECT_FALSE(Host().Edits().IsOpen());
    EXPECT_TRUE(Host().Edits().UndoStack().empty());
    EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
    EXPECT_EQ(Host().Documents().Current(), document);
    EXPECT_EQ(hostbridge::EditNestingCount(), 0);
  }
}

TEST_F(UndoBlock, NullHandlerOrNameRunsNothing) {
  FCString name;
  name.SetCString("Name");
  ProbeHandler handler(true);
  FCUndoBlock block;
  // Both pointers are checked before anything starts: the handler does not run, no edit is begun
  // and the result is false.
  EXPECT_FALSE(block.Run(nullptr, &name));
  EXPECT_FALSE(block.Run(&handler, nullptr));
  EXPECT_EQ(handler.runs, 0);
  EXPECT_TRUE(HostCalls().empty());
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

TEST_F(UndoBlock, UTF16NameReachesHostAsAtMost499UnitsAndNul) {
  struct Case {
    size_t units;
    size_t received;
  };
  // Each character of this piece takes one unit, so cutting at any length leaves whole characters
  // and the limit can be tested alone.
  const std::u16string piece = u"Oboe \u0152\u00E9\u4E2D ";
  // 499 and 500 are the two sides of the limit: 499 units arrive complete, and from 500 on the
  // host gets the first 499.
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{498, 498}, Case{499, 499}, Case{500, 499}, Case{600, 499}}) {
    const std::u16string text = Repeat(piece, c.units);
    EXPECT_EQ(NameTheHostReceives(text), text.substr(0, c.received)) << c.units << " units";
  }
}

// A character outside the Basic Multilingual Plane takes two units: the
// host's limit never splits one.
TEST_F(UndoBlock, AUTF16NameCutAtTheLimitKeepsWholeCharacters) {
  struct Case {
    size_t pairAt;    // index of the pair's first unit
    size_t received;  // units the host receives
  };
  const std::u16string clef = {0xD834, 0xDD1E};  // U+1D11E
  // A pair at 497 fills units 497 and 498 and just fits, giving 499. At 498 its second unit would
  // be the 500th, so the whole pair goes and 498 remain. At 499 the pair is wholly beyond the
  // limit and 499 plain units are kept.
  for (const Case& c : {Case{497, 499}, Case{498, 498}, Case{499, 499}}) {
    // The 40 units after the pair make each text longer than the limit, so a cut takes place in
    // each case.
    const std::u16string text = Repeat(u"Violin ", c.pairAt) + clef + Repeat(u"x", 40);
    EXPECT_EQ(NameTheHostReceives(text), text.substr(0, c.received)) << "pair at " << c.pairAt;
  }
}

TEST_F(UndoBlock, OlderHostGetsWholeNarrowName) {
  struct Case {
    uint32_t version;
    bool narrow;
  };
  std::string text;
  // 600 bytes are more than the UTF-16 limit, so a cut would show in the narrow call. Every second
  // byte is 0xE9, which tests that bytes outside ASCII pass unchanged.
  for (size_t i = 0; i < 600; ++i) text += static_cast<char>(i % 2 == 0 ? 'a' + i % 26 : '\xE9');
  // 0x10FFFFFF and 0x11000000 are neighbouring values, so the switch to the UTF-16 call lies
  // exactly between them.
  for (const Case& c : {Case{0x10FFFFFF, true}, Case{0x10000000, true}, Case{0x11000000, false}}) {
    Log().Clear();
    hostVersionWord = c.version;
    FCString name;
    name.SetCString(text.c_str());
    ProbeHandler handler(true);
    FCUndoBlock block;
    EXPECT_TRUE(RunWith(block, handler, name));
    EXPECT_EQ(Log().Count("FX_StartFinaleEdit"), c.narrow ? 1u : 0u) << std::hex << c.version;
    EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16"), c.narrow ? 0u : 1u) << std::hex << c.version;
    if (c.narrow) {
      EXPECT_EQ(Log().CallsTo("FX_StartFinaleEdit")[0].text, text);
      ASSERT_FALSE(Host().Edits().UndoStack().empty());
      EXPECT_EQ(Host().Edits().UndoStack().back().name.size(), 600u);
    }
  }
}

TEST_F(UndoBlock, HandlerCanBeRunByOneBlockAfterAnother) {
  FCString name;
  name.SetCString("Again");
  ProbeHandler handler(true);
  FCUndoBlock first;
  FCUndoBlock second;
  EXPECT_TRUE(RunWith(first, handler, name));
  EXPECT_EQ(handler.sawBlock, &first);
  EXPECT_EQ(handler.GetUndoBlock(), nullptr);
  // The same handler now fails under another block. It must link to the second block, with nothing
  // left over from the first run.
  handler.result = false;
  EXPECT_FALSE(RunWith(second, handler, name));
  EXPECT_EQ(handler.sawBlock, &second);
  EXPECT_EQ(handler.GetUndoBlock(), nullptr);
  // The log was not cleared between the runs, so these counts cover both: one end from the first
  // and one cancel from the second.
  EXPECT_EQ(Log().Count("FX_EndFinaleEdit"), 1u);
  EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), 1u);
  // Neither the block nor the handler reports a class name of its own; both give that of the base.
  EXPECT_STREQ(first.ClassName(), "__FCBase");
  EXPECT_STREQ(handler.ClassName(), "__FCBase");
}

}  // namespace
