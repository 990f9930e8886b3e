// The stand-in host: one model of the host that the plug-in meets, in-process
// in native tests and as the FINALE.EXE program (or a test program that is the
// host) under Wine.
//
// The host functions (HostExports.cpp) record each call in the log and hand it
// to the part of the model that answers it: the documents with their records,
// parts and note-entry frames; the edit history; the dialog service.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "simhost/CallLog.h"
#include "simhost/DialogService.h"
#include "simhost/Document.h"
#include "simhost/EditHistory.h"

namespace simhost {

class SimHost {
 public:
  // The one host of this process.
  static SimHost& Get();

  // Back to a fresh host: an empty document, nothing logged, answering as
  // "FINALE.EXE", every function offered.
  void Reset();

  CallLog& Log() { return log_; }
  DocumentStore& Documents() { return documents_; }
  EditHistory& Edits() { return edits_; }
  DialogService& Dialogs() { return dialogs_; }

  // The module name the host answers to in GetModuleHandleA ("FINALE.EXE",
  // "FINDEMO.EXE", or "" for a process without a host). Native build only: a
  // Windows program has the name of its file.
  void SetModuleName(const std::string& name) { moduleName_ = name; }
  const std::string& ModuleName() const { return moduleName_; }

  // A host function that this host does not offer: GetProcAddress finds no
  // address for it (native build).
  void SetMissing(const std::string& function, bool missing = true);
  bool IsMissing(const std::string& function) const;

  // A host call that throws, standing in for any failure that unwinds
  // through the plug-in: counted from now, the n-th call of `function`
  // (after it is logged, before the host acts on it) throws std::bad_alloc.
  // Calls made while an exception is already on its way are not counted and
  // answer as usual. For the plug-in's code built into the test program:
  // nothing may unwind into a real plug-in DLL. 0 throws nothing.
  void ThrowAt(const std::string& function, int n);
  // Each host function tells the host it was called.
  void Called(const std::string& function);

  // Lets a test play a host that answers as it likes, at every host call
  // once it is logged: before the model acts on it, a refusal answers it
  // with 0 (a null pointer) and the model does nothing; after the model
  // answered, the answer hook may replace the result (a pointer as its
  // integer value) and change what the call's arguments point at. Reset
  // forgets both.
  typedef std::function<bool(const HostCall& call)> RefuseHook;
  typedef std::function<void(const HostCall& call, intptr_t* result)> AnswerHook;
  void SetRefuseHook(RefuseHook hook) { refuseHook_ = std::move(hook); }
  void SetAnswerHook(AnswerHook hook) { answerHook_ = std::move(hook); }
  bool HasAnswerHooks() const { return refuseHook_ || answerHook_; }
  bool RefusesCall(const HostCall& call) const { return refuseHook_ && refuseHook_(call); }
  intptr_t Answer(const HostCall& call, intptr_t result) const {
    if (answerHook_) answerHook_(call, &result);
    return result;
  }

 private:
  SimHost() = default;

  CallLog log_;
  DocumentStore documents_;
  EditHistory edits_{documents_};
  DialogService dialogs_;
  std::string moduleName_ = "FINALE.EXE";
  std::set<std::string> missing_;
  std::string throwingFunction_;
  int callsBeforeThrow_ = 0;
  RefuseHook refuseHook_;
  AnswerHook answerHook_;
};

}  // namespace simhost
