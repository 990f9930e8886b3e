// The host functions, exported under their plain names with the __stdcall
// convention. Each takes 32-bit argument slots, records the call and lets the
// model answer it. 16-bit arguments are read from the low half of their slot.
#include "simhost/HostExports.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "simhost/SimHost.h"

#ifdef _WIN32
#define HOST_EXPORT extern "C" __declspec(dllexport)
#else
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using simhost::HostCall;
using simhost::SimHost;

// Keeps the low 32 bits for the log. In a 64-bit build the upper half is lost, so the value can be
// compared but not turned back into a pointer.
uint32_t Slot(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Each export calls this before the model acts, so the log shows the state the call arrived in.
// The start that opens an edit is marked as outside an edit, the end that closes it as inside, and
// a part change carries the part that was current before. text and text16 hold what the caller
// passed in, never what the model answers.
void Record(const char* function, std::vector<uint32_t> args, std::string text = {},
            std::u16string text16 = {}, std::vector<uint16_t> address = {}) {
  HostCall call;
  call.function = function;
  call.args = std::move(args);
  call.text = std::move(text);
  call.text16 = std::move(text16);
  call.insideEdit = SimHost::Get().Edits().IsOpen();
  call.currentPartID = SimHost::Get().Documents().CurrentPartID();
  call.address = std::move(address);
  SimHost::Get().Log().Record(std::move(call));
  SimHost::Get().Called(function);
}

// The record address words of a record call (three for the percent companion).
std::vector<uint16_t> AddressWords(uint32_t tag, const void* address) {
  // A null address is logged as no words at all, not read.
  if (address == nullptr) return {};
  std::vector<uint16_t> words(tag == simhost::kTagStaffPercent ? 3 : 2);
  // Reads 6 bytes for the percent records and 4 for other tags, so the caller's address must be at
  // least that long. The copy keeps the words as they were passed, even if the call changes them.
  std::memcpy(words.data(), address, words.size() * sizeof(uint16_t));
  return words;
}

// Building a string from null is undefined, so null is logged as empty text. The two can still be
// told apart by the argument slot, which is 0 for null.
std::string Narrow(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

std::u16string Wide(const char16_t* text) {
  return text != nullptr ? std::u16string(text) : std::u16string();
}

// An 8-bit text as the host reads it: one UTF-16 unit per byte.
std::u16string Widen(const std::string& text) {
  std::u16string wide;
  // unsigned char matters: as a signed char the byte F6 would become FFF6 and not 00F6.
  for (unsigned char byte : text) wide.push_back(static_cast<char16_t>(byte));
  return wide;
}

// Drops whatever the caller left in the upper half and reads the rest as signed: 0x0001FFFF gives
// -1.
int16_t Low16(uint32_t slot) { return static_cast<int16_t>(slot & 0xFFFF); }
// Unsigned for part ids, where 0xFFFE has to stay 65534 and not become -2.
uint16_t LowU16(uint32_t slot) { return static_cast<uint16_t>(slot & 0xFFFF); }
HWND Window(uint32_t slot) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(slot)); }
void* Pointer(uint32_t slot) { return reinterpret_cast<void*>(static_cast<uintptr_t>(slot)); }

}  // namespace

// Record store -----------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_LoadEData(uint32_t tag, void* address, void* buffer,
                                            int32_t* size, uint32_t version) {
  // The pointers are logged as bare numbers; AddressWords adds what the address held, which is
  // what tells one record call from another.
  Record("FX_LoadEData", {tag, Slot(address), Slot(buffer), Slot(size), version}, {}, {},
         AddressWords(tag, address));
  return SimHost::Get().Documents().LoadEData(tag, address, buffer, size, version);
}

HOST_EXPORT int32_t FX_STDCALL FX_SaveEData(uint32_t tag, void* address, const void* data,
                                            int32_t size, uint32_t version) {
  // The size is logged as its bit pattern, so -1 shows up as 4294967295, while the store gets the
  // signed value.
  Record("FX_SaveEData", {tag, Slot(address), Slot(data), static_cast<uint32_t>(size), version}, {},
         {}, AddressWords(tag, address));
  return SimHost::Get().Documents().SaveEData(tag, address, data, size, version);
}

HOST_EXPORT int32_t FX_STDCALL FX_CreateEData(uint32_t tag, void* address, const void* data,
                                              int32_t size, uint32_t version) {
  Record("FX_CreateEData", {tag, Slot(address), Slot(data), static_cast<uint32_t>(size), version},
         {}, {}, AddressWords(tag, address));
  return SimHost::Get().Documents().CreateEData(tag, address, data, size, version);
}

