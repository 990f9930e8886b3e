#include "simhost/SimHost.h"

namespace simhost {

SimHost& SimHost::Get() {
  static SimHost host;
  return host;
}

void SimHost::Reset() {
  log_.Clear();
  documents_.Reset();
  edits_.Reset();
  dialogs_.Reset();
  moduleName_ = "FINALE.EXE";
  missing_.clear();
}

void SimHost::SetMissing(const std::string& function, bool missing) {
  if (missing)
    missing_.insert(function);
  else
    missing_.erase(function);
}

bool SimHost::IsMissing(const std::string& function) const { return missing_.count(function) != 0; }

}  // namespace simhost
