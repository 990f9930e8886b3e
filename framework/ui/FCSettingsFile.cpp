#include "framework/ui/FCSettingsFile.h"

#include <algorithm>

#include "host/Platform.h"

namespace {

constexpr char16_t kFolderName[] = u"\\Ostrel Copy Part Layout";
constexpr char16_t kFileName[] = u"\\Settings.ini";
constexpr char16_t kSettingsSection[] = u"Settings";
constexpr char16_t kRestsKey[] = u"MultiMeasureRests";
// One section per dialog, in the order of FCSettingsFile::Dialog.
constexpr const char16_t* kDialogSections[] = {u"Copy Dialog", u"Copy to Several Parts Dialog"};
static_assert(sizeof(kDialogSections) / sizeof(kDialogSections[0]) == FCSettingsFile::kDialogCount,
              "a section name for every dialog");
constexpr char16_t kLeftKey[] = u"Left";
constexpr char16_t kTopKey[] = u"Top";
constexpr char16_t kWidthKey[] = u"Width";
constexpr char16_t kHeightKey[] = u"Height";
// Room for any value that makes sense and a little more, so that a longer
// one is seen as too long instead of cut to a valid one.
constexpr DWORD kValueUnits = 16;
// How much of the caption must be on a screen for the user to grab it.
constexpr LONG kVisibleCaptionWidth = 40;

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

uint32_t Length(const char16_t* text) {
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// Appends text to the buffer of kPathUnits; false when it does not fit.
bool Append(char16_t* buffer, uint32_t units, const char16_t* text) {
  uint32_t at = Length(buffer);
  uint32_t more = Length(text);
  if (at + more + 1 > units) return false;
  std::copy(text, text + more + 1, buffer + at);
  return true;
}

// The profile value, or an empty text when there is none.
void ReadValue(const char16_t* section, const char16_t* key, const char16_t* file,
               char16_t (&value)[kValueUnits]) {
  value[0] = 0;
  GetPrivateProfileStringW(Wide(section), Wide(key), L"", reinterpret_cast<wchar_t*>(value),
                           kValueUnits, Wide(file));
}

bool SamePlacement(const FCSettingsFile::Placement& a, const FCSettingsFile::Placement& b) {
  if (a.known != b.known) return false;
  return !a.known || (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
}

}  // namespace

FCSettingsFile::FCSettingsFile() {
  folder[0] = 0;
  path[0] = 0;
}

const char* FCSettingsFile::ClassName() const { return "FCSettingsFile"; }

bool FCSettingsFile::ParseInteger(const char16_t* text, int32_t low, int32_t high, int32_t* value) {
  if (text == nullptr || value == nullptr) return false;
  bool negative = text[0] == u'-';
  const char16_t* digit = negative ? text + 1 : text;
  int32_t number = 0;
  int32_t count = 0;
  for (; *digit != 0; ++digit, ++count) {
    if (*digit < u'0' || *digit > u'9' || count == 6) return false;
    number = number * 10 + (*digit - u'0');
  }
  if (count == 0) return false;
  if (negative) number = -number;
  if (number < low || number > high) return false;
  *value = number;
  return true;
}

bool FCSettingsFile::IsOnAScreen(const Placement& placement) {
  if (!placement.known) return false;
  // The caption strip, as tall as the caption and the sizing border above it.
  RECT caption = {placement.x, placement.y, placement.x + placement.width,
                  placement.y + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME)};
  HMONITOR monitor = MonitorFromRect(&caption, MONITOR_DEFAULTTONULL);
  if (monitor == nullptr) return false;
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) return false;
  RECT visible = {};
  if (!IntersectRect(&visible, &caption, &info.rcWork)) return false;
  return visible.right - visible.left >= std::min<LONG>(kVisibleCaptionWidth, placement.width) &&
         visible.top == caption.top;
}

bool FCSettingsFile::SameValues(const Values& a, const Values& b) {
  if (a.multiMeasureRests != b.multiMeasureRests) return false;
  for (int dialog = 0; dialog < kDialogCount; ++dialog)
    if (!SamePlacement(a.placements[dialog], b.placements[dialog])) return false;
  return true;
}

bool FCSettingsFile::FindPath() {
  folder[0] = 0;
  path[0] = 0;
  DWORD length =
      GetEnvironmentVariableW(L"APPDATA", reinterpret_cast<wchar_t*>(folder), kPathUnits);
  // 0: no such variable; kPathUnits or more: too long (the size it needs).
  if (length == 0 || length >= kPathUnits || !Append(folder, kPathUnits, kFolderName) ||
      !Append(path, kPathUnits, folder) || !Append(path, kPathUnits, kFileName)) {
    folder[0] = 0;
    path[0] = 0;
    return false;
  }
  return true;
}

