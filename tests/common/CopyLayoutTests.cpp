// The layout copy on hand-built documents: what it writes and in which order,
// its two refusals and their texts, host refusals of single saves, the
// multimeasure-rest option, undo and redo, and the host versions.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "copy/FCCopyRefusals.h"
#include "framework/core/FCString.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/DocumentDiff.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/CopyRunner.h"
#include "tests/common/HostTestFixture.h"

namespace {

using copytest::CheckedCopy;
using copytest::CopyAndCheck;
using copytest::CopyCase;
using copytest::Printable;
using simhost::DocumentBuilder;
using simhost::HostCall;
using simhost::HostCallKind;
using simhost::RecordKey;
using simhost::Refusal;
using simhost::SimPart;

// Record tags of the five kinds of record the copy writes. Both the document lookups and the log
// filters below use them, so a test names a kind the same way on both sides.
constexpr uint32_t kPage = simhost::kTagPage;
constexpr uint32_t kSystem = simhost::kTagStaffSystem;
constexpr uint32_t kFreeze = simhost::kTagFreezeSystem;
constexpr uint32_t kMeasure = simhost::kTagMeasure;
constexpr uint32_t kRest = simhost::kTagMultiMeasureRest;

// Builds the address under which a part's record map holds a record. The third part defaults to 0,
// where the tests find pages, systems, freeze records, measures and rests.
RecordKey Key(uint32_t tag, uint16_t number, uint16_t inci = 0) {
  RecordKey key;
  key.tag = tag;
  key.number = number;
  key.inci = inci;
  return key;
}

// Reads two bytes, low byte first: 0x2C, 0x01 gives 0x012C, which is 300. Nothing checks the
// length, so offset + 1 must lie inside the record. The result is unsigned, and a caller that
// expects a negative value casts it to int16_t.
uint16_t WordOf(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// std::to_string gives nothing but ASCII digits and perhaps a minus sign, so widening char by char
// is enough to match the UTF-16 messages.
std::u16string Widen(int32_t number) {
  std::u16string text;
  for (char digit : std::to_string(number)) text.push_back(static_cast<char16_t>(digit));
  return text;
}

// Record numbers of one tag in a part, in address order.
std::vector<uint16_t> Numbers(const SimPart& part, uint32_t tag) {
  // Collects the numbers in the map's own order, which is why tests can compare with ascending
  // lists. A number stored under several inci values would appear once for each of them.
  std::vector<uint16_t> numbers;
  for (const auto& record : part.records)
    if (record.first.tag == tag) numbers.push_back(record.first.number);
  return numbers;
}

// The writes of one tag in call order: "D5" deletes record 5, "S1" saves 1.
std::vector<std::string> Writes(const simhost::CallLog& log, uint32_t tag) {
  // The list holds what was asked of the host, not what it accepted: a refused save still shows up
  // as "S6". To see what really reached the document, compare with Numbers().
  std::vector<std::string> writes;
  for (const HostCall& call : log.Calls()) {
    // The first argument of a record call is its tag. Calls without arguments or without an
    // address are passed over before either is indexed.
    if (call.args.empty() || call.args[0] != tag || call.address.empty()) continue;
    if (call.function == "FX_DeleteEData")
      writes.push_back("D" + std::to_string(call.address[0]));
    else if (call.function == "FX_SaveEData")
      writes.push_back("S" + std::to_string(call.address[0]));
    else if (call.function == "FX_CreateEData")
      writes.push_back("C" + std::to_string(call.address[0]));
  }
  return writes;
}

// Fixture for the copy tests. The usual path is to take TwoParts(), change a part by naming it
// again on the builder, and hand the built document with a CopyCase to CopyAndCheck, which runs
// the copy and compares it with the oracle. The test then looks at the documents before and after,
// or at the host's call log.
class CopyLayout : public HostTestFixture {
 protected:
  // The score and two parts of one staff each: Flute (1, the source) with
  // three pages, three systems and a stored freeze record for system 2; Oboe
  // (2, shown) with five pages and four systems.
  static DocumentBuilder TwoParts() {
    // Flute's systems begin at measures 1, 5 and 9, Oboe's at 1, 4, 7 and 10. The freeze record is
    // stored under the first measure of its system, so number 5 belongs to Flute's system 2. Many
    // expected lists below rest on these numbers; changing them here changes those lists too.
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(2).Measures(12).Systems(2, 6);
    builder.Part(1, "Flute").Staves({1}).Pages(3).Measures(12).Systems(3, 4).FreezeSystem(5, 9);
    builder.Part(2, "Oboe").Staves({2}).Pages(5).Measures(12).Systems(4, 3);
    builder.CurrentPart(2);
    return builder;
  }

  // Leaves the rest of the CopyCase at its defaults; a test adds refusals or turns off the undo
  // round on the result.
  static CopyCase From(uint16_t source, bool rests = false) {
    CopyCase copyCase;
    copyCase.source = source;
    copyCase.multiMeasureRests = rests;
    return copyCase;
  }
};

// Successful copies ----------------------------------------------------------------

TEST_F(CopyLayout, DestinationTakesSourcePagesSystemsAndFreezeRecords) {
  // Oboe starts with five pages and four systems and must end with Flute's three of each, equal
  // byte for byte.
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(TwoParts().Build(), From(1), &copy));
  EXPECT_TRUE(copy.outcome.result);

  // Checked here on the document itself, not through the oracle.
  const SimPart& flute = *copy.before.FindPart(1);
  const SimPart& oboe = *copy.after.FindPart(2);
  EXPECT_EQ(Numbers(oboe, kPage), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(Numbers(oboe, kSystem), (std::vector<uint16_t>{1, 2, 3}));
  for (uint16_t number = 1; number <= 3; ++number) {
    EXPECT_EQ(oboe.records.at(Key(kPage, number)), flute.records.at(Key(kPage, number)));
    EXPECT_EQ(oboe.records.at(Key(kSystem, number)), flute.records.at(Key(kSystem, number)));
  }
  // System 2's stored freeze record is copied as it is; systems 1 and 3 get
  // new ones holding their end measures.
  EXPECT_EQ(Numbers(oboe, kFreeze), (std::vector<uint16_t>{1, 5, 9}));
  // The end measure sits in the first two bytes. System 1 covers measures 1 to 4 and gets 5, one
  // past its last; system 3 covers 9 to 12 and gets 13.
  EXPECT_EQ(oboe.records.at(Key(kFreeze, 5)), flute.records.at(Key(kFreeze, 5)));
  EXPECT_EQ(oboe.records.at(Key(kFreeze, 1)),
            (std::vector<uint8_t>{5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(oboe.records.at(Key(kFreeze, 9)),
            (std::vector<uint8_t>{13, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The destination keeps its own staves in its systems.
  EXPECT_EQ(oboe.records.at(Key(simhost::kTagSystemStaff, 1, 0)),
            copy.before.FindPart(2)->records.at(Key(simhost::kTagSystemStaff, 1, 0)));
  // The copy makes the source current while it reads, so this checks that the part shown at the
  // start is current again at the end.
  EXPECT_EQ(copy.after.currentPartID, 2);
}

// Five pages against three leave 5 and 4 over, four systems against three leave 4. The order is
// part of the expectation: highest number first, and no save before the deletes of that kind are
// done. Oboe has no freeze records, so nothing is deleted there.
TEST_F(CopyLayout, SurplusDestinationRecordsAreDeletedLastFirstBeforeTheSourceIsSaved) {
  ASSERT_TRUE(CopyAndCheck(TwoParts().Build(), From(1)));
  EXPECT_EQ(Writes(Log(), kPage), (std::vector<std::string>{"D5", "D4", "S1", "S2", "S3"}));
  EXPECT_EQ(Writes(Log(), kSystem), (std::vector<std::string>{"D4", "S1", "S2", "S3"}));
  EXPECT_EQ(Writes(Log(), kFreeze), (std::vector<std::string>{"S1", "S5", "S9"}));
  // Records new to the destination, such as the three freeze records, also go through
  // FX_SaveEData.
  EXPECT_EQ(Log().Count("FX_CreateEData"), 0u);
}

// Flute now has seven pages against Oboe's five. Pages 6 and 7 do not exist in the destination,
// yet they are sent as plain saves like the others; a create call would show as "C6" in this list.
TEST_F(CopyLayout, SourceWithMorePagesSendsEverySaveAndDeletesNothing) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").Pages(7);
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1)));
  EXPECT_EQ(Writes(Log(), kPage),
            (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5", "S6", "S7"}));
}

// Turns the call log into a short story of part switches, layout updates and writes. The source
// must be current for the update, and the first write may come only after the switch back, since a
// write goes to the part that is current.
TEST_F(CopyLayout, WritesFollowTheSwitchBackAndTheLayoutUpdateComesWhileSourceIsCurrent) {
  ASSERT_TRUE(CopyAndCheck(TwoParts().Build(), From(1)));
  std::vector<std::string> sequence;
  for (const HostCall& call : Log().Calls()) {
    if (call.function == "FX_SetCurrentPartID")
      sequence.push_back("switch to " + std::to_string(call.args[0] & 0xFFFF));
    if (call.function == "FX_UpdateLayout")
      sequence.push_back("update " + std::to_string(call.args[0]) + "," +
                         std::to_string(call.args[1]) + " in part " +
                         std::to_string(call.currentPartID));
    // A run of writes in one part becomes a single entry, so the expected list does not depend on
    // how many records are written. A write made while Flute was current would add an entry of its
    // own and fail the test. The empty check must come first, because back() on an empty vector is
    // undefined.
    if ((call.function == "FX_SaveEData" || call.function == "FX_DeleteEData") &&
        (sequence.empty() ||
         sequence.back() != "write in part " + std::to_string(call.currentPartID)))
      sequence.push_back("write in part " + std::to_string(call.currentPartID));
  }
  EXPECT_EQ(sequence, (std::vector<std::string>{"switch to 1", "update 1,0 in part 1",
                                                "switch to 2", "write in part 2"}));
}

TEST_F(CopyLayout, SystemWithoutEndTakesFreezeEndFromSourceMeasures) {
  DocumentBuilder builder = TwoParts();
  // The source's last system has no end measure and no freeze record; the
  // source has 12 measures, the destination 20: the end is counted in the
  // source, one beyond the measure after its last.
  builder.Part(1, "Flute").System(3, 9, 0);
  // The two parts differ in length so that the result tells where the count was made: 12 source
  // measures give 14, while the same rule applied to Oboe's 20 would give 22.
  builder.Part(2, "Oboe").Measures(20);
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &copy));
  EXPECT_EQ(WordOf(copy.after.FindPart(2)->records.at(Key(kFreeze, 9)), 0), 14);
}

// Open systems (end measure below 1, no freeze record stored) take their end
// from a count of the source's measures. Nothing is written while the source
// is read, so the copy loads each measure number at most once for its walk
// over the measures and all the counts, gaps included; without gaps the walk
// alone answers every count. The records are those of a count per system
// (the oracle's).
TEST_F(CopyLayout, OpenSystemsCountEachSourceMeasureOnce) {
  // One source layout: which measures it lacks, where its systems begin and end, and which of
  // those have a stored freeze record. An empty list of loads means that the exact sequence is not
  // compared, just the limit on repeated loads.
  struct Case {
    const char* what;
    uint16_t measures;
    std::set<uint16_t> missing;                        // taken out of the source
    std::vector<std::pair<int16_t, int16_t>> systems;  // first and end measure of 1, 2, ...
    std::set<int16_t> frozen;                          // first measures with a freeze record
    std::vector<uint16_t> loads;                       // when only these are loaded
  };
  std::vector<uint16_t> walk;
  // The walk over 40 measures makes 41 loads, because the load of number 41, which finds nothing,
  // is what shows that the measures have ended.
  for (uint16_t number = 1; number <= 41; ++number) walk.push_back(number);
  const Case cases[] = {
      {"no gaps", 40, {}, {{1, 0}, {9, 0}, {17, -1}, {25, 0}, {33, 0}}, {}, walk},
      {"gaps",
       40,
       {8, 9, 20, 21, 22},
       {{1, 0}, {5, 0}, {9, 0}, {10, 0}, {15, -1}, {23, 0}, {30, 0}, {41, 0}, {50, 0}},
       {},
       {}},
      {"out of order, closed, frozen and without a first measure",
       30,
       {12},
       {{20, 0}, {15, 0}, {1, 5}, {5, 0}, {0, 0}, {-4, 0}, {13, 0}, {8, 0}, {3, 0}},
       {13},
       {}},
      {"no measure 1", 20, {1, 2}, {{1, 0}, {2, 0}, {3, 0}, {11, 0}}, {}, {}},
  };
  // Each layout is copied and checked against the oracle first. After that the log is searched for
  // the measure loads made while the source was current.
  for (const Case& c : cases) {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(2).Measures(c.measures).Systems(2, 6);
    simhost::PartBuilder flute = builder.Part(1, "Flute");
    flute.Staves({1}).Pages(3).Measures(c.measures);
    for (uint16_t number : c.missing) flute.Without(kMeasure, number);
    // Systems are numbered from 1, and the vector index from 0, hence the added one.
    for (size_t index = 0; index < c.systems.size(); ++index)
      flute.System(static_cast<uint16_t>(index + 1), c.systems[index].first,
                   c.systems[index].second);
    // The stored end of 77 lies far beyond the measures of any case here, so an end that was
    // counted instead of copied from the record could not match it by chance.
    for (int16_t first : c.frozen) flute.FreezeSystem(static_cast<uint16_t>(first), 77);
    builder.Part(2, "Oboe").Staves({2}).Pages(5).Measures(c.measures).Systems(4, 3);
    builder.CurrentPart(2);

    CheckedCopy copy;
    ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &copy)) << c.what;
    std::vector<uint16_t> sourceLoads;
    std::map<uint16_t, int> loaded;  // times each number was loaded
    for (const HostCall& call : Log().CallsTo("FX_LoadEData")) {
      // The copy loads measures from the destination as well. Those loads carry the same tag and
      // are told apart by the part that was current at the time.
      if (call.args[0] != kMeasure || call.currentPartID != 1) continue;
      sourceLoads.push_back(call.address[0]);
      ++loaded[call.address[0]];
    }
    // Bounds the number of loads from above. The check after it bounds them from below, and the
    // two together mean exactly one load for a measure that exists.
    for (const auto& number : loaded) {
      // The walk's load of measure 1 that finds none tells the counts
      // nothing: a run needs a measure that loads.
      const int once = number.first == 1 && c.missing.count(1) != 0 ? 2 : 1;
      EXPECT_LE(number.second, once) << c.what << ": measure " << number.first;
    }
    // Every measure the source has is read, and every count's end is asked.
    for (uint16_t number = 1; number <= c.measures; ++number) {
      // Numbers that were taken out are passed over. If measure 1 itself is missing, the check is
      // off for the whole case, not just for that number. In the "gaps" case 35 of the 40 measures
      // are checked.
      if (c.missing.count(1) == 0 && c.missing.count(number) == 0) {
        EXPECT_EQ(loaded.count(number), 1u) << c.what << ": measure " << number << " not read";
      }
    }
    if (!c.loads.empty()) {
      EXPECT_EQ(sourceLoads, c.loads) << c.what;
    }
  }
}

// The flag word of the result is the destination's with bit 0x0800 taken from the source. Source
// 0x0801 and destination 0x0010 give 0x0810: the source's bit 0x0001 stays behind. With source
// 0x0000 and destination 0x0810 the bit is cleared, which gives 0x0010.
TEST_F(CopyLayout, MeasuresTakeLeadTrailingValuesAndOnlyFlagBit800) {
  struct Case {
    uint16_t sourceFlags;
    uint16_t destinationFlags;
    uint16_t expectedFlags;
  };
  const Case cases[] = {{0x0801, 0x0010, 0x0810},
                        {0x0000, 0x0810, 0x0010},
                        {0xFFFF, 0x0000, 0x0800},
                        {0xF7FF, 0xFFFF, 0xF7FF}};
  // The copy exchanges measure records of 26 bytes with the first of these hosts and of 30 bytes
  // with the second. The values in the document must come out the same at the same offsets either
  // way.
  for (uint32_t version : {0x11000000u, 0x12050000u}) {
    for (const Case& c : cases) {
      hostVersionWord = version;
      DocumentBuilder builder = TwoParts();
      builder.Part(1, "Flute").MeasureLayout(3, 120, c.sourceFlags, -7, 300);
      builder.Part(2, "Oboe").MeasureLayout(3, 40, c.destinationFlags, 9, 11);
      CheckedCopy copy;
      ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &copy)) << std::hex << version;
      const std::vector<uint8_t>& measure = copy.after.FindPart(2)->records.at(Key(kMeasure, 3));
      const std::vector<uint8_t>& before = copy.before.FindPart(2)->records.at(Key(kMeasure, 3));
      EXPECT_EQ(WordOf(measure, 0), 120);
      EXPECT_EQ(WordOf(measure, 20), c.expectedFlags) << std::hex << c.sourceFlags;
      // As an unsigned word -7 would read as 65529, so the value is cast back to signed before it
      // is compared.
      EXPECT_EQ(static_cast<int16_t>(WordOf(measure, 26)), -7);
      EXPECT_EQ(WordOf(measure, 28), 300);
      // The bytes between the copied fields belong to the destination's own measure. A copy that
      // took over the whole source record would fail here.
      for (size_t byte = 2; byte < 20; ++byte) EXPECT_EQ(measure[byte], before[byte]) << byte;
      EXPECT_EQ(measure[22], before[22]);
      EXPECT_EQ(measure[23], before[23]);
    }
  }
}

