#include "dialogs/FCCopyToPartsDialog.h"

#include <algorithm>
#include <new>
#include <set>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "plugin/CommandShell.h"
#include "plugin/PluginGlobals.h"
#include "resources/resource.h"

namespace {

constexpr UINT kPollMilliseconds = 200;

std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16(), text.GetLength())
                                    : std::u16string();
}

void SetText(FCString& text, const std::u16string& units) { text.SetUTF16(units.c_str()); }

// Lists on hosts that hand over 8-bit names get 8-bit rows, which cannot
// carry the dashes: they read as hyphens there.
std::u16string AsListRow(std::u16string text) {
  if (hostVersionWord >= kHostVersionPartNameUTF16) return text;
  std::replace(text.begin(), text.end(), u'\u2013', u'-');
  std::replace(text.begin(), text.end(), u'\u2014', u'-');
  return text;
}

// "Oboe — ready"
std::u16string VerdictLine(const FCString& partName, const FCString& sourceName,
                           const FCPartVerdict& verdict) {
  FCString description;
  verdict.Describe(sourceName, description);
  return Text(partName) + u" \u2014 " + Text(description);
}

// The target list takes the new room, the status line stays below it, and
// the buttons keep to the right edge.
const __FCCopyDialog::ResizeRule kResizeRules[] = {
    {IDC_TARGET_LIST, __FCCopyDialog::kSizeX | __FCCopyDialog::kSizeY | __FCCopyDialog::kWholeRows},
    {IDC_SOURCE_LIST, __FCCopyDialog::kWholeRows},
    {IDC_COPY_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_CLOSE_BUTTON, __FCCopyDialog::kMoveX},
    {IDC_SELECT_ALL, __FCCopyDialog::kMoveX},
    {IDC_SELECT_NONE, __FCCopyDialog::kMoveX},
    {IDC_TARGET_STATUS, __FCCopyDialog::kMoveY | __FCCopyDialog::kSizeX},
};

}  // namespace

FCCopyToPartsDialog::FCCopyToPartsDialog(FCUI* ui)
    : __FCCopyDialog(IDD_COPY_TO_PARTS, ui, kResizeRules) {}

// The parts go first; the base then ends a window that still exists and
// deletes the controls.
FCCopyToPartsDialog::~FCCopyToPartsDialog() = default;

void FCCopyToPartsDialog::CreateControls() {
  copyButton = CreateButton(IDC_COPY_BUTTON);
  copyButton->SetCommandKind(1);
  closeButton = CreateButton(IDC_CLOSE_BUTTON);
  closeButton->SetCommandKind(2);
  sourceLabel = CreateStatic(IDC_SOURCE_LABEL);
  sourceList = CreateListBox(IDC_SOURCE_LIST);
  targetLabel = CreateStatic(IDC_TARGET_LABEL);
  targetList = CreateListBox(IDC_TARGET_LIST);
  statusText = CreateStatic(IDC_TARGET_STATUS);
  multiMeasureRestsCheckbox = CreateCheckbox(IDC_TARGET_RESTS);
  selectAllButton = CreateButton(IDC_SELECT_ALL);
  selectNoneButton = CreateButton(IDC_SELECT_NONE);
}

void FCCopyToPartsDialog::InitWindow() {
  __FCCopyDialog::InitWindow();
  // Resizable from the template size up to 90 % of the screen's width (rows
  // with long verdicts) and 80 % of its height.
  maxWidth = std::max(maxWidth, 9 * GetSystemMetrics(SM_CXFULLSCREEN) / 10);
  maxHeight = std::max(maxHeight, 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10);
  RestorePlacement();

  // A new window starts empty: its lists are filled from scratch.
  sourceRows.clear();
  targetRows.clear();
  targetVerdicts.clear();
  shownStatus.clear();
  copyReport.clear();
  judgedSourceID = 0;
  multiMeasureRestsCheckbox->SetCheck(rememberedMultiMeasureRests ? 1 : 0);
  judgedWithRests = rememberedMultiMeasureRests;
  LoadSortedParts(parts);
  Judge();
  if (windowHandle != nullptr) SetTimer(windowHandle, kPollTimerID, kPollMilliseconds, nullptr);
}

FCPart* FCCopyToPartsDialog::FindPart(const FCParts& among, uint16_t partID) {
  for (int32_t index = 0; index < among.GetCount(); ++index) {
    FCPart* part = among.GetItemAt(index);
    if (part != nullptr && part->GetPartID() == partID) return part;
  }
  return nullptr;
}

