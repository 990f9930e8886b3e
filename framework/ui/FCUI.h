// The plug-in's user-interface services: the window the host handed over as
// owner of the plug-in's dialog, and modal message boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"
#include "host/Platform.h"

class FCResourceWindow;

class FCUI : public __FCBase {
 public:
  explicit FCUI(HWND ownerWindow) : ownerWindowHandle(ownerWindow) {}

  const char* ClassName() const override;

  // The window that owns the plug-in's dialogs.
  HWND GetOwnerWindowHandle() const { return ownerWindowHandle; }

  // Each box is owned by the dialog it is shown over, when that dialog's
  // window is visible, and else by the owner window. Closing the box returns
  // the person to that dialog, active, with the focus on the control that
  // had it. Each returns when the box is closed.

  // A modal error box. Nothing is shown without a message; a missing or empty
  // title reads "Error".
  void AlertError(const FCString* message, const FCString* title, FCResourceWindow* over = nullptr);
  // A modal warning box with a single OK button; nothing without a message.
  void AlertWarning(const FCString* message, const FCString* title,
                    FCResourceWindow* over = nullptr);
  // A modal warning box whose rows are listed below the message, in a list
  // that scrolls when they do not all fit the screen (__FCRowsBox); nothing
  // without a message.
  void AlertWarningWithRows(const FCString* message, const std::vector<std::u16string>& rows,
                            const FCString* title, FCResourceWindow* over = nullptr);
  // A modal Yes/No question with the warning icon and No as the default
  // button: true only when the user answers Yes.
  bool AskYesNo(const FCString* message, const FCString* title, FCResourceWindow* over = nullptr);

 private:
  // The box over `over`, or the owner window; with rows, the rows box.
  int32_t ShowBox(const FCString& message, const char16_t* caption, uint32_t style,
                  FCResourceWindow* over, const std::vector<std::u16string>* rows = nullptr);

  HWND ownerWindowHandle;
};
