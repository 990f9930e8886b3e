// Both copies, and the verdicts, left by an exception at every host call they
// make: each call of each host function throws in turn. Whatever the point,
// the exception goes on to the caller, the host edit is cancelled (the
// document is as it was), the host shows the part it showed, every frame
// went back, and the next copy works as if nothing had happened.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "copy/FCCopyPartBlockHandler.h"
#include "copy/FCCopyToPartsBlockHandler.h"
#include "copy/FCPartJudging.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/LoadedParts.h"

namespace {

using simhost::DocumentBuilder;
using simhost::SimDocument;

// Flute (1) has rests over 3–4 and 9; Oboe (2, shown) is ready for them;
// Horn (3) plays under them; Viola (4) has two staves.
SimDocument SmallOrchestra() {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3, 4, 5}).Pages(1).Measures(10).Systems(2, 5);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(10).Systems(3, 4).FreezeSystem(5, 9);
  builder.Part(1, "Flute").MultiMeasureRest(3, 5).MultiMeasureRest(9, 10);
  builder.Part(2, "Oboe").Staves({2}).Pages(3).Measures(10).Systems(2, 5);
  builder.Part(3, "Horn").Staves({3}).Pages(1).Measures(10).Systems(2, 5);
  builder.Part(4, "Viola").Staves({4, 5}).Pages(1).Measures(10).Systems(2, 5);
  builder.Entries(3, 4, 0, 1);
  builder.CurrentPart(2);
  return builder.Build();
}

// One piece of the plug-in's work, run against the current document; true
// when it changed the document.
struct Work {
  const char* name;
  std::function<bool()> run;
};

bool CopyOnePart(uint16_t source, bool rests) {
  FCPart part(source);
  FCCopyPartBlockHandler handler(&part, rests);
  FCString name;
  name.SetCString("Copy Layout ( from Flute)");
  FCUndoBlock block;
  return block.Run(&handler, &name);
}

bool CopySeveralParts() {
  const copytest::LoadedParts parts;
  FCCopyToPartsBlockHandler handler(parts.Find(1), true);
  for (FCPart* part : parts.AllBut(1)) handler.AddDestination(part);
  FCString name;
  name.SetCString("Copy Layout (from Flute to 3 parts)");
  FCUndoBlock block;
  return block.Run(&handler, &name);
}

bool JudgeEveryPart() {
  const copytest::LoadedParts parts;
  const std::vector<FCPart*> others = parts.AllBut(1);
  std::vector<FCPartVerdict> verdicts;
  JudgeParts(parts.Find(1), true, others, verdicts);
  return false;
}

// The same verdicts a few steps at a time, as the several-parts dialog's
// timer works them out.
bool JudgeEveryPartInSlices() {
  const copytest::LoadedParts parts;
  const std::vector<FCPart*> others = parts.AllBut(1);
  FCPartJudging judging;
  judging.Start(parts.Find(1), true, others);
  while (!judging.Continue(20)) {
  }
  return false;
}

// The several-parts copy named for the parts it writes: Horn and Viola are
// not ready, so the first run, named for all three, is cancelled and the
// copy runs again for Oboe.
bool CopySeveralPartsNamedForThem() {
  const copytest::LoadedParts parts;
  FCCopyToPartsBlockHandler handler(parts.Find(1), true);
  for (FCPart* part : parts.AllBut(1)) handler.AddDestination(part);
  return handler.RunInOneEdit([](int32_t count, FCString& name) {
    name.SetCString("Copy Layout (from Flute to ");
    name.AppendInteger(count);
    name.AppendCString(" parts)");
  });
}

// The verdicts with the copy's effect, at once and a few steps at a time.
bool JudgeTheEffectOnEveryPart(uint32_t budget) {
  const copytest::LoadedParts parts;
  const std::vector<FCPart*> others = parts.AllBut(1);
  FCPartJudging judging;
  judging.Start(parts.Find(1), true, others, true);
  while (!judging.Continue(budget)) {
  }
  return false;
}

