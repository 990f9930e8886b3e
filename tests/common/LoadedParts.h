// The copy tests' view of the parts: the current document's parts loaded as
// the dialogs hold them, and the several-parts copy run in one undo block.
#pragma once

#include <cstdint>
#include <vector>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"

namespace copytest {

// The parts of the current document, as the dialog holds them.
struct LoadedParts {
  LoadedParts() { parts.LoadAll(); }
  // The part with this ID, or null.
  FCPart* Find(uint16_t id) const {
    for (int32_t index = 0; index < parts.GetCount(); ++index)
      if (parts.GetItemAt(index)->GetPartID() == id) return parts.GetItemAt(index);
    return nullptr;
  }
  std::vector<FCPart*> Find(const std::vector<uint16_t>& ids) const {
    std::vector<FCPart*> found;
    for (uint16_t id : ids) found.push_back(Find(id));
    return found;
  }
  // Every part but the score and `except`, in list order.
  std::vector<FCPart*> AllBut(uint16_t except) const {
    std::vector<FCPart*> chosen;
    for (int32_t index = 0; index < parts.GetCount(); ++index) {
      FCPart* part = parts.GetItemAt(index);
      if (part->GetPartID() != 0 && part->GetPartID() != except) chosen.push_back(part);
    }
    return chosen;
  }
  FCParts parts;
};

// The several-parts copy onto `parts`, run in one undo block at once.
struct SeveralCopy {
  SeveralCopy(FCPart* source, bool rests, const std::vector<FCPart*>& parts,
              const char* editName = "Copy Layout (from Flute to 3 parts)")
      : handler(source, rests) {
    for (FCPart* part : parts) handler.AddDestination(part);
    name.SetCString(editName);
    result = block.Run(&handler, &name);
  }
  FCCopyToPartsBlockHandler handler;
  FCUndoBlock block;
  FCString name;
  bool result = false;
};

}  // namespace copytest
