// Another program on the same display: the stand-in host program, started
// beside the test, opens its window in front (taking the activation from the
// test's windows) and closes it after a while, as a person's other programs
// do, and as the other test programs that share the display do.
#pragma once

#include <windows.h>

#include <string>

#include "simhost/win/DialogDriver.h"

class AnotherProgram {
 public:
  // Started, and in front once a window of it is; closed after `milliseconds`.
  explicit AnotherProgram(DWORD milliseconds) {
    std::wstring command =
        L"\"" + HostProgram() + L"\" --quit-after " + std::to_wstring(milliseconds);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process_) == FALSE)
      return;
    started_ = true;
    simhost::MessagePump::RunUntil([this] { return (window_ = FrontWindow()) != nullptr; }, 10000);
  }
  ~AnotherProgram() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
      TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  AnotherProgram(const AnotherProgram&) = delete;  // not copyable, not moveable
  AnotherProgram& operator=(const AnotherProgram&) = delete;

  // Its window that came to the front; null when none did.
  HWND Window() const { return window_; }

  // Runs this thread's messages until the program has ended.
  bool RunUntilEnded() const {
    return started_ &&
           simhost::MessagePump::RunUntil(
               [this] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; },
               10000);
  }

 private:
  // The stand-in host program, two folders up from the test program.
  static std::wstring HostProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    for (int up = 0; up < 3; ++up) folder.erase(folder.find_last_of(L"\\/"));
    return folder + L"\\host\\FINALE.EXE";
  }

  HWND FrontWindow() const {
    const HWND front = GetForegroundWindow();
    DWORD owner = 0;
    if (front != nullptr) GetWindowThreadProcessId(front, &owner);
    return owner == process_.dwProcessId ? front : nullptr;
  }

  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
  HWND window_ = nullptr;
};
