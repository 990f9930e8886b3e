/*
 * Turns a part's raw records into page counts and measure ranges, and those into aligned text.
 * LayoutOfPart collects the records in one pass and works out the end of each system in a second;
 * DescribeLayout then wraps the ranges to a given width. Ranges in a PartLayout include their last
 * measure, while the records store the measure after it.
 */
#include "simhost/app/LayoutReport.h"

#include <algorithm>

#include "simhost/app/Text.h"

namespace simhost {

namespace {

// Reads a signed 16-bit value, low byte first: the bytes 05 01 give 261. A record too short for
// the offset gives 0.
int16_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  if (bytes.size() < offset + 2) return 0;
  return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Range(const MeasureRange& range) {
  if (range.first == range.last) return std::to_string(range.first);
  return std::to_string(range.first) + "-" + std::to_string(range.last);
}

}  // namespace

std::string PartName(const SimPart& part) {
  if (!part.name16.empty()) return Utf8(part.name16);
  std::string latin1;  // 8-bit names are one character per byte
  // The first 256 Unicode code points equal Latin-1, so widening the byte is the whole conversion:
  // E9 becomes U+00E9, two bytes in UTF-8.
  for (unsigned char c : part.name) latin1 += Utf8(std::u16string(1, static_cast<char16_t>(c)));
  return latin1;
}

PartLayout LayoutOfPart(const SimPart& part) {
  PartLayout layout;
  layout.id = part.id;
  layout.name = PartName(part);
  int lastMeasure = 0;
  struct System {
    int first;
    int end;
  };
  std::vector<System> systems;
  for (const auto& record : part.records) {
    const RecordKey& key = record.first;
    if (key.tag == kTagPage && key.inci == 0 && key.third == 0) {
      ++layout.pages;
    } else if (key.tag == kTagStaffSystem && key.inci == 0 && key.third == 0) {
      systems.push_back({WordAt(record.second, 8), WordAt(record.second, 12)});
    } else if (key.tag == kTagMultiMeasureRest && key.inci == 0 && key.third == 0) {
      const int first = static_cast<int16_t>(key.number);
      // The record holds the measure after the rest: number 5 with the value 9 becomes 5-8.
      layout.rests.push_back({first, WordAt(record.second, 2) - 1});
    } else if (key.tag == kTagMeasure && key.inci == 0 && key.third == 0) {
      lastMeasure = std::max(lastMeasure, static_cast<int>(key.number));
    }
  }
  for (size_t i = 0; i < systems.size(); ++i) {
    int last = systems[i].end - 1;
    // An end below 1 gives no usable limit, so the system runs up to the next one's first measure,
    // and the last system up to the highest measure number. Starts 1 and 6 without ends, in a part
    // of 10 measures, give 1-5 and 6-10. This needs the finished list and lastMeasure, hence the
    // second pass.
    if (systems[i].end < 1) last = i + 1 < systems.size() ? systems[i + 1].first - 1 : lastMeasure;
    layout.systems.push_back({systems[i].first, last});
  }
  return layout;
}

std::vector<PartLayout> LayoutOfDocument(const SimDocument& document) {
  std::vector<PartLayout> layouts;
  for (const SimPart& part : document.parts) layouts.push_back(LayoutOfPart(part));
  return layouts;
}

std::string DescribeLayout(const PartLayout& layout, size_t nameWidth, size_t width) {
  const std::string indent(nameWidth + 1, ' ');
  std::string text = layout.name;
  text += std::string(
      nameWidth > DisplayWidth(layout.name) ? nameWidth - DisplayWidth(layout.name) : 0, ' ');
  text += ' ';
  size_t column = std::max(nameWidth, DisplayWidth(layout.name)) + 1;

  // Adds a head and its items to the current line, wrapping the items onto
  // lines indented under the first item.
  auto words = [&](const std::string& head, const std::vector<std::string>& items) {
    text += head;
    column += head.size();
    const size_t itemColumn = indent.size() + head.size() + 1;
    bool placed = false;
    for (const std::string& item : items) {
      // The first item stays beside its head even when it is too wide. At width 72, "12-15" still
      // fits from column 66 (66 + 1 + 5 = 72) but wraps from column 67.
      if (placed && column + 1 + item.size() > width) {
        text += "\n" + std::string(itemColumn, ' ');
        column = itemColumn;
      } else {
        text += ' ';
        ++column;
      }
      text += item;
      column += item.size();
      placed = true;
    }
  };

  std::vector<std::string> systems;
  for (const MeasureRange& range : layout.systems) systems.push_back(Range(range));
  words(Plural(layout.pages, "page", "pages") + ", " +
            Plural(layout.systems.size(), "system", "systems") + (systems.empty() ? "" : ":"),
        systems);
  if (!layout.rests.empty()) {
    std::vector<std::string> rests;
    for (const MeasureRange& range : layout.rests) rests.push_back(Range(range));
    text += "\n" + indent;
    column = indent.size();
    words("multimeasure rests:", rests);
  }
  return text;
}

}  // namespace simhost
