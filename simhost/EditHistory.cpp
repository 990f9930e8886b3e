#include "simhost/EditHistory.h"

#include <cstring>
#include <utility>

namespace simhost {

namespace {

// The region records are the host's own; the stand-in host marks them so that
// a redraw request can be traced back to the regions it was handed.
constexpr uint8_t kRegionMark = 0x5A;

}  // namespace

void EditHistory::Reset() {
  depth_ = 0;
  refuseNextStart_ = false;
  openName_.clear();
  snapshot_.clear();
  undo_.clear();
  redo_.clear();
  cancelled_ = 0;
  layoutUpdates_ = 0;
  redraws_ = 0;
}

int32_t EditHistory::Start(const std::u16string& name) {
  if (refuseNextStart_) {
    refuseNextStart_ = false;
    return 0;
  }
  if (depth_++ > 0) return 1;
  openName_ = name;
  snapshot_ = documents_.All();
  return 1;
}

int32_t EditHistory::End() {
  if (depth_ == 0) return 0;
  if (--depth_ > 0) return 1;
  Edit edit;
  edit.name = std::move(openName_);
  edit.before = std::move(snapshot_);
  edit.after = documents_.All();
  undo_.push_back(std::move(edit));
  redo_.clear();
  openName_.clear();
  snapshot_.clear();
  return 1;
}

void EditHistory::Cancel() {
  if (depth_ == 0) return;
  // Cancelling any level discards the whole edit, as the host has one edit open.
  depth_ = 0;
  documents_.All() = std::move(snapshot_);
  snapshot_.clear();
  openName_.clear();
  ++cancelled_;
}

bool EditHistory::Undo() {
  if (IsOpen() || undo_.empty()) return false;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  documents_.All() = edit.before;
  redo_.push_back(std::move(edit));
  return true;
}

bool EditHistory::Redo() {
  if (IsOpen() || redo_.empty()) return false;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  documents_.All() = edit.after;
  undo_.push_back(std::move(edit));
  return true;
}

int32_t EditHistory::UpdateLayout(int32_t, int32_t) {
  ++layoutUpdates_;
  return 1;
}

int32_t EditHistory::GetCurrentRegions(void* region1, void* region2, void* region3) {
  // Sizes as the plug-in hands them over: 4, 8 and 20 bytes.
  if (region1 != nullptr) std::memset(region1, kRegionMark, 4);
  if (region2 != nullptr) std::memset(region2, kRegionMark, 8);
  if (region3 != nullptr) std::memset(region3, kRegionMark, 20);
  return 1;
}

void EditHistory::RedrawMusic(void*) { ++redraws_; }

}  // namespace simhost
