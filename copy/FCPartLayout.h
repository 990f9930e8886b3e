// The layout of a source part, read once while that part is the host's
// current part: its staves, staff systems with their freeze records, pages,
// measures and, on request, multimeasure rests. It checks whether the part
// shown now can take the layout and writes it into that part.
#pragma once

#include <cstdint>
#include <vector>

#include "copy/FCCopyRefusals.h"
#include "copy/FCPartVerdict.h"
#include "framework/data/FCFreezeSystem.h"
#include "framework/data/FCMeasure.h"
#include "framework/data/FCMultiMeasureRest.h"
#include "framework/data/FCPage.h"
#include "framework/data/FCStaffSystem.h"
#include "framework/data/FCSystemStaff.h"

class FCPart;

class FCPartLayout : public __FCBase {
 public:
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

  // The verdict for the current part: the staff counts, then every measure
  // under the source's multimeasure rests in which the part has an entry, in
  // any layer and on any of its staves, each measure read once however many
  // rests cover it; the first unexpected answer ends it (kUnexpectedAnswer).
  void Judge(const FCSystemStaves& destinationStaves, FCPartVerdict& verdict) const;

  // The pieces of Judge in kEveryBlockedMeasure, for judging a part a few
  // measures at a time. The verdict from the staff counts alone: ready, or
  // the counts differ.
  void JudgeStaffCounts(const FCSystemStaves& destinationStaves, FCPartVerdict& verdict) const;
  // The measures the source's multimeasure rests cover, each once, in the
  // order Judge examines them; none without the rests.
  void ListCoveredMeasures(std::vector<int32_t>& measures) const;
  // Whether the current part has an entry in the measure on any of the staves.
  static bool HasEntriesIn(int32_t measure, const FCSystemStaves& destinationStaves);
  // The verdict of a part whose staff counts agree, once every covered
  // measure was examined: `blocked` (sorted here) are those with entries.
  static void SetBlockedMeasures(std::vector<int32_t> blocked, FCPartVerdict& verdict);

  // Writes the layout into the current part. A refused save ends the writing
  // of that kind of record only; what was not written goes to `refused`.
  // Everything of the part that the writing needs is read before the first
  // write: false, with nothing written, when the host answered those reads
  // in a way the copy cannot use.
  bool WriteInto(FCCopyRefusals& refused);

  FCSystemStaves staves;
  FCStaffSystems systems;
  FCPages pages;
  FCFreezeSystems freezeSystems;
  FCMultiMeasureRests multiMeasureRests;
  FCMeasures measures;
  // The source's read met an answer the layout cannot use.
  bool unexpectedAnswer = false;

 private:
  // Reads what is asked for from the host's current part and notes whether
  // the host answered in a way the layout cannot use.
  void ReadCurrentPart(bool withRests, bool checksOnly);
  void ReadRecords(bool withRests, bool checksOnly);

  bool withMultiMeasureRests = false;
};
