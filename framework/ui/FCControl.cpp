#include "framework/ui/FCControl.h"

#include <algorithm>
#include <memory>
#include <string>

#include "host/FinaleHost.h"
#include "host/HostVersion.h"

namespace {

// Capacity of the text blocks handed to the host, in bytes or UTF-16 units.
constexpr int32_t kTextCapacity = 5000;
// Move or size an item without touching its Z order or activating anything.
constexpr UINT kMoveOnlyFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
constexpr UINT kSizeOnlyFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// A window's device context with the window's font selected, for measuring
// text; the font it had goes back and the context is released however the
// scope ends (a failed allocation while measuring included).
class WindowFontContext {
 public:
  explicit WindowFontContext(HWND window) : window(window), dc(GetDC(window)) {
    if (dc == nullptr) return;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (font != nullptr) previous = SelectObject(dc, font);
  }
  ~WindowFontContext() {
    if (dc == nullptr) return;
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(window, dc);
  }
  // not copyable, not moveable
  WindowFontContext(const WindowFontContext&) = delete;
  WindowFontContext& operator=(const WindowFontContext&) = delete;

  // Null when Windows gave no context.
  HDC Get() const { return dc; }

 private:
  HWND window;
  HDC dc;
  HGDIOBJ previous = nullptr;
};

// The width of the list's widest row, in pixels of the list's font; 0
// without rows, or when Windows gives no device context to measure with.
int32_t WidestRow(HWND list) {
  const WindowFontContext measuring(list);
  if (measuring.Get() == nullptr) return 0;
  int32_t widest = 0;
  std::u16string row;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) continue;
    row.assign(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&row[0]));
    SIZE extent = {0, 0};
    if (copied > 0 && GetTextExtentPoint32W(measuring.Get(), reinterpret_cast<LPCWSTR>(row.c_str()),
                                            static_cast<int>(copied), &extent))
      widest = std::max(widest, static_cast<int32_t>(extent.cx));
  }
  return widest;
}

}  // namespace

// FCControl -----------------------------------------------------------------------

const char* FCControl::ClassName() const { return "FCControl"; }

HWND FCControl::GetWindowHandle() const {
  return windowState != nullptr ? windowState->windowHandle : nullptr;
}

int32_t FCControl::GetControlType() { return 0; }

void FCControl::Redraw() {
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
  const char16_t* units = text != nullptr ? text->GetUTF16() : nullptr;
  FX_SetDlgString_UTF16(GetWindowHandle(), controlID, units != nullptr ? units : u"");
}

void FCControl::GetText(FCString* text) {
  if (text == nullptr) return;
  if (hostVersionWord < kHostVersionUTF16) {
    std::unique_ptr<char[]> block(new char[kTextCapacity]);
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
void FCCtrlListBox::AddString(const FCString* text) {
  if (text == nullptr) return;
  if (hostVersionWord >= kHostVersionPartNameUTF16) {
    static const char16_t kEmpty[] = {0};
    const char16_t* units = text->GetUTF16() != nullptr ? text->GetUTF16() : kEmpty;
    SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(units));
    return;
  }
  SendDlgItemMessageA(GetWindowHandle(), GetControlID(), LB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(text->GetCString()));
}

void FCCtrlListBox::SetItemText(int32_t row, const FCString* text) {
  if (text == nullptr || row < 0 || row >= GetItemCount()) return;
  const bool selected = IsItemSelected(row);
  const int32_t top = GetTopItem();
  HWND window = GetWindowHandle();
  SendDlgItemMessageW(window, GetControlID(), LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  if (hostVersionWord >= kHostVersionPartNameUTF16) {
    static const char16_t kEmpty[] = {0};
    const char16_t* units = text->GetUTF16() != nullptr ? text->GetUTF16() : kEmpty;
    SendDlgItemMessageW(window, GetControlID(), LB_INSERTSTRING, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(units));
  } else {
    SendDlgItemMessageA(window, GetControlID(), LB_INSERTSTRING, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(text->GetCString()));
  }
  if (selected) SetItemSelected(row, true);
  if (GetTopItem() != top) SetTopItem(top);
}

void FCCtrlListBox::SetRedraw(bool redraw) {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
  // Rows may be gone: the background is painted afresh too.
  if (redraw) InvalidateRect(GetDlgItem(GetWindowHandle(), GetControlID()), nullptr, TRUE);
}

void FCCtrlListBox::Clear() {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_RESETCONTENT, 0, 0);
}

int32_t FCCtrlListBox::GetSelectedItem() {
  return static_cast<int32_t>(
      SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_GETCURSEL, 0, 0));
}

void FCCtrlListBox::SetSelectedItem(int32_t row) {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

int32_t FCCtrlListBox::GetItemCount() {
  return static_cast<int32_t>(
      SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_GETCOUNT, 0, 0));
}

// LB_ERR (-1) for a row that does not exist reads as not selected.
bool FCCtrlListBox::IsItemSelected(int32_t row) {
  return SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_GETSEL, static_cast<WPARAM>(row),
                             0) > 0;
}

void FCCtrlListBox::SetItemSelected(int32_t row, bool selected) {
  SendDlgItemMessageW(GetWindowHandle(), GetControlID(), LB_SETSEL, selected ? TRUE : FALSE,
                      static_cast<LPARAM>(row));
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
// end of the widest row clear of the right edge as well.
void FCCtrlListBox::FitHorizontalExtent() {
  constexpr int32_t kMargin = 6;
  HWND list = GetDlgItem(GetWindowHandle(), GetControlID());
  if (list == nullptr) return;
  const int32_t widest = WidestRow(list);
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest > 0 ? widest + kMargin : 0),
               0);
}
