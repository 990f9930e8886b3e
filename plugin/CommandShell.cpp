#include "plugin/CommandShell.h"

#include <new>

#include "framework/ui/FCUI.h"
#include "plugin/FCCopyPartDialog.h"

namespace {

// Created by the first invocation, destroyed by the teardown.
FCUI* uiInstance = nullptr;
FCCopyPartDialog* dialogInstance = nullptr;

}  // namespace

void RunCommand(HWND owner) {
  // The owner handed over first stays the owner for good.
  if (uiInstance == nullptr) uiInstance = new (std::nothrow) FCUI(owner);
  if (uiInstance == nullptr) return;

  if (dialogInstance == nullptr) {
    dialogInstance = new (std::nothrow) FCCopyPartDialog(uiInstance);
    if (dialogInstance == nullptr) return;
    try {
      dialogInstance->CreateControls();
    } catch (...) {
      // A dialog without all its controls must never open: the next
      // invocation starts afresh.
      delete dialogInstance;
      dialogInstance = nullptr;
      throw;
    }
  }
  dialogInstance->ShowModeless(uiInstance->GetOwnerWindowHandle());
}

void TearDown() {
  if (dialogInstance != nullptr) {
    if (dialogInstance->GetWindowHandle() != nullptr)
      KillTimer(dialogInstance->GetWindowHandle(), FCCopyPartDialog::kPollTimerID);
    delete dialogInstance;
    dialogInstance = nullptr;
  }
  delete uiInstance;
  uiInstance = nullptr;
}
