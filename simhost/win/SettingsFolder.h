// The plug-in keeps its settings file under %APPDATA% and writes a
// diagnostic trace into %TEMP%. Test programs and the demonstration must
// neither read the user's settings nor leave theirs behind, and parallel
// test programs must not share one file: this points APPDATA, TMP and TEMP
// of the running process (where the plug-in reads them) at an empty folder
// of its own in the temp folder while the object lives.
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
  // The plug-in's trace file in it (not necessarily there).
  std::wstring TraceFile() const;
  // Removes the plug-in's files and folder: the next load starts afresh.
  void Clear() const;

 private:
  // An environment variable pointed at the folder, and what it was.
  struct Variable {
    const wchar_t* name;
    std::wstring previous;
    bool hadPrevious = false;
  };

  std::wstring appData_;
  Variable variables_[3] = {{L"APPDATA", L"", false}, {L"TMP", L"", false}, {L"TEMP", L"", false}};
};

}  // namespace simhost
