// FINALE.EXE's command line: which mode to run, on which document.
#pragma once

#include <string>

namespace simhost {

enum class AppMode { Interactive, Demo, Help };

struct AppOptions {
  AppMode mode = AppMode::Interactive;
  std::string document;  // empty: the default sample
  std::string pictures;  // demo: folder for the screenshots; empty: none
  std::string plugin = "OstrelCopyPartLayout.dll";
  unsigned quitAfterMs = 0;  // interactive: close the window after this long; 0: never
};

struct CommandLineResult {
  AppOptions options;
  std::string error;  // empty when the command line was understood

  bool Ok() const { return error.empty(); }
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// What --help prints.
std::string UsageText();

// The document the host opens when none is named: the demonstration's sample
// in the source tree, as a path this program can open.
std::string DefaultDocument();
// The orchestral sample on which the demonstration copies to several parts.
std::string SeveralPartsDocument();

}  // namespace simhost
