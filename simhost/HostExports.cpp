// The host functions, exported under their plain names with the __stdcall
// convention. Each takes argument slots (32 bits in the 32-bit host, as wide
// as a pointer in a 64-bit one), records the call and lets the model answer
// it. 16-bit arguments are read from the low half of their slot.
#include "simhost/HostExports.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "simhost/SimHost.h"

#ifdef _WIN32
// C linkage keeps the names free of C++ mangling, so a plug-in can look the functions up by the
// names used in the table at the end.
#define HOST_EXPORT extern "C" __declspec(dllexport)
#else
// Default visibility keeps these symbols exported even when the build hides symbols by default.
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using simhost::HostCall;
using simhost::SimHost;

// The overload follows the argument's type: FX_LoadEData passes a pointer as its size and so logs
// an address, while FX_SaveEData passes an int32_t and logs the value itself. The cast through
// uint32_t below keeps a negative value from filling the upper half of a 64-bit slot: -1 is logged
// as 0xFFFFFFFF.
HostSlot Slot(const void* pointer) { return reinterpret_cast<HostSlot>(pointer); }
// A 32-bit value in the low half of its slot, as the host received it.
HostSlot Slot(int32_t value) { return static_cast<uint32_t>(value); }

// Each export calls this before Answer, which takes the newest log entry to be its own call. Text
// and address words arrive as copies, so the entry stays valid after the caller's buffers change
// or go away.
void Record(const char* function, std::vector<HostSlot> args, std::string text = {},
            std::u16string text16 = {}, std::vector<uint16_t> address = {}) {
  HostCall call;
  call.function = function;
  call.args = std::move(args);
  call.text = std::move(text);
  call.text16 = std::move(text16);
  // Edit state and current part are read before the model acts, so they describe the moment of the
  // call. The outermost start of an edit is logged as outside it, its end as inside, and a part
  // switch with the part that was current before.
  call.insideEdit = SimHost::Get().Edits().IsOpen();
  call.currentPartID = SimHost::Get().Documents().CurrentPartID();
  call.address = std::move(address);
  SimHost::Get().Log().Record(std::move(call));
  // The entry is already in the log here, so anything this triggers finds the call recorded.
  SimHost::Get().Called(function);
}

// The record address words of a record call (three for the percent companion).
std::vector<uint16_t> AddressWords(uint32_t tag, const void* address) {
  // A null address is logged as no words at all, which keeps it apart from the address 0/0.
  if (address == nullptr) return {};
  // Reads 6 bytes for the percent companion record and 4 for every other tag. The third word is
  // read for that one tag only, because callers of the others need not own more than two words.
  std::vector<uint16_t> words(tag == simhost::kTagStaffPercent ? 3 : 2);
  // Copying bytes makes no demand on the alignment or declared type of the caller's memory.
  std::memcpy(words.data(), address, words.size() * sizeof(uint16_t));
  return words;
}

// Constructing a string from a null pointer is undefined, so null is logged as an empty text; only
// the logged pointer argument tells the two apart.
std::string Narrow(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

std::u16string Wide(const char16_t* text) {
  return text != nullptr ? std::u16string(text) : std::u16string();
}

// An 8-bit text as the host reads it: one UTF-16 unit per byte.
std::u16string Widen(const std::string& text) {
  // The loop variable is unsigned so that bytes above 0x7F are not sign-extended: 0xE9 becomes the
  // unit 0x00E9, not 0xFFE9.
  std::u16string wide;
  for (unsigned char byte : text) wide.push_back(static_cast<char16_t>(byte));
  return wide;
}

// Bits above the low 16 are ignored, and the rest is read as signed: 0xFFFF gives -1, and
// 0x00010005 gives 5.
int16_t Low16(HostSlot slot) { return static_cast<int16_t>(slot & 0xFFFF); }
// Used for part IDs, which are unsigned: 0xFFFF stays 65535 here, where Low16 would give -1.
uint16_t LowU16(HostSlot slot) { return static_cast<uint16_t>(slot & 0xFFFF); }
// A 32-bit value argument, from the low half of a wider slot.
int32_t Value(HostSlot slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot)); }
HWND Window(HostSlot slot) { return reinterpret_cast<HWND>(slot); }
void* Pointer(HostSlot slot) { return reinterpret_cast<void*>(slot); }

