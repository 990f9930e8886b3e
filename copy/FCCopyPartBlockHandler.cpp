#include "copy/FCCopyPartBlockHandler.h"

#include "copy/FCPartLayout.h"
#include "copy/FCPartVerdict.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"
#include "resources/FCTexts.h"

FCCopyPartBlockHandler::FCCopyPartBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : __FCCopyBlockHandler(sourcePart, copyMultiMeasureRests) {}

bool FCCopyPartBlockHandler::Execute() {
  refused.Plan(copyMultiMeasureRests);
  if (!AskBeforeCopy()) return false;
  // The question's loop lets the host show another part or document: the
  // layout is not written into a part the user did not choose.
  if (asked && !ShowsDestination()) {
    message.SetUTF16(TextOf(FCText::kShownPartChanged));
    title.SetUTF16(TextOf(FCText::kCantCopyCaption));
    return false;
  }

  FCPartLayout layout;
  if (!asked) {
    layout.Read(sourcePart, copyMultiMeasureRests);
  } else if (!layout.ReadSwitched(sourcePart, copyMultiMeasureRests, false)) {
    // The loop may also have taken the source away: read in its place, the
    // part shown would get its own layout back.
    sourceUnavailable = true;
    return false;
  }
  // Ended while the source was read: the part shown is not taken up.
  if (SessionEnding()) return false;
  // Check that the part shown now can take the layout.
  const hostbridge::AnswerWatch watch;
  FCSystemStaves destinationStaves;
  destinationStaves.LoadAllForNumber(0);
  // Every measure in the way is named, so that the user clears them all at once.
  FCPartVerdict verdict;
  layout.Judge(destinationStaves, verdict);
  if (watch.SawUnexpectedAnswer() || verdict.kind == FCPartVerdict::kUnexpectedAnswer)
    return StopAtUnexpectedAnswer();
  if (!verdict.IsReady()) {
    verdict.DescribeRefusal(*sourcePart, message, title);
    return false;
  }
  if (!layout.WriteInto(refused)) return StopAtUnexpectedAnswer();
  // A part taken up is written to its end; ended meanwhile, the block
  // cancels what an open edit holds of it.
  return !(undoable && SessionEnding());
}

bool FCCopyPartBlockHandler::ShowsDestination() const {
  if (destinationPart == nullptr) return true;
  return FX_GetCurrentPartID() == destinationPart->GetPartID() &&
         FX_GetCurrentEnigmaDocument() == destinationPart->GetDocument();
}
