#include "tests/common/CopyRunner.h"

#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "plugin/FCCopyPartBlockHandler.h"

namespace copytest {

namespace {

std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

}  // namespace

CopyOutcome RunCopy(uint16_t sourcePartID, bool copyMultiMeasureRests) {
  FCPart source(sourcePartID);
  FCString partName;
  source.GetName(partName);
  FCString name;
  name.SetCString("Copy Layout ( from ");
  name.AppendString(partName);
  name.AppendCString(")");

  FCCopyPartBlockHandler handler(&source, copyMultiMeasureRests);
  FCUndoBlock block;
  CopyOutcome outcome;
  outcome.result = block.Run(&handler, &name);
  outcome.message = Text(handler.message);
  outcome.title = Text(handler.title);
  outcome.editName = Text(name);
  return outcome;
}

}  // namespace copytest
