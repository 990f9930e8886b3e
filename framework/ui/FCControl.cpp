#include "framework/ui/FCControl.h"

#include <algorithm>
#include <memory>
#include <string>

#include "framework/ui/FCWindowFont.h"
#include "host/FinaleHost.h"
#include "host/HostVersion.h"

namespace {

// Capacity of the text blocks handed to the host, in bytes or UTF-16 units.
constexpr int32_t kTextCapacity = 5000;
// Move or size an item without touching its Z order or activating anything.
constexpr UINT kMoveOnlyFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
constexpr UINT kSizeOnlyFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// The width of one row's text, read from the list; -1 when it cannot be read
// or measured.
int32_t RowWidth(HWND list, const __FCWindowFont& measuring, int32_t index, std::u16string& row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == 0) return 0;
  if (length < 0) return -1;
  row.assign(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT copied =
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row[0]));
  if (copied < 0) return -1;
  return measuring.Width(row.c_str(), static_cast<size_t>(copied));
}

}  // namespace

// FCControl -----------------------------------------------------------------------

const char* FCControl::ClassName() const { return "FCControl"; }

HWND FCControl::GetWindowHandle() const {
  return windowState != nullptr ? windowState->windowHandle : nullptr;
}

int32_t FCControl::GetControlType() { return 0; }

void FCControl::Redraw() {
  // Only marks the item for the next paint message; FALSE keeps its background from being erased,
  // which avoids flicker.
  InvalidateRect(GetDlgItem(GetWindowHandle(), controlID), nullptr, FALSE);
}

void FCControl::SetEnable(bool enable) {
  FX_EnableDlgItem(GetWindowHandle(), controlID, enable ? 1 : 0);
}

bool FCControl::GetEnable() {
  return IsWindowEnabled(GetDlgItem(GetWindowHandle(), controlID)) != 0;
}

void FCControl::SetVisible(bool show) {
  ShowWindow(GetDlgItem(GetWindowHandle(), controlID), show ? SW_SHOW : SW_HIDE);
}

void FCControl::SetText(const FCString* text) {
  if (hostVersionWord < kHostVersionUTF16) {
    FX_SetDlgString(GetWindowHandle(), controlID, text != nullptr ? text->GetCString() : "");
    return;
  }
  // A null text, or one without UTF-16 units, empties the item, so the host is not handed a null
  // pointer.
  const char16_t* units = text != nullptr ? text->GetUTF16() : nullptr;
  FX_SetDlgString_UTF16(GetWindowHandle(), controlID, units != nullptr ? units : u"");
}

void FCControl::GetText(FCString* text) {
  if (text == nullptr) return;
  if (hostVersionWord < kHostVersionUTF16) {
    std::unique_ptr<char[]> block(new char[kTextCapacity]);
    // The new block is not zeroed: without this, a call that writes nothing would leave stray
    // bytes to be read as text.
    block[0] = '\0';
    FX_GetDlgString(GetWindowHandle(), controlID, block.get(), kTextCapacity);
    block[kTextCapacity - 1] = '\0';  // a host that filled the block leaves no terminator
    text->SetCString(block.get());
    return;
  }
  std::unique_ptr<char16_t[]> block(new char16_t[kTextCapacity]);
  block[0] = u'\0';
  FX_GetDlgString_UTF16(GetWindowHandle(), controlID, block.get(), kTextCapacity);
  block[kTextCapacity - 1] = u'\0';
  text->SetUTF16(block.get());
}

void FCControl::MoveBy(int32_t deltaX, int32_t deltaY) {
  if (windowState == nullptr) return;
  HWND window = GetWindowHandle();
  HWND item = GetDlgItem(window, controlID);
  RECT rect = {};
  GetWindowRect(item, &rect);
  POINT corner = {rect.left, rect.top};
  ScreenToClient(window, &corner);
  if (windowState->deferredLayout) {
    pendingRect.x = corner.x + deltaX;
    pendingRect.y = corner.y + deltaY;
    movePending = true;
    return;
  }
  SetWindowPos(item, nullptr, corner.x + deltaX, corner.y + deltaY, 0, 0, kMoveOnlyFlags);
}

