/*
 * Walks two parts or two documents side by side and appends text for whatever differs, without
 * changing either. The document comparison settles the number and the part chain first, hands
 * parts found on both sides to the part comparison, and then goes on to the current part, entries,
 * layers and slots. Records go through DescribeRecords, which uses ByteChanges for records present
 * on both sides.
 */
#include "simhost/DocumentDiff.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace simhost {

namespace {

// Differing bytes shown per changed record before the rest is summed up.
constexpr size_t kShownBytes = 8;

// Pads with zeros to the given digits and uses more when the value needs them: 0xA with 2 digits
// gives 0A. The buffer has room for the eight digits of a 32-bit value.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof(text), "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// Units outside printable ASCII are escaped, so names that differ in an invisible or accented
// character also look different in the output.
std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F)
      narrow.push_back(static_cast<char>(unit));
    else
      narrow += "\\u" + Hex(unit, 4);
  }
  return narrow;
}

std::string ByteChanges(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) {
  std::string text;
  if (expected.size() != actual.size())
    text += " size " + std::to_string(expected.size()) + " -> " + std::to_string(actual.size());
  // The byte loop stops at the shorter length; what lies beyond shows up in the size text alone.
  const size_t common = std::min(expected.size(), actual.size());
  size_t shown = 0;
  size_t more = 0;
  for (size_t i = 0; i < common; ++i) {
    if (expected[i] == actual[i]) continue;
    if (shown < kShownBytes) {
      text += " [" + std::to_string(i) + "] " + Hex(expected[i], 2) + "->" + Hex(actual[i], 2);
      ++shown;
    } else {
      ++more;
    }
  }
  // With eleven differing bytes, eight are listed and this adds "and 3 more bytes".
  if (more > 0) text += " and " + std::to_string(more) + " more bytes";
  return text;
}

void DescribeRecords(const std::string& where, const RecordMap& expected, const RecordMap& actual,
                     std::string* out) {
  for (const auto& record : expected) {
    const auto other = actual.find(record.first);
    if (other == actual.end())
      *out += where + RecordText(record.first) + " removed\n";
    else if (other->second != record.second)
      *out += where + RecordText(record.first) +
              " changed:" + ByteChanges(record.second, other->second) + "\n";
  }
  // Changed records were reported by the first loop, so here a record counts just when its address
  // is missing from the expected side.
  for (const auto& record : actual)
    if (expected.count(record.first) == 0) *out += where + RecordText(record.first) + " added\n";
}

std::string PartWhere(uint16_t id) { return "part " + std::to_string(id) + ": "; }

std::string CellText(const CellKey& cell) {
  return "cell staff " + std::to_string(cell.staff) + " measure " + std::to_string(cell.measure) +
         " layer " + std::to_string(cell.layer);
}

// Keeps the chain order, so parts in another order differ as well: "0 1 2" against "0 2 1".
std::string PartChain(const SimDocument& document) {
  std::string chain;
  for (const SimPart& part : document.parts)
    chain += (chain.empty() ? "" : " ") + std::to_string(part.id);
  return chain;
}

}  // namespace

std::string TagText(uint32_t tag) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned byte = (tag >> shift) & 0xFF;
    // Quote and backslash are escaped too, so the closing quote and the \x escapes cannot be
    // mistaken for tag bytes.
    if (byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '\\')
      text.push_back(static_cast<char>(byte));
    else
      text += "\\x" + Hex(byte, 2);
  }
  return text + "'";
}

std::string RecordText(const RecordKey& key) {
  std::string text =
      TagText(key.tag) + " " + std::to_string(key.number) + "/" + std::to_string(key.inci);
  if (key.tag == kTagStaffPercent) text += "/" + std::to_string(key.third);
  return text;
}

std::string DescribeDifferences(const SimPart& expected, const SimPart& actual) {
  std::string out;
  const std::string where = PartWhere(expected.id);
  if (expected.id != actual.id)
    out += where + "ID " + std::to_string(expected.id) + " -> " + std::to_string(actual.id) + "\n";
  if (expected.name != actual.name)
    out += where + "name \"" + expected.name + "\" -> \"" + actual.name + "\"\n";
  if (expected.name16 != actual.name16)
    out += where + "UTF-16 name \"" + Narrow(expected.name16) + "\" -> \"" + Narrow(actual.name16) +
           "\"\n";
  DescribeRecords(where, expected.records, actual.records, &out);
  return out;
}

std::string DescribeDifferences(const SimDocument& expected, const SimDocument& actual) {
  std::string out;
  if (expected.number != actual.number)
    out += "document number " + std::to_string(expected.number) + " -> " +
           std::to_string(actual.number) + "\n";
  if (PartChain(expected) != PartChain(actual))
    out += "parts " + PartChain(expected) + " -> " + PartChain(actual) + "\n";
  for (const SimPart& part : expected.parts) {
    // A part missing on one side has no counterpart to compare; the chain line above has already
    // named it.
    const SimPart* other = actual.FindPart(part.id);
    if (other != nullptr) out += DescribeDifferences(part, *other);
  }
  if (expected.currentPartID != actual.currentPartID)
    out += "current part " + std::to_string(expected.currentPartID) + " -> " +
           std::to_string(actual.currentPartID) + "\n";

  for (const auto& cell : expected.entries) {
    // The text gives entry counts, not bytes: "(2 -> 2)" means the same number of entries with
    // different contents.
    const auto other = actual.entries.find(cell.first);
    if (other == actual.entries.end())
      out += CellText(cell.first) + " removed\n";
    else if (other->second != cell.second)
      out += CellText(cell.first) + " entries changed (" + std::to_string(cell.second.size()) +
             " -> " + std::to_string(other->second.size()) + ")\n";
  }
  for (const auto& cell : actual.entries)
    if (expected.entries.count(cell.first) == 0) out += CellText(cell.first) + " added\n";

  if (expected.maxLayers != actual.maxLayers)
    out += "layers " + std::to_string(expected.maxLayers) + " -> " +
           std::to_string(actual.maxLayers) + "\n";
  if (expected.shownLayers != actual.shownLayers) out += "shown layers changed\n";
  if (expected.staffSlots != actual.staffSlots) out += "staff slots changed\n";
  return out;
}

}  // namespace simhost
