// FCString: capacity steps, the null-buffer state, the byte-for-byte 8-bit
// mapping, integer text, appending and the 8-bit copy's lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "framework/core/FCString.h"

namespace {

// A null buffer reads as empty text here, so a comparison through this helper alone cannot tell a
// released string from an empty one. Tests that care about the difference also look at GetUTF16 or
// call ExpectWellFormed.
std::u16string Text(const FCString& s) {
  return s.GetUTF16() != nullptr ? std::u16string(s.GetUTF16()) : std::u16string();
}

// The buffer must hold exactly `length` units followed by the terminator.
void ExpectWellFormed(const FCString& s) {
  // A failed ASSERT returns from this helper, not from the calling test. It has to come first
  // because the checks below read through the pointer.
  ASSERT_NE(s.GetUTF16(), nullptr);
  EXPECT_GE(s.GetCapacity(), s.GetLength() + 1);
  EXPECT_EQ(s.GetUTF16()[s.GetLength()], 0);
  // Counting up to the first zero catches a stray terminator inside the text: the count would then
  // be smaller than the stored length.
  EXPECT_EQ(std::u16string(s.GetUTF16()).size(), s.GetLength());
}

TEST(FCString, NewStringIsEmptyWithTenUnitBuffer) {
  FCString s;
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_EQ(s.GetCapacity(), 10u);
  ASSERT_NE(s.GetUTF16(), nullptr);
  EXPECT_EQ(s.GetUTF16()[0], 0);
  EXPECT_STREQ(s.ClassName(), "FCString");
  EXPECT_EQ(s.userData, 0);
}

TEST(FCString, CapacityGrowsToNextMultipleOfTenAboveLength) {
  struct Case {
    uint32_t length;
    uint32_t capacity;
  };
  // The expected capacity is 10 * (length / 10 + 1) in integer division. Length 9 gives 10, since
  // nine units and the terminator just fit; length 10 needs an eleventh unit and gives 20.
  for (const Case& c : {Case{0, 10}, Case{1, 10}, Case{9, 10}, Case{10, 20}, Case{19, 20},
                        Case{20, 30}, Case{95, 100}}) {
    // A new string for each case, so that each capacity is reached in one step from the initial
    // ten units and not from what an earlier case left.
    FCString s;
    const std::string text(c.length, 'x');
    s.SetCString(text.c_str());
    EXPECT_EQ(s.GetCapacity(), c.capacity) << "length " << c.length;
    EXPECT_EQ(s.GetLength(), c.length);
    ExpectWellFormed(s);
  }
}

TEST(FCString, ExpandBufferKeepsTextAndNeverShrinks) {
  FCString s;
  s.SetCString("abc");
  struct Case {
    uint32_t n;
    uint32_t capacity;
  };
  // These cases share one string, so their order matters. The last one asks for 5 after the buffer
  // has grown to 30 and shows that a smaller request leaves the capacity alone.
  for (const Case& c :
       {Case{8, 10}, Case{9, 10}, Case{10, 20}, Case{19, 20}, Case{20, 30}, Case{5, 30}}) {
    s.ExpandBuffer(c.n);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << "n " << c.n;
    EXPECT_EQ(Text(s), u"abc");
    ExpectWellFormed(s);
  }
  // Empty text also keeps the large buffer; it is a null pointer that gives it up, as the null
  // test below shows.
  s.SetCString("");
  EXPECT_EQ(s.GetCapacity(), 30u);
}

TEST(FCString, ByteSizeBeyond32BitsIsAnAllocationFailure) {
  FCString s;
  s.SetCString("keep");
  // Even the smallest value is too large. 0x7FFFFFFF rounds up to 2147483650 units, which is
  // 4294967300 bytes, four more than 32 bits can count. A size computed in 32 bits would wrap to 4
  // and the allocation would seem to succeed.
  for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu}) {
    EXPECT_THROW(s.ExpandBuffer(n), std::bad_alloc) << "n " << n;
    // The string must come through the exception unchanged, which also lets the loop go on with
    // the same object.
    EXPECT_EQ(Text(s), u"keep");
    EXPECT_EQ(s.GetCapacity(), 10u);
  }
}

TEST(FCString, NullCStringReleasesBufferUntilNextSetter) {
  FCString s;
  s.SetCString("something");
  s.SetCString(nullptr);
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_EQ(s.GetCapacity(), 0u);
  EXPECT_EQ(s.GetUTF16(), nullptr);
  // The 8-bit text is an empty string and not null, even though the UTF-16 buffer is gone.
  EXPECT_STREQ(s.GetCString(), "");

  // Appending has to allocate a buffer first, and it starts again at the ten units of a new
  // string.
  s.AppendCString("ab");
  EXPECT_EQ(Text(s), u"ab");
  EXPECT_EQ(s.GetCapacity(), 10u);
  ExpectWellFormed(s);
}

