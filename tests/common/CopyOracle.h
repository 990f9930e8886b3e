// What a layout copy must leave behind, computed from the host's document
// alone, without the plug-in's classes: the destination's records after each
// step of the copy, or the refusal and its texts.
//
// It reads the records as the stand-in host hands them out (a collection's
// load starts at record 1, or after 0 for multimeasure rests, and steps on in
// address order; the staff list is the run of incis 0, 1, ... under 0) and
// writes them as the host stores them. Measures are compared in the host's
// 30-byte layout, so the expected document is the same for every host version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simhost/Document.h"

namespace copytest {

// Whether the host refuses a single save (address as stored).
typedef std::function<bool(const simhost::RecordKey& key)> SaveRefusal;

// A refusal of the save rules among `rules` (every call, not only the nth),
// for saves into the part `destinationPartID`.
SaveRefusal SavesRefusedBy(const std::vector<simhost::Refusal>& rules, uint16_t destinationPartID);

// The records a copy did not write because the host refused a save, by the
// numbers the user is told: a refused save ends its collection's saves, so
// the refused record and the ones after it; a refused measure alone.
struct RefusedRecords {
  std::vector<int32_t> pages;
  std::vector<int32_t> systems;
  std::vector<int32_t> freezes;  // by the first measure of their system
  std::vector<int32_t> rests;    // by their first measure
  std::vector<int32_t> measures;

  bool operator==(const RefusedRecords& other) const {
    return pages == other.pages && systems == other.systems && freezes == other.freezes &&
           rests == other.rests && measures == other.measures;
  }
  bool Empty() const { return *this == RefusedRecords(); }
};

struct ExpectedCopy {
  bool result = false;
  std::u16string message;
  std::u16string title;
  std::u16string editName;        // as the dialog names the edit
  std::u16string hostEditName;    // as the host receives it
  simhost::SimDocument document;  // the current document afterwards
  std::vector<int32_t> examined;  // measures whose cells the rest check looks at, in order
  RefusedRecords refused;         // after a copy that answers true
};

// How many records of the tag a collection's load finds among the part's
// records: none without record 1, else record 1 and every later one.
size_t LoadedRecordCount(const simhost::RecordMap& records, uint32_t tag);

// Whether a copy from `sourcePartID` onto the part `partID` alone, with that
// part shown, would leave the part exactly as it is in `document` (the copy
// passes its checks and changes no record of the part).
bool CopyLeavesPartAsItIs(const simhost::SimDocument& document, uint16_t sourcePartID,
                          uint16_t partID, bool copyMultiMeasureRests, uint32_t hostVersion);

// The part's name as the plug-in reads it on that host.
std::u16string ExpectedPartName(const simhost::SimDocument& document, uint16_t partID,
                                uint32_t hostVersion);

// The copy from `sourcePartID` onto the current part of `before`.
ExpectedCopy ExpectCopy(const simhost::SimDocument& before, uint16_t sourcePartID,
                        bool copyMultiMeasureRests, uint32_t hostVersion,
                        const SaveRefusal& refused = SaveRefusal());

}  // namespace copytest