// Flute has measures 1 to 14, Oboe 1 to 12 without 7. Measures 7, 13 and 14 therefore have no
// counterpart; the copy must neither stop at them nor create them, which leaves the 11 measures
// Oboe had.
TEST_F(CopyLayout, SourceMeasureMissingInDestinationIsSkippedAndCopyGoesOn) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").Measures(14);
  builder.Part(2, "Oboe").Without(kMeasure, 7);
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &copy));
  EXPECT_TRUE(copy.outcome.result);
  const std::vector<uint16_t> measures = Numbers(*copy.after.FindPart(2), kMeasure);
  EXPECT_EQ(measures.size(), 11u);
  for (uint16_t missing : {7, 13, 14})
    EXPECT_EQ(copy.after.FindPart(2)->records.count(Key(kMeasure, missing)), 0u) << missing;
  // Only the measures that loaded are saved.
  EXPECT_EQ(Writes(Log(), kMeasure).size(), 11u);
}

// Refusals ---------------------------------------------------------------------------

TEST_F(CopyLayout, DifferentStaffCountsRefuseWithExactText) {
  // Staves listed for each part, with the whole message expected. The cases cover both forms of
  // the noun on both sides: "1 staff", but "0 staves" and "2 staves".
  struct Case {
    std::vector<int16_t> source;
    std::vector<int16_t> destination;
    const char16_t* message;
  };
  const Case cases[] = {
      {{1},
       {2, 3},
       u"The 'Flute' part has 1 staff.\nThis part has 2 staves.\n\nThe layout can only be "
       u"copied if the number of staves are identical in the source and destination parts."},
      {{1, 2},
       {3},
       u"The 'Flute' part has 2 staves.\nThis part has 1 staff.\n\nThe layout can only be "
       u"copied if the number of staves are identical in the source and destination parts."},
      {{1, 2, 3},
       {4, 5},
       u"The 'Flute' part has 3 staves.\nThis part has 2 staves.\n\nThe layout can only be "
       u"copied if the number of staves are identical in the source and destination parts."},
      {{},
       {2},
       u"The 'Flute' part has 0 staves.\nThis part has 1 staff.\n\nThe layout can only be "
       u"copied if the number of staves are identical in the source and destination parts."},
  };
  for (const Case& c : cases) {
    // Flute also holds a rest over measures 2 to 4. With the rest option on, a copy that examined
    // the rests before the staff counts would load frames, and the FX_LoadTGF count below would
    // show it.
    for (bool rests : {false, true}) {
      DocumentBuilder builder = TwoParts();
      builder.Part(1, "Flute").Staves(c.source).MultiMeasureRest(2, 5);
      builder.Part(2, "Oboe").Staves(c.destination);
      CheckedCopy copy;
      // CopyAndCheck returns whether the copy behaved as the oracle says, not whether it
      // succeeded. For a refused copy it is true, and outcome.result is false.
      EXPECT_TRUE(CopyAndCheck(builder.Build(), From(1, rests), &copy));
      EXPECT_FALSE(copy.outcome.result);
      EXPECT_EQ(copy.outcome.message, c.message) << Printable(copy.outcome.message);
      EXPECT_EQ(copy.outcome.title, u"Error - Can't Copy");
      EXPECT_EQ(copy.after, copy.before);
      EXPECT_EQ(Log().Count("FX_LoadTGF"), 0u) << "the staff count is checked first";
    }
  }
}