void FCControl::ResizeBy(int32_t deltaWidth, int32_t deltaHeight) {
  if (windowState == nullptr) return;
  HWND item = GetDlgItem(GetWindowHandle(), controlID);
  RECT rect = {};
  GetWindowRect(item, &rect);
  const int32_t width = (rect.right - rect.left) + deltaWidth;
  const int32_t height = (rect.bottom - rect.top) + deltaHeight;
  if (windowState->deferredLayout) {
    pendingRect.width = width;
    pendingRect.height = height;
    sizePending = true;
    return;
  }
  SetWindowPos(item, nullptr, 0, 0, width, height, kSizeOnlyFlags);
}

// FCCtrlStatic ----------------------------------------------------------------------

const char* FCCtrlStatic::ClassName() const { return "FCCtrlStatic"; }

// FCCtrlCheckbox --------------------------------------------------------------------

// Value kind 1 of the host's item values is the check state.
void FCCtrlCheckbox::SetCheck(int32_t state) {
  // Only the low 16 bits of the state reach the host.
  FX_SetDlgItemVal(GetWindowHandle(), GetControlID(), 1, static_cast<int16_t>(state & 0xFFFF));
}

int32_t FCCtrlCheckbox::GetCheck() {
  return FX_GetDlgItemVal(GetWindowHandle(), GetControlID(), 1);
}

// FCCtrlListBox ---------------------------------------------------------------------

const char* FCCtrlListBox::ClassName() const { return "FCCtrlListBox"; }

// Hosts that hand over part names as UTF-16 get rows that read exactly as the
// names; older hosts' names are 8-bit text, which Windows shows with the
// system's code page, as the host does.
LRESULT FCCtrlListBox::SendRowText(UINT message, int32_t row, const FCString& text) {
  if (hostVersionWord >= kHostVersionPartNameUTF16) {
    static const char16_t kEmpty[] = {0};
    const char16_t* units = text.GetUTF16() != nullptr ? text.GetUTF16() : kEmpty;
    return SendDlgItemMessageW(GetWindowHandle(), GetControlID(), message, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(units));
  }
  return SendDlgItemMessageA(GetWindowHandle(), GetControlID(), message, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(text.GetCString()));
}

// An unsorted list appends; anything else has every row measured anew.
void FCCtrlListBox::RowAdded(LRESULT row) {
  if (row >= 0 && static_cast<size_t>(row) == rowWidths.size())
    rowWidths.push_back(-1);
  else
    rowWidths.clear();
}

void FCCtrlListBox::RowChanged(int32_t row) {
  if (row >= 0 && static_cast<size_t>(row) < rowWidths.size())
    rowWidths[static_cast<size_t>(row)] = -1;
}

void FCCtrlListBox::AddString(const FCString* text) {
  if (text == nullptr) return;
  RowAdded(SendRowText(LB_ADDSTRING, 0, *text));
}

void FCCtrlListBox::Clear() {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_RESETCONTENT, 0, 0);
  rowWidths.clear();
}

// In a single-selection list, LB_ERR (-1) means that no row is selected; a multiple-selection list
// answers with the row that has the focus.
int32_t FCCtrlListBox::GetSelectedItem() {
  return static_cast<int32_t>(
      SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_GETCURSEL, 0, 0));
}