const Work kWork[] = {
    {"OnePartCopy", [] { return CopyOnePart(1, true); }},
    {"RefusedOnePartCopy", [] { return CopyOnePart(4, false); }},  // Viola has two staves
    {"SeveralPartsCopy", CopySeveralParts},
    {"SeveralPartsCopyNamedForThem", CopySeveralPartsNamedForThem},
    {"Verdicts", JudgeEveryPart},
    {"VerdictsInSlices", JudgeEveryPartInSlices},
    {"EffectVerdicts", [] { return JudgeTheEffectOnEveryPart(UINT32_MAX); }},
    {"EffectVerdictsInSlices", [] { return JudgeTheEffectOnEveryPart(20); }},
};

std::ostream& operator<<(std::ostream& out, const Work& work) { return out << work.name; }

class ExceptionInside : public HostTestFixture, public ::testing::WithParamInterface<Work> {
 protected:
  // Every host function the work calls, with the number of its calls.
  std::map<std::string, int> CallsOfACleanRun(SimDocument* after) {
    Host().Documents().Open(SmallOrchestra());
    Log().Clear();
    GetParam().run();
    *after = Host().Documents().Current();
    std::map<std::string, int> calls;
    for (const simhost::HostCall& call : Log().Calls())
      if (call.function.rfind("FX_", 0) == 0) ++calls[call.function];
    return calls;
  }
};

TEST_P(ExceptionInside, LeavesTheHostAsItWasAndTheNextRunWorks) {
  const SimDocument before = SmallOrchestra();
  SimDocument cleanAfter;
  const std::map<std::string, int> calls = CallsOfACleanRun(&cleanAfter);
  ASSERT_GT(calls.size(), 5u);
  int seeded = 0;
  for (const auto& function : calls) {
    // Called by a note-entry cell's destructor as it hands its frames back:
    // a throw from there would end the program, as from any destructor.
    if (function.first == "FX_FreeTGF") continue;
    for (int n = 1; n <= function.second; ++n) {
      SCOPED_TRACE(function.first + " call " + std::to_string(n) + " of " +
                   std::to_string(function.second));
      Host().Reset();
      Host().Documents().Open(before);
      Host().ThrowAt(function.first, n);
      EXPECT_THROW(GetParam().run(), std::bad_alloc);
      Host().ThrowAt("", 0);
      ++seeded;

      // Switched back before the edit was cancelled: the host's cancel is not
      // relied on to bring its part back.
      const std::vector<simhost::HostCall> cancels = Log().CallsTo("FX_CancelFinaleEdit");
      if (!cancels.empty()) {
        EXPECT_EQ(cancels.back().currentPartID, before.currentPartID);
      }
      EXPECT_EQ(Host().Documents().Current().currentPartID, before.currentPartID);
      EXPECT_FALSE(Host().Edits().IsOpen());
      EXPECT_EQ(hostbridge::EditNestingCount(), 0);
      EXPECT_TRUE(Host().Edits().UndoStack().empty());
      EXPECT_EQ(Host().Documents().Current(), before)
          << simhost::DescribeDifferences(before, Host().Documents().Current());
      EXPECT_EQ(Host().Documents().Frames().outstanding, 0u);

      // Nothing of the failed run is left in the way of the next one.
      const bool changed = GetParam().run();
      EXPECT_EQ(Host().Documents().Current(), cleanAfter)
          << simhost::DescribeDifferences(cleanAfter, Host().Documents().Current());
      EXPECT_EQ(Host().Edits().UndoStack().size(), changed ? 1u : 0u);
      EXPECT_EQ(hostbridge::EditNestingCount(), 0);
      if (HasFailure()) return;  // one point's story is enough
    }
  }
  // Every host call of the work was a point of failure, and there are many.
  EXPECT_GT(seeded, 30);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, ExceptionInside, ::testing::ValuesIn(kWork),
                         [](const ::testing::TestParamInfo<Work>& info) {
                           return info.param.name;
                         });

}  // namespace
