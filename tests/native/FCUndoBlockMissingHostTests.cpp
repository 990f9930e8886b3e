// FCUndoBlock when the host lacks the edit functions: the handler still runs,
// without a link to the block, and the nesting count comes back to 0.
#include <gtest/gtest.h>

#include "framework/core/FCUndoBlock.h"
#include "tests/common/HostTestFixture.h"

namespace {

class LinkProbe : public __FCUndoBlockHandler {
 public:
  bool Execute() override {
    ++runs;
    sawBlock = GetUndoBlock();
    return false;
  }
  int runs = 0;
  FCUndoBlock* sawBlock = reinterpret_cast<FCUndoBlock*>(1);
};

class UndoBlockWithoutHost : public HostTestFixture {};

TEST_F(UndoBlockWithoutHost, HandlerRunsWithoutLinkWhenStartIsMissing) {
  Host().SetMissing("FX_StartFinaleEdit_UTF16");
  FCString name;
  name.SetCString("Missing");
  LinkProbe handler;
  FCUndoBlock block;
  EXPECT_FALSE(block.Run(&handler, &name));
  EXPECT_EQ(handler.runs, 1);
  EXPECT_EQ(handler.sawBlock, nullptr);
  EXPECT_EQ(Log().Count("FX_CancelFinaleEdit"), 1u);  // the counted start is closed
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

TEST_F(UndoBlockWithoutHost, HandlerRunsWithoutLinkWithoutHostModule) {
  Host().SetModuleName("");
  FCString name;
  name.SetCString("No host");
  LinkProbe handler;
  FCUndoBlock block;
  EXPECT_FALSE(block.Run(&handler, &name));
  EXPECT_EQ(handler.runs, 1);
  EXPECT_EQ(handler.sawBlock, nullptr);
  EXPECT_EQ(Log().Count("FX_StartFinaleEdit_UTF16"), 0u);
  EXPECT_EQ(hostbridge::EditNestingCount(), 0);
}

}  // namespace
