// One hostile-host run from arbitrary bytes, shared by the libFuzzer target
// (tests/fuzz) and the regression test that replays the inputs it found: the
// bytes build a document (parts, names, staff lists, systems, pages,
// measures, freeze records, rests, entries, layers, slots) and the host's odd
// answers (refused calls, oversized loads, next-record answers that do not
// move, tampered frames); the rest of them answers every host call that hands
// over data (tests/native/FuzzHost.h) and the user's questions. Then the
// dialog's part-list logic, the one-part copy, the several-parts copy and the
// sliced judging run on it, one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzinput {

// Runs the input against a fresh stand-in host; answers "" when every rule
// held, else the broken rules, one per line. Rules, after each piece of work:
// a refused or failed copy left the document byte for byte as it was (and
// wrote nothing without an edit); writes came only while a part the copy
// judged was current, and inside the edit when there was one; nothing
// outside those parts changed; undoing a committed copy restores the
// document; the edit is ended or cancelled; the host shows the part it
// showed, or refused the last request to; no record was saved or created in
// a size other than its kind's; every frame went back once; no more host
// calls than the data handed over justifies. Memory faults and leaks are the
// sanitizers' to report.
enum class Reached { PartListOnly, Copied, Refused };
std::string RunInput(const uint8_t* data, size_t size, Reached* reached = nullptr);

}  // namespace fuzzinput
