// Benchmarks of the plug-in against the stand-in host (native 32-bit,
// optimised, no sanitizers; scripts/benchmarks.sh):
// - the layout copy on documents of growing size, up to 2,000 measures, 200
//   pages, 600 staff systems, 40 staves and 100 multimeasure rests: time per
//   copy, host calls per copy and per record beside the fewest any copy
//   needs, by kind (tests/common/CopyShapes.h), the plug-in's allocations
//   and its peak heap use; also with every source system open;
// - the copy onto 1 to 32 parts at once, and the verdicts for 20 parts, in
//   host calls beside as many one-part copies and checks;
// - the large orchestra (41 parts, up to 2,000 measures): its verdicts with
//   and without the copy's effect, at once and in slices of 4,000 host
//   calls, before and after its parts got the layout; the copy onto all of
//   them (up to 16,000 measures, for its time per measure), and once more
//   onto parts that already have it;
// - a collection filled with up to 256,000 items, for its time per item;
// - the dialog timer's part-list refresh with 1, 10 and 100 parts;
// - loads and saves of single records, which must allocate nothing.
// Times include the stand-in host's own work: its call log and the snapshot of
// the documents that every host edit takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "copy/FCPartJudging.h"
#include "copy/FCPartLayout.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCCollection.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCPartSorterByID.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/SimHost.h"
#include "tests/bench/AllocationCounter.h"
#include "tests/common/CopyRunner.h"
#include "tests/common/CopyShapes.h"
#include "tests/common/LargeOrchestra.h"

