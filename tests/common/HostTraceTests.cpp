// The diagnostic trace around the host bridge: what a line says of a call
// and of its return, what it leaves out (more than 32 bytes of record data
// or text, bytes beyond a buffer whatever size the host names), the calls of
// quiet polls, a writer that takes no more, and nothing at all while no
// trace runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/FinaleHost.h"
#include "host/HostTrace.h"
#include "tests/common/DocumentTestSupport.h"

namespace {

using simhost::DocumentBuilder;

// Keeps the trace's lines in memory so that a test can compare them one by one. The room is
// checked before a line is stored, so `lines` never grows past `room` and the refused line is
// lost.
class KeptLines : public hosttrace::Writer {
 public:
  bool WriteLine(const char* line, size_t length) override {
    if (lines.size() == room) return false;
    lines.emplace_back(line, length);
    return true;
  }
  std::vector<std::string> lines;
  size_t room = 1000;
};

class HostTrace : public DocumentFixture {
 protected:
  // Part 2 carries a UTF-16 name longer than sixteen units with a sign outside ASCII among them,
  // which the test of texts needs for both the escape and the cut.
  void SetUp() override {
    DocumentFixture::SetUp();
    DocumentBuilder builder;
    builder.Score().Staves({1}).Measures(2);
    builder.Part(1, "Flute").Staves({1}).Measures(2);
    builder.Part(2, "Oboe").Name16(u"Clarinet in B\u266d (second desk)").Staves({1}).Measures(2);
    builder.CurrentPart(1);
    Open(builder);
  }
  void TearDown() override {
    // OffTheBridgeCallsTheHostItself expects no trace at its start, so one that a test has started
    // ends here.
    hosttrace::Stop();
    DocumentFixture::TearDown();
  }
  // The lines of the calls `work` makes, traced.
  std::vector<std::string> Traced(const std::function<void()>& work) {
    KeptLines kept;
    hosttrace::Start(&kept, hosttrace::Header());
    // Drops the heading lines, so that index 0 is the first line `work` causes.
    kept.lines.clear();
    work();
    // Stopping may itself write a line, the count of quiet calls still pending, so the lines are
    // returned only afterwards.
    hosttrace::Stop();
    return kept.lines;
  }
};

// Month, day, hour, minute and second are single digits here, so the third line also shows that
// they are padded to two.
TEST_F(HostTrace, BeginsWithTheVersionsAndTheTime) {
  hosttrace::Header header;
  header.pluginVersion = "1.3.0.0";
  header.hostVersion = 0x12040000;
  header.windowsMajor = 5;
  header.windowsMinor = 1;
  header.windowsBuild = 2600;
  header.windowsServicePack = 3;
  header.year = 2027;
  header.month = 1;
  header.day = 5;
  header.hour = 9;
  header.minute = 3;
  header.second = 7;
  KeptLines kept;
  hosttrace::Start(&kept, header);
  ASSERT_EQ(kept.lines.size(), 4u);
  EXPECT_EQ(kept.lines[0], "Ostrel Copy Part Layout 1.3.0.0: trace of the calls into the host");
  EXPECT_EQ(kept.lines[1], "Host version word 0x12040000; Windows 5.1 build 2600, service pack 3");
  EXPECT_EQ(kept.lines[2], "Begun 2027-01-05 09:03:07, local time");
}

TEST_F(HostTrace, ACallAndItsReturnAreTwoLines) {
  uint16_t address[2] = {2, 0};
  uint8_t record[12] = {};
  int32_t size = sizeof(record);
  const std::vector<std::string> lines = Traced([&] {
    FX_SetCurrentPartID(2);
    FX_LoadEData(0x6F747044, address, record, &size, 0x12050000);
  });
  ASSERT_EQ(lines.size(), 4u);
  // The caller passes only the part; the second value is the version word that HostTestFixture
  // sets.
  EXPECT_EQ(lines[0], "1 FX_SetCurrentPartID(0x00000002, 0x12050000)");
  EXPECT_EQ(lines[1], "1 = 1");
  // A search backwards from position 0 can match only at the start of the line. The pointers that
  // follow differ from run to run, so the text after them is looked for separately.
  EXPECT_EQ(lines[2].rfind("2 FX_LoadEData(0x6F747044 'otpD', 0x", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find(", 0x12050000) address [2 0] capacity 12"), std::string::npos)
      << lines[2];
  // Each data byte takes a space and two hex digits, so twelve bytes add 36 characters to this
  // prefix.
  EXPECT_EQ(lines[3].rfind("2 = 1 address [2 0] size 12 data", 0), 0u) << lines[3];
  // Twelve bytes, as loaded.
  EXPECT_EQ(lines[3].size(), std::string("2 = 1 address [2 0] size 12 data").size() + 12 * 3);
}

TEST_F(HostTrace, TextsAreShownInAsciiAndCutAfterThirtyTwoBytes) {
  const std::vector<std::string> lines = Traced([] {
    FX_GetPartName_UTF16(2);
    FX_SetDlgString(nullptr, 103, "Flute \"solo\"");
  });
  // Two calls give four lines. The part name comes back from the host and so stands in the return
  // line, while the dialog text is an argument and stands in the call line.
  ASSERT_EQ(lines.size(), 4u);
  // Sixteen units of UTF-16, the flat sign as an escape.
  EXPECT_NE(lines[1].find(" \"Clarinet in B\\u266D (\"..."), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" text \"Flute \\x22solo\\x22\""), std::string::npos) << lines[2];
}

TEST_F(HostTrace, RecordDataIsCutAfterThirtyTwoBytes) {
  uint16_t address[2] = {1, 0};
  uint8_t bytes[64] = {};
  // Each byte holds its own index, so a last value of 1F shows that exactly the first 32 of 64
  // were written.
  for (size_t index = 0; index < sizeof(bytes); ++index) bytes[index] = static_cast<uint8_t>(index);
  const std::vector<std::string> lines =
      Traced([&] { FX_SaveEData(0x534F5053, address, bytes, sizeof(bytes), 0x12050000); });
  ASSERT_FALSE(lines.empty());
  const size_t data = lines[0].find(" data ");
  ASSERT_NE(data, std::string::npos);
  EXPECT_EQ(lines[0].substr(data),
            " data 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 "
            "13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
}

// A host that names a loaded size beyond the buffer gets no byte read from
// outside it (the sanitizers would see one).
TEST_F(HostTrace, NoByteBeyondTheBufferWhateverSizeTheHostNames) {
  // The host reports success and 4096 bytes for a buffer of 12. The trace repeats the named size
  // but shows data only up to the capacity, 12 bytes or 36 characters.
  Store().SetRecordTamper([](simhost::HostCallKind call, const simhost::RecordKey&, uint16_t*,
                             int32_t* loaded, int32_t* answer) {
    if (call != simhost::HostCallKind::Load) return;
    *loaded = 4096;
    *answer = 1;
  });
  uint16_t address[2] = {1, 0};
  uint8_t record[12] = {};
  int32_t size = sizeof(record);
  const std::vector<std::string> lines =
      Traced([&] { FX_LoadEData(0x6F747044, address, record, &size, 0x12050000); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("1 = 1 address [1 0] size 4096 data", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].size(), std::string("1 = 1 address [1 0] size 4096 data").size() + 12 * 3);
}

TEST_F(HostTrace, QuietCallsAreCountedBeforeTheNextLine) {
  const std::vector<std::string> lines = Traced([] {
    {
      hosttrace::QuietCalls quiet;
      FX_GetCurrentPartID();
      FX_GetNextPartID(0);
    }
    FX_GetMaxLayers();
  });
  ASSERT_EQ(lines.size(), 3u);
  // Quiet calls still use up numbers: the two polls were 1 and 2, so the next call is 3.
  EXPECT_EQ(lines[0], "(2 calls of polls that found nothing changed, not written)");
  EXPECT_EQ(lines[1], "3 FX_GetMaxLayers(0x12050000)");
}

TEST_F(HostTrace, QuietCallsLastAreCountedAsTheTraceEnds) {
  const std::vector<std::string> lines = Traced([] {
    hosttrace::QuietCalls quiet;
    FX_GetCurrentPartID();
  });
  EXPECT_EQ(lines,
            std::vector<std::string>{"(1 call of polls that found nothing changed, not written)"});
}

TEST_F(HostTrace, AWriterThatTakesNoMoreEndsTheTrace) {
  KeptLines kept;
  hosttrace::Start(&kept, hosttrace::Header());
  kept.lines.clear();
  // The first call fills two places and the second call's opening line the third. Its return line
  // is refused, which turns the trace off, so the third call writes nothing.
  kept.room = 3;
  FX_GetCurrentPartID();
  FX_GetCurrentPartID();
  EXPECT_FALSE(hosttrace::IsOn());
  FX_GetCurrentPartID();
  EXPECT_EQ(kept.lines.size(), 3u);
}

// Off, the bridge hands out the host's own functions: nothing runs between.
TEST_F(HostTrace, OffTheBridgeCallsTheHostItself) {
  ASSERT_FALSE(hosttrace::IsOn());
  // This address is only compared, never called.
  const FARPROC host = reinterpret_cast<FARPROC>(0x1234);
  EXPECT_EQ(hosttrace::Around("FX_GetCurrentPartID", host), host);
  KeptLines kept;
  hosttrace::Start(&kept, hosttrace::Header());
  kept.lines.clear();
  EXPECT_NE(hosttrace::Around("FX_GetCurrentPartID", host), host);
  // Even while a trace runs, a name the trace does not know gets its function back unwrapped.
  EXPECT_EQ(hosttrace::Around("FX_NotAHostFunction", host), host);
}

}  // namespace
