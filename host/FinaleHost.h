// The plug-in's view of the host: one bridge function per host function.
//
// Each bridge function has the host function's name and arguments, looks the
// host function up by name the first time it is called (module "FINALE.EXE",
// else "FINDEMO.EXE"), forwards its arguments unchanged and appends the
// interface version FXT_VERSION where the host expects it. Record functions take
// the record type's data version as their last argument instead. When the host
// lacks a function, the bridge returns a fixed default and calls nothing.
//
// No other code calls the host except through these functions.
#pragma once

#include <cstdint>

#include "host/Platform.h"

// Interface version passed as the last argument of most host functions.
constexpr uint32_t FXT_VERSION = 0x12050000;

// The dialog procedure handed to FX_Dialog: window handle, message, the two
// message parameters and the window object given to FX_Dialog. The message
// parameters and the result are as wide as a pointer, as Windows' own are:
// 32 bits in the 32-bit host.
typedef intptr_t(FX_STDCALL* FXDialogProc)(HWND dialog, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam, void* windowObject);

// Record store. The address points at the record address words (number, inci;
// the percent companion record takes three words); the host may rewrite them.
int16_t FX_LoadEData(uint32_t tag, void* address, void* buffer, int32_t* size,
                     uint32_t dataVersion);
int16_t FX_SaveEData(uint32_t tag, void* address, const void* data, int32_t size,
                     uint32_t dataVersion);
int16_t FX_CreateEData(uint32_t tag, void* address, const void* data, int32_t size,
                       uint32_t dataVersion);
int16_t FX_DeleteEData(uint32_t tag, void* address, uint32_t dataVersion);
int16_t FX_NextEData(uint32_t tag, void* address, uint32_t zero1, uint32_t zero2,
                     uint32_t dataVersion);

// Dialog service.
int32_t FX_Dialog(int16_t resourceID, FXDialogProc dialogProc, HWND owner, int32_t zero,
                  void* windowObject);
void FX_EndDialog(HWND dialog);
int32_t FX_EnableDlgItem(HWND dialog, int16_t controlID, int32_t enable);
int32_t FX_GetDlgItemVal(HWND dialog, int16_t controlID, int32_t valueKind);
int32_t FX_SetDlgItemVal(HWND dialog, int16_t controlID, int32_t valueKind, int32_t value);
void FX_GetDlgString(HWND dialog, int16_t controlID, char* buffer, int32_t capacity);
void FX_GetDlgString_UTF16(HWND dialog, int16_t controlID, char16_t* buffer, int32_t capacity);
int32_t FX_SetDlgString(HWND dialog, int16_t controlID, const char* text);
int32_t FX_SetDlgString_UTF16(HWND dialog, int16_t controlID, const char16_t* text);
HWND FX_GetCurrentWindow();

// Edit transaction. The bridge keeps the edit nesting count.
int32_t FX_StartFinaleEdit(const char* name);
int32_t FX_StartFinaleEdit_UTF16(const char16_t* name);
int32_t FX_EndFinaleEdit();
void FX_CancelFinaleEdit();

// Document, parts and view.
int16_t FX_GetCurrentEnigmaDocument();
uint16_t FX_GetCurrentPartID();
int32_t FX_SetCurrentPartID(uint16_t partID);
void FX_SetCurrentPartInView(uint16_t partID);
uint16_t FX_GetNextPartID(uint16_t partID);
const char* FX_GetPartName(uint16_t partID);
const char16_t* FX_GetPartName_UTF16(uint16_t partID);
int32_t FX_UpdateLayout(int32_t one, int32_t zero);
int16_t FX_GetCurERegions(void* region1, void* region2, void* region3);
void FX_RedrawMusic(void* region);

// Note-entry frames.
int16_t FX_GetMaxLayers();
int16_t FX_GetShowLayer(int16_t layer);
int16_t FX_InstToSlot(int16_t staff, int32_t zero);
void* FX_LoadTGF(int32_t zero, int16_t slot, int16_t measure, int16_t layer, int32_t loadFlag);
void FX_FreeTGF(void* frame);
int16_t FX_SlotToInst(int16_t slotWord, int16_t headerWord);

namespace hostbridge {

// Number of edits opened through the bridge and not yet ended or cancelled.
int32_t EditNestingCount();

// Calls made into the host since the plug-in was loaded (modulo 2^32): the
// difference of two readings is what the work between them cost the host.
uint32_t CallCount();

// Notes a host answer that the plug-in's checks found it cannot use: a record
// of another size than its kind's, a record walk that does not advance, a
// frame or layer count no host gives. Work that reads the host compares two
// readings of the count to tell whether it met one.
void NoteUnexpectedAnswer();
// Answers noted since the plug-in was loaded (modulo 2^32).
uint32_t UnexpectedAnswerCount();

// Record saves, creations and deletions that the host accepted (answered
// non-zero) since the plug-in was loaded (modulo 2^32): two readings tell
// whether the work between them changed a record.
uint32_t AcceptedWriteCount();

// Tells whether an unexpected answer was noted since the watch was made.
class AnswerWatch {
 public:
  AnswerWatch() : start(UnexpectedAnswerCount()) {}
  bool SawUnexpectedAnswer() const { return UnexpectedAnswerCount() != start; }

 private:
  uint32_t start;
};

// Forgets every lookup and the nesting count, as a fresh load of the plug-in
// would. The plug-in never calls it; in-process tests do, between host setups.
void ResetForTesting();

}  // namespace hostbridge
