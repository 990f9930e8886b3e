// The module lookup of the native build: the in-process stand-in host answers
// GetModuleHandleA for the name it is configured with and GetProcAddress for the
// host functions it offers. Both calls are logged like host calls.
#include <strings.h>

#include <cstdint>

#include "host/Platform.h"
#include "simhost/HostExports.h"
#include "simhost/SimHost.h"

namespace {

// Any non-null value will do: it is only handed back to GetProcAddress.
HMODULE HostModuleHandle() { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000)); }

}  // namespace

extern "C" HMODULE GetModuleHandleA(const char* moduleName) {
  simhost::SimHost& host = simhost::SimHost::Get();
  simhost::HostCall call;
  call.function = "GetModuleHandleA";
  call.text = moduleName != nullptr ? moduleName : "";
  host.Log().Record(call);
  if (moduleName == nullptr || host.ModuleName().empty()) return nullptr;
  // Module names compare without regard to case, as on Windows.
  if (strcasecmp(moduleName, host.ModuleName().c_str()) != 0) return nullptr;
  return HostModuleHandle();
}

extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName) {
  simhost::SimHost& host = simhost::SimHost::Get();
  simhost::HostCall call;
  call.function = "GetProcAddress";
  call.text = procName != nullptr ? procName : "";
  host.Log().Record(call);
  if (module != HostModuleHandle() || procName == nullptr) return nullptr;
  if (host.IsMissing(procName)) return nullptr;
  return simhost::FindHostExport(procName);
}
