#include "dialogs/FCCopyToPartsDialog.h"

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <utility>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "framework/core/FCString.h"
#include "framework/core/FCUndoBlock.h"
#include "host/FinaleHost.h"
#include "host/HostVersion.h"
#include "resources/resource.h"

namespace {

constexpr UINT kPollMilliseconds = 200;
// While the verdicts are worked out: as often as the system's timers go.
// Timer messages come after input and painting, so the dialog still answers.
constexpr UINT kJudgingMilliseconds = 10;
// Left of a message's budget for what the dialog does after a slice: the
// status line, the buttons, the rows.
constexpr uint32_t kAfterSliceCalls = 100;

std::u16string Text(const FCString& text) {
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16(), text.GetLength())
                                    : std::u16string();
}

void SetText(FCString& text, const std::u16string& units) { text.SetUTF16(units.c_str()); }

// Three dots for the ellipsis on a line of 8-bit text.
std::u16string WithoutEllipsis(std::u16string text) {
  for (size_t at = text.find(u'\u2026'); at != std::u16string::npos; at = text.find(u'\u2026', at))
    text.replace(at, 1, u"...");
  return text;
}

// Lists on hosts that hand over 8-bit names get 8-bit rows, which cannot
// carry the dashes and the ellipsis: they read as hyphens and dots there.
std::u16string AsListRow(std::u16string text) {
  if (hostVersionWord >= kHostVersionPartNameUTF16) return text;
  std::replace(text.begin(), text.end(), u'\u2013', u'-');
  std::replace(text.begin(), text.end(), u'\u2014', u'-');
  return WithoutEllipsis(text);
}

// The status line is 8-bit text on hosts before the UTF-16 dialog calls.
std::u16string AsStatusLine(const std::u16string& text) {
  return hostVersionWord >= kHostVersionUTF16 ? text : WithoutEllipsis(text);
}

// True while Esc is down, or was pressed since the last look, in a window
// of this process: a key pressed in another program is not meant for the copy.
bool EscapePressed() {
  const bool pressed = (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
  if (!pressed) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &process);
  return process == GetCurrentProcessId();
}

