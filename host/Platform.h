// The few Windows types and calls that the non-UI code needs.
//
// In the Windows build this is <windows.h> itself. In the native test builds
// (32-bit and 64-bit) the same names are declared here, and the stand-in host (simhost/native)
// answers GetModuleHandleA and GetProcAddress, so that the host bridge runs
// unchanged against an in-process host.
#pragma once

#include <cstdint>

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#define FX_STDCALL __stdcall

#else  // native build

// The host's calling convention in a 32-bit process; a 64-bit process has
// one convention only.
#if defined(__i386__)
#define FX_STDCALL __attribute__((stdcall))
#else
#define FX_STDCALL
#endif

struct HWND__;
struct HINSTANCE__;
typedef HWND__* HWND;
typedef HINSTANCE__* HMODULE;
typedef int(FX_STDCALL* FARPROC)();

extern "C" HMODULE GetModuleHandleA(const char* moduleName);
extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName);

#endif

// One argument slot of a host function: 32 bits wide in the 32-bit host, as
// wide as a pointer in a 64-bit process, so that a pointer always fits.
typedef uintptr_t HostSlot;
