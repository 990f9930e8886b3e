// Whether one part can take a source part's layout, and why not: what a copy
// onto that part would do, found by reading the host alone. Judged with the
// copy's effect, a ready verdict also says how many pages and staff systems
// the part has now and will have, and a part whose records the copy would
// leave exactly as they are already has the layout: it is not ready.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"

class FCPart;

class FCPartVerdict : public __FCBase {
 public:
  enum Kind {
    kReady,
    kStaffCountDiffers,
    kEntriesUnderRests,
    // The part could not be made the host's current part (not in the
    // current document): nothing can be read from it or written into it.
    kUnavailable,
    // The copy would change no byte of any record it writes into the part,
    // and would create and delete none: there is nothing to copy.
    kAlreadyHasLayout,
    // The host answered the part's or the source's reads in a way the
    // plug-in cannot use (hostbridge::NoteUnexpectedAnswer): the layout
    // cannot be copied safely.
    kUnexpectedAnswer,
  };

  const char* ClassName() const override;

  bool IsReady() const { return kind == kReady; }
  bool HasLayoutAlready() const { return kind == kAlreadyHasLayout; }
  // The page and staff-system counts are known (judged with the effect).
  bool HasCounts() const { return partPageCount >= 0; }

  // Replaces the text: "ready"; "2 staves (Flute has 1)"; "notes under
  // Flute's multi-measure rests in measures 13–16, 41"; "already has
  // Flute's layout"; "cannot be read: Finale answered unexpectedly".
  void Describe(const FCString& sourceName, FCString& text) const;
  // The same, with what the copy makes of a ready part when the counts are
  // known: "ready: 3 pages, 4 systems (now 5, 6)", "ready: 1 page, 1 system
  // (as now)".
  void DescribeEffect(const FCString& sourceName, FCString& text) const;
  // Replaces both with the one-part copy's refusal, for the error box it
  // shows; the source part is asked for its name only when the text names it.
  // A ready or unavailable verdict empties both. An unexpected answer gives
  // the error box every copy shows for one (see DescribeUnexpectedAnswer).
  void DescribeRefusal(const FCPart& source, FCString& message, FCString& title) const;
  // "Error - Can't Copy": "The layout could not be copied: Finale answered
  // in a way this plug-in does not expect. Nothing was changed."
  static void DescribeUnexpectedAnswer(FCString& message, FCString& title);

  Kind kind = kReady;
  int32_t sourceStaffCount = 0;
  int32_t partStaffCount = 0;
  std::vector<int32_t> blockedMeasures;  // ascending, each once
  // What the page and staff-system collections find in the source and in the
  // part now; -1 when not counted (judged without the effect, or not ready).
  int32_t sourcePageCount = -1;
  int32_t sourceSystemCount = -1;
  int32_t partPageCount = -1;
  int32_t partSystemCount = -1;
};
