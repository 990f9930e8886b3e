#include "dialogs/win/FCCopyPartDialog.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "copy/FCCopyPartBlockHandler.h"
#include "dialogs/FCCopyPartPresenter.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "host/FinaleHost.h"
#include "resources/resource.h"

namespace {

constexpr UINT kPollMilliseconds = 200;

// What polling compares of a current part: its ID, or -1 (no part has it)
// when the host's current part is not in the list.
int32_t CurrentPartKey(const FCPart* part) {
  return part != nullptr ? static_cast<int32_t>(part->GetPartID()) : -1;
}

// The list takes the new room; the buttons and the box keep to the right
// edge, the bottom row of buttons to the bottom one.
const __FCCopyDialog::ResizeRule kResizeRules[] = {
    {IDC_PART_LIST, __FCCopyDialog::kSizeX | __FCCopyDialog::kSizeY | __FCCopyDialog::kWholeRows},
    {IDC_COPY_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_CLOSE_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_VIEW_BUTTON, __FCCopyDialog::kMoveY},
    {IDC_SEVERAL_PARTS_BUTTON, __FCCopyDialog::kMoveX | __FCCopyDialog::kMoveY},
    {IDC_STATUS_TEXT, __FCCopyDialog::kSizeX},
    {IDC_MULTIMEASURE_RESTS, __FCCopyDialog::kMoveX},
};

}  // namespace

FCCopyPartDialog::FCCopyPartDialog(__FCDialogSession& session)
    : __FCCopyDialog(IDD_COPY_PART_LAYOUT, session, kResizeRules) {
  chain = LoadSortedParts(parts);
  currentPart = parts.GetCurrent();
}

// The parts go first; the base then ends a window that still exists and
// deletes the controls.
FCCopyPartDialog::~FCCopyPartDialog() = default;

void FCCopyPartDialog::CreateControls() {
  copyButton = CreateButton(IDC_COPY_BUTTON);
  copyButton->SetCommandKind(1);
  closeButton = CreateButton(IDC_CLOSE_BUTTON);
  closeButton->SetCommandKind(2);
  statusText = CreateStatic(IDC_STATUS_TEXT);
  partLabel = CreateStatic(IDC_PART_LABEL);
  partList = CreateListBox(IDC_PART_LIST);
  multiMeasureRestsCheckbox = CreateCheckbox(IDC_MULTIMEASURE_RESTS);
  viewButton = CreateButton(IDC_VIEW_BUTTON);
  viewButton->SetCommandKind(0);
  severalPartsButton = CreateButton(IDC_SEVERAL_PARTS_BUTTON);
}

void FCCopyPartDialog::InitWindow() {
  __FCCopyDialog::InitWindow();
  // Resizable from the template size up to 90 % of the screen's width (long
  // part names) and 80 % of its height.
  maxWidth = std::max(maxWidth, 9 * GetSystemMetrics(SM_CXFULLSCREEN) / 10);
  maxHeight = std::max(maxHeight, 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10);
  RestorePlacement();
  // A new window starts empty: its list and status line are filled afresh.
  shownRows.Forget();
  shownStatus.clear();
  shownCurrentName.clear();
  copyReport.clear();
  multiMeasureRestsCheckbox->SetCheck(session.GetRestsChoice() ? 1 : 0);
  FillPartList(0);  // the score is never listed: nothing preselected
  WatchShownParts(parts);
  UpdateViewButton();
  StartPollTimer(kPollTimerID, kPollMilliseconds);
}

void FCCopyPartDialog::ListedRows(std::vector<Row>& rows, bool assignRows) {
  rows.clear();
  if (assignRows) rowsKnown = false;
  const uint16_t shownID = FX_GetCurrentPartID();
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr) continue;
    const bool listed =
        part->GetPartID() != 0 &&
        (part->GetPartID() != shownID || part->GetDocument() != FX_GetCurrentEnigmaDocument());
    if (assignRows) part->userData = listed ? static_cast<int32_t>(rows.size()) : -1;
    if (!listed) continue;
    rows.push_back(Row{part->GetPartID(), NameOf(*part)});
  }
  if (assignRows) rowsKnown = true;
}