// LB_SETCURSEL is for single-selection lists; row -1 clears the selection.
void FCCtrlListBox::SetSelectedItem(int32_t row) {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// A list that selects one row only answers LB_ERR to LB_GETSELCOUNT; in one
// that selects several, LB_GETCURSEL answers the caret's row.
std::vector<int32_t> FCCtrlListBox::GetSelectedItems() {
  if (!SelectsSeveral()) {
    const int32_t row = GetSelectedItem();
    return row >= 0 ? std::vector<int32_t>{row} : std::vector<int32_t>();
  }
  HWND window = GetWindowHandle();
  const LRESULT count = SendDlgItemMessageW(window, GetControlID(), LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  std::vector<INT> rows(static_cast<size_t>(count));
  const LRESULT read =
      SendDlgItemMessageW(window, GetControlID(), LB_GETSELITEMS, static_cast<WPARAM>(count),
                          reinterpret_cast<LPARAM>(rows.data()));
  rows.resize(read > 0 && read <= count ? static_cast<size_t>(read) : 0);
  return std::vector<int32_t>(rows.begin(), rows.end());
}

bool FCCtrlListBox::SelectsSeveral() {
  const LONG style = GetWindowLongW(GetDlgItem(GetWindowHandle(), GetControlID()), GWL_STYLE);
  return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

int32_t FCCtrlListBox::GetTopItem() {
  return static_cast<int32_t>(
      SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_GETTOPINDEX, 0, 0));
}

void FCCtrlListBox::SetTopItem(int32_t row) {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_SETTOPINDEX, static_cast<WPARAM>(row),
                      0);
}

// Rows are drawn a little in from the list's left edge; the margin keeps the
// end of the widest row clear of the right edge as well. A row that cannot
// be measured now (no device context) is measured at the next fit.
bool FCCtrlListBox::FitHorizontalExtent() {
  constexpr int32_t kMargin = 6;
  HWND list = GetDlgItem(GetWindowHandle(), GetControlID());
  if (list == nullptr) return false;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  if (count < 0) return false;
  if (rowWidths.size() != static_cast<size_t>(count))
    rowWidths.assign(static_cast<size_t>(count), -1);
  if (std::find(rowWidths.begin(), rowWidths.end(), -1) != rowWidths.end()) {
    const __FCWindowFont measuring(list);
    std::u16string row;
    for (size_t index = 0; index < rowWidths.size() && measuring.CanMeasure(); ++index)
      if (rowWidths[index] < 0)
        rowWidths[index] = RowWidth(list, measuring, static_cast<int32_t>(index), row);
  }
  int32_t widest = 0;
  for (int32_t width : rowWidths) widest = std::max(widest, width);
  const LRESULT extent = widest > 0 ? widest + kMargin : 0;
  if (SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0) == extent) return false;
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
  return true;
}

// FCCtrlListBox::RowChanges ---------------------------------------------------------

// Where the list is scrolled, and where its caret and anchor are.
FCCtrlListBox::RowChanges::RowChanges(FCCtrlListBox& list)
    : list(list), item(GetDlgItem(list.GetWindowHandle(), list.GetControlID())) {
  if (item == nullptr) return;
  count = static_cast<int32_t>(SendMessageW(item, LB_GETCOUNT, 0, 0));
  top = static_cast<int32_t>(SendMessageW(item, LB_GETTOPINDEX, 0, 0));
  several = list.SelectsSeveral();
  if (!several) return;
  caret = static_cast<int32_t>(SendMessageW(item, LB_GETCARETINDEX, 0, 0));
  anchor = static_cast<int32_t>(SendMessageW(item, LB_GETANCHORINDEX, 0, 0));
}

// Read once, when the first row's text changes.
bool FCCtrlListBox::RowChanges::WasSelected(int32_t row) {
  if (!selectionRead) {
    for (int32_t selectedRow : list.GetSelectedItems())
      if (selectedRow >= 0 && selectedRow < count) selectedBefore.insert(selectedRow);
    selectionRead = true;
  }
  return selectedBefore.count(row) != 0;
}

// Painting is held as DefWindowProc holds it for WM_SETREDRAW, by the
// WS_VISIBLE style alone: the list box's own handling of WM_SETREDRAW, and
// each row it adds or deletes while it paints, repaints its scroll bars at
// once, whatever changed (4 ms each under Wine).
void FCCtrlListBox::RowChanges::HoldPainting() {
  if (held) return;
  const LONG style = GetWindowLongW(item, GWL_STYLE);
  if ((style & WS_VISIBLE) == 0) return;
  SetWindowLongW(item, GWL_STYLE, style & ~WS_VISIBLE);
  held = true;
}

void FCCtrlListBox::RowChanges::Changed(int32_t row) {
  if (firstChanged < 0 || row < firstChanged) firstChanged = row;
  lastChanged = std::max(lastChanged, row);
}

