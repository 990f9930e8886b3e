// The host calls of a copy and of the verdicts, beside the fewest that any
// correct copy of the same document needs (tests/common/CopyShapes.h): on
// generated documents from 250 to 2,000 measures, with and without the
// rests, with closed and open staff systems, no copy may make more than 1.2
// times that many.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "copy/FCPartJudging.h"
#include "copy/FCPartVerdict.h"
#include "simhost/SimHost.h"
#include "tests/common/CopyRunner.h"
#include "tests/common/CopyShapes.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/LargeOrchestra.h"
#include "tests/common/LoadedParts.h"

namespace {

using copytest::CallsByKind;
using copytest::CopyShape;

// Applies to the total of all calls, not to each kind: where the fewest is 1,000, a total of 1,200
// still passes and 1,201 fails.
constexpr double kMostOverTheFewest = 1.2;

struct CopySize {
  const char* name;
  // A factor, not a count: 1.0 / 8 stands for 250 measures and 1.0 for the full 2,000.
  double scale;  // of 2,000 measures
  bool rests;
  bool openSystems;
};

// GoogleTest appends this to the test's name, so each size in a suite needs its own name, made of
// letters, digits and underscores only.
std::string NameOf(const ::testing::TestParamInfo<CopySize>& info) { return info.param.name; }
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CopySize; without it a failure would print the raw bytes of the struct.
void PrintTo(const CopySize& size, std::ostream* out) { *out << size.name; }

class CopyCalls : public HostTestFixture, public ::testing::WithParamInterface<CopySize> {};

TEST_P(CopyCalls, StayWithinAFifthOfTheFewestAnyCopyNeeds) {
  // The same shape builds the document and yields the fewest calls, so openSystems has to be set
  // before either use, or the two would describe different documents.
  CopyShape shape = copytest::ShapeAt(GetParam().scale);
  shape.openSystems = GetParam().openSystems;
  Host().Documents().Open(copytest::BuildDocument(shape));
  // Opening the document may leave calls in the log; clearing here makes the count start with the
  // copy.
  Log().Clear();
  // Fatal on purpose: a copy that gave up early could make few calls and pass the limit below
  // without having done its work.
  ASSERT_TRUE(copytest::RunCopy(1, GetParam().rests).result);
  const CallsByKind made = copytest::CountByKind(Log());
  const CallsByKind fewest = copytest::MinimumCopyCalls(shape, GetParam().rests);
  EXPECT_LE(static_cast<double>(made.Total()),
            kMostOverTheFewest * static_cast<double>(fewest.Total()))
      << made.Against(fewest);
  // Whatever the rest, every record is written once: no write is saved.
  EXPECT_EQ(made.writes, fewest.writes) << made.Against(fewest);
  // Deletes must match exactly too, so the fifth of slack is left to the other kinds of call.
  EXPECT_EQ(made.deletes, fewest.deletes) << made.Against(fewest);
}

// The scales are divided as 1.0 / 8, since 1 / 8 in integers would be 0. Open systems run at both
// ends of the range without rests, and with rests only at the largest size.
INSTANTIATE_TEST_SUITE_P(Generated, CopyCalls,
                         ::testing::Values(CopySize{"M250", 1.0 / 8, false, false},
                                           CopySize{"M250Rests", 1.0 / 8, true, false},
                                           CopySize{"M500", 1.0 / 4, false, false},
                                           CopySize{"M500Rests", 1.0 / 4, true, false},
                                           CopySize{"M1000", 1.0 / 2, false, false},
                                           CopySize{"M1000Rests", 1.0 / 2, true, false},
                                           CopySize{"M2000", 1.0, false, false},
                                           CopySize{"M2000Rests", 1.0, true, false},
                                           CopySize{"M250Open", 1.0 / 8, false, true},
                                           CopySize{"M2000Open", 1.0, false, true},
                                           CopySize{"M2000OpenRests", 1.0, true, true}),
                         NameOf);

// The verdicts of the several-parts dialog ------------------------------------------

struct JudgingSize {
  const char* name;
  int parts;
  int measures;
  bool rests;
  // Whether the targets already hold a copy from the same source when the judging starts.
  bool laidOut;
};

std::string JudgingNameOf(const ::testing::TestParamInfo<JudgingSize>& info) {
  return info.param.name;
}
void PrintTo(const JudgingSize& size, std::ostream* out) { *out << size.name; }

class VerdictCalls : public HostTestFixture, public ::testing::WithParamInterface<JudgingSize> {};

TEST_P(VerdictCalls, StayWithinAFifthOfTheFewestAnyJudgingNeeds) {
  copytest::OrchestraShape shape;
  shape.parts = GetParam().parts;
  shape.measures = GetParam().measures;
  Host().Documents().Open(copytest::LargeOrchestra(shape).Build());
  copytest::LoadedParts loaded;
  FCPart* source = loaded.Find(1);
  const std::vector<FCPart*> targets = loaded.AllBut(1);
  // The earlier copy uses the same rests setting as the judging. Its block ends before the log is
  // cleared, so whatever the copy object does on destruction stays out of the count as well.
  if (GetParam().laidOut) {
    copytest::SeveralCopy copy(source, GetParam().rests, targets);
    ASSERT_TRUE(copy.result);
  }
  // Must follow both the loading of the parts and the earlier copy; only the calls of JudgeParts
  // are to be counted.
  Log().Clear();
  std::vector<FCPartVerdict> verdicts;
  // The test measures the cost of judging and does not look at what the verdicts say.
  JudgeParts(source, GetParam().rests, targets, verdicts, true);
  const CallsByKind made = copytest::CountByKind(Log());
  // Takes laidOut as well, so the fewest is worked out for the state the targets are really in.
  const CallsByKind fewest =
      copytest::MinimumJudgingCalls(shape, GetParam().rests, GetParam().laidOut);
  EXPECT_LE(static_cast<double>(made.Total()),
            kMostOverTheFewest * static_cast<double>(fewest.Total()))
      << made.Against(fewest);
}

// With 11 parts, both lengths run through all four combinations of rests and laidOut. The case of
// 41 parts varies the number of targets at the greater length.
INSTANTIATE_TEST_SUITE_P(Orchestra, VerdictCalls,
                         ::testing::Values(JudgingSize{"P11M250", 11, 250, false, false},
                                           JudgingSize{"P11M250Rests", 11, 250, true, false},
                                           JudgingSize{"P11M250LaidOut", 11, 250, false, true},
                                           JudgingSize{"P11M250RestsLaidOut", 11, 250, true, true},
                                           JudgingSize{"P11M2000", 11, 2000, false, false},
                                           JudgingSize{"P11M2000Rests", 11, 2000, true, false},
                                           JudgingSize{"P11M2000LaidOut", 11, 2000, false, true},
                                           JudgingSize{"P11M2000RestsLaidOut", 11, 2000, true,
                                                       true},
                                           JudgingSize{"P41M2000Rests", 41, 2000, true, false}),
                         JudgingNameOf);

// The copy onto every other part in one edit, none laid out before.
class SeveralPartsCopyCalls : public HostTestFixture,
                              public ::testing::WithParamInterface<JudgingSize> {};

TEST_P(SeveralPartsCopyCalls, StayWithinAFifthOfTheFewestAnyCopyNeeds) {
  copytest::OrchestraShape shape;
  shape.parts = GetParam().parts;
  shape.measures = GetParam().measures;
  Host().Documents().Open(copytest::LargeOrchestra(shape).Build());
  copytest::LoadedParts loaded;
  // Cleared after the parts are loaded, so the count covers the copy alone.
  Log().Clear();
  // The copy runs as this object is constructed. It is still alive when the log is counted, so
  // calls made by its destructor would not be included.
  copytest::SeveralCopy copy(loaded.Find(1), GetParam().rests, loaded.AllBut(1));
  ASSERT_TRUE(copy.result);
  const CallsByKind made = copytest::CountByKind(Log());
  const CallsByKind fewest = copytest::MinimumCopyToPartsCalls(shape, GetParam().rests);
  EXPECT_LE(static_cast<double>(made.Total()),
            kMostOverTheFewest * static_cast<double>(fewest.Total()))
      << made.Against(fewest);
  // Only writes are held to the exact number here; deletes count through the total.
  EXPECT_EQ(made.writes, fewest.writes) << made.Against(fewest);
}

// The test does not read laidOut, which is false in every size here. Names shared with the verdict
// sizes do not clash, because the fixture's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Orchestra, SeveralPartsCopyCalls,
                         ::testing::Values(JudgingSize{"P11M250", 11, 250, false, false},
                                           JudgingSize{"P11M250Rests", 11, 250, true, false},
                                           JudgingSize{"P11M2000", 11, 2000, false, false},
                                           JudgingSize{"P11M2000Rests", 11, 2000, true, false}),
                         JudgingNameOf);

}  // namespace
