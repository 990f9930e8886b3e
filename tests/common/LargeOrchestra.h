// The largest score the dialogs are measured on: an orchestra of one-staff
// parts over many measures, whose first part has multi-measure rests over a
// quarter of them (4 measures of every 16), the part the host shows.
#pragma once

#include <cstdint>

#include "simhost/DocumentBuilder.h"
#include "tests/common/CopyShapes.h"

namespace copytest {

struct OrchestraShape {
  int parts = 41;  // besides the score; part 1 is the one with the rests
  int measures = 2000;
  // Every `notesEvery`-th part from part 2 on plays a note under the second
  // rest, so its verdict with rests is not "ready"; 0: none does.
  int notesEvery = 5;
};

// Part 1 has rests over measures 5-8, 21-24, ... (a quarter of the measures);
// every part has its own pages (a page per 10 measures, a tenth fewer in the
// other parts) and systems of 4 measures. The host shows part 1.
simhost::DocumentBuilder LargeOrchestra(const OrchestraShape& shape = OrchestraShape());

// The measures the first part's rests cover.
int CoveredMeasures(const OrchestraShape& shape);

// The fewest host calls that the verdicts with the copy's effect need for
// every other part with part 1 as the source, by kind (CopyShapes.h): part
// 1's layout read once; then for each other part its staves, with the rests
// every layer of its cells under part 1's rests, and for each part that can
// take the layout its pages and staff systems counted, one call a record
// and one past the last. `laidOut`: those parts got part 1's layout from a
// copy first, so each of their records is read once to be compared.
CallsByKind MinimumJudgingCalls(const OrchestraShape& shape, bool rests, bool laidOut);

// The fewest host calls of the copy of part 1's layout onto every other
// part in one edit, none of them laid out before: the verdicts with the
// effect, then for each part that can take the layout one read of each of
// its measures and one write of each record written, in the edit's start
// and end.
CallsByKind MinimumCopyToPartsCalls(const OrchestraShape& shape, bool rests);

}  // namespace copytest
