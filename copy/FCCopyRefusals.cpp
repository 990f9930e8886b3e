/*
 * Keeps, for one destination part, the numbers of the records the host would not save or delete
 * and the progress of each write step, and turns both into text for the user. Plan resets both
 * before a write; a StepScope then sets its step's progress as it closes, while Add, AddFrom and
 * Delete collect numbers. The two are stored apart and joined only on reading: GetProgress lowers
 * a finished step to partly written when a kind belonging to it has numbers.
 */
#include "copy/FCCopyRefusals.h"

#include <algorithm>
#include <iterator>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"
#include "host/FinaleHost.h"
#include "resources/FCTexts.h"

namespace {

// The words for each kind, before one number or several.
const FCPluralText kKindWords[] = {
    FCPluralText::kRefusedPages,          FCPluralText::kRefusedStaffSystems,
    FCPluralText::kRefusedFreezeRecords,  FCPluralText::kRefusedMultiMeasureRests,
    FCPluralText::kRefusedMeasureLayouts, FCPluralText::kKeptPages,
    FCPluralText::kKeptStaffSystems,      FCPluralText::kKeptMultiMeasureRests,
};
// One pair of words for each kind of refused record.
static_assert(std::size(kKindWords) == FCCopyRefusals::kKindCount);

// The step that writes each kind of record.
constexpr FCCopyRefusals::Step kStepOfKind[] = {
    FCCopyRefusals::kPagesStep,   FCCopyRefusals::kSystemsStep,  FCCopyRefusals::kSystemsStep,
    FCCopyRefusals::kRestsStep,   FCCopyRefusals::kMeasuresStep, FCCopyRefusals::kPagesStep,
    FCCopyRefusals::kSystemsStep, FCCopyRefusals::kRestsStep,
};
// Checks the length only. The table is indexed by Kind, so its entries must follow the enum's
// order: kPagesNotRemoved is 5, and entry 5 is kPagesStep.
static_assert(std::size(kStepOfKind) == FCCopyRefusals::kKindCount);

// What each step writes, as the user knows it.
const FCText kStepWords[] = {
    FCText::kStepPages,
    FCText::kStepRests,
    FCText::kStepMeasures,
    FCText::kStepSystems,
};
// Indexed by Step, so the rests come before the measures here too; a swapped pair would still
// compile.
static_assert(std::size(kStepWords) == FCCopyRefusals::kStepCount);

// "pages", "pages and systems", "pages, measure settings and systems".
std::u16string ListOf(const std::vector<std::u16string>& items) {
  // Grows from the left: three items take the first as it is, join the second with kListNext and
  // the third with kListLast. Two items use kListLast alone, and none gives an empty string.
  std::u16string list;
  for (size_t index = 0; index < items.size(); ++index) {
    if (index == 0)
      list = items[index];
    else if (index + 1 == items.size())
      list = FormatText(FCText::kListLast, {list, items[index]});
    else
      list = FormatText(FCText::kListNext, {list, items[index]});
  }
  return list;
}

}  // namespace

const char* FCCopyRefusals::ClassName() const { return "FCCopyRefusals"; }

FCCopyRefusals::StepScope::StepScope(FCCopyRefusals& refusals, Step step)
    : refusals(refusals), step(step), writesBefore(hostbridge::AcceptedWriteCount()) {}

// Also runs while an exception unwinds. With neither Done nor an accepted write, the step keeps
// the value it had, which is kNotWritten after Plan.
FCCopyRefusals::StepScope::~StepScope() {
  if (done)
    refusals.steps[step] = kWritten;
  else if (hostbridge::AcceptedWriteCount() != writesBefore)
    refusals.steps[step] = kPartlyWritten;
}

void FCCopyRefusals::Add(Kind kind, int32_t number) {
  // kKindCount is refused as well, since it would index one past the last list.
  if (kind < 0 || kind >= kKindCount) return;
  numbers[kind].push_back(number);
}

void FCCopyRefusals::AddFrom(Kind kind, const __FCCollectionData& records, int32_t first) {
  if (first < 0) return;
  for (int32_t index = first; index < records.GetCount(); ++index) {
    const __FCNoInciOther* record = dynamic_cast<const __FCNoInciOther*>(records.GetItemAt(index));
    if (record != nullptr) AddNumbered(kind, *record);
  }
}

void FCCopyRefusals::Delete(Kind kind, __FCOther& record) {
  if (record.DeleteData()) return;
  const __FCNoInciOther* numbered = dynamic_cast<const __FCNoInciOther*>(&record);
  if (numbered != nullptr) AddNumbered(kind, *numbered);
}

