// What both copy dialogs share as windows: the current document's parts
// loaded and sorted as listed, the names they show, the beep of a press
// that cannot be answered, the redraw after a committed copy, the message
// boxes their presenters word (the question before a copy that the host's
// undo could not take back among them), the table that says how each
// control follows a resize of the dialog, and the state of a copy that
// runs, which holds every copy dialog still.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/FCCopyPresenter.h"
#include "dialogs/win/FCDialogSession.h"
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
    // A list shows whole rows only: its height is cut to the rows that fit.
    kWholeRows = 16,
  };
  struct ResizeRule {
    int16_t controlID;
    uint8_t follow;
  };

  // The size limits, and each control's place at the window's first size,
  // from which every later size is laid out.
  void InitWindow() override;
  // Lays the controls out for the new client size.
  void HandleResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth,
                    int32_t oldHeight) override;

  // The current document's parts, sorted as the lists show them; answers
  // their IDs in the host's order, as they were loaded.
  static std::vector<uint16_t> LoadSortedParts(FCParts& parts);
  // The host fills its three region buffers; the third is handed back to
  // redraw what the edit changed.
  static void RedrawEditedRegions();
  // The exclamation sound, or the plain one when that cannot play.
  static void Beep();
  // The question before a copy that no open host edit could undo, over this
  // dialog: true when the user answers Yes.
  bool AskToCopyWithoutUndo();
  // Shows the box over this dialog (BoxOwner) and returns when it is
  // closed: true for Yes to a question, for any other box true. The box's
  // loop dispatches messages, and the host may end the session meanwhile:
  // the caller looks at session.IsEnding() before it goes on.
  bool ShowBox(const FCCopyPresenter::Box& box);
  // The part's name as the dialogs show it: a part without a name by its number.
  static std::u16string NameOf(const FCPart& part);
  // The text's UTF-16 units.
  static std::u16string UnitsOf(const FCString& text);
  // While a copy runs, a press that could change the host or start another
  // copy only beeps: true when it beeped.
  bool BeepWhileCopying();
  // The status line as shown: while a diagnostic trace runs, it says so first.
  std::u16string StatusAsShown(const std::u16string& line);
  // A trace began or ended since the status line was last shown.
  bool TraceShownChanged() const { return session.IsTracing() != traceShown; }

 protected:
  // The session owns the dialog and outlives it; the rules are a static
  // table of the dialog's.
  template <size_t count>
  __FCCopyDialog(int32_t resourceID, __FCDialogSession& session, const ResizeRule (&rules)[count])
      : FCResourceWindow(resourceID),
        session(session),
        ui(&session.GetUI()),
        resizeRules(rules),
        resizeRuleCount(count),
        firstPlaces(count) {}

  // The window that the dialog's message boxes are shown over: this dialog,
  // or when its window is not visible another visible dialog of the
  // plug-in; null (the host's window) when none is.
  FCResourceWindow* BoxOwner();
  // After a list's scroll bars may have come or gone (its rows rebuilt, its
  // scroll range changed): every list still shows whole rows.
  void LayOutRows() { LayOut(clientWidth, clientHeight); }

  __FCDialogSession& session;
  FCUI* ui;  // the session's

 private:
  // Moves and sizes the controls by the resize table, in one batch: each
  // one where the table puts it for this client size, measured from its
  // first place, so that a list cut to whole rows never drifts.
  void LayOut(int32_t width, int32_t height);
  // One pass of it; true when it moved or sized anything.
  bool LayOutOnce(int32_t width, int32_t height);
  // The control's rectangle in the client area, or false without one.
  bool PlaceOf(int16_t controlID, RECT& place) const;

  // The status line shown last said that a trace runs.
  bool traceShown = false;
  const ResizeRule* resizeRules;
  size_t resizeRuleCount;
  // At the window's first size: its client size, and each rule's control.
  int32_t firstClientWidth = 0;
  int32_t firstClientHeight = 0;
  std::vector<RECT> firstPlaces;
};

// A copy of either dialog that runs, from the press of its button until its
// last message box is closed: the question before it, the boxes after it.
// A message box's loop keeps dispatching both dialogs' messages; while this
// is held the session keeps both dialogs disabled, and the presses that
// could change the host or start another copy only beep (BeepWhileCopying).
// Released on every way out of the copy, exceptions included.
class __FCCopyInProgress {
 public:
  explicit __FCCopyInProgress(__FCDialogSession& session) : session(session) {
    session.BeginCopy();
  }
  ~__FCCopyInProgress() { session.EndCopy(); }

  // not copyable, not moveable
  __FCCopyInProgress(const __FCCopyInProgress&) = delete;
  __FCCopyInProgress& operator=(const __FCCopyInProgress&) = delete;
  __FCCopyInProgress(__FCCopyInProgress&&) = delete;
  __FCCopyInProgress& operator=(__FCCopyInProgress&&) = delete;

 private:
  __FCDialogSession& session;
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
