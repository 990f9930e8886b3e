// Both copies and the judging against a host whose answers they cannot use:
// a record of another size, a record walk that does not advance, a layer
// count beyond the frame table, a frame no host gives, a host that does not
// switch back. Whether in the source or in a destination, with or without an
// open edit, the copy writes nothing, tells the user so in one box, and asks
// the host back to the part it showed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "copy/FCPartJudging.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "tests/common/CopyRunner.h"
#include "tests/common/HostTestFixture.h"

namespace {

using simhost::DocumentBuilder;
using simhost::HostCall;
using simhost::HostCallKind;
using simhost::RecordKey;

constexpr uint16_t kFlute = 1;
constexpr uint16_t kOboe = 2;  // shown
constexpr uint16_t kViola = 3;

const char16_t kUnexpectedText[] =
    u"The layout could not be copied: Finale answered in a way this plug-in does not expect. "
    u"Nothing was changed.";
const char16_t kUnexpectedTitle[] = u"Error - Can't Copy";

std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

size_t Writes(const simhost::CallLog& log) {
  return log.Count("FX_SaveEData") + log.Count("FX_DeleteEData") + log.Count("FX_CreateEData");
}

// One answer the copy cannot use, played by the stand-in host.
struct HostileAnswer {
  const char* what;
  std::function<void(simhost::SimHost& host)> install;
  bool staysOnSource = false;  // the host refuses to switch back to the part shown
};

// The host answers a load of the tag and number, while `part` is current,
// with success and `size` bytes.
std::function<void(simhost::SimHost&)> LoadOf(uint16_t part, uint32_t tag, uint16_t number,
                                              int32_t size) {
  return [=](simhost::SimHost& host) {
    simhost::DocumentStore& store = host.Documents();
    store.SetRecordTamper([=, &store](HostCallKind call, const RecordKey& asked, uint16_t*,
                                      int32_t* loaded, int32_t* answer) {
      if (call != HostCallKind::Load || asked.tag != tag || asked.number != number) return;
      if (store.CurrentPartID() != part) return;
      *loaded = size;
      *answer = 1;
    });
  };
}

// The host answers the next record after `from`, while `part` is current,
// with `to`.
std::function<void(simhost::SimHost&)> NextOf(uint16_t part, uint32_t tag, uint16_t from,
                                              uint16_t to) {
  return [=](simhost::SimHost& host) {
    simhost::DocumentStore& store = host.Documents();
    store.SetRecordTamper([=, &store](HostCallKind call, const RecordKey& asked, uint16_t* address,
                                      int32_t*, int32_t* answer) {
      if (call != HostCallKind::Next || asked.tag != tag || asked.number != from) return;
      if (store.CurrentPartID() != part) return;
      address[0] = to;
      address[1] = 0;
      *answer = 1;
    });
  };
}

// The host refuses to hand over the record of the tag and number, which it
// holds, while `part` is current.
std::function<void(simhost::SimHost&)> RefusedLoadOf(uint16_t part, uint32_t tag, uint16_t number) {
  return [=](simhost::SimHost& host) {
    host.Documents().Refuse(
        simhost::Refusal::Of(HostCallKind::Load, tag).Number(number).InPart(part));
  };
}

std::vector<HostileAnswer> HostileAnswers() {
  return {
      {"a short source measure", LoadOf(kFlute, simhost::kTagMeasure, 3, 12)},
      {"a source page walk that goes back", NextOf(kFlute, simhost::kTagPage, 3, 1)},
      {"a source freeze record of another size", LoadOf(kFlute, simhost::kTagFreezeSystem, 1, 20)},
      {"a source rest walk that stays", NextOf(kFlute, simhost::kTagMultiMeasureRest, 5, 5)},
      {"a source first system held back", RefusedLoadOf(kFlute, simhost::kTagStaffSystem, 1)},
      {"a source first page held back", RefusedLoadOf(kFlute, simhost::kTagPage, 1)},
      {"a destination first system held back", RefusedLoadOf(kOboe, simhost::kTagStaffSystem, 1)},
      {"a destination staff of another size", LoadOf(kOboe, simhost::kTagSystemStaff, 0, 30)},
      {"a destination page walk that stays", NextOf(kOboe, simhost::kTagPage, 3, 3)},
      {"a destination measure in the old layout's size",
       LoadOf(kOboe, simhost::kTagMeasure, 5, 26)},
      {"a destination system walk that goes back", NextOf(kOboe, simhost::kTagStaffSystem, 2, 1)},
      {"a layer count beyond the frame table",
       [](simhost::SimHost& host) {
         host.SetAnswerHook([](const HostCall& call, intptr_t* result) {
           if (call.function == "FX_GetMaxLayers") *result = 24;
         });
       }},
      {"a frame with a negative entry count",
       [](simhost::SimHost& host) {
         host.Documents().SetFrameTamper([](const simhost::CellKey&, uint8_t* frame, size_t) {
           const int16_t count = -1;
           std::memcpy(frame + simhost::kFrameEntryCount, &count, sizeof(count));
         });
       }},
      {"a host that stays on the source",
       [](simhost::SimHost& host) {
         host.SetRefuseHook([](const HostCall& call) {
           return call.function == "FX_SetCurrentPartID" && call.args[0] == kOboe;
         });
       },
       true},
  };
}

class CopyHostAnswers : public HostTestFixture {
 protected:
  void SetUp() override {
    HostTestFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3}).Pages(2).Measures(12).Systems(3, 4);
    builder.Part(kFlute, "Flute").Staves({1}).Pages(3).Measures(12).Systems(3, 4);
    builder.Part(kFlute, "Flute").FreezeSystem(1, 5).MultiMeasureRest(5, 9);
    builder.Part(kOboe, "Oboe").Staves({2}).Pages(4).Measures(12).Systems(4, 3);
    builder.Part(kViola, "Viola").Staves({3}).Pages(4).Measures(12).Systems(4, 3);
    builder.CurrentPart(kOboe);
    Host().Documents().Open(builder.Build());
    before = Host().Documents().Current();
    Log().Clear();
  }

  // Nothing written, nothing kept in the undo history, and the host asked
  // back to the part it showed.
  void ExpectNothingChanged(const HostileAnswer& answer) {
    EXPECT_EQ(Writes(Log()), 0u) << answer.what;
    EXPECT_TRUE(Host().Documents().Current().parts == before.parts) << answer.what;
    EXPECT_TRUE(Host().Edits().UndoStack().empty()) << answer.what;
    const std::vector<HostCall> switches = Log().CallsTo("FX_SetCurrentPartID");
    if (answer.staysOnSource) {
      ASSERT_FALSE(switches.empty()) << answer.what;
      EXPECT_EQ(switches.back().args[0], kOboe) << answer.what;
    } else {
      EXPECT_EQ(Host().Documents().CurrentPartID(), kOboe) << answer.what;
    }
  }

  // Runs the copy once for every hostile answer, with and without an open
  // edit, on a fresh document each time, and checks that nothing changed.
  void ForEveryAnswer(const std::function<void(const HostileAnswer&, bool undoable)>& copy) {
    for (const bool undoable : {true, false}) {
      for (const HostileAnswer& answer : HostileAnswers()) {
        SetUp();
        answer.install(Host());
        if (!undoable) Host().Edits().RefuseNextStart();
        SCOPED_TRACE(undoable ? "with undo" : "without undo");
        copy(answer, undoable);
        ExpectNothingChanged(answer);
      }
    }
  }

  simhost::SimDocument before;
};

