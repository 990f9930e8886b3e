/*
 * Finds the place in a loaded module's import table that holds a function's address, and swaps
 * that address. ImportSlot walks the PE headers in memory, where table positions are offsets from
 * the module's base, and ReplaceImport takes the slot it finds. Writing the returned address back
 * later undoes the change.
 */
#include "tests/support/ImportSlot.h"

#include <cstdint>
#include <cstring>

void** ImportSlot(HMODULE module, const char* dllName, const char* function) {
  if (module == nullptr) return nullptr;
  uint8_t* base = reinterpret_cast<uint8_t*>(module);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return nullptr;
  for (const IMAGE_IMPORT_DESCRIPTOR* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       import->Name != 0; ++import) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), dllName) != 0) continue;
    // Two parallel tables: the names stay as linked while the loader fills the slots with
    // addresses, so the name at index i belongs to slot i.
    const IMAGE_THUNK_DATA* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
      // An import by ordinal has no name, and its value is not an offset to read from.
      if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
      const IMAGE_IMPORT_BY_NAME* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots[i].u1.Function);
    }
  }
  return nullptr;
}

void* ReplaceImport(void** slot, void* function) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
  void* before = *slot;
  *slot = function;
  // The last argument must be a valid pointer even here, or the call fails and the page stays
  // writable.
  VirtualProtect(slot, sizeof(void*), protection, &protection);
  return before;
}
