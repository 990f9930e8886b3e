// The plug-in as the host runs it: loaded, told the host version,
// initialised, asked for its commands; its commands invoked with the host's
// window as owner; terminated once before it is unloaded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/win/PluginModule.h"

namespace simhost {

struct PluginCommand {
  uint32_t index = 0;
  std::u16string menuText;
  std::u16string description;
};

class HostedPlugin {
 public:
  static constexpr uint32_t kHostVersion = 0x12050000;

  explicit HostedPlugin(const std::string& path);
  ~HostedPlugin();
  HostedPlugin(const HostedPlugin&) = delete;  // not copyable, not moveable
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  // Version handshake, initialisation and the command list; false (with the
  // reason in Problem()) when the DLL did not load or lacks an entry point.
  bool Start();
  const std::string& Problem() const { return problem_; }

  // The entry points themselves: a test may put its own in their place.
  PluginModule& Module() { return module_; }

  const std::vector<PluginCommand>& Commands() const { return commands_; }
  bool IsAvailable(uint32_t index) const;
  void Invoke(uint32_t index, HWND owner);
  // Once: the plug-in ends its dialogs and releases what it holds.
  void Terminate();
  bool IsTerminated() const { return terminated_; }

 private:
  PluginModule module_;
  std::string path_;
  std::string problem_;
  std::vector<PluginCommand> commands_;
  bool started_ = false;
  bool terminated_ = false;
};

}  // namespace simhost