std::set<uint16_t> FCCopyToPartsDialog::SelectedTargetIDs() {
  std::set<uint16_t> selected;
  for (size_t row = 0; row < targetRows.size(); ++row)
    if (targetList->IsItemSelected(static_cast<int32_t>(row)))
      selected.insert(targetRows[row].partID);
  return selected;
}

uint16_t FCCopyToPartsDialog::SelectedSourceID() {
  const int32_t row = sourceList->GetSelectedItem();
  if (row < 0 || row >= static_cast<int32_t>(sourceRows.size())) return 0;
  return sourceRows[row].partID;
}

void FCCopyToPartsDialog::Judge() {
  // The source stays as selected; with none selected, the part shown now.
  uint16_t sourceID = SelectedSourceID();
  if (sourceID == 0) {
    const FCPart* shown = parts.GetCurrent();
    if (shown != nullptr) sourceID = shown->GetPartID();
  }

  FCString name;
  std::vector<Row> sources;
  FCPart* source = nullptr;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0) continue;
    DisplayName(*part, name);
    sources.push_back(Row{part->GetPartID(), AsListRow(Text(name))});
    if (part->GetPartID() == sourceID) source = part;
  }
  ShowSourceRows(sources, source != nullptr ? sourceID : 0);

  std::vector<FCPart*> targets;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part != nullptr && part->GetPartID() != 0 && part != source) targets.push_back(part);
  }
  const bool withRests = multiMeasureRestsCheckbox->GetCheck() != 0;
  std::vector<FCPartVerdict> verdicts;
  if (source != nullptr) JudgeParts(source, withRests, targets, verdicts);
  judgedSourceID = source != nullptr ? source->GetPartID() : 0;
  judgedWithRests = withRests;

  FCString sourceName;
  if (source != nullptr) DisplayName(*source, sourceName);
  std::vector<Row> rows;
  for (size_t i = 0; i < targets.size(); ++i) {
    DisplayName(*targets[i], name);
    // Without a source there is nothing to judge: the names alone.
    const std::u16string text =
        i < verdicts.size() ? VerdictLine(name, sourceName, verdicts[i]) : Text(name);
    rows.push_back(Row{targets[i]->GetPartID(), AsListRow(text)});
  }
  // Without a source no row has a verdict, and none is ready.
  targetVerdicts = verdicts;
  ShowTargetRows(rows);
  UpdateStatus();
}

void FCCopyToPartsDialog::ShowSourceRows(const std::vector<Row>& rows, uint16_t selectID) {
  const int32_t top = sourceList->GetTopItem();
  // A source that stays selected keeps the list where the user scrolled it;
  // another is scrolled into view.
  const bool keepScroll = SelectedSourceID() == selectID;
  const bool rebuilt = rows != sourceRows;
  if (rebuilt) {
    // Parts renamed, added or gone end the report of the last copy.
    copyReport.clear();
    sourceList->Clear();
    FCString text;
    for (const Row& row : rows) {
      SetText(text, row.text);
      sourceList->AddString(&text);
    }
    sourceRows = rows;
    if (top > 0) sourceList->SetTopItem(top);
    RowsChanged(sourceList);
  }
  for (size_t row = 0; row < sourceRows.size(); ++row)
    if (sourceRows[row].partID == selectID) {
      if (sourceList->GetSelectedItem() != static_cast<int32_t>(row))
        sourceList->SetSelectedItem(static_cast<int32_t>(row));
      break;
    }
  if (rebuilt && keepScroll && top > 0) sourceList->SetTopItem(top);
}

void FCCopyToPartsDialog::ShowTargetRows(const std::vector<Row>& rows) {
  if (rows == targetRows) return;
  // So does a part that reads otherwise: renamed, judged otherwise, come or gone.
  copyReport.clear();
  std::set<uint16_t> selected;
  for (size_t row = 0; row < targetRows.size(); ++row)
    if (targetList->IsItemSelected(static_cast<int32_t>(row)))
      selected.insert(targetRows[row].partID);
  const int32_t top = targetList->GetTopItem();

  targetList->Clear();
  FCString text;
  for (const Row& row : rows) {
    SetText(text, row.text);
    targetList->AddString(&text);
  }
  targetRows = rows;
  for (size_t row = 0; row < targetRows.size(); ++row)
    if (selected.count(targetRows[row].partID) != 0)
      targetList->SetItemSelected(static_cast<int32_t>(row), true);
  if (top > 0) targetList->SetTopItem(top);
  RowsChanged(targetList);
}

