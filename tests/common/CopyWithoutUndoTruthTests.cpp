// Both copies without an open edit, stopped at every host call they make: a
// call that throws (as a failed allocation unwinds), a call the host refuses,
// and, for the several-parts copy, Esc before each part. Whatever stopped
// them, what they tell the user matches what the document shows was
// written: a step or a part said to be copied is as a whole copy makes it,
// one said not to be is as it was, and "Nothing was changed." only stands
// where nothing was.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "copy/FCCopyPartBlockHandler.h"
#include "copy/FCCopyRefusals.h"
#include "copy/FCCopyToPartsBlockHandler.h"
#include "dialogs/FCCopyToPartsPresenter.h"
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
using simhost::SimPart;

// Flute (1) has rests over 3–4 and 9; Oboe (2, shown) and Cello (5) are
// ready for them; Horn (3) plays under them.
SimDocument Quartet() {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3, 4}).Pages(1).Measures(10).Systems(2, 5);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(10).Systems(3, 4).FreezeSystem(5, 9);
  builder.Part(1, "Flute").MultiMeasureRest(3, 5).MultiMeasureRest(9, 10);
  builder.Part(2, "Oboe").Staves({2}).Pages(3).Measures(10).Systems(2, 5).MultiMeasureRest(6, 8);
  builder.Part(3, "Horn").Staves({3}).Pages(1).Measures(10).Systems(2, 5);
  builder.Part(5, "Cello").Staves({4}).Pages(1).Measures(10).Systems(4, 3);
  builder.Entries(3, 4, 0, 1);
  builder.CurrentPart(2);
  return builder.Build();
}

const uint16_t kSource = 1;
const std::vector<uint16_t> kDestinations = {2, 3, 5};

// The records each step of the write changes.
const std::map<FCCopyRefusals::Step, std::set<uint32_t>> kStepTags = {
    {FCCopyRefusals::kPagesStep, {simhost::kTagPage}},
    {FCCopyRefusals::kRestsStep, {simhost::kTagMultiMeasureRest}},
    {FCCopyRefusals::kMeasuresStep, {simhost::kTagMeasure}},
    {FCCopyRefusals::kSystemsStep, {simhost::kTagStaffSystem, simhost::kTagFreezeSystem}},
};

simhost::RecordMap RecordsOf(const SimPart& part, const std::set<uint32_t>& tags) {
  simhost::RecordMap records;
  for (const auto& record : part.records)
    if (tags.count(record.first.tag) != 0) records.insert(record);
  return records;
}

