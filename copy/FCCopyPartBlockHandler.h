// The plug-in's own work: copies the page layout of a source part onto the
// part the host shows now (its pages, staff systems with their freeze records,
// the layout fields of every measure and, on request, its multimeasure rests).
// Run inside one host edit by an FCUndoBlock; refuses, with a message and a
// title for the user, before anything is written when the parts differ in staff
// count or when the destination has entries where a multimeasure rest goes.
#pragma once

#include <cstdint>
#include <vector>

#include "copy/FCCopyRefusals.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"

class FCPart;

class FCCopyPartBlockHandler : public __FCUndoBlockHandler {
 public:
  // The part is not owned and must outlive the handler.
  FCCopyPartBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests);

  // not copyable, not moveable
  FCCopyPartBlockHandler(const FCCopyPartBlockHandler&) = delete;
  FCCopyPartBlockHandler& operator=(const FCCopyPartBlockHandler&) = delete;
  FCCopyPartBlockHandler(FCCopyPartBlockHandler&&) = delete;
  FCCopyPartBlockHandler& operator=(FCCopyPartBlockHandler&&) = delete;

  // True when the layout was written (also when the host refused single
  // saves, which `refused` then names); false when a check refused the copy,
  // with message and title set, or when the copy was declined.
  bool Execute() override;

  // Asked once the checks passed, only when the host opened no edit, so that
  // the copy could not be undone: true writes the layout anyway. This one
  // answers true; the dialog asks the user.
  virtual bool ProceedWithoutUndo();

  FCPart* sourcePart;  // not owned
  FCString message;    // after a refusal: the text for the user
  FCString title;      // after a refusal: the title of the message
  bool copyMultiMeasureRests;
  // After a true result: what the host did not accept; empty when it took all.
  FCCopyRefusals refused;
  // ProceedWithoutUndo answered false: nothing was written, nothing to tell.
  bool declined = false;
  // The layout was written inside an open host edit, which can undo it.
  bool undoable = false;

 private:
  void SetStaffCountMessage(int32_t sourceStaves, int32_t destinationStaves);
  // `measures` ascending, each once, at least one.
  void SetMultiMeasureRestMessage(const std::vector<int32_t>& measures);
};
