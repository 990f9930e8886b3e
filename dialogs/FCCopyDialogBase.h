// What both copy dialogs share: the current document's parts loaded and
// sorted as listed, the names they show, the beep of a press that cannot be
// answered, the redraw after a committed copy, the question before a copy
// that the host's undo could not take back, the warning text after a copy
// the host partly refused, and the table that says how each control follows
// a resize of the dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/FCString.h"
#include "framework/data/FCPart.h"
#include "framework/ui/FCResourceWindow.h"
#include "framework/ui/FCUI.h"

class __FCCopyDialog : public FCResourceWindow {
 public:
  // How one control follows a change of the dialog's client size; the
  // flags combine.
  enum Follow : uint8_t {
    kMoveX = 1,  // moves right by the change of width
    kMoveY = 2,  // moves down by the change of height
    kSizeX = 4,  // grows by the change of width
    kSizeY = 8,  // grows by the change of height
  };
  struct ResizeRule {
    int16_t controlID;
    uint8_t follow;
  };

  // Moves and sizes the controls by the dialog's resize table, in one batch.
  void HandleResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth,
                    int32_t oldHeight) override;

  // The current document's parts, sorted as the lists show them.
  static void LoadSortedParts(FCParts& parts);
  // The host fills its three region buffers; the third is handed back to
  // redraw what the edit changed.
  static void RedrawEditedRegions();
  // The exclamation sound, or the plain one when that cannot play.
  static void Beep();
  // The question before a copy that no open host edit could undo, over this
  // dialog: true when the user answers Yes.
  bool AskToCopyWithoutUndo();
  // The warning after a copy in which the host refused some saves: `notCopied`
  // describes what was not written ("pages 4–5"; for several parts one line
  // per part, each beginning with a line break).
  static void PartlyCopiedText(const FCString& sourceName, const FCString& notCopied,
                               bool severalParts, bool undoable, FCString& text);
  // The part's name as the dialogs show it: a part without a name by its number.
  static void DisplayName(const FCPart& part, FCString& name);

 protected:
  // `ui` is not owned; the rules are a static table of the dialog's.
  template <size_t count>
  __FCCopyDialog(int32_t resourceID, FCUI* ui, const ResizeRule (&rules)[count])
      : FCResourceWindow(resourceID), ui(ui), resizeRules(rules), resizeRuleCount(count) {}

  // The window that the dialog's message boxes are shown over: this dialog,
  // or when its window is not visible another visible dialog of the
  // plug-in; null (the host's window) when none is.
  FCResourceWindow* BoxOwner();

  FCUI* ui;  // not owned

 private:
  const ResizeRule* resizeRules;
  size_t resizeRuleCount;
};

// A copy handler as the dialogs run it: without an open host edit it asks
// the user, over the dialog, whether to copy all the same.
template <class Handler>
class __FCAskingCopyHandler : public Handler {
 public:
  __FCAskingCopyHandler(FCPart* sourcePart, bool copyMultiMeasureRests, __FCCopyDialog* dialog)
      : Handler(sourcePart, copyMultiMeasureRests), dialog(dialog) {}

  bool ProceedWithoutUndo() override { return dialog->AskToCopyWithoutUndo(); }

 private:
  __FCCopyDialog* dialog;  // not owned
};