namespace {

using simhost::SimHost;

// Any function of the plug-in's library marks its image for the counter.
const void* PluginCode() { return reinterpret_cast<const void*>(&FX_GetMaxLayers); }

size_t HostCalls() {
  size_t calls = 0;
  for (const simhost::HostCall& call : SimHost::Get().Log().Calls())
    if (call.function.rfind("FX_", 0) == 0) ++calls;
  return calls;
}

void FreshHost() {
  SimHost::Get().Reset();
  hostbridge::ResetForTesting();
  hostVersionWord = 0x12050000;
}

// The copy's documents ------------------------------------------------------------------

using copytest::BuildDocument;
using copytest::CopyShape;
using copytest::ShapeAt;

const double kScales[] = {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0};

// Each kind of host call made beside the fewest of that kind.
void CountKinds(benchmark::State& state, const copytest::CallsByKind& made,
                const copytest::CallsByKind& fewest) {
  const std::pair<const char*, size_t copytest::CallsByKind::*> kinds[] = {
      {"loads", &copytest::CallsByKind::loads},   {"nexts", &copytest::CallsByKind::nexts},
      {"writes", &copytest::CallsByKind::writes}, {"deletes", &copytest::CallsByKind::deletes},
      {"frames", &copytest::CallsByKind::frames}, {"queries", &copytest::CallsByKind::queries},
      {"other", &copytest::CallsByKind::other}};
  for (const auto& kind : kinds) {
    state.counters[kind.first] = static_cast<double>(made.*kind.second);
    state.counters[std::string("fewest_") + kind.first] = static_cast<double>(fewest.*kind.second);
  }
}

void BM_Copy(benchmark::State& state) {
  CopyShape shape = ShapeAt(kScales[state.range(0)]);
  const bool rests = state.range(1) != 0;
  shape.openSystems = state.range(2) != 0;
  const simhost::SimDocument document = BuildDocument(shape);

  // One counted copy for the counters, then the timed ones.
  FreshHost();
  SimHost::Get().Documents().Open(document);
  SimHost::Get().Log().Clear();
  allocations::Start(PluginCode());
  const copytest::CopyOutcome outcome = copytest::RunCopy(1, rests);
  const allocations::Counts counts = allocations::Stop();
  if (!outcome.result) state.SkipWithError("the copy was refused");
  const size_t calls = HostCalls();
  const copytest::CallsByKind made = copytest::CountByKind(SimHost::Get().Log());
  const copytest::CallsByKind fewest = copytest::MinimumCopyCalls(shape, rests);
  const size_t records = static_cast<size_t>(shape.measures + shape.pages + shape.systems +
                                             shape.staves + (rests ? shape.rests : 0));

  for (auto _ : state) {
    state.PauseTiming();
    SimHost::Get().Documents().Open(document);
    SimHost::Get().Edits().Reset();
    SimHost::Get().Log().Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(copytest::RunCopy(1, rests).result);
  }
  state.counters["measures"] = shape.measures;
  state.counters["pages"] = shape.pages;
  state.counters["systems"] = shape.systems;
  state.counters["staves"] = shape.staves;
  state.counters["rests"] = rests ? shape.rests : 0;
  state.counters["open_systems"] = shape.openSystems ? shape.systems : 0;
  state.counters["records"] = static_cast<double>(records);
  state.counters["host_calls"] = static_cast<double>(calls);
  state.counters["fewest"] = static_cast<double>(fewest.Total());
  state.counters["ratio"] = static_cast<double>(made.Total()) / static_cast<double>(fewest.Total());
  CountKinds(state, made, fewest);
  state.counters["calls_per_record"] = static_cast<double>(calls) / static_cast<double>(records);
  state.counters["allocs"] = static_cast<double>(counts.allocations);
  state.counters["allocs_per_record"] =
      static_cast<double>(counts.allocations) / static_cast<double>(records);
  state.counters["peak_bytes"] = static_cast<double>(counts.peakBytes);
  state.counters["leaked_bytes"] = static_cast<double>(counts.liveBytes);
}
BENCHMARK(BM_Copy)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}, {0}})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0}, {1}})
    ->ArgNames({"scale", "rests", "open"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The stand-in host's share of a copy that grows fastest: the snapshot of
// every open document that each host edit takes when it starts, on the same
// documents (its size grows with systems times staves).
void BM_HostEditSnapshot(benchmark::State& state) {
  const simhost::SimDocument document = BuildDocument(ShapeAt(kScales[state.range(0)]));
  FreshHost();
  SimHost::Get().Documents().Open(document);
  for (auto _ : state) {
    SimHost::Get().Edits().Start(u"snapshot");
    SimHost::Get().Edits().Cancel();
  }
}
BENCHMARK(BM_HostEditSnapshot)->DenseRange(0, 6)->ArgName("scale")->Unit(benchmark::kMillisecond);

// The copy onto several parts ------------------------------------------------------------

// An orchestra of `parts` one-staff parts over 160 measures: Flute (1) is the
// source, with 40 pages, 40 systems and 10 rests of 4 measures; every other
// part has its own staff, 36 pages and 44 systems; every fifth of them has a
// note under the second rest, so that its verdict is not "ready".
simhost::SimDocument Orchestra(int parts) {
  constexpr int kMeasures = 160;
  simhost::DocumentBuilder builder;
  std::vector<int16_t> all;
  for (int id = 1; id <= parts; ++id) all.push_back(static_cast<int16_t>(id));
  builder.Score().Staves(all).Pages(40).Measures(kMeasures).Systems(40, 4);
  for (int id = 1; id <= parts; ++id) {
    simhost::PartBuilder part =
        builder.Part(static_cast<uint16_t>(id), "Part " + std::to_string(id));
    part.Staves({static_cast<int16_t>(id)}).Measures(kMeasures);
    if (id == 1) {
      part.Pages(40).Systems(40, 4);
      for (int r = 0; r < 10; ++r)
        part.MultiMeasureRest(static_cast<uint16_t>(5 + r * 16), static_cast<int16_t>(9 + r * 16));
    } else {
      part.Pages(36).Systems(44, 4);
      if (id % 5 == 0) builder.Entries(static_cast<int16_t>(id), 22, 0, 1);
    }
  }
  builder.CurrentPart(2);
  return builder.Build();
}

// The parts of the current document, as the dialogs hold them.
std::vector<FCPart*> PartsOf(const FCParts& parts, uint16_t from, uint16_t to) {
  std::vector<FCPart*> chosen;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part != nullptr && part->GetPartID() >= from && part->GetPartID() <= to)
      chosen.push_back(part);
  }
  return chosen;
}

