#include "dialogs/win/FCCopyToPartsDialog.h"

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <utility>

#include "copy/FCCopyToPartsBlockHandler.h"
#include "dialogs/FCCopyToPartsPresenter.h"
#include "framework/core/FCString.h"
#include "host/FinaleHost.h"
#include "resources/resource.h"

namespace {

// True while Esc is down, or was pressed since the last look, in a window
// of this process: a key pressed in another program is not meant for the copy.
bool EscapePressed() {
  const bool pressed = (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
  if (!pressed) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &process);
  return process == GetCurrentProcessId();
}

// Where the activation comes from or goes to: a window of the host's
// process (the host's own, a message box, another dialog of the plug-in),
// or elsewhere (null, or another program's).
FCJudgingPace::Place PartnerPlace(HWND window) {
  DWORD process = 0;
  if (window != nullptr) GetWindowThreadProcessId(window, &process);
  return window != nullptr && process == GetCurrentProcessId() ? FCJudgingPace::kTheHost
                                                               : FCJudgingPace::kElsewhere;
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
    if (session != nullptr && session->IsEnding()) return false;
    showStatus(FCCopyToPartsPresenter::ProgressLine(__FCCopyDialog::NameOf(part), index, count));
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
  sourceRows.Forget();
  targetRows.Forget();
  tickPosted = false;
  verdicts.Clear();
  statusNote.clear();
  shownStatus.clear();
  copyReport.clear();
  timerMilliseconds = 0;
  multiMeasureRestsCheckbox->SetCheck(session.GetRestsChoice() ? 1 : 0);
  const std::vector<uint16_t> chain = LoadSortedParts(parts);
  Judge();
  WatchParts(parts, chain);
  // The window is activated as it opens, in this message.
  pace.Opened();
}

FCJudgingPace::Place FCCopyToPartsDialog::ActivePlace() const {
  if (windowHandle == nullptr) return FCJudgingPace::kNoWindow;
  // While another program is in front this thread has no active window.
  const HWND active = GetActiveWindow();
  if (active == nullptr) return FCJudgingPace::kElsewhere;
  return active == windowHandle ? FCJudgingPace::kTheDialog : FCJudgingPace::kTheHost;
}

uint16_t FCCopyToPartsDialog::SelectedSourceID() {
  const int32_t row = sourceList->GetSelectedItem();
  if (row < 0 || row >= static_cast<int32_t>(sourceRows.Rows().size())) return 0;
  return sourceRows.Rows()[static_cast<size_t>(row)].partID;
}

void FCCopyToPartsDialog::Judge() {
  // The source stays as selected; with none selected, the part shown now.
  uint16_t sourceID = SelectedSourceID();
  if (sourceID == 0) {
    const FCPart* shown = parts.GetCurrent();
    if (shown != nullptr) sourceID = shown->GetPartID();
  }
  // A part renamed in the host ends the report of the last copy.
  if (verdicts.ReadNames(parts)) copyReport.clear();
  FCPart* source = sourceID != 0 ? FCCopyToPartsVerdicts::FindPart(parts, sourceID) : nullptr;
  ShowSourceRows(verdicts.SourceRows(parts), source != nullptr ? sourceID : 0);

  std::vector<FCPart*> targets;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    FCPart* part = parts.GetItemAt(index);
    if (part != nullptr && part->GetPartID() != 0 && part != source) targets.push_back(part);
  }
  verdicts.Start(source, multiMeasureRestsCheckbox->GetCheck() != 0, targets);
  pace.Judged(ActivePlace());
  JudgeOn(false);
}

void FCCopyToPartsDialog::JudgeOn(bool inTick) {
  if (verdicts.IsJudging())
    verdicts.Continue(FCJudgingPace::SliceBudget(hostbridge::CallCount() - messageStart));
  ShowVerdicts();
  PaceJudging(inTick);
}

// Timer messages come only when nothing else waits and the timer's period
// is over; a message the dialog posts itself comes before input, so it posts
// one only while no input waits. Every so often a tick paints what the
// dialog shows, and lets other windows that wait for painting have their
// turn; the person's own messages leave painting to the ticks.
void FCCopyToPartsDialog::PaceJudging(bool inTick) {
  if (!verdicts.IsJudging() || windowHandle == nullptr || tickPosted || session.IsCopying()) return;
  const bool painted = inTick && IsWindowVisible(windowHandle) && pace.PaintDue(GetTickCount());
  if (painted) RedrawWindow(windowHandle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const DWORD waiting = HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT));
  if ((waiting & QS_INPUT) != 0 || (painted && (waiting & QS_PAINT) != 0)) return;
  tickPosted = PostMessageW(windowHandle, WM_TIMER, kJudgeTickID, 0) != 0;
}

