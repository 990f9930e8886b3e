// The stand-in host's main window, as a person meets the host: the open
// document's parts (choosing one shows it), the layout of every part, an
// Edit menu with Undo and Redo of the host's edits, and a Plug-ins menu with
// the plug-in's commands. While it exists it is the host's own window, the
// one FX_GetCurrentWindow answers and plug-in dialogs are owned by.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/app/HostedPlugin.h"

namespace simhost {

class HostWindow {
 public:
  // Menu command IDs; the plug-in's command n is kFirstPluginCommand + n.
  static constexpr UINT kExitCommand = 100;
  static constexpr UINT kUndoCommand = 101;
  static constexpr UINT kRedoCommand = 102;
  static constexpr UINT kFirstPluginCommand = 1000;
  // Control IDs.
  static constexpr int kPartList = 201;
  static constexpr int kLayoutText = 202;
  static constexpr int kStatusLine = 203;

  HostWindow(HostedPlugin& plugin, const std::string& title);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;  // not copyable, not moveable
  HostWindow& operator=(const HostWindow&) = delete;

  // Makes the window; false when there is no display to make it on.
  bool Create(bool visible);
  HWND Window() const { return window_; }
  bool IsOpen() const { return window_ != nullptr; }

  // A person's commands, as the menus, the part list and the close box give them.
  void ChooseCommand(uint32_t index);
  bool Undo();
  bool Redo();
  void ShowPart(uint16_t partID);
  // The plug-in is terminated first, while this window still exists; then
  // the window goes.
  void Close();
  void CloseAfter(unsigned milliseconds);
  // Posts WM_QUIT when the window is gone (the program's own message loop).
  void QuitWhenClosed() { quitWhenClosed_ = true; }

  // Follows the documents: parts, the part in view, layouts, menu states.
  void Refresh();

  // What the window shows.
  std::vector<std::u16string> PartRows() const;
  int SelectedRow() const;
  std::u16string LayoutText() const;
  std::u16string StatusText() const;
  std::u16string MenuItemText(UINT commandID) const;
  bool IsMenuItemEnabled(UINT commandID) const;
  // The top-level menu's entries, left to right.
  std::vector<std::u16string> MenuBarTexts() const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildMenus();
  void UpdateMenus();
  void LayOutChildren();
  void OnPartListChange();

  HostedPlugin& plugin_;
  std::u16string title_;
  HWND window_ = nullptr;
  HWND partList_ = nullptr;
  HWND layoutText_ = nullptr;
  HWND statusLine_ = nullptr;
  HMENU editMenu_ = nullptr;
  HMENU pluginsMenu_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<uint16_t> rowParts_;  // part ID of each row of the part list
  bool quitWhenClosed_ = false;
};

// The host's message loop: messages for the plug-in's dialogs go through
// IsDialogMessageW, the host's shortcut keys through its accelerators. Runs
// until the window is closed; answers the exit code.
int RunMessageLoop(HostWindow& window);

}  // namespace simhost
