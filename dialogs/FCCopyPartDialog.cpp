#include "dialogs/FCCopyPartDialog.h"

#include <algorithm>

#include "copy/FCCopyPartBlockHandler.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "host/FinaleHost.h"
#include "plugin/CommandShell.h"
#include "plugin/PluginGlobals.h"
#include "resources/resource.h"

namespace {

constexpr UINT kPollMilliseconds = 200;

// What polling compares of a current part: its ID, or -1 (no part has it)
// when the host's current part is not in the list.
int32_t CurrentPartKey(const FCPart* part) {
  return part != nullptr ? static_cast<int32_t>(part->GetPartID()) : -1;
}

// The list takes the new room; the buttons and the box keep to the right
// edge, "View Selected" to the bottom one.
const __FCCopyDialog::ResizeRule kResizeRules[] = {
    {IDC_PART_LIST, __FCCopyDialog::kSizeX | __FCCopyDialog::kSizeY},
    {IDC_COPY_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_CLOSE_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_VIEW_BUTTON, __FCCopyDialog::kMoveY},
    {IDC_SEVERAL_PARTS_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_STATUS_TEXT, __FCCopyDialog::kSizeX},
    {IDC_MULTIMEASURE_RESTS, __FCCopyDialog::kMoveX},
};

}  // namespace

FCCopyPartDialog::FCCopyPartDialog(FCUI* ui)
    : __FCCopyDialog(IDD_COPY_PART_LAYOUT, ui, kResizeRules) {
  LoadSortedParts(parts);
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
  FCResourceWindow::InitWindow();
  // Resizable from the template size up to 120 % of its width and 80 % of
  // the screen's height.
  maxHeight = std::max(maxHeight, 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10);
  maxWidth = maxWidth * 12 / 10;
  RestorePlacement();
  FillPartList(0);  // the score is never listed: nothing preselected
  multiMeasureRestsCheckbox->SetCheck(rememberedMultiMeasureRests ? 1 : 0);
  UpdateViewButton();
  if (windowHandle != nullptr) SetTimer(windowHandle, kPollTimerID, kPollMilliseconds, nullptr);
}

void FCCopyPartDialog::FillPartList(uint16_t selectPartID) {
  partList->Clear();
  int32_t rows = 0;
  int32_t rowToSelect = -1;
  FCString name;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr) continue;
    if (part->GetPartID() == 0 || (part->GetPartID() == FX_GetCurrentPartID() &&
                                   part->GetDocument() == FX_GetCurrentEnigmaDocument())) {
      part->userData = -1;
      continue;
    }
    part->GetName(name);
    partList->AddString(&name);
    part->userData = rows;
    if (part->GetPartID() == selectPartID) rowToSelect = rows;
    ++rows;
  }
  if (rowToSelect != -1) partList->SetSelectedItem(rowToSelect);

  FCString status;
  if (rows == 0) {
    status.SetCString("No parts to copy from");
    canCopy = false;
  } else if (currentPart == nullptr) {
    status.SetCString("Error: Couldn't find current part!!!");
    canCopy = false;
  } else if (currentPart->GetPartID() == 0) {
    status.SetCString("Current view is the score. (Can't copy to the score...)");
    canCopy = false;
  } else {
    status.SetCString("Current part: ");
    currentPart->GetName(name);
    status.AppendString(name);
    canCopy = true;
  }
  statusText->SetText(&status);
  copyButton->SetEnable(canCopy);
  UpdateViewButton();
}

void FCCopyPartDialog::UpdateViewButton() {
  viewButton->SetEnable(partList->GetSelectedItem() >= 0);
}

FCPart* FCCopyPartDialog::PartInRow(int32_t row) const {
  if (row < 0) return nullptr;
  return static_cast<FCPart*>(parts.FindUserData(row));
}

void FCCopyPartDialog::OnOk() {
  FCPart* part = PartInRow(partList->GetSelectedItem());
  if (part != nullptr)
    CopyFrom(part);
  else
    Beep();
}

void FCCopyPartDialog::CopyFrom(FCPart* part) {
  // The question asked during a copy keeps dispatching the dialogs'
  // messages: a second press, here or in the several-parts dialog, must not
  // start a copy inside the first.
  if (layoutCopyRunning) {
    Beep();
    return;
  }
  FCUndoBlock undoBlock;
  __FCAskingCopyHandler<FCCopyPartBlockHandler> handler(
      part, multiMeasureRestsCheckbox->GetCheck() != 0, this);
  FCString undoName;
  undoName.SetCString("Copy Layout ( from ");
  FCString partName;
  part->GetName(partName);
  undoName.AppendString(partName);
  undoName.AppendCString(")");

  // A message box's modal loop keeps running this window's timer, which may
  // reload the parts: `part` is not used once the copy has started.
  layoutCopyRunning = true;
  const bool written = undoBlock.Run(&handler, &undoName);
  layoutCopyRunning = false;
  if (written) {
    RedrawEditedRegions();
    if (!handler.refused.IsEmpty()) ReportPartialCopy(partName, handler);
  } else if (!handler.declined) {
    ui->AlertError(&handler.message, &handler.title, BoxOwner());
  }
}

void FCCopyPartDialog::ReportPartialCopy(const FCString& sourceName,
                                         const FCCopyPartBlockHandler& handler) {
  FCString refusedText;
  handler.refused.Describe(refusedText);
  FCString text;
  PartlyCopiedText(sourceName, refusedText, false, handler.undoable, text);
  FCString caption;
  caption.SetCString("Layout Partly Copied");
  ui->AlertWarning(&text, &caption, BoxOwner());
}

void FCCopyPartDialog::ViewSelected() {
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
  FCParts fresh;
  LoadSortedParts(fresh);
  if (fresh.IsIdenticalList(parts) &&
      CurrentPartKey(currentPart) == CurrentPartKey(fresh.GetCurrent()))
    return;

  const FCPart* selected = PartInRow(partList->GetSelectedItem());
  const uint16_t selectedID = selected != nullptr ? selected->GetPartID() : 0;
  LoadSortedParts(parts);
  currentPart = parts.GetCurrent();
  FillPartList(selectedID);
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
  rememberedMultiMeasureRests = multiMeasureRestsCheckbox->GetCheck() != 0;
  // Marks the window closed and ends the host dialog while it still exists.
  FCResourceWindow::CloseWindow();
}

bool FCCopyPartDialog::HandleCommand(FCControl* control) {
  if (control == nullptr) return false;
  if (control == viewButton) {
    ViewSelected();
    return true;
  }
  if (control == severalPartsButton) {
    ShowCopyToPartsDialog();
    return true;
  }
  if (control == partList) UpdateViewButton();
  if (control == multiMeasureRestsCheckbox)
    ShareRestsChoice(multiMeasureRestsCheckbox->GetCheck() != 0);
  return false;
}

void FCCopyPartDialog::ShowRestsChoice() {
  if (windowHandle == nullptr) return;
  if ((multiMeasureRestsCheckbox->GetCheck() != 0) != rememberedMultiMeasureRests)
    multiMeasureRestsCheckbox->SetCheck(rememberedMultiMeasureRests ? 1 : 0);
}

void FCCopyPartDialog::HandleTimer(uint32_t timerID) {
  if ((timerID & 0xFFFF) == kPollTimerID) RefreshParts();
}
