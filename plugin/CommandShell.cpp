#include "plugin/CommandShell.h"

#include <new>

#include "dialogs/FCCopyPartDialog.h"
#include "dialogs/FCCopyToPartsDialog.h"
#include "framework/ui/FCUI.h"
#include "plugin/PluginGlobals.h"

namespace {

// Created by the first invocation, destroyed by the teardown.
FCUI* uiInstance = nullptr;
FCCopyPartDialog* dialogInstance = nullptr;
// Created the first time the copy dialog asks for it.
FCCopyToPartsDialog* copyToPartsInstance = nullptr;

// A dialog with all its controls, or null; a failed creation leaves nothing
// half-built, so the next request starts afresh.
template <typename Dialog>
Dialog* NewDialog() {
  Dialog* dialog = new (std::nothrow) Dialog(uiInstance);
  if (dialog == nullptr) return nullptr;
  try {
    dialog->CreateControls();
  } catch (...) {
    delete dialog;
    throw;
  }
  return dialog;
}

// Kills the dialog's polling timer while its window exists, then deletes it.
template <typename Dialog>
void DeleteDialog(Dialog*& dialog) {
  if (dialog == nullptr) return;
  if (dialog->GetWindowHandle() != nullptr)
    KillTimer(dialog->GetWindowHandle(), Dialog::kPollTimerID);
  delete dialog;
  dialog = nullptr;
}

}  // namespace

void RunCommand(HWND owner) {
  // The owner handed over first stays the owner for good.
  if (uiInstance == nullptr) uiInstance = new (std::nothrow) FCUI(owner);
  if (uiInstance == nullptr) return;

  if (dialogInstance == nullptr) dialogInstance = NewDialog<FCCopyPartDialog>();
  if (dialogInstance == nullptr) return;
  dialogInstance->ShowModeless(uiInstance->GetOwnerWindowHandle());
}

void ShowCopyToPartsDialog() {
  if (uiInstance == nullptr) return;
  if (copyToPartsInstance == nullptr) copyToPartsInstance = NewDialog<FCCopyToPartsDialog>();
  if (copyToPartsInstance == nullptr) return;
  copyToPartsInstance->ShowModeless(uiInstance->GetOwnerWindowHandle());
}

void ShareRestsChoice(bool withRests) {
  rememberedMultiMeasureRests = withRests;
  if (dialogInstance != nullptr) dialogInstance->ShowRestsChoice();
  if (copyToPartsInstance != nullptr) copyToPartsInstance->ShowRestsChoice();
}

FCResourceWindow* VisiblePluginDialog() {
  for (FCResourceWindow* dialog : {static_cast<FCResourceWindow*>(dialogInstance),
                                   static_cast<FCResourceWindow*>(copyToPartsInstance)})
    if (dialog != nullptr && dialog->GetWindowHandle() != nullptr &&
        IsWindowVisible(dialog->GetWindowHandle()))
      return dialog;
  return nullptr;
}

void TearDown() {
  DeleteDialog(dialogInstance);
  DeleteDialog(copyToPartsInstance);
  delete uiInstance;
  uiInstance = nullptr;
}