bool CopyToParts(FCPart* source, const std::vector<FCPart*>& destinations, bool rests) {
  FCCopyToPartsBlockHandler handler(source, rests);
  for (FCPart* part : destinations) handler.AddDestination(part);
  FCString name;
  name.SetCString("Copy Layout (from Part 1 to several parts)");
  FCUndoBlock block;
  return block.Run(&handler, &name);
}

// The reads and checks of a one-part copy, and nothing after them: the
// copy's own steps up to its first write, run in a refused edit that is
// cancelled, as a copy that the checks refuse is.
class OnePartChecks : public __FCUndoBlockHandler {
 public:
  OnePartChecks(FCPart* source, bool rests) : source(source), rests(rests) {}
  bool Execute() override {
    FCPartLayout layout;
    layout.Read(source, rests);
    FCSystemStaves staves;
    staves.LoadAllForNumber(0);
    FCPartVerdict verdict;
    layout.Judge(staves, verdict);
    return false;
  }

 private:
  FCPart* source;
  bool rests;
};

// A one-part copy onto part 2 up to its first write, with the calls around
// it that the copy dialog makes: the source's name for the edit, the edit
// (refused) and its cancel.
size_t OnePartCheckCalls(const simhost::SimDocument& document, bool rests) {
  FreshHost();
  SimHost::Get().Documents().Open(document);
  SimHost::Get().Edits().RefuseNextStart();
  SimHost::Get().Log().Clear();
  FCPart source(1);
  FCString name;
  source.GetName(name);
  OnePartChecks checks(&source, rests);
  FCUndoBlock block;
  block.Run(&checks, &name);
  return HostCalls();
}

// The whole one-part copy onto part 2, as the one-part dialog runs it.
size_t OnePartCopyCalls(const simhost::SimDocument& document, bool rests) {
  FreshHost();
  SimHost::Get().Documents().Open(document);
  SimHost::Get().Log().Clear();
  copytest::RunCopy(1, rests);
  return HostCalls();
}

// Copies onto N parts, N from 1 to 32; host calls beside N one-part copies
// (which read the source N times).
void BM_CopyToParts(benchmark::State& state) {
  const int destinations = static_cast<int>(state.range(0));
  const bool rests = state.range(1) != 0;
  const simhost::SimDocument document = Orchestra(destinations + 1);
  const size_t onePart = OnePartCopyCalls(document, rests);

  FreshHost();
  SimHost::Get().Documents().Open(document);
  size_t calls = 0;
  int written = 0;
  {
    FCParts parts;
    parts.LoadAll();
    SimHost::Get().Log().Clear();
    const std::vector<FCPart*> chosen = PartsOf(parts, 2, 0xFFFE);
    FCCopyToPartsBlockHandler handler(parts.GetItemAt(1), rests);
    for (FCPart* part : chosen) handler.AddDestination(part);
    FCString name;
    name.SetCString("Copy Layout (from Part 1 to several parts)");
    FCUndoBlock block;
    if (!block.Run(&handler, &name)) state.SkipWithError("nothing was copied");
    written = handler.GetWrittenCount();
    calls = HostCalls();
  }
  for (auto _ : state) {
    state.PauseTiming();
    SimHost::Get().Documents().Open(document);
    SimHost::Get().Edits().Reset();
    SimHost::Get().Log().Clear();
    FCParts parts;
    parts.LoadAll();
    const std::vector<FCPart*> chosen = PartsOf(parts, 2, 0xFFFE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CopyToParts(parts.GetItemAt(1), chosen, rests));
  }
  state.counters["parts"] = destinations;
  state.counters["written"] = written;
  state.counters["host_calls"] = static_cast<double>(calls);
  state.counters["calls_per_part"] = static_cast<double>(calls) / destinations;
  state.counters["one_part_copy_calls"] = static_cast<double>(onePart);
  state.counters["vs_one_part_copies"] =
      static_cast<double>(calls) / (static_cast<double>(onePart) * destinations);
}
BENCHMARK(BM_CopyToParts)
    ->ArgsProduct({{1, 2, 4, 8, 16, 32}, {0, 1}})
    ->ArgNames({"parts", "rests"})
    ->Unit(benchmark::kMillisecond);

