// What the several-parts dialog knows of its target parts, worked out
// without Windows: the verdicts judged a slice at a time against the chosen
// source and rests choice, the verdicts known before the judging started
// over (shown as being checked again until it comes to them), the names the
// rows show, and the rows themselves. The dialog starts and paces the
// judging and shows the rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "copy/FCPartJudging.h"
#include "dialogs/FCCopyToPartsPresenter.h"

class FCPart;
class FCParts;

class FCCopyToPartsVerdicts {
 public:
  typedef FCCopyToPartsPresenter::RowVerdict RowVerdict;
  // One row of a list: the part it stands for and the text it shows.
  struct Row {
    uint16_t partID;
    std::u16string text;
    bool operator==(const Row& other) const { return partID == other.partID && text == other.text; }
    bool operator!=(const Row& other) const { return !(*this == other); }
  };

  // not copyable, not moveable (the judging holds its parts)
  FCCopyToPartsVerdicts() = default;
  FCCopyToPartsVerdicts(const FCCopyToPartsVerdicts&) = delete;
  FCCopyToPartsVerdicts& operator=(const FCCopyToPartsVerdicts&) = delete;

  // Nothing judged, nothing known, no names.
  void Clear();
  // Lets go of the parts being judged, before they are freed; what is known
  // stays for the next Start.
  void StopJudging() {
    judging.Clear();
    started = false;
  }
  // Started on the parts there are: false after Clear or StopJudging until
  // the next Start (a failure in between leaves it false).
  bool HasStarted() const { return started; }

  // Reads the names the rows show (each part's display name, from the host)
  // for every part but the score: true when a part's name reads otherwise
  // than it did before (renamed in the host).
  bool ReadNames(const FCParts& parts);
  // The names last read, by part ID.
  const std::map<uint16_t, std::u16string>& Names() const { return names; }
  // The source rows: every part but the score, by name.
  std::vector<Row> SourceRows(const FCParts& parts) const;

  // Starts judging the targets against the source over (null: none, so that
  // nothing is judged), with what a copy would make of each part. The parts are not owned: each
  // must outlive the judging, or StopJudging be called first. The verdicts known for the same
  // source and rests choice stay on the rows, marked as being checked again;
  // a new source or rests choice forgets them.
  void Start(FCPart* source, bool withRests, const std::vector<FCPart*>& targets);
  // Judges on within `budget` host calls (FCPartJudging::Continue).
  void Continue(uint32_t budget);

  // The target rows as the verdicts stand, in judging order; their verdicts
  // are then Verdicts(). Once every verdict is known, those of before the
  // start are forgotten.
  std::vector<Row> TargetRows();
  const std::vector<RowVerdict>& Verdicts() const { return verdicts; }

  // The status line's facts for this selection of the target rows (a flag
  // for each row, in row order): how many are selected and ready, and how
  // far the judging has come.
  FCCopyToPartsPresenter::Status StatusFor(const std::vector<bool>& selected) const;
  // A copy of this selection has something to write: a source is chosen,
  // and a selected part is ready or not known yet (the copy judges every
  // part again before it writes it).
  bool CanCopy(const std::vector<bool>& selected) const;
  // The parts a copy of this selection takes, found by ID among the copy's
  // own parts: every selected part but those known not to be ready (one
  // being checked again is judged afresh by the copy). `leftOut` gets the
  // verdict line of each part left out ("Horn — 2 staves (Flute has 1)")
  // but of those that already have the layout, which need no copy.
  std::vector<FCPart*> ChooseForCopy(const std::vector<bool>& selected, const FCParts& among,
                                     const std::u16string& sourceName,
                                     std::vector<std::u16string>& leftOut) const;

  // The part of this ID among those given, or null.
  static FCPart* FindPart(const FCParts& among, uint16_t partID);

  uint16_t GetSourceID() const { return sourceID; }
  bool WithRests() const { return withRests; }
  bool IsJudging() const { return judging.IsJudging(); }
  int32_t GetJudgedCount() const { return judging.GetJudgedCount(); }
  int32_t GetCount() const { return judging.GetCount(); }

 private:
  // The name read for the part; empty when none was.
  std::u16string NameOf(uint16_t partID) const;

  FCPartJudging judging;
  // The targets, in judging order, and what they are judged against (0: no
  // source).
  std::vector<uint16_t> targetIDs;
  uint16_t sourceID = 0;
  bool withRests = false;
  // Known when the judging started over, by part ID, for the same question.
  std::map<uint16_t, FCPartVerdict> verdictsBefore;
  std::map<uint16_t, std::u16string> names;
  // The parts and verdicts of the rows last made.
  std::vector<uint16_t> rowIDs;
  std::vector<RowVerdict> verdicts;
  bool started = false;
};
