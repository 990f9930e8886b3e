// The host's edits: named, undoable changes to the document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

class EditHistory {
 public:
  void Reset();

  int32_t Start(const std::u16string& name);
  int32_t End();
  void Cancel();

  int32_t UpdateLayout(int32_t one, int32_t zero);
  int32_t GetCurrentRegions(void* region1, void* region2, void* region3);
  void RedrawMusic(void* region);

  bool IsOpen() const { return open_; }
  const std::vector<std::u16string>& CommittedNames() const { return committed_; }

 private:
  bool open_ = false;
  std::u16string openName_;
  std::vector<std::u16string> committed_;
};

}  // namespace simhost
