#include "plugin/PluginEntry.h"

#include <cstddef>

#include "framework/ui/FCEntryScope.h"
#include "host/HostVersion.h"
#include "plugin/FCPluginSession.h"
#include "resources/FCTexts.h"

namespace {

// At most 64 bytes of the 8-bit text (the low byte of each unit: the texts
// are plain ASCII), the rest of the 64-byte field NUL-filled.
void CopyNarrowField(char (&field)[64], FCText name) {
  const char16_t* text = TextOf(name);
  size_t i = 0;
  for (; i < sizeof(field) && text[i] != u'\0'; ++i) field[i] = static_cast<char>(text[i] & 0xFF);
  for (; i < sizeof(field); ++i) field[i] = '\0';
}

// At most 63 units and one NUL after them; the units behind that NUL stay as
// the host left them.
void CopyWideField(char16_t (&field)[128], FCText name) {
  const char16_t* text = TextOf(name);
  size_t i = 0;
  for (; i < 63 && text[i] != u'\0'; ++i) field[i] = text[i];
  field[i] = u'\0';
}

}  // namespace

// The C++ runtime linked into the DLL allocates an emergency pool for
// exceptions when the DLL loads and never frees it; this hands it back.
namespace __gnu_cxx {
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// A 16-bit argument in its 32-bit slot.
int16_t Signed16(uint32_t slot) { return static_cast<int16_t>(slot & 0xFFFF); }

}  // namespace

extern "C" {

// Nothing happens when the DLL loads. When the host unloads it (FreeLibrary,
// not the end of the process), the runtime's emergency pool goes back to the
// heap, so that loading and unloading the plug-in again and again does not
// make the host's heap grow by it each time.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) noexcept {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}

uint32_t __stdcall FinaleExtensionVersion(uint32_t hostVersion) noexcept {
  hostVersionWord = hostVersion;
  return kPluginInterfaceVersion;
}

int32_t __stdcall FinaleExtensionInit(uint32_t, uint32_t* flags) noexcept {
  FCPluginSession::RememberRestsChoiceAtStart(true);
  if (flags != nullptr) *flags |= 1u;
  return 1;
}

int32_t __stdcall FinaleExtensionEnumerate(uint32_t, uint32_t index,
                                           EnumerateRecord* record) noexcept {
  if (Signed16(index) >= 1 || record == nullptr) return 0;
  CopyNarrowField(record->menuText, FCText::kMenuCommand);
  CopyNarrowField(record->description, FCText::kMenuDescription);
  CopyNarrowField(record->thirdText, FCText::kMenuThirdText);
  record->word = 0;
  return 1;
}

int32_t __stdcall FinaleExtensionEnumerate_UTF16(uint32_t, uint32_t index,
                                                 EnumerateRecordUTF16* record) noexcept {
  if (Signed16(index) != 0 || record == nullptr) return 0;
  CopyWideField(record->menuText, FCText::kMenuCommand);
  CopyWideField(record->description, FCText::kMenuDescription);
  CopyWideField(record->thirdText, FCText::kMenuThirdText);
  record->word = 0;
  return 1;
}

int32_t __stdcall FinaleExtensionInvoke(HWND owner, uint32_t, uint32_t, uint32_t) noexcept {
  FCEntryScope entered;
  // A failed allocation must not take the host down with it: the command is
  // simply not carried out.
  try {
    FCPluginSession::RunCommand(owner);
  } catch (...) {
  }
  return 0;
}

int32_t __stdcall FinaleExtensionGetMenuStatus(uint32_t) noexcept { return 1; }

void __stdcall FinaleExtensionTerminate(uint32_t) noexcept {
  FCEntryScope entered;
  try {
    FCPluginSession::TearDown();
  } catch (...) {
  }
}

}  // extern "C"
