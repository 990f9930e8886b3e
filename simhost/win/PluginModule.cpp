/*
 * Loads the plug-in DLL, looks up each entry point as a typed function pointer and clears those
 * pointers again on unloading.
 */
#include "simhost/win/PluginModule.h"

namespace simhost {

template <typename Fn>
void PluginModule::Resolve(Fn& entry, const char* name) {
  FARPROC address = GetProcAddress(module_, name);
  // Going through void (*)() avoids GCC's warning about casts between unlike function types. A
  // name not found leaves the entry null.
  entry = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
  if (address == nullptr) missing_.push_back(name);
}

PluginModule::PluginModule(const std::string& path) {
  module_ = LoadLibraryA(path.c_str());
  // Nothing is added to missing_ here, so IsComplete must also ask IsLoaded.
  if (module_ == nullptr) return;
  Resolve(Version, "FinaleExtensionVersion");
  Resolve(Init, "FinaleExtensionInit");
  Resolve(Enumerate, "FinaleExtensionEnumerate");
  Resolve(EnumerateUTF16, "FinaleExtensionEnumerate_UTF16");
  Resolve(Invoke, "FinaleExtensionInvoke");
  Resolve(GetMenuStatus, "FinaleExtensionGetMenuStatus");
  Resolve(Terminate, "FinaleExtensionTerminate");
}

PluginModule::~PluginModule() { Unload(); }

void PluginModule::Unload() {
  // A second call, such as the destructor's, finds module_ null and frees nothing.
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  Version = nullptr;
  Init = nullptr;
  Enumerate = nullptr;
  EnumerateUTF16 = nullptr;
  Invoke = nullptr;
  GetMenuStatus = nullptr;
  Terminate = nullptr;
}

}  // namespace simhost
