/*
 * Keeps the wording shown to users in two constant tables, single texts and singular/plural pairs,
 * and fills the numbered blanks in them. TextOf and PluralOf use the enum value directly as an
 * array index, so the rows must stand in enum order; the static assertions stop the build
 * otherwise. The formatting functions pass the text they look up to one scanner, which replaces
 * {1} to {9} with the caller's values. Numbers must be turned into text before they go into a
 * blank, which DecimalText does. Nothing here changes at run time, so calls may come in any order.
 */
#include "resources/FCTexts.h"

#include <cstddef>
#include <iterator>

namespace {

// The lookup goes by position and never reads the id; it is stored so that the compiler can check
// that the row stands in the right place.
struct TextEntry {
  FCText id;
  const char16_t* text;
};

// Both forms are whole phrases, because they can differ in more than an added s: "staff" and
// "staves", "is ready" and "are ready".
struct PluralEntry {
  FCPluralText id;
  const char16_t* one;   // for exactly one
  const char16_t* many;  // for every other count
};

// The words. The menu texts, titles, messages and undo name that users and
// the guide know stand here word for word, as every release has had them.
constexpr TextEntry kTexts[] = {
    {FCText::kMenuCommand, u"Ostrel Copy Part Layout..."},
    {FCText::kMenuDescription, u"Copies a complete layout from another part in the document."},
    {FCText::kMenuThirdText, u"Copy Part Layout"},

    {FCText::kCopyDialogCaption, u"Ostrel Copy Part Layout"},
    {FCText::kPartLabel, u"Copy page layout from &part:"},
    {FCText::kRestsCheckbox, u"&Multi-measure Rests"},
    {FCText::kCopyButton, u"&Copy Layout"},
    {FCText::kCloseButton, u"C&lose"},
    {FCText::kViewButton, u"&View Selected"},
    {FCText::kSeveralPartsButton, u"Copy to &Several Parts..."},
    {FCText::kCopyToPartsCaption, u"Copy Layout to Several Parts"},
    {FCText::kSourceLabel, u"Copy the layout &of:"},
    {FCText::kTargetLabel, u"&To these parts:"},
    {FCText::kSelectAllButton, u"Select &All"},
    {FCText::kSelectNoneButton, u"Select &None"},
    {FCText::kOkButton, u"OK"},

    {FCText::kErrorCaption, u"Error"},
    {FCText::kCantCopyCaption, u"Error - Can't Copy"},
    {FCText::kRestsErrorCaption, u"Multi-measure Rest Error"},
    {FCText::kNoUndoCaption, u"Copy Without Undo?"},
    {FCText::kPartlyCopiedCaption, u"Layout Partly Copied"},
    {FCText::kNotCopiedCaption, u"Parts Not Copied"},

    {FCText::kNoUndoQuestion,
     u"The host could not start an undoable edit, so this copy could not be undone with Edit > "
     u"Undo.\n\nCopy the layout anyway?"},
    {FCText::kOutOfMemory, u"There was not enough memory to copy the layout. Nothing was changed."},
    {FCText::kPartlyCopiedOnePart,
     u"The host did not accept all of the layout of '{1}'. Not copied: {2}.\n\nThe rest of the "
     u"layout was copied. {3}"},
    {FCText::kPartlyCopiedSeveralParts,
     u"The host did not accept all of the layout of '{1}'. The rest of the layout was copied. "
     u"{2}\n\nNot copied:"},
    {FCText::kCannotBeUndone, u"This copy cannot be undone."},

    {FCText::kStoppedByEsc,
     u"You pressed Esc, so the copy of the layout of '{1}' stopped before the next part."},
    {FCText::kStoppedOutOfMemory,
     u"There was not enough memory to copy all of the layout of '{1}'."},
    {FCText::kStoppedUnexpectedAnswer,
     u"Finale answered in a way this plug-in does not expect, so the copy of the layout of '{1}' "
     u"stopped."},
    {FCText::kOnePartStopped, u"{1}\n\n{2} was changed and cannot be undone: {3}."},
    {FCText::kSeveralPartsStopped, u"{1}\n\nWhat was copied cannot be undone:"},
    {FCText::kStoppedRowCopied, u"{1} \u2014 copied"},
    {FCText::kStoppedRowCopiedExcept, u"{1} \u2014 copied, but the host did not accept {2}"},
    {FCText::kStoppedRowPartlyCopied, u"{1} \u2014 partly copied: {2}"},
    {FCText::kStoppedRowNotCopied, u"{1} \u2014 not copied"},
    {FCText::kStepPages, u"pages"},
    {FCText::kStepRests, u"multi-measure rests"},
    {FCText::kStepMeasures, u"measure settings"},
    {FCText::kStepSystems, u"systems"},
    {FCText::kStepsCopied, u"its {1} were copied"},
    {FCText::kStepsPartlyCopied, u"its {1} were partly copied"},
    {FCText::kStepsNotCopied, u"its {1} were not"},
    {FCText::kListNext, u"{1}, {2}"},
    {FCText::kListLast, u"{1} and {2}"},

    {FCText::kStaffCountRefusal,
     u"The '{1}' part has {2}.\nThis part has {3}.\n\nThe layout can only be copied if the number "
     u"of staves are identical in the source and destination parts."},
    {FCText::kRestsRefusal,
     u"The current part has note/rest entries in {1}, where a multi-measure rest needs to be "
     u"placed.\n\nClear the measures that cover multi-measure rests before you copy the layout."},
    {FCText::kShownPartChanged,
     u"The part shown in the host changed while the question was open, so nothing was copied.\n\n"
     u"Copy again to copy the layout onto the part shown now."},
    {FCText::kUnexpectedAnswerRefusal,
     u"The layout could not be copied: Finale answered in a way this plug-in does not expect. "
     u"Nothing was changed."},

    {FCText::kReady, u"ready"},
    {FCText::kStaffCountDiffers, u"{1} ({2} has {3})"},
    {FCText::kEntriesUnderRests, u"notes under {1}'s multi-measure rests in {2}"},
    {FCText::kNotInDocument, u"not in the current document"},
    {FCText::kUnexpectedAnswer, u"cannot be read: Finale answered unexpectedly"},
    {FCText::kAlreadyHasLayout, u"already has {1}'s layout"},
    {FCText::kReadyWithCounts, u"ready: {1}, {2} {3}"},
    {FCText::kCountsAsNow, u"(as now)"},
    {FCText::kCountsNow, u"(now {1}, {2})"},

    {FCText::kNoPartsToCopyFrom, u"No parts to copy from"},
    {FCText::kCurrentPartNotFound, u"Error: Couldn't find current part!!!"},
    {FCText::kScoreShown, u"Current view is the score. (Can't copy to the score...)"},
    {FCText::kCurrentPart, u"Current part: {1}"},
    {FCText::kUndoNameOnePart, u"Copy Layout ( from {1})"},
    {FCText::kPartNameUnavailable, u"Not available (due to a bug)"},
    {FCText::kUnnamedPartPrefix, u"Part "},
    {FCText::kCopiedOnto, u"Copied {1}'s layout onto {2}."},
    {FCText::kPartlyCopiedOnto, u"Partly copied {1}'s layout onto {2}."},

    {FCText::kTraceOnStatus, u"Trace on: {1}"},

    {FCText::kVerdictRow, u"{1} \u2014 {2}"},
    {FCText::kVerdictRowBeingChecked, u"{1} \u2014 {2} (checking\u2026)"},
    {FCText::kRowBeingChecked, u"{1} \u2014 checking\u2026"},
    {FCText::kSelectSource, u"Select the part whose layout is to be copied"},
    {FCText::kNoPartsToCopyTo, u"No other parts to copy to"},
    {FCText::kCheckingParts, u"Checking parts\u2026 {1} of {2}"},
    {FCText::kNoPartsSelected, u"No parts selected ({1} of {2})"},
    {FCText::kReadyOfSelected, u"{1} of {2} {3}"},
    {FCText::kStatusAndAlreadyLaidOut, u"{1}; {2}."},
    {FCText::kCopyingPart, u"Copying {1}\u2026 {2} of {3}"},
    {FCText::kCopyCancelled, u"Copy cancelled; nothing was changed."},
    {FCText::kUndoNameSeveralParts, u"Copy Layout (from {1} to {2})"},
    {FCText::kRefusedPartLine, u"{1}: {2}"},
    {FCText::kCopiedToSomeParts, u"The layout of '{1}' was copied to {2}. {3}:"},
    {FCText::kNothingReady,
     u"No selected part was ready for the layout of '{1}', so nothing was copied:"},
    {FCText::kSourceUnreadable, u"The layout of '{1}' could not be read, so nothing was copied."},
};

// The {1} of a row is not necessarily the count. In kParts it takes the number itself, but in
// kMeasureNumbers it takes the measure numbers, so a count of 3 with the value "4, 5 and 9" gives
// "measures 4, 5 and 9".
constexpr PluralEntry kPlurals[] = {
    {FCPluralText::kParts, u"{1} part", u"{1} parts"},
    {FCPluralText::kStaffCount, u"{1} staff", u"{1} staves"},
    {FCPluralText::kPages, u"{1} page", u"{1} pages"},
    {FCPluralText::kSystems, u"{1} system", u"{1} systems"},
    {FCPluralText::kPartsAreReady, u"{1} part is ready", u"{1} parts are ready"},
    {FCPluralText::kSelectedParts, u"{1} selected part", u"{1} selected parts"},
    {FCPluralText::kIsReady, u"is ready", u"are ready"},
    {FCPluralText::kPartsNotReady, u"This part was not ready and was left as it was",
     u"These parts were not ready and were left as they were"},
    {FCPluralText::kAlreadyHaveLayout, u"{1} already has {2}'s layout",
     u"{1} already have {2}'s layout"},
    {FCPluralText::kUndoRestores, u"Edit > Undo restores the part as it was before the copy.",
     u"Edit > Undo restores the parts as they were before the copy."},
    {FCPluralText::kMeasureNumbers, u"measure {1}", u"measures {1}"},
    {FCPluralText::kRefusedMeasureNumbers, u"measure #{1}", u"measures {1}"},
    {FCPluralText::kRefusedPages, u"page {1}", u"pages {1}"},
    {FCPluralText::kRefusedStaffSystems, u"staff system {1}", u"staff systems {1}"},
    {FCPluralText::kRefusedFreezeRecords, u"freeze record of the staff system at measure {1}",
     u"freeze records of the staff systems at measures {1}"},
    {FCPluralText::kRefusedMultiMeasureRests, u"multi-measure rest at measure {1}",
     u"multi-measure rests at measures {1}"},
    {FCPluralText::kRefusedMeasureLayouts, u"layout of measure {1}", u"layout of measures {1}"},
    {FCPluralText::kKeptPages, u"the removal of page {1}", u"the removal of pages {1}"},
    {FCPluralText::kKeptStaffSystems, u"the removal of staff system {1}",
     u"the removal of staff systems {1}"},
    {FCPluralText::kKeptMultiMeasureRests, u"the removal of the multi-measure rest at measure {1}",
     u"the removal of the multi-measure rests at measures {1}"},
};

// Each entry stands at the place of its name.
template <typename Entry, size_t count>
constexpr bool EachAtItsPlace(const Entry (&entries)[count]) {
  // Stops at the first row out of place: with rows 3 and 4 swapped, index 3 finds id 4 and the
  // build fails.
  for (size_t index = 0; index < count; ++index)
    if (static_cast<size_t>(entries[index].id) != index) return false;
  return true;
}
// A text for every name, and two forms for every plural name, in the order
// of the names.
static_assert(std::size(kTexts) == static_cast<size_t>(FCText::kCount));
// The size check alone would accept two swapped rows, or one name given twice while another is
// left out, and a name would then yield the wrong text.
static_assert(EachAtItsPlace(kTexts));
// The array is declared without a size, so std::size counts the rows really written and a
// forgotten row shows up here.
static_assert(std::size(kPlurals) == static_cast<size_t>(FCPluralText::kCount));
static_assert(EachAtItsPlace(kPlurals));

}  // namespace

