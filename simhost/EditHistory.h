// The host's edits: named, undoable changes to the documents.
//
// An edit takes a snapshot of every open document when it starts. Ending it
// commits it onto the undo history under its name; cancelling it puts the
// snapshot back, discarding every change made since the start. A committed
// edit can be undone and redone. Changes made outside an edit are allowed, as
// the host allows them; the call log marks which calls came inside an edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/Document.h"

namespace simhost {

class EditHistory {
 public:
  struct Edit {
    std::u16string name;
    std::vector<SimDocument> before;
    std::vector<SimDocument> after;
  };

  explicit EditHistory(DocumentStore& documents) : documents_(documents) {}
  EditHistory(const EditHistory&) = delete;  // not copyable, not moveable
  EditHistory& operator=(const EditHistory&) = delete;

  void Reset();

  // Host calls. A start while an edit is open joins that edit.
  int32_t Start(const std::u16string& name);
  int32_t End();
  void Cancel();

  // The host refuses the next start request (answers 0, opens nothing).
  void RefuseNextStart() { refuseNextStart_ = true; }

  bool IsOpen() const { return depth_ > 0; }
  const std::u16string& OpenName() const { return openName_; }

  // The committed edits, oldest first, and those undone that can be redone.
  const std::vector<Edit>& UndoStack() const { return undo_; }
  const std::vector<Edit>& RedoStack() const { return redo_; }
  size_t CancelledCount() const { return cancelled_; }

  // What the user does with the host's Undo and Redo commands. False when
  // there is nothing to undo or redo, or an edit is open.
  bool Undo();
  bool Redo();

  // Layout update and redraw requests.
  int32_t UpdateLayout(int32_t one, int32_t zero);
  int32_t GetCurrentRegions(void* region1, void* region2, void* region3);
  void RedrawMusic(void* region);
  size_t LayoutUpdates() const { return layoutUpdates_; }
  size_t Redraws() const { return redraws_; }

 private:
  DocumentStore& documents_;
  int depth_ = 0;
  bool refuseNextStart_ = false;
  std::u16string openName_;
  std::vector<SimDocument> snapshot_;
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;
  size_t cancelled_ = 0;
  size_t layoutUpdates_ = 0;
  size_t redraws_ = 0;
};

}  // namespace simhost
