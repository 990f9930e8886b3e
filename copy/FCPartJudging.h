// The verdicts of many parts for one source part, worked out a slice at a
// time: each slice makes at most about the host calls it is given, so that a
// dialog can judge a large score from its timer while the host stays
// responsive. The verdicts are those that judging every part at once gives
// (JudgeParts) when the host's document does not change meanwhile; a part
// whose staves change between two slices is judged again from its start.
// Every slice leaves the host's current part as it found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "copy/FCPartLayout.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCBase.h"

class FCPart;

class FCPartJudging : public __FCBase {
 public:
  const char* ClassName() const override;

  // not copyable, not moveable (the layout owns its records)
  FCPartJudging() = default;
  FCPartJudging(const FCPartJudging&) = delete;
  FCPartJudging& operator=(const FCPartJudging&) = delete;
  FCPartJudging(FCPartJudging&&) = delete;
  FCPartJudging& operator=(FCPartJudging&&) = delete;

  // Forgets every verdict and starts over for this source, rests choice and
  // targets, without a host call. None of the parts is owned: each must
  // outlive the judging, or the judging be started again or cleared before
  // it goes. A null source leaves nothing to judge (no verdict is ever
  // known); a null target is unavailable.
  void Start(FCPart* source, bool withMultiMeasureRests, const std::vector<FCPart*>& targets);
  // Nothing to judge, nothing known.
  void Clear();

  // Judges on until every verdict is known or the next step could take the
  // host calls of this slice beyond `budget`; the first step of a slice is
  // always made, so every slice gets on (a step is the source's staves and
  // rests, a part's staves, or one measure under the rests on every staff;
  // taking up a part where the last slice left it is not one). The budget
  // is kept by the largest step seen so far, plus the switch back.
  // True when every verdict is known.
  bool Continue(uint32_t budget);

  // Started with a source, and not every verdict known yet.
  bool IsJudging() const;
  FCPart* GetSource() const { return source; }
  bool WithMultiMeasureRests() const { return withMultiMeasureRests; }
  int32_t GetCount() const { return static_cast<int32_t>(targets.size()); }
  // Targets whose verdicts are known.
  int32_t GetJudgedCount() const;
  // The verdict of the target at `index`; null while it is not known.
  const FCPartVerdict* GetVerdict(int32_t index) const;
  // The most host calls any one step has made so far in this judging (the
  // source's read, made once, aside).
  uint32_t GetLargestStep() const { return largestStep; }

 private:
  // One target's judging: its verdict so far, the staves it was begun with
  // and how far through the covered measures it has come.
  struct Target {
    FCPart* part = nullptr;  // not owned
    FCPartVerdict verdict;
    bool known = false;
    bool begun = false;
    std::vector<int16_t> staves;
    size_t nextMeasure = 0;
    std::vector<int32_t> blocked;
  };

  // The host calls spent since `start`.
  static uint32_t Spent(uint32_t start);
  bool ReadSource();
  // Judges the target on, within the slice; false when it paused. `wentBack`
  // tells whether the host went back to its part afterwards.
  bool JudgeTarget(Target& target, uint32_t sliceStart, uint32_t budget, int32_t* steps,
                   bool* wentBack);
  // Every target not judged yet gets a verdict of this kind; true.
  bool KnowTheRestAs(FCPartVerdict::Kind kind);
  // Before a step: whether the slice has room for one more.
  bool HasRoom(uint32_t sliceStart, uint32_t budget, int32_t steps) const;
  void NoteStep(uint32_t stepStart);

  FCPart* source = nullptr;  // not owned
  bool withMultiMeasureRests = false;
  bool sourceRead = false;
  FCPartLayout layout;
  std::vector<int32_t> coveredMeasures;
  std::vector<Target> targets;
  size_t nextTarget = 0;
  uint32_t largestStep = 0;
};