// A window of the host's process: the host's own, a message box, another
// dialog of the plug-in. Null, or another program's, is not.
bool OfThisProcess(HWND window) {
  if (window == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

// "Oboe — ready"
std::u16string VerdictLine(const FCString& partName, const FCString& sourceName,
                           const FCPartVerdict& verdict) {
  FCString description;
  verdict.Describe(sourceName, description);
  return Text(partName) + u" \u2014 " + Text(description);
}

// The several-parts copy as the dialog runs it: the question without an
// open edit, and between parts the progress in the status line and a look
// at the Esc key (no message loop runs during the copy).
class ReportingCopyHandler : public __FCAskingCopyHandler<FCCopyToPartsBlockHandler> {
 public:
  typedef std::function<void(const std::u16string&)> StatusLine;

  ReportingCopyHandler(FCPart* source, bool rests, __FCCopyDialog* dialog, StatusLine showStatus)
      : __FCAskingCopyHandler<FCCopyToPartsBlockHandler>(source, rests, dialog),
        showStatus(std::move(showStatus)) {
    GetAsyncKeyState(VK_ESCAPE);  // forgets a press from before the copy
  }

  bool ContinueWith(const FCPart& part, int32_t index, int32_t count) override {
    // "Copying Oboe… 12 of 40 parts"
    FCString name;
    __FCCopyDialog::DisplayName(part, name);
    FCString progress;
    progress.SetCString("Copying ");
    progress.AppendString(name);
    std::u16string text = Text(progress) + u"\u2026 ";
    progress.SetInteger(index + 1);
    progress.AppendCString(" of ");
    progress.AppendInteger(count);
    progress.AppendCString(count == 1 ? " part" : " parts");
    showStatus(text + Text(progress));
    return !EscapePressed();
  }

 private:
  StatusLine showStatus;
};

// The target list takes the new room, the status line stays below it, and
// the buttons keep to the right edge. Both lists show whole rows.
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

FCCopyToPartsDialog::FCCopyToPartsDialog(__FCDialogSession& session)
    : __FCCopyDialog(IDD_COPY_TO_PARTS, session, kResizeRules) {}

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
  messageStart = hostbridge::CallCount();
  sourceRows.clear();
  targetRows.clear();
  targetVerdicts.clear();
  staleVerdicts.clear();
  statusNote.clear();
  shownStatus.clear();
  copyReport.clear();
  judgedSourceID = 0;
  timerMilliseconds = 0;
  judgedWithRests = session.GetRestsChoice();
  multiMeasureRestsCheckbox->SetCheck(judgedWithRests ? 1 : 0);
  LoadSortedParts(parts);
  Judge();
  // The window is activated as it opens, in this message: nothing changed
  // in between.
  inactiveSinceJudged = false;
  inOtherProgram = false;
}

bool FCCopyToPartsDialog::HostIsActive() const {
  // While another program is in front this thread has no active window.
  const HWND active = GetActiveWindow();
  return active != nullptr && active != windowHandle;
}

FCPart* FCCopyToPartsDialog::FindPart(const FCParts& among, uint16_t partID) {
  for (int32_t index = 0; index < among.GetCount(); ++index) {
    FCPart* part = among.GetItemAt(index);
    if (part != nullptr && part->GetPartID() == partID) return part;
  }
  return nullptr;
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
  std::map<uint16_t, std::u16string> namesBefore;
  namesBefore.swap(names);
  std::vector<Row> sources;
  FCPart* source = nullptr;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0) continue;
    DisplayName(*part, name);
    names[part->GetPartID()] = Text(name);
    // A part renamed in the host ends the report of the last copy.
    const auto before = namesBefore.find(part->GetPartID());
    if (before != namesBefore.end() && before->second != Text(name)) copyReport.clear();
    sources.push_back(Row{part->GetPartID(), AsListRow(Text(name))});
    if (part->GetPartID() == sourceID) source = part;
  }
  ShowSourceRows(sources, source != nullptr ? sourceID : 0);

  std::vector<FCPart*> targets;
  judgingTargetIDs.clear();
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0 || part == source) continue;
    targets.push_back(part);
    judgingTargetIDs.push_back(part->GetPartID());
  }
  const bool withRests = multiMeasureRestsCheckbox->GetCheck() != 0;
  const uint16_t newSourceID = source != nullptr ? source->GetPartID() : 0;

  // What is known for the same question stays on screen, marked as being
  // checked again; a new source or rests choice asks a new question.
  if (newSourceID != judgedSourceID || withRests != judgedWithRests) staleVerdicts.clear();
  for (size_t row = 0; row < targetRows.size() && row < targetVerdicts.size(); ++row)
    if (newSourceID == judgedSourceID && withRests == judgedWithRests &&
        targetVerdicts[row].state != kUnknown)
      staleVerdicts[targetRows[row].partID] = targetVerdicts[row].verdict;
  judgedSourceID = newSourceID;
  judgedWithRests = withRests;
  judging.Start(source, withRests, targets);
  // Judged while another window of the host was active, the person may go
  // on there before coming back; judged while another program is in front
  // (no window of this thread is active), the timer watches for a visit to
  // the host.
  const HWND active = windowHandle != nullptr ? GetActiveWindow() : nullptr;
  inOtherProgram = windowHandle != nullptr && active == nullptr;
  inactiveSinceJudged = windowHandle == nullptr || (active != nullptr && active != windowHandle);
  JudgeOn();
}

void FCCopyToPartsDialog::JudgeOn() {
  if (judging.IsJudging()) {
    const uint32_t spent = hostbridge::CallCount() - messageStart;
    const uint32_t left =
        kJudgingBudget > spent + kAfterSliceCalls ? kJudgingBudget - spent - kAfterSliceCalls : 1;
    judging.Continue(left);
  }
  ShowVerdicts();
}