// The result is never null and points to a string literal, so the caller must not free it. Blanks
// such as {1} are still in it.
const char16_t* TextOf(FCText text) {
  const size_t index = static_cast<size_t>(text);
  // The index is unsigned, so this one comparison also catches a negative enum value, which
  // converts to a huge index.
  return index < std::size(kTexts) ? kTexts[index].text : u"";
}

// The count only picks the form and is not put into the text; the result still has its blanks.
const char16_t* PluralOf(FCPluralText text, int32_t count) {
  const size_t index = static_cast<size_t>(text);
  if (index >= std::size(kPlurals)) return u"";
  // Zero and negative counts take the plural form, as in "0 parts".
  return count == 1 ? kPlurals[index].one : kPlurals[index].many;
}

// Fills the blanks in a single pass over the template. Inserted values are not scanned again, so a
// part name that itself contains "{1}" appears unchanged. Blanks may stand in any order and may
// repeat; a null template gives an empty string.
std::u16string FormatText(const char16_t* text, std::initializer_list<std::u16string> values) {
  std::u16string filled;
  if (text == nullptr) return filled;
  for (const char16_t* at = text; *at != u'\0'; ++at) {
    // The order of the tests keeps the reads inside the string: each further unit is looked at
    // only after the one before it has matched and so was not the closing NUL. Just one digit from
    // 1 to 9 counts, so "{0}" and "{10}" are copied as ordinary text.
    const bool blank = at[0] == u'{' && at[1] >= u'1' && at[1] <= u'9' && at[2] == u'}';
    if (!blank) {
      filled += *at;
      continue;
    }
    // Blanks count from 1 and values from 0, so {2} takes the value at index 1.
    const size_t number = static_cast<size_t>(at[1] - u'1');
    // A blank without a value disappears: "{1} part" with no values becomes " part".
    if (number < values.size()) filled += values.begin()[number];
    // Skips two of the blank's three units; the loop's own increment skips the third.
    at += 2;
  }
  return filled;
}