TEST(FCString, EveryOperationWorksOnAStringWithoutBuffer) {
  FCString other;
  other.SetCString("xy");
  struct Case {
    const char* name;
    // The lambdas below capture nothing and so convert to plain function pointers. That is why the
    // second string is passed in as an argument.
    void (*apply)(FCString&, const FCString&);
    const char16_t* expected;
  };
  const Case cases[] = {
      {"AppendString", [](FCString& s, const FCString& o) { s.AppendString(o); }, u"xy"},
      {"AppendSelf", [](FCString& s, const FCString&) { s.AppendString(s); }, u""},
      {"AppendCharacter", [](FCString& s, const FCString&) { s.AppendCharacter(u'z'); }, u"z"},
      {"AppendInteger", [](FCString& s, const FCString&) { s.AppendInteger(-5); }, u"-5"},
      {"SetString", [](FCString& s, const FCString& o) { s.SetString(o); }, u"xy"},
      {"SetUTF16", [](FCString& s, const FCString&) { s.SetUTF16(u"q"); }, u"q"},
      {"SetUTF16Null", [](FCString& s, const FCString&) { s.SetUTF16(nullptr); }, u""},
      {"SetInteger", [](FCString& s, const FCString&) { s.SetInteger(3); }, u"3"},
  };
  // ExpectWellFormed rejects a null buffer, so each operation must leave an allocated one even
  // when the result is empty. This holds for AppendSelf and for SetUTF16 with null, unlike
  // SetCString with null.
  for (const Case& c : cases) {
    FCString s;
    s.SetCString(nullptr);
    c.apply(s, other);
    EXPECT_EQ(Text(s), c.expected) << c.name;
    ExpectWellFormed(s);
  }
  // Now the string without a buffer is the source: setting from it empties the target, and
  // appending it adds nothing.
  FCString empty;
  empty.SetCString(nullptr);
  FCString target;
  target.SetCString("old");
  target.SetString(empty);
  EXPECT_EQ(Text(target), u"");
  target.AppendString(empty);
  EXPECT_EQ(Text(target), u"");
  ExpectWellFormed(target);
}

TEST(FCString, EightBitTextMapsByteForByteBothWays) {
  // Every non-zero byte value becomes the unit of the same unsigned value.
  char all[256];
  // Values from 128 up are negative where char is signed. Widening them without going through
  // unsigned char would turn 0xE9 into 0xFFE9 instead of 0x00E9.
  for (int i = 1; i < 256; ++i) all[i - 1] = static_cast<char>(i);
  all[255] = '\0';
  FCString s;
  s.SetCString(all);
  ASSERT_EQ(s.GetLength(), 255u);
  for (uint32_t i = 0; i < 255; ++i) EXPECT_EQ(s.GetUTF16()[i], i + 1) << "byte " << i + 1;
  // Comparing 256 bytes takes in the terminator after the 255 characters.
  EXPECT_EQ(std::memcmp(s.GetCString(), all, 256), 0);

  s.SetCString("\xE9");
  EXPECT_EQ(s.GetUTF16()[0], 0x00E9);
  EXPECT_STREQ(s.GetCString(), "\xE9");

  s.AppendCString("\xFF");
  EXPECT_EQ(Text(s), std::u16string(u"\u00E9\u00FF"));
}

TEST(FCString, EightBitCopyKeepsLowByteOfEachUnit) {
  FCString s;
  // The low bytes are 0x52, 0x41, 0xE9, 0x41 and 0x00. U+0152 and U+FF41 thus come out as other
  // characters, with no substitute and no error.
  s.SetUTF16(u"\u0152A\u00E9\uFF41\u0100");
  const char* narrow = s.GetCString();
  ASSERT_EQ(std::strlen(narrow), 4u);  // U+0100 drops to 0x00 and ends the 8-bit text
  EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0x52);
  EXPECT_EQ(narrow[1], 'A');
  EXPECT_EQ(static_cast<unsigned char>(narrow[2]), 0xE9);
  EXPECT_EQ(static_cast<unsigned char>(narrow[3]), 0x41);
}

