// Catches the message boxes that the calling thread opens while it lives:
// records each box's owner, text, caption and style, lets the box's modal
// loop run (the plug-in's modeless dialog keeps getting its messages), then
// answers the box as a person pressing a button would: with the box active,
// as a click into it makes it. No box ever waits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simhost {

struct CaughtMessageBox {
  HWND window = nullptr;  // the box itself, gone once answered
  HWND owner = nullptr;   // the box's owner window (GW_OWNER)
  // A box with rows in a list (the plug-in's for long lists) reads as a
  // message box with the rows written into its text would: its text, a
  // blank line, each row on a line of its own.
  std::u16string text;
  std::vector<std::u16string> rows;  // the list's, when the box has one
  std::u16string caption;
  uint32_t style = 0;        // the MB_ style the box was asked for
  bool styleKnown = false;   // false when this system's message box hid its request
  bool ownerEnabled = true;  // whether the owner was enabled while the box was open
  // This thread's active window just after the box was answered.
  HWND activeAfter = nullptr;
};

class MessageBoxCatcher {
 public:
  MessageBoxCatcher();
  ~MessageBoxCatcher();
  MessageBoxCatcher(const MessageBoxCatcher&) = delete;  // not copyable, not moveable
  MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

  const std::vector<CaughtMessageBox>& Boxes() const { return boxes_; }

  // The button that answers the boxes (IDOK unless chosen otherwise).
  void SetAnswer(int buttonID) { answer_ = buttonID; }
  // How long each box stays open before it is answered; its modal loop runs
  // meanwhile. 0 answers at the loop's first turn.
  void SetOpenFor(UINT milliseconds) { openFor_ = milliseconds; }
  // Runs inside the box's modal loop, just before the box is answered.
  void SetWhileOpen(std::function<void(HWND box)> action) { whileOpen_ = std::move(action); }

  // Takes the thread's hook away while it lives, for a measurement that a
  // hook called after every message sent would distort (under Wine each
  // call costs a round trip to the server); no box is caught meanwhile.
  class Paused {
   public:
    Paused();
    ~Paused();
    Paused(const Paused&) = delete;  // not copyable, not moveable
    Paused& operator=(const Paused&) = delete;

   private:
    MessageBoxCatcher* holder_ = nullptr;  // the outermost catcher, which held the hook
  };

 private:
  static LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK Answer(HWND box, UINT message, UINT_PTR timerID, DWORD time);
  void Catch(HWND box, LPARAM initParam);

  HHOOK hook_ = nullptr;
  MessageBoxCatcher* previous_ = nullptr;
  std::vector<CaughtMessageBox> boxes_;
  int answer_ = IDOK;
  UINT openFor_ = 0;
  std::function<void(HWND)> whileOpen_;
};

}  // namespace simhost
