// The plug-in's own work: copies the page layout of a source part onto the
// part the host shows now (its pages, staff systems with their freeze records,
// the layout fields of every measure and, on request, its multimeasure rests).
// Run inside one host edit by an FCUndoBlock; refuses, with a message and a
// title for the user, before anything is written when the parts differ in staff
// count or when the destination has entries where a multimeasure rest goes.
#pragma once

#include "copy/FCCopyBlockHandler.h"
#include "copy/FCCopyRefusals.h"

class FCPart;

class FCCopyPartBlockHandler : public __FCCopyBlockHandler {
 public:
  // The part is not owned and must outlive the handler.
  FCCopyPartBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests);

  // True when the layout was written (also when the host refused single
  // saves, which `refused` then names); false when a check refused the copy,
  // with message and title set, when the part shown is no longer the
  // destination after the question, or the source no longer in the document
  // (sourceUnavailable), when the host answered in a way the copy cannot use
  // (unexpectedAnswer; nothing written), when the copy was declined, or when
  // the session ended (copy/FCCopySession.h: before the part shown is judged,
  // or, with an open edit, at any point). `refused` tells how far the write
  // got, also when an exception left it.
  bool Execute() override;

  // The part the copy is meant for, as the dialog named it when the user
  // pressed (not owned; null: whatever part is shown). When the question was
  // asked, the host must still show it, in its document, afterwards.
  FCPart* destinationPart = nullptr;
  // After a true result: what the host did not accept; empty when it took
  // all. After any run: how far each step of the write got.
  FCCopyRefusals refused;

 private:
  // The host shows the destination part, in its document.
  bool ShowsDestination() const;
};