// The host's answer to the call just logged: the model's, unless a test's
// hooks refuse the call before the model acts or change the answer after.
template <typename Result>
intptr_t AsSlotValue(Result result) {
  // The hooks see every result as one integer type. The branch must be decided at compile time,
  // since neither cast compiles for both kinds of result. Signed integers are sign-extended, so -1
  // stays -1 in a 64-bit slot.
  if constexpr (std::is_pointer_v<Result>)
    return reinterpret_cast<intptr_t>(result);
  else
    return static_cast<intptr_t>(result);
}

// Reverses AsSlotValue. The result type must be named by the caller, as it cannot be deduced from
// the integer. An answer for an int32_t function keeps only its low 32 bits.
template <typename Result>
Result FromSlotValue(intptr_t value) {
  if constexpr (std::is_pointer_v<Result>)
    return reinterpret_cast<Result>(value);
  else
    return static_cast<Result>(value);
}

// Runs the model at most once, and before the export returns, so the lambdas can capture the
// export's arguments by reference. Result is the export's own return type; the model may return a
// narrower one, such as the uint16_t of a part ID, which is widened on the way.
template <typename Result, typename Model>
Result Answer(Model model) {
  SimHost& host = SimHost::Get();
  if (!host.HasAnswerHooks()) return model();
  // A copy: the model may log calls of its own (a dialog's messages).
  const HostCall call = host.Log().Calls().back();
  // A refusal answers 0 or null without running the model, so a refused save stores nothing and a
  // refused start opens no edit.
  if (host.RefusesCall(call)) return Result{};
  // The model has acted by the time the hook sees its answer. Changing 1 to 0 for a save makes the
  // call look failed, but does not take the stored record back.
  return FromSlotValue<Result>(host.Answer(call, AsSlotValue(model())));
}

}  // namespace

// Record store -----------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_LoadEData(HostSlot tag, void* address, void* buffer,
                                            int32_t* size, HostSlot version) {
  // Only the addresses of the buffer and the size are logged, not what they hold. The address
  // words are copied before the store answers.
  Record("FX_LoadEData", {tag, Slot(address), Slot(buffer), Slot(size), version}, {}, {},
         AddressWords(tag, address));
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().LoadEData(tag, address, buffer, size, version); });
}

HOST_EXPORT int32_t FX_STDCALL FX_SaveEData(HostSlot tag, void* address, const void* data,
                                            int32_t size, HostSlot version) {
  Record("FX_SaveEData", {tag, Slot(address), Slot(data), Slot(size), version}, {}, {},
         AddressWords(tag, address));
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().SaveEData(tag, address, data, size, version); });
}

HOST_EXPORT int32_t FX_STDCALL FX_CreateEData(HostSlot tag, void* address, const void* data,
                                              int32_t size, HostSlot version) {
  Record("FX_CreateEData", {tag, Slot(address), Slot(data), Slot(size), version}, {}, {},
         AddressWords(tag, address));
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().CreateEData(tag, address, data, size, version); });
}

HOST_EXPORT int32_t FX_STDCALL FX_DeleteEData(HostSlot tag, void* address, HostSlot version) {
  Record("FX_DeleteEData", {tag, Slot(address), version}, {}, {}, AddressWords(tag, address));
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().DeleteEData(tag, address, version); });
}

HOST_EXPORT int32_t FX_STDCALL FX_NextEData(HostSlot tag, void* address, HostSlot zero1,
                                            HostSlot zero2, HostSlot version) {
  // The logged address words are those the search starts from, copied before the store can advance
  // the caller's words to the next record. The two zero arguments go into the log but not to the
  // store.
  Record("FX_NextEData", {tag, Slot(address), zero1, zero2, version}, {}, {},
         AddressWords(tag, address));
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().NextEData(tag, address, version); });
}

