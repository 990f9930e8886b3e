// What a dialog of the plug-in may ask of the session that owns it, and
// nothing more: the UI services, the other dialog, the one multi-measure
// rests choice, the window a box is shown over, the saving of the settings,
// whether a copy runs, and whether the session is ending (the contract of
// copy/FCCopySession.h: after every box, and wherever else control left the
// dialog, a dialog looks at IsEnding and, once it is true, shows and asks
// nothing more). The session creates each dialog with itself as this
// interface and outlives the dialogs it owns.
#pragma once

#include "copy/FCCopySession.h"

class FCUI;
class FCResourceWindow;

class __FCDialogSession : public __FCCopySession {
 public:
  // The UI services: the owner window handed over by the host, the boxes.
  virtual FCUI& GetUI() = 0;
  // Opens the several-parts dialog, or brings it to the front.
  virtual void ShowCopyToPartsDialog() = 0;

  // The multi-measure rests choice both dialogs start with and show.
  virtual bool GetRestsChoice() const = 0;
  // Remembers the choice, for the next window that opens.
  virtual void RememberRestsChoice(bool withRests) = 0;
  // Remembers the choice and shows it at once in every dialog that is open.
  virtual void ShareRestsChoice(bool withRests) = 0;

  // The window a message box of `dialog` is shown over: `dialog` while its
  // window is visible, else another visible dialog of the session, the copy
  // dialog first; null (the host's window) when none is.
  virtual FCResourceWindow* BoxOwnerFor(FCResourceWindow* dialog) = 0;
  // Writes the remembered choice and the dialogs' placements to the user's
  // settings file; asked for by each dialog when it closes.
  virtual void SaveSettings() = 0;

  // A copy of either dialog runs, from the press of its button until its
  // last box is closed. While one does, every dialog of the session is
  // disabled (see __FCCopyInProgress).
  virtual void BeginCopy() = 0;
  virtual void EndCopy() = 0;
  virtual bool IsCopying() const = 0;

 protected:
  ~__FCDialogSession() = default;
};
