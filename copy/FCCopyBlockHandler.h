// What both layout copies share: the source part, the multimeasure-rest
// choice, and the question before a copy that no open host edit could undo.
//
// A part is written only if it is the part that was judged, in the document
// that was judged, with no modal loop and no change the host could see
// between the judgement and the write. The question is the only modal loop
// inside a copy, so it is asked before anything is read or switched; what
// the host does while it is open is then seen by the judgements that follow.
#pragma once

#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"

class FCPart;
class __FCCopySession;

class __FCCopyBlockHandler : public __FCUndoBlockHandler {
 public:
  // not copyable, not moveable
  __FCCopyBlockHandler(const __FCCopyBlockHandler&) = delete;
  __FCCopyBlockHandler& operator=(const __FCCopyBlockHandler&) = delete;
  __FCCopyBlockHandler(__FCCopyBlockHandler&&) = delete;
  __FCCopyBlockHandler& operator=(__FCCopyBlockHandler&&) = delete;

  // Asked before the copy reads anything, only when the host opened no edit,
  // so that the copy could not be undone: true copies anyway. This one
  // answers true; the dialogs ask the user.
  virtual bool ProceedWithoutUndo();

  FCPart* sourcePart;  // not owned
  bool copyMultiMeasureRests;
  // The session the copy runs in (not owned; null: one that never ends). An
  // answer to the question given while the session ended copies nothing.
  const __FCCopySession* session = nullptr;
  // ProceedWithoutUndo answered false: nothing was read or written, and
  // there is nothing to tell.
  bool declined = false;
  // The copy runs inside an open host edit, which can undo it.
  bool undoable = false;
  // ProceedWithoutUndo was asked (and answered true unless declined): the
  // host may have changed what it shows while the question was open.
  bool asked = false;
  // The host answered in a way the copy cannot use (hostbridge::
  // NoteUnexpectedAnswer), and the copy stopped before writing the part it
  // was at: Execute answers false, so that the block cancels the edit.
  // `message` and `title` then hold the error box to show.
  bool unexpectedAnswer = false;
  // After the question the source was no longer in the host's current
  // document: nothing was read or written, and the dialogs say that the
  // source's layout could not be read.
  bool sourceUnavailable = false;
  FCString message;  // after a refusal: the text for the user
  FCString title;    // after a refusal: the title of the message

 protected:
  // The part is not owned and must outlive the handler.
  __FCCopyBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests);

  // The first step of Execute: clears declined, undoable, asked,
  // unexpectedAnswer and sourceUnavailable, then, without an open edit,
  // asks. False when the user declined, and, without asking, when the
  // session is ending.
  bool AskBeforeCopy();
  // Sets unexpectedAnswer, message and title; false, for Execute to answer.
  bool StopAtUnexpectedAnswer();
  // The session the copy runs in is ending (copy/FCCopySession.h).
  bool SessionEnding() const;
};
