/*
 * Fixes one folder name per process in the constructor, from which the file paths and the cleanup
 * derive, and saves each variable's old value before overwriting it so that the destructor can put
 * it back.
 */
#include "simhost/win/SettingsFolder.h"

#include <windows.h>

namespace simhost {

namespace {

constexpr wchar_t kPluginFolder[] = L"\\Ostrel Copy Part Layout";
constexpr wchar_t kSettingsFile[] = L"\\Settings.ini";
constexpr wchar_t kTraceFile[] = L"\\Ostrel Copy Part Layout trace.txt";

}  // namespace

SettingsFolder::SettingsFolder() {
  wchar_t buffer[32768];
  const DWORD length = GetTempPathW(MAX_PATH, buffer);
  appData_.assign(buffer, length);
  // GetTempPathW's result ends in a backslash, so process 1234 gets ostrel-appdata-1234 inside the
  // temp folder.
  appData_ += L"ostrel-appdata-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(appData_.c_str(), nullptr);
  // An earlier process with the same ID may have left files here.
  Clear();
  for (Variable& variable : variables_) {
    const DWORD kept = GetEnvironmentVariableW(variable.name, buffer, 32768);
    // Zero means unset or empty; the destructor then deletes the variable by passing null.
    variable.hadPrevious = kept > 0 && kept < 32768;
    if (variable.hadPrevious) variable.previous.assign(buffer, kept);
    SetEnvironmentVariableW(variable.name, appData_.c_str());
  }
}

SettingsFolder::~SettingsFolder() {
  Clear();
  RemoveDirectoryW(appData_.c_str());
  for (const Variable& variable : variables_)
    SetEnvironmentVariableW(variable.name,
                            variable.hadPrevious ? variable.previous.c_str() : nullptr);
}

std::wstring SettingsFolder::SettingsFile() const {
  return appData_ + kPluginFolder + kSettingsFile;
}

std::wstring SettingsFolder::TraceFile() const { return appData_ + kTraceFile; }

void SettingsFolder::Clear() const {
  DeleteFileW(SettingsFile().c_str());
  DeleteFileW(TraceFile().c_str());
  // RemoveDirectoryW takes only an empty folder, so the settings file goes first.
  RemoveDirectoryW((appData_ + kPluginFolder).c_str());
}

}  // namespace simhost
