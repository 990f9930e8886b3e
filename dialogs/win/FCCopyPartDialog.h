// The plug-in's modeless dialog: lists the document's parts other than the
// score and the part shown now, names the part shown now, and copies the
// layout of the selected part onto it as one undoable host edit; its status
// line then says what the copy did. While open it polls the host five times
// a second and rebuilds the list when the parts, their names or the part
// shown change. Built once per load of the plug-in; it outlives its windows
// and opens a new one for each invocation after a close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "copy/FCCopyPartBlockHandler.h"
#include "dialogs/FCPartsWatch.h"
#include "dialogs/win/FCCopyDialogBase.h"
#include "dialogs/win/FCShownRows.h"
#include "framework/data/FCPart.h"
#include "framework/ui/FCControl.h"
#include "framework/ui/FCUI.h"

class FCCopyPartDialog : public __FCCopyDialog {
 public:
  typedef __FCShownRows::Row Row;

  // The polling timer, set on the window while it is open.
  static constexpr uint32_t kPollTimerID = 5;

  // Loads and sorts the current document's parts; the session owns the
  // dialog.
  explicit FCCopyPartDialog(__FCDialogSession& session);
  ~FCCopyPartDialog() override;

  // The eight control objects, owned by the window, in the window's order.
  void CreateControls();

  void CloseWindow() override;
  void InitWindow() override;
  void OnOk() override;
  bool HandleCommand(FCControl* control) override;
  void HandleTimer(uint32_t timerID) override;
  void HandleActivate(bool active) override;

  // Rebuilds the list, the status line, canCopy and the button states; the
  // row of the part with this ID is selected when it is listed, and scrolled
  // into view unless `keepScroll` (the selection stays as the user left it).
  void FillPartList(uint16_t selectPartID, bool keepScroll = false);
  void UpdateViewButton();
  // Makes the host show the selected part; the list then offers the part
  // shown before, selected.
  void ViewSelected();
  // Reloads the parts and rebuilds the list only when the host's parts or
  // its current part changed, so that selection and scroll position stay.
  // At rest it looks at a slice of the parts (FCPartsWatch): only a change
  // seen there has them all read again.
  void RefreshParts();
  // Copies the layout of `part` onto the part shown now.
  void CopyFrom(FCPart* part);
  // The box shows the session's multi-measure rests choice.
  void ShowRestsChoice();

 private:
  // The rows the list shows now (part and name), in row order; with `assignRows` each
  // part's userData becomes its row, -1 when it is not listed.
  void ListedRows(std::vector<Row>& rows, bool assignRows);
  // A row or the status line would read otherwise: a part renamed in the host.
  bool NamesChanged();
  // The watch looks for changes to the parts as `loaded` and the names that
  // the list and the status line show now.
  void WatchShownParts(const FCParts& loaded);
  // The status line: the last copy while it still holds, else the part shown.
  void UpdateStatus();
  // The warning after a copy in which the host refused some saves.
  void ReportPartialCopy(const std::u16string& sourceName, const FCCopyPartBlockHandler& handler);
  // The listed part in this row, or null.
  FCPart* PartInRow(int32_t row) const;

  FCCtrlButton* copyButton = nullptr;
  FCCtrlButton* closeButton = nullptr;
  FCCtrlButton* viewButton = nullptr;
  FCCtrlButton* severalPartsButton = nullptr;  // opens the several-parts dialog
  FCCtrlStatic* statusText = nullptr;
  FCCtrlStatic* partLabel = nullptr;
  FCCtrlListBox* partList = nullptr;
  FCCtrlCheckbox* multiMeasureRestsCheckbox = nullptr;
  // Every part of the current document, sorted; each one's userData is its
  // row in the list, -1 when it is not listed.
  FCParts parts;
  // Their IDs in the host's order, as last loaded.
  std::vector<uint16_t> chain;
  FCPartsWatch watch;
  FCPart* currentPart = nullptr;  // an element of parts, or null
  // Every part's userData is its row: false from a reload until the rows are
  // assigned again, so that no row stands for a part it does not show.
  bool rowsKnown = false;
  bool canCopy = false;
  // What the list and the status line show, and the name of the part shown
  // when the status line was last set.
  __FCShownRows shownRows;
  std::u16string shownStatus;
  std::u16string shownCurrentName;
  // The status line's report of the last copy, empty when there is none, and
  // what it was done with.
  std::u16string copyReport;
  uint16_t reportedSourceID = 0;
  uint16_t reportedDestinationID = 0;
  bool reportedWithRests = false;
};
