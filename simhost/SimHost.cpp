/*
 * Keeps the one host object of the process and its fault injection: ThrowAt arms a countdown that
 * Called lowers by one at each matching call.
 */
#include "simhost/SimHost.h"

#include <exception>
#include <new>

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
  ThrowAt("", 0);
  refuseHook_ = nullptr;
  answerHook_ = nullptr;
}

void SimHost::SetMissing(const std::string& function, bool missing) {
  if (missing)
    missing_.insert(function);
  else
    missing_.erase(function);
}

bool SimHost::IsMissing(const std::string& function) const { return missing_.count(function) != 0; }

void SimHost::ThrowAt(const std::string& function, int n) {
  throwingFunction_ = function;
  callsBeforeThrow_ = n;
}

void SimHost::Called(const std::string& function) {
  if (callsBeforeThrow_ <= 0 || function != throwingFunction_) return;
  // During unwinding, a second exception that escaped a destructor would end the process through
  // std::terminate.
  if (std::uncaught_exceptions() > 0) return;
  if (--callsBeforeThrow_ == 0) throw std::bad_alloc();
}

}  // namespace simhost