void FCCopyToPartsDialog::ShowVerdicts() {
  const std::u16string ellipsis = u"\u2026";
  const std::u16string sourceName = names.count(judgedSourceID) != 0 ? names[judgedSourceID] : u"";
  FCString sourceText;
  SetText(sourceText, sourceName);
  FCString name;
  std::vector<Row> rows;
  std::vector<RowVerdict> verdicts;
  for (size_t index = 0; index < judgingTargetIDs.size(); ++index) {
    const uint16_t id = judgingTargetIDs[index];
    SetText(name, names[id]);
    RowVerdict row;
    std::u16string text;
    const FCPartVerdict* known = judging.GetVerdict(static_cast<int32_t>(index));
    const auto stale = staleVerdicts.find(id);
    if (judgedSourceID == 0) {
      // Without a source there is nothing to judge: the names alone.
      text = names[id];
    } else if (known != nullptr) {
      row.verdict = *known;
      row.state = kKnown;
      text = VerdictLine(name, sourceText, row.verdict);
    } else if (stale != staleVerdicts.end()) {
      // "Oboe — ready (checking…)"
      row.verdict = stale->second;
      row.state = kStale;
      text = VerdictLine(name, sourceText, row.verdict) + u" (checking" + ellipsis + u")";
    } else {
      // "Oboe — checking…"
      text = names[id] + u" \u2014 checking" + ellipsis;
    }
    rows.push_back(Row{id, AsListRow(text)});
    verdicts.push_back(row);
  }
  if (!judging.IsJudging()) staleVerdicts.clear();
  targetVerdicts = verdicts;
  ShowTargetRows(rows);
  UpdateStatus();
  SetTimerPace();
}

void FCCopyToPartsDialog::SetTimerPace() {
  if (windowHandle == nullptr) return;
  const uint32_t pace = judging.IsJudging() ? kJudgingMilliseconds : kPollMilliseconds;
  if (pace == timerMilliseconds) return;
  // The window's poll timer, set again at the new pace.
  StartPollTimer(kPollTimerID, pace);
  timerMilliseconds = pace;
}

void FCCopyToPartsDialog::ShowSourceRows(const std::vector<Row>& rows, uint16_t selectID) {
  const int32_t top = sourceList->GetTopItem();
  // A source that stays selected keeps the list where the user scrolled it;
  // another is scrolled into view.
  const bool keepScroll = SelectedSourceID() == selectID;
  const bool rebuilt = rows != sourceRows;
  if (rebuilt) {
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
  bool sameParts = rows.size() == targetRows.size();
  for (size_t row = 0; sameParts && row < rows.size(); ++row)
    sameParts = rows[row].partID == targetRows[row].partID;
  FCString text;
  if (sameParts) {
    // The same parts in the same places: only the rows whose verdicts read
    // otherwise change, as the judging comes to them.
    targetList->SetRedraw(false);
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].text == targetRows[row].text) continue;
      SetText(text, rows[row].text);
      targetList->SetItemText(static_cast<int32_t>(row), &text);
    }
    targetList->SetRedraw(true);
    targetRows = rows;
    RowsChanged(targetList);
    return;
  }
  std::set<uint16_t> selected;
  for (size_t row = 0; row < targetRows.size(); ++row)
    if (targetList->IsItemSelected(static_cast<int32_t>(row)))
      selected.insert(targetRows[row].partID);
  const int32_t top = targetList->GetTopItem();

  targetList->SetRedraw(false);
  targetList->Clear();
  for (const Row& row : rows) {
    SetText(text, row.text);
    targetList->AddString(&text);
  }
  targetRows = rows;
  for (size_t row = 0; row < targetRows.size(); ++row)
    if (selected.count(targetRows[row].partID) != 0)
      targetList->SetItemSelected(static_cast<int32_t>(row), true);
  if (top > 0) targetList->SetTopItem(top);
  targetList->SetRedraw(true);
  RowsChanged(targetList);
}

