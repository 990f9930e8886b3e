// The real DLL through long and unusual lives in the stand-in host: entry
// points in orders no host should use, two hundred openings and closings of
// the dialog, a hundred loads and unloads of the whole plug-in, and ten
// thousand timer ticks. What is counted before and after: windows of the
// process (children included; the plug-in makes no GDI object, it only
// measures text in a window's own font, and the only windows it makes are its
// boxes, gone when they return, so its USER and GDI objects are those of the
// dialog windows), threads, timer messages, busy heap blocks, frames
// outstanding at the host and edits left open.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ProcessCensus.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

constexpr int kCopyButton = 1;
constexpr int kCloseButton = 2;
constexpr int kPartList = 102;
constexpr int kStatusText = 103;

simhost::DocumentBuilder Document() {
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(2).Measures(8).Systems(2, 4);
  builder.Part(1, "Flute").Staves({1, 2}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(2, "Oboe").Staves({1, 2}).Pages(2).Measures(8).Systems(4, 2);
  builder.Part(3, "Horn").Staves({2}).Pages(1).Measures(8).Systems(1, 8);
  builder.CurrentPart(2);
  return builder;
}

// The rules that hold after every entry point returns.
void ExpectHostSettled(const std::string& when) {
  const simhost::FrameStats& frames = simhost::SimHost::Get().Documents().Frames();
  EXPECT_EQ(frames.outstanding, 0u) << when;
  EXPECT_EQ(frames.badFrees, 0u) << when;
  EXPECT_FALSE(simhost::SimHost::Get().Edits().IsOpen()) << when << ": an edit is open";
}

class Lifecycle : public PluginHostFixture {
 protected:
  void SetUp() override {
    PluginHostFixture::SetUp();
    OpenDocument(Document());
    HostWindow();
    MessagePump::RunPending();
  }
};

// Entry points in unusual orders --------------------------------------------------------

TEST_F(Lifecycle, EntryPointsInUnusualOrdersAnswerAndLeaveNothingOpen) {
  simhost::PluginModule& plugin = Plugin();
  const auto enumerateAnswers = [&plugin](const std::string& when) {
    simhost::PluginModule::EnumerateRecord record = {};
    EXPECT_EQ(plugin.Enumerate(0, 0, &record), 1) << when;
    EXPECT_STREQ(record.menuText, "Ostrel Copy Part Layout...") << when;
    simhost::PluginModule::EnumerateRecordUTF16 wide = {};
    EXPECT_EQ(plugin.EnumerateUTF16(0, 0, &wide), 1) << when;
    EXPECT_EQ(wide.menuText[0], u'O') << when;
    EXPECT_EQ(plugin.GetMenuStatus(0), 1) << when;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"terminate first", [&] { plugin.Terminate(0); }},
      {"terminate again", [&] { plugin.Terminate(0); }},
      {"invoke before version and init", [&] { plugin.Invoke(HostWindow(), 0, 0, 0); }},
      {"invoke twice", [&] { plugin.Invoke(HostWindow(), 0, 0, 0); }},
      {"version while open", [&] { plugin.Version(0x12050000); }},
      {"init while open",
       [&] {
         uint32_t flags = 0;
         plugin.Init(0, &flags);
       }},
      {"timer ticks", [&] { MessagePump::RunFor(450); }},
      {"version of an older host", [&] { plugin.Version(0x11000000); }},
      {"the host switches parts", [&] { HostShowsPart(1); }},
      {"timer ticks on the older host", [&] { MessagePump::RunFor(450); }},
      {"close", [&] { DialogDriver::Newest(IDD_COPY_PART_LAYOUT).PressButton(kCloseButton); }},
      {"invoke after close", [&] { plugin.Invoke(HostWindow(), 0, 0, 0); }},
      {"copy",
       [&] {
         DialogDriver dialog = DialogDriver::Newest(IDD_COPY_PART_LAYOUT);
         dialog.SelectRow(kPartList, 0);
         dialog.PressButton(kCopyButton);
       }},
      {"terminate while open", [&] { plugin.Terminate(0); }},
      {"invoke after terminate", [&] { plugin.Invoke(HostWindow(), 0, 0, 0); }},
      {"terminate", [&] { plugin.Terminate(0); }},
  };
  enumerateAnswers("before anything");
  for (const auto& step : steps) {
    step.second();
    MessagePump::RunPending();
    enumerateAnswers(step.first);
    ExpectHostSettled(step.first);
    EXPECT_LE(Host().Dialogs().OpenDialogs().size(), 1u) << step.first;
  }
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());
  EXPECT_EQ(census::TimerMessagesDuring(300), 0) << "a timer outlived the dialog";
}

// Long lives --------------------------------------------------------------------------------

// Busy heap blocks may move a little as caches fill; a leak of one block per
// cycle is far beyond this.
constexpr long kHeapBlockSlack = 64;

// Counted after the first openings have filled the caches, so that every
// cycle measured must give back all it takes: a block kept every third cycle
// already exceeds the slack.
constexpr int kDialogCycles = 200;

TEST_F(Lifecycle, TwoHundredOpeningsAndClosingsOfTheDialogLeaveNothingBehind) {
  StartPlugin();
  const auto cycle = [this] {
    DialogDriver dialog = Invoke();
    ASSERT_TRUE(dialog.IsOpen());
    dialog.PressButton(kCloseButton);
    ASSERT_FALSE(dialog.IsOpen());
    Log().Clear();
  };
  for (int i = 0; i < 5; ++i) cycle();  // the first openings fill caches
  const census::Census before = census::Take();
  for (int i = 0; i < kDialogCycles; ++i) {
    cycle();
    if (HasFatalFailure()) return;
  }
  const census::Census after = census::Take();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.threads, before.threads);
  EXPECT_LE(static_cast<long>(after.heapBlocks) - static_cast<long>(before.heapBlocks),
            kHeapBlockSlack)
      << "before: " << before.Describe() << "; after: " << after.Describe();
  EXPECT_EQ(census::TimerMessagesDuring(300), 0);
  ExpectHostSettled("after the cycles");
  std::printf("%d dialog cycles: before %s; after %s\n", kDialogCycles, before.Describe().c_str(),
              after.Describe().c_str());
}

