// Copies one source part's layout onto several parts in one host edit. The
// source is read once; each part is judged again just before it is written
// and, when ready, gets exactly what a copy onto it alone would give it.
// Parts that are not ready are not touched, nor are parts that already have
// the layout (the copy would change none of their records): no record of
// theirs is saved, created or deleted. Afterwards the host shows the part it
// showed before.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "copy/FCCopyBlockHandler.h"
#include "copy/FCCopyRefusals.h"
#include "copy/FCPartVerdict.h"
#include "framework/core/FCString.h"

class FCPart;
class FCPartLayout;

class FCCopyToPartsBlockHandler : public __FCCopyBlockHandler {
 public:
  struct Destination {
    FCPart* part = nullptr;  // not owned
    // As judged during Execute: ready with the page and staff-system counts,
    // or why the part was not written (it already has the layout, say).
    FCPartVerdict verdict;
    // Saves the host refused while this part was written, and how far its
    // write got (also when an exception stopped it).
    FCCopyRefusals refused;
    bool written = false;
    // The copy took the part up: judged it, and wrote it when ready.
    bool reached = false;
    // Left out of the last run by RunInOneEdit: an earlier run found that the
    // part would not be written, and its verdict is from then.
    bool leftOut = false;
  };

  // The name of the host edit for a copy that writes `partCount` parts.
  typedef std::function<void(int32_t partCount, FCString& name)> EditName;

  // The part is not owned and must outlive the handler.
  FCCopyToPartsBlockHandler(FCPart* sourcePart, bool copyMultiMeasureRests);

  // not copyable, not moveable
  FCCopyToPartsBlockHandler(const FCCopyToPartsBlockHandler&) = delete;
  FCCopyToPartsBlockHandler& operator=(const FCCopyToPartsBlockHandler&) = delete;
  FCCopyToPartsBlockHandler(FCCopyToPartsBlockHandler&&) = delete;
  FCCopyToPartsBlockHandler& operator=(FCCopyToPartsBlockHandler&&) = delete;

  // Appends a destination, in copy order; the part must outlive the handler.
  // Null and the source (the same part of the same document) are not taken.
  void AddDestination(FCPart* part);

  // True when at least one part was written; false when none was ready, the
  // source could not be read (sourceUnavailable when it could not be shown),
  // or the copy was declined or cancelled. At an answer of the host that the
  // copy cannot use (unexpectedAnswer), the copy stops before writing the
  // part it is at, and that part and the ones after it get a
  // kUnexpectedAnswer verdict: false, so that the block cancels the edit;
  // true without an open edit once parts were written, which then stay. The
  // same holds for a copy cancelled between parts, by ContinueWith or by the
  // end of its session (copy/FCCopySession.h), which looks at the session
  // before each part; ended during the last part, the copy answers false
  // when the block can cancel the edit.
  bool Execute() override;

  // Runs the copy in one undo block whose edit is named by `editName` for
  // the parts it writes. The name is fixed when the edit opens, before any
  // part is judged: it is made for every destination, and when the copy
  // finds a part it would not write (not ready, already with the layout,
  // not shown), it writes no more, judges the rest, and the block cancels
  // the edit, so that nothing stays under an untrue name; the copy then runs
  // once more for the parts that take the layout, named for them. Without an
  // open edit nothing can be named or taken back, and the copy runs once.
  // The result is that of the last run.
  bool RunInOneEdit(const EditName& editName);

  // Asked before each part is judged and written, with its position from 0
  // among `count` destinations: false cancels the copy before that part.
  // With an open edit Execute then answers false, so that the block cancels
  // the edit and nothing written stays; without one, the parts written
  // before stay (nothing could take them back) and the rest are not taken
  // up. This one answers true; the dialog shows the progress and reads the
  // Esc key.
  virtual bool ContinueWith(const FCPart& part, int32_t index, int32_t count);

  int32_t GetDestinationCount() const { return static_cast<int32_t>(destinations.size()); }
  // Null outside 0 to count - 1.
  const Destination* GetDestination(int32_t index) const;
  int32_t GetWrittenCount() const;
  // Destinations written whole, or in part (a write an exception stopped).
  int32_t GetChangedCount() const;
  // Destinations whose records the copy found it would leave as they are.
  int32_t GetAlreadyCount() const;

  // ContinueWith answered false, or the session ended, and the copy stopped
  // before a part: with an open edit the block's cancel leaves nothing;
  // without one the parts written before stay (GetWrittenCount).
  bool cancelled = false;
  // The run found a part it would not write while the edit was named for
  // every destination (RunInOneEdit): it wrote no more, and answered false so
  // that the block cancels the edit.
  bool miscounted = false;

 private:
  // Judges the part again, shown by the host, and writes it when it is ready
  // and `write` is set; the verdict says what it found. `wentBack` tells
  // whether the host went back to its part afterwards.
  bool JudgeAndWrite(FCPartLayout& layout, Destination& destination, bool write, bool* wentBack);
  // Stops the copy at the destination `taken[index]`, as Execute says.
  bool StopAt(const std::vector<Destination*>& taken, int32_t index);
  // Cancels the copy before the next part, as Execute says.
  bool StopBefore();

  std::vector<Destination> destinations;
  // Set by RunInOneEdit while its edit is named for every part taken.
  bool namedForEveryPart = false;
};
