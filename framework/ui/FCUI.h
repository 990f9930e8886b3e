// The plug-in's user-interface services: the window the host handed over as
// owner of the plug-in's dialog and message boxes, and modal error messages.
#pragma once

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"
#include "host/Platform.h"

class FCUI : public __FCBase {
 public:
  explicit FCUI(HWND ownerWindow) : ownerWindowHandle(ownerWindow) {}

  const char* ClassName() const override;

  // The window that owns the plug-in's dialog and message boxes.
  HWND GetOwnerWindowHandle() const { return ownerWindowHandle; }

  // A modal error box owned by the owner window; returns when it is closed.
  // Nothing is shown without a message; a missing or empty title reads "Error".
  void AlertError(const FCString* message, const FCString* title);
  // A modal warning box with a single OK button; nothing without a message.
  void AlertWarning(const FCString* message, const FCString* title);
  // A modal Yes/No question with the warning icon and No as the default
  // button: true only when the user answers Yes.
  bool AskYesNo(const FCString* message, const FCString* title);

 private:
  HWND ownerWindowHandle;
};