void FCCopyToPartsDialog::ShowVerdicts() {
  ShowTargetRows(verdicts.TargetRows());
  UpdateStatus();
  SetTimerPace();
}

void FCCopyToPartsDialog::SetTimerPace() {
  if (windowHandle == nullptr) return;
  const uint32_t milliseconds = FCJudgingPace::TimerMilliseconds(verdicts.IsJudging());
  if (milliseconds == timerMilliseconds) return;
  // The window's poll timer, set again at the new pace.
  StartPollTimer(kPollTimerID, milliseconds);
  timerMilliseconds = milliseconds;
}

void FCCopyToPartsDialog::ShowSourceRows(const std::vector<Row>& rows, uint16_t selectID) {
  const int32_t top = sourceList->GetTopItem();
  // A source that stays selected keeps the list where the user scrolled it;
  // another is scrolled into view.
  const bool keepScroll = SelectedSourceID() == selectID;
  const __FCShownRows::Shown shown = sourceRows.Show(*sourceList, rows);
  if (shown.change == __FCShownRows::kRebuilt || shown.rangeChanged) LayOutRows();
  const int32_t row = sourceRows.RowOf(selectID);
  if (row >= 0 && sourceList->GetSelectedItem() != row) sourceList->SetSelectedItem(row);
  if (shown.change == __FCShownRows::kRebuilt && keepScroll && top > 0) sourceList->SetTopItem(top);
}

void FCCopyToPartsDialog::ShowTargetRows(const std::vector<Row>& rows) {
  const __FCShownRows::Shown shown = targetRows.Show(*targetList, rows);
  if (shown.change == __FCShownRows::kRebuilt || shown.rangeChanged) LayOutRows();
}

void FCCopyToPartsDialog::UpdateStatus() {
  const std::vector<bool> selected = targetRows.SelectedRows(*targetList);
  // A copy is reported until the source, the rests choice or the selected
  // parts change; working the verdicts out again after it changes none.
  if (!copyReport.empty() &&
      (verdicts.GetSourceID() != reportedSourceID || verdicts.WithRests() != reportedWithRests ||
       targetRows.IDsOf(selected) != reportedTargets))
    copyReport.clear();

  FCCopyToPartsPresenter::Status facts = verdicts.StatusFor(selected);
  facts.note = statusNote;
  facts.copyReport = copyReport;
  facts.sourcesListed = !sourceRows.IsEmpty();
  const std::u16string line = StatusAsShown(FCCopyToPartsPresenter::StatusLine(facts));
  // Set only when it reads otherwise: polling changes nothing on screen.
  if (line != shownStatus) {
    FCString status;
    status.SetUTF16(line.c_str());
    statusText->SetText(&status);
    shownStatus = line;
  }
  const bool enable = verdicts.CanCopy(selected);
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
  // A judging that a failure kept from starting on these parts starts now.
  const bool atRest = !judgeAgain && verdicts.HasStarted();
  if (atRest && !watch.LooksChanged()) return false;
  FCParts fresh;
  std::vector<uint16_t> chain = LoadSortedParts(fresh);
  const bool partsChanged = !fresh.IsIdenticalList(parts);
  if (!partsChanged && atRest) {
    ShowRenamedParts();
    WatchParts(fresh, chain);
    return false;
  }
  if (partsChanged) {
    // The judging holds elements of `parts`: it lets go of them before they
    // go, so that a failed reload leaves it none, and starts over on the
    // new ones.
    verdicts.StopJudging();
    watch.Forget();
    chain = LoadSortedParts(parts);
    // Parts come or gone end the report of the last copy.
    copyReport.clear();
  }
  Judge();
  WatchParts(partsChanged ? parts : fresh, chain);
  return true;
}

void FCCopyToPartsDialog::WatchParts(const FCParts& loaded, const std::vector<uint16_t>& chain) {
  watch.Watch(loaded, chain, verdicts.Names());
}

