// The plug-in's session: the one object that owns what the plug-in keeps
// while the host uses it. The first command creates it, the teardown ends
// it. It owns the UI services, the user's settings, the one multi-measure
// rests choice of both dialogs and the two dialogs, which it creates on
// first use and which know it only as the small interface of what they may
// ask for (__FCDialogSession).
#pragma once

#include <cstdint>

#include "dialogs/win/FCDialogSession.h"
#include "framework/ui/FCSettingsFile.h"
#include "framework/ui/FCUI.h"
#include "host/Platform.h"

class FCCopyPartDialog;
class FCCopyToPartsDialog;

class FCPluginSession final : public __FCDialogSession {
 public:
  // FinaleExtensionInvoke: opens the copy dialog, or brings it to the front,
  // creating the session first. The owner handed over by the command that
  // created the session stays its owner.
  static void RunCommand(HWND owner);
  // FinaleExtensionTerminate: closes the dialogs as the user closes them and
  // saves the settings; from then on the session is ending. It is freed,
  // with everything it owns, once every call into the plug-in has returned
  // (at once unless a box or a host call of the plug-in's code is open); a
  // command before then does nothing.
  static void TearDown();
  // FinaleExtensionInit: the rests choice a new session starts with (false
  // when the plug-in is loaded), and the live session's.
  static void RememberRestsChoiceAtStart(bool withRests);

  // not copyable, not moveable
  FCPluginSession(const FCPluginSession&) = delete;
  FCPluginSession& operator=(const FCPluginSession&) = delete;
  FCPluginSession(FCPluginSession&&) = delete;
  FCPluginSession& operator=(FCPluginSession&&) = delete;

  // What the dialogs may ask for.
  FCUI& GetUI() override { return ui; }
  void ShowCopyToPartsDialog() override;
  bool GetRestsChoice() const override { return restsChoice; }
  void RememberRestsChoice(bool withRests) override { restsChoice = withRests; }
  void ShareRestsChoice(bool withRests) override;
  FCResourceWindow* BoxOwnerFor(FCResourceWindow* dialog) override;
  void SaveSettings() override;
  void BeginCopy() override;
  void EndCopy() override;
  bool IsCopying() const override { return copiesRunning > 0; }
  bool IsEnding() const override { return ending; }

 private:
  explicit FCPluginSession(HWND owner);
  ~FCPluginSession();
  // Frees the session that ended; deferred until no call into the plug-in
  // runs any more.
  static void DeleteEnded() noexcept;

  // Shows the copy dialog, creating it first.
  void ShowCopyDialog();
  // The dialogs closed as the user closes them, so that their placements and
  // choices are kept, and the settings saved.
  void CloseEverything();

  FCUI ui;
  FCSettingsFile settings;
  bool restsChoice;
  FCCopyPartDialog* copyDialog = nullptr;            // owned; created by the first command
  FCCopyToPartsDialog* copyToPartsDialog = nullptr;  // owned; created when first asked for
  int32_t copiesRunning = 0;
  bool ending = false;
};
