// What a copy of a source's layout would change in the part the host shows
// now, found by reading that part's records one at a time and comparing each
// with what the copy would write there, byte for byte as it would be written:
// its pages and staff systems (the copy deletes those beyond the source's
// count and saves the source's under their numbers), the freeze records of
// the source's systems, the layout fields of every measure the part has and,
// with the rests, its multimeasure rests (all deleted, the source's saved).
// The part already has the layout when no byte of any of them would change
// and none would be created or deleted.
//
// The part must be the host's current part at every step; the source layout
// must stay as it is until the comparison is done.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/data/FCCollectionData.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCStaffSystem.h"

class FCPartLayout;
class FCPartVerdict;

class FCLayoutComparison : public __FCBase {
 public:
  enum Use {
    // For a verdict: every page and staff system counted; the other records
    // compared up to the first difference, and nothing kept.
    kCounting,
    // For the copy's write, which follows at once: the part's pages, staff
    // systems, rests and measures kept, so that the write reads nothing
    // again and nothing after its first write. Freeze records are compared
    // only while nothing differs.
    //
    // Either way, once something differs the pages, staff systems and rests
    // are located, not loaded: the copy only counts or deletes them, and
    // kept ones hold their address alone.
    kForTheWrite,
  };

  // The layout is not owned and must outlive the comparison.
  FCLayoutComparison(const FCPartLayout& layout, Use use);

  // not copyable, not moveable (the collections own their records)
  FCLayoutComparison(const FCLayoutComparison&) = delete;
  FCLayoutComparison& operator=(const FCLayoutComparison&) = delete;
  FCLayoutComparison(FCLayoutComparison&&) = delete;
  FCLayoutComparison& operator=(FCLayoutComparison&&) = delete;

  const char* ClassName() const override;

  // Reads and compares one record (a walk's first or next one, a freeze
  // record or a measure); true when the comparison is done.
  bool Step();
  void StepToTheEnd();
  bool IsDone() const { return stage == kDone; }

  // A record the copy writes would change, or be created or deleted.
  bool Differs() const { return differs; }
  // The verdict of a ready part, once done: ready with the counts, or
  // already having the layout.
  void SetEffect(FCPartVerdict& verdict) const;

  // kForTheWrite: the part's records as read (addresses alone from the
  // first difference on).
  FCPages pages;
  FCStaffSystems systems;
  FCMultiMeasureRests rests;
  // kForTheWrite: the part's measure for each source measure by index, as
  // the comparison loaded it (not loaded where the part has none), with the
  // source's layout fields written in.
  std::vector<std::unique_ptr<FCMeasure>> measures;

 private:
  enum Stage { kPages, kSystems, kRests, kFreezeSystems, kMeasures, kDone };

  // One step of the walk over the part's records of a stage, compared by
  // position with the source's `written`; false at the walk's end.
  bool WalkStep(const __FCCollectionData& written);
  void BeginStage(Stage next);
  bool StepFreezeSystem();
  bool StepMeasure();

  const FCPartLayout& layout;
  Use use;
  Stage stage = kPages;
  bool differs = false;
  FCRecordWalk walk;
  int32_t pageCount = 0;
  int32_t systemCount = 0;
  size_t next = 0;  // the freeze record or measure to compare next
};
