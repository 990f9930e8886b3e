// The page layout of a document's parts as a person reads it: pages, staff
// systems with their first and last measures, multimeasure rests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/Document.h"

namespace simhost {

struct MeasureRange {
  int first = 0;
  int last = 0;  // inclusive

  bool operator==(const MeasureRange& other) const {
    return first == other.first && last == other.last;
  }
};

struct PartLayout {
  uint16_t id = 0;
  std::string name;  // UTF-8
  size_t pages = 0;
  std::vector<MeasureRange> systems;  // by system number
  std::vector<MeasureRange> rests;    // by first measure

  bool operator==(const PartLayout& other) const {
    return id == other.id && name == other.name && pages == other.pages &&
           systems == other.systems && rests == other.rests;
  }
  bool operator!=(const PartLayout& other) const { return !(*this == other); }
};

// A system's end measure below 1 means the system runs up to the next
// system's first measure, the last one up to the part's last measure.
PartLayout LayoutOfPart(const SimPart& part);
std::vector<PartLayout> LayoutOfDocument(const SimDocument& document);

// One part's layout in a few lines of at most `width` columns:
//   Flute     2 pages, 4 systems: 1-6 7-12 13-18 19-24
//             multimeasure rests: 13-16
// The name is padded to nameWidth columns; following lines are indented so.
std::string DescribeLayout(const PartLayout& layout, size_t nameWidth, size_t width = 78);

// The part's name as the host shows it: its UTF-16 name, else its 8-bit name.
std::string PartName(const SimPart& part);

}  // namespace simhost