void FCCopyPartDialog::FillPartList(uint16_t selectPartID, bool keepScroll) {
  std::vector<Row> rows;
  ListedRows(rows, true);
  // Only rows that read otherwise change; other parts rebuild the list.
  const int32_t top = partList->GetTopItem();
  const __FCShownRows::Shown shown = shownRows.Show(*partList, rows);
  const bool rebuilt = shown.change == __FCShownRows::kRebuilt;
  if (rebuilt || shown.rangeChanged) LayOutRows();
  FCPart* selected = nullptr;
  for (int32_t index = 0; index < parts.GetCount() && selectPartID != 0; ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part != nullptr && part->userData >= 0 && part->GetPartID() == selectPartID)
      selected = part;
  }
  // Selecting scrolls the row into view; a selection that stays keeps the
  // list where the user scrolled it.
  const int32_t rowToSelect = selected != nullptr ? selected->userData : -1;
  if (partList->GetSelectedItem() != rowToSelect) partList->SetSelectedItem(rowToSelect);
  if (rebuilt && keepScroll && top > 0) partList->SetTopItem(top);

  canCopy = !rows.empty() && currentPart != nullptr && currentPart->GetPartID() != 0;
  UpdateStatus();
  copyButton->SetEnable(canCopy);
  UpdateViewButton();
}

void FCCopyPartDialog::UpdateStatus() {
  // A copy is reported until the part shown, the selected part or the rests
  // choice changes.
  if (!copyReport.empty()) {
    const FCPart* source = PartInRow(partList->GetSelectedItem());
    if (currentPart == nullptr || currentPart->GetPartID() != reportedDestinationID ||
        source == nullptr || source->GetPartID() != reportedSourceID ||
        (multiMeasureRestsCheckbox->GetCheck() != 0) != reportedWithRests)
      copyReport.clear();
  }
  FCCopyPartPresenter::Status facts;
  facts.copyReport = copyReport;
  facts.partsListed = !shownRows.IsEmpty();
  facts.currentPartKnown = currentPart != nullptr;
  facts.scoreShown = currentPart != nullptr && currentPart->GetPartID() == 0;
  shownCurrentName = currentPart != nullptr ? NameOf(*currentPart) : std::u16string();
  facts.currentPartName = shownCurrentName;
  const std::u16string line = StatusAsShown(FCCopyPartPresenter::StatusLine(facts));
  // Set only when it reads otherwise: polling changes nothing on screen.
  if (line == shownStatus) return;
  FCString status;
  status.SetUTF16(line.c_str());
  statusText->SetText(&status);
  shownStatus = line;
}

void FCCopyPartDialog::UpdateViewButton() {
  viewButton->SetEnable(partList->GetSelectedItem() >= 0);
}

FCPart* FCCopyPartDialog::PartInRow(int32_t row) const {
  if (row < 0 || !rowsKnown) return nullptr;
  return static_cast<FCPart*>(parts.FindUserData(row));
}

void FCCopyPartDialog::OnOk() {
  if (BeepWhileCopying()) return;
  FCPart* part = PartInRow(partList->GetSelectedItem());
  if (part != nullptr)
    CopyFrom(part);
  else
    Beep();
}