TEST_F(CopyLayout, EntryUnderSourceRestRefusesOnAnyStaffAndLayer) {
  // One cell with entries, and whether it stands in the way. The end measure of a rest is the
  // first one after it, so measure 12 is free, as is measure 8 before the rest. Staff 3 does not
  // count because the destination does not show it.
  struct Case {
    int16_t staff;
    int16_t measure;
    int16_t layer;
    bool refused;
  };
  // The source's rest covers measures 9 to 11 (end measure 12).
  const Case cases[] = {
      {1, 9, 0, true},   {2, 9, 0, true},  {2, 11, 3, true},  {1, 10, 1, true},
      {1, 12, 0, false}, {2, 8, 2, false}, {3, 10, 0, false},
  };
  for (const Case& c : cases) {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2, 3}).Pages(1).Measures(16).Systems(2, 8);
    builder.Part(1, "Piano").Staves({1, 2}).Pages(2).Measures(16).Systems(4, 4);
    builder.Part(1, "Piano").MultiMeasureRest(9, 12);
    builder.Part(2, "Organ").Staves({1, 2}).Pages(1).Measures(16).Systems(2, 8);
    // Entries are added on the builder, not on a part: they belong to a staff and a measure of the
    // document, and a part meets them through the staves it lists.
    builder.Entries(c.staff, c.measure, c.layer, 2);
    builder.CurrentPart(2);
    CheckedCopy copy;
    EXPECT_TRUE(CopyAndCheck(builder.Build(), From(1, true), &copy))
        << "staff " << c.staff << " measure " << c.measure << " layer " << c.layer;
    EXPECT_EQ(copy.outcome.result, !c.refused);
    if (c.refused) {
      // With a single cell filled the text names one measure, so the number can be built into the
      // expected message.
      EXPECT_EQ(copy.outcome.message,
                u"The current part has note/rest entries in measure #" + Widen(c.measure) +
                    u", where a multi-measure rest needs to be placed.\n\nClear the measures "
                    u"that cover multi-measure rests before you copy the layout.");
      EXPECT_EQ(copy.outcome.title, u"Multi-measure Rest Error");
      EXPECT_EQ(copy.after, copy.before);
    }
  }
}

