// What the process holds that a plug-in could leave behind: its threads, its
// windows (top-level, child and message-only), the timer messages that reach
// the calling thread, and the busy blocks of every heap. Taken before and
// after something runs, so that tests can compare.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace census {

struct Census {
  int threads = 0;
  int windows = 0;
  size_t heapBlocks = 0;  // busy blocks of all heaps of the process
  size_t heapBytes = 0;

  std::string Describe() const;
};

// Threads and windows of this process, and its heaps.
Census Take();

int ThreadsOfProcess();
// Every window that belongs to a thread of this process, children included.
int WindowsOfProcess();
// Busy blocks and bytes over every heap of the process (HeapWalk).
void HeapUse(size_t* blocks, size_t* bytes);

// Runs the calling thread's messages for about this long and counts the
// timer messages among them (window and thread timers).
int TimerMessagesDuring(DWORD milliseconds);

// Timer messages for these windows during about this long, taken from the
// queue and never dispatched; the queue is read once more when the time is
// up. Every other timer message of the calling thread is taken and dropped
// meanwhile.
int TimerMessagesFor(const std::vector<HWND>& windows, DWORD milliseconds);

}  // namespace census
