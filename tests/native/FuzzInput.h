// One hostile-document run from arbitrary bytes, shared by the libFuzzer
// target (tests/fuzz) and the regression test that replays the inputs it
// found: the bytes build a document (parts, names, staff lists, systems,
// pages, measures, freeze records, rests, entries, layers, slots) and the
// host's odd answers (refused calls, oversized loads, next-record answers that
// do not move, tampered frames); then the dialog's part-list logic and the
// layout copy run on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzinput {

// Runs the input against a fresh stand-in host; answers "" when every rule
// held, else the broken rules, one per line. Rules: after a refusal nothing
// was written and the document is as before; nothing outside the part shown
// changed; every write came inside the edit; every frame went back once; the
// edit nesting count is 0; undoing a committed copy restores the document.
// Memory faults are the sanitizers' to report.
enum class Reached { PartListOnly, Copied, Refused };
std::string RunInput(const uint8_t* data, size_t size, Reached* reached = nullptr);

}  // namespace fuzzinput
