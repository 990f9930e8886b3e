// The stand-in host's main window: the host's own window for the plug-in,
// its Plug-ins menu invoking the real plug-in, the part list switching the
// part in view, Undo and Redo of the host's edits, and closing in the
// host's order (the plug-in terminated while the window still exists).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simhost/DocumentBuilder.h"
#include "simhost/app/HostWindow.h"
#include "simhost/app/HostedPlugin.h"
#include "simhost/win/DialogDriver.h"
#include "tests/common/HostTestFixture.h"

namespace {

using simhost::HostWindow;

struct InvokeCall {
  HWND owner;
  uint32_t index;
};
std::vector<InvokeCall> invokeCalls;
// One entry per Terminate call, so its size also tells how often the plug-in was terminated.
std::vector<bool> windowAliveAtTerminate;

// Stands in for the plug-in's Invoke and opens no dialog, so only the owner and index passed by
// the window matter.
int32_t __stdcall RecordInvoke(HWND owner, uint32_t index, uint32_t, uint32_t) {
  invokeCalls.push_back({owner, index});
  return 0;
}

void __stdcall RecordTerminate(uint32_t) {
  // The window is looked up through the host, as the plug-in would see it during Terminate, and
  // must be both answered and still a valid handle.
  HWND host = simhost::SimHost::Get().Dialogs().CurrentWindow();
  windowAliveAtTerminate.push_back(host != nullptr && IsWindow(host) != FALSE);
}

// The Systems arguments are the number of systems and the measures in each: Flute's 4 systems of 2
// and Oboe's 1 of 8 both cover the 8 measures. Oboe, part 2, starts in view, and the tests'
// expected rows and texts depend on these numbers.
simhost::SimDocument ThreeParts() {
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1, 2}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(1, "Flute").Staves({1}).Pages(2).Measures(8).Systems(4, 2);
  builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(8).Systems(1, 8);
  builder.CurrentPart(2);
  return builder.Build();
}

class HostWindowTest : public HostTestFixture {
 protected:
  void SetUp() override {
    HostTestFixture::SetUp();
    invokeCalls.clear();
    windowAliveAtTerminate.clear();
    Host().Documents().Open(ThreeParts());
    plugin_ = std::make_unique<simhost::HostedPlugin>("OstrelCopyPartLayout.dll");
    ASSERT_TRUE(plugin_->Start()) << plugin_->Problem();
    // The window is built on a reference to the plug-in object, so the plug-in has to exist first
    // and outlive it.
    window_ = std::make_unique<HostWindow>(*plugin_, "test host");
    ASSERT_TRUE(window_->Create(false));
  }
  void TearDown() override {
    // Reverse order of set-up: the window goes before the plug-in it refers to, and the host is
    // torn down last.
    window_.reset();
    plugin_.reset();
    HostTestFixture::TearDown();
  }

