// The plug-in's one command and its teardown.
#pragma once

#include "host/Platform.h"

// Opens the copy dialog, or brings it to the front (FinaleExtensionInvoke).
void RunCommand(HWND owner);

// Destroys the dialog and the UI services object (FinaleExtensionTerminate).
void TearDown();
