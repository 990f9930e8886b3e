// The table of the user's texts: blanks filled by number, the one rule for
// singular and plural, decimal counts, every entry well formed, and the
// texts that users, the guide and earlier releases know word for word.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "resources/FCTexts.h"

namespace {

// The numbers of the blanks a text holds, in the order they stand.
std::u16string BlanksOf(const char16_t* text) {
  // Repeats are kept and the order is that of the text: "{2} before {1}" gives "21" and "{1} and
  // {1}" gives "11". The tests run left to right and stop at the first mismatch, so the look ahead
  // does not pass the terminating zero.
  std::u16string numbers;
  for (const char16_t* at = text; at[0] != u'\0'; ++at)
    if (at[0] == u'{' && at[1] >= u'1' && at[1] <= u'9' && at[2] == u'}') numbers += at[1];
  return numbers;
}

// Every number from 1 to the highest appears.
bool BlanksWithoutGaps(const std::u16string& numbers) {
  // Starting from '0' lets a text without blanks pass, as the second loop then has nothing to look
  // for. For "13" the highest is 3, and the missing 2 makes the result false.
  char16_t highest = u'0';
  for (char16_t number : numbers) highest = number > highest ? number : highest;
  for (char16_t number = u'1'; number <= highest; ++number)
    if (numbers.find(number) == std::u16string::npos) return false;
  return true;
}

TEST(TextTable, BlanksAreFilledByTheirNumbersWhereverTheyStand) {
  EXPECT_EQ(FormatText(u"{2} before {1}", {u"one", u"two"}), u"two before one");
  EXPECT_EQ(FormatText(u"{1} and {1}", {u"x"}), u"x and x");
  // Only two values are given, so blank 3 becomes nothing and the spaces on both sides of it
  // remain.
  EXPECT_EQ(FormatText(u"a blank {3} without a value", {u"1", u"2"}), u"a blank  without a value");
  // Only a digit from 1 to 9 between braces is a blank.
  EXPECT_EQ(FormatText(u"{0} {x} {12} {1", {u"v"}), u"{0} {x} {12} {1");
  // Filling is a single pass over the text. A part name that happens to contain "{2}" therefore
  // appears as it was typed.
  EXPECT_EQ(FormatText(u"{1}", {u"{2}", u"not again"}), u"{2}") << "a value is not filled in again";
  // A null text gives an empty string. The cast selects the form that takes a pointer, as
  // FormatText also accepts an FCText.
  EXPECT_EQ(FormatText(static_cast<const char16_t*>(nullptr), {u"v"}), u"");
}

TEST(TextTable, TheFormForOneIsForExactlyOne) {
  EXPECT_EQ(FormatPlural(FCPluralText::kParts, 1, {DecimalText(1)}), u"1 part");
  // The count only selects the form, while the digits come from the value list, so both are
  // passed. Zero and negative counts take the plural: 0 gives "0 parts" and -1 gives "-1 parts".
  for (int32_t count : {0, 2, 5, -1, INT_MAX})
    EXPECT_EQ(FormatPlural(FCPluralText::kParts, count, {DecimalText(count)}),
              DecimalText(count) + u" parts");
  // Staff and staves show that each form is a text of its own and not a word with an ending added.
  EXPECT_EQ(FormatPlural(FCPluralText::kStaffCount, 1, {u"1"}), u"1 staff");
  EXPECT_EQ(FormatPlural(FCPluralText::kStaffCount, 2, {u"2"}), u"2 staves");
}

TEST(TextTable, CountsAreWrittenAsPercentDWritesThem) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(7), u"7");
  EXPECT_EQ(DecimalText(-41), u"-41");
  EXPECT_EQ(DecimalText(INT_MAX), u"2147483647");
  // INT_MIN has no positive counterpart in 32 bits, so a conversion that first negates the number
  // would overflow here.
  EXPECT_EQ(DecimalText(INT_MIN), u"-2147483648");
}

TEST(TextTable, EveryTextIsThereWithItsBlanksNumberedFromOne) {
  // Runs up to kCount, so an entry added before it is tested without a change here.
  for (uint16_t index = 0; index < static_cast<uint16_t>(FCText::kCount); ++index) {
    const char16_t* text = TextOf(static_cast<FCText>(index));
    SCOPED_TRACE("text " + std::to_string(index));
    // Stops the test on null, because the next checks read through the pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text[0], u'\0');
    EXPECT_TRUE(BlanksWithoutGaps(BlanksOf(text)));
  }
  // An index past the table gives an empty text and not null; building a string from null would be
  // undefined.
  EXPECT_EQ(std::u16string(TextOf(FCText::kCount)), u"") << "a name past the end";
}

