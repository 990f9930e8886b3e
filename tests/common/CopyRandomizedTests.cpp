// The layout copy on seeded random documents, from a generator of its own and
// from the stand-in host's document generator (normal and hostile documents):
// pages, staff systems with and without end measures and freeze records,
// measures with their layout values, multimeasure rests, note entries, equal
// and different staff counts, host refusals of single saves and the four host
// versions. Every copy is checked for all properties of CopyAndCheck.
//
// OSTREL_COPY_SEED=<n> in the environment runs from another first seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentGenerator.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/SeededRandom.h"

namespace {

using copytest::CopyCase;
using simhost::DocumentBuilder;
using simhost::HostCallKind;
using simhost::Refusal;

using Random = copytest::SeededRandom;

struct GeneratedCase {
  simhost::SimDocument document;
  CopyCase copyCase;
  uint32_t hostVersion = 0x12050000;
};

std::vector<int16_t> StaffList(int first, int count) {
  std::vector<int16_t> staves;
  for (int i = 0; i < count; ++i) staves.push_back(static_cast<int16_t>(first + i));
  return staves;
}

GeneratedCase Generate(uint32_t seed) {
  Random random(seed);
  GeneratedCase generated;
  DocumentBuilder builder;

  const int parts = random.Range(2, 4);
  const bool equalStaves = random.Chance(75);
  const int commonStaves = random.Range(1, 3);
  const int commonMeasures = random.Range(0, 30);
  const int layers = random.Chance(85) ? 4 : random.Range(0, 24);
  builder.Layers(static_cast<int16_t>(layers));

  int nextStaff = 1;
  std::vector<std::vector<int16_t>> stavesOf(parts + 1);
  std::vector<int> measuresOf(parts + 1);
  for (int id = 0; id <= parts; ++id) {
    simhost::PartBuilder part =
        id == 0 ? builder.Score()
                : builder.Part(static_cast<uint16_t>(id), "Part " + std::to_string(id));
    const int staves = equalStaves || id == 0 ? commonStaves : random.Range(0, 3);
    stavesOf[id] = StaffList(nextStaff, staves);
    nextStaff += staves;
    part.Staves(stavesOf[id]);

    const int measures = random.Chance(80) ? commonMeasures : random.Range(0, 30);
    measuresOf[id] = measures;
    for (int m = 1; m <= measures; ++m) {
      if (random.Chance(3)) continue;  // a gap
      part.MeasureLayout(static_cast<uint16_t>(m), static_cast<int16_t>(random.Range(-50, 400)),
                         static_cast<uint16_t>(random.Next()),
                         static_cast<int16_t>(random.Range(-300, 300)),
                         static_cast<int16_t>(random.Range(-300, 300)));
    }

    const int pages = random.Range(0, 6);
    for (int p = 1; p <= pages; ++p)
      if (p > 1 || !random.Chance(5)) part.Page(static_cast<uint16_t>(p));

    // Systems over the measures; some without an end measure, some with a
    // stored freeze record, now and then one that starts at 0 or below.
    int first = 1;
    uint16_t system = 1;
    while (first <= measures || (system == 1 && random.Chance(20))) {
      const int length = random.Range(1, 6);
      int16_t start = static_cast<int16_t>(first);
      if (random.Chance(4)) start = static_cast<int16_t>(random.Range(-3, 0));
      const int16_t end = random.Chance(25) ? static_cast<int16_t>(random.Range(-2, 0))
                                            : static_cast<int16_t>(first + length);
      part.System(system, start, end);
      if (random.Chance(40)) part.FreezeSystem(static_cast<uint16_t>(start), first + length);
      first += length;
      ++system;
      if (system > 12) break;
    }

    const int rests = random.Range(0, 3);
    for (int r = 0; r < rests; ++r) {
      const int start = random.Range(0, measures + 2);
      int end = start + random.Range(-1, 5);
      if (random.Chance(5)) end = random.Chance(50) ? -32768 : 0;
      part.MultiMeasureRest(static_cast<uint16_t>(start), static_cast<int16_t>(end));
    }
  }

  // Note entries here and there; a cell's staff is any staff of the document.
  const int cells = random.Range(0, 12);
  for (int c = 0; c < cells; ++c) {
    const int staff = random.Range(1, nextStaff > 1 ? nextStaff - 1 : 1);
    builder.Entries(static_cast<int16_t>(staff),
                    static_cast<int16_t>(random.Range(1, commonMeasures + 2)),
                    static_cast<int16_t>(random.Range(0, 3)), random.Range(1, 3));
  }

  const uint16_t destination = static_cast<uint16_t>(random.Range(1, parts));
  uint16_t source = static_cast<uint16_t>(random.Range(0, parts));
  if (source == destination) source = 0;
  builder.CurrentPart(destination);
  generated.document = builder.Build();

  CopyCase& copyCase = generated.copyCase;
  copyCase.source = source;
  copyCase.multiMeasureRests = random.Chance(50);
  if (random.Chance(20)) {
    // The host takes no page beyond those the destination has.
    const uint16_t pages = static_cast<uint16_t>(random.Range(0, 6));
    copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, simhost::kTagPage)
                                    .Numbers(static_cast<uint16_t>(pages + 1), 0xFFFF)
                                    .InPart(destination));
  }
  if (random.Chance(15)) {
    const uint32_t tags[] = {simhost::kTagStaffSystem, simhost::kTagFreezeSystem,
                             simhost::kTagMultiMeasureRest, simhost::kTagMeasure};
    copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, tags[random.Range(0, 3)])
                                    .Number(static_cast<uint16_t>(random.Range(1, 8))));
  }
  const uint32_t versions[] = {0x10FFFFFF, 0x11000000, 0x12000000, 0x12050000};
  generated.hostVersion = versions[random.Range(0, 3)];
  return generated;
}

