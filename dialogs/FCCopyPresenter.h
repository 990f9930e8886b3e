// What both copy dialogs say, worked out without Windows: the boxes they
// share (the question before a copy without undo, the warning after a copy
// the host partly refused, the box after memory ran out) and the status
// line's report of a copy that wrote the layout. The texts come from the
// table of the user's words (resources/FCTexts.h); the dialogs show them.
#pragma once

#include <cstdint>
#include <string>

#include "resources/FCTexts.h"

class FCCopyPresenter {
 public:
  // A message box as a dialog shows it.
  struct Box {
    enum Kind : uint8_t {
      kError,     // the error icon, OK
      kWarning,   // the warning icon, OK
      kQuestion,  // the warning icon, Yes and No, No the default
    };
    Kind kind = kError;
    std::u16string caption;
    std::u16string text;
  };

  // The question before a copy that no open host edit could undo.
  static Box NoUndoQuestion();
  // After an allocation failed in a copy that changed nothing.
  static Box OutOfMemory();
  // After a copy in which the host refused some saves: `notCopied` says what
  // was not written ("pages 4–5"; from the several-parts dialog one line
  // per part, each beginning with a line break), onto `partsWritten` parts.
  static Box PartlyCopied(const std::u16string& sourceName, const std::u16string& notCopied,
                          bool severalParts, int32_t partsWritten, bool undoable);

  // "Copied Flute's layout onto Oboe.", "Partly copied ... onto 5 parts."
  static std::u16string CopyReport(const std::u16string& sourceName, const std::u16string& onto,
                                   bool whole);
};
