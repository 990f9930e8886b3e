// Redirecting one import of a loaded module: tests point the plug-in's call
// of a system function (MessageBeep, malloc) at a function of their own.
#pragma once

#include <windows.h>

// The slot of the module's import address table through which it calls a
// function of another DLL; null when it does not import it by name.
void** ImportSlot(HMODULE module, const char* dllName, const char* function);

// Writes `function` into the slot and returns what was there.
void* ReplaceImport(void** slot, void* function);