// The several-parts dialog opened from the copy dialog, a copy onto the one
// ready part (Flute) and its undo, each cycle.
TEST_F(Lifecycle, AHundredSeveralPartsOpeningsCopiesAndUndosLeaveNothingBehind) {
  StartPlugin();
  DialogDriver first = Invoke();
  ASSERT_TRUE(first.IsOpen());
  const simhost::SimDocument document = Host().Documents().Current();
  const auto cycle = [&] {
    first.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    DialogDriver dialog = DialogDriver::Newest(IDD_COPY_TO_PARTS);
    ASSERT_TRUE(dialog.IsOpen());
    dialog.PressButton(IDC_SELECT_ALL);
    dialog.PressButton(kCopyButton);
    ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
    ASSERT_TRUE(Host().Edits().Undo());
    dialog.PressButton(kCloseButton);
    ASSERT_FALSE(dialog.IsOpen());
    Host().Edits().Reset();
    Log().Clear();
  };
  for (int i = 0; i < 5; ++i) cycle();  // the first openings fill caches
  const census::Census before = census::Take();
  for (int i = 0; i < 100; ++i) {
    cycle();
    if (HasFatalFailure()) return;
  }
  const census::Census after = census::Take();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_LE(static_cast<long>(after.heapBlocks) - static_cast<long>(before.heapBlocks),
            kHeapBlockSlack)
      << "before: " << before.Describe() << "; after: " << after.Describe();
  EXPECT_TRUE(Host().Documents().Current() == document);
  ExpectHostSettled("after the cycles");
}

TEST_F(Lifecycle, AHundredLoadsInvocationsTerminationsAndUnloadsLeaveNothingBehind) {
  Plugin().Unload();  // each cycle loads its own
  const auto cycle = [this] {
    simhost::PluginModule plugin;
    ASSERT_TRUE(plugin.IsComplete());
    plugin.Version(0x12050000);
    uint32_t flags = 0;
    plugin.Init(0, &flags);
    plugin.Invoke(HostWindow(), 0, 0, 0);
    MessagePump::RunPending();
    ASSERT_EQ(Host().Dialogs().OpenDialogs().size(), 1u);
    plugin.Terminate(0);
    MessagePump::RunPending();
    ASSERT_TRUE(Host().Dialogs().OpenDialogs().empty());
    plugin.Unload();
    Log().Clear();
  };
  for (int i = 0; i < 3; ++i) cycle();
  const census::Census before = census::Take();
  for (int i = 0; i < 100; ++i) {
    cycle();
    if (HasFatalFailure()) return;
  }
  const census::Census after = census::Take();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.threads, before.threads);
  // The C++ runtime linked into the DLL keeps 4 blocks of about 100 bytes per
  // load (a DLL with nothing but exception support in it keeps the same); the
  // 19 KB emergency pool it allocates at each load must not stay behind.
  EXPECT_LE(static_cast<long>(after.heapBlocks) - static_cast<long>(before.heapBlocks),
            4 * 100 + kHeapBlockSlack)
      << "before: " << before.Describe() << "; after: " << after.Describe();
  EXPECT_LE(static_cast<long>(after.heapBytes) - static_cast<long>(before.heapBytes), 100 * 1024)
      << "before: " << before.Describe() << "; after: " << after.Describe();
  EXPECT_EQ(census::TimerMessagesDuring(300), 0);
  ExpectHostSettled("after the cycles");
  std::printf("100 DLL cycles: before %s; after %s\n", before.Describe().c_str(),
              after.Describe().c_str());
}

// The timer under load -----------------------------------------------------------------------

// Counts the list's rebuilds: every rebuild starts with LB_RESETCONTENT.
WNDPROC originalListProc = nullptr;
int listResets = 0;

LRESULT CALLBACK CountingListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LB_RESETCONTENT) ++listResets;
  return CallWindowProcW(originalListProc, window, message, wParam, lParam);
}

TEST_F(Lifecycle, TenThousandTimerTicksRebuildTheListOnlyWhenThePartsChange) {
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  HWND list = dialog.Item(kPartList);
  originalListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingListProc)));
  const auto tick = [&dialog] { SendMessageW(dialog.Window(), WM_TIMER, 5, 0); };

  struct Case {
    const char* what;
    int switchEvery;  // ticks between part switches in the host; 0: none
    int rebuilds;
  };
  const Case cases[] = {{"unchanged document", 0, 0}, {"a part switch every 50 ticks", 50, 200}};
  for (const Case& c : cases) {
    listResets = 0;
    Log().Clear();
    size_t statusTexts = 0;
    for (int i = 1; i <= 10000; ++i) {
      if (c.switchEvery != 0 && i % c.switchEvery == 0)
        HostShowsPart(HostCurrentPart() == 2 ? 1 : 2);
      tick();
      if (i % 1000 == 0) {
        statusTexts += CallsOnItem("FX_SetDlgString_UTF16", kStatusText);
        Log().Clear();
      }
    }
    EXPECT_EQ(listResets, c.rebuilds) << c.what;
    EXPECT_EQ(statusTexts, static_cast<size_t>(c.rebuilds)) << c.what;
  }
  SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalListProc));
  ExpectHostSettled("after the ticks");
}

}  // namespace
