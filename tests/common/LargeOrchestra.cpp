/*
 * Builds a score of any size out of a few counts. Part 1 alone gets multi-measure rests, at
 * measure 5 and every 16 measures after. CoveredMeasures adds up their lengths with the same
 * start, spacing and cut at the last measure, so its loop and the one in LargeOrchestra have to
 * change together. Small shapes still get at least one page and one system.
 */
#include "tests/common/LargeOrchestra.h"

#include <algorithm>
#include <string>
#include <vector>

namespace copytest {

namespace {

constexpr int kRestSpacing = 16;
constexpr int kRestLength = 4;
constexpr int kMeasuresPerSystem = 4;

}  // namespace

int CoveredMeasures(const OrchestraShape& shape) {
  int covered = 0;
  // With 22 measures, the rests at 5 and 21 cover 4 + 2 = 6.
  for (int first = 5; first <= shape.measures; first += kRestSpacing)
    covered += std::min(kRestLength, shape.measures - first + 1);
  return covered;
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
