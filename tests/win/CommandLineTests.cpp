// FINALE.EXE's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/app/CommandLine.h"

namespace {

using simhost::AppMode;

// One command line and what it must give. When error is set, the other expectations are not looked
// at; when mode is Help, only the mode is. The remaining values in such rows are fillers.
struct LineCase {
  // Becomes the last part of the test's name, so it must be unique and a valid test name, without
  // spaces.
  const char* name;
  std::vector<const char*> arguments;
  AppMode mode;
  std::string document;  // "default": the default sample
  std::string pictures;
  unsigned quitAfterMs;
  std::string error;  // a part of the error text; empty: understood
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, GivesTheModeAndSettingsOrNamesTheProblem) {
  // The program's name goes first, as main receives it: a row without arguments gives a count of
  // 1, and --quit-after with 250 gives 3.
  std::vector<const char*> argv = {"FINALE.EXE"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const simhost::CommandLineResult result =
      simhost::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (!GetParam().error.empty()) {
    EXPECT_FALSE(result.Ok());
    // The expected text may stand anywhere in the message, so a row need not hold all of it.
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
    return;
  }
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.options.mode, GetParam().mode);
  // For help, the other options are left open: a row cannot pin them down.
  if (GetParam().mode == AppMode::Help) return;
  // The word "default" stands for whatever DefaultDocument returns, so that rows do not depend on
  // its value.
  const std::string document =
      GetParam().document == "default" ? simhost::DefaultDocument() : GetParam().document;
  EXPECT_EQ(result.options.document, document);
  EXPECT_EQ(result.options.pictures, GetParam().pictures);
  EXPECT_EQ(result.options.quitAfterMs, GetParam().quitAfterMs);
}

// The rows also cover order and precedence: DemoWithPictures puts --pictures before --demo, --help
// hides the unknown --bogus after it, and a bare file name is refused because a document is given
// through --document.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        LineCase{"NothingIsInteractiveOnTheDefaultSample",
                 {},
                 AppMode::Interactive,
                 "default",
                 "",
                 0,
                 ""},
        LineCase{
            "Document", {"--document", "x.simdoc"}, AppMode::Interactive, "x.simdoc", "", 0, ""},
        LineCase{"DemoWithPictures",
                 {"--pictures", "out", "--demo", "--document", "y.simdoc"},
                 AppMode::Demo,
                 "y.simdoc",
                 "out",
                 0,
                 ""},
        LineCase{
            "QuitAfter", {"--quit-after", "250"}, AppMode::Interactive, "default", "", 250, ""},
        LineCase{"HelpWinsOverEverything",
                 {"--demo", "--help", "--bogus"},
                 AppMode::Help,
                 "",
                 "",
                 0,
                 ""},
        LineCase{"MissingValue",
                 {"--document"},
                 AppMode::Interactive,
                 "",
                 "",
                 0,
                 "--document needs a value"},
        LineCase{"NotMilliseconds",
                 {"--quit-after", "soon"},
                 AppMode::Interactive,
                 "",
                 "",
                 0,
                 "--quit-after takes milliseconds"},
        LineCase{"UnknownArgument",
                 {"--demo", "three-parts.simdoc"},
                 AppMode::Interactive,
                 "",
                 "",
                 0,
                 "unknown argument \"three-parts.simdoc\""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CommandLineUsage, NamesEveryOption) {
  const std::string usage = simhost::UsageText();
  // EXPECT rather than ASSERT, so that one run reports every listed option the text lacks.
  for (const char* option :
       {"--document", "--demo", "--pictures", "--plugin", "--quit-after", "--help"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
