#include "plugin/CommandShell.h"

void RunCommand(HWND) {}

void TearDown() {}
