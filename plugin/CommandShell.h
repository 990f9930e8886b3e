// The plug-in's one command and its teardown.
#pragma once

#include "host/Platform.h"

// Opens the copy dialog, or brings it to the front (FinaleExtensionInvoke).
void RunCommand(HWND owner);

// Opens the several-parts dialog, or brings it to the front; asked for by
// the copy dialog, so the command has run before.
void ShowCopyToPartsDialog();

// Writes the remembered choices and dialog placements to the user's
// settings file; asked for by each dialog when it closes.
void SaveSettings();

// Closes and destroys the dialogs, saves the settings and destroys the UI
// services object (FinaleExtensionTerminate).
void TearDown();