void FCCopyToPartsDialog::UpdateStatus() {
  int32_t selected = 0;
  int32_t ready = 0;
  int32_t readyListed = 0;
  for (size_t row = 0; row < targetRows.size(); ++row) {
    const bool isReady = row < targetVerdicts.size() && targetVerdicts[row].IsReady();
    if (isReady) ++readyListed;
    if (!targetList->IsItemSelected(static_cast<int32_t>(row))) continue;
    ++selected;
    if (isReady) ++ready;
  }

  // A copy is reported until the source, the rests choice or the selected
  // parts change.
  if (!copyReport.empty() &&
      (judgedSourceID != reportedSourceID || judgedWithRests != reportedWithRests ||
       SelectedTargetIDs() != reportedTargets))
    copyReport.clear();

  FCString status;
  if (!copyReport.empty()) {
    SetText(status, copyReport);
  } else if (sourceRows.empty()) {
    status.SetCString("No parts to copy from");
  } else if (judgedSourceID == 0) {
    status.SetCString("Select the part whose layout is to be copied");
  } else if (targetRows.empty()) {
    status.SetCString("No other parts to copy to");
  } else if (selected == 0) {
    status.SetCString("No parts selected (");
    status.AppendInteger(readyListed);
    status.AppendCString(" of ");
    status.AppendInteger(static_cast<int32_t>(targetRows.size()));
    status.AppendCString(targetRows.size() == 1 ? " part is ready)" : " parts are ready)");
  } else {
    // "3 of 5 selected parts are ready", "1 of 1 selected part is ready"
    status.SetInteger(ready);
    status.AppendCString(" of ");
    status.AppendInteger(selected);
    status.AppendCString(selected == 1 ? " selected part" : " selected parts");
    status.AppendCString(ready == 1 || selected == 1 ? " is ready" : " are ready");
  }
  // Set only when it reads otherwise: polling changes nothing on screen.
  if (Text(status) != shownStatus) {
    statusText->SetText(&status);
    shownStatus = Text(status);
  }
  const bool enable = judgedSourceID != 0 && ready > 0;
  if (enable != canCopy || copyButton->GetEnable() != enable) EnableCopy(enable);
  canCopy = enable;
}

// The dialog manager sends Enter to a disabled default button nowhere; a
// dialog without a default button gets it as IDOK, which beeps in OnOk.
void FCCopyToPartsDialog::EnableCopy(bool enable) {
  copyButton->SetEnable(enable);
  if (windowHandle != nullptr)
    SendMessageW(windowHandle, DM_SETDEFID, enable ? IDC_COPY_BUTTON : 0, 0);
}

void FCCopyToPartsDialog::RefreshParts(bool judgeAgain) {
  // Judging switches the host's current part: not while a copy runs.
  if (__FCCopyInProgress::IsActive()) return;
  Reload(judgeAgain);
}

void FCCopyToPartsDialog::Reload(bool judgeAgain) {
  FCParts fresh;
  LoadSortedParts(fresh);
  const bool partsChanged = !fresh.IsIdenticalList(parts);
  if (!partsChanged && !judgeAgain) {
    ShowRenamedParts();
    return;
  }
  if (partsChanged) LoadSortedParts(parts);
  Judge();
}

// The same parts, judged as before: only names can read otherwise.
void FCCopyToPartsDialog::ShowRenamedParts() {
  FCString name;
  FCString sourceName;
  std::vector<Row> sources;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0) continue;
    DisplayName(*part, name);
    sources.push_back(Row{part->GetPartID(), AsListRow(Text(name))});
    if (part->GetPartID() == judgedSourceID) sourceName.SetString(name);
  }
  std::vector<Row> targets;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0 || part->GetPartID() == judgedSourceID) continue;
    DisplayName(*part, name);
    const size_t row = targets.size();
    const bool judged = row < targetVerdicts.size() && row < targetRows.size() &&
                        targetRows[row].partID == part->GetPartID();
    const std::u16string text =
        judged ? VerdictLine(name, sourceName, targetVerdicts[row]) : Text(name);
    targets.push_back(Row{part->GetPartID(), AsListRow(text)});
  }
  if (sources == sourceRows && targets == targetRows) return;
  ShowSourceRows(sources, judgedSourceID);
  ShowTargetRows(targets);
  UpdateStatus();
}

void FCCopyToPartsDialog::ShowJudgedChoice() {
  for (size_t row = 0; row < sourceRows.size(); ++row)
    if (sourceRows[row].partID == judgedSourceID) {
      sourceList->SetSelectedItem(static_cast<int32_t>(row));
      break;
    }
  multiMeasureRestsCheckbox->SetCheck(judgedWithRests ? 1 : 0);
}

