// The plug-in's second modeless dialog: copies the layout of one part onto a
// chosen set of other parts in one undoable host edit, and says beforehand,
// part by part, what a copy would do to each. Opened from the copy dialog;
// built once on first use and kept, like the copy dialog, until the plug-in
// ends. While open it polls the host five times a second and rebuilds its
// lists only when the document's parts changed (rows whose texts change are
// replaced in place); the verdicts are judged again when the source, the
// multi-measure rests choice or the document may have changed, a slice a
// message, each slice following the last at once while no input waits, so
// that no message holds the host long.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dialogs/FCCopyToPartsPresenter.h"
#include "dialogs/FCCopyToPartsVerdicts.h"
#include "dialogs/FCJudgingPace.h"
#include "dialogs/FCPartsWatch.h"
#include "dialogs/win/FCCopyDialogBase.h"
#include "dialogs/win/FCShownRows.h"
#include "framework/data/FCPart.h"
#include "framework/ui/FCControl.h"
#include "framework/ui/FCUI.h"

class FCCopyToPartsBlockHandler;

class FCCopyToPartsDialog : public __FCCopyDialog {
 public:
  // The polling timer, set on the window while it is open; it ticks faster
  // while the verdicts are being worked out.
  static constexpr uint32_t kPollTimerID = 6;
  // A tick the dialog posts itself, for the next slice of the judging at
  // once; no timer of this ID is set.
  static constexpr uint32_t kJudgeTickID = 7;

  // The session owns the dialog.
  explicit FCCopyToPartsDialog(__FCDialogSession& session);
  ~FCCopyToPartsDialog() override;

  // The ten control objects, owned by the window.
  void CreateControls();

  void CloseWindow() override;
  void InitWindow() override;
  void OnOk() override;
  bool HandleCommand(FCControl* control) override;
  void HandleTimer(uint32_t timerID) override;
  void HandleActivate(bool active) override;

  // Reloads the parts when the host's parts changed; with `judgeAgain` the
  // verdicts are judged again also when they did not. The judging starts
  // over and takes its first slice; rows read otherwise only where their
  // text changes, and the selections stay. True when it started over.
  // Without a change, a part renamed in the host reads anew.
  bool RefreshParts(bool judgeAgain);
  // The box shows the session's multi-measure rests choice, and the
  // verdicts follow it.
  void ShowRestsChoice();
  // Every ready part selected, and nothing else; or nothing at all.
  void SelectReady();
  void SelectNone();

 private:
  typedef FCCopyToPartsVerdicts::Row Row;
  typedef FCCopyToPartsVerdicts::RowVerdict RowVerdict;

  // RefreshParts, also while a copy runs. At rest it looks at a slice of
  // the parts (FCPartsWatch): only a change seen there has them all read.
  bool Reload(bool judgeAgain);
  // The watch looks for changes to the parts as `loaded` (their IDs in the
  // host's order `chain`) and the names the rows show.
  void WatchParts(const FCParts& loaded, const std::vector<uint16_t>& chain);
  // The source row and the rests box as the verdicts were judged for them.
  void ShowJudgedChoice();
  // Starts judging the target parts against the selected source over, and
  // shows the rows, with the verdicts known before marked as being checked
  // when the source and the rests choice stayed; then the first slice.
  void Judge();
  // Judges on within what is left of this message's budget, shows it, and
  // has the next slice follow; `inTick` in a tick of the timer or posted.
  void JudgeOn(bool inTick);
  // Posts the tick of the next slice, unless input waits for the dialog, or
  // other windows for painting.
  void PaceJudging(bool inTick);
  // Rows, status line and the copy button as the verdicts stand.
  void ShowVerdicts();
  // The timer ticks fast while the judging is not done.
  void SetTimerPace();
  void ShowSourceRows(const std::vector<Row>& rows, uint16_t selectID);
  void ShowTargetRows(const std::vector<Row>& rows);
  // Status line and copy button after a change of the target selection.
  void UpdateStatus();
  // The copy button enabled, and the default button, or neither.
  void EnableCopy(bool enable);
  void CopyToParts();
  // The status line at once, also while no message loop runs (during a copy).
  void ShowStatusNow(const std::u16string& text);
  // The rows again with the names the host gives now, the verdicts kept.
  void ShowRenamedParts();
  // The boxes after a copy: what the host did not accept, the parts not
  // copied, or what a copy without undo changed before it stopped.
  void ReportCopy(const FCCopyToPartsBlockHandler& handler,
                  const FCCopyToPartsPresenter::CopyOutcome& outcome);
  // Where the activation is now.
  FCJudgingPace::Place ActivePlace() const;
  // The source row's part ID; 0 (the score, never listed) when none is selected.
  uint16_t SelectedSourceID();

  FCCtrlButton* copyButton = nullptr;
  FCCtrlButton* closeButton = nullptr;
  FCCtrlStatic* sourceLabel = nullptr;
  FCCtrlListBox* sourceList = nullptr;
  FCCtrlStatic* targetLabel = nullptr;
  FCCtrlListBox* targetList = nullptr;
  FCCtrlStatic* statusText = nullptr;
  FCCtrlCheckbox* multiMeasureRestsCheckbox = nullptr;
  FCCtrlButton* selectAllButton = nullptr;
  FCCtrlButton* selectNoneButton = nullptr;

  // Every part of the current document, sorted. Pointers into it are never
  // kept across a message box: the box's loop runs the timer, which reloads.
  FCParts parts;
  FCPartsWatch watch;
  // What the lists show, row by row.
  __FCShownRows sourceRows;
  __FCShownRows targetRows;
  // The verdicts of the target rows, worked out over the timer's ticks on
  // elements of `parts`: started over whenever `parts` is reloaded.
  FCCopyToPartsVerdicts verdicts;
  // The host's call count when the message being handled arrived.
  uint32_t messageStart = 0;
  // Whether the document may have changed since the verdicts were judged.
  FCJudgingPace pace;
  uint32_t timerMilliseconds = 0;
  // A tick of kJudgeTickID waits in the queue.
  bool tickPosted = false;
  // A text that stays in the status line until the person's next action in
  // the dialog ("Copy cancelled; nothing was changed.").
  std::u16string statusNote;
  std::u16string shownStatus;
  bool canCopy = false;
  // The status line's report of the last copy, empty when there is none, and
  // what it was done with.
  std::u16string copyReport;
  uint16_t reportedSourceID = 0;
  bool reportedWithRests = false;
  std::set<uint16_t> reportedTargets;
};