// The refusal names every measure in the way, as the several-parts verdicts
// do, so that one clearing makes the part ready; a single measure reads as it
// always has.
TEST_F(CopyLayout, RestRefusalNamesEveryBlockedMeasure) {
  // Measure 11 lies under two rests and must still be named once. Measures 10, 11, 12 and 13 run
  // across both rests and become one range, while 14, an end measure, is left out. Measures 9 and
  // 11 stay separate because 10 between them is empty.
  struct Case {
    std::vector<int16_t> played;  // measures with an entry, on staff 1
    const char16_t* measures;
  };
  // The source's rests cover 3 to 4, 9 to 11 and, overlapping, 11 to 13.
  const Case cases[] = {
      {{10}, u"measure #10"},
      {{9, 10, 11}, u"measures 9\u201311"},
      {{9, 11}, u"measures 9, 11"},
      {{3, 10, 11, 12, 13, 14}, u"measures 3, 10\u201313"},
      {{4, 9, 13}, u"measures 4, 9, 13"},
  };
  // Everything but the measures with entries is the same in all cases, so the list in the message
  // can depend on nothing else.
  for (const Case& c : cases) {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(1).Measures(16).Systems(2, 8);
    builder.Part(1, "Piano").Staves({1, 2}).Pages(2).Measures(16).Systems(4, 4);
    builder.Part(1, "Piano")
        .MultiMeasureRest(3, 5)
        .MultiMeasureRest(9, 12)
        .MultiMeasureRest(11, 14);
    builder.Part(2, "Organ").Staves({1, 2}).Pages(1).Measures(16).Systems(2, 8);
    for (int16_t measure : c.played) builder.Entries(1, measure, 0, 1);
    builder.CurrentPart(2);
    CheckedCopy copy;
    EXPECT_TRUE(CopyAndCheck(builder.Build(), From(1, true), &copy));
    EXPECT_FALSE(copy.outcome.result);
    EXPECT_EQ(copy.outcome.message,
              u"The current part has note/rest entries in " + std::u16string(c.measures) +
                  u", where a multi-measure rest needs to be placed.\n\nClear the measures that "
                  u"cover multi-measure rests before you copy the layout.");
    EXPECT_EQ(copy.outcome.title, u"Multi-measure Rest Error");
    EXPECT_EQ(copy.after, copy.before);
  }
}

