// The stand-in host's dialog service with real windows, reached through the
// host bridge as the plug-in reaches it, and the helpers that drive a dialog
// as a person does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "simhost/win/DialogDriver.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/common/HostTestFixture.h"
#include "tests/win/TestDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

// Opens real dialogs through the host's FX_ calls, with a recording procedure in the place of a
// plug-in's, and checks what arrives there and what the calls do to the window. Open passes a
// RecordingWindow as the window object; the host hands it back with each message, and
// RecordingProc appends a Received to its list. Tests often clear that list after opening, then
// act through a DialogDriver and look for the messages this caused. The message box tests instead
// put a MessageBoxCatcher in place before a box opens, since the call that opens it does not
// return until the box is answered.
struct Received {
  HWND window;
  uint32_t message;
  uint32_t wParam;
  int32_t lParam;
  void* windowObject;
};

// A plug-in's window object reduced to what the host hands it.
struct RecordingWindow {
  // In order of arrival, so the first entry shows what the host sent first.
  std::vector<Received> messages;
  // Answers the procedure gives, by message; 0 for all others.
  std::function<int32_t(uint32_t message, uint32_t wParam, int32_t lParam)> answer;

  // The WM_COMMAND messages from one item with one notification code. Focus
  // notifications come and go with the display's focus, so tests never count them.
  std::vector<Received> CommandsFrom(int controlID, int code) const {
    // WM_COMMAND packs the item's ID into the low half of wParam and the notification code into
    // the high half; both must match.
    std::vector<Received> found;
    for (const Received& received : messages)
      if (received.message == WM_COMMAND && LOWORD(received.wParam) == controlID &&
          HIWORD(received.wParam) == code)
        found.push_back(received);
    return found;
  }

  std::vector<Received> Of(uint32_t message) const {
    std::vector<Received> found;
    for (const Received& received : messages)
      if (received.message == message) found.push_back(received);
    return found;
  }
};

int32_t __stdcall RecordingProc(HWND window, uint32_t message, uint32_t wParam, int32_t lParam,
                                void* windowObject) noexcept {
  // Cast without a check, so a dialog opened with this procedure must be given a RecordingWindow.
  RecordingWindow* recorder = static_cast<RecordingWindow*>(windowObject);
  // Recorded before the answer is worked out, so an `answer` function already finds the current
  // message at the end of the list.
  recorder->messages.push_back({window, message, wParam, lParam, windowObject});
  // Calling an empty std::function throws, and an exception leaving a noexcept function ends the
  // program; hence the test first.
  return recorder->answer ? recorder->answer(message, wParam, lParam) : 0;
}

// Pointers are compared in the 32-bit form in which the call log and lParam hold them.
uint32_t Slot(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

class DialogService : public HostTestFixture {
 protected:
  void TearDown() override {
    // The recorders are local to the test bodies and are gone by now, while their dialogs may
    // still be open. Reset ends those dialogs without sending anything to the procedure; ending
    // them the normal way would write into a destroyed recorder.
    Host().Dialogs().Reset();
    HostTestFixture::TearDown();
  }

  HWND HostWindow() { return Host().Dialogs().HostWindow(); }

  // Opens the test template for the recorder and answers the dialog's window.
  HWND Open(RecordingWindow& recorder, int16_t resourceID = IDD_TEST_DIALOG) {
    // The result is not looked at; the window is found afterwards by its resource ID. If nothing
    // was opened, the handle answered is null.
    FX_Dialog(resourceID, RecordingProc, HostWindow(), 0, &recorder);
    return DialogDriver::Newest(resourceID).Window();
  }
};

TEST_F(DialogService, OpensTheTemplateOfTheModuleHoldingTheProcedure) {
  RecordingWindow recorder;
  HWND dialog = Open(recorder);
  ASSERT_NE(dialog, nullptr);

  DialogDriver driver(dialog);
  EXPECT_EQ(driver.Caption(), u"Test Dialog");
  EXPECT_TRUE(driver.IsVisible());
  // An owned window, not a child: it stays above the host's window but can be moved outside it.
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), HostWindow());
  ASSERT_FALSE(recorder.messages.empty());
  // Windows can send a dialog messages such as WM_SETFONT before WM_INITDIALOG; the window object
  // must not see them, as it has not been set up yet.
  EXPECT_EQ(recorder.messages.front().message, static_cast<uint32_t>(WM_INITDIALOG));
  for (const Received& received : recorder.messages) {
    EXPECT_EQ(received.window, dialog);
    EXPECT_EQ(received.windowObject, &recorder);
  }

  const auto calls = Log().CallsTo("FX_Dialog");
  ASSERT_EQ(calls.size(), 1u);
  // The log holds one value more than the five arguments that Open passes, so the list compared
  // here has six.
  EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{
                               IDD_TEST_DIALOG, Slot(reinterpret_cast<const void*>(&RecordingProc)),
                               Slot(HostWindow()), 0, Slot(&recorder), 0x12050000}));
}

