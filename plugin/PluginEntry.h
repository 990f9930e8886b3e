// The seven entry points that the host calls, by their plain names, __stdcall.
#pragma once

#include <cstdint>

#include "host/Platform.h"

// The plug-in interface version that the plug-in declares to the host.
constexpr uint32_t kPluginInterfaceVersion = 0x11000000;

// Filled by FinaleExtensionEnumerate; the host owns the memory.
struct EnumerateRecord {
  char menuText[64];
  char description[64];
  char thirdText[64];
  uint32_t word;
};

// Filled by FinaleExtensionEnumerate_UTF16; the host owns the memory.
struct EnumerateRecordUTF16 {
  char16_t menuText[128];
  char16_t description[128];
  char16_t thirdText[128];
  uint32_t word;
};

// The layouts of both records, as the host reads them.
static_assert(sizeof(EnumerateRecord) == 196);
static_assert(sizeof(EnumerateRecordUTF16) == 772);

extern "C" {
uint32_t __stdcall FinaleExtensionVersion(uint32_t hostVersion) noexcept;
int32_t __stdcall FinaleExtensionInit(uint32_t unused, uint32_t* flags) noexcept;
int32_t __stdcall FinaleExtensionEnumerate(uint32_t unused, uint32_t index,
                                           EnumerateRecord* record) noexcept;
int32_t __stdcall FinaleExtensionEnumerate_UTF16(uint32_t unused, uint32_t index,
                                                 EnumerateRecordUTF16* record) noexcept;
int32_t __stdcall FinaleExtensionInvoke(HWND owner, uint32_t unused2, uint32_t unused3,
                                        uint32_t unused4) noexcept;
int32_t __stdcall FinaleExtensionGetMenuStatus(uint32_t unused) noexcept;
void __stdcall FinaleExtensionTerminate(uint32_t unused) noexcept;
}
