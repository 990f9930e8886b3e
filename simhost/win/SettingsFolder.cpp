/*
 * Points the process's APPDATA at a temp folder on construction; destruction empties and removes
 * that folder, then restores the variable.
 */
#include "simhost/win/SettingsFolder.h"

#include <windows.h>

namespace simhost {

namespace {

constexpr wchar_t kPluginFolder[] = L"\\Ostrel Copy Part Layout";
constexpr wchar_t kSettingsFile[] = L"\\Settings.ini";

}  // namespace

SettingsFolder::SettingsFolder() {
  wchar_t buffer[32768];
  DWORD length = GetEnvironmentVariableW(L"APPDATA", buffer, 32768);
  // 0 means unset or empty; a value too long for the buffer gives the size needed, at least 32768.
  hadPrevious_ = length > 0 && length < 32768;
  if (hadPrevious_) previous_.assign(buffer, length);
  length = GetTempPathW(MAX_PATH, buffer);
  appData_.assign(buffer, length);
  appData_ += L"ostrel-appdata-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(appData_.c_str(), nullptr);
  // A folder left by an earlier process with the same ID may still hold settings.
  Clear();
  SetEnvironmentVariableW(L"APPDATA", appData_.c_str());
}

SettingsFolder::~SettingsFolder() {
  Clear();
  RemoveDirectoryW(appData_.c_str());
  // A null value deletes the variable.
  SetEnvironmentVariableW(L"APPDATA", hadPrevious_ ? previous_.c_str() : nullptr);
}

std::wstring SettingsFolder::SettingsFile() const {
  return appData_ + kPluginFolder + kSettingsFile;
}

void SettingsFolder::Clear() const {
  DeleteFileW(SettingsFile().c_str());
  // RemoveDirectoryW takes only an empty folder, so the file goes first.
  RemoveDirectoryW((appData_ + kPluginFolder).c_str());
}

}  // namespace simhost
