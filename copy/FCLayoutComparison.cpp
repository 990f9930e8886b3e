#include "copy/FCLayoutComparison.h"

#include <cstring>
#include <utility>

#include "copy/FCPartLayout.h"
#include "copy/FCPartVerdict.h"

namespace {

// Whether the stored record is what the copy's save of `written` would leave:
// the same address, the same number of bytes and the same bytes.
bool SameRecord(const __FCOther& stored, const __FCOther& written) {
  const __FCOther::RecordAddress& at = stored.GetRecordAddress();
  const __FCOther::RecordAddress& to = written.GetRecordAddress();
  if (at.number != to.number || at.inci != to.inci) return false;
  const uint32_t size = written.GetLoadedSize();
  if (stored.GetLoadedSize() != size) return false;
  if (size == 0) return true;
  return std::memcmp(stored.GetDataPointer(), written.GetDataPointer(), size) == 0;
}

}  // namespace

FCLayoutComparison::FCLayoutComparison(const FCPartLayout& layout, Use use)
    : layout(layout), use(use) {
  BeginStage(kPages);
}

const char* FCLayoutComparison::ClassName() const { return "FCLayoutComparison"; }

void FCLayoutComparison::BeginStage(Stage nextStage) {
  stage = nextStage;
  next = 0;
  const bool keeping = use == kForTheWrite;
  switch (stage) {
    case kPages:
      walk.Begin(std::unique_ptr<__FCOther>(new FCPage()), keeping ? &pages : nullptr);
      break;
    case kSystems:
      walk.Begin(std::unique_ptr<__FCOther>(new FCStaffSystem()), keeping ? &systems : nullptr);
      break;
    case kRests:
      walk.Begin(std::unique_ptr<__FCOther>(new FCMultiMeasureRest()), keeping ? &rests : nullptr);
      break;
    case kFreezeSystems:
    case kMeasures:
    case kDone:
      return;
  }
  // Once something differs, the records are only counted or deleted.
  if (differs) walk.LocateOnly();
}

bool FCLayoutComparison::Step() {
  switch (stage) {
    case kPages:
      if (!WalkStep(layout.pages)) {
        pageCount = walk.GetCount();
        BeginStage(kSystems);
      }
      return false;
    case kSystems:
      if (!WalkStep(layout.systems)) {
        systemCount = walk.GetCount();
        BeginStage(kRests);
      }
      return false;
    case kRests:
      // Without the rests the copy reads none; a verdict needs no more once
      // something differs, the write needs every one to delete it.
      if (!layout.WithMultiMeasureRests() || (use == kCounting && differs) ||
          !WalkStep(layout.multiMeasureRests))
        BeginStage(kFreezeSystems);
      return false;
    case kFreezeSystems:
      if (differs || !StepFreezeSystem()) BeginStage(kMeasures);
      return false;
    case kMeasures:
      // The write needs every measure, read before its first write.
      if ((use == kCounting && differs) || !StepMeasure()) BeginStage(kDone);
      return stage == kDone;
    case kDone:
      return true;
  }
  return true;
}

void FCLayoutComparison::StepToTheEnd() {
  while (!Step()) {
  }
}

bool FCLayoutComparison::WalkStep(const __FCCollectionData& written) {
  if (!walk.Step()) {
    // The copy would save the source's records that the part lacks.
    if (walk.GetCount() < written.GetCount()) differs = true;
    return false;
  }
  if (!differs) {
    // Beyond the source's count the copy deletes the part's record.
    const __FCOther* source =
        dynamic_cast<const __FCOther*>(written.GetItemAt(walk.GetCount() - 1));
    const __FCOther* stored = walk.Current();
    if (source == nullptr || stored == nullptr || !SameRecord(*stored, *source)) differs = true;
    // From here on no byte of these records is compared.
    if (differs) walk.LocateOnly();
  }
  return true;
}

bool FCLayoutComparison::StepFreezeSystem() {
  const std::vector<int32_t>& last = layout.GetLastFreezeSystems();
  if (next >= last.size()) return false;
  const FCFreezeSystem* written = layout.freezeSystems.GetItemAt(last[next++]);
  if (written == nullptr) return true;
  // The copy saves it under its system's first measure, creating it there
  // when the part has none.
  FCFreezeSystem stored;
  if (!stored.Load(written->GetRecordNumber()) || !SameRecord(stored, *written)) differs = true;
  return true;
}

bool FCLayoutComparison::StepMeasure() {
  if (next >= static_cast<size_t>(layout.measures.GetCount())) return false;
  const FCMeasure* written = layout.measures.GetItemAt(static_cast<int32_t>(next++));
  std::unique_ptr<FCMeasure> stored(new FCMeasure());
  // A measure the part does not have is not written.
  if (written != nullptr && written->GetRecordNumber() != 0 &&
      stored->Load(written->GetRecordNumber())) {
    uint8_t before[FCMeasure::kSize30];
    const uint32_t size = stored->GetLoadedSize();
    std::memcpy(before, stored->GetDataPointer(), size);
    // Written in as the copy writes them: the write does the same again.
    FCPartLayout::CopyLayoutFields(*written, *stored);
    if (std::memcmp(before, stored->GetDataPointer(), size) != 0) differs = true;
  }
  if (use == kForTheWrite) measures.push_back(std::move(stored));
  return true;
}

void FCLayoutComparison::SetEffect(FCPartVerdict& verdict) const {
  verdict.sourcePageCount = layout.pages.GetCount();
  verdict.sourceSystemCount = layout.systems.GetCount();
  verdict.partPageCount = pageCount;
  verdict.partSystemCount = systemCount;
  verdict.kind = differs ? FCPartVerdict::kReady : FCPartVerdict::kAlreadyHasLayout;
}