void FCCopyToPartsDialog::UpdateStatus() {
  int32_t selected = 0;
  int32_t ready = 0;
  int32_t readyListed = 0;
  // Selected rows whose verdicts are not known now: the copy judges them.
  int32_t selectedToCheck = 0;
  for (size_t row = 0; row < targetRows.size(); ++row) {
    const bool isReady = row < targetVerdicts.size() && targetVerdicts[row].IsReady();
    if (isReady) ++readyListed;
    if (!targetList->IsItemSelected(static_cast<int32_t>(row))) continue;
    ++selected;
    if (isReady) ++ready;
    if (row < targetVerdicts.size() && targetVerdicts[row].state != kKnown) ++selectedToCheck;
  }

  // A copy is reported until the source, the rests choice or the selected
  // parts change; working the verdicts out again after it changes none.
  if (!copyReport.empty() &&
      (judgedSourceID != reportedSourceID || judgedWithRests != reportedWithRests ||
       SelectedTargetIDs() != reportedTargets))
    copyReport.clear();

  FCString status;
  if (!statusNote.empty()) {
    SetText(status, statusNote);
  } else if (!copyReport.empty()) {
    SetText(status, AsStatusLine(copyReport));
  } else if (sourceRows.empty()) {
    status.SetCString("No parts to copy from");
  } else if (judgedSourceID == 0) {
    status.SetCString("Select the part whose layout is to be copied");
  } else if (targetRows.empty()) {
    status.SetCString("No other parts to copy to");
  } else if (judging.IsJudging()) {
    // "Checking parts… 12 of 40"
    std::u16string text = u"Checking parts\u2026 ";
    status.SetInteger(judging.GetJudgedCount());
    status.AppendCString(" of ");
    status.AppendInteger(judging.GetCount());
    SetText(status, AsStatusLine(text + Text(status)));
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
  // While the verdicts are worked out the copy stays at hand: it judges
  // every part again before it writes it.
  const bool enable = judgedSourceID != 0 && (ready > 0 || selectedToCheck > 0);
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

bool FCCopyToPartsDialog::RefreshParts(bool judgeAgain) {
  // Judging switches the host's current part: not while a copy runs.
  if (session.IsCopying()) return false;
  return Reload(judgeAgain);
}

bool FCCopyToPartsDialog::Reload(bool judgeAgain) {
  FCParts fresh;
  LoadSortedParts(fresh);
  const bool partsChanged = !fresh.IsIdenticalList(parts);
  if (!partsChanged && !judgeAgain) {
    ShowRenamedParts();
    return false;
  }
  // The judging holds elements of `parts`: it starts over on the new ones.
  if (partsChanged) {
    LoadSortedParts(parts);
    // Parts come or gone end the report of the last copy.
    copyReport.clear();
  }
  Judge();
  return true;
}

// The same parts: a name the host gives otherwise now is shown at once, in
// its rows and in every verdict that names it, the verdicts kept.
void FCCopyToPartsDialog::ShowRenamedParts() {
  FCString name;
  bool renamed = false;
  std::vector<Row> sources;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part == nullptr || part->GetPartID() == 0) continue;
    DisplayName(*part, name);
    std::u16string& known = names[part->GetPartID()];
    if (known != Text(name)) {
      known = Text(name);
      renamed = true;
    }
    sources.push_back(Row{part->GetPartID(), AsListRow(Text(name))});
  }
  if (!renamed) return;
  // A renamed part ends the report of the last copy.
  copyReport.clear();
  ShowSourceRows(sources, judgedSourceID);
  ShowVerdicts();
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
  const bool withRests = session.GetRestsChoice();
  if ((multiMeasureRestsCheckbox->GetCheck() != 0) == withRests) return;
  multiMeasureRestsCheckbox->SetCheck(withRests ? 1 : 0);
  messageStart = hostbridge::CallCount();
  RefreshParts(true);
}

std::set<uint16_t> FCCopyToPartsDialog::SelectedTargetIDs() {
  std::set<uint16_t> selected;
  for (size_t row = 0; row < targetRows.size(); ++row)
    if (targetList->IsItemSelected(static_cast<int32_t>(row)))
      selected.insert(targetRows[row].partID);
  return selected;
}

