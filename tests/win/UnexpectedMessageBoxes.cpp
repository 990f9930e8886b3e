// A message box that no test expects must neither wait for a person nor pass
// unnoticed: this catcher, below every test's own, answers it and fails the
// running test.
#include <gtest/gtest.h>

#include <string>

#include "simhost/win/MessageBoxCatcher.h"

namespace {

struct UnexpectedMessageBoxes {
  UnexpectedMessageBoxes() {
    catcher.SetWhileOpen([](HWND box) {
      char16_t text[256] = {};
      GetDlgItemTextW(box, 0xFFFF, reinterpret_cast<LPWSTR>(text), 256);
      std::string narrow;
      for (const char16_t* unit = text; *unit != u'\0'; ++unit)
        narrow.push_back(*unit < 0x80 ? static_cast<char>(*unit) : '?');
      ADD_FAILURE() << "a message box opened that no test expected: \"" << narrow << "\"";
    });
  }
  simhost::MessageBoxCatcher catcher;
} unexpectedMessageBoxes;

}  // namespace
