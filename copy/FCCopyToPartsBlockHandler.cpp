#include "copy/FCCopyToPartsBlockHandler.h"

#include <cstddef>
#include <utility>

#include "copy/FCPartLayout.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"

FCCopyToPartsBlockHandler::FCCopyToPartsBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : __FCCopyBlockHandler(sourcePart, copyMultiMeasureRests) {}

void FCCopyToPartsBlockHandler::AddDestination(FCPart* part) {
  if (part == nullptr || part == sourcePart || part->IsIdentical(sourcePart)) return;
  Destination destination;
  destination.part = part;
  destinations.push_back(std::move(destination));
}

bool FCCopyToPartsBlockHandler::Execute() {
  cancelled = false;
  for (Destination& destination : destinations) {
    destination.verdict = FCPartVerdict();
    destination.refused.Clear();
    destination.written = false;
  }
  if (sourcePart == nullptr) return false;
  if (!AskBeforeCopy()) return false;
  FCPartLayout layout;
  if (!layout.ReadSwitched(sourcePart, copyMultiMeasureRests, false)) {
    for (Destination& destination : destinations)
      destination.verdict.kind = FCPartVerdict::kUnavailable;
    return false;
  }
  if (layout.unexpectedAnswer) return StopAtUnexpectedAnswer();

  // Each part is judged again as it is written: the dialog's verdicts may be
  // older than what the host holds now.
  const int32_t count = GetDestinationCount();
  for (int32_t index = 0; index < count; ++index) {
    Destination& destination = destinations[static_cast<size_t>(index)];
    if (!ContinueWith(*destination.part, index, count) &&
        (GetUndoBlock() != nullptr || GetWrittenCount() == 0)) {
      // The block cancels the edit, and with it every part written so far.
      cancelled = true;
      for (Destination& written : destinations) written.written = false;
      return false;
    }
    FCPartSwitch switched(*destination.part, FCPartSwitch::kChecked);
    if (!switched.IsShown()) {
      destination.verdict.kind = FCPartVerdict::kUnavailable;
      continue;
    }
    const hostbridge::AnswerWatch watch;
    FCSystemStaves staves;
    staves.LoadAllForNumber(0);
    layout.Judge(staves, destination.verdict);
    if (watch.SawUnexpectedAnswer()) destination.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
    if (destination.verdict.IsReady()) {
      if (layout.WriteInto(destination.refused))
        destination.written = true;
      else
        destination.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
    }
    const bool back = switched.SwitchBackChecked();
    if (destination.verdict.kind == FCPartVerdict::kUnexpectedAnswer || !back) return StopAt(index);
  }
  return GetWrittenCount() > 0;
}

bool FCCopyToPartsBlockHandler::StopAt(int32_t index) {
  // The parts from here on are left as they are.
  for (size_t rest = static_cast<size_t>(index); rest < destinations.size(); ++rest)
    destinations[rest].verdict.kind = FCPartVerdict::kUnexpectedAnswer;
  StopAtUnexpectedAnswer();
  // Without an open edit, nothing takes back the parts written before: the
  // copy stands for them, and says so.
  if (GetUndoBlock() == nullptr && GetWrittenCount() > 0) return true;
  for (Destination& destination : destinations) destination.written = false;
  return false;
}

bool FCCopyToPartsBlockHandler::ContinueWith(const FCPart&, int32_t, int32_t) { return true; }

const FCCopyToPartsBlockHandler::Destination* FCCopyToPartsBlockHandler::GetDestination(
    int32_t index) const {
  if (index < 0 || index >= GetDestinationCount()) return nullptr;
  return &destinations[static_cast<size_t>(index)];
}

int32_t FCCopyToPartsBlockHandler::GetWrittenCount() const {
  int32_t written = 0;
  for (const Destination& destination : destinations)
    if (destination.written) ++written;
  return written;
}