TEST_F(CopyHostAnswers, TheOnePartCopyWritesNothingAndSaysSo) {
  ForEveryAnswer([](const HostileAnswer& answer, bool undoable) {
    const copytest::CopyOutcome outcome = copytest::RunCopy(kFlute, true);
    EXPECT_FALSE(outcome.result) << answer.what;
    EXPECT_TRUE(outcome.unexpectedAnswer) << answer.what;
    EXPECT_EQ(outcome.undoable, undoable);
    EXPECT_EQ(outcome.message, kUnexpectedText) << answer.what;
    EXPECT_EQ(outcome.title, kUnexpectedTitle) << answer.what;
  });
}

// Runs the several-parts copy from Flute in one undo block.
struct SeveralCopy {
  SeveralCopy(const std::vector<uint16_t>& ids) : source(kFlute), handler(&source, true) {
    for (uint16_t id : ids) parts.emplace_back(new FCPart(id));
    for (const std::unique_ptr<FCPart>& part : parts) handler.AddDestination(part.get());
    name.SetCString("Copy Layout (from Flute to 2 parts)");
    result = block.Run(&handler, &name);
  }
  FCPart source;
  std::vector<std::unique_ptr<FCPart>> parts;
  FCCopyToPartsBlockHandler handler;
  FCUndoBlock block;
  FCString name;
  bool result = false;
};

