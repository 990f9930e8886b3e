// A modal warning box for a message that names many things, one a row (the
// parts a copy left as they were): the warning icon, the text, the rows in a
// list below it, and OK. However many rows there are, the box fits the work
// area of the screen it opens on, and the list scrolls inside it. It is made
// from the plug-in's template IDD_ROWS_BOX and laid out for its text; its
// text control has the ID of a message box's, so that what reads message
// boxes reads this one too.
#pragma once

#include <string>
#include <vector>

#include "host/Platform.h"

class __FCRowsBox {
 public:
  // Shows the box over `owner` (disabled meanwhile, as a message box's
  // owner is) and returns when it is closed.
  static void Show(HWND owner, const char16_t* text, const char16_t* caption,
                   const std::vector<std::u16string>& rows);

  // not copyable, not moveable (the box's window points at it)
  __FCRowsBox(const __FCRowsBox&) = delete;
  __FCRowsBox& operator=(const __FCRowsBox&) = delete;

 private:
  __FCRowsBox(HWND owner, const char16_t* text, const char16_t* caption,
              const std::vector<std::u16string>& rows)
      : owner(owner), text(text), caption(caption), rows(rows) {}

  static INT_PTR CALLBACK Procedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // Fills the box and sizes and places it and its controls.
  void Initialise(HWND box);
  void LayOut(HWND box);

  HWND owner;
  const char16_t* text;
  const char16_t* caption;
  const std::vector<std::u16string>& rows;
};