TEST_F(DialogService, OpensNothingWhenTheModuleHasNoSuchTemplate) {
  RecordingWindow recorder;
  // The test program has no template with this number; the next test opens the same number from
  // the plug-in's library.
  EXPECT_EQ(Open(recorder, 20128), nullptr);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());
}

TEST_F(DialogService, OpensTheTemplateOfTheChosenResourceModule) {
  // Loaded as data, the library gives access to its resources without any of its code being run.
  HMODULE plugin = LoadLibraryExA("OstrelCopyPartLayout.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(plugin, nullptr) << GetLastError();
  // Takes the place of the module that holds the procedure, so a dialog of the plug-in can be
  // opened with the test's own RecordingProc.
  Host().Dialogs().SetResourceModule(plugin);

  RecordingWindow recorder;
  HWND dialog = Open(recorder, 20128);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogDriver(dialog).Caption(), u"Ostrel Copy Part Layout");
  EXPECT_EQ(DialogDriver(dialog).Text(101), u"Copy page layout from &part:");
  // Comes before FreeLibrary, so that no dialog is open and the service has been reset when the
  // library goes; the Reset in TearDown would be too late.
  Host().Dialogs().Reset();
  FreeLibrary(plugin);
}

TEST_F(DialogService, ForwardsCommandsTimersAndSizesWithTheWindowObject) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  // Drops the messages of opening, so that the counts below cover the person's actions alone.
  recorder.messages.clear();

  driver.PressButton(IDC_TEST_OTHER);
  const auto commands = recorder.CommandsFrom(IDC_TEST_OTHER, BN_CLICKED);
  ASSERT_EQ(commands.size(), 1u);
  // For a notification from a control, lParam is the window handle of that control.
  EXPECT_EQ(commands[0].lParam, static_cast<int32_t>(Slot(driver.Item(IDC_TEST_OTHER))));

  SetTimer(driver.Window(), 7, 10, nullptr);
  // Timer messages arrive only while messages are being pumped, so the test has to wait in the
  // loop for the first one.
  EXPECT_TRUE(MessagePump::RunUntil([&] { return !recorder.Of(WM_TIMER).empty(); }));
  KillTimer(driver.Window(), 7);
  EXPECT_EQ(recorder.Of(WM_TIMER)[0].wParam, 7u);

  driver.ResizeClientBy(30, 20);
  EXPECT_FALSE(recorder.Of(WM_SIZE).empty());
  EXPECT_FALSE(recorder.Of(WM_GETMINMAXINFO).empty());
  for (const Received& received : recorder.messages) EXPECT_EQ(received.windowObject, &recorder);
}

