// The seven entry points of the real DLL, as the host calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simhost/SimHost.h"
#include "tests/support/PluginFixture.h"

namespace {

using EnumerateRecord = simhost::PluginModule::EnumerateRecord;
using EnumerateRecordUTF16 = simhost::PluginModule::EnumerateRecordUTF16;

// Calls the plug-in's entry points directly through the fixture and checks return values, flag
// bits and record bytes. The records are filled with a pattern beforehand, so both a missing write
// and an unwanted one show up. The three texts below are compared in both record forms, whose
// rules differ: the narrow one is padded with NULs to its end, the wide one is written only up to
// its terminator.
const char kMenuText[] = "Ostrel Copy Part Layout...";
const char kDescription[] = "Copies a complete layout from another part in the document.";
const char kThirdText[] = "Copy Part Layout";

class EntryPoints : public PluginFixture {
 protected:
  // The reset precedes the base set-up, so it cannot wipe out anything the base sets up in the
  // host.
  void SetUp() override {
    simhost::SimHost::Get().Reset();
    PluginFixture::SetUp();
  }
};

// The narrow field as the plug-in must leave it: the text, then NULs to 64 bytes.
void ExpectNarrowField(const char (&field)[64], const char* text) {
  char expected[64];
  std::memset(expected, 0, sizeof(expected));
  // The copy is unbounded, so a text must stay under 64 characters; kDescription has 59, which
  // leaves five NULs to compare.
  std::memcpy(expected, text, std::strlen(text));
  EXPECT_EQ(std::memcmp(field, expected, sizeof(expected)), 0) << text;
}

// The wide field: the text widened, one NUL, and the filler untouched behind it.
void ExpectWideField(const char16_t (&field)[128], const char* text, char16_t filler) {
  const size_t length = std::strlen(text);
  // Going through unsigned char keeps a character of 0x80 or above from being sign-extended to
  // 0xFF80 and the like.
  for (size_t i = 0; i < length; ++i)
    EXPECT_EQ(field[i], static_cast<char16_t>(static_cast<unsigned char>(text[i]))) << i;
  EXPECT_EQ(field[length], u'\0');
  for (size_t i = length + 1; i < 128; ++i) EXPECT_EQ(field[i], filler) << "unit " << i;
}

TEST_F(EntryPoints, VersionAnswersTheInterfaceVersion) {
  EXPECT_EQ(Plugin().Version(0x12050000), 0x11000000u);
  EXPECT_EQ(Plugin().Version(0x10000000), 0x11000000u);
}

TEST_F(EntryPoints, InitSetsBitZeroOfTheFlagWordOnly) {
  // Bit 0 starts clear here and set in the second round, which tells setting the bit from toggling
  // or adding one.
  uint32_t flags = 0xF0F0F0F0;
  EXPECT_EQ(Plugin().Init(0, &flags), 1);
  EXPECT_EQ(flags, 0xF0F0F0F1u);
  flags = 1;
  EXPECT_EQ(Plugin().Init(0, &flags), 1);
  EXPECT_EQ(flags, 1u);
}

TEST_F(EntryPoints, MenuStatusIsAlwaysAvailable) {
  EXPECT_EQ(Plugin().GetMenuStatus(0), 1);
  EXPECT_EQ(Plugin().GetMenuStatus(7), 1);
}

TEST_F(EntryPoints, EnumerateFillsTheNarrowRecordForIndexZeroAndBelow) {
  // 0x0000FFFF counts as below zero only if the low 16 bits are read as a signed number, giving
  // -1; as 32 bits it would be 65535.
  for (uint32_t index : {0u, 0xFFFFFFFFu, 0x0000FFFFu}) {
    SCOPED_TRACE(index);
    EnumerateRecord record;
    std::memset(&record, 0xCC, sizeof(record));
    EXPECT_EQ(Plugin().Enumerate(0, index, &record), 1);
    ExpectNarrowField(record.menuText, kMenuText);
    ExpectNarrowField(record.description, kDescription);
    ExpectNarrowField(record.thirdText, kThirdText);
    EXPECT_EQ(record.word, 0u);
  }
}

TEST_F(EntryPoints, EnumerateWritesNothingForIndexOneOrMore) {
  // 0x7FFF is the largest positive value of a signed 16-bit index, the opposite end from the
  // 0xFFFF accepted above.
  for (uint32_t index : {1u, 2u, 0x7FFFu}) {
    EnumerateRecord record;
    std::memset(&record, 0xCC, sizeof(record));
    EnumerateRecord untouched = record;
    EXPECT_EQ(Plugin().Enumerate(0, index, &record), 0);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof(record)), 0);
  }
}

TEST_F(EntryPoints, WideEnumerateLeavesTheUnitsBehindEachTextUntouched) {
  EnumerateRecordUTF16 record;
  for (char16_t& unit : record.menuText) unit = 0xABCD;
  for (char16_t& unit : record.description) unit = 0xABCD;
  for (char16_t& unit : record.thirdText) unit = 0xABCD;
  record.word = 0xDEADBEEF;
  EXPECT_EQ(Plugin().EnumerateUTF16(0, 0, &record), 1);
  ExpectWideField(record.menuText, kMenuText, 0xABCD);
  ExpectWideField(record.description, kDescription, 0xABCD);
  ExpectWideField(record.thirdText, kThirdText, 0xABCD);
  EXPECT_EQ(record.word, 0u);
}

TEST_F(EntryPoints, WideEnumerateWritesNothingForAnyOtherIndex) {
  // 0xFFFFFFFF is refused here although the narrow call accepts it: the wide form takes zero
  // alone.
  for (uint32_t index : {1u, 0xFFFFFFFFu, 5u}) {
    SCOPED_TRACE(index);
    EnumerateRecordUTF16 record;
    std::memset(&record, 0x5A, sizeof(record));
    EnumerateRecordUTF16 untouched = record;
    EXPECT_EQ(Plugin().EnumerateUTF16(0, index, &record), 0);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof(record)), 0);
  }
}

TEST_F(EntryPoints, LoadingAndEnumeratingCallNoHostFunction) {
  uint32_t flags = 0;
  Plugin().Version(0x12050000);
  Plugin().Init(0, &flags);
  EnumerateRecordUTF16 record = {};
  Plugin().EnumerateUTF16(0, 0, &record);
  Plugin().GetMenuStatus(0);
  // The log is not cleared in this test, so host calls logged during set-up would count too.
  EXPECT_EQ(simhost::SimHost::Get().Log().Calls().size(), 0u);
}

}  // namespace