bool Contains(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

// What stops the copy: a host call that throws or that the host refuses, the
// n-th of all calls of the function; or Esc before the n-th part.
struct Stop {
  enum Kind { kThrow, kRefuse, kEsc } kind;
  std::string function;
  int n;
};

class WithoutUndo : public HostTestFixture {
 protected:
  // The several-parts copy, with Esc before the part at index escBefore (-1: never).
  class Copy : public FCCopyToPartsBlockHandler {
   public:
    using FCCopyToPartsBlockHandler::FCCopyToPartsBlockHandler;
    bool ContinueWith(const FCPart&, int32_t index, int32_t) override { return index != escBefore; }
    int32_t escBefore = -1;
  };

  void SetUp() override {
    HostTestFixture::SetUp();
    before_ = Quartet();
  }

  // Opens the document afresh, with no edit to be had.
  void Prepare() {
    Host().Reset();
    Host().Documents().Open(before_);
    Host().Edits().RefuseNextStart();
  }

  // Sets the stop up, counting the calls from here on.
  void Arm(const Stop& stop) {
    Log().Clear();
    calls_ = 0;
    if (stop.kind == Stop::kThrow) Host().ThrowAt(stop.function, stop.n);
    if (stop.kind == Stop::kRefuse)
      Host().SetRefuseHook([this, stop](const simhost::HostCall& call) {
        return call.function == stop.function && ++calls_ == stop.n;
      });
  }

  void Release() {
    Host().ThrowAt("", 0);
    Host().SetRefuseHook(nullptr);
  }

  // The calls of the run to stop at: each call of each function a run
  // without a stop makes that a host may refuse, or that may throw.
  std::map<std::string, int> CallsOf(const std::function<void()>& run, bool refusable) {
    Prepare();
    run();
    std::map<std::string, int> calls;
    // A refused load reads as a record that is not there: the layout read
    // would be another, and what is written of it is a question of its own.
    static const std::set<std::string> kRefusable = {"FX_SaveEData", "FX_CreateEData",
                                                     "FX_DeleteEData", "FX_SetCurrentPartID"};
    for (const simhost::HostCall& call : Log().Calls()) {
      if (call.function.rfind("FX_", 0) != 0 || call.function == "FX_FreeTGF") continue;
      if (refusable && kRefusable.count(call.function) == 0) continue;
      ++calls[call.function];
    }
    return calls;
  }

  // Each step said copied is as the whole copy makes it, each said not
  // copied as it was.
  void ExpectStepsAsWritten(const FCCopyRefusals& refused, uint16_t id) {
    if (whole_.parts.empty()) return;  // the whole copy is being made
    const SimPart& now = *Host().Documents().Current().FindPart(id);
    for (const auto& step : kStepTags) {
      if (!refused.IsPlanned(step.first)) continue;
      const FCCopyRefusals::Progress progress = refused.GetProgress(step.first);
      if (progress == FCCopyRefusals::kWritten) {
        EXPECT_EQ(RecordsOf(now, step.second), RecordsOf(*whole_.FindPart(id), step.second))
            << "step " << step.first << " of part " << id << " said copied";
      }
      if (progress == FCCopyRefusals::kNotWritten) {
        EXPECT_EQ(RecordsOf(now, step.second), RecordsOf(*before_.FindPart(id), step.second))
            << "step " << step.first << " of part " << id << " said not copied";
      }
    }
  }

  bool PartChanged(uint16_t id) {
    return *Host().Documents().Current().FindPart(id) != *before_.FindPart(id);
  }

  SimDocument before_;
  SimDocument whole_;  // after a copy that nothing stopped
  int calls_ = 0;
};

// The one-part copy, Flute onto Oboe, with its rests.
TEST_F(WithoutUndo, TheOnePartCopySaysWhatItWroteWhereverItStopped) {
  auto run = [this] {
    FCPart source(kSource);
    FCCopyPartBlockHandler handler(&source, true);
    FCString name;
    name.SetCString("Copy Layout ( from Flute)");
    Arm(Stop{Stop::kEsc, "", -1});
    FCUndoBlock block;
    block.Run(&handler, &name);
  };
  Prepare();
  run();
  whole_ = Host().Documents().Current();
  ASSERT_NE(whole_, before_);
  int points = 0;
  for (Stop::Kind kind : {Stop::kThrow, Stop::kRefuse}) {
    for (const auto& function : CallsOf(run, kind == Stop::kRefuse)) {
      for (int n = 1; n <= function.second; ++n) {
        SCOPED_TRACE((kind == Stop::kThrow ? "throw at " : "refuse ") + function.first + " " +
                     std::to_string(n));
        Prepare();
        FCPart source(kSource);
        FCCopyPartBlockHandler handler(&source, true);
        FCString name;
        name.SetCString("Copy Layout ( from Flute)");
        Arm(Stop{kind, function.first, n});
        bool result = false;
        bool threw = false;
        try {
          FCUndoBlock block;
          result = block.Run(&handler, &name);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        Release();
        ++points;
        ASSERT_FALSE(handler.undoable);
        const bool changed = PartChanged(2);
        // Only Oboe is written.
        for (const SimPart& part : before_.parts)
          if (part.id != 2) {
            EXPECT_FALSE(PartChanged(part.id)) << "part " << part.id;
          }
        if (threw) {
          // The dialog says that Oboe was changed, and how far, exactly when it was.
          EXPECT_EQ(handler.refused.WroteAnything(), changed);
          ExpectStepsAsWritten(handler.refused, 2);
        } else if (result) {
          // Copied: whole when nothing was refused, else the refusals named.
          if (handler.refused.IsEmpty()) {
            EXPECT_EQ(*Host().Documents().Current().FindPart(2), *whole_.FindPart(2));
          }
        } else {
          // Refused with the handler's message: nothing may have been written.
          EXPECT_FALSE(changed) << simhost::DescribeDifferences(before_,
                                                                Host().Documents().Current());
          EXPECT_FALSE(handler.refused.WroteAnything());
        }
        if (HasFailure()) return;  // one point's story is enough
      }
    }
  }
  EXPECT_GT(points, 60);
}

// What the several-parts copy told after a run.
struct Told {
  bool result = false;
  bool threw = false;
  FCCopyToPartsPresenter::CopyOutcome outcome;
  std::vector<FCCopyPresenter::Box> boxes;
};

// The several-parts copy, Flute onto Oboe, Horn and Cello, and its box.
TEST_F(WithoutUndo, TheSeveralPartsCopySaysWhichPartsItWroteWhereverItStopped) {
  auto run = [this](const Stop& stop) {
    Told told;
    const copytest::LoadedParts parts;
    Copy handler(parts.Find(kSource), true);
    if (stop.kind == Stop::kEsc) handler.escBefore = stop.n;
    for (uint16_t id : kDestinations) handler.AddDestination(parts.Find(id));
    FCString name;
    name.SetCString("Copy Layout (from Flute to 3 parts)");
    Arm(stop);
    try {
      FCUndoBlock block;
      told.result = block.Run(&handler, &name);
    } catch (const std::bad_alloc&) {
      told.threw = true;
    }
    Release();
    EXPECT_FALSE(handler.undoable);
    // As the dialog has it: an allocation that failed after parts were
    // changed stopped the copy part-way; before, nothing was changed.
    const bool outOfMemoryPartWay = told.threw && handler.GetChangedCount() > 0;
    if (told.threw && !outOfMemoryPartWay) {
      told.boxes.push_back(FCCopyPresenter::OutOfMemory());
      return told;
    }
    told.outcome =
        FCCopyToPartsPresenter::OutcomeOf(u"Flute", handler, told.result, {}, outOfMemoryPartWay);
    told.boxes = FCCopyToPartsPresenter::CopyBoxes(told.outcome);
    for (int32_t index = 0; index < handler.GetDestinationCount(); ++index) {
      const FCCopyToPartsBlockHandler::Destination* destination = handler.GetDestination(index);
      ExpectStepsAsWritten(destination->refused, destination->part->GetPartID());
    }
    return told;
  };
  Prepare();
  run(Stop{Stop::kEsc, "", -1});
  whole_ = Host().Documents().Current();
  ASSERT_TRUE(PartChanged(2) && PartChanged(5) && !PartChanged(3));

  std::vector<Stop> stops;
  for (int index = 0; index < static_cast<int>(kDestinations.size()); ++index)
    stops.push_back(Stop{Stop::kEsc, "", index});
  auto runAlone = [&] { run(Stop{Stop::kEsc, "", -1}); };
  for (Stop::Kind kind : {Stop::kThrow, Stop::kRefuse})
    for (const auto& function : CallsOf(runAlone, kind == Stop::kRefuse))
      for (int n = 1; n <= function.second; ++n) stops.push_back(Stop{kind, function.first, n});
  ASSERT_GT(stops.size(), 150u);

  const std::map<std::u16string, uint16_t> ids = {{u"Oboe", 2}, {u"Horn", 3}, {u"Cello", 5}};
  for (const Stop& stop : stops) {
    SCOPED_TRACE((stop.kind == Stop::kThrow    ? "throw at " + stop.function
                  : stop.kind == Stop::kRefuse ? "refuse " + stop.function
                                               : std::string("Esc before part")) +
                 " " + std::to_string(stop.n));
    Prepare();
    const Told told = run(stop);
    // The records: a host that refused to show a part again shows another.
    const bool changed = Host().Documents().Current().parts != before_.parts;
    // Only the parts to copy to are written; the part shown is shown again.
    EXPECT_FALSE(PartChanged(kSource));
    if (stop.kind != Stop::kRefuse || stop.function != "FX_SetCurrentPartID") {
      EXPECT_EQ(Host().Documents().Current().currentPartID, before_.currentPartID);
    }
    for (const FCCopyPresenter::Box& box : told.boxes)
      if (Contains(box.text, u"Nothing was changed.")) {
        EXPECT_FALSE(changed) << ::testing::PrintToString(box.text) << " after "
                              << simhost::DescribeDifferences(before_,
                                                              Host().Documents().Current());
      }
    // A change is reported: as a copy (the status line), or as a stop part-way.
    if (changed) {
      EXPECT_TRUE(told.result || told.outcome.stoppedPartWay);
    }
    // Each part as its line says.
    for (const FCCopyToPartsPresenter::CopiedPart& part : told.outcome.parts) {
      const uint16_t id = ids.at(part.name);
      if (part.written && part.refused.empty()) {
        EXPECT_EQ(*Host().Documents().Current().FindPart(id), *whole_.FindPart(id))
            << "said copied: part " << id;
      }
      if (!part.written && !part.partlyWritten) {
        EXPECT_FALSE(PartChanged(id)) << "said not copied: part " << id;
      }
      if (part.partlyWritten) {
        EXPECT_TRUE(PartChanged(id)) << "said partly copied: part " << id;
      }
      if (told.outcome.stoppedPartWay) {
        // The box has a row for every part, saying what became of it.
        ASSERT_EQ(told.boxes.size(), 1u);
        std::u16string rows;
        for (const std::u16string& row : told.boxes[0].rows) rows += row + u"\n";
        const std::u16string said = part.written && part.refused.empty() ? u" \u2014 copied\n"
                                    : part.partlyWritten                 ? u" \u2014 partly copied"
                                                                         : u"";
        EXPECT_TRUE(Contains(rows, part.name + said)) << ::testing::PrintToString(rows);
      }
    }
    if (stop.kind == Stop::kEsc) {
      // Esc stops before the next part: those before it are whole, none after.
      for (size_t index = 0; index < kDestinations.size(); ++index) {
        const uint16_t id = kDestinations[index];
        if (static_cast<int>(index) < stop.n) {
          EXPECT_EQ(*Host().Documents().Current().FindPart(id), *whole_.FindPart(id));
        } else {
          EXPECT_FALSE(PartChanged(id)) << "part " << id;
        }
      }
    }
    if (HasFailure()) return;  // one point's story is enough
  }
}

}  // namespace

namespace {

// A copy whose question "Copy Without Undo?" sees the source deleted while
// it is open, and is then answered.
template <typename Handler>
class SourceGoneWhileAsked : public Handler {
 public:
  using Handler::Handler;
  bool ProceedWithoutUndo() override {
    std::vector<SimPart>& parts = simhost::SimHost::Get().Documents().Current().parts;
    for (auto part = parts.begin(); part != parts.end(); ++part)
      if (part->id == kSource) {
        parts.erase(part);
        break;
      }
    return answer;
  }
  bool answer = true;
};

class SourceDeletedWhileAsked : public HostTestFixture,
                                public ::testing::WithParamInterface<bool> {};

// Read in the source's place, the part shown would get its own layout back:
// each copy finds the source gone, writes nothing, and says so.
TEST_P(SourceDeletedWhileAsked, NeitherCopyWritesAndBothSayTheSourceIsGone) {
  const bool yes = GetParam();
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "several parts" : "one part");
    Host().Reset();
    Host().Documents().Open(Quartet());
    SimDocument expected = Quartet();
    expected.parts.erase(expected.parts.begin() + 1);  // Flute, after the score
    ASSERT_EQ(Quartet().parts[1].id, kSource);
    const copytest::LoadedParts parts;
    FCString name;
    name.SetCString("Copy Layout ( from Flute)");
    Host().Edits().RefuseNextStart();
    Log().Clear();
    FCUndoBlock block;
    bool result = false;
    bool gone = false;
    bool declined = false;
    if (several) {
      SourceGoneWhileAsked<FCCopyToPartsBlockHandler> handler(parts.Find(kSource), true);
      handler.answer = yes;
      for (uint16_t id : kDestinations) handler.AddDestination(parts.Find(id));
      result = block.Run(&handler, &name);
      gone = handler.sourceUnavailable;
      declined = handler.declined;
    } else {
      SourceGoneWhileAsked<FCCopyPartBlockHandler> handler(parts.Find(kSource), true);
      handler.answer = yes;
      result = block.Run(&handler, &name);
      gone = handler.sourceUnavailable;
      declined = handler.declined;
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(gone, yes);
    EXPECT_EQ(declined, !yes);
    EXPECT_EQ(
        Log().Count("FX_SaveEData") + Log().Count("FX_CreateEData") + Log().Count("FX_DeleteEData"),
        0u);
    EXPECT_EQ(Host().Documents().Current(), expected)
        << simhost::DescribeDifferences(expected, Host().Documents().Current());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SourceDeletedWhileAsked, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Yes" : "No";
                         });

}  // namespace