// The same parts: a name the host gives otherwise now is shown at once, in
// its rows and in every verdict that names it, the verdicts kept.
void FCCopyToPartsDialog::ShowRenamedParts() {
  if (!verdicts.ReadNames(parts)) return;
  // A renamed part ends the report of the last copy.
  copyReport.clear();
  ShowSourceRows(verdicts.SourceRows(parts), verdicts.GetSourceID());
  ShowVerdicts();
}

void FCCopyToPartsDialog::ShowJudgedChoice() {
  const int32_t row = sourceRows.RowOf(verdicts.GetSourceID());
  if (row >= 0) sourceList->SetSelectedItem(row);
  multiMeasureRestsCheckbox->SetCheck(verdicts.WithRests() ? 1 : 0);
}

void FCCopyToPartsDialog::ShowRestsChoice() {
  if (windowHandle == nullptr) return;
  const bool withRests = session.GetRestsChoice();
  if ((multiMeasureRestsCheckbox->GetCheck() != 0) == withRests) return;
  multiMeasureRestsCheckbox->SetCheck(withRests ? 1 : 0);
  messageStart = hostbridge::CallCount();
  RefreshParts(true);
}

void FCCopyToPartsDialog::SelectReady() {
  // Ready as far as is known: a part being checked again keeps its verdict.
  std::vector<bool> ready;
  for (const RowVerdict& row : verdicts.Verdicts()) ready.push_back(row.IsReady());
  targetRows.Select(*targetList, ready);
  UpdateStatus();
}

void FCCopyToPartsDialog::SelectNone() {
  targetRows.Select(*targetList, std::vector<bool>());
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
  HWND copy = windowHandle != nullptr ? GetDlgItem(windowHandle, IDC_COPY_BUTTON) : nullptr;
  const bool copyHadFocus = copy != nullptr && GetFocus() == copy;
  CopyToParts();
  // A copy that leaves nothing to copy greys "Copy Layout": the keyboard
  // focus it had goes on to the parts to copy to, where keys still work.
  if (copyHadFocus && !session.IsEnding() && windowHandle != nullptr &&
      GetDlgItem(windowHandle, IDC_COPY_BUTTON) == copy && !IsWindowEnabled(copy))
    SendMessageW(windowHandle, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(windowHandle, IDC_TARGET_LIST)), TRUE);
}

void FCCopyToPartsDialog::CopyToParts() {
  __FCCopyInProgress copying(session);
  bool written = false;
  // Without an open edit, what the copy wrote before an allocation failed
  // stays: the box then says what, and never that nothing was changed.
  bool changedWithoutUndo = false;
  try {
    // The copy works on parts of its own, found again by ID: the dialog's
    // parts may be reloaded by the timer while a message box is open.
    FCParts copyParts;
    LoadSortedParts(copyParts);
    FCPart* source = FCCopyToPartsVerdicts::FindPart(copyParts, verdicts.GetSourceID());
    if (source == nullptr) {
      Beep();
      return;
    }
    const std::u16string sourceName = NameOf(*source);

    ReportingCopyHandler handler(source, multiMeasureRestsCheckbox->GetCheck() != 0, this,
                                 [this](const std::u16string& text) { ShowStatusNow(text); });
    handler.session = &session;
    std::vector<std::u16string> notReady;
    for (FCPart* part : verdicts.ChooseForCopy(targetRows.SelectedRows(*targetList), copyParts,
                                               sourceName, notReady))
      handler.AddDestination(part);
    const int32_t count = handler.GetDestinationCount();
    if (count == 0) {
      Beep();
      return;
    }

    statusNote.clear();
    bool outOfMemory = false;
    try {
      __FCWaitCursor waiting;
      // Named for the parts the copy writes, which are known only once it
      // has judged them again.
      written = handler.RunInOneEdit([&sourceName](int32_t parts, FCString& name) {
        name.SetUTF16(FCCopyToPartsPresenter::UndoName(sourceName, parts).c_str());
      });
    } catch (const std::bad_alloc&) {
      // The undo block cancelled an open edit: nothing was changed.
      changedWithoutUndo = !handler.undoable && handler.GetChangedCount() > 0;
      if (!changedWithoutUndo || session.IsEnding()) throw;
      outOfMemory = true;
    }
    // The question's loop may have seen the teardown: nothing more is shown.
    if (session.IsEnding()) return;
    FCCopyToPartsPresenter::CopyOutcome outcome;
    if (!handler.declined)
      outcome =
          FCCopyToPartsPresenter::OutcomeOf(sourceName, handler, written, notReady, outOfMemory);
    if (handler.cancelled && !outcome.stoppedPartWay) {
      // Nothing was written, or the host edit was cancelled: the document
      // is as it was, and so are the verdicts.
      statusNote = FCCopyToPartsPresenter::CancelledNote();
      UpdateStatus();
      return;
    }
    if (written || outcome.stoppedPartWay) RedrawEditedRegions();
    // What the parts can take now, shown while the messages are read.
    messageStart = hostbridge::CallCount();
    Reload(true);
    if (written || outcome.stoppedPartWay) {
      copyReport = outcome.stoppedPartWay ? FCCopyToPartsPresenter::StoppedReport(outcome)
                                          : FCCopyToPartsPresenter::CopyReport(sourceName, handler);
      reportedSourceID = verdicts.GetSourceID();
      reportedWithRests = verdicts.WithRests();
      reportedTargets = targetRows.SelectedIDs(*targetList);
      UpdateStatus();
    }
    ReportCopy(handler, outcome);
  } catch (const std::bad_alloc&) {
    // Before the edit was committed the undo block cancelled it, and the
    // document is as it was; after, or once a copy without undo changed
    // parts, the copy stands and only what it would have said is missing.
    if (!written && !changedWithoutUndo && !session.IsEnding())
      ShowBox(FCCopyPresenter::OutOfMemory());
  }
}