// Dialog service -----------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_Dialog(HostSlot resourceID, HostSlot dialogProc, HostSlot owner,
                                         HostSlot zero, HostSlot windowObject, HostSlot version) {
  Record("FX_Dialog", {resourceID, dialogProc, owner, zero, windowObject, version});
  return Answer<int32_t>([&] {
    // The procedure arrives as a plain slot and must have exactly the signature and calling
    // convention of PluginDialogProc, which no compiler check can confirm here.
    simhost::PluginDialogProc proc =
        reinterpret_cast<simhost::PluginDialogProc>(reinterpret_cast<void (*)()>(dialogProc));
    // Calls the plug-in makes while the dialog runs are logged after this one, so by the time the
    // dialog returns, its own entry need not be the last.
    return SimHost::Get().Dialogs().Dialog(Low16(resourceID), proc, Window(owner),
                                           Pointer(windowObject));
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_EndDialog(HostSlot dialog, HostSlot version) {
  Record("FX_EndDialog", {dialog, version});
  return Answer<int32_t>([&] {
    SimHost::Get().Dialogs().EndDialog(Window(dialog));
    // The model's method supplies no answer, so 0 is returned. A call refused by a hook also
    // answers 0; the caller cannot tell the two apart.
    return 0;
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_EnableDlgItem(HostSlot dialog, HostSlot controlID,
                                                HostSlot enable, HostSlot version) {
  Record("FX_EnableDlgItem", {dialog, controlID, enable, version});
  return Answer<int32_t>([&] {
    return SimHost::Get().Dialogs().EnableItem(Window(dialog), Low16(controlID), Value(enable));
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetDlgItemVal(HostSlot dialog, HostSlot controlID,
                                                HostSlot valueKind, HostSlot version) {
  Record("FX_GetDlgItemVal", {dialog, controlID, valueKind, version});
  return Answer<int32_t>([&] {
    return SimHost::Get().Dialogs().GetItemValue(Window(dialog), Low16(controlID),
                                                 Value(valueKind));
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_SetDlgItemVal(HostSlot dialog, HostSlot controlID,
                                                HostSlot valueKind, HostSlot value,
                                                HostSlot version) {
  // The value is logged as its raw slot, whereas the dialog gets it as a signed 32-bit number:
  // 0xFFFFFFFB in the log is -5 to the model.
  Record("FX_SetDlgItemVal", {dialog, controlID, valueKind, value, version});
  return Answer<int32_t>([&] {
    return SimHost::Get().Dialogs().SetItemValue(Window(dialog), Low16(controlID), Value(valueKind),
                                                 Value(value));
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetDlgString(HostSlot dialog, HostSlot controlID, char* buffer,
                                               HostSlot capacity, HostSlot version) {
  // The log entry is made before the buffer is filled and holds its address only; the text handed
  // out does not appear in it.
  Record("FX_GetDlgString", {dialog, controlID, Slot(buffer), capacity, version});
  return Answer<int32_t>([&] {
    SimHost::Get().Dialogs().GetItemText(Window(dialog), Low16(controlID), buffer, Value(capacity));
    return 0;
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetDlgString_UTF16(HostSlot dialog, HostSlot controlID,
                                                     char16_t* buffer, HostSlot capacity,
                                                     HostSlot version) {
  Record("FX_GetDlgString_UTF16", {dialog, controlID, Slot(buffer), capacity, version});
  return Answer<int32_t>([&] {
    SimHost::Get().Dialogs().GetItemTextUTF16(Window(dialog), Low16(controlID), buffer,
                                              Value(capacity));
    return 0;
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_SetDlgString(HostSlot dialog, HostSlot controlID,
                                               const char* text, HostSlot version) {
  // The log gets a copy of the text with null turned into empty, while the model below receives
  // the caller's pointer unchanged, null included.
  Record("FX_SetDlgString", {dialog, controlID, Slot(text), version}, Narrow(text));
  return Answer<int32_t>(
      [&] { return SimHost::Get().Dialogs().SetItemText(Window(dialog), Low16(controlID), text); });
}

HOST_EXPORT int32_t FX_STDCALL FX_SetDlgString_UTF16(HostSlot dialog, HostSlot controlID,
                                                     const char16_t* text, HostSlot version) {
  Record("FX_SetDlgString_UTF16", {dialog, controlID, Slot(text), version}, {}, Wide(text));
  return Answer<int32_t>([&] {
    return SimHost::Get().Dialogs().SetItemTextUTF16(Window(dialog), Low16(controlID), text);
  });
}

HOST_EXPORT HWND FX_STDCALL FX_GetCurrentWindow(HostSlot version) {
  Record("FX_GetCurrentWindow", {version});
  return Answer<HWND>([&] { return SimHost::Get().Dialogs().CurrentWindow(); });
}

// Edit transaction ---------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_StartFinaleEdit(const char* name, HostSlot version) {
  Record("FX_StartFinaleEdit", {Slot(name), version}, Narrow(name));
  // Both start functions end in the same EditHistory::Start, so an edit's name is kept as UTF-16
  // whichever was called. A null name opens an edit with an empty name.
  return Answer<int32_t>([&] { return SimHost::Get().Edits().Start(Widen(Narrow(name))); });
}

HOST_EXPORT int32_t FX_STDCALL FX_StartFinaleEdit_UTF16(const char16_t* name, HostSlot version) {
  Record("FX_StartFinaleEdit_UTF16", {Slot(name), version}, {}, Wide(name));
  return Answer<int32_t>([&] { return SimHost::Get().Edits().Start(Wide(name)); });
}

HOST_EXPORT int32_t FX_STDCALL FX_EndFinaleEdit(HostSlot version) {
  Record("FX_EndFinaleEdit", {version});
  // Answers 0 when no edit is open. Ending a joined inner edit answers 1 but commits nothing; with
  // two starts, only the second end puts the edit on the undo history.
  return Answer<int32_t>([&] { return SimHost::Get().Edits().End(); });
}

HOST_EXPORT int32_t FX_STDCALL FX_CancelFinaleEdit(HostSlot version) {
  Record("FX_CancelFinaleEdit", {version});
  return Answer<int32_t>([&] {
    // One cancel closes the edit at any depth and restores the snapshot of all documents. Their
    // current part IDs belong to that snapshot, so part switches made during the edit are reverted
    // too.
    SimHost::Get().Edits().Cancel();
    return 0;
  });
}

// Document, parts and view -------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_GetCurrentEnigmaDocument(HostSlot version) {
  Record("FX_GetCurrentEnigmaDocument", {version});
  return Answer<int32_t>([&] { return SimHost::Get().Documents().CurrentDocumentNumber(); });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetCurrentPartID(HostSlot version) {
  Record("FX_GetCurrentPartID", {version});
  // The ID is unsigned and widens without a sign: 0xFFFF would be answered as 65535, not -1.
  return Answer<int32_t>([&] { return SimHost::Get().Documents().CurrentPartID(); });
}

HOST_EXPORT int32_t FX_STDCALL FX_SetCurrentPartID(HostSlot partID, HostSlot version) {
  Record("FX_SetCurrentPartID", {partID, version});
  // Callers need to check this answer: after a refused switch, the record calls that follow still
  // work on the previous part.
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().SetCurrentPartID(LowU16(partID)); });
}

HOST_EXPORT int32_t FX_STDCALL FX_SetCurrentPartInView(HostSlot partID, HostSlot version) {
  Record("FX_SetCurrentPartInView", {partID, version});
  return Answer<int32_t>([&] {
    SimHost::Get().Documents().SetCurrentPartInView(LowU16(partID));
    return 0;
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetNextPartID(HostSlot partID, HostSlot version) {
  Record("FX_GetNextPartID", {partID, version});
  return Answer<int32_t>([&] { return SimHost::Get().Documents().NextPartID(LowU16(partID)); });
}

HOST_EXPORT const char* FX_STDCALL FX_GetPartName(HostSlot partID, HostSlot version) {
  Record("FX_GetPartName", {partID, version});
  // With hooks installed the pointer passes through an integer as wide as a pointer and comes back
  // unchanged; a refused call gives null.
  return Answer<const char*>([&] { return SimHost::Get().Documents().PartName(LowU16(partID)); });
}

HOST_EXPORT const char16_t* FX_STDCALL FX_GetPartName_UTF16(HostSlot partID, HostSlot version) {
  Record("FX_GetPartName_UTF16", {partID, version});
  return Answer<const char16_t*>(
      [&] { return SimHost::Get().Documents().PartNameUTF16(LowU16(partID)); });
}

HOST_EXPORT int32_t FX_STDCALL FX_UpdateLayout(HostSlot one, HostSlot zero, HostSlot version) {
  // The arguments matter only for the log, since the model ignores both, counts the request and
  // answers 1.
  Record("FX_UpdateLayout", {one, zero, version});
  return Answer<int32_t>(
      [&] { return SimHost::Get().Edits().UpdateLayout(Value(one), Value(zero)); });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetCurERegions(void* region1, void* region2, void* region3,
                                                 HostSlot version) {
  Record("FX_GetCurERegions", {Slot(region1), Slot(region2), Slot(region3), version});
  // The model fills 4, 8 and 20 bytes behind the three pointers, so each one that is not null must
  // have at least that much room. Null pointers are skipped, and the answer is 1 either way.
  return Answer<int32_t>(
      [&] { return SimHost::Get().Edits().GetCurrentRegions(region1, region2, region3); });
}

HOST_EXPORT int32_t FX_STDCALL FX_RedrawMusic(void* region, HostSlot version) {
  // The logged address is the one trace of which region was redrawn, as the model only counts the
  // request.
  Record("FX_RedrawMusic", {Slot(region), version});
  return Answer<int32_t>([&] {
    SimHost::Get().Edits().RedrawMusic(region);
    return 0;
  });
}

// Note-entry frames --------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_GetMaxLayers(HostSlot version) {
  Record("FX_GetMaxLayers", {version});
  return Answer<int32_t>([&] { return SimHost::Get().Documents().MaxLayers(); });
}

HOST_EXPORT int32_t FX_STDCALL FX_GetShowLayer(HostSlot layer, HostSlot version) {
  Record("FX_GetShowLayer", {layer, version});
  return Answer<int32_t>([&] { return SimHost::Get().Documents().ShowLayer(Low16(layer)); });
}

HOST_EXPORT int32_t FX_STDCALL FX_InstToSlot(HostSlot staff, HostSlot zero, HostSlot version) {
  Record("FX_InstToSlot", {staff, zero, version});
  return Answer<int32_t>([&] { return SimHost::Get().Documents().InstToSlot(Low16(staff)); });
}

HOST_EXPORT void* FX_STDCALL FX_LoadTGF(HostSlot zero, HostSlot slot, HostSlot measure,
                                        HostSlot layer, HostSlot loadFlag, HostSlot version) {
  Record("FX_LoadTGF", {zero, slot, measure, layer, loadFlag, version});
  // A hook's refusal returns null before the store is asked, so no frame is made and the frame
  // counts stay as they are.
  return Answer<void*>([&] {
    return SimHost::Get().Documents().LoadTGF(Low16(slot), Low16(measure), Low16(layer),
                                              Value(loadFlag));
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_FreeTGF(void* frame, HostSlot version) {
  Record("FX_FreeTGF", {Slot(frame), version});
  return Answer<int32_t>([&] {
    SimHost::Get().Documents().FreeTGF(frame);
    // The answer is 0 even for a frame freed twice or never handed out; such calls show up in the
    // store's frame statistics instead.
    return 0;
  });
}

HOST_EXPORT int32_t FX_STDCALL FX_SlotToInst(HostSlot slotWord, HostSlot headerWord,
                                             HostSlot version) {
  // Both arguments are words of a frame's header: the slot word at offset 2 comes first, then the
  // word at offset 0.
  Record("FX_SlotToInst", {slotWord, headerWord, version});
  return Answer<int32_t>(
      [&] { return SimHost::Get().Documents().SlotToInst(Low16(slotWord), Low16(headerWord)); });
}

// The export table ---------------------------------------------------------------

namespace simhost {

namespace {

// Brings functions of different signatures to the one type the table holds. A caller must cast the
// address back to the function's real signature and calling convention before calling it.
template <typename Fn>
FARPROC Address(Fn function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace

// Writes the number of entries through count, which must not be null. The number is derived from
// the array's size, so an added line is counted without further change.
const HostExport* HostExports(size_t* count) {
  // The array is static, so the returned pointer stays valid for the rest of the program. An
  // export left out of it is not found by FindHostExport, even though the module exports it.
  static const HostExport exports[] = {
      {"FX_LoadEData", Address(&FX_LoadEData)},
      {"FX_SaveEData", Address(&FX_SaveEData)},
      {"FX_CreateEData", Address(&FX_CreateEData)},
      {"FX_DeleteEData", Address(&FX_DeleteEData)},
      {"FX_NextEData", Address(&FX_NextEData)},
      {"FX_Dialog", Address(&FX_Dialog)},
      {"FX_EndDialog", Address(&FX_EndDialog)},
      {"FX_EnableDlgItem", Address(&FX_EnableDlgItem)},
      {"FX_GetDlgItemVal", Address(&FX_GetDlgItemVal)},
      {"FX_SetDlgItemVal", Address(&FX_SetDlgItemVal)},
      {"FX_GetDlgString", Address(&FX_GetDlgString)},
      {"FX_GetDlgString_UTF16", Address(&FX_GetDlgString_UTF16)},
      {"FX_SetDlgString", Address(&FX_SetDlgString)},
      {"FX_SetDlgString_UTF16", Address(&FX_SetDlgString_UTF16)},
      {"FX_GetCurrentWindow", Address(&FX_GetCurrentWindow)},
      {"FX_StartFinaleEdit", Address(&FX_StartFinaleEdit)},
      {"FX_StartFinaleEdit_UTF16", Address(&FX_StartFinaleEdit_UTF16)},
      {"FX_EndFinaleEdit", Address(&FX_EndFinaleEdit)},
      {"FX_CancelFinaleEdit", Address(&FX_CancelFinaleEdit)},
      {"FX_GetCurrentEnigmaDocument", Address(&FX_GetCurrentEnigmaDocument)},
      {"FX_GetCurrentPartID", Address(&FX_GetCurrentPartID)},
      {"FX_SetCurrentPartID", Address(&FX_SetCurrentPartID)},
      {"FX_SetCurrentPartInView", Address(&FX_SetCurrentPartInView)},
      {"FX_GetNextPartID", Address(&FX_GetNextPartID)},
      {"FX_GetPartName", Address(&FX_GetPartName)},
      {"FX_GetPartName_UTF16", Address(&FX_GetPartName_UTF16)},
      {"FX_UpdateLayout", Address(&FX_UpdateLayout)},
      {"FX_GetCurERegions", Address(&FX_GetCurERegions)},
      {"FX_RedrawMusic", Address(&FX_RedrawMusic)},
      {"FX_GetMaxLayers", Address(&FX_GetMaxLayers)},
      {"FX_GetShowLayer", Address(&FX_GetShowLayer)},
      {"FX_InstToSlot", Address(&FX_InstToSlot)},
      {"FX_LoadTGF", Address(&FX_LoadTGF)},
      {"FX_FreeTGF", Address(&FX_FreeTGF)},
      {"FX_SlotToInst", Address(&FX_SlotToInst)},
  };
  *count = sizeof(exports) / sizeof(exports[0]);
  return exports;
}

// Searches the table from the start for an exact, case-sensitive match: "FX_LoadTGF" is found,
// "fx_loadtgf" gives null. The name itself must not be null, because strcmp reads it.
FARPROC FindHostExport(const char* name) {
  size_t count = 0;
  const HostExport* exports = HostExports(&count);
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(exports[i].name, name) == 0) return exports[i].address;
  return nullptr;
}

}  // namespace simhost
