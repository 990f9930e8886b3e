// The real plug-in DLL, freshly loaded for each test by a program that is the host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "simhost/win/PluginModule.h"

class PluginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin_ = std::make_unique<simhost::PluginModule>();
    ASSERT_TRUE(plugin_->IsLoaded()) << "LoadLibrary failed: " << GetLastError();
    ASSERT_TRUE(plugin_->IsComplete()) << "an entry point is missing";
  }
  void TearDown() override { plugin_.reset(); }

  simhost::PluginModule& Plugin() { return *plugin_; }

 private:
  std::unique_ptr<simhost::PluginModule> plugin_;
};
