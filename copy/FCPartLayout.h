// The layout of a source part, read while that part is the host's current
// part: its staves, staff systems with their freeze records, pages, measures
// and, on request, multimeasure rests. It checks whether the part shown now
// can take the layout and writes it into that part.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "copy/FCCopyRefusals.h"
#include "copy/FCPartVerdict.h"
#include "framework/data/FCCollectionData.h"
#include "framework/data/FCFreezeSystem.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCNoteEntryCell.h"
#include "framework/data/FCNumberRunMemo.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCStaffSystem.h"
#include "framework/data/FCSystemStaff.h"

class FCLayoutComparison;
class FCPart;

class FCPartLayout : public __FCBase {
 public:
  // How much one reading step may do when a staff system's end is found by
  // counting measures: the whole count, or a bounded part of it.
  enum Pace { kWhole, kBounded };

  const char* ClassName() const override;

  // not copyable, not moveable (the collections own their records)
  FCPartLayout() = default;
  FCPartLayout(const FCPartLayout&) = delete;
  FCPartLayout& operator=(const FCPartLayout&) = delete;
  FCPartLayout(FCPartLayout&&) = delete;
  FCPartLayout& operator=(FCPartLayout&&) = delete;

  // Switches the host to the source part, reads its layout and switches back.
  // Without `withMultiMeasureRests` no rest is read, checked or written. A
  // source outside the host's current document is not switched to: the
  // current part is read in its place. A read the host answered in a way
  // the layout cannot use, or a host that does not switch back, leaves
  // `unexpectedAnswer` set: every verdict is then kUnexpectedAnswer.
  void Read(FCPart* source, bool withMultiMeasureRests);
  // The same, or with `checksOnly` just the staves and rests that the checks
  // need; false, with nothing read, when the host does not switch to the
  // source.
  bool ReadSwitched(FCPart* source, bool withMultiMeasureRests, bool checksOnly);

  // The whole layout, read a step at a time from the host's current part,
  // which must be the source at every step: BeginReading, then ReadStep until
  // it answers true. A step loads one record, or counts a few measures with
  // kBounded; the records and their host calls are those of Read.
  void BeginReading(bool withMultiMeasureRests);
  bool ReadStep(Pace pace);

  // The verdict for the current part: the staff counts, then every measure
  // under the source's multimeasure rests in which the part has an entry, in
  // any layer and on any of its staves, each measure read once however many
  // rests cover it; the first unexpected answer ends it (kUnexpectedAnswer).
  void Judge(const FCSystemStaves& destinationStaves, FCPartVerdict& verdict);

  // The pieces of Judge in kEveryBlockedMeasure, for judging a part a few
  // measures at a time. The verdict from the staff counts alone: ready, or
  // the counts differ.
  void JudgeStaffCounts(const FCSystemStaves& destinationStaves, FCPartVerdict& verdict) const;
  // The measures the source's multimeasure rests cover, each once, in the
  // order Judge examines them; none without the rests.
  void ListCoveredMeasures(std::vector<int32_t>& measures) const;
  // Whether the current part has an entry in the measure on any of the
  // staves; the layer count and the slots are taken from `queries`.
  static bool HasEntriesIn(int32_t measure, const FCSystemStaves& destinationStaves,
                           FCCellQueries& queries);
  // The verdict of a part whose staff counts agree, once every covered
  // measure was examined: `blocked` (sorted here) are those with entries.
  static void SetBlockedMeasures(std::vector<int32_t> blocked, FCPartVerdict& verdict);

  // Writes the layout into the current part. A refused save ends the writing
  // of that kind of record only; what was not written goes to `refused`.
  // Everything of the part that the writing needs is read before the first
  // write: false, with nothing written, when the host answered those reads
  // in a way the copy cannot use.
  bool WriteInto(FCCopyRefusals& refused);
  // The same, with the part's records as a comparison for the write read
  // them, all before the first write: nothing is read again.
  void WriteInto(FCLayoutComparison& part, FCCopyRefusals& refused);

  // The layout fields of the source measure, as a copy writes them into the
  // destination measure; its other bytes stay.
  static void CopyLayoutFields(const FCMeasure& source, FCMeasure& destination);

  bool WithMultiMeasureRests() const { return withMultiMeasureRests; }
  // The freeze records as the part holds them after a copy: by index, those
  // that no later one with the same address overwrites, in order.
  const std::vector<int32_t>& GetLastFreezeSystems() const { return lastFreezeSystems; }

  FCSystemStaves staves;
  FCStaffSystems systems;
  FCPages pages;
  FCFreezeSystems freezeSystems;
  FCMultiMeasureRests multiMeasureRests;
  FCMeasures measures;
  // The source's read met an answer the layout cannot use.
  bool unexpectedAnswer = false;

 private:
  enum Stage { kStaves, kSystems, kPages, kRests, kMeasures, kFreezeSystems, kRead };

  // Reads what is asked for from the host's current part.
  void ReadCurrentPart(bool withRests, bool checksOnly);
  bool ReadStepOf(Pace pace);
  void BeginMeasures();
  // The freeze record of the next staff system, or with kBounded a part of
  // the count of measures that its end needs.
  void ReadFreezeStep(Pace pace);
  void FinishReading();
  void WritePages(__FCCollectionData& partPages, FCCopyRefusals& refused);
  void WriteRests(FCMultiMeasureRests& partRests, FCCopyRefusals& refused);
  // The part's measures read before, by source index (not owned; none, or
  // null, for a measure to load now).
  void WriteMeasures(const std::vector<FCMeasure*>& kept, FCCopyRefusals& refused);
  void WriteSystems(__FCCollectionData& partSystems, FCCopyRefusals& refused);

  bool withMultiMeasureRests = false;
  std::vector<int32_t> lastFreezeSystems;
  // The layer count and the slots of the staves every Judge of this layout
  // checks: a layout is read and judged within one copy, and asked again
  // whenever it is read anew.
  FCCellQueries cellQueries;

  // Reading a step at a time.
  Stage stage = kRead;
  FCRecordWalk walk;
  std::unique_ptr<FCNumberRunMemo> measureRuns;
  std::unique_ptr<FCFreezeSystemFinder> storedFreezeSystems;
  int32_t nextSystem = 0;
  // The measure a bounded count of the next system has come to; 0 while it
  // has not begun. `counted`: the count is done and the memo was told.
  int32_t countedUpTo = 0;
  bool counted = false;
};
