/*
 * Gives the copy dialogs their shared window work: laying out controls on a resize, showing the
 * presenter's boxes, loading parts and signalling a running copy. InitWindow records the client
 * size and the place of each ruled control once, and each later layout is computed from those
 * records, so rounding to whole rows does not add up over many resizes. The session supplies the
 * owner of the boxes and says whether a copy is running or the session is ending.
 */
#include "dialogs/win/FCCopyDialogBase.h"

#include <algorithm>

#include "framework/data/FCPartSorterByID.h"
#include "host/FinaleHost.h"
#include "resources/FCTexts.h"

void __FCCopyDialog::InitWindow() {
  FCResourceWindow::InitWindow();
  firstClientWidth = clientWidth;
  firstClientHeight = clientHeight;
  // A control that cannot be found gets an empty place. The layout that follows has no size
  // difference to apply, but it already cuts the kWholeRows lists to whole rows.
  for (size_t index = 0; index < resizeRuleCount; ++index)
    if (!PlaceOf(resizeRules[index].controlID, firstPlaces[index])) firstPlaces[index] = RECT{};
  LayOut(clientWidth, clientHeight);
}

bool __FCCopyDialog::PlaceOf(int16_t controlID, RECT& place) const {
  HWND item = GetDlgItem(windowHandle, controlID);
  if (item == nullptr || !GetWindowRect(item, &place)) return false;
  // Turns screen coordinates into the window's client coordinates, treating the RECT as two
  // points.
  MapWindowPoints(HWND_DESKTOP, windowHandle, reinterpret_cast<POINT*>(&place), 2);
  return true;
}

void __FCCopyDialog::HandleResize(int32_t newWidth, int32_t newHeight, int32_t, int32_t) {
  LayOut(newWidth, newHeight);
}

// A list's horizontal scroll bar comes or goes with its new width, which
// changes how many rows fit: a second pass cuts it to whole rows again.
void __FCCopyDialog::LayOut(int32_t width, int32_t height) {
  if (LayOutOnce(width, height)) LayOutOnce(width, height);
}

bool __FCCopyDialog::LayOutOnce(int32_t width, int32_t height) {
  if (windowHandle == nullptr) return false;
  // Measured from the first size, not the last one: opened 400 wide and now 460, dx is 60, which
  // shifts a kMoveX control and widens a kSizeX one.
  const int32_t dx = width - firstClientWidth;
  const int32_t dy = height - firstClientHeight;
  bool batch = false;
  for (size_t index = 0; index < resizeRuleCount; ++index) {
    const ResizeRule& rule = resizeRules[index];
    FCControl* control = FindControl(rule.controlID);
    RECT now = {};
    if (control == nullptr || !PlaceOf(rule.controlID, now)) continue;
    const RECT& first = firstPlaces[index];
    const int32_t x = first.left + (rule.follow & kMoveX ? dx : 0);
    const int32_t y = first.top + (rule.follow & kMoveY ? dy : 0);
    const int32_t targetWidth = first.right - first.left + (rule.follow & kSizeX ? dx : 0);
    int32_t targetHeight = first.bottom - first.top + (rule.follow & kSizeY ? dy : 0);
    if (rule.follow & kWholeRows) {
      // The frame, and a horizontal scroll bar when one shows, stay as they are.
      HWND item = GetDlgItem(windowHandle, rule.controlID);
      RECT client = {};
      GetClientRect(item, &client);
      const int32_t frame = (now.bottom - now.top) - (client.bottom - client.top);
      const int32_t row = static_cast<int32_t>(SendMessageW(item, LB_GETITEMHEIGHT, 0, 0));
      // With a target of 207, a frame of 4 and rows of 16, 203 / 16 gives 12 rows and a height of
      // 196. At least one row is kept, and the test on `row` guards the division against zero and
      // an error answer.
      if (row > 0) targetHeight = std::max<int32_t>(1, (targetHeight - frame) / row) * row + frame;
    }
    const bool moves = x != now.left || y != now.top;
    const bool sizes = targetWidth != now.right - now.left || targetHeight != now.bottom - now.top;
    if (!moves && !sizes) continue;
    // The batch opens at the first control that changes. If none does, nothing is opened or ended,
    // and the false result spares LayOut its second pass.
    if (!batch) BeginDeferredLayout();
    batch = true;
    // The controls measure their moves and resizes from where they are now.
    if (moves) control->MoveBy(x - now.left, y - now.top);
    if (sizes)
      control->ResizeBy(targetWidth - (now.right - now.left),
                        targetHeight - (now.bottom - now.top));
  }
  return batch && EndDeferredLayout();
}