// Both forms fill the same blanks: a count that changes the form never loses
// a value.
TEST(TextTable, BothFormsOfAPluralTextDifferAndHoldTheSameBlanks) {
  for (uint16_t index = 0; index < static_cast<uint16_t>(FCPluralText::kCount); ++index) {
    const FCPluralText text = static_cast<FCPluralText>(index);
    SCOPED_TRACE("plural text " + std::to_string(index));
    // The counts 1 and 2 are enough to reach both forms.
    const std::u16string one = PluralOf(text, 1);
    const std::u16string many = PluralOf(text, 2);
    EXPECT_FALSE(one.empty());
    EXPECT_NE(one, many);
    std::u16string oneBlanks = BlanksOf(one.c_str());
    std::u16string manyBlanks = BlanksOf(many.c_str());
    // Compared unsorted, so both forms must also hold their blanks in the same order: "12" against
    // "21" would fail.
    EXPECT_EQ(oneBlanks, manyBlanks);
    EXPECT_TRUE(BlanksWithoutGaps(oneBlanks));
  }
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct FixedText {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

// Lets GoogleTest print a row by its name when a check fails, instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const FixedText& row) { return out << row.name; }

class TheFixedTexts : public ::testing::TestWithParam<FixedText> {};

TEST_P(TheFixedTexts, StandWordForWord) { EXPECT_EQ(GetParam().text, GetParam().expected); }

// The texts are produced while the table is built, before the tests run, and each row becomes a
// test of its own. Texts with blanks are filled first, some in two steps: FormatPlural turns 1
// into "1 staff", which then fills a blank of the refusal message. Ampersands, dots and line
// breaks are part of what is compared, so a change of wording needs a change in its row.
INSTANTIATE_TEST_SUITE_P(
    Table, TheFixedTexts,
    ::testing::Values(
        FixedText{"MenuCommand", TextOf(FCText::kMenuCommand), u"Ostrel Copy Part Layout..."},
        FixedText{"MenuDescription", TextOf(FCText::kMenuDescription),
                  u"Copies a complete layout from another part in the document."},
        FixedText{"MenuThirdText", TextOf(FCText::kMenuThirdText), u"Copy Part Layout"},
        FixedText{"Caption", TextOf(FCText::kCopyDialogCaption), u"Ostrel Copy Part Layout"},
        FixedText{"PartLabel", TextOf(FCText::kPartLabel), u"Copy page layout from &part:"},
        FixedText{"RestsBox", TextOf(FCText::kRestsCheckbox), u"&Multi-measure Rests"},
        FixedText{"CopyButton", TextOf(FCText::kCopyButton), u"&Copy Layout"},
        FixedText{"CloseButton", TextOf(FCText::kCloseButton), u"C&lose"},
        FixedText{"ViewButton", TextOf(FCText::kViewButton), u"&View Selected"},
        FixedText{"ErrorCaption", TextOf(FCText::kErrorCaption), u"Error"},
        FixedText{"NoParts", TextOf(FCText::kNoPartsToCopyFrom), u"No parts to copy from"},
        FixedText{"NoCurrentPart", TextOf(FCText::kCurrentPartNotFound),
                  u"Error: Couldn't find current part!!!"},
        FixedText{"Score", TextOf(FCText::kScoreShown),
                  u"Current view is the score. (Can't copy to the score...)"},
        FixedText{"CurrentPart", FormatText(FCText::kCurrentPart, {u"Oboe"}),
                  u"Current part: Oboe"},
        FixedText{"UndoName", FormatText(FCText::kUndoNameOnePart, {u"Violin"}),
                  u"Copy Layout ( from Violin)"},
        FixedText{"StaffCountTitle", TextOf(FCText::kCantCopyCaption), u"Error - Can't Copy"},
        FixedText{
            "StaffCountMessage",
            FormatText(FCText::kStaffCountRefusal,
                       {u"Flute", FormatPlural(FCPluralText::kStaffCount, 1, {u"1"}),
                        FormatPlural(FCPluralText::kStaffCount, 2, {u"2"})}),
            u"The 'Flute' part has 1 staff.\nThis part has 2 staves.\n\nThe layout can only be "
            u"copied if the number of staves are identical in the source and destination parts."},
        FixedText{"RestsTitle", TextOf(FCText::kRestsErrorCaption), u"Multi-measure Rest Error"},
        FixedText{
            "RestsMessage",
            FormatText(FCText::kRestsRefusal,
                       {FormatPlural(FCPluralText::kRefusedMeasureNumbers, 1, {u"9"})}),
            u"The current part has note/rest entries in measure #9, where a multi-measure rest "
            u"needs to be placed.\n\nClear the measures that cover multi-measure rests before you "
            u"copy the layout."}),
    [](const ::testing::TestParamInfo<FixedText>& info) { return info.param.name; });

}  // namespace
