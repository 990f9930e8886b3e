// SETUPDRIVER.EXE: runs the installer's and the uninstaller's pages as a
// person would, and their silent commands exactly as written, for the
// installer check (tests/scripts/check_installer.py).
//
//   SETUPDRIVER.EXE run <command line>
//       Starts the command line as it stands (no quoting added or taken
//       away, as an administrator's script or the list of installed
//       programs starts it) and ends with its exit code.
//   SETUPDRIVER.EXE hold <file> <command line>
//       The same while <file> is held open without leave to delete it, as a
//       running Finale holds its plug-in.
//   SETUPDRIVER.EXE setup <setup.exe> [click=<row>]... [add=<folder>]... [open-guide]
//       Clicks Next on the welcome page and I Agree on the licence, prints
//       the rows of the folders page with their ticks and marks, unticks
//       every ticked row (Install must then be unavailable) and ticks them
//       again, adds each folder with Add Folder (choosing it in the folder
//       browser) and prints the line that answers, clicks the rows it was
//       asked to, clicks Install and, on the finish page, Finish: with the
//       box "Open the user guide" cleared, or with open-guide left ticked,
//       after which it waits for the guide's window and closes it.
//   SETUPDRIVER.EXE uninstall <command line>
//       Prints the uninstaller's confirmation page (its texts and folders),
//       clicks Uninstall and, once it is done, Close.
//
// On every page it prints each text of the page and whether it fits its
// label: "CUT" when the label is too small for it, "WRAPS" when a line that
// holds a path is wider than the label (Windows would break the path). It
// prints the headings of the last page. It ends with the exit code of what
// it started, or 100 when a page did not behave.
//
// Setup's windows are in another process: list items and texts are read
// through memory allocated there, and clicks are posted as messages.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStepLimitMs = 15000;
constexpr int kDriverFault = 100;

DWORD setupProcessId = 0;
HANDLE setupProcess = nullptr;

[[noreturn]] void Fail(const char* what) {
  std::printf("driver: %s\n", what);
  std::fflush(stdout);
  if (setupProcess != nullptr) TerminateProcess(setupProcess, kDriverFault);
  std::exit(kDriverFault);
}

// Lets setup's own messages be handled while this program waits.
void Pause() { Sleep(50); }

template <typename Condition>
void WaitFor(const char* what, Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kStepLimitMs) Fail(what);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(setupProcess, &exitCode) && exitCode != STILL_ACTIVE) {
      std::printf("driver: the program ended with %lu while waiting for %s\n", exitCode, what);
      std::exit(kDriverFault);
    }
    Pause();
  }
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, 2048);
  return text;
}