TEST(FCString, SettersStopAtFirstZero) {
  FCString s;
  const char16_t wide[] = {u'a', u'b', 0, u'c', 0};
  s.SetUTF16(wide);
  EXPECT_EQ(Text(s), u"ab");
  EXPECT_EQ(s.GetLength(), 2u);
  s.SetCString("xy\0z");
  EXPECT_EQ(s.GetLength(), 2u);
  // Unlike SetCString with null, this leaves an empty string that still has its buffer, as the
  // check below requires.
  s.SetUTF16(nullptr);
  EXPECT_EQ(s.GetLength(), 0u);
  ExpectWellFormed(s);
}

// Texts in a buffer of the host's that need not end in a terminator: each
// case's units fill a heap block of exactly the limit, so that a read past
// it is a fault the sanitizer reports.
TEST(FCString, BoundedSettersReadNoFurtherThanTheLimitAndCutBetweenCodePoints) {
  struct Case {
    const char* what;
    std::u16string units;  // the buffer's contents, exactly `limit` units
    std::u16string text;   // what the string holds afterwards
  };
  // The pair is put together as 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E, from the offsets of the
  // two units above 0xD800 and 0xDC00.
  const char16_t lead = 0xD834, trail = 0xDD1E;  // U+1D11E, the G clef
  // A lead unit is dropped when the limit cuts off its partner, so "Horn " and a lead go in as six
  // units and come out as five. A lone trail unit is kept. The explicit lengths keep the zeros
  // inside the literals.
  const Case cases[] = {
      {"a terminator within the buffer", std::u16string(u"Oboe\0xyz", 8), u"Oboe"},
      {"no terminator", u"Clarinet", u"Clarinet"},
      {"a pair that fits", std::u16string(u"Horn") + lead + trail,
       std::u16string(u"Horn") + lead + trail},
      {"a pair cut by the limit", std::u16string(u"Horn ") + lead, u"Horn "},
      {"a lone trail unit last", std::u16string(u"Horn ") + trail,
       std::u16string(u"Horn ") + trail},
      {"an empty buffer", std::u16string(u"\0", 1), u""},
  };
  for (const Case& c : cases) {
    const uint32_t limit = static_cast<uint32_t>(c.units.size());
    std::unique_ptr<char16_t[]> wide(new char16_t[limit]);
    std::copy(c.units.begin(), c.units.end(), wide.get());
    FCString s;
    s.SetUTF16(wide.get(), limit);
    EXPECT_EQ(Text(s), c.text) << c.what;
    ExpectWellFormed(s);

    std::unique_ptr<char[]> narrow(new char[limit]);
    // Here the surrogates become ordinary non-zero bytes, 0xD834 giving 0x34. The case cut to five
    // units in UTF-16 therefore keeps all six characters in 8-bit form.
    for (uint32_t i = 0; i < limit; ++i) narrow[i] = static_cast<char>(c.units[i] & 0xFF);
    s.SetCString(narrow.get(), limit);
    // Without a zero in the block, find returns the end and the expected length is the whole
    // limit.
    const size_t bytes = std::find(narrow.get(), narrow.get() + limit, '\0') - narrow.get();
    EXPECT_EQ(s.GetLength(), bytes) << c.what << ", 8-bit: no cut, a byte is a character";
    ExpectWellFormed(s);
  }
  FCString s;
  s.SetCString("old");
  s.SetUTF16(nullptr, 4);
  EXPECT_EQ(Text(s), u"");
  // With a limit, a null 8-bit pointer leaves an empty string with a buffer, whereas the
  // one-argument form releases the buffer.
  s.SetCString(nullptr, 4);
  ExpectWellFormed(s);
}

TEST(FCString, SetUTF16FromItsOwnTextIsSafe) {
  // Nine units fill a ten-unit buffer, so setting them again reallocates.
  FCString s;
  s.SetCString("abcdefghi");
  // The source lies inside the string's own buffer, so the setter must not free or overwrite that
  // buffer before it has taken the text.
  s.SetUTF16(s.GetUTF16());
  EXPECT_EQ(Text(s), u"abcdefghi");
  // Source and destination may overlap here, shifted by two units; the seven remaining units must
  // still arrive in order.
  s.SetUTF16(s.GetUTF16() + 2);
  EXPECT_EQ(Text(s), u"cdefghi");
  ExpectWellFormed(s);
}

