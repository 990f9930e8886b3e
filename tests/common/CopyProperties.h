// A layout copy run against the stand-in host and checked for every property
// the copy must have: the result, texts and records the oracle prescribes;
// nothing but the destination's layout changed; one edit, committed and
// undoable or cancelled; frames handed back; no write outside the edit; no
// multimeasure-rest work when the option is off.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/Document.h"
#include "tests/common/CopyOracle.h"
#include "tests/common/CopyRunner.h"

namespace copytest {

struct CopyCase {
  uint16_t source = 1;
  bool multiMeasureRests = false;
  std::vector<simhost::Refusal> refusals;  // the host's refusal rules during the run
  bool undoAndRedo = true;                 // after a committed copy, undo it and redo it
};

struct CheckedCopy {
  CopyOutcome outcome;
  ExpectedCopy expected;
  simhost::SimDocument before;
  simhost::SimDocument after;  // right after the copy
};

// Opens `document` in the stand-in host (its current part is the destination),
// runs the copy of `copyCase` and checks it. The host keeps its state for
// further checks: after undo and redo when those were made.
::testing::AssertionResult CopyAndCheck(const simhost::SimDocument& document,
                                        const CopyCase& copyCase, CheckedCopy* result = nullptr);

// The stored bytes of the measure record that a copy may change: the words at
// 0, 26 and 28 and bit 0x800 of the word at 20 (30-byte layout).
bool IsMeasureLayoutBit(size_t byte, int bit);

// Differences between the parts other than `destinationPartID` and the
// document-wide data (entries, layers, slots, current part), one per line.
std::string DescribeChangesOutsideDestination(const simhost::SimDocument& before,
                                              const simhost::SimDocument& after,
                                              uint16_t destinationPartID);

// Differences in the destination's measure records beyond the layout fields.
std::string DescribeMeasureChangesBeyondLayout(const simhost::SimPart& before,
                                               const simhost::SimPart& after);

// UTF-16 text shown readably in failure messages (non-ASCII as \uXXXX).
std::string Printable(const std::u16string& text);

}  // namespace copytest
