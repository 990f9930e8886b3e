// A fresh stand-in host and a freshly loaded host bridge for each test, as if
// the plug-in had just been loaded into a new host.
#pragma once

#include <gtest/gtest.h>

#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "simhost/SimHost.h"

class HostTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    simhost::SimHost::Get().Reset();
    hostbridge::ResetForTesting();
    hostVersionWord = 0x12050000;
  }

  void TearDown() override {
    // Every test leaves the edit nesting count where it found it.
    EXPECT_EQ(hostbridge::EditNestingCount(), 0) << "an edit was left open";
  }

  simhost::SimHost& Host() { return simhost::SimHost::Get(); }
  simhost::CallLog& Log() { return simhost::SimHost::Get().Log(); }
};
