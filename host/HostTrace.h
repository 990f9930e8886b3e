// The diagnostic trace of the host calls, around the bridge: while a trace
// runs, each call the bridge makes goes through a stand-in of the host
// function's own shape, which writes a line when the call is made (its
// number, the function, its argument slots, what they point at) and one when
// it returns (the result, and what the host handed back: record addresses,
// sizes, at most 32 bytes of record data or text). A call of a function the
// host does not offer, which the bridge answers with its default, is
// written as such. The lines go to a writer of the
// plug-in's (the trace file); while no trace runs, the bridge calls the host
// as it always does, and nothing here runs.
//
// Lines are plain ASCII: text that is not is written as \xNN (8-bit) or
// \uNNNN (UTF-16) escapes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/Platform.h"

namespace hosttrace {

// Where the lines go.
class Writer {
 public:
  // Writes one line (without its line end); false when the writer takes no
  // more, which ends the trace.
  virtual bool WriteLine(const char* line, size_t length) = 0;

 protected:
  ~Writer() = default;
};

// What the trace's first lines say: what made it, and when.
struct Header {
  const char* pluginVersion = "";
  uint32_t hostVersion = 0;  // the host version word
  uint32_t windowsMajor = 0;
  uint32_t windowsMinor = 0;
  uint32_t windowsBuild = 0;
  uint32_t windowsServicePack = 0;
  // Local time.
  uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Writes the header's lines and how to read the rest, then, from now on,
// every host call to `writer` (not owned; it must outlive the trace, or Stop
// be called first). The call numbers start at 1.
void Start(Writer* writer, const Header& header);
// No more lines are written.
void Stop();
// The last line of a trace that its writer ends for want of room.
extern const char kEndedForRoom[];
bool IsOn();

// The host calls made in this scope are counted, not written: a poll that
// finds nothing changed, which would fill the trace with the same lines.
// The next line written is preceded by how many calls were left out.
class QuietCalls {
 public:
  QuietCalls();
  ~QuietCalls();
  // not copyable, not moveable
  QuietCalls(const QuietCalls&) = delete;
  QuietCalls& operator=(const QuietCalls&) = delete;
};

// For the bridge: the address to call for the host function of this name,
// found at `address` (null when the host does not offer it): while a trace
// runs the traced stand-in (null still for a missing function, which is
// written), else `address` itself.
FARPROC Around(const char* name, FARPROC address);

}  // namespace hosttrace
