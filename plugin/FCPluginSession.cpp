#include "plugin/FCPluginSession.h"

#include <new>

#include "dialogs/win/FCCopyPartDialog.h"
#include "dialogs/win/FCCopyToPartsDialog.h"
#include "framework/ui/FCEntryScope.h"

namespace {

// The session while there is one; a plain pointer, so nothing runs at load.
FCPluginSession* currentSession = nullptr;
// The rests choice a new session starts with when the settings file has
// none: false at load, true after FinaleExtensionInit, and what the last
// session ended with.
bool restsChoiceAtStart = false;

// The dialog's placement as the settings keep it: the placement it
// remembers now, if any.
void KeepPlacement(const FCResourceWindow* dialog, FCSettingsFile::Placement& kept) {
  if (dialog != nullptr &&
      dialog->GetRememberedPlacement(&kept.x, &kept.y, &kept.width, &kept.height))
    kept.known = true;
}

// A dialog with all its controls, or null; a failed creation leaves nothing
// half-built, so the next request starts afresh. It opens where the user
// left it in an earlier session.
template <typename Dialog>
Dialog* NewDialog(__FCDialogSession& session, const FCSettingsFile::Placement& kept) {
  Dialog* dialog = new (std::nothrow) Dialog(session);
  if (dialog == nullptr) return nullptr;
  try {
    dialog->CreateControls();
  } catch (...) {
    delete dialog;
    throw;
  }
  if (kept.known) dialog->RememberPlacement(kept.x, kept.y, kept.width, kept.height);
  return dialog;
}

// Closes an open window as the user closes it (so its placement and choices
// are kept and saved); the window object stops its own polling whenever it
// lets go of its window.
void CloseAsTheUserDoes(FCResourceWindow* dialog) {
  if (dialog != nullptr && dialog->GetWindowHandle() != nullptr && !dialog->IsClosed() &&
      IsWindow(dialog->GetWindowHandle()))
    dialog->CloseWindow();
}

}  // namespace

void FCPluginSession::RunCommand(HWND owner) {
  // A session that ended but is not freed yet opens nothing more.
  if (currentSession != nullptr && currentSession->ending) return;
  if (currentSession == nullptr) currentSession = new (std::nothrow) FCPluginSession(owner);
  if (currentSession == nullptr) return;
  currentSession->ShowCopyDialog();
}

// The teardown may come while a copy waits in one of its boxes, whose loop
// dispatched the host's call: the copy then sees the session ending when
// the box returns and unwinds as cancelled, and only then is the session
// freed. Its windows end now, so that no box stays open over a dialog of a
// plug-in the host has ended.
void FCPluginSession::TearDown() {
  if (currentSession == nullptr || currentSession->ending) return;
  currentSession->ending = true;
  currentSession->CloseEverything();
  restsChoiceAtStart = currentSession->restsChoice;
  FCEntryScope::Defer(&DeleteEnded);
}

void FCPluginSession::DeleteEnded() noexcept {
  FCPluginSession* ended = currentSession;
  currentSession = nullptr;
  delete ended;
}

void FCPluginSession::RememberRestsChoiceAtStart(bool withRests) {
  restsChoiceAtStart = withRests;
  if (currentSession != nullptr) currentSession->restsChoice = withRests;
}

// The user's settings are read once, at the first command.
FCPluginSession::FCPluginSession(HWND owner) : ui(owner), restsChoice(restsChoiceAtStart) {
  settings.Load();
  // Without a file the choice stays as the entry points set it.
  if (settings.CameFromFile()) restsChoice = settings.values.multiMeasureRests;
}

// The dialogs go first: they end windows that still exist and use the UI
// services until they are gone.
FCPluginSession::~FCPluginSession() {
  delete copyDialog;
  delete copyToPartsDialog;
}

void FCPluginSession::ShowCopyDialog() {
  if (copyDialog == nullptr)
    copyDialog =
        NewDialog<FCCopyPartDialog>(*this, settings.values.placements[FCSettingsFile::kCopyDialog]);
  if (copyDialog == nullptr) return;
  copyDialog->ShowModeless(ui.GetOwnerWindowHandle());
}

void FCPluginSession::ShowCopyToPartsDialog() {
  if (copyToPartsDialog == nullptr)
    copyToPartsDialog = NewDialog<FCCopyToPartsDialog>(
        *this, settings.values.placements[FCSettingsFile::kCopyToPartsDialog]);
  if (copyToPartsDialog == nullptr) return;
  copyToPartsDialog->ShowModeless(ui.GetOwnerWindowHandle());
}

void FCPluginSession::ShareRestsChoice(bool withRests) {
  restsChoice = withRests;
  if (copyDialog != nullptr) copyDialog->ShowRestsChoice();
  if (copyToPartsDialog != nullptr) copyToPartsDialog->ShowRestsChoice();
}

FCResourceWindow* FCPluginSession::BoxOwnerFor(FCResourceWindow* dialog) {
  for (FCResourceWindow* candidate : {dialog, static_cast<FCResourceWindow*>(copyDialog),
                                      static_cast<FCResourceWindow*>(copyToPartsDialog)})
    if (candidate != nullptr && candidate->GetWindowHandle() != nullptr &&
        IsWindowVisible(candidate->GetWindowHandle()))
      return candidate;
  return nullptr;
}

void FCPluginSession::SaveSettings() {
  settings.values.multiMeasureRests = restsChoice;
  KeepPlacement(copyDialog, settings.values.placements[FCSettingsFile::kCopyDialog]);
  KeepPlacement(copyToPartsDialog, settings.values.placements[FCSettingsFile::kCopyToPartsDialog]);
  settings.Save();
}

void FCPluginSession::BeginCopy() {
  if (copiesRunning++ != 0) return;
  if (copyDialog != nullptr) copyDialog->HoldDisabled(true);
  if (copyToPartsDialog != nullptr) copyToPartsDialog->HoldDisabled(true);
}

void FCPluginSession::EndCopy() {
  if (--copiesRunning != 0) return;
  if (copyDialog != nullptr) copyDialog->HoldDisabled(false);
  if (copyToPartsDialog != nullptr) copyToPartsDialog->HoldDisabled(false);
}

void FCPluginSession::CloseEverything() {
  CloseAsTheUserDoes(copyDialog);
  CloseAsTheUserDoes(copyToPartsDialog);
  // Also when no dialog was open: a damaged file is written anew.
  SaveSettings();
}