TEST_F(DialogService, EndDialogDestroysTheWindowAndForgetsIt) {
  RecordingWindow recorder;
  HWND dialog = Open(recorder);
  ASSERT_NE(dialog, nullptr);

  FX_EndDialog(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  // Both are expected exactly once: unlike Reset, FX_EndDialog lets the procedure see the end of
  // its window.
  EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
  EXPECT_EQ(recorder.Of(WM_NCDESTROY).size(), 1u);
  EXPECT_TRUE(Host().Dialogs().OpenDialogs().empty());

  const size_t before = recorder.messages.size();
  FX_EndDialog(dialog);  // a stale handle: nothing happens
  EXPECT_EQ(recorder.messages.size(), before);
}

TEST_F(DialogService, ResetEndsOpenDialogsWithoutTellingThePlugin) {
  RecordingWindow recorder;
  HWND dialog = Open(recorder);
  ASSERT_NE(dialog, nullptr);
  // Counted before Reset: even WM_DESTROY and WM_NCDESTROY must not be added to it. TearDown
  // depends on this.
  const size_t before = recorder.messages.size();

  Host().Dialogs().Reset();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(recorder.messages.size(), before);
}

TEST_F(DialogService, EnableItemActsOnTheItem) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));

  EXPECT_EQ(FX_EnableDlgItem(driver.Window(), IDC_TEST_OTHER, 0), 1);
  EXPECT_FALSE(driver.IsItemEnabled(IDC_TEST_OTHER));
  EXPECT_EQ(FX_EnableDlgItem(driver.Window(), IDC_TEST_OTHER, 1), 1);
  EXPECT_TRUE(driver.IsItemEnabled(IDC_TEST_OTHER));
  // No item has this ID, and the answer 0 tells that apart from the 1 for an item that was found.
  EXPECT_EQ(FX_EnableDlgItem(driver.Window(), 999, 0), 0);
}

TEST_F(DialogService, ItemValueKindOneIsTheCheckState) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));

  EXPECT_EQ(FX_GetDlgItemVal(driver.Window(), IDC_TEST_CHECK, 1), 0);
  FX_SetDlgItemVal(driver.Window(), IDC_TEST_CHECK, 1, 1);
  EXPECT_TRUE(driver.IsChecked(IDC_TEST_CHECK));
  EXPECT_EQ(FX_GetDlgItemVal(driver.Window(), IDC_TEST_CHECK, 1), 1);
  // Other kinds are not the check state.
  EXPECT_EQ(FX_GetDlgItemVal(driver.Window(), IDC_TEST_CHECK, 2), 0);
  // The third argument is the kind, the fourth the value. If the kind were ignored, this 0 would
  // clear the box.
  FX_SetDlgItemVal(driver.Window(), IDC_TEST_CHECK, 2, 0);
  EXPECT_TRUE(driver.IsChecked(IDC_TEST_CHECK));

  driver.SetChecked(IDC_TEST_CHECK, false);  // a person's click
  EXPECT_EQ(FX_GetDlgItemVal(driver.Window(), IDC_TEST_CHECK, 1), 0);
}

TEST_F(DialogService, TextsAreSetAndReadInBothForms) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  HWND dialog = driver.Window();

  FX_SetDlgString(dialog, IDC_TEST_STATUS, "narrow text");
  EXPECT_EQ(driver.Text(IDC_TEST_STATUS), u"narrow text");
  // U+0152 does not fit into one byte: cut to its low byte, 0x52, it would come back as the letter
  // R.
  FX_SetDlgString_UTF16(dialog, IDC_TEST_STATUS, u"wide \u0152 text");
  EXPECT_EQ(driver.Text(IDC_TEST_STATUS), u"wide \u0152 text");

  // Starts out as the text "x", so a read that wrote nothing would be noticed.
  char16_t wide[64] = {u'x'};
  FX_GetDlgString_UTF16(dialog, IDC_TEST_STATUS, wide, 64);
  EXPECT_EQ(std::u16string(wide), u"wide \u0152 text");

  FX_SetDlgString(dialog, IDC_TEST_STATUS, "abcdef");
  char narrow[64] = {'x'};
  FX_GetDlgString(dialog, IDC_TEST_STATUS, narrow, 64);
  EXPECT_EQ(std::string(narrow), "abcdef");
}