TEST(FCString, SetStringCopiesText) {
  FCString source;
  source.SetUTF16(u"Flute \u0152");
  FCString copy;
  // The old text is 20 units and the new one 7, so a missing terminator or an old length would
  // show in the checks.
  copy.SetCString("longer old text here");
  copy.SetString(source);
  EXPECT_EQ(Text(copy), u"Flute \u0152");
  EXPECT_EQ(copy.GetLength(), 7u);
  ExpectWellFormed(copy);
  source.SetCString("changed");
  EXPECT_EQ(Text(copy), u"Flute \u0152");  // a copy, not a share

  // Room is made for one unit more than the text: 9 units give 20.
  FCString nine;
  nine.SetCString("123456789");
  FCString target;
  target.SetString(nine);
  EXPECT_EQ(target.GetCapacity(), 20u);
}

TEST(FCString, SetStringWithItselfKeepsText) {
  FCString s;
  s.SetUTF16(u"Oboe \u00E9");
  // Source and destination are one object: clearing the destination before copying would lose the
  // text.
  s.SetString(s);
  EXPECT_EQ(Text(s), u"Oboe \u00E9");
  EXPECT_EQ(s.GetLength(), 6u);
  ExpectWellFormed(s);
}

TEST(FCString, IntegerTextIsAsPercentD) {
  struct Case {
    int32_t value;
    const char16_t* text;
  };
  // INT32_MIN is the special case: its positive value does not fit in 32 signed bits, so its
  // digits cannot be had by negating it as an int32_t.
  for (const Case& c :
       {Case{0, u"0"}, Case{7, u"7"}, Case{-1, u"-1"}, Case{10, u"10"}, Case{-305, u"-305"},
        Case{INT32_MAX, u"2147483647"}, Case{INT32_MIN, u"-2147483648"}}) {
    FCString s;
    s.SetCString("previous");
    s.SetInteger(c.value);
    EXPECT_EQ(Text(s), c.text) << c.value;
    ExpectWellFormed(s);
  }
}

TEST(FCString, AppendIntegerAppendsItsDigits) {
  FCString s;
  s.SetCString("Part ");
  s.AppendInteger(12);
  EXPECT_EQ(Text(s), u"Part 12");
  EXPECT_EQ(s.GetLength(), 7u);
  s.AppendInteger(INT32_MIN);
  EXPECT_EQ(Text(s), u"Part 12-2147483648");
  ExpectWellFormed(s);
}

TEST(FCString, AppendsGrowInStepsOfTen) {
  FCString s;
  std::u16string expected;
  for (uint32_t i = 1; i <= 25; ++i) {
    const char16_t unit = static_cast<char16_t>(u'a' + i % 26);
    s.AppendCharacter(unit);
    expected += unit;
    // Integer division gives the steps: (9 + 10) / 10 is 1 and the capacity 10, while (10 + 10) /
    // 10 is 2 and the capacity 20.
    EXPECT_EQ(s.GetCapacity(), 10 * ((i + 10) / 10)) << "length " << i;
  }
  EXPECT_EQ(Text(s), expected);
  // A null pointer appends nothing and keeps the text, although SetCString would release the
  // buffer for it.
  s.AppendCString(nullptr);
  s.AppendCString("");
  EXPECT_EQ(Text(s), expected);
  FCString tail;
  tail.SetUTF16(u"\u0152\u00E9");
  s.AppendString(tail);
  EXPECT_EQ(Text(s), expected + u"\u0152\u00E9");
  ExpectWellFormed(s);
}

TEST(FCString, AppendingStringToItselfDoublesText) {
  // 5 fits without growing; 9 and 10 make the buffer move under the copy.
  for (uint32_t length : {0u, 1u, 5u, 9u, 10u, 19u, 37u}) {
    std::u16string text;
    for (uint32_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'A' + i % 26);
    FCString s;
    s.SetUTF16(text.c_str());
    // The string is both source and destination, so the length to copy must be the one from before
    // the append, and the source must be found again if the buffer moves.
    s.AppendString(s);
    EXPECT_EQ(Text(s), text + text) << "length " << length;
    EXPECT_EQ(s.GetLength(), 2 * length);
    ExpectWellFormed(s);
  }
}

TEST(FCString, EightBitCopyKeepsOldTextUntilNextGetCString) {
  FCString s;
  s.SetCString("first");
  const char* first = s.GetCString();
  s.SetCString("second text");
  s.AppendCharacter(u'!');
  // The old pointer must be read before the next GetCString call, which may replace the copy it
  // points to. Setting and appending in between do not touch that copy.
  EXPECT_STREQ(first, "first");
  const char* second = s.GetCString();
  EXPECT_STREQ(second, "second text!");
  FCString empty;
  EXPECT_STREQ(empty.GetCString(), "");
}

}  // namespace