void FCCopyRefusals::AddNumbered(Kind kind, const __FCNoInciOther& record) {
  // Multi-measure rests are numbered by their first measure, a signed word.
  const uint16_t number = record.GetRecordNumber();
  // The word 0xFFFF becomes -1 for a rest, but stays 65535 for the other kinds.
  const bool rest = kind == kMultiMeasureRests || kind == kMultiMeasureRestsNotRemoved;
  Add(kind, rest ? static_cast<int16_t>(number) : number);
}

void FCCopyRefusals::AppendRanges(const std::vector<int32_t>& numbers, FCString& text) {
  constexpr char16_t kEnDash = u'\u2013';
  for (size_t first = 0; first < numbers.size();) {
    // For 12, 13, 14, 20 the first run spans indexes 0 to 2 and gives "12–14"; the next starts at
    // index 3 and gives ", 20". A duplicate would break a run, hence the need for distinct
    // numbers.
    size_t last = first;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (first != 0) text.AppendCString(", ");
    text.AppendInteger(numbers[first]);
    if (last != first) {
      text.AppendCharacter(kEnDash);
      text.AppendInteger(numbers[last]);
    }
    first = last + 1;
  }
}

bool FCCopyRefusals::IsEmpty() const {
  for (const std::vector<int32_t>& list : numbers)
    if (!list.empty()) return false;
  return true;
}

void FCCopyRefusals::Clear() { Plan(true); }

// Needed before a handler's next run, because a StepScope that saw no accepted write would leave
// the earlier run's progress standing.
void FCCopyRefusals::Plan(bool withMultiMeasureRests) {
  for (std::vector<int32_t>& list : numbers) list.clear();
  for (Progress& progress : steps) progress = kNotWritten;
  withRests = withMultiMeasureRests;
}

FCCopyRefusals::Progress FCCopyRefusals::GetProgress(Step step) const {
  if (step < 0 || step >= kStepCount) return kNotWritten;
  // Only a finished step can be lowered by refusals; one that stopped early already says how far
  // it got.
  if (steps[step] != kWritten) return steps[step];
  for (int32_t kind = 0; kind < kKindCount; ++kind)
    if (kStepOfKind[kind] == step && !numbers[kind].empty()) return kPartlyWritten;
  return kWritten;
}

bool FCCopyRefusals::WroteAnything() const {
  // The stored values suffice here, as refusals never move a step to or from kNotWritten.
  for (int32_t step = 0; step < kStepCount; ++step)
    if (steps[step] != kNotWritten) return true;
  return false;
}

void FCCopyRefusals::DescribeProgress(FCString& text) const {
  // The steps by how far they got: written, partly written, not written.
  static const Progress kOrder[] = {kWritten, kPartlyWritten, kNotWritten};
  // Runs parallel to kOrder: the same index picks the progress and its clause.
  static const FCText kClauses[] = {FCText::kStepsCopied, FCText::kStepsPartlyCopied,
                                    FCText::kStepsNotCopied};
  std::u16string clauses;
  for (size_t group = 0; group < std::size(kOrder); ++group) {
    std::vector<std::u16string> names;
    for (int32_t step = 0; step < kStepCount; ++step)
      if (IsPlanned(static_cast<Step>(step)) &&
          GetProgress(static_cast<Step>(step)) == kOrder[group])
        names.push_back(TextOf(kStepWords[step]));
    // A group without steps adds no clause, so a fully accepted copy reads as one clause.
    if (names.empty()) continue;
    const std::u16string clause = FormatText(kClauses[group], {ListOf(names)});
    clauses = clauses.empty() ? clause : FormatText(FCText::kListNext, {clauses, clause});
  }
  text.SetUTF16(clauses.c_str());
}

void FCCopyRefusals::Describe(FCString& text) const {
  text.SetCString("");
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    const std::vector<int32_t>& list = numbers[kind];
    if (list.empty()) continue;
    if (text.GetLength() != 0) text.AppendCString("; ");
    // Works on a copy, so GetNumbers keeps the order of adding. Numbers 9, 4, 5, 4 become 4, 5, 9,
    // giving "4–5, 9" and a count of 3 for the choice between singular and plural.
    std::vector<int32_t> distinct(list);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    FCString ranges;
    AppendRanges(distinct, ranges);
    const int32_t count = static_cast<int32_t>(distinct.size());
    for (char16_t unit : FormatPlural(kKindWords[kind], count, {ranges.GetUTF16()}))
      text.AppendCharacter(unit);
  }
}