// A section with none of the four keys is a placement not known; one with
// some of them, or a value out of range, is nonsense.
bool FCSettingsFile::ReadPlacement(const char16_t* section, Placement* placement) const {
  char16_t left[kValueUnits], top[kValueUnits], width[kValueUnits], height[kValueUnits];
  ReadValue(section, kLeftKey, path, left);
  ReadValue(section, kTopKey, path, top);
  ReadValue(section, kWidthKey, path, width);
  ReadValue(section, kHeightKey, path, height);
  *placement = Placement();
  if (left[0] == 0 && top[0] == 0 && width[0] == 0 && height[0] == 0) return true;
  Placement read;
  read.known = true;
  if (!ParseInteger(left, kMinCoordinate, kMaxCoordinate, &read.x) ||
      !ParseInteger(top, kMinCoordinate, kMaxCoordinate, &read.y) ||
      !ParseInteger(width, 1, kMaxSize, &read.width) ||
      !ParseInteger(height, 1, kMaxSize, &read.height))
    return false;
  *placement = read;
  return true;
}

void FCSettingsFile::Load() {
  values = Values();
  saved = Values();
  fileHoldsSaved = false;
  damaged = false;
  fromFile = false;
  if (!FindPath()) return;
  if (GetFileAttributesW(Wide(path)) == INVALID_FILE_ATTRIBUTES) return;

  // A value that makes no sense keeps its default and marks the file as
  // one to write anew; the file's other values are the user's all the same.
  Values read;
  char16_t rests[kValueUnits];
  ReadValue(kSettingsSection, kRestsKey, path, rests);
  int32_t restsValue = 0;
  if (ParseInteger(rests, 0, 1, &restsValue))
    read.multiMeasureRests = restsValue == 1;
  else
    damaged = true;
  for (int dialog = 0; dialog < kDialogCount; ++dialog)
    if (!ReadPlacement(kDialogSections[dialog], &read.placements[dialog])) damaged = true;
  saved = read;
  fileHoldsSaved = !damaged;
  // Screens change between sessions: a placement off every screen now is
  // not used, and the file keeps it until the next Save.
  for (Placement& placement : read.placements)
    if (placement.known && !IsOnAScreen(placement)) placement = Placement();
  values = read;
  fromFile = true;
}

bool FCSettingsFile::WriteValue(const char16_t* section, const char16_t* key, int32_t value) const {
  char16_t text[kValueUnits];
  char16_t reversed[kValueUnits];
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  uint32_t count = 0;
  do {
    reversed[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  uint32_t at = 0;
  if (value < 0) text[at++] = u'-';
  while (count > 0) text[at++] = reversed[--count];
  text[at] = 0;
  return WritePrivateProfileStringW(Wide(section), Wide(key), Wide(text), Wide(path)) != 0;
}

bool FCSettingsFile::Save() {
  if (path[0] == 0 && !FindPath()) return false;
  if (fileHoldsSaved && SameValues(values, saved)) return true;
  // Nothing of a damaged or older file is left: the file is written afresh.
  CreateDirectoryW(Wide(folder), nullptr);
  DeleteFileW(Wide(path));
  fileHoldsSaved = false;
  bool written = WriteValue(kSettingsSection, kRestsKey, values.multiMeasureRests ? 1 : 0);
  for (int dialog = 0; dialog < kDialogCount && written; ++dialog) {
    const Placement& placement = values.placements[dialog];
    // A placement that could not be read back is not written.
    if (!placement.known || placement.x < kMinCoordinate || placement.x > kMaxCoordinate ||
        placement.y < kMinCoordinate || placement.y > kMaxCoordinate || placement.width < 1 ||
        placement.width > kMaxSize || placement.height < 1 || placement.height > kMaxSize)
      continue;
    const char16_t* section = kDialogSections[dialog];
    written = WriteValue(section, kLeftKey, placement.x) &&
              WriteValue(section, kTopKey, placement.y) &&
              WriteValue(section, kWidthKey, placement.width) &&
              WriteValue(section, kHeightKey, placement.height);
  }
  if (!written) return false;
  saved = values;
  fileHoldsSaved = true;
  damaged = false;
  return true;
}