// The stand-in host's generator with settings drawn from the seed; the copy
// goes from any part (the score too) onto the part the document shows.
GeneratedCase GenerateWithHostGenerator(uint32_t seed) {
  Random random(seed ^ 0x5EEDu);
  simhost::GeneratorSettings settings;
  settings.parts = random.Range(2, 5);
  settings.stavesPerPart = random.Range(1, 3);
  settings.equalStaffCounts = random.Chance(70);
  settings.measures = random.Range(0, 60);
  settings.multiMeasureRests = random.Chance(80);
  settings.entryPercent = random.Range(0, 80);
  settings.hostile = random.Chance(30);
  GeneratedCase generated;
  generated.document = simhost::GenerateDocument(seed, settings);

  CopyCase& copyCase = generated.copyCase;
  const int32_t parts = static_cast<int32_t>(generated.document.parts.size());
  copyCase.source = generated.document.parts[static_cast<size_t>(random.Range(0, parts - 1))].id;
  copyCase.multiMeasureRests = random.Chance(60);
  if (random.Chance(15))
    copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, simhost::kTagPage)
                                    .Numbers(static_cast<uint16_t>(random.Range(1, 4)), 0xFFFF)
                                    .InPart(generated.document.currentPartID));
  const uint32_t versions[] = {0x10FFFFFF, 0x11000000, 0x12000000, 0x12050000};
  generated.hostVersion = versions[random.Range(0, 3)];
  return generated;
}

typedef GeneratedCase (*Generator)(uint32_t seed);

struct GeneratorRun {
  const char* name;
  Generator generate;
  int documents;  // per shard
};

// Each generator's documents are split into shards that run side by side.
constexpr int kShards = 4;
const GeneratorRun kRuns[] = {{"OwnGenerator", Generate, 50},
                              {"HostGenerator", GenerateWithHostGenerator, 30}};

uint32_t FirstSeed() {
  const char* text = std::getenv("OSTREL_COPY_SEED");
  return text != nullptr ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 20260101u;
}

class CopyLayoutRandomized : public HostTestFixture,
                             public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(CopyLayoutRandomized, EveryGeneratedDocumentCopiesAsPrescribed) {
  const GeneratorRun& run = kRuns[std::get<0>(GetParam())];
  const int shard = std::get<1>(GetParam());
  int copied = 0;
  int refused = 0;
  for (int i = 0; i < run.documents; ++i) {
    const uint32_t seed = FirstSeed() + static_cast<uint32_t>(shard * run.documents + i);
    const GeneratedCase generated = run.generate(seed);
    hostVersionWord = generated.hostVersion;
    simhost::SimHost::Get().Edits().Reset();
    copytest::CheckedCopy copy;
    ASSERT_TRUE(copytest::CopyAndCheck(generated.document, generated.copyCase, &copy))
        << run.name << ", seed " << seed << ", host version " << std::hex << generated.hostVersion;
    ++(copy.outcome.result ? copied : refused);
  }
  // Both outcomes in every shard, or the shard shows little.
  EXPECT_GT(copied, 0);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CopyLayoutRandomized,
                         ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(kRuns[std::get<0>(info.param)].name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The own generator's documents reach each outcome of the copy in fair
// numbers: copies and both refusals. Judged by the oracle alone.
TEST(CopyLayoutGenerators, OwnGeneratorReachesEveryOutcome) {
  const GeneratorRun& run = kRuns[0];
  int copied = 0;
  int refusedStaves = 0;
  int refusedEntries = 0;
  for (int i = 0; i < run.documents * kShards; ++i) {
    const GeneratedCase generated = run.generate(FirstSeed() + static_cast<uint32_t>(i));
    const copytest::ExpectedCopy expected =
        copytest::ExpectCopy(generated.document, generated.copyCase.source,
                             generated.copyCase.multiMeasureRests, generated.hostVersion);
    if (expected.result)
      ++copied;
    else if (expected.title == u"Error - Can't Copy")
      ++refusedStaves;
    else
      ++refusedEntries;
  }
  EXPECT_GT(copied, run.documents * kShards / 4);
  EXPECT_GT(refusedStaves, 0);
  EXPECT_GT(refusedEntries, 0);
}

}  // namespace
