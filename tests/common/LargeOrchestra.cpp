#include "tests/common/LargeOrchestra.h"

#include <algorithm>
#include <string>
#include <vector>

namespace copytest {

namespace {

constexpr int kRestSpacing = 16;
constexpr int kRestLength = 4;
constexpr int kMeasuresPerSystem = 4;

// The counts of the orchestra's records that the fewest host calls depend on.
struct Counts {
  size_t measures, pages, targetPages, systems, rests, targets, ready;
};

Counts CountsOf(const OrchestraShape& shape, bool rests) {
  Counts counts;
  counts.measures = static_cast<size_t>(shape.measures);
  counts.pages = static_cast<size_t>(std::max(1, shape.measures / 10));
  counts.targetPages = std::max<size_t>(1, counts.pages - counts.pages / 10);
  counts.systems = static_cast<size_t>(std::max(1, shape.measures / kMeasuresPerSystem));
  counts.rests = 0;
  if (rests)
    for (int first = 5; first <= shape.measures; first += kRestSpacing) ++counts.rests;
  counts.targets = static_cast<size_t>(shape.parts - 1);
  size_t withNotes = 0;
  for (int id = 2; id <= shape.parts; ++id)
    if (shape.notesEvery > 0 && id % shape.notesEvery == 0) ++withNotes;
  counts.ready = rests ? counts.targets - withNotes : counts.targets;
  return counts;
}

}  // namespace

int CoveredMeasures(const OrchestraShape& shape) {
  int covered = 0;
  // With 22 measures, the rests at 5 and 21 cover 4 + 2 = 6.
  for (int first = 5; first <= shape.measures; first += kRestSpacing)
    covered += std::min(kRestLength, shape.measures - first + 1);
  return covered;
}

CallsByKind MinimumJudgingCalls(const OrchestraShape& shape, bool rests, bool laidOut) {
  const Counts counts = CountsOf(shape, rests);
  const size_t M = counts.measures, P = counts.pages, Y = counts.systems, R = counts.rests;
  const size_t targets = counts.targets, ready = counts.ready;
  CallsByKind fewest;
  // The switch to each part and back, with the checks that the host did
  // switch; the source's layout update.
  fewest.other = 9 * (targets + 1) + 1;
  // The source: its staff, staff systems, pages, measures and rests, each
  // read once; the end of each run (the rests lie apart; no freeze record
  // is stored).
  fewest.loads = 1 + Y + P + M + R;
  fewest.nexts = 1 + 4 + (rests ? R + 1 : 0);
  // Each other part's staff.
  fewest.loads += targets;
  fewest.nexts += targets;
  if (rests) {
    fewest.frames = targets * static_cast<size_t>(CoveredMeasures(shape)) * 4 * 2;
    fewest.queries = 1 + targets;
  }
  if (laidOut) {
    // Pages, systems, their freeze records, rests and measures compared.
    fewest.loads += ready * (P + Y + Y + R + M);
    fewest.nexts += ready * (4 + (rests ? R + 1 : 0));
  } else {
    // Own pages and systems, whose counts differ from the source's.
    fewest.nexts += ready * (counts.targetPages + 1 + Y + 1);
  }
  return fewest;
}

CallsByKind MinimumCopyToPartsCalls(const OrchestraShape& shape, bool rests) {
  const Counts counts = CountsOf(shape, rests);
  CallsByKind fewest = MinimumJudgingCalls(shape, rests, false);
  fewest.other += 2;
  // The parts' own pages are fewer and their systems as many: nothing to
  // delete, and no part has rests of its own.
  fewest.loads += counts.ready * counts.measures;
  fewest.writes +=
      counts.ready * (counts.pages + counts.measures + 2 * counts.systems + counts.rests);
  return fewest;
}

simhost::DocumentBuilder LargeOrchestra(const OrchestraShape& shape) {
  const uint16_t measures = static_cast<uint16_t>(shape.measures);
  const uint16_t pages = static_cast<uint16_t>(std::max(1, shape.measures / 10));
  const uint16_t systems = static_cast<uint16_t>(std::max(1, shape.measures / kMeasuresPerSystem));
  simhost::DocumentBuilder builder;
  std::vector<int16_t> all;
  for (int id = 1; id <= shape.parts; ++id) all.push_back(static_cast<int16_t>(id));
  builder.Score().Staves(all).Pages(pages).Measures(measures).Systems(systems, kMeasuresPerSystem);
  for (int id = 1; id <= shape.parts; ++id) {
    simhost::PartBuilder part =
        builder.Part(static_cast<uint16_t>(id), "Part " + std::to_string(id));
    part.Staves({static_cast<int16_t>(id)}).Measures(measures);
    if (id == 1) {
      part.Pages(pages).Systems(systems, kMeasuresPerSystem);
      for (int first = 5; first <= shape.measures; first += kRestSpacing)
        part.MultiMeasureRest(
            static_cast<uint16_t>(first),
            static_cast<int16_t>(std::min(first + kRestLength, shape.measures + 1)));
    } else {
      // At 2000 measures part 1 has 200 pages and this part 180.
      part.Pages(static_cast<uint16_t>(std::max(1, pages - pages / 10)))
          .Systems(systems, kMeasuresPerSystem);
      if (shape.notesEvery > 0 && id % shape.notesEvery == 0)
        builder.Entries(static_cast<int16_t>(id), 5 + kRestSpacing, 0, 1);
    }
  }
  builder.CurrentPart(1);
  return builder;
}

}  // namespace copytest
