// The box that names the parts a copy of the real plug-in left as they were,
// when there are more of them than the screen has room for: it stays within
// the work area, lists every part, and its list scrolls; answered, the
// person is back in the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/BothDialogs.h"

namespace {

using simhost::MessageBoxCatcher;

constexpr uint16_t kNotReady = 80;

// Flute (1) and Oboe (2, shown) of one staff; parts 3 on of two staves, not
// ready for Flute's layout.
simhost::DocumentBuilder ManyNotReady() {
  simhost::DocumentBuilder document;
  document.Score().Staves({1, 2, 3}).Measures(4);
  document.Part(1, "Flute").Staves({1}).Measures(4);
  document.Part(2, "Oboe").Staves({1}).Measures(4);
  for (uint16_t id = 3; id < 3 + kNotReady; ++id)
    document.Part(id, "Horn " + std::to_string(id)).Staves({2, 3}).Measures(4);
  document.CurrentPart(2);
  return document;
}

struct BoxOnScreen {
  RECT box = {};
  RECT work = {};
  size_t rows = 0;
  int rowsShown = 0;
  bool scrolls = false;
};

class RowsBox : public BothDialogs {};

TEST_F(RowsBox, NamingEightyPartsFitsTheWorkAreaAndScrolls) {
  OpenBoth(ManyNotReady());
  SelectNamed(several_, IDC_SOURCE_LIST, u"Flute");
  HWND targets = several_.Item(IDC_TARGET_LIST);
  SendMessageW(targets, LB_SETSEL, TRUE, -1);
  SendMessageW(several_.Window(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_LIST, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(targets));

  MessageBoxCatcher boxes;
  BoxOnScreen seen;
  boxes.SetWhileOpen([&](HWND box) {
    GetWindowRect(box, &seen.box);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    seen.work = monitor.rcWork;
    HWND list = FindWindowExW(box, nullptr, L"ListBox", nullptr);
    if (list == nullptr) return;
    seen.rows = static_cast<size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    RECT client = {};
    GetClientRect(list, &client);
    const LRESULT rowHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    seen.rowsShown = rowHeight > 0 ? static_cast<int>(client.bottom / rowHeight) : 0;
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(seen.rows - 1), 0);
    seen.scrolls = SendMessageW(list, LB_GETTOPINDEX, 0, 0) > 0;
  });
  Activate(several_);
  several_.PressButton(IDC_COPY_BUTTON);

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& box = boxes.Boxes()[0];
  EXPECT_EQ(box.caption, u"Parts Not Copied");
  EXPECT_EQ(box.owner, several_.Window());
  EXPECT_GE(seen.box.left, seen.work.left);
  EXPECT_GE(seen.box.top, seen.work.top);
  EXPECT_LE(seen.box.right, seen.work.right);
  EXPECT_LE(seen.box.bottom, seen.work.bottom)
      << "the box is " << seen.box.bottom - seen.box.top << " pixels high, the work area "
      << seen.work.bottom - seen.work.top;
  // Every part is listed, the list showing what fits and scrolling to the rest.
  ASSERT_EQ(seen.rows, kNotReady);
  EXPECT_EQ(box.rows.front(), u"Horn 3 \u2014 2 staves (Flute has 1)");
  EXPECT_EQ(box.rows.back(), u"Horn 82 \u2014 2 staves (Flute has 1)");
  EXPECT_GT(seen.rowsShown, 10);
  EXPECT_LT(seen.rowsShown, static_cast<int>(kNotReady));
  EXPECT_TRUE(seen.scrolls);
  EXPECT_EQ(
      box.text.compare(0, 60, u"The layout of 'Flute' was copied to 1 part. These parts were"), 0);
  // Answered: the person is back in the dialog, which takes input again.
  EXPECT_EQ(box.activeAfter, several_.Window());
  EXPECT_TRUE(several_.IsEnabled());
}

}  // namespace
