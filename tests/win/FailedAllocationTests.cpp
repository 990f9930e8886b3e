// Allocations that fail while a dialog of the real plug-in reloads its parts
// or measures a list, each allocation of the message in turn. The judging
// of the several-parts dialog never works on parts the dialog freed (freed
// memory poisoned), the copy dialog's rows never stand for a part they do
// not show, and every device context is given back with the font it had.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/common/LargeOrchestra.h"
#include "tests/support/ImportSlot.h"
#include "tests/win/AllocationCountdown.h"
#include "tests/win/FreedMemoryWatch.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessagePump;
using simhost::SimPart;

typedef std::vector<std::u16string> Rows;

// The plug-in's device contexts while the object lives: each GetDC and
// ReleaseDC, and each SelectObject (a selection and its undoing make two).
class DeviceContextCount {
 public:
  explicit DeviceContextCount(HMODULE plugin)
      : getSlot_(ImportSlot(plugin, "user32.dll", "GetDC")),
        releaseSlot_(ImportSlot(plugin, "user32.dll", "ReleaseDC")),
        selectSlot_(ImportSlot(plugin, "gdi32.dll", "SelectObject")) {
    current_ = this;
    if (!IsInstalled()) return;
    realGet_ = reinterpret_cast<GetFn>(ReplaceImport(getSlot_, reinterpret_cast<void*>(&Get)));
    realRelease_ =
        reinterpret_cast<ReleaseFn>(ReplaceImport(releaseSlot_, reinterpret_cast<void*>(&Release)));
    realSelect_ =
        reinterpret_cast<SelectFn>(ReplaceImport(selectSlot_, reinterpret_cast<void*>(&Select)));
  }
  ~DeviceContextCount() {
    if (IsInstalled()) {
      ReplaceImport(getSlot_, reinterpret_cast<void*>(realGet_));
      ReplaceImport(releaseSlot_, reinterpret_cast<void*>(realRelease_));
      ReplaceImport(selectSlot_, reinterpret_cast<void*>(realSelect_));
    }
    current_ = nullptr;
  }
  DeviceContextCount(const DeviceContextCount&) = delete;  // owns the patched slots
  DeviceContextCount& operator=(const DeviceContextCount&) = delete;

  bool IsInstalled() const {
    return getSlot_ != nullptr && releaseSlot_ != nullptr && selectSlot_ != nullptr;
  }
  void Reset() { gets_ = releases_ = selects_ = 0; }
  int Gets() const { return gets_; }
  int Releases() const { return releases_; }
  int Selects() const { return selects_; }

 private:
  typedef HDC(WINAPI* GetFn)(HWND);
  typedef int(WINAPI* ReleaseFn)(HWND, HDC);
  typedef HGDIOBJ(WINAPI* SelectFn)(HDC, HGDIOBJ);

  static HDC WINAPI Get(HWND window) {
    HDC dc = current_->realGet_(window);
    if (dc != nullptr) ++current_->gets_;
    return dc;
  }
  static int WINAPI Release(HWND window, HDC dc) {
    ++current_->releases_;
    return current_->realRelease_(window, dc);
  }
  static HGDIOBJ WINAPI Select(HDC dc, HGDIOBJ object) {
    ++current_->selects_;
    return current_->realSelect_(dc, object);
  }

  void** getSlot_;
  void** releaseSlot_;
  void** selectSlot_;
  GetFn realGet_ = nullptr;
  ReleaseFn realRelease_ = nullptr;
  SelectFn realSelect_ = nullptr;
  int gets_ = 0;
  int releases_ = 0;
  int selects_ = 0;
  static inline DeviceContextCount* current_ = nullptr;
};

// A poll of the dialog, as its timer delivers it.
void Poll(const DialogDriver& dialog, WPARAM timer) {
  SendMessageW(dialog.Window(), WM_TIMER, timer, 0);
}

