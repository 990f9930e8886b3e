// One named host edit around a piece of work: the block opens the edit, runs
// the handler, then commits the edit when the handler succeeds and cancels it
// when it fails.
#pragma once

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"

class FCUndoBlock;

// The work done inside an undo block.
class __FCUndoBlockHandler : public __FCBase {
 public:
  // True commits the edit, false cancels it.
  virtual bool Execute() = 0;

  // The block running this handler; null outside a run, and during a run whose
  // edit the host refused to open.
  FCUndoBlock* GetUndoBlock() const { return undoBlock; }

 private:
  friend class FCUndoBlock;
  FCUndoBlock* undoBlock = nullptr;  // not owned
};

class FCUndoBlock : public __FCBase {
 public:
  // Opens a host edit under `name` (neither is owned; name is not changed),
  // runs the handler and ends or cancels the edit by its result, which it
  // returns. False without any host call when either is null.
  bool Run(__FCUndoBlockHandler* handler, const FCString* name);

  // True exactly while the handler's Execute runs.
  bool IsRunning() const { return running; }

 private:
  bool running = false;
};
