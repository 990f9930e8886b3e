// The plug-in as the host meets it: the DLL loaded with LoadLibrary and its
// seven entry points found by their plain names.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

class PluginModule {
 public:
  struct EnumerateRecord {
    char menuText[64];
    char description[64];
    char thirdText[64];
    uint32_t word;
  };
  struct EnumerateRecordUTF16 {
    char16_t menuText[128];
    char16_t description[128];
    char16_t thirdText[128];
    uint32_t word;
  };

  typedef uint32_t(__stdcall* VersionFn)(uint32_t);
  typedef int32_t(__stdcall* InitFn)(uint32_t, uint32_t*);
  typedef int32_t(__stdcall* EnumerateFn)(uint32_t, uint32_t, EnumerateRecord*);
  typedef int32_t(__stdcall* EnumerateUTF16Fn)(uint32_t, uint32_t, EnumerateRecordUTF16*);
  typedef int32_t(__stdcall* InvokeFn)(HWND, uint32_t, uint32_t, uint32_t);
  typedef int32_t(__stdcall* MenuStatusFn)(uint32_t);
  typedef void(__stdcall* TerminateFn)(uint32_t);

  explicit PluginModule(const std::string& path = "OstrelCopyPartLayout.dll");
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;  // owns the loaded module
  PluginModule& operator=(const PluginModule&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  HMODULE Handle() const { return module_; }
  // Names of the entry points that GetProcAddress did not find.
  const std::vector<std::string>& MissingEntryPoints() const { return missing_; }
  bool IsComplete() const { return IsLoaded() && missing_.empty(); }

  // Unloads the DLL (FreeLibrary); the entry points are gone afterwards.
  void Unload();

  VersionFn Version = nullptr;
  InitFn Init = nullptr;
  EnumerateFn Enumerate = nullptr;
  EnumerateUTF16Fn EnumerateUTF16 = nullptr;
  InvokeFn Invoke = nullptr;
  MenuStatusFn GetMenuStatus = nullptr;
  TerminateFn Terminate = nullptr;

 private:
  template <typename Fn>
  void Resolve(Fn& entry, const char* name);

  HMODULE module_ = nullptr;
  std::vector<std::string> missing_;
};

}  // namespace simhost
