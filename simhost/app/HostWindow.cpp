/*
 * Puts the host's state on screen and turns window messages into host actions. Create makes the
 * window, its controls and menus and starts a timer; from then on Procedure finds the object
 * behind the window and Handle passes timers, menu commands and list choices on. Undo, Redo,
 * ShowPart and an accepted ChooseCommand end in Refresh, which rereads the current document and
 * the edit history and writes to the controls what differs. window_ tells whether the window
 * exists: it is set in WM_NCCREATE and cleared in WM_NCDESTROY.
 */
#include "simhost/app/HostWindow.h"

#include <algorithm>

#include "simhost/SimHost.h"
#include "simhost/app/LayoutReport.h"
#include "simhost/app/Text.h"

namespace simhost {

namespace {

const char16_t kWindowClass[] = u"OstrelStandInHostMain";
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;
constexpr UINT kRefreshMs = 250;

// The buffer has one character more than the text for the terminating zero GetWindowTextW writes;
// the resize cuts it off again. An empty window or a failed read gives an empty string.
std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, reinterpret_cast<LPWSTR>(&text[0]), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

// Refresh runs several times a second, and setting the text of an edit control resets its scroll
// position and selection, so equal text is left alone.
void SetTextIfChanged(HWND window, const std::u16string& text) {
  if (WindowText(window) != text) SetWindowTextW(window, Wide(text));
}

// The layout of every part, the part in view marked.
std::u16string DescribeDocument(const SimDocument& document) {
  const std::vector<PartLayout> layouts = LayoutOfDocument(document);
  // The widest name sets the column where the descriptions start, so the parts line up below each
  // other.
  size_t nameWidth = 0;
  for (const PartLayout& layout : layouts)
    nameWidth = std::max(nameWidth, DisplayWidth(layout.name));
  std::string text;
  for (const PartLayout& layout : layouts) {
    const std::string lines = DescribeLayout(layout, nameWidth, 72);
    text += layout.id == document.currentPartID ? "> " : "  ";
    // A multiline edit control breaks lines at CR LF, not at a bare newline. The two added spaces
    // match the two-character marker, so wrapped lines keep their indent relative to the first.
    for (char c : lines) text += c == '\n' ? std::string("\r\n  ") : std::string(1, c);
    text += "\r\n";
  }
  return Utf16(text);
}

}  // namespace

// Only a reference to the plug-in is kept, and Close calls it even from the destructor, so the
// plug-in must outlive this window.
HostWindow::HostWindow(HostedPlugin& plugin, const std::string& title)
    : plugin_(plugin), title_(Utf16(title)) {}

// The window goes first because the layout control uses font_ until it is destroyed.
HostWindow::~HostWindow() {
  if (window_ != nullptr) Close();
  if (font_ != nullptr) DeleteObject(font_);
}

bool HostWindow::Create(bool visible) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  // A window class is registered once per process; a second HostWindow finds it here and skips the
  // registration, which would fail for a name already taken.
  if (!GetClassInfoW(instance, reinterpret_cast<LPCWSTR>(kWindowClass), &windowClass)) {
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Win32 takes a system colour as a class brush when it is given as the colour index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = reinterpret_cast<LPCWSTR>(kWindowClass);
    if (RegisterClassW(&windowClass) == 0) return false;
  }
  // The returned handle is not needed: Procedure receives `this` through the creation parameters
  // and stores window_ during WM_NCCREATE. If creation fails after that, WM_NCDESTROY clears it
  // again, so the test below covers both cases.
  CreateWindowExW(0, reinterpret_cast<LPCWSTR>(kWindowClass), Wide(title_),
                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 860, 440, nullptr, nullptr, instance,
                  this);
  if (window_ == nullptr) return false;

  font_ =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
  HFONT uiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The controls start at a token size of 10 by 10; LayOutChildren gives them their real places
  // once all three exist.
  partList_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"LISTBOX", L"",
      child | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 10, 10, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPartList)), instance, nullptr);
  layoutText_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                child | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                0, 0, 10, 10, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLayoutText)),
                                instance, nullptr);
  statusLine_ = CreateWindowExW(0, L"STATIC", L"", child | SS_LEFTNOWORDWRAP, 0, 0, 10, 10, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusLine)),
                                instance, nullptr);
  SendMessageW(partList_, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont), FALSE);
  SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont), FALSE);
  // The report aligns its columns with spaces, which needs a fixed-pitch font; the interface font
  // is only the fallback.
  SendMessageW(layoutText_, WM_SETFONT, reinterpret_cast<WPARAM>(font_ != nullptr ? font_ : uiFont),
               FALSE);

  // The menus must exist before Refresh, which ends by updating their items. The timer starts
  // last, when there is something complete to refresh.
  BuildMenus();
  LayOutChildren();
  Refresh();
  SimHost::Get().Dialogs().SetCurrentWindow(window_);
  SetTimer(window_, kRefreshTimer, kRefreshMs, nullptr);
  if (visible) {
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
  }
  return true;
}

