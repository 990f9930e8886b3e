// The plug-in's second modeless dialog: copies the layout of one part onto a
// chosen set of other parts in one undoable host edit, and says beforehand,
// part by part, whether each can take it. Opened from the copy dialog; built
// once on first use and kept, like the copy dialog, until the plug-in ends.
// While open it polls the host five times a second and rebuilds its lists
// only when the document's parts changed; the verdicts are judged again when
// the source, the multi-measure rests choice or the document may have changed.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "copy/FCPartVerdict.h"
#include "dialogs/FCCopyDialogBase.h"
#include "framework/data/FCPart.h"
#include "framework/ui/FCControl.h"
#include "framework/ui/FCUI.h"

class FCCopyToPartsBlockHandler;

class FCCopyToPartsDialog : public __FCCopyDialog {
 public:
  // The polling timer, set on the window while it is open.
  static constexpr uint32_t kPollTimerID = 6;

  // `ui` is not owned.
  explicit FCCopyToPartsDialog(FCUI* ui);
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
  // verdicts are judged again also when they did not. The lists are rebuilt
  // only when a row would read otherwise; the selections stay.
  void RefreshParts(bool judgeAgain);
  // The box shows the remembered multi-measure rests choice, and the
  // verdicts follow it.
  void ShowRestsChoice();
  // Every ready part selected, and nothing else; or nothing at all.
  void SelectReady();
  void SelectNone();

 private:
  // One row of a list: the part it stands for and the text it shows.
  struct Row {
    uint16_t partID;
    std::u16string text;
    bool operator==(const Row& other) const { return partID == other.partID && text == other.text; }
  };

  // RefreshParts, also while a copy runs.
  void Reload(bool judgeAgain);
  // Judges the target parts against the selected source and shows the
  // result: rows, status line and the copy button.
  void Judge();
  // The source row and the rests box as the verdicts were judged for them.
  void ShowJudgedChoice();
  void ShowSourceRows(const std::vector<Row>& rows, uint16_t selectID);
  void ShowTargetRows(const std::vector<Row>& rows);
  // Status line and copy button after a change of the target selection.
  void UpdateStatus();
  // The copy button enabled, and the default button, or neither.
  void EnableCopy(bool enable);
  void CopyToParts();
  // The status line's report of a copy that wrote parts.
  void ReportInStatus(const FCString& sourceName, const FCCopyToPartsBlockHandler& handler);
  // The rows again with the names the host gives now, the verdicts kept.
  void ShowRenamedParts();
  void ReportCopy(const FCString& sourceName, const FCCopyToPartsBlockHandler& handler,
                  bool written, const std::vector<std::u16string>& notReadyBefore);
  // The part of this ID among those given, or null.
  static FCPart* FindPart(const FCParts& among, uint16_t partID);
  // The source row's part ID; 0 (the score, never listed) when none is selected.
  uint16_t SelectedSourceID();
  std::set<uint16_t> SelectedTargetIDs();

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
  // What the lists show, row by row, and the verdict of each target row.
  std::vector<Row> sourceRows;
  std::vector<Row> targetRows;
  std::vector<FCPartVerdict> targetVerdicts;
  // What the verdicts were judged for.
  uint16_t judgedSourceID = 0;
  bool judgedWithRests = false;
  std::u16string shownStatus;
  bool canCopy = false;
  // The status line's report of the last copy, empty when there is none, and
  // what it was done with.
  std::u16string copyReport;
  uint16_t reportedSourceID = 0;
  bool reportedWithRests = false;
  std::set<uint16_t> reportedTargets;
};
