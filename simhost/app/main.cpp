// FINALE.EXE, the stand-in host as a program: the interactive host window,
// the demonstration, or its usage.
#include <cstdio>

#include "simhost/app/CommandLine.h"
#include "simhost/app/Demo.h"
#include "simhost/app/Interactive.h"
#include "simhost/win/SettingsFolder.h"

int main(int argc, char** argv) {
  const simhost::CommandLineResult command = simhost::ParseCommandLine(argc, argv);
  if (!command.Ok()) {
    std::fprintf(stderr, "FINALE.EXE: %s (--help lists the options)\n", command.error.c_str());
    return 2;
  }
  switch (command.options.mode) {
    case simhost::AppMode::Help:
      std::fputs(simhost::UsageText().c_str(), stdout);
      return 0;
    case simhost::AppMode::Demo: {
      // The demonstration starts from the first-time settings every time
      // and leaves the user's own alone.
      simhost::SettingsFolder freshSettings;
      return simhost::RunDemo(command.options);
    }
    case simhost::AppMode::Interactive:
      break;
  }
  return simhost::RunInteractive(command.options);
}