// Once SetMenu attaches the bar, the menus are destroyed together with the window, so nothing here
// frees them.
void HostWindow::BuildMenus() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kExitCommand, L"E&xit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  editMenu_ = CreatePopupMenu();
  AppendMenuW(editMenu_, MF_STRING, kUndoCommand, L"&Undo\tCtrl+Z");
  AppendMenuW(editMenu_, MF_STRING, kRedoCommand, L"&Redo\tCtrl+Y");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu_), L"&Edit");
  pluginsMenu_ = CreatePopupMenu();
  for (const PluginCommand& command : plugin_.Commands())
    AppendMenuW(pluginsMenu_, MF_STRING, kFirstPluginCommand + command.index,
                Wide(command.menuText));
  // The placeholder's ID, 999, lies just below the range Handle passes to ChooseCommand.
  if (plugin_.Commands().empty())
    AppendMenuW(pluginsMenu_, MF_STRING | MF_GRAYED, kFirstPluginCommand - 1, L"(no plug-ins)");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pluginsMenu_), L"&Plug-ins");
  SetMenu(window_, bar);
  UpdateMenus();
}

void HostWindow::UpdateMenus() {
  if (window_ == nullptr) return;
  const EditHistory& edits = SimHost::Get().Edits();
  // Undo and Redo are both greyed while an edit is open, whatever the stacks hold. The back of
  // each stack is the next entry to take and gives the item its name.
  const bool canUndo = !edits.IsOpen() && !edits.UndoStack().empty();
  const bool canRedo = !edits.IsOpen() && !edits.RedoStack().empty();
  const std::u16string undo =
      canUndo ? u"&Undo " + edits.UndoStack().back().name + u"\tCtrl+Z" : u"&Undo\tCtrl+Z";
  const std::u16string redo =
      canRedo ? u"&Redo " + edits.RedoStack().back().name + u"\tCtrl+Y" : u"&Redo\tCtrl+Y";
  // ModifyMenuW replaces text and state together, so the ID is passed again as the new item's ID;
  // without it the next lookup by command would not find the item.
  ModifyMenuW(editMenu_, kUndoCommand, MF_BYCOMMAND | MF_STRING | (canUndo ? 0 : MF_GRAYED),
              kUndoCommand, Wide(undo));
  ModifyMenuW(editMenu_, kRedoCommand, MF_BYCOMMAND | MF_STRING | (canRedo ? 0 : MF_GRAYED),
              kRedoCommand, Wide(redo));
  for (const PluginCommand& command : plugin_.Commands())
    EnableMenuItem(pluginsMenu_, kFirstPluginCommand + command.index,
                   MF_BYCOMMAND | (plugin_.IsAvailable(command.index) ? MF_ENABLED : MF_GRAYED));
}

void HostWindow::LayOutChildren() {
  RECT client = {};
  GetClientRect(window_, &client);
  const int margin = 8, listWidth = 170, statusHeight = 18;
  // Three margins: above the list, between list and status line, and below the status line. A
  // client height of 400 leaves 400 - 24 - 18 = 358. In a very small window the sizes stop at 20
  // instead of turning negative.
  const int height = client.bottom - margin * 3 - statusHeight;
  MoveWindow(partList_, margin, margin, listWidth, height > 20 ? height : 20, TRUE);
  const int textLeft = margin * 2 + listWidth;
  const int textWidth = client.right - textLeft - margin;
  MoveWindow(layoutText_, textLeft, margin, textWidth > 20 ? textWidth : 20,
             height > 20 ? height : 20, TRUE);
  MoveWindow(statusLine_, margin, client.bottom - margin - statusHeight, client.right - 2 * margin,
             statusHeight, TRUE);
}