void FCCopyToPartsDialog::ShowStatusNow(const std::u16string& text) {
  const std::u16string line = FCCopyToPartsPresenter::AsStatusLine(StatusAsShown(text));
  FCString status;
  status.SetUTF16(line.c_str());
  statusText->SetText(&status);
  shownStatus = line;
  // Painted now: no message loop runs until the copy is done.
  if (windowHandle != nullptr) UpdateWindow(GetDlgItem(windowHandle, IDC_TARGET_STATUS));
}

void FCCopyToPartsDialog::ReportCopy(const FCCopyToPartsBlockHandler& handler,
                                     const FCCopyToPartsPresenter::CopyOutcome& outcome) {
  if (handler.declined) return;
  for (const FCCopyPresenter::Box& box : FCCopyToPartsPresenter::CopyBoxes(outcome)) {
    // Each box's loop may see the teardown: no box follows it then.
    if (session.IsEnding()) return;
    ShowBox(box);
  }
}

void FCCopyToPartsDialog::HandleActivate(bool active) {
  if (!active) {
    pace.Left(PartnerPlace(activationPartner));
    return;
  }
  messageStart = hostbridge::CallCount();
  // Back from the host, where the document may have been edited: what is
  // known is checked again, a slice at a time.
  if (pace.CameBack(PartnerPlace(activationPartner))) RefreshParts(true);
}

void FCCopyToPartsDialog::CloseWindow() {
  StorePlacement();
  // Closed by the person, the dialog gives the activation to the copy
  // dialog before its window ends, so that the host's window, its owner,
  // never gets it on the way.
  if (windowHandle != nullptr && GetActiveWindow() == windowHandle) session.ActivateCopyDialog();
  timerMilliseconds = 0;
  // Closed by a teardown, the judging may still run below it (in a host
  // call): it goes with the dialog then.
  if (!session.IsEnding()) verdicts.StopJudging();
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
    const bool changed = SelectedSourceID() != verdicts.GetSourceID() ||
                         (multiMeasureRestsCheckbox->GetCheck() != 0) != verdicts.WithRests();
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
  const uint32_t id = timerID & 0xFFFF;
  if (id == kJudgeTickID) {
    tickPosted = false;
    messageStart = hostbridge::CallCount();
    // The poll timer takes the judging up after a copy.
    if (verdicts.IsJudging() && !session.IsCopying()) JudgeOn(true);
    return;
  }
  if (id != kPollTimerID) return;
  messageStart = hostbridge::CallCount();
  pace.Polled(ActivePlace());
  // Unless the parts changed and the judging started over just now, it
  // goes on; not while a copy switches the host's parts.
  if (!RefreshParts(false) && verdicts.IsJudging() && !session.IsCopying()) JudgeOn(true);
  if (TraceShownChanged()) UpdateStatus();
}
