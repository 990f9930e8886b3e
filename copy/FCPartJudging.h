// The verdicts of many parts for one source part, worked out a slice at a
// time: each slice makes at most about the host calls it is given, so that a
// dialog can judge a large score from its timer while the host stays
// responsive. The verdicts are those that judging every part at once gives
// (JudgeParts) when the host's document does not change meanwhile; a part
// whose staves change between two slices is judged again from its start.
// Every slice leaves the host's current part as it found it.
//
// With the copy's effect, the whole source layout is read (a record a step)
// and every part that can take it is compared, a record a step, with what
// the copy would write there: a ready verdict then carries the page and
// staff-system counts, and a part whose records the copy would leave as they
// are already has the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "copy/FCLayoutComparison.h"
#include "copy/FCPartLayout.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCBase.h"
#include "framework/data/FCNoteEntryCell.h"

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
  // targets, without a host call; `withEffect` judges the copy's effect too.
  // None of the parts is owned: each must outlive the judging, or the judging
  // be started again or cleared before it goes. A null source leaves nothing
  // to judge (no verdict is ever known); a null target is unavailable.
  void Start(FCPart* source, bool withMultiMeasureRests, const std::vector<FCPart*>& targets,
             bool withEffect = false);
  // Nothing to judge, nothing known.
  void Clear();

  // Judges on until every verdict is known or the next step could take the
  // host calls of this slice beyond `budget`; the first step of a slice is
  // always made, so every slice gets on (a step is the source's staves and
  // rests, a part's staves, or one measure under the rests on every staff;
  // with the effect also one record of the source or of a part, or a few
  // measures counted for an open staff system; taking up a part where the
  // last slice left it is not one). The budget is kept by the largest step
  // seen so far, plus the switch back. True when every verdict is known.
  // A slice left by an exception may have read half a record: the judging
  // then starts over, for the same source, choices and targets.
  bool Continue(uint32_t budget);

  // Started with a source, and not every verdict known yet.
  bool IsJudging() const;
  FCPart* GetSource() const { return source; }
  bool WithMultiMeasureRests() const { return withMultiMeasureRests; }
  bool WithEffect() const { return withEffect; }
  int32_t GetCount() const { return static_cast<int32_t>(targets.size()); }
  // Targets whose verdicts are known.
  int32_t GetJudgedCount() const;
  // The verdict of the target at `index`; null while it is not known.
  const FCPartVerdict* GetVerdict(int32_t index) const;
  // The most host calls any one step has made so far in this judging (the
  // source's read without the effect, made once, aside).
  uint32_t GetLargestStep() const { return largestStep; }

 private:
  // One target's judging: its verdict so far, the staves it was begun with
  // and how far through the covered measures and the comparison it has come.
  struct Target {
    FCPart* part = nullptr;  // not owned
    FCPartVerdict verdict;
    bool known = false;
    bool begun = false;
    std::vector<int16_t> staves;
    size_t nextMeasure = 0;
    std::vector<int32_t> blocked;
    bool checked = false;  // every covered measure examined
    std::unique_ptr<FCLayoutComparison> comparison;
  };

  // One slice of Continue.
  bool JudgeSlice(uint32_t budget);
  // Forgets what was read and judged; the source, choices and targets stay.
  void StartOver();
  // The host calls spent since `start`.
  static uint32_t Spent(uint32_t start);
  // The staves and rests in one step; false when the source would not show.
  bool ReadSource();
  // The whole layout a step at a time, within the slice; false when it
  // paused. `shown` is false when the source would not show.
  bool ReadSourceInSteps(uint32_t sliceStart, uint32_t budget, int32_t* steps, bool* shown);
  // Judges the target on, within the slice; false when it paused. `wentBack`
  // tells whether the host went back to its part afterwards.
  bool JudgeTarget(Target& target, uint32_t sliceStart, uint32_t budget, int32_t* steps,
                   bool* wentBack);
  // Before a step: whether the slice has room for one more.
  bool HasRoom(uint32_t sliceStart, uint32_t budget, int32_t steps) const;
  void NoteStep(uint32_t stepStart);
  // Every target not judged yet gets a verdict of this kind and is known
  // (unavailable: nothing can be judged against a source the host would not
  // show); true.
  bool KnowTheRestAs(FCPartVerdict::Kind kind);

  FCPart* source = nullptr;  // not owned
  bool withMultiMeasureRests = false;
  bool withEffect = false;
  bool sourceRead = false;
  bool sourceBegun = false;
  FCPartLayout layout;
  std::vector<int32_t> coveredMeasures;
  std::vector<Target> targets;
  size_t nextTarget = 0;
  uint32_t largestStep = 0;
  // The layer count and the staves' slots, asked once a slice.
  FCCellQueries cellQueries;
};

// Reads the host only, with no edit and no write: the source's staves and,
// with `withMultiMeasureRests`, its multimeasure rests once (with the effect,
// its whole layout), then each part in turn made the host's current part,
// judged and switched back from. verdicts[i] is for parts[i] (not owned; a
// null part is unavailable). The host's current part is afterwards the one
// it was; a host that does not go back leaves the part it stays on, and
// every part after it, with an unexpected-answer verdict.
void JudgeParts(FCPart* source, bool withMultiMeasureRests, const std::vector<FCPart*>& parts,
                std::vector<FCPartVerdict>& verdicts, bool withEffect = false);
