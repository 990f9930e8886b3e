// The generated documents the copy is measured on, and the fewest host calls
// any correct copy of them needs, by kind of call: one read per source
// record, one read per destination measure, one write per written record,
// the deletes for the difference, one frame load and free per cell and layer
// under the source's rests, each pure query asked once, and the stepping the
// host's interface forces (one call past the end of every run of records
// with consecutive numbers, and before it the switches, the edit and the
// staff lists that every copy makes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/CallLog.h"
#include "simhost/Document.h"

namespace copytest {

// A document at `scale` (1 = the largest) of 2,000 measures, 200 pages, 600
// staff systems, 40 staves and 100 multimeasure rests in the source part
// (part 1); the destination (part 2, the one shown) has a tenth fewer pages,
// a tenth more systems and half as many rests of its own, and no entries
// under the source's rests. Record numbers run from 1 without gaps; no
// freeze record is stored.
struct CopyShape {
  int measures, pages, systems, staves, rests;
  int destinationPages, destinationSystems, destinationRests;
  int restLength = 4;
  bool openSystems = false;  // every source system with end measure 0
};

CopyShape ShapeAt(double scale);
simhost::SimDocument BuildDocument(const CopyShape& shape);
// The measures the source's rests cover.
size_t CoveredMeasures(const CopyShape& shape);

// Host calls by kind, as the call log shows them.
struct CallsByKind {
  size_t loads = 0;    // FX_LoadEData
  size_t nexts = 0;    // FX_NextEData
  size_t writes = 0;   // FX_SaveEData, FX_CreateEData
  size_t deletes = 0;  // FX_DeleteEData
  size_t frames = 0;   // FX_LoadTGF, FX_FreeTGF
  size_t queries = 0;  // FX_GetMaxLayers, FX_InstToSlot
  size_t other = 0;    // the edit, the switches, the part and its name, the layout update
  size_t Total() const { return loads + nexts + writes + deletes + frames + queries + other; }
  // "loads 2,001 / 2,000 (1.00)" and so on, for each kind, against `minimum`.
  std::string Against(const CallsByKind& minimum) const;
};

CallsByKind CountByKind(const simhost::CallLog& log);

// The fewest host calls a copy of the shape's source onto its destination
// needs, with or without the rests.
CallsByKind MinimumCopyCalls(const CopyShape& shape, bool rests);

}  // namespace copytest
