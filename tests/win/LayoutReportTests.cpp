// The layout of a part as the stand-in host reports it: systems with their
// first and last measures, multimeasure rests, pages; wrapped for reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/DocumentBuilder.h"
#include "simhost/app/LayoutReport.h"

namespace {

using simhost::MeasureRange;
using simhost::PartLayout;

// One part to lay out and the ranges it should yield. The end in a record is the measure after the
// system's last one, so {1, 1, 5} covers 1 to 4; an end of 0 stands for a record that names none.
struct SystemCase {
  const char* name;
  std::vector<std::vector<int16_t>> systems;  // number, first, end
  uint16_t measures;
  std::vector<MeasureRange> expected;
};

class SystemRanges : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemRanges, LastMeasureIsTheOneBeforeTheEndOrFoundFromWhatFollows) {
  simhost::DocumentBuilder builder;
  simhost::PartBuilder part = builder.Score().Measures(GetParam().measures);
  for (const std::vector<int16_t>& system : GetParam().systems)
    part.System(static_cast<uint16_t>(system[0]), system[1], system[2]);
  // Vectors are compared element by element, so the order of the systems counts as well as their
  // ranges.
  EXPECT_EQ(simhost::LayoutOfPart(part.Get()).systems, GetParam().expected);
}

// Where the end is 0 the last measure comes from elsewhere: {1, 1, 0} followed by a system
// starting at 7 ends at 6, while {2, 5, 0} with nothing after it runs to the part's measure 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemRanges,
    ::testing::Values(
        SystemCase{"EndMeasures", {{1, 1, 5}, {2, 5, 9}}, 8, {{1, 4}, {5, 8}}},
        SystemCase{"OneMeasureSystem", {{1, 1, 2}, {2, 2, 9}}, 8, {{1, 1}, {2, 8}}},
        SystemCase{
            "LastWithoutEndRunsToTheLastMeasure", {{1, 1, 5}, {2, 5, 0}}, 12, {{1, 4}, {5, 12}}},
        SystemCase{
            "MiddleWithoutEndRunsToTheNextSystem", {{1, 1, 0}, {2, 7, 13}}, 12, {{1, 6}, {7, 12}}},
        SystemCase{"InSystemNumberOrder", {{2, 9, 17}, {1, 1, 9}}, 16, {{1, 8}, {9, 16}}}),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return info.param.name; });

TEST(PartLayoutReport, CountsPagesAndReadsRestsFromTheirRecords) {
  simhost::DocumentBuilder builder;
  // Rests are given with the measure after their last one, like systems: 5, 9 reads back as 5 to
  // 8, and 20, 21 as the single measure 20.
  builder.Part(3, "Horn").Pages(3).Measures(30).MultiMeasureRest(5, 9).MultiMeasureRest(20, 21);
  const PartLayout layout = simhost::LayoutOfPart(builder.Get().parts.back());
  EXPECT_EQ(layout.id, 3);
  EXPECT_EQ(layout.name, "Horn");
  EXPECT_EQ(layout.pages, 3u);
  EXPECT_EQ(layout.rests, (std::vector<MeasureRange>{{5, 8}, {20, 20}}));
}

TEST(PartLayoutReport, NamesArePrintedInUtf8) {
  simhost::DocumentBuilder builder;
  // The two names differ on purpose: the flat sign can reach the report only through the 16-bit
  // name, which shows that this one is preferred when present.
  builder.Part(1, "Clarinet in Bb").Name16(u"Clarinet in B\u266d");
  builder.Part(2, "Fl\xF6te");  // an 8-bit name only: one character a byte
  // With the 16-bit name emptied the report must fall back on the bytes, where F6 becomes the two
  // UTF-8 bytes C3 B6.
  builder.Get().parts.back().name16.clear();
  const std::vector<PartLayout> layouts = simhost::LayoutOfDocument(builder.Get());
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0].name, "Clarinet in B\xE2\x99\xAD");
  EXPECT_EQ(layouts[1].name, "Fl\xC3\xB6te");
}

TEST(PartLayoutReport, DescriptionPadsTheNameAndWrapsUnderIt) {
  PartLayout layout;
  layout.name = "Fl\xC3\xB6te";  // five columns
  layout.pages = 1;
  layout.systems = {{1, 4}, {5, 8}, {9, 12}, {13, 16}};
  layout.rests = {{13, 16}};
  // The name is padded by columns, not by its six bytes: five columns plus two of padding and a
  // space put the text at column 8. The ranges start at 27, and 9-12 ends at 39; adding 13-16
  // would make 45, over the limit of 40, so it wraps to column 27.
  EXPECT_EQ(simhost::DescribeLayout(layout, 7, 40),
            "Fl\xC3\xB6te   1 page, 4 systems: 1-4 5-8 9-12\n"
            "                           13-16\n"
            "        multimeasure rests: 13-16");
}

TEST(PartLayoutReport, DescriptionOfAnEmptyPart) {
  PartLayout layout;
  layout.name = "Score";
  // A name as wide as its field gets just the separating space, zero takes the plural, and neither
  // a list of ranges nor a line for rests follows.
  EXPECT_EQ(simhost::DescribeLayout(layout, 5), "Score 0 pages, 0 systems");
}

}  // namespace
