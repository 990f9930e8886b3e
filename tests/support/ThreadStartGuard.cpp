// Windows test programs do not end while a thread of theirs is still starting.
// 32-bit Wine 8 kills the whole process with SIGSEGV, after the tests have
// passed, when the process ends while one of its threads has not finished
// starting. GoogleTest starts such a thread (the watcher of its thread-local
// values) at the first SCOPED_TRACE or failure of a thread, and a short test
// can end a few milliseconds later, before that thread runs.
#include <windows.h>
// The snapshot functions need the Windows types declared first.
#include <tlhelp32.h>

#include <cstdio>

namespace {

// Threads that have started (the loader announced them to this program) and
// not ended yet. Fixed slots: recording a thread allocates nothing, so heap
// counts taken by tests do not move.
constexpr int kSlots = 256;
SRWLOCK slotsLock = SRWLOCK_INIT;
DWORD runningThreads[kSlots];

void Record(DWORD from, DWORD to) {
  AcquireSRWLockExclusive(&slotsLock);
  for (DWORD& slot : runningThreads) {
    if (slot == from) {
      slot = to;
      break;
    }
  }
  ReleaseSRWLockExclusive(&slotsLock);
}

bool HasStarted(DWORD thread) {
  AcquireSRWLockShared(&slotsLock);
  bool found = false;
  for (DWORD slot : runningThreads) found = found || slot == thread;
  ReleaseSRWLockShared(&slotsLock);
  return found;
}

// A thread announces its start to every module, in the new thread itself,
// once the system has set it up; it announces its end the same way.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) Record(0, GetCurrentThreadId());
  if (reason == DLL_THREAD_DETACH) Record(GetCurrentThreadId(), 0);
}

bool HasEnded(DWORD thread) {
  HANDLE handle = OpenThread(SYNCHRONIZE, FALSE, thread);
  if (handle == nullptr) return true;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

// The other threads of this process that are neither running nor ended.
int StartingThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  int starting = 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    if (entry.th32ThreadID == GetCurrentThreadId()) continue;
    if (!HasStarted(entry.th32ThreadID) && !HasEnded(entry.th32ThreadID)) ++starting;
  }
  CloseHandle(snapshot);
  return starting;
}

// Runs at the end of the program, before the process ends its other threads.
struct WaitForStartingThreadsAtExit {
  ~WaitForStartingThreadsAtExit() {
    constexpr DWORD kLimit = 10000;
    const DWORD start = GetTickCount();
    int starting = StartingThreads();
    while (starting != 0 && GetTickCount() - start < kLimit) {
      Sleep(1);
      starting = StartingThreads();
    }
    if (starting != 0)
      std::fprintf(stderr, "%d threads still starting after %lu ms at exit\n", starting,
                   static_cast<unsigned long>(kLimit));
  }
} waitForStartingThreadsAtExit;

}  // namespace

// The loader calls the callbacks between the runtime's .CRT$XLA and .CRT$XLZ.
extern "C" {
__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK ostrelThreadEvents = OnThreadEvent;
}