class FailedAllocations : public PluginHostFixture {
 protected:
  // Takes the part out of the current document, or puts it back.
  void TogglePart(uint16_t id) {
    std::vector<SimPart>& parts = Host().Documents().Current().parts;
    for (auto part = parts.begin(); part != parts.end(); ++part)
      if (part->id == id) {
        away_ = *part;
        parts.erase(part);
        return;
      }
    parts.push_back(away_);
  }

  SimPart away_;
};

// The several-parts dialog judges a slice at a time; a part come or gone
// makes the next poll reload the parts the judging works on.
TEST_F(FailedAllocations, TheJudgingNeverWorksOnPartsTheDialogFreed) {
  copytest::OrchestraShape shape;
  shape.parts = 5;
  shape.measures = 1600;
  shape.notesEvery = 0;
  OpenDocument(copytest::LargeOrchestra(shape));
  StartPlugin();
  DialogDriver copy = Invoke();
  ASSERT_TRUE(copy.IsOpen());
  SendMessageW(copy.Window(), WM_COMMAND, MAKEWPARAM(IDC_SEVERAL_PARTS_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(copy.Item(IDC_SEVERAL_PARTS_BUTTON)));
  DialogDriver several = DialogDriver::Newest(IDD_COPY_TO_PARTS);
  ASSERT_TRUE(several.IsOpen());
  const auto judging = [&] {
    for (const std::u16string& row : several.Rows(IDC_TARGET_LIST))
      if (row.find(u"checking") != std::u16string::npos) return true;
    return false;
  };
  const auto judgeToTheEnd = [&] {
    for (int tick = 0; tick < 100 && judging(); ++tick) Poll(several, kSeveralPartsPollTimer);
  };
  judgeToTheEnd();
  const Rows withPart5 = several.Rows(IDC_TARGET_LIST);
  TogglePart(5);
  Poll(several, kSeveralPartsPollTimer);
  ASSERT_TRUE(judging()) << "judged in one slice";
  judgeToTheEnd();
  const Rows withoutPart5 = several.Rows(IDC_TARGET_LIST);
  ASSERT_NE(withPart5, withoutPart5);

  FreedMemoryWatch freed(Plugin().Handle());
  AllocationCountdown allocations(Plugin().Handle());
  ASSERT_TRUE(freed.IsInstalled() && allocations.IsInstalled());
  // The allocations of the poll from the parts' reload until the judging
  // switches the host's part the first time.
  size_t seen = 0;
  bool switched = false;
  const auto beforeTheJudging = [&] {
    const std::vector<simhost::HostCall>& calls = Log().Calls();
    for (; seen < calls.size(); ++seen) switched |= calls[seen].function == "FX_SetCurrentPartID";
    return !switched;
  };
  const auto failingPoll = [&](int n) {
    Log().Clear();
    seen = 0;
    switched = false;
    allocations.FailAt(n, beforeTheJudging);
    Poll(several, kSeveralPartsPollTimer);
    allocations.Stop();
  };
  TogglePart(5);
  failingPoll(0);
  const int total = allocations.Seen();
  ASSERT_GE(total, 10);
  judgeToTheEnd();
  ASSERT_EQ(several.Rows(IDC_TARGET_LIST), withPart5);

  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    // Judging the parts as they are now, and not done yet.
    TogglePart(5);
    Poll(several, kSeveralPartsPollTimer);
    ASSERT_TRUE(judging());
    TogglePart(5);
    failingPoll(n);
    // Judged again on the parts there are, whatever the failure left.
    judgeToTheEnd();
    EXPECT_EQ(several.Rows(IDC_TARGET_LIST), withPart5);
    EXPECT_EQ(HostCurrentPart(), 1);
    EXPECT_EQ(freed.Faults(), 0);
    if (HasFailure()) return;
  }
}

// The copy dialog ---------------------------------------------------------------------------