BOOL CALLBACK FindSetupWindow(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == setupProcessId && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND SetupWindow() {
  HWND found = nullptr;
  EnumWindows(FindSetupWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct ClassSearch {
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK FindDescendant(HWND window, LPARAM data) {
  ClassSearch* search = reinterpret_cast<ClassSearch*>(data);
  if (ClassOf(window) == search->className && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND Descendant(HWND parent, const wchar_t* className) {
  ClassSearch search = {className, nullptr};
  EnumChildWindows(parent, FindDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The main button (Next, I Agree, Install, Finish) once it reads so.
HWND ButtonReading(HWND setup, const wchar_t* text) {
  HWND button = GetDlgItem(setup, 1);
  WaitFor("the button to read the next page's text", [&] {
    std::wstring shown = TextOf(button);
    std::wstring plain;
    for (wchar_t unit : shown)
      if (unit != L'&') plain += unit;
    return plain == text && IsWindowEnabled(button);
  });
  return button;
}

// A message to a window of setup's, answered within the step's limit.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kStepLimitMs, &result))
    Fail("setup did not answer a message");
  return static_cast<LRESULT>(result);
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Memory in setup's process for the list's messages that carry a pointer.
class RemoteBlock {
 public:
  explicit RemoteBlock(SIZE_T size) : size_(size) {
    address_ = VirtualAllocEx(setupProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (address_ == nullptr) Fail("no memory in setup's process");
  }
  ~RemoteBlock() { VirtualFreeEx(setupProcess, address_, 0, MEM_RELEASE); }
  RemoteBlock(const RemoteBlock&) = delete;  // owns the remote memory
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  void* Address() const { return address_; }
  void Write(const void* data, SIZE_T size, SIZE_T at = 0) const {
    if (!WriteProcessMemory(setupProcess, static_cast<char*>(address_) + at, data, size, nullptr))
      Fail("cannot write into setup's process");
  }
  void Read(void* data, SIZE_T size, SIZE_T at = 0) const {
    if (!ReadProcessMemory(setupProcess, static_cast<char*>(address_) + at, data, size, nullptr))
      Fail("cannot read from setup's process");
  }

 private:
  void* address_;
  SIZE_T size_;
};

int RowCount(HWND list) { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

bool IsTicked(HWND list, int row) {
  return (Send(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
         INDEXTOSTATEIMAGEMASK(2);
}

std::wstring RowText(HWND list, int row, int column = 0) {
  constexpr int kUnits = 520;
  RemoteBlock block(sizeof(LVITEMW) + kUnits * sizeof(wchar_t));
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(block.Address()) + sizeof(LVITEMW));
  item.cchTextMax = kUnits;
  block.Write(&item, sizeof(item));
  Send(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(block.Address()));
  wchar_t text[kUnits] = {};
  block.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(LVITEMW));
  return text;
}

// A click on the row's check box, as the mouse gives it.
void ClickCheckBox(HWND list, int row) {
  RemoteBlock block(sizeof(RECT));
  RECT rect = {};
  rect.left = LVIR_BOUNDS;
  block.Write(&rect, sizeof(rect));
  if (!Send(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(block.Address())))
    Fail("no rectangle for a row");
  block.Read(&rect, sizeof(rect));
  const bool before = IsTicked(list, row);
  const LPARAM at = MAKELPARAM(rect.left + 8, (rect.top + rect.bottom) / 2);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  WaitFor("the click to change the tick", [&] { return IsTicked(list, row) != before; });
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t unit : text) {
    if (unit == L'\r') continue;
    if (unit == L'\n')
      narrow += " / ";
    else
      narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return narrow;
}

// The page inside setup's window: the visible dialog among its children.
HWND InnerPage(HWND setup) {
  for (HWND child = GetWindow(setup, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == L"#32770" && IsWindowVisible(child)) return child;
  return nullptr;
}

// Measures texts as the pages show them, in the dialogs' font.
class TextMeasure {
 public:
  TextMeasure() : dc_(GetDC(nullptr)) {
    font_ = CreateFontW(-MulDiv(8, GetDeviceCaps(dc_, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE,
                        FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg");
    old_ = SelectObject(dc_, font_);
  }
  ~TextMeasure() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    ReleaseDC(nullptr, dc_);
  }
  TextMeasure(const TextMeasure&) = delete;  // owns a device context and a font
  TextMeasure& operator=(const TextMeasure&) = delete;

  // The height of the text broken into lines of at most width pixels.
  int Height(const std::wstring& text, int width) const {
    RECT rect = {0, 0, width, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return rect.bottom;
  }
  int Width(const std::wstring& line) const {
    SIZE size = {};
    GetTextExtentPoint32W(dc_, line.c_str(), static_cast<int>(line.size()), &size);
    return size.cx;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// Prints a label's text and whether it fits the label.
void PrintLabel(const char* what, HWND label) {
  const std::wstring text = TextOf(label);
  if (text.empty()) return;
  RECT client = {};
  GetClientRect(label, &client);
  TextMeasure measure;
  std::string verdict = "fits";
  const int needed = measure.Height(text, client.right);
  if (needed > client.bottom)
    verdict =
        "CUT: needs " + std::to_string(needed) + " of " + std::to_string(client.bottom) + " pixels";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.find(L":\\") != std::wstring::npos && measure.Width(line) > client.right)
      verdict += "; WRAPS: \"" + Narrow(line) + "\"";
    start = end + 1;
  }
  std::printf("%s: %s [%s]\n", what, Narrow(text).c_str(), verdict.c_str());
}

BOOL CALLBACK PrintStatic(HWND window, LPARAM) {
  if (ClassOf(window) == L"Static" && IsWindowVisible(window)) PrintLabel("text", window);
  return TRUE;
}

// Every text of the page shown now.
void PrintPage(HWND setup, const char* name) {
  std::printf("page: %s\n", name);
  HWND page = InnerPage(setup);
  if (page != nullptr) EnumChildWindows(page, PrintStatic, 0);
}

// The headings above the page (MUI's header title and subtitle).
void PrintHeading(HWND setup) {
  std::printf("heading: %s | %s\n", Narrow(TextOf(GetDlgItem(setup, 1037))).c_str(),
              Narrow(TextOf(GetDlgItem(setup, 1038))).c_str());
}

struct TextSearch {
  const wchar_t* className;
  std::wstring text;
  HWND found;
};

BOOL CALLBACK FindByText(HWND window, LPARAM data) {
  TextSearch* search = reinterpret_cast<TextSearch*>(data);
  std::wstring plain;
  for (wchar_t unit : TextOf(window))
    if (unit != L'&') plain += unit;
  if (ClassOf(window) == search->className && plain == search->text && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND ChildReading(HWND parent, const wchar_t* className, const wchar_t* text) {
  TextSearch search = {className, text, nullptr};
  EnumChildWindows(parent, FindByText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct OtherWindowSearch {
  HWND besides;
  HWND found;
};

BOOL CALLBACK FindOtherSetupWindow(HWND window, LPARAM data) {
  OtherWindowSearch* search = reinterpret_cast<OtherWindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == setupProcessId && window != search->besides && IsWindowVisible(window) &&
      ClassOf(window) == L"#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Add Folder, and the folder chosen in the folder browser that it opens.
void AddFolder(HWND setup, const std::wstring& folder) {
  HWND button = ChildReading(setup, L"Button", L"Add Folder...");
  if (button == nullptr) Fail("no Add Folder button");
  Click(button);
  OtherWindowSearch search = {setup, nullptr};
  WaitFor("the folder browser", [&] {
    search.found = nullptr;
    EnumWindows(FindOtherSetupWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  HWND browser = search.found;
  RemoteBlock path((folder.size() + 1) * sizeof(wchar_t));
  path.Write(folder.c_str(), (folder.size() + 1) * sizeof(wchar_t));
  Send(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.Address()));
  Pause();
  PostMessageW(browser, WM_COMMAND, IDOK, 0);
  WaitFor("the folder browser to close", [&] { return !IsWindow(browser); });
  Pause();
}

void PrintRows(HWND list) {
  const int rows = RowCount(list);
  for (int row = 0; row < rows; ++row)
    std::printf("row %d: %s [%s] %s\n", row, Narrow(RowText(list, row)).c_str(),
                IsTicked(list, row) ? "x" : " ", Narrow(RowText(list, row, 1)).c_str());
}

// Ends the process that shows a window, asking first.
void CloseWindowAndProcess(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, process);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (handle == nullptr) return;
  if (WaitForSingleObject(handle, kStepLimitMs) != WAIT_OBJECT_0) TerminateProcess(handle, 1);
  CloseHandle(handle);
}

struct TitleSearch {
  const wchar_t* part;
  HWND found;
};

BOOL CALLBACK FindTitle(HWND window, LPARAM data) {
  TitleSearch* search = reinterpret_cast<TitleSearch*>(data);
  if (IsWindowVisible(window) && TextOf(window).find(search->part) != std::wstring::npos) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

void Start(std::wstring command) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    Fail("cannot start the command");
  setupProcess = process.hProcess;
  setupProcessId = process.dwProcessId;
  CloseHandle(process.hThread);
}

int EndedWith() {
  if (WaitForSingleObject(setupProcess, kStepLimitMs) != WAIT_OBJECT_0) Fail("it did not end");
  DWORD exitCode = kDriverFault;
  GetExitCodeProcess(setupProcess, &exitCode);
  std::printf("ended with %lu\n", exitCode);
  return static_cast<int>(exitCode);
}

HWND WaitForSetupWindow() {
  HWND setup = nullptr;
  WaitFor("the program's window", [&] { return (setup = SetupWindow()) != nullptr; });
  std::printf("window: %s\n", Narrow(TextOf(setup)).c_str());
  return setup;
}

int DriveSetup(const std::wstring& program, const std::vector<std::wstring>& options) {
  std::vector<int> clicks;
  std::vector<std::wstring> added;
  bool openGuide = false;
  for (const std::wstring& option : options) {
    if (option.rfind(L"click=", 0) == 0)
      clicks.push_back(_wtoi(option.c_str() + 6));
    else if (option.rfind(L"add=", 0) == 0)
      added.push_back(option.substr(4));
    else if (option == L"open-guide")
      openGuide = true;
    else
      Fail("unknown option");
  }
  Start(L"\"" + program + L"\"");
  HWND setup = WaitForSetupWindow();
  HWND next = ButtonReading(setup, L"Next >");
  PrintPage(setup, "welcome");
  Click(next);
  Click(ButtonReading(setup, L"I Agree"));

  HWND list = nullptr;
  WaitFor("the folders page",
          [&] { return (list = Descendant(setup, L"SysListView32")) != nullptr; });
  HWND install = ButtonReading(setup, L"Install");
  PrintPage(setup, "folders");
  PrintRows(list);
  std::vector<int> ticked;
  for (int row = 0; row < RowCount(list); ++row)
    if (IsTicked(list, row)) ticked.push_back(row);
  for (int row : ticked) ClickCheckBox(list, row);
  Pause();
  std::printf("nothing ticked: Install %s\n", IsWindowEnabled(install) ? "available" : "grey");
  for (int row : ticked) ClickCheckBox(list, row);
  for (const std::wstring& folder : added) {
    AddFolder(setup, folder);
    PrintPage(setup, "folders after Add Folder");
    PrintRows(list);
  }
  for (int row : clicks) {
    if (row < 0 || row >= RowCount(list)) Fail("no such row to click");
    ClickCheckBox(list, row);
  }
  Click(ButtonReading(setup, L"Install"));

  HWND finish = ButtonReading(setup, L"Finish");
  WaitFor("the finish page", [&] {
    HWND page = InnerPage(setup);
    return page != nullptr && Descendant(page, L"msctls_progress32") == nullptr;
  });
  PrintPage(setup, "finish");
  HWND guideBox = ChildReading(setup, L"Button", L"Open the user guide");
  if (guideBox == nullptr) {
    std::printf("finish: no box \"Open the user guide\"\n");
  } else {
    const bool checked = Send(guideBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("finish: [%s] Open the user guide\n", checked ? "x" : " ");
    if (checked != openGuide) {
      Click(guideBox);
      WaitFor("the box to change",
              [&] { return (Send(guideBox, BM_GETCHECK, 0, 0) == BST_CHECKED) == openGuide; });
    }
  }
  Click(finish);
  const int exitCode = EndedWith();
  if (openGuide) {
    TitleSearch search = {L"UserGuide", nullptr};
    const DWORD start = GetTickCount();
    while (search.found == nullptr && GetTickCount() - start < kStepLimitMs) {
      EnumWindows(FindTitle, reinterpret_cast<LPARAM>(&search));
      if (search.found == nullptr) Pause();
    }
    if (search.found == nullptr) {
      std::printf("guide: no window\n");
    } else {
      std::printf("guide: %s\n", Narrow(TextOf(search.found)).c_str());
      CloseWindowAndProcess(search.found);
    }
  }
  return exitCode;
}

// The rows of a list box in setup's process (Windows carries LB_GETTEXT's
// text across processes).
void PrintListBox(HWND list) {
  const int rows = static_cast<int>(Send(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    const int units = static_cast<int>(Send(list, LB_GETTEXTLEN, row, 0));
    if (units < 0 || units > 1000) Fail("a list row without text");
    std::wstring text(units + 1, L'\0');
    Send(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(units);
    std::printf("folder %d: %s\n", row, Narrow(text).c_str());
  }
}

int DriveUninstall(const std::wstring& command) {
  Start(command);
  HWND setup = WaitForSetupWindow();
  HWND remove = ButtonReading(setup, L"Uninstall");
  PrintHeading(setup);
  PrintPage(setup, "confirm");
  HWND list = Descendant(InnerPage(setup), L"ListBox");
  if (list == nullptr)
    std::printf("confirm: no list of folders\n");
  else
    PrintListBox(list);
  Click(remove);
  HWND close = ButtonReading(setup, L"Close");
  PrintHeading(setup);
  Click(close);
  return EndedWith();
}

// Runs a command line as written; with a file to hold, while that file is
// open and may not be deleted.
int Run(const std::wstring& command, const wchar_t* held) {
  HANDLE file = INVALID_HANDLE_VALUE;
  if (held != nullptr) {
    file = CreateFileW(held, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot hold the file");
  }
  Start(command);
  const int exitCode = EndedWith();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return exitCode;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Each line reaches the check at once, also when a step hangs.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"run" && argc == 3) return Run(argv[2], nullptr);
  if (mode == L"hold" && argc == 4) return Run(argv[3], argv[2]);
  if (mode == L"uninstall" && argc == 3) return DriveUninstall(argv[2]);
  if (mode == L"setup" && argc >= 3)
    return DriveSetup(argv[2], std::vector<std::wstring>(argv + 3, argv + argc));
  std::printf(
      "usage: SETUPDRIVER.EXE run <command line> | hold <file> <command line> |\n"
      "       setup <setup.exe> [click=<row>]... [add=<folder>]... [open-guide] |\n"
      "       uninstall <command line>\n");
  return 2;
}
