// The plug-in in a process that is not the host: it finds no host functions,
// so it answers its entry points and touches nothing.
#include <gtest/gtest.h>

#include "tests/support/PluginFixture.h"

namespace {

class WithoutHost : public PluginFixture {};

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int WindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(WithoutHost, ThisProgramIsNeitherHostName) {
  EXPECT_EQ(GetModuleHandleA("FINALE.EXE"), nullptr);
  EXPECT_EQ(GetModuleHandleA("FINDEMO.EXE"), nullptr);
}

TEST_F(WithoutHost, EntryPointsStillAnswer) {
  uint32_t flags = 0;
  EXPECT_EQ(Plugin().Version(0x12050000), 0x11000000u);
  EXPECT_EQ(Plugin().Init(0, &flags), 1);
  simhost::PluginModule::EnumerateRecord record = {};
  EXPECT_EQ(Plugin().Enumerate(0, 0, &record), 1);
  EXPECT_EQ(Plugin().GetMenuStatus(0), 1);
}

TEST_F(WithoutHost, InvokeOpensNoWindowAndTerminateReturns) {
  const int windowsBefore = WindowsOfThisThread();
  Plugin().Invoke(nullptr, 0, 0, 0);
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  EXPECT_EQ(WindowsOfThisThread(), windowsBefore);
  Plugin().Terminate(0);
}

}  // namespace