// Fixes the order in which cells are examined. The rests are added as 9 and then 3, and the
// destination lists staff 2 before staff 1, so that record order and staff order can be told from
// the order of adding and from ascending staves.
TEST_F(CopyLayout, RestCheckExaminesEveryCoveredMeasureOnEveryStaffInOrder) {
  DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(1).Measures(16).Systems(2, 8);
  builder.Part(1, "Piano").Staves({1, 2}).Pages(2).Measures(16).Systems(4, 4);
  builder.Part(1, "Piano").MultiMeasureRest(9, 12).MultiMeasureRest(3, 5);
  builder.Part(2, "Organ").Staves({2, 1}).Pages(1).Measures(16).Systems(2, 8);
  // Both entries sit on an end measure, 12 and 5, just outside the rests. They do not block the
  // copy, so the check runs through all cells instead of being met by a refusal.
  builder.Entries(1, 12, 0, 1).Entries(2, 5, 3, 4);
  builder.CurrentPart(2);
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1, true)));
  // Rests by record number (3, then 9); measures ascending; staves as listed
  // in the destination (2, then 1); every layer of each cell.
  std::vector<std::string> cells;
  // Puts measure, staff and layer into one string per request. The mask keeps the low 16 bits of
  // the logged argument, which hold the number.
  for (const HostCall& call : Log().CallsTo("FX_LoadTGF"))
    cells.push_back(std::to_string(call.args[2] & 0xFFFF) + "/" +
                    std::to_string(call.args[1] & 0xFFFF) + "/" +
                    std::to_string(call.args[3] & 0xFFFF));
  // Five covered measures, two staves and four layers make 40 requests.
  std::vector<std::string> expected;
  for (int measure : {3, 4, 9, 10, 11})
    for (int staff : {2, 1})
      for (int layer = 0; layer < 4; ++layer)
        expected.push_back(std::to_string(measure) + "/" + std::to_string(staff) + "/" +
                           std::to_string(layer));
  EXPECT_EQ(cells, expected);
  // As many frames go back to the host as were requested, empty cells included.
  EXPECT_EQ(Log().Count("FX_FreeTGF"), expected.size());
}

// The measure loop of the rest check with end measures and record numbers at
// the edges of 16 bits: it ends, and examines exactly the measures covered.
TEST_F(CopyLayout, RestCheckEndsForRecordNumbersAndEndMeasuresAtTheLimits) {
  // The first measure is also the record number, which is unsigned, while the comparison with the
  // end is made on signed 16-bit values. Record 0xFFFF thus stands for measure -1, and with end 1
  // it covers -1 and 0. A counter that wrapped past 32767 would make the loop run on.
  struct Case {
    uint16_t first;
    int16_t end;
    size_t cells;  // measures covered, one staff
  };
  const Case cases[] = {
      {0x7FFF, static_cast<int16_t>(0x8000), 0},  // end -32768: nothing, no wrap to 32767
      {1, static_cast<int16_t>(0x8000), 0},
      {0x7FFF, 0x7FFF, 0},
      {0x7FFE, 0x7FFF, 1},                        // measure 32766 alone
      {0x8000, static_cast<int16_t>(0x8001), 1},  // measure -32768 alone
      {0xFFFF, 1, 2},                             // measures -1 and 0
      {5, 5, 0},
      {9, 3, 0},
  };
  for (const Case& c : cases) {
    Log().Clear();
    DocumentBuilder builder = TwoParts();
    builder.Part(1, "Flute").MultiMeasureRest(c.first, c.end);
    CheckedCopy copy;
    EXPECT_TRUE(CopyAndCheck(builder.Build(), From(1, true), &copy))
        << "rest " << c.first << " to " << c.end;
    EXPECT_TRUE(copy.outcome.result);
    size_t cells = 0;
    // Oboe has one staff, so counting the requests for layer 0 gives one per covered measure,
    // whatever the number of layers.
    for (const HostCall& call : Log().CallsTo("FX_LoadTGF"))
      if ((call.args[3] & 0xFFFF) == 0) ++cells;
    EXPECT_EQ(cells, c.cells) << "rest " << c.first << " to " << c.end;
  }
}

// The rest covers measures 5, 6 and 7. In each cell layers 0 and 1 are handed out, layer 2 is
// refused and layer 3 is no longer asked for: three requests and two frames to give back, which
// makes 9 and 6.
TEST_F(CopyLayout, RefusedFrameOfOneLayerStillHandsEveryFrameBackOnce) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").MultiMeasureRest(5, 8);
  CopyCase copyCase = From(1, true);
  // The host hands out layers 0 and 1 of each cell, then refuses layer 2.
  copyCase.refusals.push_back(Refusal::Frames().Layer(2));
  ASSERT_TRUE(CopyAndCheck(builder.Build(), copyCase));
  EXPECT_EQ(Log().Count("FX_LoadTGF"), 9u);  // measures 5 to 7, three requests each
  EXPECT_EQ(Log().Count("FX_FreeTGF"), 6u);
  // The host's own tally of frames handed out and not yet returned must be back at zero, also on
  // the path where a request failed.
  EXPECT_EQ(Host().Documents().Frames().outstanding, 0u);
}

// Host refusals of single saves --------------------------------------------------------

TEST_F(CopyLayout, RefusedPageSaveEndsPageSavesAndCopyStillSucceeds) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").Pages(8);
  // The destination takes no page beyond its own five.
  CopyCase copyCase = From(1);
  // The refusal is tied to part 2 and to page numbers from 6 up. Pages 1 to 5 are saved, the save
  // of 6 fails, and 7 and 8 are not tried, yet all three are named as unwritten.
  copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, kPage).Numbers(6, 0xFFFF).InPart(2));
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), copyCase, &copy));
  EXPECT_TRUE(copy.outcome.result);
  // Refused saves are not an error of the copy: no message is shown for them, and they are listed
  // in outcome.refused instead.
  EXPECT_TRUE(copy.outcome.message.empty());
  EXPECT_EQ(Writes(Log(), kPage), (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5", "S6"}));
  EXPECT_EQ(Numbers(*copy.after.FindPart(2), kPage), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Writes(Log(), kSystem), (std::vector<std::string>{"D4", "S1", "S2", "S3"}));
  EXPECT_EQ(copy.outcome.refused, u"pages 6\u20138");
}

// After the failed save of system 2, system 3 is not tried. The surplus system 4 was already
// deleted by then, and the freeze records for all three source systems are still written.
TEST_F(CopyLayout, RefusedSystemSaveEndsSystemSavesAndFreezeRecordsStillFollow) {
  CopyCase copyCase = From(1);
  copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, kSystem).Number(2));
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(TwoParts().Build(), copyCase, &copy));
  EXPECT_TRUE(copy.outcome.result);
  EXPECT_EQ(Writes(Log(), kSystem), (std::vector<std::string>{"D4", "S1", "S2"}));
  EXPECT_EQ(Writes(Log(), kFreeze), (std::vector<std::string>{"S1", "S5", "S9"}));
  // System 2 and 3 stay the destination's own.
  const SimPart& before = *copy.before.FindPart(2);
  const SimPart& after = *copy.after.FindPart(2);
  EXPECT_EQ(after.records.at(Key(kSystem, 2)), before.records.at(Key(kSystem, 2)));
  EXPECT_EQ(after.records.at(Key(kSystem, 3)), before.records.at(Key(kSystem, 3)));
  EXPECT_EQ(copy.outcome.refused, u"staff systems 2\u20133");
}

