#include "framework/ui/FCRowsBox.h"

#include <algorithm>

#include "framework/ui/FCEntryScope.h"
#include "framework/ui/FCWindowFont.h"
#include "resources/resource.h"

// The module the code was loaded from, the plug-in: its resources hold the
// template.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// In dialog units, as a message box has them: the margins and gaps, the OK
// button, and the narrowest column of text and rows.
constexpr LONG kMarginUnits = 7;
constexpr LONG kButtonWidthUnits = 50;
constexpr LONG kButtonHeightUnits = 14;
constexpr LONG kNarrowestColumnUnits = 180;
// IDI_WARNING, the system's icon of a warning box, as a wide resource name.
constexpr WORD kWarningIcon = 32515;
// Room beside the widest row, in pixels, so that its last letter shows whole.
constexpr LONG kRowMargin = 6;

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The work area of the screen the window is on.
RECT WorkAreaOf(HWND window) {
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
    work = monitor.rcWork;
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

void Place(HWND item, LONG x, LONG y, LONG width, LONG height) {
  SetWindowPos(item, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Without its template (code that runs in another module), the same words
// reach the person as a message box.
void __FCRowsBox::Show(HWND owner, const char16_t* text, const char16_t* caption,
                       const std::vector<std::u16string>& rows) {
  __FCRowsBox box(owner, text, caption, rows);
  const INT_PTR shown =
      DialogBoxParamW(reinterpret_cast<HINSTANCE>(&__ImageBase), MAKEINTRESOURCEW(IDD_ROWS_BOX),
                      owner, Procedure, reinterpret_cast<LPARAM>(&box));
  if (shown != -1) return;
  std::u16string whole = text;
  whole += u"\n";
  for (const std::u16string& row : rows) whole += u"\n" + row;
  MessageBoxW(owner, Wide(whole.c_str()), Wide(caption), MB_ICONWARNING | MB_OK);
}

INT_PTR CALLBACK __FCRowsBox::Procedure(HWND box, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept {
  FCEntryScope entered;
  try {
    switch (message) {
      case WM_INITDIALOG: {
        __FCRowsBox* self = reinterpret_cast<__FCRowsBox*>(lParam);
        if (self != nullptr) self->Initialise(box);
        // The focus on OK, as a message box has it.
        SetFocus(GetDlgItem(box, IDOK));
        return FALSE;
      }
      case WM_COMMAND:
        // OK, Enter and Esc close it.
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
        EndDialog(box, IDOK);
        return TRUE;
      case WM_CLOSE:
        EndDialog(box, IDOK);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    // Nothing may unwind into Windows: the box shows what it could fill in.
    return FALSE;
  }
}

void __FCRowsBox::Initialise(HWND box) {
  SetWindowTextW(box, Wide(caption));
  SetWindowTextW(GetDlgItem(box, IDC_BOX_TEXT), Wide(text));
  SendDlgItemMessageW(box, IDC_BOX_ICON, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(kWarningIcon))),
                      0);
  HWND list = GetDlgItem(box, IDC_BOX_ROWS);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (const std::u16string& row : rows)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  LayOut(box);
  // The sound of a warning box.
  MessageBeep(MB_ICONWARNING);
}

// A message box's layout: the icon at the top left, the text beside it and
// the rows below the text, OK centred under them; as wide as the widest row
// needs, up to two thirds of the work area, the text wrapped to that width;
// as tall as every row needs, up to two thirds of the work area's height,
// the list showing what fits.
void __FCRowsBox::LayOut(HWND box) {
  RECT units = {kMarginUnits, kButtonWidthUnits, kButtonHeightUnits, kNarrowestColumnUnits};
  MapDialogRect(box, &units);
  const LONG margin = units.left;
  const LONG buttonWidth = units.top;
  const LONG buttonHeight = units.right;
  const LONG narrowest = units.bottom;

  const RECT work = WorkAreaOf(owner != nullptr ? owner : box);
  const LONG workWidth = work.right - work.left;
  const LONG workHeight = work.bottom - work.top;
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
  const LONG frameWidth = frame.right - frame.left;
  const LONG frameHeight = frame.bottom - frame.top;
  const LONG iconWidth = GetSystemMetrics(SM_CXICON);
  const LONG iconHeight = GetSystemMetrics(SM_CYICON);
  const LONG listEdges = 2 * GetSystemMetrics(SM_CXEDGE);

  const __FCWindowFont font(box);
  const LONG widest = std::max(narrowest, workWidth * 2 / 3 - frameWidth - 3 * margin - iconWidth);
  LONG widestRow = 0;
  for (const std::u16string& row : rows)
    widestRow = std::max<LONG>(widestRow, font.Width(row.c_str(), row.size()));
  const LONG rowsWidth = widestRow + kRowMargin + listEdges + GetSystemMetrics(SM_CXVSCROLL);
  const LONG column = std::min(widest, std::max(narrowest, rowsWidth));
  // A text that would fill the screen is cut; the rows stay to be read.
  const LONG textHeight = std::min<LONG>(font.WrappedHeight(text, column), workHeight / 3);

  HWND list = GetDlgItem(box, IDC_BOX_ROWS);
  const bool scrollsAcross = rowsWidth > column;
  SendMessageW(list, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(scrollsAcross ? widestRow + kRowMargin : 0), 0);
  const LONG rowHeight =
      std::max<LONG>(1, static_cast<LONG>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)));
  const LONG listFrame =
      2 * GetSystemMetrics(SM_CYEDGE) + (scrollsAcross ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  const LONG besidesList = frameHeight + 4 * margin + textHeight + buttonHeight;
  const LONG rowsThatFit =
      std::max<LONG>(1, (workHeight * 2 / 3 - besidesList - listFrame) / rowHeight);
  const LONG rowsShown = std::clamp<LONG>(static_cast<LONG>(rows.size()), 1, rowsThatFit);
  const LONG listHeight = rowsShown * rowHeight + listFrame;

  const LONG left = 2 * margin + iconWidth;
  const LONG contentHeight = std::max(iconHeight, textHeight + margin + listHeight);
  const LONG clientWidth = left + column + margin;
  const LONG clientHeight = 3 * margin + contentHeight + buttonHeight;
  Place(GetDlgItem(box, IDC_BOX_ICON), margin, margin, iconWidth, iconHeight);
  Place(GetDlgItem(box, IDC_BOX_TEXT), left, margin, column, textHeight);
  Place(list, left, 2 * margin + textHeight, column, listHeight);
  Place(GetDlgItem(box, IDOK), (clientWidth - buttonWidth) / 2, 2 * margin + contentHeight,
        buttonWidth, buttonHeight);

  // Centred over the owner, inside the work area.
  const LONG width = std::min(clientWidth + frameWidth, workWidth);
  const LONG height = std::min(clientHeight + frameHeight, workHeight);
  RECT over = work;
  if (owner != nullptr) GetWindowRect(owner, &over);
  const LONG x = std::clamp((over.left + over.right - width) / 2, work.left, work.right - width);
  const LONG y = std::clamp((over.top + over.bottom - height) / 2, work.top, work.bottom - height);
  SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