FCResourceWindow* __FCCopyDialog::BoxOwner() { return session.BoxOwnerFor(this); }

// The chain is taken before the sort, which loses the host's order; FCPartsWatch::Watch needs the
// IDs in that order. The score's ID is in it too.
std::vector<uint16_t> __FCCopyDialog::LoadSortedParts(FCParts& parts) {
  parts.LoadAll();
  std::vector<uint16_t> chain;
  for (int32_t index = 0; index < parts.GetCount(); ++index) {
    const FCPart* part = parts.GetItemAt(index);
    if (part != nullptr) chain.push_back(part->GetPartID());
  }
  __FCPartSorterByID sorter;
  parts.Sort(sorter);
  return chain;
}

void __FCCopyDialog::RedrawEditedRegions() {
  uint8_t region1[4] = {};
  uint8_t region2[8] = {};
  uint8_t region3[20] = {};
  // The call takes three buffers, but only region3 goes on to the redraw.
  FX_GetCurERegions(region1, region2, region3);
  FX_RedrawMusic(region3);
}

void __FCCopyDialog::Beep() {
  // The second call asks for the plain beep when the first sound could not be played.
  if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}

// A Yes given while the session ended copies nothing.
bool __FCCopyDialog::AskToCopyWithoutUndo() {
  // The session is asked after the box closes, since it may end while the box is open.
  return ShowBox(FCCopyPresenter::NoUndoQuestion()) && !session.IsEnding();
}

// Only a question returns the person's answer; the other kinds return true once shown. Rows are
// passed on for warnings alone.
bool __FCCopyDialog::ShowBox(const FCCopyPresenter::Box& box) {
  FCString text;
  text.SetUTF16(box.text.c_str());
  FCString caption;
  caption.SetUTF16(box.caption.c_str());
  switch (box.kind) {
    case FCCopyPresenter::Box::kQuestion:
      return ui->AskYesNo(&text, &caption, BoxOwner());
    case FCCopyPresenter::Box::kWarning:
      if (box.rows.empty())
        ui->AlertWarning(&text, &caption, BoxOwner());
      else
        ui->AlertWarningWithRows(&text, box.rows, &caption, BoxOwner());
      return true;
    case FCCopyPresenter::Box::kError:
      break;
  }
  ui->AlertError(&text, &caption, BoxOwner());
  return true;
}

std::u16string __FCCopyDialog::NameOf(const FCPart& part) {
  FCString name;
  part.GetDisplayName(name);
  return UnitsOf(name);
}

std::u16string __FCCopyDialog::UnitsOf(const FCString& text) {
  // The null test comes first because a string cannot be built from a null pointer.
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16(), text.GetLength())
                                    : std::u16string();
}

// True tells the caller that a copy is running and that the beep has been given.
bool __FCCopyDialog::BeepWhileCopying() {
  if (!session.IsCopying()) return false;
  Beep();
  return true;
}

std::u16string __FCCopyDialog::StatusAsShown(const std::u16string& line) {
  // Remembers whether the line being shown carries the trace wording, so calling this changes
  // state as well as formatting text.
  traceShown = session.IsTracing();
  return traceShown ? FormatText(FCText::kTraceOnStatus, {line}) : line;
}

// SetCursor returns the cursor it replaces, which the destructor puts back at the end of the
// scope, also on an early return.
__FCWaitCursor::__FCWaitCursor() : previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

__FCWaitCursor::~__FCWaitCursor() { SetCursor(previous); }