void FCCopyPartDialog::CopyFrom(FCPart* part) {
  // The boxes of a copy keep dispatching the dialogs' messages: a second
  // press, here or in the several-parts dialog, must not start a copy
  // inside the first.
  if (BeepWhileCopying()) return;
  __FCCopyInProgress copying(session);
  // The copy's own parts, made without asking the host: a message box's
  // loop runs this window's timer, which may reload the dialog's parts.
  FCPart source(part->GetPartID(), part->GetDocument());
  // The part the status line names: the copy is for it, and for no other.
  FCPart destination(currentPart != nullptr ? currentPart->GetPartID() : 0,
                     currentPart != nullptr ? currentPart->GetDocument() : 0);
  const bool withRests = multiMeasureRestsCheckbox->GetCheck() != 0;
  bool written = false;
  // Without an open edit, what the copy wrote before an allocation failed
  // stays: the box then says what, and never that nothing was changed.
  bool changedWithoutUndo = false;
  try {
    __FCAskingCopyHandler<FCCopyPartBlockHandler> handler(&source, withRests, this);
    if (currentPart != nullptr) handler.destinationPart = &destination;
    handler.session = &session;
    const std::u16string sourceName = NameOf(source);
    FCString undoName;
    undoName.SetUTF16(FCCopyPartPresenter::UndoName(sourceName).c_str());
    const std::u16string destinationName =
        currentPart != nullptr ? NameOf(destination) : std::u16string();
    try {
      __FCWaitCursor waiting;
      FCUndoBlock undoBlock;
      written = undoBlock.Run(&handler, &undoName);
    } catch (const std::bad_alloc&) {
      // The undo block cancelled an open edit: nothing was changed.
      changedWithoutUndo = !handler.undoable && handler.refused.WroteAnything();
      if (!changedWithoutUndo || session.IsEnding()) throw;
      RedrawEditedRegions();
      copyReport = FCCopyPartPresenter::CopyReport(sourceName, destinationName, false);
      reportedSourceID = source.GetPartID();
      reportedDestinationID = destination.GetPartID();
      reportedWithRests = withRests;
      UpdateStatus();
      ShowBox(
          FCCopyPartPresenter::OutOfMemoryPartWay(sourceName, destinationName, handler.refused));
      return;
    }
    // The question's loop may have seen the teardown: nothing more is shown.
    if (session.IsEnding()) return;
    if (written) {
      RedrawEditedRegions();
      copyReport =
          FCCopyPartPresenter::CopyReport(sourceName, destinationName, handler.refused.IsEmpty());
      reportedSourceID = source.GetPartID();
      reportedDestinationID = destination.GetPartID();
      reportedWithRests = withRests;
      UpdateStatus();
      if (!handler.refused.IsEmpty()) ReportPartialCopy(sourceName, handler);
    } else if (handler.sourceUnavailable) {
      ShowBox(FCCopyPresenter::SourceUnreadable(sourceName));
    } else if (!handler.declined) {
      ShowBox(FCCopyPresenter::Box{FCCopyPresenter::Box::kError, UnitsOf(handler.title),
                                   UnitsOf(handler.message)});
    }
  } catch (const std::bad_alloc&) {
    // Before the edit was committed the undo block cancelled it, and the
    // document is as it was; after, or once a copy without undo changed the
    // part, the copy stands and only what it would have said is missing.
    if (!written && !changedWithoutUndo && !session.IsEnding())
      ShowBox(FCCopyPresenter::OutOfMemory());
  }
}

void FCCopyPartDialog::ReportPartialCopy(const std::u16string& sourceName,
                                         const FCCopyPartBlockHandler& handler) {
  FCString refused;
  handler.refused.Describe(refused);
  ShowBox(FCCopyPartPresenter::PartlyCopied(sourceName, UnitsOf(refused), handler.undoable));
}

void FCCopyPartDialog::ViewSelected() {
  if (BeepWhileCopying()) return;
  FCPart* selected = PartInRow(partList->GetSelectedItem());
  if (selected == nullptr) {
    Beep();
    return;
  }
  // Without a current part nothing is offered for selection afterwards (the
  // score, ID 0, is never listed).
  const FCPart* shown = parts.GetCurrent();
  const uint16_t previousID = shown != nullptr ? shown->GetPartID() : 0;
  if (selected->GetDocument() == FX_GetCurrentEnigmaDocument())
    FX_SetCurrentPartInView(selected->GetPartID());
  // currentPart stays: the next poll sees the change and rebuilds.
  FillPartList(previousID);
}