// Two kinds are refused in the same copy. The first freeze save fails, so all three freeze records
// are missing; the second rest save fails, so 2 is written and 6 and 10 are not. The twelve
// measure saves are not affected by either.
TEST_F(CopyLayout, RefusedFreezeAndRestSavesEndOnlyTheirOwnSaves) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").MultiMeasureRest(2, 4).MultiMeasureRest(6, 8).MultiMeasureRest(10, 12);
  CopyCase copyCase = From(1, true);
  copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, kRest).Number(6));
  copyCase.refusals.push_back(Refusal::Of(HostCallKind::Save, kFreeze).Number(1));
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), copyCase, &copy));
  EXPECT_TRUE(copy.outcome.result);
  EXPECT_EQ(Writes(Log(), kRest), (std::vector<std::string>{"S2", "S6"}));
  EXPECT_EQ(Writes(Log(), kFreeze), (std::vector<std::string>{"S1"}));
  EXPECT_EQ(Writes(Log(), kMeasure).size(), 12u);
  EXPECT_EQ(copy.outcome.refused,
            u"freeze records of the staff systems at measures 1, 5, 9; multi-measure rests at "
            u"measures 6, 10");
}

// Deletes the host refuses leave records the source does not have: the copy
// goes on, and names them with the saves it refused.
TEST_F(CopyLayout, RefusedDeletesAreNamedAndTheRecordsStay) {
  DocumentBuilder builder = TwoParts();
  builder.Part(2, "Oboe").MultiMeasureRest(6, 8);
  // RunCopy works on the document the host has open. It is opened here by hand, and the results
  // are compared with literal values rather than with the oracle.
  Host().Documents().Open(builder.Build());
  Host().Documents().Refuse(Refusal::Of(HostCallKind::Delete, kPage).Numbers(4, 5).InPart(2));
  Host().Documents().Refuse(Refusal::Of(HostCallKind::Delete, kSystem).Number(4).InPart(2));
  // Flute has no rests, so with the rest option on Oboe's rest at 6 is surplus. Its refused
  // removal is reported next to those of the pages and the system.
  Host().Documents().Refuse(Refusal::Of(HostCallKind::Delete, kRest).Number(6).InPart(2));
  const copytest::CopyOutcome outcome = copytest::RunCopy(1, true);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.refused,
            u"the removal of pages 4\u20135; the removal of staff system 4; the removal of the "
            u"multi-measure rest at measure 6")
      << Printable(outcome.refused);
  const SimPart& oboe = *Host().Documents().Current().FindPart(2);
  EXPECT_EQ(Numbers(oboe, kPage), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Numbers(oboe, kSystem), (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(Numbers(oboe, kRest), (std::vector<uint16_t>{6}));
}

// The n-th save of each kind refused: the writes go on as before, the edit is
// committed, and the copy names what was not written (CopyAndCheck compares
// the numbers with what the oracle left unwritten).
struct RefusedSaveCase {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  uint32_t tag;
  uint16_t number;  // the record whose save the host refuses
  const char16_t* refused;
};

// Joins the fixture with the parameter, so that the TEST_P below can use both TwoParts() and
// GetParam().
class RefusedSaves : public CopyLayout, public ::testing::WithParamInterface<RefusedSaveCase> {};

// The three added rests are records 2, 6 and 10, so a refused rest can have neighbours on both
// sides. A copy that was partly refused must still be one committed step that the user can undo.
TEST_P(RefusedSaves, CopyIsCommittedAndNamesWhatWasNotWritten) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").MultiMeasureRest(2, 4).MultiMeasureRest(6, 8).MultiMeasureRest(10, 12);
  CopyCase copyCase = From(1, true);
  copyCase.refusals.push_back(
      Refusal::Of(HostCallKind::Save, GetParam().tag).Number(GetParam().number).InPart(2));
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), copyCase, &copy));
  EXPECT_TRUE(copy.outcome.result);
  EXPECT_EQ(copy.outcome.refused, GetParam().refused) << Printable(copy.outcome.refused);
  EXPECT_TRUE(copy.outcome.undoable);
  EXPECT_EQ(Host().Edits().UndoStack().size(), 1u);
}

// For pages, systems, freeze records and rests a refusal ends the saves of that kind, so the text
// names the refused record and those after it: page 1 gives "pages 1–3". Measures differ: after
// measure 7 is refused the later ones are still saved, and 7 alone is named. Page 99 is not saved
// at all, so that refusal has no effect and the text stays empty.
const RefusedSaveCase kRefusedSaveCases[] = {
    {"FirstPage", kPage, 1, u"pages 1\u20133"},
    {"LastPage", kPage, 3, u"page 3"},
    {"SecondSystem", kSystem, 2, u"staff systems 2\u20133"},
    {"LastFreezeRecord", kFreeze, 9, u"freeze record of the staff system at measure 9"},
    {"LastRest", kRest, 10, u"multi-measure rest at measure 10"},
    {"MiddleRest", kRest, 6, u"multi-measure rests at measures 6, 10"},
    {"SeventhMeasure", kMeasure, 7, u"layout of measure 7"},
    {"NoSuchRecord", kPage, 99, u""},
};

INSTANTIATE_TEST_SUITE_P(EachKind, RefusedSaves, ::testing::ValuesIn(kRefusedSaveCases),
                         [](const ::testing::TestParamInfo<RefusedSaveCase>& info) {
                           return info.param.name;
                         });

