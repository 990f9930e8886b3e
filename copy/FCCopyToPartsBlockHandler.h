// Copies one source part's layout onto several parts in one host edit. The
// source is read once; each part is judged again just before it is written
// and, when ready, gets exactly what a copy onto it alone would give it.
// Parts that are not ready are not touched. Afterwards the host shows the
// part it showed before.
#pragma once

#include <cstdint>
#include <vector>

#include "copy/FCCopyBlockHandler.h"
#include "copy/FCCopyRefusals.h"
#include "copy/FCPartVerdict.h"

class FCPart;

class FCCopyToPartsBlockHandler : public __FCCopyBlockHandler {
 public:
  struct Destination {
    FCPart* part = nullptr;  // not owned
    FCPartVerdict verdict;   // as judged during Execute
    FCCopyRefusals refused;  // saves the host refused while this part was written
    bool written = false;
  };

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
  // source could not be read, or the copy was declined or cancelled. At an
  // answer of the host that the copy cannot use (unexpectedAnswer), the copy
  // stops before writing the part it is at, and that part and the ones after
  // it get a kUnexpectedAnswer verdict: false, so that the block cancels the
  // edit; true without an open edit once parts were written, which then stay.
  bool Execute() override;

  // Asked before each part is judged and written, with its position from 0
  // among `count` destinations: false cancels the copy, and Execute answers
  // false, so that the block cancels the host edit and nothing written
  // stays. A cancel is not taken once parts were written without an open
  // edit, which nothing could take back. This one answers true; the dialog
  // shows the progress and reads the Esc key.
  virtual bool ContinueWith(const FCPart& part, int32_t index, int32_t count);

  int32_t GetDestinationCount() const { return static_cast<int32_t>(destinations.size()); }
  // Null outside 0 to count - 1.
  const Destination* GetDestination(int32_t index) const;
  int32_t GetWrittenCount() const;

  // ContinueWith answered false and the copy stopped: the host edit held
  // what was written, and the block's cancel leaves nothing.
  bool cancelled = false;

 private:
  // Stops the copy at the destination at `index`, as Execute says.
  bool StopAt(int32_t index);

  std::vector<Destination> destinations;
};
