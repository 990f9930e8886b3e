/*
 * Turns a verdict's kind, counts and blocked measures into text for the user, by filling blanks in
 * stored wordings. Describe gives the short reason, DescribeEffect adds page and system counts to
 * a ready part, and DescribeRefusal fills an error box's message and title. Describe and
 * DescribeEffect call each other, so which kinds each one handles itself matters.
 */
#include "copy/FCPartVerdict.h"

#include "copy/FCCopyRefusals.h"
#include "framework/data/FCPart.h"
#include "resources/FCTexts.h"

namespace {

// The text of an FCString, for filling in a blank.
std::u16string Units(const FCString& text) {
  // A std::u16string must not be built from a null pointer, so a null text becomes an empty
  // string.
  return text.GetUTF16() != nullptr ? std::u16string(text.GetUTF16()) : std::u16string();
}

void SetText(FCString& text, const std::u16string& units) { text.SetUTF16(units.c_str()); }

// "1 staff", "2 staves".
std::u16string Staves(int32_t count) {
  // The count is passed twice: as a number it picks the singular or plural wording, as text it
  // fills the blank.
  return FormatPlural(FCPluralText::kStaffCount, count, {DecimalText(count)});
}

// "measure 13", "measures 13–16, 41": ascending numbers, runs joined.
std::u16string Measures(FCPluralText words, const std::vector<int32_t>& measures) {
  // AppendRanges adds to what is there, so it starts from a fresh string. The wording follows the
  // number of measures, not of ranges: 13, 14, 15, 16 is the single range 13–16 but counts as
  // four, hence plural.
  FCString ranges;
  FCCopyRefusals::AppendRanges(measures, ranges);
  return FormatPlural(words, static_cast<int32_t>(measures.size()), {Units(ranges)});
}

}  // namespace

const char* FCPartVerdict::ClassName() const { return "FCPartVerdict"; }

void FCPartVerdict::Describe(const FCString& sourceName, FCString& text) const {
  // There is no default case: a kind added to the enum without a case here would leave the
  // caller's old text in place.
  switch (kind) {
    case kReady:
      text.SetUTF16(TextOf(FCText::kReady));
      return;
    case kStaffCountDiffers:
      SetText(text,
              FormatText(FCText::kStaffCountDiffers, {Staves(partStaffCount), Units(sourceName),
                                                      DecimalText(sourceStaffCount)}));
      return;
    case kEntriesUnderRests:
      SetText(text, FormatText(FCText::kEntriesUnderRests,
                               {Units(sourceName),
                                Measures(FCPluralText::kMeasureNumbers, blockedMeasures)}));
      return;
    case kUnavailable:
      text.SetUTF16(TextOf(FCText::kNotInDocument));
      return;
    case kAlreadyHasLayout:
      DescribeEffect(sourceName, text);
      return;
    case kUnexpectedAnswer:
      text.SetUTF16(TextOf(FCText::kUnexpectedAnswer));
      return;
  }
}

// Every text about a copy's effect on a part, together.
void FCPartVerdict::DescribeEffect(const FCString& sourceName, FCString& text) const {
  // This kind has to be answered before the fallback below, because Describe sends it back here
  // and the two would otherwise call each other without end.
  if (kind == kAlreadyHasLayout) {
    SetText(text, FormatText(FCText::kAlreadyHasLayout, {Units(sourceName)}));
    return;
  }
  // A ready verdict without counts still holds -1 in them, so it gets the plain wording instead of
  // numbers.
  if (kind != kReady || !HasCounts()) {
    Describe(sourceName, text);
    return;
  }
  // Both counts must match for the "as now" wording. With 3 pages and 4 systems in the source, a
  // part with 3 and 6 gets both its numbers shown, though only the systems differ.
  const bool asNow = partPageCount == sourcePageCount && partSystemCount == sourceSystemCount;
  SetText(text,
          FormatText(
              FCText::kReadyWithCounts,
              {FormatPlural(FCPluralText::kPages, sourcePageCount, {DecimalText(sourcePageCount)}),
               FormatPlural(FCPluralText::kSystems, sourceSystemCount,
                            {DecimalText(sourceSystemCount)}),
               asNow ? std::u16string(TextOf(FCText::kCountsAsNow))
                     : FormatText(FCText::kCountsNow,
                                  {DecimalText(partPageCount), DecimalText(partSystemCount)})}));
}

void FCPartVerdict::DescribeRefusal(const FCPart& source, FCString& message,
                                    FCString& title) const {
  switch (kind) {
    case kReady:
    // Never the one-part copy's: without the switch it reads the part shown.
    case kUnavailable:
    // Never the one-part copy's either: it copies without the comparison.
    case kAlreadyHasLayout:
      message.SetCString("");
      title.SetCString("");
      return;
    case kStaffCountDiffers: {
      FCString partName;
      source.GetDisplayName(partName);
      // The source's count comes before the part's here, the reverse of the order in Describe; the
      // arguments must stay in step with the blanks of each wording.
      SetText(message,
              FormatText(FCText::kStaffCountRefusal,
                         {Units(partName), Staves(sourceStaffCount), Staves(partStaffCount)}));
      title.SetUTF16(TextOf(FCText::kCantCopyCaption));
      return;
    }
    case kUnexpectedAnswer:
      DescribeUnexpectedAnswer(message, title);
      return;
    case kEntriesUnderRests:
      // One measure: "in measure #13"; more: "in measures 13–16, 41".
      SetText(message,
              FormatText(FCText::kRestsRefusal,
                         {Measures(FCPluralText::kRefusedMeasureNumbers, blockedMeasures)}));
      title.SetUTF16(TextOf(FCText::kRestsErrorCaption));
      return;
  }
}

void FCPartVerdict::DescribeUnexpectedAnswer(FCString& message, FCString& title) {
  message.SetUTF16(TextOf(FCText::kUnexpectedAnswerRefusal));
  title.SetUTF16(TextOf(FCText::kCantCopyCaption));
}
