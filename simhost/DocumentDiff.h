// Byte-for-byte comparison of documents and parts, described for test output:
// an empty text means that nothing differs.
#pragma once

#include <cstdint>
#include <string>

#include "simhost/Document.h"

namespace simhost {

// A tag as its four bytes, most significant first ('SOPS'); bytes that are not
// printable as \xNN ('O\x02XI').
std::string TagText(uint32_t tag);

// A record address as tests name it: 'SOPS' 3/0 ('dtLP' 3/7/0).
std::string RecordText(const RecordKey& key);

// One line per difference, "expected" being the first argument: records added,
// removed or changed (with the first differing bytes), names, IDs, entries,
// layers, slots, the current part, the chain of parts.
std::string DescribeDifferences(const SimPart& expected, const SimPart& actual);
std::string DescribeDifferences(const SimDocument& expected, const SimDocument& actual);

}  // namespace simhost
