#include "framework/ui/FCWindowFont.h"

namespace {

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

}  // namespace

// Takes the window's context and puts its font in.
__FCWindowFont::__FCWindowFont(HWND window) : window(window), dc(GetDC(window)) {
  if (dc == nullptr) return;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (font != nullptr) previous = SelectObject(dc, font);
}

// Puts the context's own font back and releases the context.
__FCWindowFont::~__FCWindowFont() {
  if (dc == nullptr) return;
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(window, dc);
}

// An empty text is 0 wide without asking Windows.
int32_t __FCWindowFont::Width(const char16_t* text, size_t length) const {
  if (length == 0) return 0;
  if (dc == nullptr) return -1;
  SIZE extent = {0, 0};
  if (!GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(length), &extent)) return -1;
  return static_cast<int32_t>(extent.cx);
}

// Measured as a static control draws it: broken at words, tabs expanded,
// ampersands shown.
int32_t __FCWindowFont::WrappedHeight(const char16_t* text, int32_t width) const {
  if (dc == nullptr) return 0;
  RECT area = {0, 0, static_cast<LONG>(width), 0};
  DrawTextW(dc, Wide(text), -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  return static_cast<int32_t>(area.bottom - area.top);
}
