// The layout copy on hosts that lack some functions: the bridge's defaults
// stand in, and the copy neither stops nor crashes.
#include <gtest/gtest.h>

#include "simhost/DocumentBuilder.h"
#include "tests/common/CopyProperties.h"
#include "tests/common/HostTestFixture.h"

namespace {

using copytest::CheckedCopy;
using copytest::CopyCase;
using simhost::DocumentBuilder;

class CopyLayoutWithoutHostFunctions : public HostTestFixture {
 protected:
  // Flute (1) copied onto Oboe (2); the Flute's rest covers measures 3 and 4,
  // where the Oboe has entries.
  static simhost::SimDocument Document() {
    DocumentBuilder builder;
    builder.Score().Staves({1, 2}).Pages(1).Measures(8).Systems(1, 8);
    builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(8).Systems(2, 4).MultiMeasureRest(3, 5);
    builder.Part(2, "Oboe").Staves({2}).Pages(3).Measures(8).Systems(4, 2);
    builder.Entries(2, 4, 0, 1);
    builder.CurrentPart(2);
    return builder.Build();
  }
  static CopyCase From(uint16_t source, bool rests) {
    CopyCase copyCase;
    copyCase.source = source;
    copyCase.multiMeasureRests = rests;
    return copyCase;
  }
};

TEST_F(CopyLayoutWithoutHostFunctions, MissingLayoutUpdateDoesNotStopTheCopy) {
  Host().SetMissing("FX_UpdateLayout");
  EXPECT_TRUE(copytest::CopyAndCheck(Document(), From(1, false)));
  EXPECT_EQ(Log().Count("FX_UpdateLayout"), 0u);
}

TEST_F(CopyLayoutWithoutHostFunctions, MissingFrameFunctionLeavesCellsEmptyAndTheCopyGoesOn) {
  Host().SetMissing("FX_LoadTGF");
  const copytest::CopyOutcome outcome = [] {
    simhost::SimHost::Get().Documents().Open(Document());
    return copytest::RunCopy(1, true);
  }();
  // No frame, no entry: the entries under the rest are not seen.
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(Host().Documents().Frames().handedOut, 0u);
  EXPECT_EQ(Log().Count("FX_FreeTGF"), 0u);
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
}

TEST_F(CopyLayoutWithoutHostFunctions, MissingPartNameGivesTheBridgeDefaultInTexts) {
  struct Case {
    uint32_t version;
    const char* function;
    // The 8-bit call defaults to one space; the UTF-16 one to nothing, which
    // the plug-in shows as the part's number.
    const char16_t* name;
  };
  const Case cases[] = {{0x12000000, "FX_GetPartName", u" "},
                        {0x12050000, "FX_GetPartName_UTF16", u"Part 1"}};
  for (const Case& c : cases) {
    // A fresh host and bridge for each case: the bridge remembers its lookups.
    Host().Reset();
    hostbridge::ResetForTesting();
    hostVersionWord = c.version;
    Host().SetMissing(c.function);
    DocumentBuilder builder;
    builder.Part(0, "Score").Staves({1, 2});
    builder.Part(1, "Flute").Staves({1, 2});
    builder.Part(2, "Oboe").Staves({2});
    builder.CurrentPart(2);
    simhost::SimHost::Get().Documents().Open(builder.Build());
    const copytest::CopyOutcome outcome = copytest::RunCopy(1, false);
    const std::u16string name = c.name;
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.editName, u"Copy Layout ( from " + name + u")") << c.function;
    EXPECT_EQ(outcome.message.substr(0, 24 + name.size()), u"The '" + name + u"' part has 2 staves")
        << c.function;
  }
}

}  // namespace