HOST_EXPORT int32_t FX_STDCALL FX_DeleteEData(uint32_t tag, void* address, uint32_t version) {
  Record("FX_DeleteEData", {tag, Slot(address), version}, {}, {}, AddressWords(tag, address));
  return SimHost::Get().Documents().DeleteEData(tag, address, version);
}

HOST_EXPORT int32_t FX_STDCALL FX_NextEData(uint32_t tag, void* address, uint32_t zero1,
                                            uint32_t zero2, uint32_t version) {
  Record("FX_NextEData", {tag, Slot(address), zero1, zero2, version}, {}, {},
         AddressWords(tag, address));
  return SimHost::Get().Documents().NextEData(tag, address, version);
}

// Dialog service -----------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_Dialog(uint32_t resourceID, uint32_t dialogProc, uint32_t owner,
                                         uint32_t zero, uint32_t windowObject, uint32_t version) {
  // Logged before the dialog runs, so host calls made while it is running follow this entry in the
  // log.
  Record("FX_Dialog", {resourceID, dialogProc, owner, zero, windowObject, version});
  // The slot holds a code address. It goes through a plain function pointer type first, then to
  // the real signature, which the procedure must match for a call through it to work.
  simhost::PluginDialogProc proc = reinterpret_cast<simhost::PluginDialogProc>(
      reinterpret_cast<void (*)()>(static_cast<uintptr_t>(dialogProc)));
  return SimHost::Get().Dialogs().Dialog(Low16(resourceID), proc, Window(owner),
                                         Pointer(windowObject));
}

HOST_EXPORT int32_t FX_STDCALL FX_EndDialog(uint32_t dialog, uint32_t version) {
  Record("FX_EndDialog", {dialog, version});
  SimHost::Get().Dialogs().EndDialog(Window(dialog));
  // Some exports answer 0 whatever the model did: this one, the two text reads, cancel, the
  // part-in-view call, redraw and free. Their result says nothing about success.
  return 0;
}

HOST_EXPORT int32_t FX_STDCALL FX_EnableDlgItem(uint32_t dialog, uint32_t controlID,
                                                uint32_t enable, uint32_t version) {
  Record("FX_EnableDlgItem", {dialog, controlID, enable, version});
  return SimHost::Get().Dialogs().EnableItem(Window(dialog), Low16(controlID),
                                             static_cast<int32_t>(enable));
}

HOST_EXPORT int32_t FX_STDCALL FX_GetDlgItemVal(uint32_t dialog, uint32_t controlID,
                                                uint32_t valueKind, uint32_t version) {
  Record("FX_GetDlgItemVal", {dialog, controlID, valueKind, version});
  return SimHost::Get().Dialogs().GetItemValue(Window(dialog), Low16(controlID),
                                               static_cast<int32_t>(valueKind));
}

HOST_EXPORT int32_t FX_STDCALL FX_SetDlgItemVal(uint32_t dialog, uint32_t controlID,
                                                uint32_t valueKind, uint32_t value,
                                                uint32_t version) {
  Record("FX_SetDlgItemVal", {dialog, controlID, valueKind, value, version});
  return SimHost::Get().Dialogs().SetItemValue(Window(dialog), Low16(controlID),
                                               static_cast<int32_t>(valueKind),
                                               static_cast<int32_t>(value));
}

HOST_EXPORT int32_t FX_STDCALL FX_GetDlgString(uint32_t dialog, uint32_t controlID, char* buffer,
                                               uint32_t capacity, uint32_t version) {
  // The log gets the buffer's address and capacity but not the text, which is only written
  // afterwards.
  Record("FX_GetDlgString", {dialog, controlID, Slot(buffer), capacity, version});
  SimHost::Get().Dialogs().GetItemText(Window(dialog), Low16(controlID), buffer,
                                       static_cast<int32_t>(capacity));
  return 0;
}

HOST_EXPORT int32_t FX_STDCALL FX_GetDlgString_UTF16(uint32_t dialog, uint32_t controlID,
                                                     char16_t* buffer, uint32_t capacity,
                                                     uint32_t version) {
  Record("FX_GetDlgString_UTF16", {dialog, controlID, Slot(buffer), capacity, version});
  SimHost::Get().Dialogs().GetItemTextUTF16(Window(dialog), Low16(controlID), buffer,
                                            static_cast<int32_t>(capacity));
  return 0;
}