// The result can serve as a value for another text, which is how a row such as "{1} — {2}" can be
// built from finished pieces.
std::u16string FormatText(FCText text, std::initializer_list<std::u16string> values) {
  return FormatText(TextOf(text), values);
}

// A count that should be visible must be passed twice, once to choose the form and once as a
// value: kParts with count 1 and the value "1" gives "1 part".
std::u16string FormatPlural(FCPluralText text, int32_t count,
                            std::initializer_list<std::u16string> values) {
  return FormatText(PluralOf(text, count), values);
}

// Writes plain digits without grouping, whatever the locale.
std::u16string DecimalText(int32_t value) {
  // Counted as unsigned, so that the most negative value has its digits too.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The longest result, -2147483648, takes 11 units. No NUL is stored, since the string is built
  // from a range.
  char16_t digits[12];
  // Starts one past the end, because the digits come out last one first and fill the buffer
  // backwards.
  size_t first = std::size(digits);
  // The body runs before the test, so that 0 yields "0" and not an empty string.
  do {
    // For 407 this stores 7, 0 and 4 at indexes 11, 10 and 9, which reads correctly from index 9
    // on.
    digits[--first] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // The sign goes in last because the buffer fills from right to left.
  if (value < 0) digits[--first] = u'-';
  return std::u16string(digits + first, digits + std::size(digits));
}
