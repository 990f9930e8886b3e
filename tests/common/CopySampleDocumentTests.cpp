// The layout copy on the sample documents in samples/: every copy between
// their parts, with and without multimeasure rests, keeps every property, and
// the copies the samples were made for end as their notes say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/DocumentFormat.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/HostTestFixture.h"
#include "tests/common/SamplePath.h"

namespace {

using copytest::CheckedCopy;
using copytest::CopyCase;
using copytest::Printable;
using simhost::SimDocument;

// A failed read records a test failure but does not stop the caller, which then gets an empty
// document, since front() on an empty list is undefined. Of several documents in a sample the
// first is used.
SimDocument ReadSample(const std::string& name) {
  const simhost::DocumentReadResult result = simhost::ReadDocumentFile(SamplePath(name));
  EXPECT_TRUE(result.Ok()) << (result.error ? result.error->Text() : name);
  return result.documents.empty() ? SimDocument() : result.documents.front();
}

// Sets the source and the rest choice; the destination is not part of the case but the document's
// currentPartID, which callers set beforehand.
CopyCase From(uint16_t source, bool rests) {
  CopyCase copyCase;
  copyCase.source = source;
  copyCase.multiMeasureRests = rests;
  return copyCase;
}

class CopyLayoutOnSamples : public HostTestFixture {};

// Copies each listed part (empty: every part) onto every other part, or onto
// the part the sample shows; checks every property of each copy.
void CopyBetweenParts(const char* sample, const std::vector<uint16_t>& sources,
                      bool everyDestination) {
  const SimDocument document = ReadSample(sample);
  // Without parts the loops below would run no copy and the test would pass having checked
  // nothing.
  ASSERT_FALSE(document.parts.empty()) << sample;
  for (const simhost::SimPart& destination : document.parts) {
    // Part 0 is the score: it may be a source, but it is skipped as a destination.
    if (destination.id == 0) continue;
    if (!everyDestination && destination.id != document.currentPartID) continue;
    // Works on a copy per destination, so that switching the shown part does not carry over into
    // the next round or change the currentPartID compared above.
    SimDocument shown = document;
    shown.currentPartID = destination.id;
    for (const simhost::SimPart& source : document.parts) {
      if (source.id == destination.id) continue;
      if (!sources.empty() && std::find(sources.begin(), sources.end(), source.id) == sources.end())
        continue;
      // A failed assertion returns from this helper alone, so the remaining combinations of this
      // sample are skipped while a caller's loop still goes on to its next sample.
      for (bool rests : {false, true})
        ASSERT_TRUE(copytest::CopyAndCheck(shown, From(source.id, rests)))
            << sample << ": part " << source.id << " onto part " << destination.id;
    }
  }
}

// Every part onto every other part (the score as a source too).
TEST_F(CopyLayoutOnSamples, EveryCopyBetweenPartsKeepsEveryProperty) {
  // The empty list stands for every source and true for every destination, so a sample with a
  // score and three parts gives 3 destinations times 3 sources times 2 rest choices, 18 copies.
  for (const char* sample : {"three-parts.simdoc", "piano.simdoc", "staff-count-mismatch.simdoc",
                             "entry-under-rest.simdoc"})
    CopyBetweenParts(sample, {}, true);
}

// A few parts of the large sample (the score, two staves, one staff) onto the
// part it shows.
TEST_F(CopyLayoutOnSamples, OrchestraPartsOntoTheShownPartKeepEveryProperty) {
  // False limits the destinations to the part the sample has as current, which keeps the run on
  // the large sample to at most three sources times two rest choices.
  CopyBetweenParts("orchestra.simdoc", {0, 13, 16}, false);
}

TEST_F(CopyLayoutOnSamples, CopiesEndAsTheSamplesDescribe) {
  // Message and title are both null for a copy that should succeed and both set for one that
  // should be turned down.
  struct Case {
    const char* sample;
    uint16_t destination;
    uint16_t source;
    bool rests;
    const char16_t* message;  // null: the copy succeeds
    const char16_t* title;
  };
  const char16_t* const kRestTitle = u"Multi-measure Rest Error";
  const Case cases[] = {
      {"entry-under-rest.simdoc", 2, 1, true,
       u"The current part has note/rest entries in measure #7, where a multi-measure rest needs "
       u"to be placed.\n\nClear the measures that cover multi-measure rests before you copy the "
       u"layout.",
       kRestTitle},
      {"entry-under-rest.simdoc", 2, 1, false, nullptr, nullptr},
      {"staff-count-mismatch.simdoc", 1, 2, false,
       u"The 'Piano' part has 2 staves.\nThis part has 1 staff.\n\nThe layout can only be copied "
       u"if the number of staves are identical in the source and destination parts.",
       u"Error - Can't Copy"},
      {"staff-count-mismatch.simdoc", 2, 1, true,
       u"The 'Violin' part has 1 staff.\nThis part has 2 staves.\n\nThe layout can only be "
       u"copied if the number of staves are identical in the source and destination parts.",
       u"Error - Can't Copy"},
      {"three-parts.simdoc", 2, 1, false, nullptr, nullptr},
      {"three-parts.simdoc", 2, 3, true,
       u"The current part has note/rest entries in measures 9\u201312, where a multi-measure rest "
       u"needs to be placed.\n\nClear the measures that cover multi-measure rests before you copy "
       u"the layout.",
       kRestTitle},
      {"piano.simdoc", 1, 2, false, nullptr, nullptr},
      {"orchestra.simdoc", 15, 16, false, nullptr, nullptr},
      {"orchestra.simdoc", 15, 16, true,
       u"The current part has note/rest entries in measures 153\u2013156, where a multi-measure "
       u"rest needs to be placed.\n\nClear the measures that cover multi-measure rests before "
       u"you copy the layout.",
       kRestTitle},
  };
  for (const Case& c : cases) {
    SimDocument document = ReadSample(c.sample);
    // Replaces the part the sample was saved with, so one sample can serve several destinations,
    // as staff-count-mismatch does in both directions.
    document.currentPartID = c.destination;
    CheckedCopy copy;
    ASSERT_TRUE(copytest::CopyAndCheck(document, From(c.source, c.rests), &copy)) << c.sample;
    // The result must be true exactly when the table names no message.
    EXPECT_EQ(copy.outcome.result, c.message == nullptr) << c.sample << " " << c.source;
    if (c.message == nullptr) {
      // Guards against a copy that reports success but changes nothing, which would also happen if
      // the two layouts were equal to begin with.
      EXPECT_NE(copy.after, copy.before) << c.sample << ": the layouts differ";
      continue;
    }
    // The texts are compared whole, so wording, line breaks and the dash in a range such as 9 to
    // 12 all count.
    EXPECT_EQ(copy.outcome.message, c.message) << Printable(copy.outcome.message);
    EXPECT_EQ(copy.outcome.title, c.title);
  }
}

// The same copy from part 3 runs under three host version words, and the expected edit name
// differs for each: a fixed notice, the name in 8-bit form, and the name with the real flat sign.
TEST_F(CopyLayoutOnSamples, EditIsNamedAfterTheSourcePartOnEachHost) {
  struct Case {
    uint32_t version;
    const char16_t* name;
  };
  // Part 3 is "Clarinet in B\u266D", "Clarinet in Bb" for the 8-bit call.
  const Case cases[] = {{0x10FFFFFF, u"Copy Layout ( from Not available (due to a bug))"},
                        {0x12000000, u"Copy Layout ( from Clarinet in Bb)"},
                        {0x12050000, u"Copy Layout ( from Clarinet in B\u266D)"}};
  for (const Case& c : cases) {
    hostVersionWord = c.version;
    // Drops the edit of the previous round, so that the stack holds exactly one entry below and
    // index 0 belongs to this version.
    Host().Edits().Reset();
    ASSERT_TRUE(copytest::CopyAndCheck(ReadSample("three-parts.simdoc"), From(3, false)));
    ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
    EXPECT_EQ(Host().Edits().UndoStack()[0].name, c.name) << std::hex << c.version;
  }
}

}  // namespace
