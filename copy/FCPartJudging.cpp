#include "copy/FCPartJudging.h"

#include <cstddef>
#include <utility>

#include "framework/data/FCPart.h"
#include "framework/data/FCSystemStaff.h"
#include "host/FinaleHost.h"

namespace {

// What switching the host back to its part costs: the document, then the
// part, then both asked again to see that the host went back.
constexpr uint32_t kSwitchBackCalls = 4;

std::vector<int16_t> StaffNumbers(const FCSystemStaves& staves) {
  std::vector<int16_t> numbers;
  for (int32_t index = 0; index < staves.GetCount(); ++index) {
    const FCSystemStaff* staff = staves.GetItemAt(index);
    numbers.push_back(staff != nullptr ? staff->GetStaff() : 0);
  }
  return numbers;
}

}  // namespace

const char* FCPartJudging::ClassName() const { return "FCPartJudging"; }

void FCPartJudging::Start(FCPart* sourcePart, bool withRests, const std::vector<FCPart*>& parts,
                          bool effect) {
  Clear();
  source = sourcePart;
  withMultiMeasureRests = withRests;
  withEffect = effect;
  targets.resize(parts.size());
  for (size_t index = 0; index < parts.size(); ++index) targets[index].part = parts[index];
}

void FCPartJudging::Clear() {
  source = nullptr;
  withMultiMeasureRests = false;
  withEffect = false;
  targets.clear();
  StartOver();
  largestStep = 0;
}

void FCPartJudging::StartOver() {
  sourceRead = false;
  sourceBegun = false;
  coveredMeasures.clear();
  for (Target& target : targets) {
    FCPart* part = target.part;
    target = Target();
    target.part = part;
  }
  nextTarget = 0;
}

bool FCPartJudging::IsJudging() const { return source != nullptr && nextTarget < targets.size(); }

int32_t FCPartJudging::GetJudgedCount() const {
  int32_t known = 0;
  for (const Target& target : targets)
    if (target.known) ++known;
  return known;
}

const FCPartVerdict* FCPartJudging::GetVerdict(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  const Target& target = targets[static_cast<size_t>(index)];
  return target.known ? &target.verdict : nullptr;
}

uint32_t FCPartJudging::Spent(uint32_t start) { return hostbridge::CallCount() - start; }

bool FCPartJudging::HasRoom(uint32_t sliceStart, uint32_t budget, int32_t steps) const {
  if (steps == 0) return true;
  // In 64 bits: a budget near the largest 32-bit value stands for no limit.
  const uint64_t needed = static_cast<uint64_t>(Spent(sliceStart)) + largestStep + kSwitchBackCalls;
  return needed <= budget;
}

void FCPartJudging::NoteStep(uint32_t stepStart) {
  const uint32_t cost = Spent(stepStart);
  if (cost > largestStep) largestStep = cost;
}

bool FCPartJudging::KnowTheRestAs(FCPartVerdict::Kind kind) {
  for (size_t index = nextTarget; index < targets.size(); ++index) {
    Target& target = targets[index];
    target.verdict = FCPartVerdict();
    target.verdict.kind = kind;
    target.known = true;
    target.comparison.reset();
  }
  nextTarget = targets.size();
  return true;
}

bool FCPartJudging::Continue(uint32_t budget) {
  try {
    return JudgeSlice(budget);
  } catch (...) {
    StartOver();
    throw;
  }
}

bool FCPartJudging::JudgeSlice(uint32_t budget) {
  if (source == nullptr) return false;
  // The document may have changed since the last slice: its staves' slots
  // and the layer count are asked again.
  cellQueries.Forget();
  const uint32_t sliceStart = hostbridge::CallCount();
  int32_t steps = 0;
  if (!sourceRead) {
    bool shown = true;
    if (withEffect) {
      if (!ReadSourceInSteps(sliceStart, budget, &steps, &shown)) return false;
    } else {
      // Read once: not a step the budget has to keep room for again.
      shown = ReadSource();
      ++steps;
    }
    if (!shown) return KnowTheRestAs(FCPartVerdict::kUnavailable);
    if (layout.unexpectedAnswer) return KnowTheRestAs(FCPartVerdict::kUnexpectedAnswer);
  }
  while (nextTarget < targets.size()) {
    if (!HasRoom(sliceStart, budget, steps)) return false;
    bool wentBack = true;
    const bool judged = JudgeTarget(targets[nextTarget], sliceStart, budget, &steps, &wentBack);
    // Switching on from a part the host stays on would lose the way back.
    if (!wentBack) return KnowTheRestAs(FCPartVerdict::kUnexpectedAnswer);
    if (!judged) return false;
    ++nextTarget;
  }
  return true;
}

bool FCPartJudging::ReadSource() {
  sourceRead = true;
  if (!layout.ReadSwitched(source, withMultiMeasureRests, true)) return false;
  layout.ListCoveredMeasures(coveredMeasures);
  return true;
}

