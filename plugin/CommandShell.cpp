#include "plugin/CommandShell.h"

#include <new>

#include "dialogs/FCCopyPartDialog.h"
#include "dialogs/FCCopyToPartsDialog.h"
#include "framework/ui/FCSettingsFile.h"
#include "framework/ui/FCUI.h"
#include "plugin/PluginGlobals.h"

namespace {

// Created by the first invocation, destroyed by the teardown.
FCUI* uiInstance = nullptr;
FCCopyPartDialog* dialogInstance = nullptr;
// Created the first time the copy dialog asks for it.
FCCopyToPartsDialog* copyToPartsInstance = nullptr;
// The user's remembered choices, read by the first invocation.
FCSettingsFile* settingsInstance = nullptr;

void LoadSettings() {
  if (settingsInstance != nullptr) return;
  settingsInstance = new (std::nothrow) FCSettingsFile();
  if (settingsInstance == nullptr) return;
  settingsInstance->Load();
  // Without a file the choice stays as the entry points set it.
  if (settingsInstance->CameFromFile())
    rememberedMultiMeasureRests = settingsInstance->values.multiMeasureRests;
}

// The dialog's placement as the settings keep it: the placement it
// remembers now, if any.
void KeepPlacement(const FCResourceWindow* dialog, FCSettingsFile::Dialog slot) {
  FCSettingsFile::Placement& kept = settingsInstance->values.placements[slot];
  if (dialog != nullptr &&
      dialog->GetRememberedPlacement(&kept.x, &kept.y, &kept.width, &kept.height))
    kept.known = true;
}

// A dialog with all its controls, or null; a failed creation leaves nothing
// half-built, so the next request starts afresh.
// It opens where the user left it in an earlier session.
template <typename Dialog>
Dialog* NewDialog(FCSettingsFile::Dialog slot) {
  Dialog* dialog = new (std::nothrow) Dialog(uiInstance);
  if (dialog == nullptr) return nullptr;
  try {
    dialog->CreateControls();
  } catch (...) {
    delete dialog;
    throw;
  }
  if (settingsInstance != nullptr && settingsInstance->values.placements[slot].known) {
    const FCSettingsFile::Placement& kept = settingsInstance->values.placements[slot];
    dialog->RememberPlacement(kept.x, kept.y, kept.width, kept.height);
  }
  return dialog;
}

// Closes an open window as the user closes it (so its placement and choices
// are kept and saved), then deletes the dialog; the window object stops its
// own polling whenever it lets go of its window.
template <typename Dialog>
void DeleteDialog(Dialog*& dialog) {
  if (dialog == nullptr) return;
  if (dialog->GetWindowHandle() != nullptr && !dialog->IsClosed() &&
      IsWindow(dialog->GetWindowHandle()))
    dialog->CloseWindow();
  delete dialog;
  dialog = nullptr;
}

}  // namespace

void RunCommand(HWND owner) {
  // The owner handed over first stays the owner for good.
  if (uiInstance == nullptr) uiInstance = new (std::nothrow) FCUI(owner);
  if (uiInstance == nullptr) return;
  // Like the objects below, the settings are complete or the command does
  // nothing and the next invocation tries again.
  LoadSettings();
  if (settingsInstance == nullptr) return;

  if (dialogInstance == nullptr)
    dialogInstance = NewDialog<FCCopyPartDialog>(FCSettingsFile::kCopyDialog);
  if (dialogInstance == nullptr) return;
  dialogInstance->ShowModeless(uiInstance->GetOwnerWindowHandle());
}

void ShowCopyToPartsDialog() {
  if (uiInstance == nullptr) return;
  if (copyToPartsInstance == nullptr)
    copyToPartsInstance = NewDialog<FCCopyToPartsDialog>(FCSettingsFile::kCopyToPartsDialog);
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

void SaveSettings() {
  if (settingsInstance == nullptr) return;
  settingsInstance->values.multiMeasureRests = rememberedMultiMeasureRests;
  KeepPlacement(dialogInstance, FCSettingsFile::kCopyDialog);
  KeepPlacement(copyToPartsInstance, FCSettingsFile::kCopyToPartsDialog);
  settingsInstance->Save();
}

void TearDown() {
  DeleteDialog(dialogInstance);
  DeleteDialog(copyToPartsInstance);
  // Also when no dialog was open: a damaged file is written anew.
  SaveSettings();
  delete settingsInstance;
  settingsInstance = nullptr;
  delete uiInstance;
  uiInstance = nullptr;
}
