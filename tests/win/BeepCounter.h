// Counts the beeps of a loaded module: its import of USER32's MessageBeep is
// pointed at a counter while the object lives, so that a test hears what a
// person would hear, and nothing plays.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

class BeepCounter {
 public:
  explicit BeepCounter(HMODULE module) : slot_(FindSlot(module)) {
    if (slot_ == nullptr) return;
    previous_ = current_;
    current_ = this;
    original_ = Exchange(reinterpret_cast<void*>(&Beep));
  }
  ~BeepCounter() {
    if (slot_ == nullptr) return;
    Exchange(original_);
    current_ = previous_;
  }
  BeepCounter(const BeepCounter&) = delete;  // not copyable, not moveable
  BeepCounter& operator=(const BeepCounter&) = delete;

  // False when the module imports no MessageBeep: nothing can be counted.
  bool IsListening() const { return slot_ != nullptr; }
  // The sound asked for by each beep, in order.
  const std::vector<UINT>& Beeps() const { return beeps_; }

 private:
  static BOOL WINAPI Beep(UINT type) {
    if (current_ != nullptr) current_->beeps_.push_back(type);
    return TRUE;
  }

  void* Exchange(void* function) {
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &protection);
    void* before = *slot_;
    *slot_ = function;
    VirtualProtect(slot_, sizeof(void*), protection, &protection);
    return before;
  }

  // The module's import address slot of USER32!MessageBeep, found by name.
  static void** FindSlot(HMODULE module) {
    if (module == nullptr) return nullptr;
    BYTE* base = reinterpret_cast<BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    for (const IMAGE_IMPORT_DESCRIPTOR* import =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
      if (_stricmp(reinterpret_cast<const char*>(base + import->Name), "USER32.dll") != 0) continue;
      const IMAGE_THUNK_DATA* names =
          reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
      IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const IMAGE_IMPORT_BY_NAME* name =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(name->Name), "MessageBeep") == 0)
          return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
    return nullptr;
  }

  static inline BeepCounter* current_ = nullptr;
  BeepCounter* previous_ = nullptr;
  void** slot_;
  void* original_ = nullptr;
  std::vector<UINT> beeps_;
};
