// Seeded documents for randomized tests: the same seed and settings give the
// same document in every build (std::mt19937 with a range mapping of our own;
// the library's distributions differ between standard libraries).
//
// A normal document has the score and `parts` parts, each with its own staves
// (the score shows all of them), pages, staff systems (the last ones sometimes
// without an end measure), freeze records for most systems, system staves
// with a few percents, measures 1..`measures` with layout values of its own,
// multimeasure rests over empty measures, and note entries in the cells outside
// the rests. A hostile document adds what a host may hold but the layout copy
// must survive: end measures below first measures, zero and negative numbers,
// systems without freeze records, rests over measures that do not exist, gaps
// in numbers and positions, empty cells and cells with hundreds of entries,
// empty, long and non-Latin-1 part names, very long part lists, layer counts
// above 20. Every value stays within what the host's records can hold, and
// every document can be written and read back (DocumentFormat.h).
#pragma once

#include <cstdint>

#include "simhost/Document.h"

namespace simhost {

struct GeneratorSettings {
  int parts = 3;                 // parts beside the score
  int stavesPerPart = 1;         // staves of each part when the counts are equal
  bool equalStaffCounts = true;  // false: the parts differ in staff count (needs two parts)
  int measures = 40;
  bool multiMeasureRests = true;
  int entryPercent = 60;  // chance that a cell outside the part's rests holds entries
  bool hostile = false;
};

SimDocument GenerateDocument(uint32_t seed,
                             const GeneratorSettings& settings = GeneratorSettings());

}  // namespace simhost