HOST_EXPORT int32_t FX_STDCALL FX_SetDlgString(uint32_t dialog, uint32_t controlID,
                                               const char* text, uint32_t version) {
  // The log takes a copy in which null is empty text, but the model gets the caller's own pointer,
  // null included.
  Record("FX_SetDlgString", {dialog, controlID, Slot(text), version}, Narrow(text));
  return SimHost::Get().Dialogs().SetItemText(Window(dialog), Low16(controlID), text);
}

HOST_EXPORT int32_t FX_STDCALL FX_SetDlgString_UTF16(uint32_t dialog, uint32_t controlID,
                                                     const char16_t* text, uint32_t version) {
  Record("FX_SetDlgString_UTF16", {dialog, controlID, Slot(text), version}, {}, Wide(text));
  return SimHost::Get().Dialogs().SetItemTextUTF16(Window(dialog), Low16(controlID), text);
}

HOST_EXPORT HWND FX_STDCALL FX_GetCurrentWindow(uint32_t version) {
  Record("FX_GetCurrentWindow", {version});
  return SimHost::Get().Dialogs().CurrentWindow();
}

// Edit transaction ---------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_StartFinaleEdit(const char* name, uint32_t version) {
  Record("FX_StartFinaleEdit", {Slot(name), version}, Narrow(name));
  // Both start calls end in the same Start, so the 8-bit name is widened first: the byte F6
  // becomes U+00F6. The answer is 0 when the start is refused, and 1 when it opens an edit or
  // joins the open one.
  return SimHost::Get().Edits().Start(Widen(Narrow(name)));
}

HOST_EXPORT int32_t FX_STDCALL FX_StartFinaleEdit_UTF16(const char16_t* name, uint32_t version) {
  Record("FX_StartFinaleEdit_UTF16", {Slot(name), version}, {}, Wide(name));
  return SimHost::Get().Edits().Start(Wide(name));
}

HOST_EXPORT int32_t FX_STDCALL FX_EndFinaleEdit(uint32_t version) {
  Record("FX_EndFinaleEdit", {version});
  // Only the end that matches the first start commits; the ends of joined starts just count down
  // and also answer 1. With no edit open the answer is 0.
  return SimHost::Get().Edits().End();
}

HOST_EXPORT int32_t FX_STDCALL FX_CancelFinaleEdit(uint32_t version) {
  Record("FX_CancelFinaleEdit", {version});
  // Cancels every level at once, so an outer caller that still ends its edit gets 0.
  SimHost::Get().Edits().Cancel();
  return 0;
}

// Document, parts and view -------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_GetCurrentEnigmaDocument(uint32_t version) {
  Record("FX_GetCurrentEnigmaDocument", {version});
  return SimHost::Get().Documents().CurrentDocumentNumber();
}

HOST_EXPORT int32_t FX_STDCALL FX_GetCurrentPartID(uint32_t version) {
  Record("FX_GetCurrentPartID", {version});
  return SimHost::Get().Documents().CurrentPartID();
}

HOST_EXPORT int32_t FX_STDCALL FX_SetCurrentPartID(uint32_t partID, uint32_t version) {
  Record("FX_SetCurrentPartID", {partID, version});
  return SimHost::Get().Documents().SetCurrentPartID(LowU16(partID));
}

HOST_EXPORT int32_t FX_STDCALL FX_SetCurrentPartInView(uint32_t partID, uint32_t version) {
  Record("FX_SetCurrentPartInView", {partID, version});
  SimHost::Get().Documents().SetCurrentPartInView(LowU16(partID));
  return 0;
}

HOST_EXPORT int32_t FX_STDCALL FX_GetNextPartID(uint32_t partID, uint32_t version) {
  Record("FX_GetNextPartID", {partID, version});
  return SimHost::Get().Documents().NextPartID(LowU16(partID));
}

HOST_EXPORT const char* FX_STDCALL FX_GetPartName(uint32_t partID, uint32_t version) {
  Record("FX_GetPartName", {partID, version});
  // The store's own pointer goes out without a copy, so the caller must not free it and can use it
  // only while the store keeps it. The log has the part id but not the name.
  return SimHost::Get().Documents().PartName(LowU16(partID));
}

