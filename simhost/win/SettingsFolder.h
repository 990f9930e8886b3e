// The plug-in keeps its settings file under %APPDATA%. Test programs and the
// demonstration must neither read the user's settings nor leave theirs
// behind, and parallel test programs must not share one file: this points
// APPDATA of the running process (where the plug-in reads it) at an empty
// folder of its own in the temp folder while the object lives.
#pragma once

#include <string>

namespace simhost {

class SettingsFolder {
 public:
  SettingsFolder();
  ~SettingsFolder();
  SettingsFolder(const SettingsFolder&) = delete;  // owns the folder
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  // The folder that stands in for %APPDATA%.
  const std::wstring& AppData() const { return appData_; }
  // The plug-in's settings file in it (not necessarily there).
  std::wstring SettingsFile() const;
  // Removes the plug-in's file and folder: the next load starts afresh.
  void Clear() const;

 private:
  std::wstring appData_;
  std::wstring previous_;
  bool hadPrevious_ = false;
};

}  // namespace simhost