TEST_F(CopyHostAnswers, TheSeveralPartsCopyWritesNothingAndSaysSo) {
  ForEveryAnswer([](const HostileAnswer& answer, bool) {
    SeveralCopy copy({kOboe, kViola});
    EXPECT_FALSE(copy.result) << answer.what;
    EXPECT_TRUE(copy.handler.unexpectedAnswer) << answer.what;
    EXPECT_EQ(copy.handler.GetWrittenCount(), 0) << answer.what;
    EXPECT_EQ(Text(copy.handler.message), kUnexpectedText) << answer.what;
    EXPECT_EQ(Text(copy.handler.title), kUnexpectedTitle) << answer.what;
  });
}

// Viola's measure 3 comes back short, after Oboe was written: with an open
// edit, the block's cancel takes Oboe back too; without one Oboe stays, as
// said, and Viola is left as it was.
TEST_F(CopyHostAnswers, AnAnswerAtTheSecondPartStopsTheCopyThere) {
  for (const bool undoable : {true, false}) {
    SetUp();
    LoadOf(kViola, simhost::kTagMeasure, 3, 12)(Host());
    if (!undoable) Host().Edits().RefuseNextStart();
    SeveralCopy copy({kOboe, kViola});
    SCOPED_TRACE(undoable ? "with undo" : "without undo");
    EXPECT_TRUE(copy.handler.unexpectedAnswer);
    EXPECT_EQ(copy.result, !undoable);
    ASSERT_EQ(copy.handler.GetDestinationCount(), 2);
    EXPECT_EQ(copy.handler.GetDestination(0)->written, !undoable);
    EXPECT_FALSE(copy.handler.GetDestination(1)->written);
    EXPECT_EQ(copy.handler.GetDestination(1)->verdict.kind, FCPartVerdict::kUnexpectedAnswer);
    const simhost::SimDocument& after = Host().Documents().Current();
    EXPECT_TRUE(*after.FindPart(kViola) == *before.FindPart(kViola));
    EXPECT_EQ(*after.FindPart(kOboe) == *before.FindPart(kOboe), undoable);
    EXPECT_EQ(Host().Documents().CurrentPartID(), kOboe);
  }
}

// Viola is written, and then the host will not go back to Oboe: without an
// open edit Viola stays written and keeps its verdict, and the copy says it
// stopped; with one, the block takes Viola back.
TEST_F(CopyHostAnswers, APartWrittenBeforeTheHostWouldNotGoBackKeepsItsVerdict) {
  for (const bool undoable : {true, false}) {
    SetUp();
    Host().SetRefuseHook([](const HostCall& call) {
      return call.function == "FX_SetCurrentPartID" && call.args[0] == kOboe &&
             simhost::SimHost::Get().Documents().CurrentPartID() == kViola;
    });
    if (!undoable) Host().Edits().RefuseNextStart();
    SeveralCopy copy({kViola});
    SCOPED_TRACE(undoable ? "with undo" : "without undo");
    EXPECT_TRUE(copy.handler.unexpectedAnswer);
    EXPECT_EQ(copy.result, !undoable);
    ASSERT_EQ(copy.handler.GetDestinationCount(), 1);
    EXPECT_EQ(copy.handler.GetDestination(0)->written, !undoable);
    EXPECT_TRUE(copy.handler.GetDestination(0)->verdict.IsReady());
    const simhost::SimDocument& after = Host().Documents().Current();
    EXPECT_EQ(*after.FindPart(kViola) == *before.FindPart(kViola), undoable);
  }
}

