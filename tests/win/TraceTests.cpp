// The diagnostic trace of the real plug-in, as a user makes one for a
// problem report: off unless Shift is held while the command is chosen or
// the settings file asks for it; on, the trace file holds the versions and
// every host call the command makes (and none the command would not make
// without it), the status lines say so, and it ends when the dialogs are
// closed; the file never passes its cap.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "framework/ui/FCTraceFile.h"
#include "tests/support/SettingsIsolation.h"
#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;

std::string ReadTrace() {
  std::ifstream stream(TestSettingsFolder().TraceFile().c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool TraceExists() {
  return GetFileAttributesW(TestSettingsFolder().TraceFile().c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The calls a trace holds: the functions of those it writes, in order, and
// how many more it counts (a poll's that found nothing changed).
struct TracedCalls {
  explicit TracedCalls(const std::string& trace) {
    const std::regex made("^[0-9]+ (FX_[A-Za-z0-9_]+)\\(.*");
    const std::regex left(
        "^\\(([0-9]+) calls? of polls that found nothing changed, not written\\)");
    std::smatch match;
    for (const std::string& line : LinesOf(trace))
      if (std::regex_match(line, match, made))
        written.push_back(match[1]);
      else if (std::regex_match(line, match, left))
        counted += std::stoi(match[1]);
  }
  // The written calls stand in `calls` in their order, and with the counted
  // ones they are as many.
  bool AreOf(const std::vector<std::string>& calls) const {
    size_t next = 0;
    for (const std::string& call : calls)
      if (next < written.size() && written[next] == call) ++next;
    return next == written.size() && written.size() + counted == calls.size();
  }
  std::vector<std::string> written;
  size_t counted = 0;
};

// Shift held for this thread, as while the person holds it.
class ShiftHeld {
 public:
  ShiftHeld() { Set(0x80); }
  ~ShiftHeld() { Set(0); }
  ShiftHeld(const ShiftHeld&) = delete;  // not copyable, not moveable
  ShiftHeld& operator=(const ShiftHeld&) = delete;

 private:
  static void Set(BYTE state) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = state;
    keys[VK_LSHIFT] = state;
    SetKeyboardState(keys);
  }
};

class Trace : public BothDialogs {
 protected:
  // The host calls of the command alone: the menu command, without pumping
  // what it posts (timers included).
  std::vector<std::string> CallsOfTheCommand() {
    Log().Clear();
    Plugin().Invoke(HostWindow(), 0, 0, 0);
    std::vector<std::string> calls;
    for (const simhost::HostCall& call : Log().Calls())
      if (call.function.compare(0, 3, "FX_") == 0) calls.push_back(call.function);
    return calls;
  }
  void WriteSettings(const std::string& bytes) {
    const std::wstring file = TestSettingsFolder().SettingsFile();
    CreateDirectoryW(file.substr(0, file.rfind(L'\\')).c_str(), nullptr);
    std::ofstream(file.c_str(), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string ReadSettings() {
    std::ifstream stream(TestSettingsFolder().SettingsFile().c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
};

TEST_F(Trace, ShiftTracesTheCommandOffItWritesNothingAndCallsTheSame) {
  OpenDocument(ThreePartDocument(2));
  StartPlugin();
  const std::vector<std::string> untraced = CallsOfTheCommand();
  ASSERT_FALSE(untraced.empty());
  DialogDriver dialog = DialogDriver::Newest(IDD_COPY_PART_LAYOUT);
  MessagePump::RunFor(300);
  EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
  dialog.PressButton(IDC_CLOSE_BUTTON);
  EXPECT_FALSE(TraceExists()) << "a trace file while no trace was asked for";
  Plugin().Terminate(0);
  // The next session as the first: without a placement to restore.
  TestSettingsFolder().Clear();

  std::vector<std::string> traced;
  {
    ShiftHeld shift;
    traced = CallsOfTheCommand();
  }
  EXPECT_EQ(traced, untraced) << "the trace made host calls of its own";
  dialog = DialogDriver::Newest(IDD_COPY_PART_LAYOUT);
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Text(IDC_STATUS_TEXT), u"Trace on: Current part: Oboe");
  // Every call of the command, in order.
  ASSERT_TRUE(TraceExists());
  const std::string trace = ReadTrace();
  const TracedCalls inTheTrace(trace);
  EXPECT_TRUE(inTheTrace.AreOf(traced))
      << inTheTrace.written.size() << " written, " << inTheTrace.counted << " counted, "
      << traced.size() << " made";
  EXPECT_GT(inTheTrace.written.size(), traced.size() / 2);
  const std::vector<std::string> lines = LinesOf(trace);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Ostrel Copy Part Layout 1.", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Host version word 0x12050000; Windows ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("Begun 20", 0), 0u) << lines[2];
  // Plain ASCII with Windows line ends.
  for (char c : trace) ASSERT_TRUE((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n');
}

TEST_F(Trace, EndsWhenTheDialogsAreClosed) {
  OpenDocument(FluteOboeHornViola());
  StartPlugin();
  {
    ShiftHeld shift;
    copy_ = Invoke();
  }
  OpenSeveralParts();
  EXPECT_EQ(several_.Text(IDC_TARGET_STATUS).rfind(u"Trace on: ", 0), 0u);
  // The copy dialog closed, the trace goes on with the other.
  copy_.PressButton(IDC_CLOSE_BUTTON);
  const size_t before = ReadTrace().size();
  SelectNamed(several_, IDC_SOURCE_LIST, u"Flute");
  EXPECT_GT(ReadTrace().size(), before);
  several_.PressButton(IDC_CLOSE_BUTTON);
  const std::string ended = ReadTrace();

  // The next command without Shift traces nothing, and says nothing of it.
  copy_ = Invoke();
  MessagePump::RunFor(300);
  EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
  EXPECT_EQ(ReadTrace(), ended);
}

// At rest the polls write nothing: their calls are counted, and the count
// stands before the next call written.
TEST_F(Trace, PollsAtRestAreCountedNotWritten) {
  OpenDocument(FluteOboeHornViola());
  StartPlugin();
  {
    ShiftHeld shift;
    copy_ = Invoke();
  }
  MessagePump::RunFor(300);
  const size_t atRest = ReadTrace().size();
  // Five polls at least, however long a loaded machine takes to give them.
  const size_t asked = Log().Count("FX_GetCurrentPartID");
  for (int wait = 0; wait < 100 && Log().Count("FX_GetCurrentPartID") < asked + 5; ++wait)
    MessagePump::RunFor(200);
  EXPECT_GE(Log().Count("FX_GetCurrentPartID"), asked + 5);
  // No poll is written meanwhile: a poll walks the part chain, and nothing
  // else at rest does. The dialog's own activation is written, and another
  // window may take it away and give it back at any time.
  const std::string rested = ReadTrace().substr(atRest);
  EXPECT_EQ(rested.find("FX_GetNextPartID("), std::string::npos) << rested;
  SelectNamed(copy_, IDC_PART_LIST, u"Flute");
  copy_.PressButton(IDC_COPY_BUTTON);
  const std::string trace = ReadTrace();
  const std::regex counted(
      "\\(([0-9]+) calls? of polls that found nothing changed, not written\\)");
  std::smatch match;
  const std::string after = trace.substr(atRest);
  ASSERT_TRUE(std::regex_search(after, match, counted)) << after.substr(0, 400);
  // Five polls at least, each asking at least what the host shows.
  EXPECT_GE(std::stoi(match[1]), 10);
  EXPECT_NE(after.find("FX_StartFinaleEdit_UTF16("), std::string::npos);
}

TEST_F(Trace, TraceOneInTheSettingsFileTracesEachCommandAndIsKept) {
  WriteSettings("[Diagnostics]\r\nTrace=1\r\n");
  OpenDocument(ThreePartDocument(2));
  StartPlugin();
  copy_ = Invoke();
  EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Trace on: Current part: Oboe");
  EXPECT_FALSE(TracedCalls(ReadTrace()).written.empty());
  // Closed somewhere else, the dialog has its placement written, and the
  // file keeps the request.
  copy_.MoveTo(150, 120);
  copy_.PressButton(IDC_CLOSE_BUTTON);
  const std::string settings = ReadSettings();
  EXPECT_NE(settings.find("[Copy Dialog]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("[Diagnostics]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Trace=1"), std::string::npos) << settings;
  // The next command is traced afresh.
  DeleteFileW(TestSettingsFolder().TraceFile().c_str());
  copy_ = Invoke();
  EXPECT_TRUE(TraceExists());
}

TEST_F(Trace, TraceZeroOrNonsenseTracesNothing) {
  for (const char* value : {"0", "yes", "11"}) {
    SCOPED_TRACE(value);
    WriteSettings(std::string("[Diagnostics]\r\nTrace=") + value + "\r\n");
    ReloadPlugin();
    OpenDocument(ThreePartDocument(2));
    StartPlugin();
    copy_ = Invoke();
    EXPECT_EQ(copy_.Text(IDC_STATUS_TEXT), u"Current part: Oboe");
    EXPECT_FALSE(TraceExists());
    Plugin().Terminate(0);
  }
}

// The file, in this process: it never passes its cap, and ends with a
// line that says so.
TEST(TraceFile, NeverPassesItsCap) {
  FCTraceFile file(1000);
  ASSERT_TRUE(file.Open());
  const std::string line(70, 'x');
  int written = 0;
  while (file.WriteLine(line.data(), line.size())) ++written;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_LE(file.GetSize(), 1000u);
  EXPECT_GE(written, 10);
  const std::vector<std::string> lines = LinesOf(ReadTrace());
  ASSERT_EQ(lines.size(), static_cast<size_t>(written) + 1);
  EXPECT_EQ(lines.back(), hosttrace::kEndedForRoom);
  EXPECT_EQ(FCTraceFile::kMaxBytes, 5u * 1024 * 1024);
  DeleteFileW(TestSettingsFolder().TraceFile().c_str());
}

}  // namespace
