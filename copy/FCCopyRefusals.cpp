#include "copy/FCCopyRefusals.h"

#include <algorithm>
#include <iterator>

#include "framework/data/FCBaseData.h"
#include "framework/data/FCCollectionData.h"
#include "resources/FCTexts.h"

namespace {

// The words for each kind, before one number or several.
const FCPluralText kKindWords[] = {
    FCPluralText::kRefusedPages,          FCPluralText::kRefusedStaffSystems,
    FCPluralText::kRefusedFreezeRecords,  FCPluralText::kRefusedMultiMeasureRests,
    FCPluralText::kRefusedMeasureLayouts,
};
// One pair of words for each kind of refused record.
static_assert(std::size(kKindWords) == FCCopyRefusals::kKindCount);

}  // namespace

const char* FCCopyRefusals::ClassName() const { return "FCCopyRefusals"; }

void FCCopyRefusals::Add(Kind kind, int32_t number) {
  if (kind < 0 || kind >= kKindCount) return;
  numbers[kind].push_back(number);
}

void FCCopyRefusals::AddFrom(Kind kind, const __FCCollectionData& records, int32_t first) {
  if (first < 0) return;
  for (int32_t index = first; index < records.GetCount(); ++index) {
    const __FCNoInciOther* record = dynamic_cast<const __FCNoInciOther*>(records.GetItemAt(index));
    if (record == nullptr) continue;
    // Multi-measure rests are numbered by their first measure, a signed word.
    const uint16_t number = record->GetRecordNumber();
    Add(kind, kind == kMultiMeasureRests ? static_cast<int16_t>(number) : number);
  }
}

void FCCopyRefusals::AppendRanges(const std::vector<int32_t>& numbers, FCString& text) {
  constexpr char16_t kEnDash = u'\u2013';
  for (size_t first = 0; first < numbers.size();) {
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

void FCCopyRefusals::Clear() {
  for (std::vector<int32_t>& list : numbers) list.clear();
}

void FCCopyRefusals::Describe(FCString& text) const {
  text.SetCString("");
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    const std::vector<int32_t>& list = numbers[kind];
    if (list.empty()) continue;
    if (text.GetLength() != 0) text.AppendCString("; ");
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
