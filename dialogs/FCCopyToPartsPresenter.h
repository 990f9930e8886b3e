// What the several-parts dialog says, worked out without Windows: its rows
// (a part and its verdict, or that the verdict is being checked), its status
// line (what is selected and ready, how far the judging has come), the
// progress of a copy, the undo name, and the report of a copy in the status
// line and in the boxes after it. The dialog gathers the facts and shows
// the texts; the words come from the table (resources/FCTexts.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "copy/FCPartVerdict.h"
#include "dialogs/FCCopyPresenter.h"

class FCCopyToPartsBlockHandler;

class FCCopyToPartsPresenter : public FCCopyPresenter {
 public:
  // How far a target row's verdict is known.
  enum VerdictState : uint8_t {
    kUnknown,  // never judged for this source and rests choice: "checking…"
    kStale,    // judged before the judging started over, being checked again
    kKnown,
  };
  struct RowVerdict {
    FCPartVerdict verdict;
    VerdictState state = kUnknown;
    bool IsReady() const { return state != kUnknown && verdict.IsReady(); }
  };

  // A target row: "Oboe — ready: 3 pages, 4 systems (now 5, 6)", "Oboe —
  // already has Flute's layout"; "Oboe — ready: … (checking…)" while a
  // verdict known before is checked again; "Oboe — checking…" before one is
  // known; the name alone while no source is chosen.
  static std::u16string TargetRow(const std::u16string& name, const std::u16string& sourceName,
                                  const RowVerdict& row, bool sourceChosen);
  // A part and its verdict, as a row and the boxes after a copy name them:
  // "Viola — notes under Flute's multi-measure rests in measures 65–68".
  static std::u16string VerdictLine(const std::u16string& name, const std::u16string& sourceName,
                                    const FCPartVerdict& verdict);

  // What the status line is about, in the order it is looked at.
  struct Status {
    // A note that stays until the person's next action in the dialog.
    std::u16string note;
    // The report of the last copy, while it still holds.
    std::u16string copyReport;
    bool sourcesListed = false;
    bool sourceChosen = false;
    int32_t targets = 0;  // rows of the target list
    bool judging = false;
    // While judging: the verdicts known so far, of how many.
    int32_t judged = 0;
    int32_t toJudge = 0;
    int32_t selected = 0;
    int32_t selectedReady = 0;
    int32_t ready = 0;  // ready rows, selected or not
    // The source's name, and the rows whose parts already have its layout,
    // selected or not, and selected.
    std::u16string sourceName;
    int32_t already = 0;
    int32_t selectedAlready = 0;
  };
  // "3 of 5 selected parts are ready", "Checking parts… 12 of 40", ...; the
  // parts that already have the layout are counted after the selection's
  // counts, among the same rows: "1 of 4 selected parts is ready; 2 already
  // have Flute's layout."
  static std::u16string StatusLine(const Status& status);
  // "Copying Oboe… 12 of 40 parts": the part at `index` (from 0) of `count`.
  static std::u16string ProgressLine(const std::u16string& name, int32_t index, int32_t count);
  // "Copy Layout (from Flute to 3 parts)"
  static std::u16string UndoName(const std::u16string& sourceName, int32_t count);
  // "Copied Viola's layout onto 5 parts.", "Copied Viola's layout onto Oboe."
  // (`onlyPart`, the one part written).
  static std::u16string CopyReport(const std::u16string& sourceName, bool whole, int32_t written,
                                   const std::u16string& onlyPart);
  // The same for what the copy's handler wrote.
  static std::u16string CopyReport(const std::u16string& sourceName,
                                   const FCCopyToPartsBlockHandler& handler);
  // The status line's note after a copy stopped by the person.
  static std::u16string CancelledNote();

  // What a copy did with one destination.
  struct CopiedPart {
    std::u16string name;
    FCPartVerdict verdict;  // as the copy judged it
    bool written = false;
    std::u16string refused;  // what the host did not accept of a written part
    bool reached = false;    // the copy took the part up
    // Not written whole, but changed: how far each step of its write got.
    bool partlyWritten = false;
    std::u16string steps;
  };
  // What a copy did, for the boxes after it.
  struct CopyOutcome {
    std::u16string sourceName;
    bool written = false;  // at least one part was written
    bool undoable = false;
    int32_t writtenCount = 0;
    // Selected parts left out before the copy as not ready: their verdict lines.
    std::vector<std::u16string> notReadyBefore;
    std::vector<CopiedPart> parts;
    // The host answered in a way the copy cannot use: the handler's box.
    bool unexpectedAnswer = false;
    std::u16string message = {};
    std::u16string title = {};
    // The source was not in the document when the copy began.
    bool sourceUnavailable = false;
    // Without an open edit, the copy stopped after it had changed parts,
    // which stay changed; why it stopped.
    bool stoppedPartWay = false;
    Stop stop = kStoppedByEsc;
  };
  // What the copy's handler did with each destination (their names read
  // from the host), the copy having written parts or not; `outOfMemory`: an
  // allocation failed and the copy stopped there.
  static CopyOutcome OutcomeOf(const std::u16string& sourceName,
                               const FCCopyToPartsBlockHandler& handler, bool written,
                               const std::vector<std::u16string>& notReadyBefore,
                               bool outOfMemory = false);
  // The boxes after a copy, in the order they are shown: what the host did
  // not accept, then the parts not copied (or that the source could not be
  // read); none when everything was copied. A copy that met an unexpected
  // answer and wrote nothing shows only the handler's box; one that stopped
  // part-way without undo only the box that says what it changed.
  static std::vector<Box> CopyBoxes(const CopyOutcome& outcome);
  // The status line's report of a copy that stopped part-way: "Partly
  // copied Flute's layout onto Oboe." for the parts it changed.
  static std::u16string StoppedReport(const CopyOutcome& outcome);

  // On hosts that take 8-bit list rows the dashes and the ellipsis cannot
  // be shown: they read as hyphens and three dots there.
  static std::u16string AsListRow(std::u16string text);
  // The status line is 8-bit text on hosts before the UTF-16 dialog calls:
  // the ellipsis reads as three dots there.
  static std::u16string AsStatusLine(const std::u16string& text);
};