void FCCopyPartDialog::RefreshParts() {
  // Rows whose parts a failure left unknown are listed again.
  if (rowsKnown && !watch.LooksChanged()) return;
  FCParts fresh;
  std::vector<uint16_t> freshChain = LoadSortedParts(fresh);
  const bool sameParts = fresh.IsIdenticalList(parts) &&
                         CurrentPartKey(currentPart) == CurrentPartKey(fresh.GetCurrent());
  if (sameParts) chain.swap(freshChain);
  if (sameParts && rowsKnown && !NamesChanged()) {
    // Nothing the dialog shows changed: watched from now on as it stands.
    WatchShownParts(fresh);
    return;
  }

  const FCPart* selected = PartInRow(partList->GetSelectedItem());
  const uint16_t selectedID = selected != nullptr ? selected->GetPartID() : 0;
  if (!sameParts) {
    // The current part and the rows are elements of the parts: they are let
    // go of before the parts go, so that a failed reload leaves neither.
    watch.Forget();
    currentPart = nullptr;
    rowsKnown = false;
    chain = LoadSortedParts(parts);
    currentPart = parts.GetCurrent();
  }
  // What the host changed ends the report of the last copy.
  copyReport.clear();
  FillPartList(selectedID, true);
  WatchShownParts(sameParts ? fresh : parts);
}

void FCCopyPartDialog::WatchShownParts(const FCParts& loaded) {
  std::map<uint16_t, std::u16string> names;
  if (rowsKnown)
    for (const Row& row : shownRows.Rows()) names[row.partID] = row.text;
  if (currentPart != nullptr) names[currentPart->GetPartID()] = shownCurrentName;
  watch.Watch(loaded, chain, names);
}

// A part renamed in the host: a row or the status line would read otherwise.
bool FCCopyPartDialog::NamesChanged() {
  std::vector<Row> rows;
  ListedRows(rows, false);
  if (rows != shownRows.Rows()) return true;
  return (currentPart != nullptr ? NameOf(*currentPart) : std::u16string()) != shownCurrentName;
}

// The status line greys while the dialog is not active. "Copy Layout" stays
// as the part shown allows: a click on it from the host both activates the
// dialog and copies, and the focus it has survives a visit to the host.
void FCCopyPartDialog::HandleActivate(bool active) {
  statusText->SetEnable(active);
  if (!active) return;
  RefreshParts();
  UpdateViewButton();
}

void FCCopyPartDialog::CloseWindow() {
  StorePlacement();
  session.RememberRestsChoice(multiMeasureRestsCheckbox->GetCheck() != 0);
  // Marks the window closed and ends the host dialog while it still exists.
  FCResourceWindow::CloseWindow();
  session.SaveSettings();
}

bool FCCopyPartDialog::HandleCommand(FCControl* control) {
  if (control == nullptr) return false;
  if (control == viewButton) {
    ViewSelected();
    return true;
  }
  if (control == severalPartsButton) {
    // Opening the dialog judges the parts, switching the host's current part.
    if (!BeepWhileCopying()) session.ShowCopyToPartsDialog();
    return true;
  }
  if (control == partList) {
    UpdateViewButton();
    UpdateStatus();
  }
  if (control == multiMeasureRestsCheckbox) {
    // The several-parts dialog cannot judge its parts again under a copy:
    // the box goes back to the one choice both dialogs show.
    if (BeepWhileCopying())
      ShowRestsChoice();
    else
      session.ShareRestsChoice(multiMeasureRestsCheckbox->GetCheck() != 0);
    UpdateStatus();
  }
  return false;
}

void FCCopyPartDialog::ShowRestsChoice() {
  if (windowHandle == nullptr) return;
  const bool withRests = session.GetRestsChoice();
  if ((multiMeasureRestsCheckbox->GetCheck() != 0) == withRests) return;
  multiMeasureRestsCheckbox->SetCheck(withRests ? 1 : 0);
  UpdateStatus();
}

void FCCopyPartDialog::HandleTimer(uint32_t timerID) {
  if ((timerID & 0xFFFF) != kPollTimerID) return;
  RefreshParts();
  if (TraceShownChanged()) UpdateStatus();
}