void FCCopyToPartsDialog::ShowRestsChoice() {
  if (windowHandle == nullptr) return;
  if ((multiMeasureRestsCheckbox->GetCheck() != 0) == rememberedMultiMeasureRests) return;
  multiMeasureRestsCheckbox->SetCheck(rememberedMultiMeasureRests ? 1 : 0);
  RefreshParts(true);
}

void FCCopyToPartsDialog::SelectReady() {
  for (size_t row = 0; row < targetRows.size(); ++row)
    targetList->SetItemSelected(static_cast<int32_t>(row),
                                row < targetVerdicts.size() && targetVerdicts[row].IsReady());
  UpdateStatus();
}

void FCCopyToPartsDialog::SelectNone() {
  targetList->SetItemSelected(-1, false);
  UpdateStatus();
}

void FCCopyToPartsDialog::OnOk() {
  // A message box of a copy keeps dispatching this window's messages: a
  // second press must not start a copy inside the first.
  if (BeepWhileCopying()) return;
  if (!canCopy) {
    Beep();
    return;
  }
  CopyToParts();
}

void FCCopyToPartsDialog::CopyToParts() {
  __FCCopyInProgress copying;
  bool written = false;
  try {
    // The copy works on parts of its own, found again by ID: the dialog's
    // parts may be reloaded by the timer while a message box is open.
    FCParts copyParts;
    LoadSortedParts(copyParts);
    FCPart* source = FindPart(copyParts, judgedSourceID);
    if (source == nullptr) {
      Beep();
      return;
    }
    FCString sourceName;
    DisplayName(*source, sourceName);

    __FCAskingCopyHandler<FCCopyToPartsBlockHandler> handler(
        source, multiMeasureRestsCheckbox->GetCheck() != 0, this);
    std::vector<std::u16string> notReady;
    FCString name;
    for (size_t row = 0; row < targetRows.size(); ++row) {
      if (!targetList->IsItemSelected(static_cast<int32_t>(row))) continue;
      FCPart* part = FindPart(copyParts, targetRows[row].partID);
      if (part == nullptr) continue;
      if (row < targetVerdicts.size() && targetVerdicts[row].IsReady()) {
        handler.AddDestination(part);
      } else if (row < targetVerdicts.size()) {
        DisplayName(*part, name);
        notReady.push_back(VerdictLine(name, sourceName, targetVerdicts[row]));
      }
    }
    const int32_t count = handler.GetDestinationCount();
    if (count == 0) {
      Beep();
      return;
    }

    // "Copy Layout (from Flute to 3 parts)"
    FCString undoName;
    undoName.SetCString("Copy Layout (from ");
    undoName.AppendString(sourceName);
    undoName.AppendCString(" to ");
    undoName.AppendInteger(count);
    undoName.AppendCString(count == 1 ? " part)" : " parts)");

    FCUndoBlock undoBlock;
    written = undoBlock.Run(&handler, &undoName);
    if (written) RedrawEditedRegions();
    // What the parts can take now, shown while the messages are read.
    Reload(true);
    if (written) {
      ReportInStatus(sourceName, handler);
      reportedSourceID = judgedSourceID;
      reportedWithRests = judgedWithRests;
      reportedTargets = SelectedTargetIDs();
      UpdateStatus();
    }
    ReportCopy(sourceName, handler, written, notReady);
  } catch (const std::bad_alloc&) {
    // Before the edit was committed the undo block cancelled it, and the
    // document is as it was; after, the copy stands and only what it would
    // have said is missing.
    if (!written) ReportOutOfMemory();
  }
}

// "Copied Viola's layout onto 5 parts.", "Copied Viola's layout onto Oboe."
void FCCopyToPartsDialog::ReportInStatus(const FCString& sourceName,
                                         const FCCopyToPartsBlockHandler& handler) {
  bool partly = false;
  const FCPart* onlyPart = nullptr;
  for (int32_t index = 0; index < handler.GetDestinationCount(); ++index) {
    const FCCopyToPartsBlockHandler::Destination* destination = handler.GetDestination(index);
    if (destination == nullptr || !destination->written) continue;
    if (!destination->refused.IsEmpty()) partly = true;
    onlyPart = destination->part;
  }
  FCString report;
  report.SetCString(partly ? "Partly copied " : "Copied ");
  report.AppendString(sourceName);
  report.AppendCString("'s layout onto ");
  const int32_t written = handler.GetWrittenCount();
  if (written == 1 && onlyPart != nullptr) {
    FCString name;
    DisplayName(*onlyPart, name);
    report.AppendString(name);
  } else {
    report.AppendInteger(written);
    report.AppendCString(" parts");
  }
  report.AppendCString(".");
  copyReport = Text(report);
}

