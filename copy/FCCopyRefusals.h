// What the host did not accept while a layout was written: the records of
// each kind that were not written, by number, and the text that tells the
// user about them. A copy goes on after a refused save, so the part then
// holds only some of the source's layout.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"

class __FCCollectionData;

class FCCopyRefusals : public __FCBase {
 public:
  // In the order the description names them.
  enum Kind { kPages, kStaffSystems, kFreezeRecords, kMultiMeasureRests, kMeasures, kKindCount };

  const char* ClassName() const override;

  // One record of the kind, by the number the user knows it by.
  void Add(Kind kind, int32_t number);
  // The elements of `records` from index `first` on: a SaveAll stopped there.
  void AddFrom(Kind kind, const __FCCollectionData& records, int32_t first);
  bool IsEmpty() const;
  // The numbers of one kind, in the order they were added.
  const std::vector<int32_t>& GetNumbers(Kind kind) const { return numbers[kind]; }
  void Clear();

  // Replaces the text with the kinds and numbers, for example
  // "pages 4–5; staff systems 12–14; multi-measure rest at measure 41".
  void Describe(FCString& text) const;

  // Appends ascending distinct numbers with runs of consecutive numbers
  // joined by an en dash: "4–5, 9".
  static void AppendRanges(const std::vector<int32_t>& numbers, FCString& text);

 private:
  std::vector<int32_t> numbers[kKindCount];
};
