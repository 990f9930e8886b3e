// The file a diagnostic trace is written to, for a problem report:
//
//   %TEMP%\Ostrel Copy Part Layout trace.txt
//
// in the user's own temp folder, under that one name (nothing of it comes
// from a document or a setting), begun anew by each trace. It holds the
// lines of the trace around the bridge (host/HostTrace.h: the versions, the
// time, the host calls), plain ASCII with Windows line ends, and nothing
// else. It never grows beyond its cap (5 MB): the line that would pass it is
// replaced by one that says the trace ends there, and the trace ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/FCBase.h"
#include "host/HostTrace.h"
#include "host/Platform.h"

class FCTraceFile : public __FCBase, public hosttrace::Writer {
 public:
  static constexpr uint32_t kMaxBytes = 5 * 1024 * 1024;

  explicit FCTraceFile(uint32_t maxBytes = kMaxBytes) : maxBytes(maxBytes) {}
  // Closes the file.
  ~FCTraceFile() override;
  // not copyable, not moveable (it holds the file)
  FCTraceFile(const FCTraceFile&) = delete;
  FCTraceFile& operator=(const FCTraceFile&) = delete;

  const char* ClassName() const override;

  // Begins the file anew; false when the temp folder's name leaves no room
  // for the file's or the file cannot be made.
  bool Open();
  // Closes the file; what was written stays.
  void Close();
  bool IsOpen() const { return file != INVALID_HANDLE_VALUE; }
  // The bytes written so far.
  uint32_t GetSize() const { return written; }

  // One line and its line end; false, with the file closed, once the cap
  // is reached.
  bool WriteLine(const char* line, size_t length) override;

  // Puts the file's full name into `path`; false when the user's temp
  // folder leaves no room for it.
  static bool PathOf(char16_t (&path)[MAX_PATH]);
  // What the system tells of itself for the trace's first lines: the
  // version of Windows and the local time.
  static void DescribeSystem(hosttrace::Header& header);

 private:
  // Writes the bytes as they are; false when Windows did not take them all.
  bool WriteBytes(const char* bytes, size_t length);

  HANDLE file = INVALID_HANDLE_VALUE;
  uint32_t written = 0;
  uint32_t maxBytes;
};