TEST_F(DialogService, TextReadsKeepWithinTheCapacity) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  HWND dialog = driver.Window();
  FX_SetDlgString(dialog, IDC_TEST_STATUS, "abcdef");

  char narrow[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // The capacity includes the terminating zero: 4 leaves room for "abc" and the zero at index 3.
  // Index 4 must keep its 'x'.
  FX_GetDlgString(dialog, IDC_TEST_STATUS, narrow, 4);
  EXPECT_EQ(std::string(narrow), "abc");
  EXPECT_EQ(narrow[4], 'x');

  char16_t wide[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  // Here the capacity counts characters, not bytes; taken as bytes, 4 would leave room for a
  // single letter and the zero.
  FX_GetDlgString_UTF16(dialog, IDC_TEST_STATUS, wide, 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_EQ(wide[4], u'x');
}

TEST_F(DialogService, CurrentWindowIsTheHostsTopLevelWindowUnlessChosen) {
  HWND current = FX_GetCurrentWindow();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current, HostWindow());
  EXPECT_EQ(GetParent(current), nullptr);
  EXPECT_TRUE(IsWindowEnabled(current));

  // A child window, so that it cannot be mistaken for the top-level window answered by default.
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, HostWindow(), nullptr,
                               nullptr, nullptr);
  Host().Dialogs().SetCurrentWindow(child);
  EXPECT_EQ(FX_GetCurrentWindow(), child);
  // Null is a choice of its own and does not bring the default window back.
  Host().Dialogs().SetCurrentWindow(nullptr);
  EXPECT_EQ(FX_GetCurrentWindow(), nullptr);
  DestroyWindow(child);
}

TEST_F(DialogService, ResetEnablesTheHostWindowAgain) {
  // Windows does the same to the owner of a modal box, and a host window left disabled would take
  // no input.
  EnableWindow(HostWindow(), FALSE);
  Host().Dialogs().Reset();
  EXPECT_TRUE(IsWindowEnabled(HostWindow()));
}

// Driving a dialog as a person --------------------------------------------------

TEST_F(DialogService, SelectingARowNotifiesTheDialog) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  HWND list = driver.Item(IDC_TEST_LIST);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"second"));
  recorder.messages.clear();

  // Windows sends no LBN_SELCHANGE when a program sets the selection by message, so the driver has
  // to see to it that the dialog is told, as it is after a person's click.
  driver.SelectRow(IDC_TEST_LIST, 1);
  EXPECT_EQ(driver.SelectedRow(IDC_TEST_LIST), 1);
  EXPECT_EQ(driver.Rows(IDC_TEST_LIST), (std::vector<std::u16string>{u"first", u"second"}));
  const auto commands = recorder.CommandsFrom(IDC_TEST_LIST, LBN_SELCHANGE);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].lParam, static_cast<int32_t>(Slot(list)));
}

struct KeyCase {
  const char* name;
  UINT key;
  // The ID of the button whose click the key stands for.
  uint32_t commandID;
};

class DialogKeys : public DialogService, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, KeyBecomesTheCommandOfItsButton) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  recorder.messages.clear();

  driver.PressKey(GetParam().key);
  // Exactly one click must arrive: none would mean that the key skipped the dialog's keyboard
  // handling, two that the command was passed on twice.
  EXPECT_EQ(recorder.CommandsFrom(GetParam().commandID, BN_CLICKED).size(), 1u);
}

const KeyCase kKeyCases[] = {
    {"EnterIsOk", VK_RETURN, IDOK},
    {"EscapeIsCancel", VK_ESCAPE, IDCANCEL},
};
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           return info.param.name;
                         });

TEST_F(DialogService, TheCloseBoxSendsWmClose) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  recorder.messages.clear();

  driver.CloseBySystemMenu();
  // The close box reaches the procedure as WM_CLOSE, whereas Escape arrives as the command of the
  // Cancel button.
  EXPECT_EQ(recorder.Of(WM_CLOSE).size(), 1u);
}

