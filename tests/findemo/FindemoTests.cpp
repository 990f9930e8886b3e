// The plug-in in a host that runs under the demo version's name.
#include <gtest/gtest.h>

#include "simhost/SimHost.h"
#include "tests/support/PluginFixture.h"

namespace {

class DemoHost : public PluginFixture {};

TEST_F(DemoHost, LoadsAndAnswersLikeInTheFullHost) {
  simhost::PluginModule::EnumerateRecordUTF16 record = {};
  EXPECT_EQ(Plugin().Version(0x12050000), 0x11000000u);
  EXPECT_EQ(Plugin().EnumerateUTF16(0, 0, &record), 1);
  EXPECT_EQ(record.menuText[0], u'O');
}

TEST_F(DemoHost, ThisProgramIsFoundAsTheDemoHost) {
  EXPECT_EQ(GetModuleHandleA("FINALE.EXE"), nullptr);
  EXPECT_EQ(GetModuleHandleA("FINDEMO.EXE"), GetModuleHandleA(nullptr));
}

}  // namespace