void FCCopyToPartsDialog::SelectReady() {
  // Ready as far as is known: a part being checked again keeps its verdict.
  targetList->SetRedraw(false);
  for (size_t row = 0; row < targetRows.size(); ++row)
    targetList->SetItemSelected(static_cast<int32_t>(row),
                                row < targetVerdicts.size() && targetVerdicts[row].IsReady());
  targetList->SetRedraw(true);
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
  __FCCopyInProgress copying(session);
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

    ReportingCopyHandler handler(source, multiMeasureRestsCheckbox->GetCheck() != 0, this,
                                 [this](const std::u16string& text) { ShowStatusNow(text); });
    std::vector<std::u16string> notReady;
    FCString name;
    for (size_t row = 0; row < targetRows.size(); ++row) {
      if (!targetList->IsItemSelected(static_cast<int32_t>(row))) continue;
      FCPart* part = FindPart(copyParts, targetRows[row].partID);
      if (part == nullptr || row >= targetVerdicts.size()) continue;
      // Parts not known to be ready now are judged by the copy before it writes.
      if (targetVerdicts[row].state != kKnown || targetVerdicts[row].verdict.IsReady()) {
        handler.AddDestination(part);
      } else {
        DisplayName(*part, name);
        notReady.push_back(VerdictLine(name, sourceName, targetVerdicts[row].verdict));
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

    statusNote.clear();
    {
      __FCWaitCursor waiting;
      FCUndoBlock undoBlock;
      written = undoBlock.Run(&handler, &undoName);
    }
    if (handler.cancelled) {
      // The host edit was cancelled: the document is as it was, and so are
      // the verdicts.
      statusNote = u"Copy cancelled; nothing was changed.";
      UpdateStatus();
      return;
    }
    if (written) RedrawEditedRegions();
    // What the parts can take now, shown while the messages are read.
    messageStart = hostbridge::CallCount();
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

void FCCopyToPartsDialog::ShowStatusNow(const std::u16string& text) {
  FCString status;
  SetText(status, AsStatusLine(text));
  statusText->SetText(&status);
  shownStatus = Text(status);
  // Painted now: no message loop runs until the copy is done.
  if (windowHandle != nullptr) UpdateWindow(GetDlgItem(windowHandle, IDC_TARGET_STATUS));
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
  if (!active) {
    // Another program taking the activation (a window it opens, say) and
    // giving it back edits nothing here: the verdicts stand unless the
    // person goes on to the host meanwhile. Left for a window of this
    // process (the host, a message box), they are checked again on the way
    // back.
    if (OfThisProcess(activationPartner))
      inactiveSinceJudged = true;
    else
      inOtherProgram = true;
    return;
  }
  // Left for another program, then on to the host and back from there.
  if (inOtherProgram && OfThisProcess(activationPartner)) inactiveSinceJudged = true;
  inOtherProgram = false;
  messageStart = hostbridge::CallCount();
  // Back from the host, where the document may have been edited: what is
  // known is checked again, a slice at a time. Activated without having
  // been left since the judging started (as when the window opens), the
  // verdicts stand.
  if (inactiveSinceJudged) RefreshParts(true);
}

void FCCopyToPartsDialog::CloseWindow() {
  StorePlacement();
  timerMilliseconds = 0;
  judging.Clear();
  // Marks the window closed, stops its polling and ends the host dialog
  // while it still exists.
  FCResourceWindow::CloseWindow();
  session.SaveSettings();
}

bool FCCopyToPartsDialog::HandleCommand(FCControl* control) {
  if (control == nullptr) return false;
  messageStart = hostbridge::CallCount();
  // The person acts in the dialog: a note from the last copy has been read.
  if (!statusNote.empty() && !session.IsCopying()) statusNote.clear();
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
      session.ShareRestsChoice(multiMeasureRestsCheckbox->GetCheck() != 0);
    RefreshParts(true);
    return false;
  }
  if (control == targetList) UpdateStatus();
  return false;
}

void FCCopyToPartsDialog::HandleTimer(uint32_t timerID) {
  if ((timerID & 0xFFFF) != kPollTimerID) return;
  messageStart = hostbridge::CallCount();
  // From another program on to the host: the dialog hears nothing of it
  // but the host's window being active at a poll. A visit shorter than a
  // poll goes unseen; the copy judges every part again before it writes.
  if (inOtherProgram && HostIsActive()) inactiveSinceJudged = true;
  // Unless the parts changed and the judging started over just now, it
  // goes on; not while a copy switches the host's parts.
  if (!RefreshParts(false) && judging.IsJudging() && !session.IsCopying()) JudgeOn();
}