  // SendMessageW returns only after the window has handled the command, so tests can check the
  // outcome on the next line.
  void Command(UINT id) { SendMessageW(window_->Window(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  void ClickPartRow(int row) {
    HWND list = GetDlgItem(window_->Window(), HostWindow::kPartList);
    // LB_SETCURSEL does not make a list box notify its parent, so the LBN_SELCHANGE a real click
    // would cause is sent by hand afterwards.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(window_->Window(), WM_COMMAND, MAKEWPARAM(HostWindow::kPartList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  // A committed host edit that removes Oboe's only page.
  void CommitEdit(const std::u16string& name) {
    // The record is erased between Start and End so that the change becomes one named undo step.
    // It is made behind the window's back, hence the Refresh at the end.
    Host().Edits().Start(name);
    Host().Documents().Current().FindPart(2)->records.erase(
        simhost::RecordKey{simhost::kTagPage, 1, 0, 0});
    Host().Edits().End();
    window_->Refresh();
  }

  std::unique_ptr<simhost::HostedPlugin> plugin_;
  std::unique_ptr<HostWindow> window_;
};

TEST_F(HostWindowTest, IsTheWindowTheHostAnswersWithWhileItExists) {
  EXPECT_EQ(Host().Dialogs().CurrentWindow(), window_->Window());
  window_->Close();
  // The HostWindow object is still alive here; closing alone must end the window and the host's
  // answer.
  EXPECT_FALSE(window_->IsOpen());
  EXPECT_EQ(Host().Dialogs().CurrentWindow(), nullptr);
}

TEST_F(HostWindowTest, PluginsMenuOffersThePluginsEnumeratedCommand) {
  EXPECT_EQ(window_->MenuBarTexts(),
            (std::vector<std::u16string>{u"&File", u"&Edit", u"&Plug-ins"}));
  ASSERT_EQ(plugin_->Commands().size(), 1u);
  EXPECT_EQ(window_->MenuItemText(HostWindow::kFirstPluginCommand), u"Ostrel Copy Part Layout...");
  EXPECT_TRUE(window_->IsMenuItemEnabled(HostWindow::kFirstPluginCommand));
}

TEST_F(HostWindowTest, ChoosingTheCommandInvokesThePluginWithTheHostWindowAsOwner) {
  // The table entry must be replaced before the command is sent, or the real plug-in would open
  // its dialog.
  plugin_->Module().Invoke = RecordInvoke;
  Command(HostWindow::kFirstPluginCommand);
  ASSERT_EQ(invokeCalls.size(), 1u);
  EXPECT_EQ(invokeCalls[0].owner, window_->Window());
  EXPECT_EQ(invokeCalls[0].index, 0u);
}

TEST_F(HostWindowTest, TheCommandOpensThePluginsDialogOwnedByTheHostWindowAndClosingEndsIt) {
  Command(HostWindow::kFirstPluginCommand);
  simhost::MessagePump::RunPending();
  const std::vector<HWND> dialogs = simhost::DialogDriver::PluginDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(GetWindow(dialogs[0], GW_OWNER), window_->Window());
  Command(HostWindow::kFirstPluginCommand);  // an open dialog comes to the front, no second one
  simhost::MessagePump::RunPending();
  EXPECT_EQ(simhost::DialogDriver::PluginDialogs(), dialogs);

  SendMessageW(window_->Window(), WM_CLOSE, 0, 0);
  simhost::MessagePump::RunPending();
  EXPECT_TRUE(simhost::DialogDriver::PluginDialogs().empty());
  // The old handle must be invalid, which shows that the dialog was destroyed and not merely
  // hidden.
  EXPECT_FALSE(IsWindow(dialogs[0]));
}

TEST_F(HostWindowTest, ListsEveryPartWithThePartInViewSelected) {
  EXPECT_EQ(window_->PartRows(), (std::vector<std::u16string>{u"Score", u"Flute", u"Oboe"}));
  // Rows follow the part IDs in this document, with the score as 0, so part 2 in view means row 2.
  EXPECT_EQ(window_->SelectedRow(), 2);
  EXPECT_NE(window_->LayoutText().find(u"> Oboe"), std::u16string::npos);
}

TEST_F(HostWindowTest, ChoosingAPartRowShowsThatPartInTheHost) {
  ClickPartRow(1);
  EXPECT_EQ(Host().Documents().CurrentPartID(), 1);
  EXPECT_NE(window_->LayoutText().find(u"> Flute"), std::u16string::npos);
  ClickPartRow(0);
  EXPECT_EQ(Host().Documents().CurrentPartID(), 0);
}

TEST_F(HostWindowTest, FollowsAPartChangeMadeByThePlugin) {
  // This changes the host directly, without any message to the window; the Refresh is what brings
  // the list and text up to date.
  Host().Documents().SetCurrentPartInView(1);
  window_->Refresh();
  EXPECT_EQ(window_->SelectedRow(), 1);
  EXPECT_NE(window_->LayoutText().find(u"> Flute"), std::u16string::npos);
}

TEST_F(HostWindowTest, ShowsEachPartsPagesSystemsAndTheirMeasures) {
  const std::u16string text = window_->LayoutText();
  EXPECT_NE(text.find(u"Flute 2 pages, 4 systems: 1-2 3-4 5-6 7-8"), std::u16string::npos)
      << text.size();
  // One page and one system take the singular, and the second space after Oboe pads it to the
  // width of Flute.
  EXPECT_NE(text.find(u"Oboe  1 page, 1 system: 1-8"), std::u16string::npos);
}

TEST_F(HostWindowTest, NothingToUndoOrRedoGraysBothItems) {
  EXPECT_FALSE(window_->IsMenuItemEnabled(HostWindow::kUndoCommand));
  EXPECT_FALSE(window_->IsMenuItemEnabled(HostWindow::kRedoCommand));
  EXPECT_FALSE(window_->Undo());
  EXPECT_EQ(window_->StatusText(), u"Nothing to undo");
}

TEST_F(HostWindowTest, UndoAndRedoNameTheEditAndPutTheDocumentBackAndForth) {
  const simhost::SimDocument before = Host().Documents().Current();
  CommitEdit(u"Copy Layout ( from Flute)");
  const simhost::SimDocument after = Host().Documents().Current();
  // Without a real difference between the two copies, the undo and redo comparisons below would
  // pass without proving anything.
  ASSERT_NE(before, after);
  EXPECT_EQ(window_->MenuItemText(HostWindow::kUndoCommand),
            u"&Undo Copy Layout ( from Flute)\tCtrl+Z");
  EXPECT_TRUE(window_->IsMenuItemEnabled(HostWindow::kUndoCommand));
  EXPECT_FALSE(window_->IsMenuItemEnabled(HostWindow::kRedoCommand));
  EXPECT_EQ(window_->StatusText(), u"Last edit: Copy Layout ( from Flute)");
  EXPECT_NE(window_->LayoutText().find(u"> Oboe  0 pages"), std::u16string::npos);

  // No Refresh follows the menu command: the window has to update its items and layout text
  // itself.
  Command(HostWindow::kUndoCommand);
  EXPECT_EQ(Host().Documents().Current(), before);
  EXPECT_FALSE(window_->IsMenuItemEnabled(HostWindow::kUndoCommand));
  EXPECT_EQ(window_->MenuItemText(HostWindow::kRedoCommand),
            u"&Redo Copy Layout ( from Flute)\tCtrl+Y");
  EXPECT_NE(window_->LayoutText().find(u"> Oboe  1 page"), std::u16string::npos);

  Command(HostWindow::kRedoCommand);
  EXPECT_EQ(Host().Documents().Current(), after);
  EXPECT_TRUE(window_->IsMenuItemEnabled(HostWindow::kUndoCommand));
}

TEST_F(HostWindowTest, AnOpenEditCannotBeUndone) {
  // A finished edit comes first so that there is something to undo; the item is then gray because
  // of the open edit, not because the history is empty.
  CommitEdit(u"first");
  Host().Edits().Start(u"second");
  window_->Refresh();
  EXPECT_FALSE(window_->IsMenuItemEnabled(HostWindow::kUndoCommand));
  EXPECT_EQ(window_->StatusText(), u"Edit open: second");
  Host().Edits().End();
}

TEST_F(HostWindowTest, ClosingTerminatesThePluginOnceWhileTheWindowStillExists) {
  plugin_->Module().Terminate = RecordTerminate;
  SendMessageW(window_->Window(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(window_->IsOpen());
  EXPECT_EQ(windowAliveAtTerminate, std::vector<bool>{true});
  // Destroying the window and the plug-in object after the close must not terminate the plug-in a
  // second time, so the count stays at 1.
  window_.reset();
  plugin_.reset();
  EXPECT_EQ(windowAliveAtTerminate.size(), 1u);
}

TEST_F(HostWindowTest, MessageLoopTurnsCtrlZIntoUndoAndEndsWhenTheWindowCloses) {
  const simhost::SimDocument before = Host().Documents().Current();
  CommitEdit(u"Copy Layout ( from Flute)");
  // Ctrl held down, then Z: the thread's key state says Ctrl, as the keyboard would.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The high bit, 0x80, marks a key as down. Posting a key message does not alter the thread's key
  // state, so Ctrl has to be set separately.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  // The key is posted, not sent: a sent message would go straight to the window procedure and
  // bypass the loop under test.
  PostMessageW(window_->Window(), WM_KEYDOWN, 'Z', 1);
  // Arranged before the loop starts, because the loop runs until the window closes and nothing
  // else here closes it.
  window_->CloseAfter(300);
  const int result = simhost::RunMessageLoop(*window_);
  // Ctrl is released again so that code running later on this thread does not see it held down.
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);

  EXPECT_EQ(result, 0);
  EXPECT_FALSE(window_->IsOpen());
  EXPECT_TRUE(plugin_->IsTerminated());
  EXPECT_EQ(Host().Documents().Current(), before);
  // One entry to redo, along with the restored document, shows that the single key press undid the
  // edit once.
  EXPECT_EQ(Host().Edits().RedoStack().size(), 1u);
}

}  // namespace