bool FCPartJudging::ReadSourceInSteps(uint32_t sliceStart, uint32_t budget, int32_t* steps,
                                      bool* shown) {
  uint32_t stepStart = hostbridge::CallCount();
  FCPartSwitch switched(*source, FCPartSwitch::kChecked);
  if (!switched.IsShown()) {
    sourceRead = true;
    *shown = false;
    return true;
  }
  if (!sourceBegun) {
    layout.BeginReading(withMultiMeasureRests);
    sourceBegun = true;
  }
  // Taking up the source again is not a step on its own: the switch counts
  // with the first record read after it.
  for (bool read = false; !read;) {
    if (!HasRoom(sliceStart, budget, *steps)) {
      if (switched.SwitchBackChecked()) return false;
      // A host that stays on the source leaves nothing to judge from.
      layout.unexpectedAnswer = true;
      sourceRead = true;
      return true;
    }
    read = layout.ReadStep(FCPartLayout::kBounded);
    NoteStep(stepStart);
    ++*steps;
    stepStart = hostbridge::CallCount();
  }
  if (!switched.SwitchBackChecked()) layout.unexpectedAnswer = true;
  sourceRead = true;
  layout.ListCoveredMeasures(coveredMeasures);
  return true;
}

bool FCPartJudging::JudgeTarget(Target& target, uint32_t sliceStart, uint32_t budget,
                                int32_t* steps, bool* wentBack) {
  // The part's staves, read afresh in every slice that judges it: a part
  // begun in an earlier slice is judged again when they changed since.
  uint32_t stepStart = hostbridge::CallCount();
  if (target.part == nullptr) {
    target.verdict = FCPartVerdict();
    target.verdict.kind = FCPartVerdict::kUnavailable;
    target.known = true;
    ++*steps;
    return true;
  }
  // Switched back at the end of the part or of the slice; the guard does it
  // on the way out of an exception.
  FCPartSwitch switched(*target.part, FCPartSwitch::kChecked);
  if (!switched.IsShown()) {
    target.verdict = FCPartVerdict();
    target.verdict.kind = FCPartVerdict::kUnavailable;
    target.known = true;
    target.comparison.reset();
    NoteStep(stepStart);
    ++*steps;
    return true;
  }
  // An answer the judging cannot use decides the part's verdict at once.
  const hostbridge::AnswerWatch watch;
  FCSystemStaves staves;
  staves.LoadAllForNumber(0);
  std::vector<int16_t> numbers = StaffNumbers(staves);
  if (!target.begun || numbers != target.staves) {
    target.begun = true;
    target.staves = std::move(numbers);
    target.nextMeasure = 0;
    target.blocked.clear();
    target.checked = false;
    target.comparison.reset();
    layout.JudgeStaffCounts(staves, target.verdict);
    ++*steps;
  }
  if (watch.SawUnexpectedAnswer()) target.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
  // Taking up a part where the last slice left it gets nothing on by itself:
  // not counted as a step, so the slice examines at least one measure.
  NoteStep(stepStart);
  if (target.verdict.IsReady() && withMultiMeasureRests && !target.checked) {
    while (target.nextMeasure < coveredMeasures.size()) {
      if (!HasRoom(sliceStart, budget, *steps)) {
        *wentBack = switched.SwitchBackChecked();
        return false;
      }
      stepStart = hostbridge::CallCount();
      const int32_t measure = coveredMeasures[target.nextMeasure];
      if (FCPartLayout::HasEntriesIn(measure, staves, cellQueries))
        target.blocked.push_back(measure);
      ++target.nextMeasure;
      NoteStep(stepStart);
      ++*steps;
      if (watch.SawUnexpectedAnswer()) break;
    }
    if (watch.SawUnexpectedAnswer())
      target.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
    else
      FCPartLayout::SetBlockedMeasures(std::move(target.blocked), target.verdict);
    target.blocked.clear();
  }
  target.checked = true;
  if (target.verdict.IsReady() && withEffect) {
    if (target.comparison == nullptr)
      target.comparison.reset(new FCLayoutComparison(layout, FCLayoutComparison::kCounting));
    while (!target.comparison->IsDone() && !watch.SawUnexpectedAnswer()) {
      if (!HasRoom(sliceStart, budget, *steps)) {
        *wentBack = switched.SwitchBackChecked();
        return false;
      }
      stepStart = hostbridge::CallCount();
      target.comparison->Step();
      NoteStep(stepStart);
      ++*steps;
    }
    if (watch.SawUnexpectedAnswer())
      target.verdict.kind = FCPartVerdict::kUnexpectedAnswer;
    else
      target.comparison->SetEffect(target.verdict);
    target.comparison.reset();
  }
  *wentBack = switched.SwitchBackChecked();
  target.known = true;
  return true;
}

void JudgeParts(FCPart* source, bool withMultiMeasureRests, const std::vector<FCPart*>& parts,
                std::vector<FCPartVerdict>& verdicts, bool withEffect) {
  verdicts.assign(parts.size(), FCPartVerdict());
  FCPartJudging judging;
  judging.Start(source, withMultiMeasureRests, parts, withEffect);
  // One slice without a limit: every step in turn, each part switched to once.
  judging.Continue(UINT32_MAX);
  for (size_t index = 0; index < parts.size(); ++index) {
    const FCPartVerdict* verdict = judging.GetVerdict(static_cast<int32_t>(index));
    if (verdict != nullptr) verdicts[index] = *verdict;
  }
}
