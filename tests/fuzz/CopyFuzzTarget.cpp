// libFuzzer target: every input builds a hostile document and host, and runs
// the dialog's part-list logic and the layout copy on it (tests/native/FuzzInput.h).
// A broken rule aborts, as a sanitizer report does. Built by scripts/fuzz.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/native/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failures = fuzzinput::RunInput(data, size);
  if (!failures.empty()) {
    std::fprintf(stderr, "broken rules:\n%s", failures.c_str());
    std::abort();
  }
  return 0;
}
