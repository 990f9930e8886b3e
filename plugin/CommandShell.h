// The plug-in's one command and its teardown.
#pragma once

#include "host/Platform.h"

// Opens the copy dialog, or brings it to the front (FinaleExtensionInvoke).
void RunCommand(HWND owner);

// Opens the several-parts dialog, or brings it to the front; asked for by
// the copy dialog, so the command has run before.
void ShowCopyToPartsDialog();

class FCResourceWindow;

// The one multi-measure rests choice of both dialogs: remembered, and shown
// at once in each dialog that is open.
void ShareRestsChoice(bool withRests);

// A dialog of the plug-in whose window is visible now, the copy dialog
// first; null when none is.
FCResourceWindow* VisiblePluginDialog();

// Writes the remembered choices and dialog placements to the user's
// settings file; asked for by each dialog when it closes.
void SaveSettings();

// Closes and destroys the dialogs, saves the settings and destroys the UI
// services object (FinaleExtensionTerminate).
void TearDown();
