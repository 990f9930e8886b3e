// The real plug-in DLL, freshly loaded for each test by a program that is the host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "simhost/win/PluginModule.h"
#include "tests/support/SettingsIsolation.h"

class PluginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the first-time settings.
    TestSettingsFolder().Clear();
    plugin_ = std::make_unique<simhost::PluginModule>();
    ASSERT_TRUE(plugin_->IsLoaded()) << "LoadLibrary failed: " << GetLastError();
    ASSERT_TRUE(plugin_->IsComplete()) << "an entry point is missing";
  }
  void TearDown() override { plugin_.reset(); }

  simhost::PluginModule& Plugin() { return *plugin_; }
  // A new host session: the DLL unloaded and loaded afresh, its settings
  // file left as the last session wrote it.
  void ReloadPlugin() {
    plugin_.reset();
    plugin_ = std::make_unique<simhost::PluginModule>();
    ASSERT_TRUE(plugin_->IsComplete()) << "the DLL did not load again";
  }

 private:
  std::unique_ptr<simhost::PluginModule> plugin_;
};
