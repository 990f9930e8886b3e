// Whether one part can take a source part's layout, and why not: what a copy
// onto that part would do, found by reading the host alone.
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
    // The host answered the part's or the source's reads in a way the
    // plug-in cannot use (hostbridge::NoteUnexpectedAnswer): the layout
    // cannot be copied safely.
    kUnexpectedAnswer,
  };

  const char* ClassName() const override;

  bool IsReady() const { return kind == kReady; }
  // Replaces the text: "ready"; "2 staves (Flute has 1)"; "notes under
  // Flute's multi-measure rests in measures 13–16, 41"; "not in the current
  // document"; "cannot be read: Finale answered unexpectedly".
  void Describe(const FCString& sourceName, FCString& text) const;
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
};

// Reads the host only, with no edit and no write: the source's staves and,
// with `withMultiMeasureRests`, its multimeasure rests once, then each part
// in turn made the host's current part, judged and switched back from.
// verdicts[i] is for parts[i] (not owned; a null part is unavailable).
// The host's current part is afterwards the one it was; a host that does
// not go back leaves the part it stays on, and every part after it, with an
// unexpected-answer verdict.
void JudgeParts(FCPart* source, bool withMultiMeasureRests, const std::vector<FCPart*>& parts,
                std::vector<FCPartVerdict>& verdicts);
