/*
 * Runs a session in a fixed order: document, plug-in, window, message loop. The document comes
 * first, so an unreadable one exits with 2 before the plug-in is loaded; a plug-in or window that
 * fails exits with 1.
 */
#include "simhost/app/Interactive.h"

#include <cstdio>
#include <string>

#include "simhost/SimHost.h"
#include "simhost/app/DocumentFile.h"
#include "simhost/app/HostWindow.h"
#include "simhost/app/HostedPlugin.h"
#include "simhost/app/LayoutReport.h"
#include "simhost/app/Text.h"

namespace simhost {

namespace {

// Accepts both kinds of slash; a path without one is returned whole.
std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunInteractive(const AppOptions& options) {
  std::string error;
  if (!OpenDocumentFile(options.document, error)) {
    std::fprintf(stderr, "FINALE.EXE: %s\n", error.c_str());
    return 2;
  }
  HostedPlugin plugin(options.plugin);
  if (!plugin.Start()) {
    std::fprintf(stderr, "FINALE.EXE: %s\n", plugin.Problem().c_str());
    return 1;
  }
  // Declared after the plug-in and therefore destroyed before it, as the window keeps a reference
  // to it.
  HostWindow window(plugin, "Finale (stand-in host) - " + FileName(options.document));
  if (!window.Create(true)) {
    std::fprintf(stderr,
                 "FINALE.EXE: the interactive mode needs a display (none found); "
                 "--demo runs without a person\n");
    return 1;
  }
  const SimPart* inView = SimHost::Get().Documents().CurrentPart();
  std::printf("FINALE.EXE: %s open, %zu parts, showing %s; Plug-ins menu:",
              FileName(options.document).c_str(), SimHost::Get().Documents().Current().parts.size(),
              inView != nullptr ? PartName(*inView).c_str() : "no part");
  for (const PluginCommand& command : plugin.Commands())
    std::printf(" \"%s\"", Utf8(command.menuText).c_str());
  std::printf("\n");
  // The message loop may run for long; flushing lets a reader on a pipe see the line now.
  std::fflush(stdout);
  if (options.quitAfterMs != 0) window.CloseAfter(options.quitAfterMs);
  return RunMessageLoop(window);
}

}  // namespace simhost
