/*
 * Guards the plug-in's entry points with two flags: commands are passed on only after Start has
 * initialised the module and before Terminate has run. The command list is read once, in Start,
 * and its positions equal the plug-in's own indices.
 */
#include "simhost/app/HostedPlugin.h"

namespace simhost {

namespace {

// The host stops asking for commands here: a plug-in that answers 1 for
// every index must not keep it asking forever.
constexpr uint32_t kMostCommands = 64;

// A text that fills the whole field has no terminating zero; all 128 characters are then taken.
std::u16string Field(const char16_t (&field)[128]) {
  size_t length = 0;
  while (length < 128 && field[length] != u'\0') ++length;
  return std::u16string(field, length);
}

}  // namespace

HostedPlugin::HostedPlugin(const std::string& path) : module_(path), path_(path) {}

HostedPlugin::~HostedPlugin() { Terminate(); }

bool HostedPlugin::Start() {
  if (!module_.IsLoaded()) {
    problem_ =
        "could not load the plug-in " + path_ + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  if (!module_.IsComplete()) {
    problem_ = "the plug-in " + path_ + " does not export";
    for (const std::string& name : module_.MissingEntryPoints()) problem_ += " " + name;
    return false;
  }
  module_.Version(kHostVersion);
  uint32_t flags = 0;
  module_.Init(0, &flags);
  started_ = true;
  for (uint32_t index = 0; index < kMostCommands; ++index) {
    PluginModule::EnumerateRecordUTF16 record = {};
    // An answer of 0 marks the end of the commands, so the list has no gaps.
    if (module_.EnumerateUTF16(0, index, &record) == 0) break;
    commands_.push_back({index, Field(record.menuText), Field(record.description)});
  }
  return true;
}

bool HostedPlugin::IsAvailable(uint32_t index) const {
  return started_ && !terminated_ && index < commands_.size() && module_.GetMenuStatus(index) != 0;
}

void HostedPlugin::Invoke(uint32_t index, HWND owner) {
  if (!started_ || terminated_ || index >= commands_.size()) return;
  module_.Invoke(owner, index, 0, 0);
}

void HostedPlugin::Terminate() {
  if (!started_ || terminated_) return;
  // Set before the call, so a Terminate or Invoke reached from inside it returns at once.
  terminated_ = true;
  module_.Terminate(0);
}

}  // namespace simhost