TEST_F(DialogService, MovingAndResizingChangeTheWindow) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  const RECT before = driver.WindowRect();
  const SIZE clientBefore = driver.ClientSize();

  driver.MoveTo(before.left + 15, before.top + 25);
  const RECT moved = driver.WindowRect();
  EXPECT_EQ(moved.left, before.left + 15);
  EXPECT_EQ(moved.top, before.top + 25);

  driver.ResizeClientBy(30, 20);
  // The client area grows by the full 30 and 20 because the recorder leaves WM_GETMINMAXINFO
  // unanswered and so sets no limits of its own.
  EXPECT_EQ(driver.ClientSize().cx, clientBefore.cx + 30);
  EXPECT_EQ(driver.ClientSize().cy, clientBefore.cy + 20);
}

// Message boxes -------------------------------------------------------------------

TEST_F(DialogService, MessageBoxIsCaughtWithOwnerTextCaptionAndStyle) {
  // Has to exist before MessageBoxW is called, because that call blocks until someone answers the
  // box. With no answer chosen, the result is IDOK.
  simhost::MessageBoxCatcher catcher;
  const int result = MessageBoxW(HostWindow(), L"Something failed", L"Title", MB_ICONERROR);

  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& box = catcher.Boxes()[0];
  EXPECT_EQ(box.owner, HostWindow());
  EXPECT_EQ(box.text, u"Something failed");
  EXPECT_EQ(box.caption, u"Title");
  // An ASSERT, because comparing the style makes sense only if the catcher could find it out.
  ASSERT_TRUE(box.styleKnown);
  EXPECT_EQ(box.style, static_cast<uint32_t>(MB_ICONERROR));
}

TEST_F(DialogService, MessageBoxIsAnsweredWithTheChosenButton) {
  simhost::MessageBoxCatcher catcher;
  // Chosen before the box opens, and it must be one of the buttons that the box has; MB_OKCANCEL
  // provides IDCANCEL.
  catcher.SetAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, L"Go on?", L"Question", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  EXPECT_EQ(catcher.Boxes()[0].owner, nullptr);
  EXPECT_EQ(catcher.Boxes()[0].style, static_cast<uint32_t>(MB_OKCANCEL | MB_ICONQUESTION));
}

TEST_F(DialogService, PluginDialogKeepsGettingTimersWhileABoxIsOpen) {
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  SetTimer(driver.Window(), 5, 20, nullptr);

  simhost::MessageBoxCatcher catcher;
  // With a timer period of 20 ms, 150 ms leave room for about seven ticks. Just one is demanded
  // below, since Windows merges ticks that are not fetched in time.
  catcher.SetOpenFor(150);
  // Stays 0 if the function below is not run, so the final check fails in that case too.
  size_t timersWhileOpen = 0;
  catcher.SetWhileOpen([&](HWND box) {
    EXPECT_TRUE(IsWindow(box));
    timersWhileOpen = recorder.Of(WM_TIMER).size();
  });
  // Drops ticks from before the box, so that the ones counted arrived while MessageBoxW was
  // running its own message loop.
  recorder.messages.clear();
  MessageBoxW(HostWindow(), L"Wait", L"Box", MB_ICONERROR);
  KillTimer(driver.Window(), 5);

  EXPECT_GE(timersWhileOpen, 1u);
  EXPECT_EQ(catcher.Boxes().size(), 1u);
}

TEST_F(DialogService, PluginDialogsAreNotTakenForMessageBoxes) {
  // Created before the dialog, so that the catcher is already watching when the dialog's window
  // appears.
  simhost::MessageBoxCatcher catcher;
  RecordingWindow recorder;
  DialogDriver driver(Open(recorder));
  // Gives the catcher time to act: had it taken the dialog for a box, it would have answered and
  // recorded it by the checks below.
  MessagePump::RunFor(50);
  EXPECT_TRUE(driver.IsOpen());
  EXPECT_TRUE(catcher.Boxes().empty());
}

}  // namespace