void FCCopyToPartsDialog::ReportCopy(const FCString& sourceName,
                                     const FCCopyToPartsBlockHandler& handler, bool written,
                                     const std::vector<std::u16string>& notReadyBefore) {
  if (handler.declined) return;
  std::u16string refusals;
  std::u16string notReady;
  size_t notReadyCount = notReadyBefore.size();
  for (const std::u16string& line : notReadyBefore) notReady += u"\n" + line;
  FCString name;
  FCString text;
  for (int32_t index = 0; index < handler.GetDestinationCount(); ++index) {
    const FCCopyToPartsBlockHandler::Destination* destination = handler.GetDestination(index);
    if (destination == nullptr || destination->part == nullptr) continue;
    DisplayName(*destination->part, name);
    if (destination->written && !destination->refused.IsEmpty()) {
      destination->refused.Describe(text);
      refusals += u"\n" + Text(name) + u": " + Text(text);
    } else if (!destination->written && !destination->verdict.IsReady()) {
      notReady += u"\n" + VerdictLine(name, sourceName, destination->verdict);
      ++notReadyCount;
    }
  }

  FCString message;
  FCString caption;
  if (!refusals.empty()) {
    SetText(text, refusals);
    PartlyCopiedText(sourceName, text, true, handler.GetWrittenCount(), handler.undoable, message);
    caption.SetCString("Layout Partly Copied");
    ui->AlertWarning(&message, &caption, BoxOwner());
  }
  if (!notReady.empty()) {
    if (written) {
      message.SetCString("The layout of '");
      message.AppendString(sourceName);
      message.AppendCString("' was copied to ");
      message.AppendInteger(handler.GetWrittenCount());
      message.AppendCString(handler.GetWrittenCount() == 1 ? " part" : " parts");
      message.AppendCString(notReadyCount == 1
                                ? ". This part was not ready and was left as it was:\n"
                                : ". These parts were not ready and were left as they were:\n");
    } else {
      message.SetCString("No selected part was ready for the layout of '");
      message.AppendString(sourceName);
      message.AppendCString("', so nothing was copied:\n");
    }
    SetText(text, notReady);
    message.AppendString(text);
    caption.SetCString("Parts Not Copied");
    ui->AlertWarning(&message, &caption, BoxOwner());
  } else if (!written) {
    message.SetCString("The layout of '");
    message.AppendString(sourceName);
    message.AppendCString("' could not be read, so nothing was copied.");
    caption.SetCString("Error - Can't Copy");
    ui->AlertError(&message, &caption, BoxOwner());
  }
}

void FCCopyToPartsDialog::HandleActivate(bool active) {
  // Back from the host, where the document may have been edited.
  if (active) RefreshParts(true);
}

void FCCopyToPartsDialog::CloseWindow() {
  StorePlacement();
  // A host may keep an ended dialog's window for a while: its polling would
  // judge the parts again for a dialog nobody sees.
  if (windowHandle != nullptr) KillTimer(windowHandle, kPollTimerID);
  // Marks the window closed and ends the host dialog while it still exists.
  FCResourceWindow::CloseWindow();
  SaveSettings();
}

bool FCCopyToPartsDialog::HandleCommand(FCControl* control) {
  if (control == nullptr) return false;
  if (control == selectAllButton) {
    SelectReady();
    return true;
  }
  if (control == selectNoneButton) {
    SelectNone();
    return true;
  }
  // List notifications and the box's clicks alike: judge again only when
  // the source or the rests choice is not what the verdicts were judged for.
  if (control == sourceList || control == multiMeasureRestsCheckbox) {
    const bool changed = SelectedSourceID() != judgedSourceID ||
                         (multiMeasureRestsCheckbox->GetCheck() != 0) != judgedWithRests;
    if (!changed) return false;
    if (BeepWhileCopying()) {
      // Judging now would switch the host's current part under the copy:
      // the choice goes back to what the verdicts shown were judged for.
      ShowJudgedChoice();
      return false;
    }
    // The copy dialog shows the same choice.
    if (control == multiMeasureRestsCheckbox)
      ShareRestsChoice(multiMeasureRestsCheckbox->GetCheck() != 0);
    RefreshParts(true);
    return false;
  }
  if (control == targetList) UpdateStatus();
  return false;
}

void FCCopyToPartsDialog::HandleTimer(uint32_t timerID) {
  if ((timerID & 0xFFFF) == kPollTimerID) RefreshParts(false);
}