// Exercises the text alone, without a host or a document. Numbers may be added in any order and
// more than once: 14, 12, 13, 20 become "12–14, 20", and page 7 added twice is still the singular
// "page 7". Kinds come out in a fixed order, here pages before rests although the rest was added
// first.
TEST(CopyRefusals, DescriptionJoinsRunsAndNamesKindsInOrder) {
  struct Case {
    std::vector<std::pair<FCCopyRefusals::Kind, int32_t>> added;
    const char16_t* text;
  };
  const Case cases[] = {
      {{}, u""},
      {{{FCCopyRefusals::kPages, 4}, {FCCopyRefusals::kPages, 5}}, u"pages 4\u20135"},
      {{{FCCopyRefusals::kMeasures, 14},
        {FCCopyRefusals::kMeasures, 12},
        {FCCopyRefusals::kMeasures, 13},
        {FCCopyRefusals::kMeasures, 20}},
       u"layout of measures 12\u201314, 20"},
      {{{FCCopyRefusals::kMultiMeasureRests, 41},
        {FCCopyRefusals::kStaffSystems, 12},
        {FCCopyRefusals::kStaffSystems, 13},
        {FCCopyRefusals::kStaffSystems, 14},
        {FCCopyRefusals::kPages, 4},
        {FCCopyRefusals::kPages, 5}},
       u"pages 4\u20135; staff systems 12\u201314; multi-measure rest at measure 41"},
      {{{FCCopyRefusals::kPages, 7}, {FCCopyRefusals::kPages, 7}}, u"page 7"},
      {{{FCCopyRefusals::kMultiMeasureRests, -3}, {FCCopyRefusals::kMultiMeasureRests, -2}},
       u"multi-measure rests at measures -3\u2013-2"},
  };
  for (const Case& c : cases) {
    FCCopyRefusals refusals;
    for (const auto& added : c.added) refusals.Add(added.first, added.second);
    FCString text;
    refusals.Describe(text);
    EXPECT_EQ(std::u16string(text.GetUTF16()), c.text) << Printable(c.text);
    // Only a list to which nothing was added counts as empty.
    EXPECT_EQ(refusals.IsEmpty(), c.added.empty());
  }
}

// The multimeasure-rest option -----------------------------------------------------------

TEST_F(CopyLayout, WithoutRestOptionNoRestIsTouchedAndNoCellIsRead) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").MultiMeasureRest(2, 4);
  builder.Part(2, "Oboe").MultiMeasureRest(5, 9);
  builder.Entries(2, 2, 0, 3);  // under the source's rest: no matter without the option
  CheckedCopy copy;
  // CopyAndCheck also fails on any rest record call or frame request.
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1, false), &copy));
  EXPECT_TRUE(copy.outcome.result);
  EXPECT_EQ(Numbers(*copy.after.FindPart(2), kRest), (std::vector<uint16_t>{5}));
  EXPECT_EQ(Log().Count("FX_GetMaxLayers"), 0u);
}

// Rests are not handled like pages and systems. All of the destination's are deleted, in ascending
// order, before the source's are saved, and not just those with numbers the source lacks.
TEST_F(CopyLayout, WithRestOptionDestinationRestsAreReplacedBySources) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").MultiMeasureRest(2, 4).MultiMeasureRest(10, 12);
  builder.Part(2, "Oboe").MultiMeasureRest(5, 9).MultiMeasureRest(1, 3);
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1, true), &copy));
  EXPECT_EQ(Writes(Log(), kRest), (std::vector<std::string>{"D1", "D5", "S2", "S10"}));
  EXPECT_EQ(copy.after.FindPart(2)->records.at(Key(kRest, 10)),
            copy.before.FindPart(1)->records.at(Key(kRest, 10)));
}

// Without a source rest no measure is covered, so there is no cell to examine and no frame to
// load, but the destination's rests still go.
TEST_F(CopyLayout, WithRestOptionAndNoSourceRestsDestinationRestsAreAllDeleted) {
  DocumentBuilder builder = TwoParts();
  builder.Part(2, "Oboe").MultiMeasureRest(5, 9).MultiMeasureRest(1, 3).MultiMeasureRest(11, 12);
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1, true), &copy));
  EXPECT_TRUE(Numbers(*copy.after.FindPart(2), kRest).empty());
  EXPECT_EQ(Writes(Log(), kRest), (std::vector<std::string>{"D1", "D5", "D11"}));
  EXPECT_EQ(Log().Count("FX_LoadTGF"), 0u);
}

// Undo and redo ---------------------------------------------------------------------------

TEST_F(CopyLayout, UndoRestoresDocumentAndRedoBringsTheCopyBack) {
  DocumentBuilder builder = TwoParts();
  builder.Part(1, "Flute").MultiMeasureRest(2, 4);
  builder.Part(2, "Oboe").MultiMeasureRest(5, 9);
  CopyCase copyCase = From(1, true);
  // This test steps through the undo history itself, so the round that CopyAndCheck would make is
  // turned off.
  copyCase.undoAndRedo = false;
  CheckedCopy copy;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), copyCase, &copy));
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout ( from Flute)");
  // Without a real difference between the two documents the comparisons below would hold even if
  // undo did nothing.
  ASSERT_NE(copy.after, copy.before);

  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(Host().Documents().Current(), copy.before)
      << simhost::DescribeDifferences(copy.before, Host().Documents().Current());
  ASSERT_TRUE(Host().Edits().Redo());
  EXPECT_EQ(Host().Documents().Current(), copy.after)
      << simhost::DescribeDifferences(copy.after, Host().Documents().Current());
  // A second undo after the redo shows that redo leaves the edit undoable and not merely the
  // document restored.
  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(Host().Documents().Current(), copy.before);
}

// Horn has one staff, like Oboe, so the second copy is not refused for its staff count. Each copy
// must be an undo step of its own, the newer one last in the stack.
TEST_F(CopyLayout, TwoCopiesInARowUndoOneAtATime) {
  DocumentBuilder builder = TwoParts();
  builder.Part(3, "Horn").Staves({3}).Pages(1).Measures(12).Systems(1, 12);
  builder.CurrentPart(2);
  CheckedCopy first;
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &first));
  // Held by value, because Current() changes with the second copy and the state between the two is
  // needed after the first undo.
  const simhost::SimDocument afterFirst = Host().Documents().Current();
  // The second copy runs on the document the first left behind.
  Host().Log().Clear();
  const copytest::CopyOutcome second = copytest::RunCopy(3, false);
  ASSERT_TRUE(second.result);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 2u);
  EXPECT_EQ(Host().Edits().UndoStack()[1].name, u"Copy Layout ( from Horn)");
  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(Host().Documents().Current(), afterFirst);
  ASSERT_TRUE(Host().Edits().Undo());
  EXPECT_EQ(Host().Documents().Current(), first.before);
}

// The host would not open the edit: the handler asks before it writes
// anything, once, and only then.
TEST_F(CopyLayout, RefusedEditAsksFirstAndYesCopiesWithNothingToUndo) {
  const simhost::SimDocument document = TwoParts().Build();
  Host().Documents().Open(document);
  Host().Edits().RefuseNextStart();
  const copytest::CopyOutcome outcome = copytest::RunCopy(1, false, true);
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.questions, 1);
  EXPECT_FALSE(outcome.undoable);
  const copytest::ExpectedCopy expected = copytest::ExpectCopy(document, 1, false, hostVersionWord);
  EXPECT_EQ(Host().Documents().Current(), expected.document)
      << simhost::DescribeDifferences(expected.document, Host().Documents().Current());
  EXPECT_TRUE(Host().Edits().UndoStack().empty());
  // The edit is ended once although its start was refused, and the nesting count returns to zero.
  // A count left above zero would carry over into later edits.
  EXPECT_EQ(Log().Count("FX_EndFinaleEdit"), 1u);
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