// The verdicts for 20 parts, as the several-parts dialog computes them when
// the source, the rests choice or the document changes; host calls beside 20
// one-part copies' checks (their reads and checks up to the first write).
void BM_VerdictsFor20Parts(benchmark::State& state) {
  const bool rests = state.range(0) != 0;
  const simhost::SimDocument document = Orchestra(21);
  const size_t oneCheck = OnePartCheckCalls(document, rests);
  FreshHost();
  SimHost::Get().Documents().Open(document);
  FCParts parts;
  parts.LoadAll();
  const std::vector<FCPart*> chosen = PartsOf(parts, 2, 21);
  std::vector<FCPartVerdict> verdicts;
  SimHost::Get().Log().Clear();
  JudgeParts(parts.GetItemAt(1), rests, chosen, verdicts);
  const size_t calls = HostCalls();
  int ready = 0;
  for (const FCPartVerdict& verdict : verdicts) ready += verdict.IsReady() ? 1 : 0;
  size_t runs = 0;
  for (auto _ : state) {
    JudgeParts(parts.GetItemAt(1), rests, chosen, verdicts);
    benchmark::DoNotOptimize(verdicts.data());
    if (++runs % 64 == 0) {
      state.PauseTiming();
      SimHost::Get().Log().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["ready"] = ready;
  state.counters["host_calls"] = static_cast<double>(calls);
  state.counters["twenty_one_part_checks"] = static_cast<double>(20 * oneCheck);
  state.counters["vs_one_part_checks"] = static_cast<double>(calls) / (20.0 * oneCheck);
}
BENCHMARK(BM_VerdictsFor20Parts)->Arg(0)->Arg(1)->ArgName("rests")->Unit(benchmark::kMillisecond);

// The large orchestra ------------------------------------------------------------------

// The orchestra of tests/common/LargeOrchestra.h with `parts` parts over
// `measures` measures, opened in a fresh host; its parts loaded. Laid out:
// every part that can take Part 1's layout (with rests as given) got it
// from a copy first, so that judging the effect compares every record.
struct LargeScoreHost {
  LargeScoreHost(int parts, int measures, bool laidOut = false, bool rests = true) {
    shape.parts = parts;
    shape.measures = measures;
    document = copytest::LargeOrchestra(shape).Build();
    FreshHost();
    SimHost::Get().Documents().Open(document);
    loaded.LoadAll();
    source = PartsOf(loaded, 1, 1).front();
    targets = PartsOf(loaded, 2, 0xFFFE);
    if (!laidOut) return;
    FCCopyToPartsBlockHandler handler(source, rests);
    for (FCPart* part : targets) handler.AddDestination(part);
    FCString name;
    name.SetCString("Copy Layout (from Part 1 to 40 parts)");
    FCUndoBlock block;
    block.Run(&handler, &name);
    document = SimHost::Get().Documents().Current();
    SimHost::Get().Edits().Reset();
  }
  copytest::OrchestraShape shape;
  simhost::SimDocument document;
  FCParts loaded;
  FCPart* source = nullptr;
  std::vector<FCPart*> targets;
};

void CountVerdicts(benchmark::State& state, const std::vector<FCPartVerdict>& verdicts) {
  int ready = 0;
  int already = 0;
  for (const FCPartVerdict& verdict : verdicts) {
    ready += verdict.IsReady() ? 1 : 0;
    already += verdict.HasLayoutAlready() ? 1 : 0;
  }
  state.counters["ready"] = ready;
  state.counters["already"] = already;
}

// Every part of the orchestra judged at once, as the several-parts dialog
// judged them in 1.2.0 on every source change, rests toggle and activation;
// with the effect (what the copy makes of each part), as the rows will say
// it. "laid_out": every part that can take Part 1's layout has it already.
void BM_LargeJudgeAll(benchmark::State& state) {
  const bool rests = state.range(2) != 0;
  const bool effect = state.range(3) != 0;
  LargeScoreHost large(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       state.range(4) != 0, rests);
  std::vector<FCPartVerdict> verdicts;
  SimHost::Get().Log().Clear();
  JudgeParts(large.source, rests, large.targets, verdicts, effect);
  const size_t calls = HostCalls();
  CountVerdicts(state, verdicts);
  if (effect) {
    const copytest::CallsByKind made = copytest::CountByKind(SimHost::Get().Log());
    const copytest::CallsByKind fewest =
        copytest::MinimumJudgingCalls(large.shape, rests, state.range(4) != 0);
    state.counters["fewest"] = static_cast<double>(fewest.Total());
    state.counters["ratio"] =
        static_cast<double>(made.Total()) / static_cast<double>(fewest.Total());
    CountKinds(state, made, fewest);
  }
  for (auto _ : state) {
    state.PauseTiming();
    SimHost::Get().Log().Clear();
    state.ResumeTiming();
    JudgeParts(large.source, rests, large.targets, verdicts, effect);
    benchmark::DoNotOptimize(verdicts.data());
  }
  state.counters["parts"] = static_cast<double>(large.targets.size());
  state.counters["measures"] = large.shape.measures;
  state.counters["cells"] =
      static_cast<double>(rests ? copytest::CoveredMeasures(large.shape) : 0) *
      static_cast<double>(large.targets.size());
  state.counters["host_calls"] = static_cast<double>(calls);
}
// 41 parts over 2,000 measures, with and without rests: 1.2.0's verdicts,
// then the verdicts with the effect on the parts' own layouts and on parts
// that already have the layout.
void LargestScoreCases(benchmark::internal::Benchmark* benchmark) {
  for (int rests : {1, 0})
    for (const auto& effect : {std::make_pair(0, 0), std::make_pair(1, 0), std::make_pair(1, 1)})
      benchmark->Args({41, 2000, rests, effect.first, effect.second});
}

BENCHMARK(BM_LargeJudgeAll)
    ->Apply(LargestScoreCases)
    ->Args({41, 1000, 1, 0, 0})
    ->Args({41, 1000, 1, 1, 1})
    ->Args({41, 500, 1, 0, 0})
    ->Args({41, 500, 1, 1, 1})
    ->Args({21, 2000, 1, 0, 0})
    ->Args({21, 2000, 1, 1, 1})
    ->Args({11, 2000, 1, 0, 0})
    ->Args({11, 2000, 1, 1, 1})
    ->ArgNames({"parts", "measures", "rests", "effect", "laid_out"})
    ->Unit(benchmark::kMillisecond);

// The same verdicts worked out as the several-parts dialog works them out:
// in slices of at most 4,000 host calls, one per timer tick. Counted: the
// slices, the host calls of all of them and of the largest, and the time of
// the longest slice; the time of a run is the time until every verdict is
// known, ticks aside.
void BM_LargeJudgeInSlices(benchmark::State& state) {
  const bool rests = state.range(2) != 0;
  const bool effect = state.range(3) != 0;
  LargeScoreHost large(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       state.range(4) != 0, rests);
  constexpr uint32_t kBudget = 4000;
  FCPartJudging judging;
  // A first run, not counted, after the setup's copy has left the heap and
  // the caches as a large copy leaves them.
  judging.Start(large.source, rests, large.targets, effect);
  while (!judging.Continue(kBudget)) SimHost::Get().Log().Clear();
  judging.Start(large.source, rests, large.targets, effect);
  size_t slices = 0;
  uint32_t largest = 0;
  uint32_t total = 0;
  double longest = 0;
  for (bool done = false; !done; ++slices) {
    SimHost::Get().Log().Clear();
    const uint32_t before = hostbridge::CallCount();
    const auto start = std::chrono::steady_clock::now();
    done = judging.Continue(kBudget);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, took.count());
    largest = std::max(largest, hostbridge::CallCount() - before);
    total += hostbridge::CallCount() - before;
  }
  std::vector<FCPartVerdict> verdicts;
  for (int32_t index = 0; index < judging.GetCount(); ++index)
    verdicts.push_back(*judging.GetVerdict(index));
  CountVerdicts(state, verdicts);
  for (auto _ : state) {
    judging.Start(large.source, rests, large.targets, effect);
    while (!judging.Continue(kBudget)) {
      state.PauseTiming();
      SimHost::Get().Log().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["parts"] = static_cast<double>(large.targets.size());
  state.counters["measures"] = large.shape.measures;
  state.counters["slices"] = static_cast<double>(slices);
  state.counters["host_calls"] = total;
  state.counters["largest_slice_calls"] = largest;
  state.counters["largest_step_calls"] = judging.GetLargestStep();
  state.counters["longest_slice_ms"] = longest;
}
BENCHMARK(BM_LargeJudgeInSlices)
    ->Apply(LargestScoreCases)
    ->Args({41, 1000, 1, 1, 1})
    ->Args({21, 2000, 1, 1, 1})
    ->ArgNames({"parts", "measures", "rests", "effect", "laid_out"})
    ->Unit(benchmark::kMillisecond);

// The copy onto the 40 other parts of the orchestra in one edit; laid out:
// a second copy, onto parts that already have the layout, which it judges
// and leaves.
void BM_LargeCopyToAll(benchmark::State& state) {
  const bool rests = state.range(2) != 0;
  LargeScoreHost large(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       state.range(3) != 0, rests);
  size_t calls = 0;
  int written = 0;
  int already = 0;
  {
    SimHost::Get().Log().Clear();
    FCCopyToPartsBlockHandler handler(large.source, rests);
    for (FCPart* part : large.targets) handler.AddDestination(part);
    FCString name;
    name.SetCString("Copy Layout (from Part 1 to 40 parts)");
    FCUndoBlock block;
    block.Run(&handler, &name);
    written = handler.GetWrittenCount();
    already = handler.GetAlreadyCount();
    calls = HostCalls();
  }
  for (auto _ : state) {
    state.PauseTiming();
    SimHost::Get().Documents().Open(large.document);
    SimHost::Get().Edits().Reset();
    SimHost::Get().Log().Clear();
    FCParts parts;
    parts.LoadAll();
    const std::vector<FCPart*> chosen = PartsOf(parts, 2, 0xFFFE);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CopyToParts(PartsOf(parts, 1, 1).front(), chosen, rests));
  }
  state.counters["parts"] = static_cast<double>(large.targets.size());
  state.counters["measures"] = large.shape.measures;
  state.counters["written"] = written;
  state.counters["already"] = already;
  state.counters["host_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_LargeCopyToAll)
    ->Args({41, 4000, 1, 0})
    ->Args({41, 8000, 1, 0})
    ->Args({41, 16000, 1, 0})
    ->Args({41, 2000, 0, 0})
    ->Args({41, 2000, 1, 0})
    ->Args({41, 2000, 0, 1})
    ->Args({41, 2000, 1, 1})
    ->Args({41, 1000, 1, 0})
    ->Args({21, 2000, 1, 0})
    ->ArgNames({"parts", "measures", "rests", "laid_out"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The rest check of one cell: every layer of one measure on one staff
// loaded and handed back (the cell is empty, as under a rest).
void BM_RestCheckPerCell(benchmark::State& state) {
  LargeScoreHost large(2, 2000);
  SimHost::Get().Log().Clear();
  {
    FCNoteEntryCell cell(6, 2);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    cell.Load();
  }
  const size_t calls = HostCalls();
  int32_t measure = 0;
  size_t cells = 0;
  for (auto _ : state) {
    FCNoteEntryCell cell(measure % 2000 + 1, 2);
    cell.LayerSelection = FCNoteEntryCell::kAllLayers;
    benchmark::DoNotOptimize(cell.Load());
    ++measure;
    if (++cells % 1024 == 0) {
      state.PauseTiming();
      SimHost::Get().Log().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["host_calls_per_cell"] = static_cast<double>(calls);
}
BENCHMARK(BM_RestCheckPerCell)->Unit(benchmark::kMicrosecond);

// The timer's part-list refresh --------------------------------------------------------

// One tick of the dialog's timer with nothing changed in the host: the part
// list loaded and sorted afresh, compared with the dialog's list, and the
// current part looked up in it (the dialog's RefreshParts up to its "nothing
// changed" answer; the list box is not touched).
bool Tick(const FCParts& shown, const FCPart* current) {
  FCParts fresh;
  fresh.LoadAll();
  __FCPartSorterByID sorter;
  fresh.Sort(sorter);
  const FCPart* freshCurrent = fresh.GetCurrent();
  return fresh.IsIdenticalList(shown) && current != nullptr && freshCurrent != nullptr &&
         current->GetPartID() == freshCurrent->GetPartID();
}

void BM_PartListRefresh(benchmark::State& state) {
  const int partCount = static_cast<int>(state.range(0));
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1});
  for (int id = 1; id <= partCount; ++id)
    builder.Part(static_cast<uint16_t>(id), "Part " + std::to_string(id)).Staves({1});
  builder.CurrentPart(static_cast<uint16_t>((partCount + 1) / 2));
  FreshHost();
  SimHost::Get().Documents().Open(builder.Build());

  FCParts shown;
  shown.LoadAll();
  __FCPartSorterByID sorter;
  shown.Sort(sorter);
  const FCPart* current = shown.GetCurrent();
  SimHost::Get().Log().Clear();
  if (!Tick(shown, current)) state.SkipWithError("the list changed");
  const size_t calls = HostCalls();
  // Per part: its object (document), its record and the next ID; then the
  // current part: its ID asked at each element up to it, and its document.
  const size_t position = static_cast<size_t>((partCount + 1) / 2);
  const size_t prescribed = 3 * static_cast<size_t>(partCount + 1) + (position + 1) + 1;

  size_t ticks = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tick(shown, current));
    if (++ticks % 1024 == 0) {
      state.PauseTiming();
      SimHost::Get().Log().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["parts"] = partCount;
  state.counters["host_calls"] = static_cast<double>(calls);
  state.counters["prescribed"] = static_cast<double>(prescribed);
  state.counters["excess"] = static_cast<double>(calls) - static_cast<double>(prescribed);
}
BENCHMARK(BM_PartListRefresh)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A collection filled with `count` items, one Add each, as LoadAll fills
// one: the time per item stays the same however many there are, since the
// array grows geometrically.
void BM_CollectionFill(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    __FCCollection collection;
    for (int32_t index = 0; index < count; ++index) collection.Add(new FCString());
    benchmark::DoNotOptimize(collection.GetCount());
  }
  state.counters["items"] = count;
  state.counters["items_per_second"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CollectionFill)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Arg(256000)
    ->Unit(benchmark::kMillisecond);

// Single record loads and saves ----------------------------------------------------------

void BM_PageLoadSave(benchmark::State& state) {
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1}).Pages(50);
  FreshHost();
  SimHost::Get().Documents().Open(builder.Build());
  FCPage page;
  allocations::Start(PluginCode());
  for (uint16_t number = 1; number <= 50; ++number)
    if (!page.Load(number) || !page.Save()) state.SkipWithError("a page did not load or save");
  const allocations::Counts counts = allocations::Stop();
  uint16_t number = 0;
  size_t operations = 0;
  for (auto _ : state) {
    number = static_cast<uint16_t>(number % 50 + 1);
    benchmark::DoNotOptimize(page.Load(number));
    benchmark::DoNotOptimize(page.Save());
    if (++operations % 1024 == 0) {
      state.PauseTiming();
      SimHost::Get().Log().Clear();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_load_and_save"] = static_cast<double>(counts.allocations) / 50.0;
}
BENCHMARK(BM_PageLoadSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
