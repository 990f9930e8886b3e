// What the copy dialog says, worked out without Windows: its status line
// and the undo name of its copy. The rest it shares with the several-parts
// dialog (FCCopyPresenter).
#pragma once

#include <string>

#include "dialogs/FCCopyPresenter.h"

class FCCopyPartPresenter : public FCCopyPresenter {
 public:
  // What the status line is about, in the order it is looked at.
  struct Status {
    // The report of the last copy, while it still holds; empty when none.
    std::u16string copyReport;
    bool partsListed = false;
    bool currentPartKnown = false;
    bool scoreShown = false;
    std::u16string currentPartName;
  };

  // "Current part: Oboe", the report of the last copy, or why nothing can be
  // copied ("No parts to copy from").
  static std::u16string StatusLine(const Status& status);
  // "Copy Layout ( from Violin)"
  static std::u16string UndoName(const std::u16string& sourceName);
};