// The row goes and comes back with the new text, selected as it was.
void FCCtrlListBox::RowChanges::SetText(int32_t row, const FCString* text) {
  if (text == nullptr || !Holds(row)) return;
  const bool selected = WasSelected(row);
  HoldPainting();
  SendMessageW(item, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  if (list.SendRowText(LB_INSERTSTRING, row, *text) != row) {
    // The list lost the row: what it shows is painted whole.
    count = static_cast<int32_t>(SendMessageW(item, LB_GETCOUNT, 0, 0));
    list.rowWidths.clear();
    rebuilt = true;
    return;
  }
  if (selected) Select(row, true);
  Changed(row);
  Measure(row, *text);
}

// Measured at the end, with one device context for every changed row.
void FCCtrlListBox::RowChanges::Measure(int32_t row, const FCString& text) {
  list.RowChanged(row);
  if (static_cast<size_t>(row) < list.rowWidths.size())
    toMeasure.emplace_back(row, text.GetUTF16() != nullptr
                                    ? std::u16string(text.GetUTF16(), text.GetLength())
                                    : std::u16string());
}

void FCCtrlListBox::RowChanges::SetSelected(int32_t row, bool selected) {
  if (!Holds(row)) return;
  HoldPainting();
  Select(row, selected);
  if (selectionRead && selected) selectedBefore.insert(row);
  if (selectionRead && !selected) selectedBefore.erase(row);
  Changed(row);
}

void FCCtrlListBox::RowChanges::Clear() {
  if (item == nullptr) return;
  HoldPainting();
  list.Clear();
  count = 0;
  rebuilt = true;
}

void FCCtrlListBox::RowChanges::Add(const FCString* text) {
  if (item == nullptr || text == nullptr) return;
  HoldPainting();
  rebuilt = true;
  const LRESULT row = list.SendRowText(LB_ADDSTRING, 0, *text);
  list.RowAdded(row);
  if (row < 0) return;
  count = static_cast<int32_t>(row) + 1;
  Measure(count - 1, *text);
}

bool FCCtrlListBox::RowChanges::IsSelected(int32_t row) const {
  if (!several) return SendMessageW(item, LB_GETCURSEL, 0, 0) == row;
  return SendMessageW(item, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

// A list that selects one row has one selected row or none.
void FCCtrlListBox::RowChanges::Select(int32_t row, bool selected) {
  if (several)
    SendMessageW(item, LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(row));
  else if (selected || IsSelected(row))
    SendMessageW(item, LB_SETCURSEL, selected ? static_cast<WPARAM>(row) : static_cast<WPARAM>(-1),
                 0);
}

// Selecting a row of a list that selects several moves the caret and the
// anchor to it and scrolls it into view: all three go back to where the
// person had them. The scroll range is fitted while painting is still held,
// so that the scroll bars are painted once, with the rest.
bool FCCtrlListBox::RowChanges::End() {
  if (ended) return rangeChanged;
  ended = true;
  if (item == nullptr || (!rebuilt && firstChanged < 0)) return false;
  // Setting them where they are changes nothing.
  if (several && !rebuilt && caret >= 0 && caret < count)
    SendMessageW(item, LB_SETCARETINDEX, static_cast<WPARAM>(caret), TRUE);
  if (several && !rebuilt && anchor >= 0 && anchor < count)
    SendMessageW(item, LB_SETANCHORINDEX, static_cast<WPARAM>(anchor), 0);
  if (top >= 0 && top < count) SendMessageW(item, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  {
    // The list paints again however the measuring ends (a failed
    // allocation included): one left without WS_VISIBLE would stay hidden.
    struct PaintingBack {
      HWND item;
      bool held;
      ~PaintingBack() {
        if (held) SetWindowLongW(item, GWL_STYLE, GetWindowLongW(item, GWL_STYLE) | WS_VISIBLE);
      }
    } paintingBack{item, held};
    if (!toMeasure.empty()) {
      const __FCWindowFont measuring(item);
      for (const auto& row : toMeasure)
        if (measuring.CanMeasure() && static_cast<size_t>(row.first) < list.rowWidths.size())
          list.rowWidths[static_cast<size_t>(row.first)] =
              measuring.Width(row.second.c_str(), row.second.size());
    }
    rangeChanged = list.FitHorizontalExtent();
  }
  if (rangeChanged) {
    RedrawWindow(item, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  } else if (rebuilt) {
    InvalidateRect(item, nullptr, TRUE);
  } else {
    // Each row paints its whole width, background included.
    RECT first = {0, 0, 0, 0};
    RECT last = {0, 0, 0, 0};
    if (SendMessageW(item, LB_GETITEMRECT, static_cast<WPARAM>(firstChanged),
                     reinterpret_cast<LPARAM>(&first)) != LB_ERR &&
        SendMessageW(item, LB_GETITEMRECT, static_cast<WPARAM>(lastChanged),
                     reinterpret_cast<LPARAM>(&last)) != LB_ERR) {
      const RECT rows = {std::min(first.left, last.left), first.top,
                         std::max(first.right, last.right), last.bottom};
      InvalidateRect(item, &rows, FALSE);
    }
  }
  return rangeChanged;
}
