// The interactive mode: the host's window on a display, for a person to
// click through the plug-in as in the host.
#pragma once

#include "simhost/app/CommandLine.h"

namespace simhost {

// Opens the document, starts the plug-in, shows the host's window and runs
// its message loop until the window is closed. Answers the exit code.
int RunInteractive(const AppOptions& options);

}  // namespace simhost
