#include "simhost/EditHistory.h"

namespace simhost {

void EditHistory::Reset() {
  open_ = false;
  openName_.clear();
  committed_.clear();
}

int32_t EditHistory::Start(const std::u16string& name) {
  open_ = true;
  openName_ = name;
  return 1;
}

int32_t EditHistory::End() {
  if (open_) committed_.push_back(openName_);
  open_ = false;
  return 1;
}

void EditHistory::Cancel() { open_ = false; }

int32_t EditHistory::UpdateLayout(int32_t, int32_t) { return 1; }

int32_t EditHistory::GetCurrentRegions(void*, void*, void*) { return 1; }

void EditHistory::RedrawMusic(void*) {}

}  // namespace simhost
