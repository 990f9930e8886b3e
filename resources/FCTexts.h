// Every text of the plug-in that the user reads, in one table: the menu
// command, the dialogs' captions and controls (the dialog templates carry
// the same words, checked against this table), status lines and rows,
// message boxes and their captions, undo names, and the refusals that the
// copy prepares. Code names a text and fills in its blanks; it spells out
// no word of its own.
//
// A text may hold the blanks {1} to {9}, each filled in by FormatText with
// the value of its number. A text that depends on a count has two forms,
// one for exactly one and one for every other count, and PluralOf chooses
// between them: the plug-in's one rule for singular and plural.
//
// The table depends on nothing of the plug-in, so that every folder may
// name its texts (resources/FCTexts.cpp holds the words).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

enum class FCText : uint16_t {
  // The menu command, as FinaleExtensionEnumerate describes it.
  kMenuCommand,
  kMenuDescription,
  kMenuThirdText,

  // The dialog templates (resources/OstrelCopyPartLayout.rc).
  kCopyDialogCaption,
  kPartLabel,
  kRestsCheckbox,
  kCopyButton,
  kCloseButton,
  kViewButton,
  kSeveralPartsButton,
  kCopyToPartsCaption,
  kSourceLabel,
  kTargetLabel,
  kSelectAllButton,
  kSelectNoneButton,
  kOkButton,

  // Captions of the message boxes.
  kErrorCaption,
  kCantCopyCaption,
  kRestsErrorCaption,
  kNoUndoCaption,
  kPartlyCopiedCaption,
  kNotCopiedCaption,

  // Message boxes of both dialogs.
  kNoUndoQuestion,
  kOutOfMemory,
  // {1} the source, {2} what was not copied, {3} what Edit > Undo does.
  kPartlyCopiedOnePart,
  // {1} the source, {2} what Edit > Undo does; the parts and what the host
  // did not accept of each (kRefusedPartLine) are listed below it.
  kPartlyCopiedSeveralParts,
  kCannotBeUndone,

  // A copy without undo that stopped part-way. Why it stopped: {1} the source.
  kStoppedByEsc,
  kStoppedOutOfMemory,
  kStoppedUnexpectedAnswer,
  // {1} why, {2} the part, {3} how far each step got (kStepsCopied...).
  kOnePartStopped,
  // {1} why; the parts are listed below it (kStoppedRow...).
  kSeveralPartsStopped,
  // {1} a part; {2} what the host did not accept, or how far each step got.
  kStoppedRowCopied,
  kStoppedRowCopiedExcept,
  kStoppedRowPartlyCopied,
  kStoppedRowNotCopied,
  // The steps of a copy's write, and how far they got: {1} steps (kListNext,
  // kListLast).
  kStepPages,
  kStepRests,
  kStepMeasures,
  kStepSystems,
  kStepsCopied,
  kStepsPartlyCopied,
  kStepsNotCopied,
  // A list: {1} the items before, {2} the next one, or the last one.
  kListNext,
  kListLast,

  // The copy's refusals. {1} the source, {2} and {3} its and this part's staves.
  kStaffCountRefusal,
  // {1} the measures (kRefusedMeasureNumbers).
  kRestsRefusal,
  kShownPartChanged,
  kUnexpectedAnswerRefusal,

  // A verdict on one part of the several-parts dialog.
  kReady,
  // {1} its staves (kStaffCount), {2} the source, {3} the source's count.
  kStaffCountDiffers,
  // {1} the source, {2} the measures (kMeasureNumbers).
  kEntriesUnderRests,
  kNotInDocument,
  kUnexpectedAnswer,
  // {1} the source.
  kAlreadyHasLayout,
  // What a copy makes of a ready part: {1} pages, {2} systems (kPages,
  // kSystems), {3} the part's counts now (kCountsAsNow, kCountsNow).
  kReadyWithCounts,
  kCountsAsNow,
  // {1} pages, {2} systems.
  kCountsNow,

  // The copy dialog's status line and undo name.
  kNoPartsToCopyFrom,
  kCurrentPartNotFound,
  kScoreShown,
  kCurrentPart,
  kUndoNameOnePart,
  // A part's name where a host before UTF-16 names cannot give it.
  kPartNameUnavailable,
  // A part without a name: followed by its number.
  kUnnamedPartPrefix,
  // A copy that wrote the layout: {1} the source, {2} the part or parts.
  kCopiedOnto,
  kPartlyCopiedOnto,

  // Either dialog's status line while a diagnostic trace runs: {1} what it
  // says otherwise.
  kTraceOnStatus,

  // The several-parts dialog's rows: {1} the part, {2} its verdict.
  kVerdictRow,
  kVerdictRowBeingChecked,
  kRowBeingChecked,
  // Its status line.
  kSelectSource,
  kNoPartsToCopyTo,
  // {1} judged so far, {2} to judge.
  kCheckingParts,
  // {1} ready, {2} listed (kPartsAreReady).
  kNoPartsSelected,
  // {1} ready, {2} selected (kSelectedParts), {3} kIsReady.
  kReadyOfSelected,
  // {1} the status line as it is, {2} kAlreadyHaveLayout.
  kStatusAndAlreadyLaidOut,
  // {1} the part, {2} its place, {3} how many (kParts).
  kCopyingPart,
  kCopyCancelled,
  // {1} the source, {2} how many (kParts).
  kUndoNameSeveralParts,
  // Its boxes after a copy. {1} a part, {2} what the host did not accept.
  kRefusedPartLine,
  // {1} the source, {2} how many (kParts), {3} kPartsNotReady; the parts
  // are listed below it.
  kCopiedToSomeParts,
  // {1} the source; the parts are listed below it.
  kNothingReady,
  kSourceUnreadable,

  kCount
};

enum class FCPluralText : uint16_t {
  // {1} a count.
  kParts,
  kStaffCount,
  kPages,
  kSystems,
  kPartsAreReady,
  kSelectedParts,
  kIsReady,
  kPartsNotReady,
  // {1} a count, {2} the source.
  kAlreadyHaveLayout,
  kUndoRestores,
  // {1} measure numbers, runs joined by an en dash ("13–16, 41").
  kMeasureNumbers,
  kRefusedMeasureNumbers,
  // Records the host did not accept, by number as FCCopyRefusals lists them.
  kRefusedPages,
  kRefusedStaffSystems,
  kRefusedFreezeRecords,
  kRefusedMultiMeasureRests,
  kRefusedMeasureLayouts,
  // Records the copy deletes that the host kept, by number.
  kKeptPages,
  kKeptStaffSystems,
  kKeptMultiMeasureRests,

  kCount
};

// The text with its blanks as they stand; never null.
const char16_t* TextOf(FCText text);
// The form for `count`: the first for exactly one, the other for every other
// count (none included); never null.
const char16_t* PluralOf(FCPluralText text, int32_t count);

// A text with each blank {n} filled with the n-th value; a blank without a
// value is left out.
std::u16string FormatText(const char16_t* text, std::initializer_list<std::u16string> values = {});
std::u16string FormatText(FCText text, std::initializer_list<std::u16string> values = {});
// PluralOf(text, count), filled in as FormatText does.
std::u16string FormatPlural(FCPluralText text, int32_t count,
                            std::initializer_list<std::u16string> values = {});
// A count in decimal with a leading minus when negative, as "%d" writes it.
std::u16string DecimalText(int32_t value);