// Answering no is the user's own choice, so the result is marked as declined and no error text
// goes with it. The document must be untouched and the edit nesting back at zero.
TEST_F(CopyLayout, RefusedEditAndNoWritesNothing) {
  const simhost::SimDocument document = TwoParts().Build();
  Host().Documents().Open(document);
  Host().Edits().RefuseNextStart();
  const copytest::CopyOutcome outcome = copytest::RunCopy(1, false, false);
  EXPECT_FALSE(outcome.result);
  EXPECT_TRUE(outcome.declined);
  EXPECT_EQ(outcome.questions, 1);
  EXPECT_TRUE(outcome.message.empty());
  EXPECT_EQ(Host().Documents().Current(), document)
      << simhost::DescribeDifferences(document, Host().Documents().Current());
  for (const char* write : {"FX_SaveEData", "FX_DeleteEData", "FX_CreateEData"})
    EXPECT_EQ(Log().Count(write), 0u) << write;
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

// The question is the copy's only modal loop: it comes before anything is
// read, so that no judgement is made before the host could change.
TEST_F(CopyLayout, TheQuestionComesOnlyWithoutAnEditAndBeforeTheChecks) {
  DocumentBuilder builder = TwoParts();
  ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1)));
  // The edit opens normally here, so the question is not put and the "no" given to RunCopy goes
  // unused.
  EXPECT_EQ(copytest::RunCopy(1, false, false).questions, 0);

  // Two staves against Oboe's one: even with a yes the copy ends in a refusal. In both rounds
  // nothing is copied, and the log shows how far the copy went before it ended.
  builder.Part(1, "Flute").Staves({1, 3});
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    Host().Documents().Open(builder.Build());
    Host().Edits().RefuseNextStart();
    Log().Clear();
    const copytest::CopyOutcome refused = copytest::RunCopy(1, false, answer);
    EXPECT_EQ(refused.questions, 1);
    EXPECT_EQ(refused.declined, !answer);
    EXPECT_FALSE(refused.result);
    // Declined: not even the source was read. Yes: the refusal is told.
    EXPECT_EQ(Log().Count("FX_SetCurrentPartID"), answer ? 2u : 0u);
    // Declined, no record may have been loaded; with a yes, the staves must have been read in
    // order to refuse.
    EXPECT_EQ(Log().Count("FX_LoadEData") == 0, !answer);
    EXPECT_EQ(refused.title, answer ? u"Error - Can't Copy" : u"");
  }
}

// Host versions ------------------------------------------------------------------------------

TEST_F(CopyLayout, HostVersionChoosesEditCallMeasureLayoutAndPartName) {
  // What one host version should lead to: which call opens the edit, the size and version passed
  // for measure records, and which call, if any, gives the part name. The versions are chosen so
  // that at least one of these choices changes from each case to the next.
  struct Case {
    uint32_t version;
    const char* editCall;
    uint32_t measureSize;
    uint32_t measureVersion;
    const char* nameCall;  // null: no name is asked for
    const char16_t* name;
  };
  const Case cases[] = {
      {0x10FFFFFF, "FX_StartFinaleEdit", 26, 0x0A000000, nullptr, u"Not available (due to a bug)"},
      {0x11000000, "FX_StartFinaleEdit_UTF16", 26, 0x0A000000, "FX_GetPartName", u"Fl\u00FBte"},
      {0x12000000, "FX_StartFinaleEdit_UTF16", 30, 0x12000000, "FX_GetPartName", u"Fl\u00FBte"},
      {0x12050000, "FX_StartFinaleEdit_UTF16", 30, 0x12000000, "FX_GetPartName_UTF16",
       u"Fl\u00FBte \u266D"},
  };
  const char* nameCalls[] = {"FX_GetPartName", "FX_GetPartName_UTF16"};
  for (const Case& c : cases) {
    hostVersionWord = c.version;
    DocumentBuilder builder = TwoParts();
    // The two names differ by the flat sign at the end, which the 8-bit name lacks. The edit's
    // name therefore shows which of the two the copy used.
    builder.Part(1, "Fl\xFBte").Name16(u"Fl\u00FBte \u266D");
    CheckedCopy copy;
    ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &copy)) << std::hex << c.version;
    EXPECT_EQ(copy.outcome.editName, u"Copy Layout ( from " + std::u16string(c.name) + u")")
        << std::hex << c.version;
    EXPECT_EQ(Log().Count(c.editCall), 1u) << std::hex << c.version;
    // Together with the count above this means that the other way of opening an edit was not used
    // as well.
    EXPECT_EQ(Log().Count("FX_StartFinaleEdit") + Log().Count("FX_StartFinaleEdit_UTF16"), 1u);
    // The null test comes before the comparison, since comparing a std::string with a null pointer
    // is undefined. With a null nameCall both counts must be zero.
    for (const char* call : nameCalls)
      EXPECT_EQ(Log().Count(call),
                c.nameCall != nullptr && std::string(call) == c.nameCall ? 1u : 0u)
          << call << " at " << std::hex << c.version;
    size_t measureCalls = 0;
    for (const HostCall& call : Log().Calls()) {
      // Looks at all calls on measure records, loads as well as saves. They must agree on the
      // version in the last argument, or the host would read the same bytes under two layouts.
      if (call.args.empty() || call.args[0] != kMeasure) continue;
      ++measureCalls;
      EXPECT_EQ(call.args.back(), c.measureVersion)
          << call.function << " at " << std::hex << c.version;
      if (call.function == "FX_SaveEData") {
        EXPECT_EQ(call.args[3], c.measureSize);
      }
    }
    // Keeps the loop above from passing on an empty log: more than two calls for each of the
    // twelve measures are expected.
    EXPECT_GT(measureCalls, 24u);

    // The refusal's text names the part as this host allows.
    builder.Part(2, "Oboe").Staves({2, 3});
    ASSERT_TRUE(CopyAndCheck(builder.Build(), From(1), &copy)) << std::hex << c.version;
    // The prefix to compare is the five characters before the name, the name, and the closing
    // quote.
    EXPECT_EQ(copy.outcome.message.substr(0, 5 + std::u16string(c.name).size() + 1),
              u"The '" + std::u16string(c.name) + u"'");
    EXPECT_EQ(Log().Count(c.editCall), 1u);
  }
}

}  // namespace