// The verdicts for Oboe and Viola, judged all at once or in slices.
std::vector<FCPartVerdict> Judge(bool inSlices) {
  FCPart source(kFlute);
  FCPart oboe(kOboe);
  FCPart viola(kViola);
  const std::vector<FCPart*> parts = {&oboe, &viola};
  std::vector<FCPartVerdict> verdicts;
  if (!inSlices) {
    JudgeParts(&source, true, parts, verdicts);
    return verdicts;
  }
  FCPartJudging judging;
  judging.Start(&source, true, parts);
  for (int slices = 0; !judging.Continue(60) && slices < 1000; ++slices) {
  }
  for (int32_t index = 0; index < judging.GetCount(); ++index)
    verdicts.push_back(judging.GetVerdict(index) != nullptr ? *judging.GetVerdict(index)
                                                            : FCPartVerdict());
  return verdicts;
}

// The answer of the table above with that name.
std::function<void(simhost::SimHost&)> HostileAnswerNamed(const std::string& what) {
  for (const HostileAnswer& answer : HostileAnswers())
    if (answer.what == what) return answer.install;
  ADD_FAILURE() << "no hostile answer named " << what;
  return [](simhost::SimHost&) {};
}

TEST_F(CopyHostAnswers, TheJudgingGivesTheVerdictOfAnAnswerItCannotUse) {
  struct Case {
    const char* what;
    std::function<void(simhost::SimHost&)> install;
    FCPartVerdict::Kind oboe, viola;
    uint16_t endsOn;  // the part the host shows afterwards
  };
  const Case cases[] = {
      {"a sound host", [](simhost::SimHost&) {}, FCPartVerdict::kReady, FCPartVerdict::kReady,
       kOboe},
      {"the source's staff list", LoadOf(kFlute, simhost::kTagSystemStaff, 0, 2),
       FCPartVerdict::kUnexpectedAnswer, FCPartVerdict::kUnexpectedAnswer, kOboe},
      {"the source's rests", NextOf(kFlute, simhost::kTagMultiMeasureRest, 5, 5),
       FCPartVerdict::kUnexpectedAnswer, FCPartVerdict::kUnexpectedAnswer, kOboe},
      {"Viola's staff list", LoadOf(kViola, simhost::kTagSystemStaff, 0, 2), FCPartVerdict::kReady,
       FCPartVerdict::kUnexpectedAnswer, kOboe},
      {"every frame", HostileAnswerNamed("a frame with a negative entry count"),
       FCPartVerdict::kUnexpectedAnswer, FCPartVerdict::kUnexpectedAnswer, kOboe},
      {"no way back from Oboe's neighbour",
       [](simhost::SimHost& host) {
         host.SetRefuseHook([](const HostCall& call) {
           return call.function == "FX_SetCurrentPartID" && call.args[0] == kOboe &&
                  simhost::SimHost::Get().Documents().CurrentPartID() == kViola;
         });
       },
       FCPartVerdict::kReady, FCPartVerdict::kUnexpectedAnswer, kViola},
  };
  for (const Case& c : cases) {
    for (const bool inSlices : {false, true}) {
      SetUp();
      c.install(Host());
      const std::vector<FCPartVerdict> verdicts = Judge(inSlices);
      SCOPED_TRACE(inSlices ? "in slices" : "all at once");
      ASSERT_EQ(verdicts.size(), 2u);
      EXPECT_EQ(verdicts[0].kind, c.oboe) << c.what;
      EXPECT_EQ(verdicts[1].kind, c.viola) << c.what;
      EXPECT_EQ(Writes(Log()), 0u) << c.what;
      EXPECT_EQ(Host().Documents().CurrentPartID(), c.endsOn) << c.what;
      EXPECT_EQ(Log().CallsTo("FX_SetCurrentPartID").back().args[0], kOboe) << c.what;
    }
  }
}

}  // namespace
