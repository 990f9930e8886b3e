// The few Windows types and calls that the non-UI code needs.
//
// In the Windows build this is <windows.h> itself. In the native 32-bit test
// build the same names are declared here, and the stand-in host (simhost/native)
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

#if !defined(__i386__)
#error \
    "the native build must be 32-bit (-m32): host records and pointers are those of a 32-bit program"
#endif

#define FX_STDCALL __attribute__((stdcall))

struct HWND__;
struct HINSTANCE__;
typedef HWND__* HWND;
typedef HINSTANCE__* HMODULE;
typedef int(FX_STDCALL* FARPROC)();

extern "C" HMODULE GetModuleHandleA(const char* moduleName);
extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName);

#endif
