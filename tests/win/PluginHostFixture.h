// The real plug-in DLL in the stand-in host, used as a person uses it: the
// host opens a document, starts the plug-in through its entry points, runs
// its menu command with the host's window as owner, and the person works the
// dialog that opens. Every test loads the DLL afresh and terminates it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "simhost/DocumentBuilder.h"
#include "simhost/SimHost.h"
#include "simhost/win/DialogDriver.h"
#include "tests/support/PluginFixture.h"

// Texts of the copy dialog's status line.
constexpr char16_t kNoPartsStatus[] = u"No parts to copy from";
constexpr char16_t kNoCurrentPartStatus[] = u"Error: Couldn't find current part!!!";
constexpr char16_t kScoreStatus[] = u"Current view is the score. (Can't copy to the score...)";

// How long the dialog may take to follow the host: ten polling periods.
constexpr DWORD kFollowTimeout = 2000;
// The polling timers of the copy dialog and of the several-parts dialog.
constexpr WPARAM kCopyDialogPollTimer = 5;
constexpr WPARAM kSeveralPartsPollTimer = 6;

// Makes the dialog this thread's active window, as a click into it does.
// Other programs on the display take the activation away whenever messages
// are pumped, so enable states that follow activation are read right after.
inline void Activate(const simhost::DialogDriver& dialog) { SetActiveWindow(dialog.Window()); }

// A key in the active dialog, handed straight to the dialog manager as the
// host's loop hands it over: no pumping in between lets another program
// take the activation (and so the focus and the default button's enable
// state) away. The dialog is activated first, as a click into it does; its
// focus comes back with it.
inline void HandKey(const simhost::DialogDriver& dialog, UINT message, WPARAM key, LPARAM flags) {
  Activate(dialog);
  HWND focus = GetFocus();
  MSG keyMessage = {};
  keyMessage.hwnd = focus != nullptr && IsChild(dialog.Window(), focus) ? focus : dialog.Window();
  keyMessage.message = message;
  keyMessage.wParam = key;
  keyMessage.lParam = flags;
  IsDialogMessageW(dialog.Window(), &keyMessage);
}

inline void PressEnter(const simhost::DialogDriver& dialog) {
  HandKey(dialog, WM_KEYDOWN, VK_RETURN, 1);
}

// Alt and a letter: the character message they make, the Alt flag in its
// context bit.
inline void PressAltKey(const simhost::DialogDriver& dialog, char16_t letter) {
  HandKey(dialog, WM_SYSCHAR, letter, static_cast<LPARAM>(0x20000001u));
}

class PluginHostFixture : public PluginFixture {
 protected:
  void SetUp() override {
    Host().Reset();
    PluginFixture::SetUp();
  }

  void TearDown() override {
    if (Plugin().IsComplete()) Plugin().Terminate(0);
    Host().Dialogs().Reset();
    PluginFixture::TearDown();
  }

  static simhost::SimHost& Host() { return simhost::SimHost::Get(); }
  static simhost::CallLog& Log() { return simhost::SimHost::Get().Log(); }
  static HWND HostWindow() { return Host().Dialogs().HostWindow(); }

  static void OpenDocument(const simhost::DocumentBuilder& builder) {
    Host().Documents().Open(builder.Build());
  }

  // The host's start-up: version handshake and initialisation.
  void StartPlugin(uint32_t hostVersion = 0x12050000) {
    Plugin().Version(hostVersion);
    uint32_t flags = 0;
    Plugin().Init(0, &flags);
  }

  // The person picks the plug-in's menu command; answers the newest copy dialog.
  simhost::DialogDriver Invoke(HWND owner = nullptr) {
    Plugin().Invoke(owner != nullptr ? owner : HostWindow(), 0, 0, 0);
    simhost::MessagePump::RunPending();
    return simhost::DialogDriver::Newest(IDD_COPY_PART_LAYOUT);
  }

  // The host makes another part current, as when the person switches parts.
  static void HostShowsPart(uint16_t partID) {
    ASSERT_EQ(Host().Documents().SetCurrentPartID(partID), 1) << "no part " << partID;
  }

  static uint16_t HostCurrentPart() { return Host().Documents().CurrentPartID(); }

  // The person goes on to the host's window, where the document may change
  // (an undo, say), and comes back to the dialog, as Windows tells the
  // dialog of it: the several-parts dialog judges its parts again. The
  // display's activation is not moved, so no other program takes it.
  static void BackFromTheHost(const simhost::DialogDriver& dialog) {
    SendMessageW(dialog.Window(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(HostWindow()));
    SendMessageW(dialog.Window(), WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(HostWindow()));
    simhost::MessagePump::RunPending();
  }

  // Host calls of one function on one dialog item (the item ID is the second slot).
  static size_t CallsOnItem(const std::string& function, int controlID) {
    size_t count = 0;
    for (const simhost::HostCall& call : Log().CallsTo(function))
      if (call.args.size() > 1 && static_cast<int16_t>(call.args[1]) == controlID) ++count;
    return count;
  }
};

// Score, then parts 1 Flute, 2 Oboe and 3 Clarinet, each with one staff; the
// host shows the given part.
inline simhost::DocumentBuilder ThreePartDocument(uint16_t shown) {
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1});
  builder.Part(1, "Flute").Staves({1});
  builder.Part(2, "Oboe").Staves({1});
  builder.Part(3, "Clarinet").Staves({1});
  builder.CurrentPart(shown);
  return builder;
}
