#include "tests/common/CopyShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simhost/DocumentBuilder.h"

namespace copytest {

CopyShape ShapeAt(double scale) {
  const auto at = [scale](int full) {
    return std::max(1, static_cast<int>(std::lround(full * scale)));
  };
  CopyShape shape;
  shape.measures = at(2000);
  shape.pages = at(200);
  shape.systems = at(600);
  shape.staves = at(40);
  shape.rests = at(100);
  shape.destinationPages = std::max(1, shape.pages - shape.pages / 10);
  shape.destinationSystems = shape.systems + shape.systems / 10;
  shape.destinationRests = std::max(1, shape.rests / 2);
  return shape;
}

simhost::SimDocument BuildDocument(const CopyShape& shape) {
  std::vector<int16_t> staves;
  for (int k = 1; k <= shape.staves; ++k) staves.push_back(static_cast<int16_t>(k));
  const int16_t each = static_cast<int16_t>(std::max(1, shape.measures / shape.systems));
  const int16_t eachDestination =
      static_cast<int16_t>(std::max(1, shape.measures / shape.destinationSystems));
  const int spacing = shape.measures / shape.rests;
  simhost::DocumentBuilder builder;
  builder.Score()
      .Staves(staves)
      .Pages(static_cast<uint16_t>(shape.pages))
      .Measures(static_cast<uint16_t>(shape.measures));
  simhost::PartBuilder source = builder.Part(1, "Flute");
  source.Staves(staves)
      .Pages(static_cast<uint16_t>(shape.pages))
      .Measures(static_cast<uint16_t>(shape.measures))
      .Systems(static_cast<uint16_t>(shape.systems), each);
  if (shape.openSystems)
    for (int system = 1; system <= shape.systems; ++system)
      source.Word(simhost::kTagStaffSystem, static_cast<uint16_t>(system), 0, 12, 0);
  for (int r = 0; r < shape.rests; ++r) {
    const int first = 1 + r * spacing;
    source.MultiMeasureRest(static_cast<uint16_t>(first),
                            static_cast<int16_t>(first + std::min(shape.restLength, spacing - 1)));
  }
  simhost::PartBuilder destination = builder.Part(2, "Oboe");
  destination.Staves(staves)
      .Pages(static_cast<uint16_t>(shape.destinationPages))
      .Measures(static_cast<uint16_t>(shape.measures))
      .Systems(static_cast<uint16_t>(shape.destinationSystems), eachDestination);
  for (int r = 0; r < shape.destinationRests; ++r)
    destination.MultiMeasureRest(static_cast<uint16_t>(3 + r * 2 * spacing),
                                 static_cast<int16_t>(5 + r * 2 * spacing));
  builder.CurrentPart(2);
  return builder.Build();
}

size_t CoveredMeasures(const CopyShape& shape) {
  return static_cast<size_t>(shape.rests) *
         static_cast<size_t>(std::min(shape.restLength, shape.measures / shape.rests - 1));
}

namespace {

std::string Share(const char* name, size_t made, size_t fewest) {
  char line[96];
  if (fewest == 0)
    std::snprintf(line, sizeof line, "%s %zu / 0; ", name, made);
  else
    std::snprintf(line, sizeof line, "%s %zu / %zu (%.2f); ", name, made, fewest,
                  static_cast<double>(made) / static_cast<double>(fewest));
  return line;
}

}  // namespace

std::string CallsByKind::Against(const CallsByKind& minimum) const {
  return Share("loads", loads, minimum.loads) + Share("nexts", nexts, minimum.nexts) +
         Share("writes", writes, minimum.writes) + Share("deletes", deletes, minimum.deletes) +
         Share("frames", frames, minimum.frames) + Share("queries", queries, minimum.queries) +
         Share("other", other, minimum.other) + Share("total", Total(), minimum.Total());
}

CallsByKind CountByKind(const simhost::CallLog& log) {
  CallsByKind calls;
  for (const simhost::HostCall& call : log.Calls()) {
    const std::string& name = call.function;
    if (name.rfind("FX_", 0) != 0) continue;
    if (name == "FX_LoadEData")
      ++calls.loads;
    else if (name == "FX_NextEData")
      ++calls.nexts;
    else if (name == "FX_SaveEData" || name == "FX_CreateEData")
      ++calls.writes;
    else if (name == "FX_DeleteEData")
      ++calls.deletes;
    else if (name == "FX_LoadTGF" || name == "FX_FreeTGF")
      ++calls.frames;
    else if (name == "FX_GetMaxLayers" || name == "FX_InstToSlot")
      ++calls.queries;
    else
      ++calls.other;
  }
  return calls;
}

CallsByKind MinimumCopyCalls(const CopyShape& shape, bool rests) {
  const size_t S = shape.staves, M = shape.measures, P = shape.pages, Y = shape.systems;
  const size_t Pd = shape.destinationPages, Yd = shape.destinationSystems;
  const size_t R = rests ? shape.rests : 0, Rd = rests ? shape.destinationRests : 0;
  CallsByKind fewest;
  // Every copy: the source part object and its name, the edit's start and
  // end, the switch to the source and back with the check that the host
  // went back, the layout update.
  fewest.other = 4 + 7 + 1;
  // Each record read once: both staff lists, the source's systems, pages,
  // measures and rests, the destination's measures.
  fewest.loads = 2 * S + Y + P + M + R + M;
  // The end of every run of consecutive record numbers: each staff list,
  // the source's systems, pages, measures and freeze records (none stored),
  // every rest on its own, and on the destination what lies beyond what is
  // written (its pages, systems and every rest).
  fewest.nexts = 2 + 4 + (rests ? R + 1 : 0) + 2 + (rests ? Rd + 1 : 0);
  // Each record written once: pages, measures, systems, their freeze
  // records, rests.
  fewest.writes = P + M + Y + Y + R;
  fewest.deletes = (Pd > P ? Pd - P : 0) + (Yd > Y ? Yd - Y : 0) + Rd;
  if (rests) {
    // Every layer of every cell under the source's rests, loaded and freed;
    // the layer count and each staff's slot asked once.
    const size_t cells = CoveredMeasures(shape) * S;
    fewest.frames = cells * 4 * 2;
    fewest.queries = 1 + S;
  }
  return fewest;
}

}  // namespace copytest
