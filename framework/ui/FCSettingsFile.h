// What the plug-in remembers for the user from one host session to the
// next: the multi-measure rests choice and where and how large each dialog
// was left. It lives in a small INI file in the user's application-data
// folder, read and written through KERNEL32's profile functions, so that no
// other system DLL is needed:
//
//   %APPDATA%\Ostrel Copy Part Layout\Settings.ini
//
//   [Settings]
//   MultiMeasureRests=1
//   [Copy Dialog]
//   Left=120
//   Top=80
//   Width=460
//   Height=260
//
// A dialog whose placement is not known has no section.
#pragma once

#include <cstdint>

#include "framework/core/FCBase.h"

class FCSettingsFile : public __FCBase {
 public:
  enum Dialog { kCopyDialog, kCopyToPartsDialog, kDialogCount };

  // A dialog's window in screen pixels: its top-left corner and its size.
  struct Placement {
    bool known = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  struct Values {
    bool multiMeasureRests = true;
    Placement placements[kDialogCount];
  };

  // The limits of a value that makes sense: Windows keeps window
  // coordinates within 16 bits.
  static constexpr int32_t kMinCoordinate = -32768;
  static constexpr int32_t kMaxCoordinate = 32767;
  static constexpr int32_t kMaxSize = 32767;

  FCSettingsFile();
  // not copyable, not moveable (one object stands for the file)
  FCSettingsFile(const FCSettingsFile&) = delete;
  FCSettingsFile& operator=(const FCSettingsFile&) = delete;

  const char* ClassName() const override;

  // Reads the user's file. A missing file leaves the defaults. Each value is
  // judged alone: one that makes no sense (or is missing) keeps its default,
  // a dialog's placement counting as one value, and every other value of
  // the file stands; the next Save then writes the file anew. A placement
  // that would put the dialog's caption on no screen is forgotten: the
  // dialog opens in its usual place.
  void Load();
  // Writes the values as a fresh file, unless the file holds them already.
  // False when there is no application-data folder or writing failed.
  bool Save();

  // The values Save writes; Load fills them in.
  Values values;

  // The last Load found a value in the file that it ignored.
  bool WasDamaged() const { return damaged; }
  // The values came from the user's file (else they are the defaults); a
  // value the file held no sense for is its default all the same.
  bool CameFromFile() const { return fromFile; }
  // The file's full name; empty when the user has no application-data folder.
  const char16_t* GetPath() const { return path; }

  // A decimal integer in [low, high]: an optional minus and 1 to 6 digits,
  // nothing else. False leaves *value as it was.
  static bool ParseInteger(const char16_t* text, int32_t low, int32_t high, int32_t* value);
  // Whether a dialog placed so shows a good piece of its caption on a screen.
  static bool IsOnAScreen(const Placement& placement);
  static bool SameValues(const Values& a, const Values& b);

 private:
  // MAX_PATH units for the folder and the file name: longer paths are not
  // handed to the profile functions.
  static constexpr uint32_t kPathUnits = 260;

  bool FindPath();
  bool ReadPlacement(const char16_t* section, Placement* placement) const;
  bool WriteValue(const char16_t* section, const char16_t* key, int32_t value) const;

  // What the file holds as far as this object knows; fileHoldsSaved is
  // false until it has been read or written without a fault.
  Values saved;
  bool fileHoldsSaved = false;
  bool damaged = false;
  bool fromFile = false;
  char16_t folder[kPathUnits];
  char16_t path[kPathUnits];
};