HOST_EXPORT const char16_t* FX_STDCALL FX_GetPartName_UTF16(uint32_t partID, uint32_t version) {
  Record("FX_GetPartName_UTF16", {partID, version});
  return SimHost::Get().Documents().PartNameUTF16(LowU16(partID));
}

HOST_EXPORT int32_t FX_STDCALL FX_UpdateLayout(uint32_t one, uint32_t zero, uint32_t version) {
  Record("FX_UpdateLayout", {one, zero, version});
  // The model only counts the request and answers 1; what the two values were can be seen in the
  // log alone.
  return SimHost::Get().Edits().UpdateLayout(static_cast<int32_t>(one), static_cast<int32_t>(zero));
}

HOST_EXPORT int32_t FX_STDCALL FX_GetCurERegions(void* region1, void* region2, void* region3,
                                                 uint32_t version) {
  Record("FX_GetCurERegions", {Slot(region1), Slot(region2), Slot(region3), version});
  // The regions must have room for 4, 8 and 20 bytes, as that much is written to each; a null one
  // is passed over.
  return SimHost::Get().Edits().GetCurrentRegions(region1, region2, region3);
}

HOST_EXPORT int32_t FX_STDCALL FX_RedrawMusic(void* region, uint32_t version) {
  Record("FX_RedrawMusic", {Slot(region), version});
  // The redraw is only counted and the region is not read, so the logged address is the one trace
  // of which region was meant.
  SimHost::Get().Edits().RedrawMusic(region);
  return 0;
}

// Note-entry frames --------------------------------------------------------------

HOST_EXPORT int32_t FX_STDCALL FX_GetMaxLayers(uint32_t version) {
  Record("FX_GetMaxLayers", {version});
  return SimHost::Get().Documents().MaxLayers();
}

HOST_EXPORT int32_t FX_STDCALL FX_GetShowLayer(uint32_t layer, uint32_t version) {
  Record("FX_GetShowLayer", {layer, version});
  return SimHost::Get().Documents().ShowLayer(Low16(layer));
}

HOST_EXPORT int32_t FX_STDCALL FX_InstToSlot(uint32_t staff, uint32_t zero, uint32_t version) {
  Record("FX_InstToSlot", {staff, zero, version});
  return SimHost::Get().Documents().InstToSlot(Low16(staff));
}

HOST_EXPORT void* FX_STDCALL FX_LoadTGF(uint32_t zero, uint32_t slot, uint32_t measure,
                                        uint32_t layer, uint32_t loadFlag, uint32_t version) {
  Record("FX_LoadTGF", {zero, slot, measure, layer, loadFlag, version});
  // The frame's address is the answer and so is not in this log entry; the matching FX_FreeTGF
  // entry has it. The leading zero argument is logged but not passed on.
  return SimHost::Get().Documents().LoadTGF(Low16(slot), Low16(measure), Low16(layer),
                                            static_cast<int32_t>(loadFlag));
}

HOST_EXPORT int32_t FX_STDCALL FX_FreeTGF(void* frame, uint32_t version) {
  Record("FX_FreeTGF", {Slot(frame), version});
  SimHost::Get().Documents().FreeTGF(frame);
  return 0;
}

HOST_EXPORT int32_t FX_STDCALL FX_SlotToInst(uint32_t slotWord, uint32_t headerWord,
                                             uint32_t version) {
  Record("FX_SlotToInst", {slotWord, headerWord, version});
  // Both words are read as signed low halves, so a caller may load them from 16-bit fields without
  // clearing the rest of the slot.
  return SimHost::Get().Documents().SlotToInst(Low16(slotWord), Low16(headerWord));
}

// The export table ---------------------------------------------------------------

namespace simhost {

namespace {

template <typename Fn>
FARPROC Address(Fn function) {
  // A template because each export has its own signature. The result is for lookup only: it has to
  // be cast back to that signature before it is called.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace

// A new export needs a row here too, or FindHostExport cannot find it; the count follows from the
// array size. The table is static, so the pointer stays valid and is not the caller's to free.
// count must not be null.
const HostExport* HostExports(size_t* count) {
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

// Compares whole names with case, one row after another, and answers null for an unknown name.
// name itself must not be null.
FARPROC FindHostExport(const char* name) {
  size_t count = 0;
  const HostExport* exports = HostExports(&count);
  for (size_t i = 0; i < count; ++i)
    if (std::strcmp(exports[i].name, name) == 0) return exports[i].address;
  return nullptr;
}

}  // namespace simhost
