/*
 * Calls functions exported by the host program without linking to them. A bridge function asks
 * Find for its table entry, returns a default if the address is null, and otherwise widens its
 * arguments to slots, makes the call and narrows the result where the host's answer is 16 bits
 * wide. Find fills the table on first use and counts the call. The edit functions also keep a
 * nesting count, and the three record writes pass their answer through Written. These counts are
 * shared state for the whole module, read through the hostbridge functions at the end.
 */
#include "host/FinaleHost.h"
#include "host/HostTrace.h"

namespace {

// Every host function, in the order of the lookup table below.
enum HostFunctionIndex {
  // The enumerators carry no values of their own, so each one's position is its index into
  // hostFunctions. A new function has to be inserted at the same place in both lists: the
  // assertion below the table compares only the lengths and would not notice two swapped entries,
  // which would call one function with another's arguments.
  kLoadEData,
  kSaveEData,
  kCreateEData,
  kDeleteEData,
  kNextEData,
  kDialog,
  kEndDialog,
  kEnableDlgItem,
  kGetDlgItemVal,
  kSetDlgItemVal,
  kGetDlgString,
  kGetDlgStringUTF16,
  kSetDlgString,
  kSetDlgStringUTF16,
  kGetCurrentWindow,
  kStartFinaleEdit,
  kStartFinaleEditUTF16,
  kEndFinaleEdit,
  kCancelFinaleEdit,
  kGetCurrentEnigmaDocument,
  kGetCurrentPartID,
  kSetCurrentPartID,
  kSetCurrentPartInView,
  kGetNextPartID,
  kGetPartName,
  kGetPartNameUTF16,
  kUpdateLayout,
  kGetCurERegions,
  kRedrawMusic,
  kGetMaxLayers,
  kGetShowLayer,
  kInstToSlot,
  kLoadTGF,
  kFreeTGF,
  kSlotToInst,
  // Not a function but the number of entries before it, 35 here. It has to stay last.
  kHostFunctionCount
};

struct HostFunction {
  const char* name;
  // Tells a name not yet asked for from one asked for and not found, since the address is null in
  // both cases.
  bool lookedUp;
  FARPROC address;
};

// Constant-initialised: the plug-in runs no code of its own at load time.
HostFunction hostFunctions[] = {
    {"FX_LoadEData", false, nullptr},
    {"FX_SaveEData", false, nullptr},
    {"FX_CreateEData", false, nullptr},
    {"FX_DeleteEData", false, nullptr},
    {"FX_NextEData", false, nullptr},
    {"FX_Dialog", false, nullptr},
    {"FX_EndDialog", false, nullptr},
    {"FX_EnableDlgItem", false, nullptr},
    {"FX_GetDlgItemVal", false, nullptr},
    {"FX_SetDlgItemVal", false, nullptr},
    {"FX_GetDlgString", false, nullptr},
    {"FX_GetDlgString_UTF16", false, nullptr},
    {"FX_SetDlgString", false, nullptr},
    {"FX_SetDlgString_UTF16", false, nullptr},
    {"FX_GetCurrentWindow", false, nullptr},
    {"FX_StartFinaleEdit", false, nullptr},
    {"FX_StartFinaleEdit_UTF16", false, nullptr},
    {"FX_EndFinaleEdit", false, nullptr},
    {"FX_CancelFinaleEdit", false, nullptr},
    {"FX_GetCurrentEnigmaDocument", false, nullptr},
    {"FX_GetCurrentPartID", false, nullptr},
    {"FX_SetCurrentPartID", false, nullptr},
    {"FX_SetCurrentPartInView", false, nullptr},
    {"FX_GetNextPartID", false, nullptr},
    {"FX_GetPartName", false, nullptr},
    {"FX_GetPartName_UTF16", false, nullptr},
    {"FX_UpdateLayout", false, nullptr},
    {"FX_GetCurERegions", false, nullptr},
    {"FX_RedrawMusic", false, nullptr},
    {"FX_GetMaxLayers", false, nullptr},
    {"FX_GetShowLayer", false, nullptr},
    {"FX_InstToSlot", false, nullptr},
    {"FX_LoadTGF", false, nullptr},
    {"FX_FreeTGF", false, nullptr},
    {"FX_SlotToInst", false, nullptr},
};
// One entry for each host function, in the order of the enumeration.
static_assert(sizeof(hostFunctions) / sizeof(hostFunctions[0]) == kHostFunctionCount);

// Plays the same part as lookedUp does in the table: with it, a null module also counts as a
// finished lookup and is not searched for again.
bool hostModuleLookedUp = false;
HMODULE hostModule = nullptr;
// Goes up with each start, in either text form, and down with each end or cancel that finds it
// above zero, so it does not become negative through them.
int32_t editNestingCount = 0;
// Calls that reached the host; wraps round after 2^32.
uint32_t hostCallCount = 0;
// Answers the plug-in could not use; wraps round after 2^32.
uint32_t unexpectedAnswerCount = 0;
// Record writes the host accepted; wraps round after 2^32.
uint32_t acceptedWriteCount = 0;

// A write's answer, counted when the host accepted it.
int16_t Written(int16_t answer) {
  // Any non-zero answer counts, negative ones too. A write whose host function is missing returns
  // 0 before it gets here and so is not counted.
  if (answer != 0) ++acceptedWriteCount;
  return answer;
}

// Has static storage, so the pointer FX_GetPartName hands out stays valid after the call.
const char kOneSpace[] = " ";

// The host executable, looked up once; never loaded or released here.
HMODULE HostModule() {
  if (!hostModuleLookedUp) {
    // Set before the search, so a search that finds neither name is remembered as well; from then
    // on the answer is null until ResetForTesting.
    hostModuleLookedUp = true;
    hostModule = GetModuleHandleA("FINALE.EXE");
    if (hostModule == nullptr) hostModule = GetModuleHandleA("FINDEMO.EXE");
  }
  return hostModule;
}

// The host function's address, null when the host lacks it. Each name is looked
// up at most once, whether or not the lookup succeeds. Without a host module
// there is nothing to look in, so every function is missing.
template <typename Fn>
Fn Find(HostFunctionIndex index) {
  // A reference, so that what is looked up stays in the table for the next call. As the call is
  // counted in here, a bridge function should use Find once for each call it makes and then really
  // make that call.
  HostFunction& function = hostFunctions[index];
  if (!function.lookedUp) {
    function.lookedUp = true;
    HMODULE module = HostModule();
    function.address = module != nullptr ? GetProcAddress(module, function.name) : nullptr;
  }
  // Every bridge function calls the host exactly when it finds the function.
  if (function.address != nullptr) ++hostCallCount;
  // While a diagnostic trace runs, the call goes through its stand-in.
  const FARPROC address =
      hosttrace::IsOn() ? hosttrace::Around(function.name, function.address) : function.address;
  // Through void(*)(): the one function pointer type that converts to any other
  // without a cast-function-type warning.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

// Argument slots are 32 bits wide in the 32-bit host; 16-bit values travel in
// the low half. A pointer fills its slot, whatever the width.
inline HostSlot Slot(int16_t value) { return static_cast<uint32_t>(static_cast<int32_t>(value)); }
// Widened with zeros, unlike the signed form above: the part ID 0xFFFF travels as 0x0000FFFF,
// while an int16_t of -1 travels as 0xFFFFFFFF.
inline HostSlot Slot(uint16_t value) { return value; }
inline HostSlot Slot(int32_t value) { return static_cast<uint32_t>(value); }
// Window handles, buffers and record addresses come through this overload. In a 64-bit build a
// detour through a 32-bit integer would cut them.
inline HostSlot Slot(const void* pointer) { return reinterpret_cast<HostSlot>(pointer); }

// A 16-bit result is the low half of the 32-bit return value.
inline int16_t Signed16(int32_t result) { return static_cast<int16_t>(result & 0xFFFF); }
// Drops whatever the host left in the upper half: from 0x0001FFFF this gives 65535, while Signed16
// gives -1.
inline uint16_t Unsigned16(int32_t result) { return static_cast<uint16_t>(result & 0xFFFF); }

// The digit is the number of slots, the closing version included. Under stdcall in a 32-bit
// process the called function takes its own arguments off the stack, so a type with the wrong
// count would leave the stack out of balance after the call.
typedef int32_t(FX_STDCALL* Fn1)(HostSlot);
typedef int32_t(FX_STDCALL* Fn2)(HostSlot, HostSlot);
typedef int32_t(FX_STDCALL* Fn3)(HostSlot, HostSlot, HostSlot);
typedef int32_t(FX_STDCALL* Fn4)(HostSlot, HostSlot, HostSlot, HostSlot);
typedef int32_t(FX_STDCALL* Fn5)(HostSlot, HostSlot, HostSlot, HostSlot, HostSlot);
typedef int32_t(FX_STDCALL* Fn6)(HostSlot, HostSlot, HostSlot, HostSlot, HostSlot, HostSlot);
// For host functions that answer with a pointer; an int32_t result would lose its upper half where
// pointers are 64 bits wide.
typedef void*(FX_STDCALL* PointerFn1)(HostSlot);
typedef void*(FX_STDCALL* PointerFn2)(HostSlot, HostSlot);
typedef void*(FX_STDCALL* PointerFn6)(HostSlot, HostSlot, HostSlot, HostSlot, HostSlot, HostSlot);

}  // namespace

// Record store ----------------------------------------------------------------

int16_t FX_LoadEData(uint32_t tag, void* address, void* buffer, int32_t* size,
                     uint32_t dataVersion) {
  Fn5 host = Find<Fn5>(kLoadEData);
  // Without the host function, neither the buffer nor the size is touched.
  if (host == nullptr) return 0;
  return Signed16(host(tag, Slot(address), Slot(buffer), Slot(size), dataVersion));
}

int16_t FX_SaveEData(uint32_t tag, void* address, const void* data, int32_t size,
                     uint32_t dataVersion) {
  Fn5 host = Find<Fn5>(kSaveEData);
  if (host == nullptr) return 0;
  // The size goes by value here, whereas FX_LoadEData passes a pointer to it.
  return Written(Signed16(host(tag, Slot(address), Slot(data), Slot(size), dataVersion)));
}

int16_t FX_CreateEData(uint32_t tag, void* address, const void* data, int32_t size,
                       uint32_t dataVersion) {
  Fn5 host = Find<Fn5>(kCreateEData);
  if (host == nullptr) return 0;
  return Written(Signed16(host(tag, Slot(address), Slot(data), Slot(size), dataVersion)));
}

int16_t FX_DeleteEData(uint32_t tag, void* address, uint32_t dataVersion) {
  Fn3 host = Find<Fn3>(kDeleteEData);
  if (host == nullptr) return 0;
  return Written(Signed16(host(tag, Slot(address), dataVersion)));
}

int16_t FX_NextEData(uint32_t tag, void* address, uint32_t zero1, uint32_t zero2,
                     uint32_t dataVersion) {
  Fn5 host = Find<Fn5>(kNextEData);
  if (host == nullptr) return 0;
  return Signed16(host(tag, Slot(address), zero1, zero2, dataVersion));
}

// Dialog service --------------------------------------------------------------

int32_t FX_Dialog(int16_t resourceID, FXDialogProc dialogProc, HWND owner, int32_t zero,
                  void* windowObject) {
  Fn6 host = Find<Fn6>(kDialog);
  if (host == nullptr) return 0;
  // The procedure is cast to an object pointer because Slot has no overload for function pointers.
  return host(Slot(resourceID), Slot(reinterpret_cast<const void*>(dialogProc)), Slot(owner),
              Slot(zero), Slot(windowObject), FXT_VERSION);
}

void FX_EndDialog(HWND dialog) {
  Fn2 host = Find<Fn2>(kEndDialog);
  if (host == nullptr) return;
  host(Slot(dialog), FXT_VERSION);
}

int32_t FX_EnableDlgItem(HWND dialog, int16_t controlID, int32_t enable) {
  Fn4 host = Find<Fn4>(kEnableDlgItem);
  if (host == nullptr) return 0;
  return host(Slot(dialog), Slot(controlID), Slot(enable), FXT_VERSION);
}

int32_t FX_GetDlgItemVal(HWND dialog, int16_t controlID, int32_t valueKind) {
  Fn4 host = Find<Fn4>(kGetDlgItemVal);
  if (host == nullptr) return 0;
  return host(Slot(dialog), Slot(controlID), Slot(valueKind), FXT_VERSION);
}

int32_t FX_SetDlgItemVal(HWND dialog, int16_t controlID, int32_t valueKind, int32_t value) {
  Fn5 host = Find<Fn5>(kSetDlgItemVal);
  if (host == nullptr) return 0;
  return host(Slot(dialog), Slot(controlID), Slot(valueKind), Slot(value), FXT_VERSION);
}

void FX_GetDlgString(HWND dialog, int16_t controlID, char* buffer, int32_t capacity) {
  Fn5 host = Find<Fn5>(kGetDlgString);
  // The buffer keeps what it held when the host lacks the function, and no result reports this. A
  // caller that reads it afterwards must have put a terminator in beforehand.
  if (host == nullptr) return;
  host(Slot(dialog), Slot(controlID), Slot(buffer), Slot(capacity), FXT_VERSION);
}

void FX_GetDlgString_UTF16(HWND dialog, int16_t controlID, char16_t* buffer, int32_t capacity) {
  Fn5 host = Find<Fn5>(kGetDlgStringUTF16);
  if (host == nullptr) return;
  host(Slot(dialog), Slot(controlID), Slot(buffer), Slot(capacity), FXT_VERSION);
}

int32_t FX_SetDlgString(HWND dialog, int16_t controlID, const char* text) {
  Fn4 host = Find<Fn4>(kSetDlgString);
  if (host == nullptr) return 0;
  return host(Slot(dialog), Slot(controlID), Slot(text), FXT_VERSION);
}

int32_t FX_SetDlgString_UTF16(HWND dialog, int16_t controlID, const char16_t* text) {
  Fn4 host = Find<Fn4>(kSetDlgStringUTF16);
  if (host == nullptr) return 0;
  return host(Slot(dialog), Slot(controlID), Slot(text), FXT_VERSION);
}

HWND FX_GetCurrentWindow() {
  PointerFn1 host = Find<PointerFn1>(kGetCurrentWindow);
  if (host == nullptr) return nullptr;
  return static_cast<HWND>(host(FXT_VERSION));
}

// Edit transaction ------------------------------------------------------------

int32_t FX_StartFinaleEdit(const char* name) {
  ++editNestingCount;  // counted whatever the host answers, also when it is missing
  Fn2 host = Find<Fn2>(kStartFinaleEdit);
  if (host == nullptr) return 0;
  return host(Slot(name), FXT_VERSION);
}

int32_t FX_StartFinaleEdit_UTF16(const char16_t* name) {
  // Counted before the lookup, as in the narrow form. Both forms share the one count, so
  // FX_EndFinaleEdit closes an edit opened by either.
  ++editNestingCount;
  Fn2 host = Find<Fn2>(kStartFinaleEditUTF16);
  if (host == nullptr) return 0;
  return host(Slot(name), FXT_VERSION);
}

// The count is taken off once the host has answered: a request that does
// not come back leaves the edit counted, so that it can still be cancelled.
int32_t FX_EndFinaleEdit() {
  // This test comes before Find, so an ignored request neither looks anything up nor adds to the
  // call count. The 1 also differs from the 0 given when an edit is open but the host function is
  // missing.
  if (editNestingCount <= 0) return 1;  // nothing open: ignored
  Fn1 host = Find<Fn1>(kEndFinaleEdit);
  const int32_t result = host != nullptr ? host(FXT_VERSION) : 0;
  // Taken off whatever the host answered, a 0 included. After two starts the count is 2; one end
  // makes it 1, a cancel makes it 0, and a further end returns 1 without reaching the host.
  --editNestingCount;
  return result;
}

void FX_CancelFinaleEdit() {
  if (editNestingCount <= 0) return;
  Fn1 host = Find<Fn1>(kCancelFinaleEdit);
  if (host != nullptr) host(FXT_VERSION);
  // Each call takes off a single level, so nested edits need one cancel apiece. The level goes
  // even when the host lacks the function, so a loop that cancels until the count is 0 comes to an
  // end.
  --editNestingCount;
}

// Document, parts and view ----------------------------------------------------

int16_t FX_GetCurrentEnigmaDocument() {
  Fn1 host = Find<Fn1>(kGetCurrentEnigmaDocument);
  if (host == nullptr) return 0;
  return Signed16(host(FXT_VERSION));
}

uint16_t FX_GetCurrentPartID() {
  Fn1 host = Find<Fn1>(kGetCurrentPartID);
  // The default is 0xFFFF rather than 0, and a host that answers 0xFFFF itself looks the same to
  // the caller.
  if (host == nullptr) return 0xFFFF;
  return Unsigned16(host(FXT_VERSION));
}

int32_t FX_SetCurrentPartID(uint16_t partID) {
  Fn2 host = Find<Fn2>(kSetCurrentPartID);
  if (host == nullptr) return 0;
  return host(Slot(partID), FXT_VERSION);
}

void FX_SetCurrentPartInView(uint16_t partID) {
  Fn2 host = Find<Fn2>(kSetCurrentPartInView);
  if (host == nullptr) return;
  host(Slot(partID), FXT_VERSION);
}

uint16_t FX_GetNextPartID(uint16_t partID) {
  Fn2 host = Find<Fn2>(kGetNextPartID);
  // Same default as FX_GetCurrentPartID, so a caller walking the parts has to treat 0xFFFF as a
  // value that can come back.
  if (host == nullptr) return 0xFFFF;
  return Unsigned16(host(Slot(partID), FXT_VERSION));
}

const char* FX_GetPartName(uint16_t partID) {
  PointerFn2 host = Find<PointerFn2>(kGetPartName);
  // Only a missing function gives the single space; what the host answers is passed on as it is, a
  // null pointer included.
  if (host == nullptr) return kOneSpace;
  return static_cast<const char*>(host(Slot(partID), FXT_VERSION));
}

const char16_t* FX_GetPartName_UTF16(uint16_t partID) {
  PointerFn2 host = Find<PointerFn2>(kGetPartNameUTF16);
  // Null here, not a space as in the narrow form, which lets a caller notice that the host has no
  // UTF-16 names and turn to FX_GetPartName.
  if (host == nullptr) return nullptr;
  return static_cast<const char16_t*>(host(Slot(partID), FXT_VERSION));
}

int32_t FX_UpdateLayout(int32_t one, int32_t zero) {
  Fn3 host = Find<Fn3>(kUpdateLayout);
  if (host == nullptr) return 0;
  return host(Slot(one), Slot(zero), FXT_VERSION);
}

int16_t FX_GetCurERegions(void* region1, void* region2, void* region3) {
  Fn4 host = Find<Fn4>(kGetCurERegions);
  if (host == nullptr) return 0;
  return Signed16(host(Slot(region1), Slot(region2), Slot(region3), FXT_VERSION));
}

void FX_RedrawMusic(void* region) {
  Fn2 host = Find<Fn2>(kRedrawMusic);
  if (host == nullptr) return;
  host(Slot(region), FXT_VERSION);
}

// Note-entry frames -----------------------------------------------------------

int16_t FX_GetMaxLayers() {
  Fn1 host = Find<Fn1>(kGetMaxLayers);
  // The one count among the defaults: without the function a caller looping over layers still goes
  // through four of them.
  if (host == nullptr) return 4;
  return Signed16(host(FXT_VERSION));
}

int16_t FX_GetShowLayer(int16_t layer) {
  Fn2 host = Find<Fn2>(kGetShowLayer);
  if (host == nullptr) return 0;
  return Signed16(host(Slot(layer), FXT_VERSION));
}

int16_t FX_InstToSlot(int16_t staff, int32_t zero) {
  Fn3 host = Find<Fn3>(kInstToSlot);
  if (host == nullptr) return 0;
  return Signed16(host(Slot(staff), Slot(zero), FXT_VERSION));
}

void* FX_LoadTGF(int32_t zero, int16_t slot, int16_t measure, int16_t layer, int32_t loadFlag) {
  PointerFn6 host = Find<PointerFn6>(kLoadTGF);
  // Null stands for a missing function as well as for a null answer from the host.
  if (host == nullptr) return nullptr;
  return host(Slot(zero), Slot(slot), Slot(measure), Slot(layer), Slot(loadFlag), FXT_VERSION);
}

void FX_FreeTGF(void* frame) {
  Fn2 host = Find<Fn2>(kFreeTGF);
  if (host == nullptr) return;
  // The frame is passed on unchecked, null included.
  host(Slot(frame), FXT_VERSION);
}

int16_t FX_SlotToInst(int16_t slotWord, int16_t headerWord) {
  Fn3 host = Find<Fn3>(kSlotToInst);
  if (host == nullptr) return 0;
  return Signed16(host(Slot(slotWord), Slot(headerWord), FXT_VERSION));
}

// Bridge state ----------------------------------------------------------------

namespace hostbridge {

int32_t EditNestingCount() { return editNestingCount; }

// Readings are meant to be subtracted as unsigned numbers, which stays right across the wrap: from
// 0xFFFFFFFE to 1 the difference is 3.
uint32_t CallCount() { return hostCallCount; }

// The bridge functions above do not call this; judging an answer is left to the code that asked
// for it.
void NoteUnexpectedAnswer() { ++unexpectedAnswerCount; }

uint32_t UnexpectedAnswerCount() { return unexpectedAnswerCount; }

uint32_t AcceptedWriteCount() { return acceptedWriteCount; }

// The names stay in the table and the next call looks them up afresh. The counts of calls,
// unexpected answers and accepted writes run on, so only differences between readings mean
// anything after a reset.
void ResetForTesting() {
  for (HostFunction& function : hostFunctions) {
    function.lookedUp = false;
    function.address = nullptr;
  }
  // Has to be cleared along with the table; otherwise the fresh lookups would search the module
  // found earlier, or none if none was found.
  hostModuleLookedUp = false;
  hostModule = nullptr;
  editNestingCount = 0;
}

}  // namespace hostbridge
