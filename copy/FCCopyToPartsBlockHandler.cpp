#include "copy/FCCopyToPartsBlockHandler.h"

#include <cstddef>
#include <utility>

#include "copy/FCLayoutComparison.h"
#include "copy/FCPartLayout.h"
#include "framework/core/FCUndoBlock.h"
#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"

namespace {

// Runs after a miscounted first run that RunInOneEdit names anew: a second
// miscount can only come from a host that answers the same reads otherwise,
// and the run after it is named as before and writes what it finds ready.
constexpr int kRunsNamedForTheirParts = 2;

}  // namespace

FCCopyToPartsBlockHandler::FCCopyToPartsBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests)
    : __FCCopyBlockHandler(sourcePart, copyMultiMeasureRests) {}

void FCCopyToPartsBlockHandler::AddDestination(FCPart* part) {
  // Only the source is filtered out: a part added twice is judged and written twice.
  if (part == nullptr || part == sourcePart || part->IsIdentical(sourcePart)) return;
  Destination destination;
  destination.part = part;
  destinations.push_back(std::move(destination));
}

bool FCCopyToPartsBlockHandler::Execute() {
  cancelled = false;
  miscounted = false;
  std::vector<Destination*> taken;
  for (Destination& destination : destinations) {
    if (destination.leftOut) continue;
    destination.verdict = FCPartVerdict();
    destination.refused.Plan(copyMultiMeasureRests);
    destination.written = false;
    destination.reached = false;
    taken.push_back(&destination);
  }
  if (sourcePart == nullptr) return false;
  if (!AskBeforeCopy()) return false;
  FCPartLayout layout;
  if (!layout.ReadSwitched(sourcePart, copyMultiMeasureRests, false)) {
    sourceUnavailable = true;
    for (Destination* destination : taken) destination->verdict.kind = FCPartVerdict::kUnavailable;
    return false;
  }
  if (layout.unexpectedAnswer) return StopAt(taken, 0);

  // Each part is judged again as it is written: the dialog's verdicts may be
  // older than what the host holds now.
  const bool named = namedForEveryPart && GetUndoBlock() != nullptr;
  const int32_t count = static_cast<int32_t>(taken.size());
  for (int32_t index = 0; index < count; ++index) {
    Destination& destination = *taken[static_cast<size_t>(index)];
    // An ended session, or the person, stops the copy before the next part;
    // a part begun is finished. Ended, nothing more is asked.
    if (SessionEnding() || !ContinueWith(*destination.part, index, count)) return StopBefore();
    destination.reached = true;
    // Once the edit's name is known to be untrue, the rest is only judged.
    bool wentBack = true;
    destination.written = JudgeAndWrite(layout, destination, !miscounted, &wentBack);
    // A part written before the host would not go back keeps its verdict:
    // it was copied, and the copy says so.
    if (destination.verdict.kind == FCPartVerdict::kUnexpectedAnswer || !wentBack)
      return StopAt(taken, destination.written ? index + 1 : index);
    if (named && !destination.verdict.IsReady()) miscounted = true;
  }
  if (miscounted) {
    // The block cancels the edit: nothing stays under the name.
    for (Destination& written : destinations) written.written = false;
    return false;
  }
  // Ended while the last part was written: the block cancels the edit.
  if (SessionEnding() && GetUndoBlock() != nullptr) return StopBefore();
  return GetWrittenCount() > 0;
}

bool FCCopyToPartsBlockHandler::StopBefore() {
  cancelled = true;
  miscounted = false;
  // Without an open edit nothing takes back the parts written before: they
  // stay, and the copy stands for them.
  if (GetUndoBlock() == nullptr && GetWrittenCount() > 0) return true;
  // The block cancels the edit, and with it every part written so far.
  for (Destination& destination : destinations) destination.written = false;
  return false;
}

bool FCCopyToPartsBlockHandler::JudgeAndWrite(FCPartLayout& layout, Destination& destination,
                                              bool write, bool* wentBack) {
  FCPartSwitch switched(*destination.part, FCPartSwitch::kChecked);
  if (!switched.IsShown()) {
    destination.verdict.kind = FCPartVerdict::kUnavailable;
    return false;
  }
  const hostbridge::AnswerWatch watch;
  FCSystemStaves staves;
  staves.LoadAllForNumber(0);
  layout.Judge(staves, destination.verdict);
  bool written = false;
  if (destination.verdict.IsReady()) {
    // What the write needs of the part is read once, before anything is
    // written, and compared on the way: a part that already has the layout
    // gets no save, create or delete.
    FCLayoutComparison part(
        layout, write ? FCLayoutComparison::kForTheWrite : FCLayoutComparison::kCounting);
    part.StepToTheEnd();
    part.SetEffect(destination.verdict);
    if (watch.SawUnexpectedAnswer()) {
      destination.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
    } else if (destination.verdict.IsReady() && write) {
      layout.WriteInto(part, destination.refused);
      written = true;
    }
  }
  if (watch.SawUnexpectedAnswer()) destination.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
  *wentBack = switched.SwitchBackChecked();
  return written;
}

bool FCCopyToPartsBlockHandler::StopAt(const std::vector<Destination*>& taken, int32_t index) {
  // The parts from here on are left as they are.
  for (size_t rest = static_cast<size_t>(index); rest < taken.size(); ++rest)
    taken[rest]->verdict.kind = FCPartVerdict::kUnexpectedAnswer;
  StopAtUnexpectedAnswer();
  miscounted = false;
  // Without an open edit, nothing takes back the parts written before: the
  // copy stands for them, and says so.
  if (GetUndoBlock() == nullptr && GetWrittenCount() > 0) return true;
  for (Destination& destination : destinations) destination.written = false;
  return false;
}

bool FCCopyToPartsBlockHandler::RunInOneEdit(const EditName& editName) {
  for (Destination& destination : destinations) destination.leftOut = false;
  // Set for the runs named for every part they take, however they end.
  class NamedRuns {
   public:
    explicit NamedRuns(bool& named) : named(named) {}
    ~NamedRuns() { named = false; }
    NamedRuns(const NamedRuns&) = delete;  // not copyable, not moveable
    NamedRuns& operator=(const NamedRuns&) = delete;

   private:
    bool& named;
  } namedRuns(namedForEveryPart);

  bool written = false;
  for (int run = 0;; ++run) {
    namedForEveryPart = run < kRunsNamedForTheirParts;
    int32_t parts = 0;
    for (const Destination& destination : destinations)
      if (!destination.leftOut) ++parts;
    // None of them takes the layout: no edit to name.
    if (run > 0 && parts == 0) {
      miscounted = false;
      break;
    }
    FCString name;
    editName(parts, name);
    FCUndoBlock block;
    written = block.Run(this, &name);
    if (!miscounted) break;
    // Taken again: the parts the run found it would write.
    for (Destination& destination : destinations)
      if (!destination.leftOut && !destination.verdict.IsReady()) destination.leftOut = true;
  }
  return written;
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

int32_t FCCopyToPartsBlockHandler::GetChangedCount() const {
  int32_t changed = 0;
  for (const Destination& destination : destinations)
    if (destination.written || destination.refused.WroteAnything()) ++changed;
  return changed;
}

int32_t FCCopyToPartsBlockHandler::GetAlreadyCount() const {
  int32_t already = 0;
  for (const Destination& destination : destinations)
    if (destination.verdict.HasLayoutAlready()) ++already;
  return already;
}
