// FINALE.EXE, the stand-in host as a program: loads the plug-in as the host
// does, hands it the host version, and shows what it offers.
#include <cstdio>
#include <string>

#include "simhost/SimHost.h"
#include "simhost/win/PluginModule.h"

namespace {

std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; *text != u'\0'; ++text) narrow.push_back(static_cast<char>(*text & 0xFF));
  return narrow;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pluginPath = argc > 1 ? argv[1] : "OstrelCopyPartLayout.dll";
  simhost::PluginModule plugin(pluginPath);
  if (!plugin.IsLoaded()) {
    std::printf("Could not load the plug-in %s (error %lu)\n", pluginPath.c_str(),
                static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  if (!plugin.IsComplete()) {
    for (const std::string& name : plugin.MissingEntryPoints())
      std::printf("The plug-in does not export %s\n", name.c_str());
    return 1;
  }

  const uint32_t hostVersion = 0x12050000;
  const uint32_t pluginVersion = plugin.Version(hostVersion);
  std::printf("Version handshake: host 0x%08X, plug-in interface 0x%08X\n", hostVersion,
              pluginVersion);

  uint32_t flags = 0;
  const int32_t initialised = plugin.Init(0, &flags);
  std::printf("Initialised: %d (flag word 0x%08X)\n", initialised, flags);

  simhost::PluginModule::EnumerateRecordUTF16 command = {};
  for (uint32_t index = 0; plugin.EnumerateUTF16(0, index, &command) != 0; ++index) {
    std::printf("Command %u: \"%s\"\n", index, Narrow(command.menuText).c_str());
    std::printf("  description: \"%s\"\n", Narrow(command.description).c_str());
    std::printf("  menu status: %d\n", plugin.GetMenuStatus(index));
  }

  plugin.Terminate(0);
  return 0;
}
