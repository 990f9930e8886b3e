// The stand-in host: one model of the host that the plug-in meets, in-process
// in native tests and as the FINALE.EXE program (or a test program that is the
// host) under Wine.
//
// The host functions (HostExports.cpp) record each call in the log and hand it
// to the part of the model that answers it: the documents with their records,
// parts and note-entry frames; the edit history; the dialog service.
#pragma once

#include <cstdint>
#include <set>
#include <string>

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

 private:
  SimHost() = default;

  CallLog log_;
  DocumentStore documents_;
  EditHistory edits_{documents_};
  DialogService dialogs_;
  std::string moduleName_ = "FINALE.EXE";
  std::set<std::string> missing_;
};

}  // namespace simhost