// Oboe (2) is shown; Flute (1) has a layout of its own, which a copy from
// any other part would not give Oboe.
DocumentBuilder Quartet() {
  DocumentBuilder builder;
  builder.Score().Staves({1}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(1, "Flute in C, first desk").Staves({1}).Pages(3).Measures(8).Systems(4, 2);
  builder.Part(2, "Oboe").Staves({1}).Pages(1).Measures(8).Systems(1, 8);
  builder.Part(3, "Clarinet in B-flat").Staves({1}).Pages(2).Measures(8).Systems(2, 4);
  builder.Part(4, "Horn in F").Staves({1}).Pages(1).Measures(8).Systems(8, 1);
  builder.CurrentPart(2);
  return builder;
}

// After a reload that failed, the row the person selects copies the part it
// shows, or nothing: never a part the failure left in its place.
TEST_F(FailedAllocations, TheCopyDialogsRowsStandForTheirPartsOrForNone) {
  OpenDocument(Quartet());
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  ASSERT_EQ(dialog.Rows(IDC_PART_LIST)[0], u"Flute in C, first desk");
  const auto oboe = [&] { return Host().Documents().Current().FindPart(2)->records; };
  const simhost::RecordMap oboeBefore = oboe();
  const auto copyRowZero = [&] {
    SendMessageW(dialog.Item(IDC_PART_LIST), LB_SETCURSEL, 0, 0);
    SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_COPY_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(dialog.Item(IDC_COPY_BUTTON)));
  };
  copyRowZero();
  const simhost::RecordMap fluteCopied = oboe();
  ASSERT_NE(fluteCopied, oboeBefore);
  ASSERT_TRUE(Host().Edits().Undo());

  FreedMemoryWatch freed(Plugin().Handle());
  AllocationCountdown allocations(Plugin().Handle());
  ASSERT_TRUE(freed.IsInstalled() && allocations.IsInstalled());
  TogglePart(4);
  allocations.FailAt(0);
  Poll(dialog, kCopyDialogPollTimer);
  allocations.Stop();
  const int total = allocations.Seen();
  ASSERT_GE(total, 5);

  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    TogglePart(4);
    allocations.FailAt(n);
    Poll(dialog, kCopyDialogPollTimer);
    allocations.Stop();
    copyRowZero();
    if (oboe() != oboeBefore) {
      EXPECT_TRUE(oboe() == fluteCopied) << "a part other than Flute was copied";
      ASSERT_TRUE(Host().Edits().Undo());
    }
    EXPECT_EQ(freed.Faults(), 0);
    // The next poll lists the parts as they are.
    Poll(dialog, kCopyDialogPollTimer);
    EXPECT_EQ(dialog.Rows(IDC_PART_LIST).size(), n % 2 == 1 ? 3u : 2u);
    if (HasFailure()) return;
  }
}

// A list is measured when its rows change: a part renamed in the host.
TEST_F(FailedAllocations, EveryDeviceContextGoesBackWithItsFont) {
  OpenDocument(Quartet());
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  DeviceContextCount contexts(Plugin().Handle());
  AllocationCountdown allocations(Plugin().Handle());
  ASSERT_TRUE(contexts.IsInstalled() && allocations.IsInstalled());
  const auto rename = [&](int n) {
    Host().Documents().Current().FindPart(1)->name16 =
        n % 2 == 0 ? u"Flute in C, first desk" : u"Flute in C, second desk";
  };
  rename(1);
  allocations.FailAt(0);
  Poll(dialog, kCopyDialogPollTimer);
  allocations.Stop();
  const int total = allocations.Seen();
  ASSERT_GT(contexts.Gets(), 0) << "the list was not measured";

  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    rename(n + 1);
    contexts.Reset();
    allocations.FailAt(n);
    Poll(dialog, kCopyDialogPollTimer);
    allocations.Stop();
    EXPECT_EQ(contexts.Releases(), contexts.Gets());
    EXPECT_EQ(contexts.Selects() % 2, 0) << "a font selected into a context stayed there";
    if (HasFailure()) return;
  }
}

}  // namespace
