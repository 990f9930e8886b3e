// What came of writing a layout into one part: how far each step of the
// write got, and the records of each kind that the host did not accept, by
// number, with the texts that tell the user about them. A copy goes on
// after a refused save, so the part then holds only some of the source's
// layout; a copy that stops inside its write (an exception) leaves the
// steps after it unwritten, which matters where no host edit takes the
// write back.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"

class __FCCollectionData;
class __FCNoInciOther;
class __FCOther;

class FCCopyRefusals : public __FCBase {
 public:
  // In the order the description names them: records not written, then
  // records the copy deletes that the host kept.
  enum Kind {
    kPages,
    kStaffSystems,
    kFreezeRecords,
    kMultiMeasureRests,
    kMeasures,
    kPagesNotRemoved,
    kStaffSystemsNotRemoved,
    kMultiMeasureRestsNotRemoved,
    kKindCount
  };
  // The steps of the write, in the order it makes them; the systems step
  // writes the staff systems and their freeze records.
  enum Step { kPagesStep, kRestsStep, kMeasuresStep, kSystemsStep, kStepCount };
  // How far a step got.
  enum Progress : uint8_t {
    kNotWritten,     // no record of it changed
    kPartlyWritten,  // some of its records changed, or the host refused some
    kWritten,        // done, and the host took all of it
  };

  // Marks a step of the write for the length of a scope: done when Done is
  // called before the scope ends; ended without it (an exception), partly
  // written when the host accepted any save or deletion meanwhile.
  class StepScope {
   public:
    StepScope(FCCopyRefusals& refusals, Step step);
    ~StepScope();
    void Done() { done = true; }

    // not copyable, not moveable
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

   private:
    FCCopyRefusals& refusals;
    Step step;
    uint32_t writesBefore;
    bool done = false;
  };

  const char* ClassName() const override;

  // One record of the kind, by the number the user knows it by.
  void Add(Kind kind, int32_t number);
  // The elements of `records` from index `first` on: a SaveAll stopped there.
  void AddFrom(Kind kind, const __FCCollectionData& records, int32_t first);
  // Deletes the record, and adds it when the host refuses.
  void Delete(Kind kind, __FCOther& record);
  bool IsEmpty() const;
  // The numbers of one kind, in the order they were added.
  const std::vector<int32_t>& GetNumbers(Kind kind) const { return numbers[kind]; }
  // Nothing refused and nothing written; every step planned.
  void Clear();
  // The same for a write with or without the multimeasure rests: the rests
  // step is left out of what the write makes without them.
  void Plan(bool withMultiMeasureRests);

  // The step as far as it got; a step done whose records the host refused
  // in part was written partly.
  Progress GetProgress(Step step) const;
  // A step the write makes (Plan).
  bool IsPlanned(Step step) const { return step != kRestsStep || withRests; }
  // Some record of the part was changed, or the host refused one.
  bool WroteAnything() const;

  // Replaces the text with the kinds and numbers, for example
  // "pages 4–5; staff systems 12–14; multi-measure rest at measure 41; the
  // removal of page 6".
  void Describe(FCString& text) const;
  // Replaces the text with how far each planned step got: "its pages were
  // copied, its systems were not", "its pages and measure settings were
  // copied, its systems were partly copied, its multi-measure rests were not".
  void DescribeProgress(FCString& text) const;

  // Appends ascending distinct numbers with runs of consecutive numbers
  // joined by an en dash: "4–5, 9".
  static void AppendRanges(const std::vector<int32_t>& numbers, FCString& text);

 private:
  // Adds the record by its number as the user knows it.
  void AddNumbered(Kind kind, const __FCNoInciOther& record);

  std::vector<int32_t> numbers[kKindCount];
  // Where each step got, refusals aside.
  Progress steps[kStepCount] = {};
  bool withRests = true;
};
