// SETUPDRIVER.EXE: runs the installer's pages as a person would, for the
// installer check (tests/scripts/check_installer.py). It starts setup.exe
// without /S, clicks Next on the welcome page and I Agree on the licence,
// prints the rows of the folders page with their ticks, unticks every row
// (Install must then be unavailable) and ticks them again, unticks the rows
// it was asked to, clicks Install and, on the finish page, Finish. It ends
// with setup's exit code, or 100 when a page did not behave.
//
// Usage: SETUPDRIVER.EXE <setup.exe> [row to untick]...
//
// The list is in setup's process: its item rectangles and texts are read
// through memory allocated there, and clicks are posted as mouse messages.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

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
      std::printf("driver: setup ended with %lu while waiting for %s\n", exitCode, what);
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
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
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

std::wstring RowText(HWND list, int row) {
  constexpr int kUnits = 520;
  RemoteBlock block(sizeof(LVITEMW) + kUnits * sizeof(wchar_t));
  LVITEMW item = {};
  item.iSubItem = 0;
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
  for (wchar_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: SETUPDRIVER.EXE <setup.exe> [row to untick]...\n");
    return 2;
  }
  // Each line reaches the check at once, also when a step hangs.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::vector<int> untick;
  for (int index = 2; index < argc; ++index) untick.push_back(_wtoi(argv[index]));

  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    Fail("cannot start setup");
  setupProcess = process.hProcess;
  setupProcessId = process.dwProcessId;
  CloseHandle(process.hThread);

  HWND setup = nullptr;
  WaitFor("setup's window", [&] { return (setup = SetupWindow()) != nullptr; });
  std::printf("window: %s\n", Narrow(TextOf(setup)).c_str());
  Click(ButtonReading(setup, L"Next >"));
  Click(ButtonReading(setup, L"I Agree"));

  HWND list = nullptr;
  WaitFor("the folders page",
          [&] { return (list = Descendant(setup, L"SysListView32")) != nullptr; });
  std::printf("page: folders\n");
  HWND install = ButtonReading(setup, L"Install");
  const int rows = RowCount(list);
  for (int row = 0; row < rows; ++row)
    std::printf("row %d: %s [%s]\n", row, Narrow(RowText(list, row)).c_str(),
                IsTicked(list, row) ? "x" : " ");
  for (int row = 0; row < rows; ++row) ClickCheckBox(list, row);
  Pause();
  std::printf("nothing ticked: Install %s\n", IsWindowEnabled(install) ? "available" : "grey");
  for (int row = 0; row < rows; ++row) ClickCheckBox(list, row);
  for (int row : untick) {
    if (row < 0 || row >= rows) Fail("no such row to untick");
    ClickCheckBox(list, row);
  }
  Click(ButtonReading(setup, L"Install"));
  Click(ButtonReading(setup, L"Finish"));

  WaitForSingleObject(setupProcess, kStepLimitMs);
  DWORD exitCode = kDriverFault;
  GetExitCodeProcess(setupProcess, &exitCode);
  std::printf("setup ended with %lu\n", exitCode);
  return static_cast<int>(exitCode);
}