// Safe to call at any time, also after the window is gone. The timer calls it too, so changes made
// outside this window's own commands show up within about a quarter of a second.
void HostWindow::Refresh() {
  if (window_ == nullptr) return;
  const SimDocument& document = SimHost::Get().Documents().Current();
  std::vector<uint16_t> ids;
  std::vector<std::u16string> names;
  // Stays -1 when no part has the current ID; LB_SETCURSEL with -1 clears the selection.
  int selected = -1;
  for (const SimPart& part : document.parts) {
    if (part.id == document.currentPartID) selected = static_cast<int>(ids.size());
    ids.push_back(part.id);
    names.push_back(Utf16(PartName(part)));
  }
  // IDs and names are both compared: a renamed part keeps its ID, and two different parts may
  // share a name. Resetting the list also drops its selection, so the selection is compared and
  // set only afterwards.
  if (ids != rowParts_ || names != PartRows()) {
    SendMessageW(partList_, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& name : names)
      SendMessageW(partList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name)));
    rowParts_ = ids;
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not come back through OnPartListChange and
  // ShowPart.
  if (SelectedRow() != selected) SendMessageW(partList_, LB_SETCURSEL, selected, 0);
  SetTextIfChanged(layoutText_, DescribeDocument(document));

  const EditHistory& edits = SimHost::Get().Edits();
  std::u16string status = u"Nothing to undo";
  // An open edit takes precedence over the last finished one.
  if (edits.IsOpen())
    status = u"Edit open: " + edits.OpenName();
  else if (!edits.UndoStack().empty())
    status = u"Last edit: " + edits.UndoStack().back().name;
  SetTextIfChanged(statusLine_, status);
  UpdateMenus();
}

void HostWindow::ChooseCommand(uint32_t index) {
  // Asked again here because callers can come without passing through the menu, and its greyed
  // state may be out of date.
  if (!plugin_.IsAvailable(index)) return;
  plugin_.Invoke(index, window_);
  Refresh();
}

bool HostWindow::Undo() {
  const bool undone = SimHost::Get().Edits().Undo();
  // A refused undo beeps but still refreshes, so the menu and status line match the history either
  // way.
  if (!undone) MessageBeep(MB_ICONEXCLAMATION);
  Refresh();
  return undone;
}

bool HostWindow::Redo() {
  const bool redone = SimHost::Get().Edits().Redo();
  if (!redone) MessageBeep(MB_ICONEXCLAMATION);
  Refresh();
  return redone;
}

void HostWindow::ShowPart(uint16_t partID) {
  SimHost::Get().Documents().SetCurrentPartInView(partID);
  Refresh();
}

void HostWindow::OnPartListChange() {
  const int row = SelectedRow();
  // The list box answers -1 when no row is selected. rowParts_ has the same order as the rows,
  // which turns the row into a part ID.
  if (row >= 0 && static_cast<size_t>(row) < rowParts_.size()) ShowPart(rowParts_[row]);
}

// DestroyWindow also destroys the windows this one owns, so the plug-in gets to end its dialogs
// itself beforehand. WM_NCDESTROY clears window_ during the call, which makes a second Close do
// nothing.
void HostWindow::Close() {
  if (window_ == nullptr) return;
  plugin_.Terminate();
  DestroyWindow(window_);
}

void HostWindow::CloseAfter(unsigned milliseconds) {
  // Calling this again before the time is up restarts the countdown, since a window has one timer
  // per ID.
  if (window_ != nullptr) SetTimer(window_, kCloseTimer, milliseconds, nullptr);
}

