// What both copy dialogs share: the current document's parts loaded and
// sorted as listed, the names they show, the beep of a press that cannot be
// answered, the redraw after a committed copy, the question before a copy
// that the host's undo could not take back, the warning text after a copy
// the host partly refused, the box after a copy that ran out of memory, the
// table that says how each control follows a resize of the dialog, and the
// state of a copy that runs, which holds every copy dialog still.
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

  ~__FCCopyDialog() override;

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
  // The question before a copy that no open host edit could undo: true when
  // the user answers Yes.
  static bool AskToCopyWithoutUndo(FCUI& ui);
  // The warning after a copy in which the host refused some saves: `notCopied`
  // describes what was not written ("pages 4–5"; for several parts one line
  // per part, each beginning with a line break).
  static void PartlyCopiedText(const FCString& sourceName, const FCString& notCopied,
                               bool severalParts, bool undoable, FCString& text);
  // The part's name as the dialogs show it: a part without a name by its number.
  static void DisplayName(const FCPart& part, FCString& name);
  // While a copy runs, a press that could change the host or start another
  // copy only beeps: true when it beeped.
  static bool BeepWhileCopying();
  // The error box after an allocation failed in a copy that changed nothing.
  void ReportOutOfMemory();

 protected:
  // `ui` is not owned; the rules are a static table of the dialog's.
  template <size_t count>
  __FCCopyDialog(int32_t resourceID, FCUI* ui, const ResizeRule (&rules)[count])
      : FCResourceWindow(resourceID), ui(ui), resizeRules(rules), resizeRuleCount(count) {
    Register();
  }

  FCUI* ui;  // not owned

 private:
  friend class __FCCopyInProgress;

  // Every copy dialog object there is, for the state of a running copy.
  void Register();
  static __FCCopyDialog* firstDialog;
  __FCCopyDialog* nextDialog = nullptr;

  const ResizeRule* resizeRules;
  size_t resizeRuleCount;
};

// A copy of either dialog that runs, from the press of its button until its
// last message box is closed: the question before it, the boxes after it.
// A message box's loop keeps dispatching both dialogs' messages; while this
// is held both dialogs are disabled, and the presses that could change the
// host or start another copy only beep (BeepWhileCopying). Released on every
// way out of the copy, exceptions included.
class __FCCopyInProgress {
 public:
  __FCCopyInProgress();
  ~__FCCopyInProgress();

  // not copyable, not moveable
  __FCCopyInProgress(const __FCCopyInProgress&) = delete;
  __FCCopyInProgress& operator=(const __FCCopyInProgress&) = delete;
  __FCCopyInProgress(__FCCopyInProgress&&) = delete;
  __FCCopyInProgress& operator=(__FCCopyInProgress&&) = delete;

  static bool IsActive() { return held > 0; }

 private:
  static void HoldEveryDialog(bool hold);
  static int32_t held;
};

// The wait cursor while a copy runs, and the cursor there was before once
// the scope ends. No message loop runs during a copy, so nothing changes it
// in between.
class __FCWaitCursor {
 public:
  __FCWaitCursor();
  ~__FCWaitCursor();

  // not copyable, not moveable
  __FCWaitCursor(const __FCWaitCursor&) = delete;
  __FCWaitCursor& operator=(const __FCWaitCursor&) = delete;

 private:
  HCURSOR previous;
};

// A copy handler as the dialogs run it: without an open host edit it asks
// the user whether to copy all the same.
template <class Handler>
class __FCAskingCopyHandler : public Handler {
 public:
  __FCAskingCopyHandler(FCPart* sourcePart, bool copyMultiMeasureRests, FCUI* ui)
      : Handler(sourcePart, copyMultiMeasureRests), ui(ui) {}

  bool ProceedWithoutUndo() override { return __FCCopyDialog::AskToCopyWithoutUndo(*ui); }

 private:
  FCUI* ui;  // not owned
};
