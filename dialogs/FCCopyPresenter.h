// What both copy dialogs say, worked out without Windows: the boxes they
// share (the question before a copy without undo, the warning after a copy
// the host partly refused, the boxes after memory ran out or after a source
// went from the document) and the status line's report of a copy that wrote
// the layout. The texts come from the table of the user's words
// (resources/FCTexts.h); the dialogs show them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "resources/FCTexts.h"

class FCCopyRefusals;

class FCCopyPresenter {
 public:
  // A message box as a dialog shows it.
  struct Box {
    enum Kind : uint8_t {
      kError,     // the error icon, OK
      kWarning,   // the warning icon, OK
      kQuestion,  // the warning icon, Yes and No, No the default
    };
    Box() = default;
    Box(Kind kind, std::u16string caption, std::u16string text,
        std::vector<std::u16string> rows = {})
        : kind(kind), caption(std::move(caption)), text(std::move(text)), rows(std::move(rows)) {}

    Kind kind = kError;
    std::u16string caption;
    std::u16string text;
    // Listed below the text, one a row, in a list that scrolls when they do
    // not all fit the screen (a warning's only).
    std::vector<std::u16string> rows;
  };

  // Why a copy that no host edit could undo stopped before it was done.
  enum Stop : uint8_t {
    kStoppedByEsc,
    kStoppedOutOfMemory,
    kStoppedByUnexpectedAnswer,
  };

  // The question before a copy that no open host edit could undo.
  static Box NoUndoQuestion();
  // After an allocation failed in a copy that changed nothing.
  static Box OutOfMemory();
  // After the question, when the source was no longer in the document.
  static Box SourceUnreadable(const std::u16string& sourceName);
  // After a copy onto one part in which the host refused some saves:
  // `notCopied` says what was not written ("pages 4–5").
  static Box PartlyCopied(const std::u16string& sourceName, const std::u16string& notCopied,
                          bool undoable);
  // After an allocation failed inside the write of a copy onto `partName`
  // that no host edit could undo: what the write changed, from `written`.
  static Box OutOfMemoryPartWay(const std::u16string& sourceName, const std::u16string& partName,
                                const FCCopyRefusals& written);
  // The first sentence of the boxes after a copy without undo that stopped.
  static std::u16string WhyStopped(Stop stop, const std::u16string& sourceName);

  // "Copied Flute's layout onto Oboe.", "Partly copied ... onto 5 parts."
  static std::u16string CopyReport(const std::u16string& sourceName, const std::u16string& onto,
                                   bool whole);
};