// Reads the rows back from the control, so Refresh compares with what is really displayed.
// LB_GETTEXTLEN leaves out the terminating zero, hence the extra character in the buffer.
std::vector<std::u16string> HostWindow::PartRows() const {
  std::vector<std::u16string> rows;
  const int count = static_cast<int>(SendMessageW(partList_, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    const int length = static_cast<int>(SendMessageW(partList_, LB_GETTEXTLEN, row, 0));
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    SendMessageW(partList_, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    rows.push_back(text);
  }
  return rows;
}

int HostWindow::SelectedRow() const {
  return static_cast<int>(SendMessageW(partList_, LB_GETCURSEL, 0, 0));
}

std::u16string HostWindow::LayoutText() const { return WindowText(layoutText_); }
std::u16string HostWindow::StatusText() const { return WindowText(statusLine_); }

// A lookup by command also searches the submenus of the bar. Text beyond 255 characters is cut
// off, and an unknown ID gives an empty string.
std::u16string HostWindow::MenuItemText(UINT commandID) const {
  HMENU bar = GetMenu(window_);
  char16_t text[256] = {};
  GetMenuStringW(bar, commandID, reinterpret_cast<LPWSTR>(text), 256, MF_BYCOMMAND);
  return std::u16string(text);
}

bool HostWindow::IsMenuItemEnabled(UINT commandID) const {
  const UINT state = GetMenuState(GetMenu(window_), commandID, MF_BYCOMMAND);
  // GetMenuState answers -1 for an ID that is not in the menu; such an item counts as not enabled.
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

std::vector<std::u16string> HostWindow::MenuBarTexts() const {
  std::vector<std::u16string> texts;
  HMENU bar = GetMenu(window_);
  const int count = GetMenuItemCount(bar);
  for (int item = 0; item < count; ++item) {
    wchar_t text[256] = {};
    // Entries that open a submenu are addressed by position, as they have no command ID of their
    // own.
    GetMenuStringW(bar, static_cast<UINT>(item), text, 256, MF_BYPOSITION);
    texts.push_back(reinterpret_cast<const char16_t*>(text));
  }
  return texts;
}

LRESULT CALLBACK HostWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HostWindow* self = nullptr;
  // WM_NCCREATE carries the object pointer. Storing window_ here lets Handle use it for the
  // messages that follow while CreateWindowExW is still running. Messages outside the span from
  // WM_NCCREATE to WM_NCDESTROY find no pointer and get the default treatment.
  if (message == WM_NCCREATE) {
    self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT HostWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // A size message can arrive while the window is being created, before the controls exist.
      if (partList_ != nullptr) LayOutChildren();
      return 0;
    case WM_INITMENUPOPUP:
      UpdateMenus();
      return 0;
    case WM_TIMER:
      if (wParam == kCloseTimer) {
        // A Win32 timer repeats until it is killed; this one is meant to fire once.
        KillTimer(window_, kCloseTimer);
        Close();
      } else if (wParam == kRefreshTimer) {
        Refresh();
      }
      return 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (id == kPartList && HIWORD(wParam) == LBN_SELCHANGE) {
        OnPartListChange();
      } else if (lParam == 0 && id == kExitCommand) {
        Close();
      } else if (lParam == 0 && id == kUndoCommand) {
        Undo();
      } else if (lParam == 0 && id == kRedoCommand) {
        Redo();
      } else if (lParam == 0 && id >= kFirstPluginCommand) {
        // Undoes the offset added in BuildMenus: 1002 becomes command index 2.
        ChooseCommand(id - kFirstPluginCommand);
      }
      return 0;
    }
    case WM_CLOSE:
      // The default handling would destroy the window directly, without terminating the plug-in
      // first.
      Close();
      return 0;
    case WM_NCDESTROY: {
      // The handle is copied because window_ is cleared before the remaining calls need it. The
      // host's current window is withdrawn only if it is still this one, so another window set
      // meanwhile stays.
      HWND gone = window_;
      window_ = nullptr;
      SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      if (SimHost::Get().Dialogs().CurrentWindow() == gone)
        SimHost::Get().Dialogs().SetCurrentWindow(nullptr);
      if (quitWhenClosed_) PostQuitMessage(0);
      return DefWindowProcW(gone, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

int RunMessageLoop(HostWindow& window) {
  window.QuitWhenClosed();
  ACCEL keys[] = {
      {FCONTROL | FVIRTKEY, 'Z', static_cast<WORD>(HostWindow::kUndoCommand)},
      {FCONTROL | FVIRTKEY, 'Y', static_cast<WORD>(HostWindow::kRedoCommand)},
      {FCONTROL | FSHIFT | FVIRTKEY, 'Z', static_cast<WORD>(HostWindow::kRedoCommand)},
  };
  // The count must match the entries of `keys`. Each shortcut arrives as a WM_COMMAND with lParam
  // 0, the same path as its menu item.
  HACCEL accelerators = CreateAcceleratorTableW(keys, 3);
  MSG message;
  int result = 0;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW answers 0 for WM_QUIT, whose wParam is the exit code, and -1 for an error, which
    // ends the loop with 1.
    if (got == 0) {
      result = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      result = 1;
      break;
    }
    bool handled = false;
    for (const OpenDialog& dialog : SimHost::Get().Dialogs().OpenDialogs())
      if (!handled && IsDialogMessageW(dialog.window, &message)) handled = true;
    // IsDialogMessageW has already dispatched what it handled, so dispatching again would deliver
    // it twice. Dialogs come before the accelerators, so Ctrl+Z typed in one does not undo an edit
    // of the host.
    if (handled) continue;
    // Nobody reads the call log of an interactive session: keep it from growing.
    if (message.message == WM_TIMER) SimHost::Get().Log().Clear();
    // The window may already be closed while the last messages, WM_QUIT among them, are still
    // being fetched.
    if (window.Window() != nullptr &&
        TranslateAcceleratorW(window.Window(), accelerators, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyAcceleratorTable(accelerators);
  return result;
}

}  // namespace simhost
