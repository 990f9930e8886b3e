// The demonstration: the real plug-in in the stand-in host on a sample
// document, driven as a person would drive it, told step by step.
#pragma once

#include "simhost/app/CommandLine.h"

namespace simhost {

// Prints the layout of every part, opens the plug-in's dialog from the
// Plug-ins menu, copies a layout, prints the layouts again, shows one refused
// copy with its message, undoes the copy, and saves pictures of the dialog
// before and after the copy into options.pictures (when given). Answers the
// exit code: 0 when every step did what it should.
int RunDemo(const AppOptions& options);

}  // namespace simhost
