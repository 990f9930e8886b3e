// Both dialogs of the real plug-in at rest on a document of 2,000 parts: a
// poll of either makes at most 5,000 host calls, and a part renamed at the
// far end of the list still reads anew within the time the dialogs take to
// follow the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

constexpr uint16_t kParts = 2000;
constexpr size_t kPollBudget = 5000;

// The score and parts 1 to 2,000 of one staff each. The host shows the
// score: the several-parts dialog has no source to judge for, and is at
// rest as it opens.
simhost::DocumentBuilder ManyParts() {
  simhost::DocumentBuilder document;
  document.Score().Staves({1}).Measures(4);
  for (uint16_t id = 1; id <= kParts; ++id)
    document.Part(id, "Player " + std::to_string(id)).Staves({1}).Measures(4);
  document.CurrentPart(0);
  return document;
}

class IdlePoll : public BothDialogs {
 protected:
  // The host calls of one timer message of the dialog, as its poll timer
  // delivers it.
  size_t CallsOfAPoll(const DialogDriver& dialog, WPARAM timerID) {
    Log().Clear();
    SendMessageW(dialog.Window(), WM_TIMER, timerID, 0);
    size_t calls = 0;
    for (const simhost::HostCall& call : Log().Calls())
      if (call.function.compare(0, 3, "FX_") == 0) ++calls;
    return calls;
  }
};

TEST_F(IdlePoll, APollOfEitherDialogMakesAtMostFiveThousandHostCalls) {
  OpenBoth(ManyParts());
  ASSERT_EQ(copy_.Rows(IDC_PART_LIST).size(), kParts);
  size_t most[2] = {0, 0};
  // More polls than the parts need slices: every slice is measured.
  for (int poll = 0; poll < 8; ++poll) {
    most[0] = std::max(most[0], CallsOfAPoll(copy_, kCopyDialogPollTimer));
    most[1] = std::max(most[1], CallsOfAPoll(several_, kSeveralPartsPollTimer));
  }
  EXPECT_LE(most[0], kPollBudget) << "the copy dialog";
  EXPECT_LE(most[1], kPollBudget) << "the several-parts dialog";

  // The last part renamed: the copy dialog reads the new name within the
  // polls that a look at every part takes, a slice of the chain at a time.
  // The polls are sent one by one, so that how soon they come does not
  // matter. (The several-parts dialog is closed: its lists are timed
  // elsewhere.)
  several_.PressButton(IDC_CLOSE_BUTTON);
  Host().Documents().Current().FindPart(kParts)->name16 = u"Renamed";
  const auto lastRowRenamed = [&] {
    const std::vector<std::u16string> rows = copy_.Rows(IDC_PART_LIST);
    return !rows.empty() && rows.back() == u"Renamed";
  };
  int polls = 0;
  while (!lastRowRenamed() && polls < 8) {
    SendMessageW(copy_.Window(), WM_TIMER, kCopyDialogPollTimer, 0);
    ++polls;
  }
  EXPECT_TRUE(lastRowRenamed());
  EXPECT_LE(polls, 4) << "polls until the rename was seen";
}

}  // namespace
