// The hostile-host runs of the libFuzzer target, in the normal test run:
// every input kept under tests/fuzz/regressions/<the fault it showed>/, the
// small corpus under tests/fuzz/corpus/ that reaches what the fuzzer
// reached, and a few hundred seeded random inputs, which must reach the
// copy's writes and its refusals as well as the part list alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/common/HostTestFixture.h"
#include "tests/native/FuzzInput.h"

namespace {

using fuzzinput::Reached;

class FuzzInputs : public HostTestFixture {};

// Replays every input file under tests/fuzz/<folder>; answers how many.
size_t ReplayEveryInputIn(const char* folder) {
  const std::filesystem::path root =
      std::filesystem::path(OSTREL_SOURCE_DIR) / "tests" / "fuzz" / folder;
  EXPECT_TRUE(std::filesystem::is_directory(root)) << root;
  size_t replayed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(fuzzinput::RunInput(bytes.data(), bytes.size()), "")
        << entry.path().lexically_relative(root);
    ++replayed;
  }
  return replayed;
}

TEST_F(FuzzInputs, EveryKeptRegressionInputHoldsEveryRule) {
  EXPECT_GT(ReplayEveryInputIn("regressions"), 0u);
}

TEST_F(FuzzInputs, EveryInputOfTheKeptCorpusHoldsEveryRule) {
  EXPECT_GT(ReplayEveryInputIn("corpus"), 0u);
}

TEST_F(FuzzInputs, SeededRandomInputsHoldEveryRule) {
  std::mt19937 random(20261218u);
  int reached[3] = {0, 0, 0};
  for (int run = 0; run < 400; ++run) {
    std::vector<uint8_t> bytes(64 + random() % 400);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    Reached where = Reached::PartListOnly;
    ASSERT_EQ(fuzzinput::RunInput(bytes.data(), bytes.size(), &where), "") << "run " << run;
    ++reached[static_cast<int>(where)];
  }
  EXPECT_GT(reached[static_cast<int>(Reached::Copied)], 20);
  EXPECT_GT(reached[static_cast<int>(Reached::Refused)], 20);
}

}  // namespace
