// A window's device context with the window's own font selected, for
// measuring text as the window will draw it: rows of a list, the text of a
// box. The font it had goes back and the context is released however the
// scope ends (a failed allocation while measuring included); it makes no
// GDI object of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/Platform.h"

class __FCWindowFont {
 public:
  explicit __FCWindowFont(HWND window);
  ~__FCWindowFont();
  // not copyable, not moveable
  __FCWindowFont(const __FCWindowFont&) = delete;
  __FCWindowFont& operator=(const __FCWindowFont&) = delete;

  // False when Windows gave no context; nothing can be measured then.
  bool CanMeasure() const { return dc != nullptr; }
  // The width of one line of text in pixels; -1 when it cannot be measured.
  int32_t Width(const char16_t* text, size_t length) const;
  // The height of the text wrapped at `width` pixels; 0 when it cannot be
  // measured.
  int32_t WrappedHeight(const char16_t* text, int32_t width) const;

 private:
  HWND window;
  HDC dc;
  HGDIOBJ previous = nullptr;
};
