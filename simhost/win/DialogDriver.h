// Drives the plug-in's dialogs as a person at the host would: the host's
// message loop, clicks, key presses, list selections, window moves and
// sizes, and reading what the dialog shows. Everything acts on windows of the
// calling thread and never on the display's foreground or focus, so tests can
// share one display.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simhost {

// The host's message loop for the calling thread. Messages for the plug-in's
// dialogs go through IsDialogMessageW first, as in a host that runs modeless
// dialogs, so Enter, Escape and Tab behave as they do for a person.
class MessagePump {
 public:
  // Runs every message that is waiting now, and those they cause.
  static void RunPending();
  // Runs messages for about this long (timers included).
  static void RunFor(DWORD milliseconds);
  // Runs messages until the condition holds or the time is up; answers the condition.
  static bool RunUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds = 5000);
};

// How a drag's mouse moves reach the system's sizing loop: all at once, as
// when a quick hand outruns the painting, or each one after the dialog has
// painted the step before.
enum class DragPace { Quick, Painted };

// One dialog window, addressed by its handle.
class DialogDriver {
 public:
  explicit DialogDriver(HWND dialog) : dialog_(dialog) {}

  // The plug-in's dialogs that are open now, oldest first.
  static std::vector<HWND> PluginDialogs();
  // The newest open dialog made from this template; a driver for null when none is open.
  static DialogDriver Newest(int16_t resourceID);

  HWND Window() const { return dialog_; }
  HWND Item(int controlID) const { return GetDlgItem(dialog_, controlID); }
  bool IsOpen() const { return dialog_ != nullptr && IsWindow(dialog_) != FALSE; }
  bool IsVisible() const { return IsWindowVisible(dialog_) != FALSE; }
  bool IsEnabled() const { return IsWindowEnabled(dialog_) != FALSE; }

  // Person's actions. Each runs synchronously; posted follow-ups are pumped.
  void PressButton(int controlID);               // BM_CLICK, as a mouse click
  void SetChecked(int controlID, bool checked);  // clicks the box if it shows the other state
  void SelectRow(int listID, int row);           // selects and notifies LBN_SELCHANGE
  void PressKey(UINT virtualKey);                // key down and up at the dialog's focus
  void CloseBySystemMenu();                      // the caption's close box (SC_CLOSE)
  void MoveTo(int x, int y);                     // window's top-left corner, screen pixels
  void ResizeTo(int width, int height);          // window size; the size limits apply
  void ResizeClientBy(int deltaWidth, int deltaHeight);
  // Presses the bottom-right sizing corner, moves the mouse through each
  // offset from the pressed point in turn and releases it, all through the
  // system's own sizing loop, which no other program's activation cancels.
  // False when the screen has no room for the moves.
  bool DragCorner(const std::vector<POINT>& offsets, DragPace pace);

  // What the dialog shows.
  std::u16string Caption() const;
  std::u16string Text(int controlID) const;
  std::vector<std::u16string> Rows(int listID) const;
  std::vector<std::string> RowBytes(int listID) const;  // rows as 8-bit text (LB_GETTEXT A)
  int SelectedRow(int listID) const;
  bool IsChecked(int controlID) const;
  bool IsItemEnabled(int controlID) const;
  bool IsItemVisible(int controlID) const;
  RECT WindowRect() const;  // screen coordinates
  SIZE ClientSize() const;
  RECT ItemRect(int controlID) const;  // client coordinates of the dialog

 private:
  HWND dialog_;
};

}  // namespace simhost
