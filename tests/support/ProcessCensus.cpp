/*
 * Counts the threads, windows and busy heap blocks of the running process, and the timer messages
 * of the calling thread. Take runs the first three counts one after another; the window count
 * starts from the thread list, since top-level windows are enumerated thread by thread. The two
 * timer functions stand apart and read the message queue for a given time. Nothing is kept between
 * calls, so a comparison needs two results held by the caller.
 */
#include "tests/support/ProcessCensus.h"

#include <tlhelp32.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace census {

namespace {

std::set<DWORD> ThreadIDs() {
  std::set<DWORD> ids;
  // This kind of snapshot covers the threads of the whole system, whatever process is passed,
  // hence the owner check below.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  CloseHandle(snapshot);
  return ids;
}

BOOL CALLBACK CountOne(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// EnumChildWindows descends through all levels, so CountOne needs no recursion: a window whose one
// child has one child itself adds 3.
BOOL CALLBACK CountWithChildren(HWND window, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  EnumChildWindows(window, CountOne, count);
  return TRUE;
}

}  // namespace

std::string Census::Describe() const {
  std::ostringstream text;
  text << threads << " threads, " << windows << " windows, " << heapBlocks << " heap blocks ("
       << heapBytes << " bytes)";
  return text.str();
}

int ThreadsOfProcess() { return static_cast<int>(ThreadIDs().size()); }

int WindowsOfProcess() {
  int count = 0;
  for (DWORD thread : ThreadIDs())
    EnumThreadWindows(thread, CountWithChildren, reinterpret_cast<LPARAM>(&count));
  // Message-only windows are nobody's top-level windows. COM's apartment
  // window is the system's: Wine's input methods make it for a thread the
  // first time one of its windows is activated, and it stays with the thread.
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char16_t className[64] = {};
    GetClassNameW(window, reinterpret_cast<LPWSTR>(className), 64);
    if (process == GetCurrentProcessId() && std::u16string(className) != u"OleMainThreadWndClass")
      CountWithChildren(window, reinterpret_cast<LPARAM>(&count));
  }
  return count;
}

void HeapUse(size_t* blocks, size_t* bytes) {
  *blocks = 0;
  *bytes = 0;
  std::vector<HANDLE> heaps(64);
  DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  // The return value is the number of heaps even when the array is too short: with 70 heaps, the
  // array grows from 64 to 70 and is filled again.
  if (count > heaps.size()) {
    heaps.resize(count);
    count = GetProcessHeaps(count, heaps.data());
  }
  heaps.resize(count < heaps.size() ? count : heaps.size());
  for (HANDLE heap : heaps) {
    // The lock keeps other threads from changing the heap during the walk; a heap that cannot be
    // locked is left out of the totals.
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = nullptr;
    while (HeapWalk(heap, &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) continue;
      ++*blocks;
      *bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
}

Census Take() {
  Census census;
  census.threads = ThreadsOfProcess();
  census.windows = WindowsOfProcess();
  HeapUse(&census.heapBlocks, &census.heapBytes);
  return census;
}

int TimerMessagesDuring(DWORD milliseconds) {
  int timers = 0;
  const DWORD start = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives 32.
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER) ++timers;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return timers;
}

int TimerMessagesFor(const std::vector<HWND>& windows, DWORD milliseconds) {
  int timers = 0;
  const DWORD start = GetTickCount();
  // The time is checked only after the queue is emptied, so even 0 milliseconds reads it once.
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
      if (std::find(windows.begin(), windows.end(), message.hwnd) != windows.end()) ++timers;
    if (GetTickCount() - start >= milliseconds) return timers;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
  }
}

}  // namespace census
