// The several-parts dialog on a large orchestra, through the real DLL: the
// host calls of every message the dialog handles, counted message by message
// (none but the press that starts a copy may make more than 5,000), the
// verdicts arriving a slice at a time while the rows say what is being
// checked, and long copies that show their progress, show the wait cursor
// and stop at Esc without leaving a trace.
//
// The orchestra has 41 parts over 1,000 measures; OSTREL_LARGE_SCORE_MEASURES
// sets another count (docs/benchmarks.md has the figures at 2,000).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simhost/DocumentDiff.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/common/LargeOrchestra.h"
#include "tests/support/ImportSlot.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using simhost::DialogDriver;
using simhost::MessagePump;
using simhost::SimDocument;

typedef std::vector<std::u16string> Rows;

constexpr size_t kMessageBudget = 5000;
constexpr char16_t kEllipsis[] = u"\u2026";

// The time the dialogs' controls spent on the messages they got, so far.
double controlMilliseconds = 0;

// Windows whose messages go through a procedure of the test first, each
// given back its own procedure when this goes.
class WatchedWindows {
 public:
  explicit WatchedWindows(WNDPROC proc) : proc_(proc) {}
  ~WatchedWindows() {
    for (const auto& watched : original_)
      if (IsWindow(watched.first)) SetWindowLongPtrW(watched.first, GWLP_WNDPROC, watched.second);
  }
  WatchedWindows(const WatchedWindows&) = delete;  // not copyable, not moveable
  WatchedWindows& operator=(const WatchedWindows&) = delete;

  void Watch(HWND window) {
    if (window == nullptr || original_.count(window) != 0) return;
    original_[window] = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc_));
  }
  WNDPROC Original(HWND window) const { return reinterpret_cast<WNDPROC>(original_.at(window)); }

 private:
  WNDPROC proc_;
  std::map<HWND, LONG_PTR> original_;
};

// Counts the host calls and the time of every message that reaches the
// watched dialog windows from outside them (what they send themselves
// counts with the message that sent it).
class MessageMeter {
 public:
  struct Cost {
    std::string what;
    size_t calls = 0;
    double milliseconds = 0;
    double inControls = 0;  // of which the controls' handling of what they were sent
  };

  // The messages of one label: how many, the median and the longest time,
  // and the most host calls.
  struct Summary {
    size_t messages = 0;
    double medianMilliseconds = 0;
    double longestMilliseconds = 0;
    size_t mostCalls = 0;
    double medianInControls = 0;
  };

  MessageMeter() { current_ = this; }
  ~MessageMeter() { current_ = nullptr; }
  MessageMeter(const MessageMeter&) = delete;  // not copyable, not moveable
  MessageMeter& operator=(const MessageMeter&) = delete;

  void Watch(HWND dialog) { watched_.Watch(dialog); }

  // What the messages from now on are counted as, until the next label.
  void Label(const std::string& what) { label_ = what; }

  const std::vector<Cost>& Costs() const { return costs_; }

  // The most calls and the longest time of the messages of each label.
  std::map<std::string, Summary> Summaries() const {
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> inControls;
    std::map<std::string, Summary> summaries;
    for (const Cost& cost : costs_) {
      times[cost.what].push_back(cost.milliseconds);
      inControls[cost.what].push_back(cost.inControls);
      Summary& summary = summaries[cost.what];
      summary.mostCalls = std::max(summary.mostCalls, cost.calls);
    }
    for (auto& entry : times) {
      std::vector<double>& sorted = entry.second;
      std::sort(sorted.begin(), sorted.end());
      Summary& summary = summaries[entry.first];
      summary.messages = sorted.size();
      summary.medianMilliseconds = sorted[sorted.size() / 2];
      summary.longestMilliseconds = sorted.back();
      std::vector<double>& controls = inControls[entry.first];
      std::sort(controls.begin(), controls.end());
      summary.medianInControls = controls[controls.size() / 2];
    }
    return summaries;
  }

  // Inside a message to a watched dialog, at any depth.
  static bool Inside() { return current_ != nullptr && current_->depth_ > 0; }

  std::map<std::string, Cost> Largest() const {
    std::map<std::string, Cost> largest;
    for (const Cost& cost : costs_) {
      Cost& top = largest[cost.what];
      top.what = cost.what;
      top.calls = std::max(top.calls, cost.calls);
      top.milliseconds = std::max(top.milliseconds, cost.milliseconds);
    }
    return largest;
  }

 private:
  static size_t HostCalls() {
    size_t calls = 0;
    for (const simhost::HostCall& call : simhost::SimHost::Get().Log().Calls())
      if (call.function.compare(0, 3, "FX_") == 0) ++calls;
    return calls;
  }

  static std::string MessageName(UINT message) {
    switch (message) {
      case WM_COMMAND:
        return " (WM_COMMAND)";
      case WM_TIMER:
        return " (WM_TIMER)";
      case WM_ACTIVATE:
        return " (WM_ACTIVATE)";
      default:
        return " (message " + std::to_string(message) + ")";
    }
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageMeter* meter = current_;
    const WNDPROC original = meter->watched_.Original(window);
    if (meter->depth_ > 0) return CallWindowProcW(original, window, message, wParam, lParam);
    ++meter->depth_;
    // A short log keeps the stand-in host's own share of the time small.
    simhost::SimHost::Get().Log().Clear();
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const double controlsBefore = controlMilliseconds;
    const LRESULT result = CallWindowProcW(original, window, message, wParam, lParam);
    QueryPerformanceCounter(&end);
    --meter->depth_;
    Cost cost;
    cost.inControls = controlMilliseconds - controlsBefore;
    cost.what = meter->label_ + MessageName(message);
    cost.calls = HostCalls();
    cost.milliseconds = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                        static_cast<double>(frequency.QuadPart);
    if (cost.calls > 0) meter->costs_.push_back(cost);
    return result;
  }

  static inline MessageMeter* current_ = nullptr;
  WatchedWindows watched_{&Proc};
  std::vector<Cost> costs_;
  std::string label_;
  int depth_ = 0;
};

// Points the plug-in's import of a USER32 function at a replacement while
// the object lives.
class ImportedFunction {
 public:
  ImportedFunction(HMODULE module, const char* function, void* replacement)
      : slot_(ImportSlot(module, "USER32.dll", function)) {
    if (slot_ != nullptr) original_ = ReplaceImport(slot_, replacement);
  }
  ~ImportedFunction() {
    if (slot_ != nullptr) ReplaceImport(slot_, original_);
  }
  ImportedFunction(const ImportedFunction&) = delete;  // not copyable, not moveable
  ImportedFunction& operator=(const ImportedFunction&) = delete;

  bool IsImported() const { return slot_ != nullptr; }

 private:
  void** slot_;
  void* original_ = nullptr;
};

// The controls' share of the dialogs' work: the messages the dialogs send
// them while they handle a message, by kind, with the time the controls
// took; the painting, which the host's loop dispatches after the dialog's
// message; and the rows replaced by rows that read the same.
class ListMeter {
 public:
  ListMeter() { current_ = this; }
  ~ListMeter() { current_ = nullptr; }
  ListMeter(const ListMeter&) = delete;  // not copyable, not moveable
  ListMeter& operator=(const ListMeter&) = delete;

  void Watch(HWND control) { watched_.Watch(control); }

  // Messages of this kind that the dialogs sent to the lists; WM_PAINT from
  // wherever it came.
  size_t Count(UINT message) const {
    const auto found = counts_.find(message);
    return found != counts_.end() ? found->second : 0;
  }
  double PaintMilliseconds() const { return paintMilliseconds_; }
  // A row deleted and inserted again with the text it had.
  size_t UnchangedRowsReplaced() const { return unchangedRowsReplaced_; }

 private:
  static LRESULT CALLBACK Proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    ListMeter* meter = current_;
    const WNDPROC original = meter->watched_.Original(list);
    const bool counted = message == WM_PAINT || MessageMeter::Inside();
    if (!counted || meter->depth_ > 0)
      return CallWindowProcW(original, list, message, wParam, lParam);
    ++meter->counts_[message];
    if (message == LB_DELETESTRING) meter->deleted_ = RowText(original, list, wParam);
    if (message == LB_INSERTSTRING && lParam != 0 &&
        meter->deleted_ == reinterpret_cast<const char16_t*>(lParam))
      ++meter->unchangedRowsReplaced_;
    ++meter->depth_;
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LRESULT result = CallWindowProcW(original, list, message, wParam, lParam);
    QueryPerformanceCounter(&end);
    --meter->depth_;
    const double milliseconds = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                static_cast<double>(frequency.QuadPart);
    controlMilliseconds += milliseconds;
    if (message == WM_PAINT) meter->paintMilliseconds_ += milliseconds;
    return result;
  }

  // A row's text, read past the meter.
  static std::u16string RowText(WNDPROC original, HWND list, WPARAM row) {
    const LRESULT length = CallWindowProcW(original, list, LB_GETTEXTLEN, row, 0);
    if (length < 0) return std::u16string();
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    CallWindowProcW(original, list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
  }

  static inline ListMeter* current_ = nullptr;
  WatchedWindows watched_{&Proc};
  std::map<UINT, size_t> counts_;
  double paintMilliseconds_ = 0;
  std::u16string deleted_;
  size_t unchangedRowsReplaced_ = 0;
  int depth_ = 0;
};

// Milliseconds since `start` (QueryPerformanceCounter).
double MillisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// The Esc key as the plug-in reads it during a copy, pressed at the look
// with this number (1 is the look before the first part), and what the
// status line and the message queue were at each look. The plug-in's window
// is taken for the foreground: the test's display is shared.
struct EscapeKey {
  static SHORT WINAPI AsyncKeyState(int key) {
    EscapeKey& self = *current;
    if (key != VK_ESCAPE) return 0;
    ++self.looks;
    self.statusAtLook.push_back(self.dialog.Text(IDC_TARGET_STATUS));
    MSG queued;
    if (PeekMessageW(&queued, self.dialog.Window(), kMarker, kMarker, PM_NOREMOVE) == FALSE)
      self.markerGone = true;
    self.cursorAtLook.push_back(GetCursor());
    return self.looks == self.pressAt ? static_cast<SHORT>(0x8000) : 0;
  }
  static HWND WINAPI ForegroundWindow() { return current->dialog.Window(); }

  // Posted before the copy: it stays queued unless a message loop runs.
  static constexpr UINT kMarker = WM_APP + 18;
  static inline EscapeKey* current = nullptr;
  DialogDriver dialog{nullptr};
  int pressAt = 0;  // 0: never
  int looks = 0;
  bool markerGone = false;
  std::vector<std::u16string> statusAtLook;
  std::vector<HCURSOR> cursorAtLook;
};

int OrchestraMeasures() {
  const char* measures = std::getenv("OSTREL_LARGE_SCORE_MEASURES");
  const int count = measures != nullptr ? std::atoi(measures) : 0;
  return count >= 16 && count <= 32000 ? count : 1000;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

bool StartsWith(const std::u16string& text, const std::u16string& start) {
  return text.compare(0, start.size(), start) == 0;
}

class LargeScore : public PluginHostFixture {
 protected:
  // The orchestra in the host (frames without guard pages: the host's share
  // of the time stays small), the copy dialog, and the several-parts dialog
  // from its button, both watched by the meter.
  DialogDriver OpenWith(const copytest::OrchestraShape& shape) {
    shape_ = shape;
    OpenDocument(copytest::LargeOrchestra(shape));
    Host().Documents().SetGuardedFrames(false);
    before_ = Host().Documents().Current();
    StartPlugin();
    first_ = Invoke();
    EXPECT_TRUE(first_.IsOpen());
    meter_.Watch(first_.Window());
    meter_.Label("open");
    Send(first_, IDC_SEVERAL_PARTS_BUTTON, BM_CLICK, 0);
    DialogDriver dialog = DialogDriver::Newest(IDD_COPY_TO_PARTS);
    EXPECT_TRUE(dialog.IsOpen());
    meter_.Watch(dialog.Window());
    return dialog;
  }

  // A message to one control, answered before anything else runs: the
  // driver's actions run the host's loop afterwards, which, while the
  // verdicts are worked out, goes on until they are all known.
  static void Send(const DialogDriver& dialog, int controlID, UINT message, WPARAM wParam) {
    SendMessageW(dialog.Item(controlID), message, wParam, 0);
  }
  // A click on a row of the source list, told to the dialog.
  static void ChooseSourceRow(const DialogDriver& dialog, int row) {
    Send(dialog, IDC_SOURCE_LIST, LB_SETCURSEL, static_cast<WPARAM>(row));
    SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_SOURCE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog.Item(IDC_SOURCE_LIST)));
  }

  static bool IsChecking(const DialogDriver& dialog) {
    return StartsWith(dialog.Text(IDC_TARGET_STATUS),
                      std::u16string(u"Checking parts") + kEllipsis);
  }

  // Runs the host's loop until every verdict is known.
  static bool Settle(const DialogDriver& dialog) {
    return MessagePump::RunUntil([&] { return !IsChecking(dialog); }, 20000);
  }

  // Every verdict is known and painted: neither a row nor the status line
  // says that one is being checked (the host's loop painted what it got).
  static bool EveryVerdictShown(const DialogDriver& dialog) {
    if (!dialog.IsOpen() || IsChecking(dialog)) return false;
    const std::u16string checking = std::u16string(u"checking") + kEllipsis;
    for (const std::u16string& row : dialog.Rows(IDC_TARGET_LIST))
      if (row.find(checking) != std::u16string::npos) return false;
    return true;
  }

  // The rows once every verdict for Part 1 with rests is known.
  Rows Judged() const {
    Rows rows;
    for (int id = 2; id <= shape_.parts; ++id)
      rows.push_back(id % shape_.notesEvery == 0
                         ? PartName(id) +
                               u" \u2014 notes under Part 1's multi-measure rests in measure 21"
                         : ReadyRow(id));
    return rows;
  }

  // What a copy of Part 1's layout makes of another part: Part 1 has a page
  // for every 10 measures, the others a tenth fewer, all a system for every 4.
  std::u16string ReadyRow(int id) const {
    const int pages = std::max(1, shape_.measures / 10);
    const int systems = std::max(1, shape_.measures / 4);
    return PartName(id) + u" \u2014 ready: " + Number(pages) + u" pages, " + Number(systems) +
           u" systems (now " + Number(std::max(1, pages - pages / 10)) + u", " + Number(systems) +
           u")";
  }

  static std::u16string Number(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  }

  static std::u16string PartName(int id) {
    const std::string name = "Part " + std::to_string(id);
    return std::u16string(name.begin(), name.end());
  }

  copytest::OrchestraShape shape_;
  SimDocument before_;
  DialogDriver first_{nullptr};
  MessageMeter meter_;
};

TEST_F(LargeScore, NoMessageOfTheSeveralPartsDialogMakesMoreThanFiveThousandHostCalls) {
  copytest::OrchestraShape shape;
  shape.measures = OrchestraMeasures();
  DialogDriver dialog = OpenWith(shape);
  ListMeter lists;
  lists.Watch(dialog.Item(IDC_TARGET_LIST));
  lists.Watch(dialog.Item(IDC_SOURCE_LIST));
  const std::u16string checking = std::u16string(u" \u2014 checking") + kEllipsis;
  // Open: the first slice only; the last part is not judged yet.
  EXPECT_TRUE(IsChecking(dialog)) << Narrow(dialog.Text(IDC_TARGET_STATUS));
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST).back(), u"Part 41" + checking);

  meter_.Label("timer tick");
  ASSERT_TRUE(Settle(dialog));
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST), Judged());
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"No parts selected (32 of 40 parts are ready)");

  // Back from the host: the verdicts stay, marked as being checked again.
  SetActiveWindow(HostWindow());
  meter_.Label("activation");
  Activate(dialog);
  meter_.Label("timer tick");
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST).back(),
            ReadyRow(41) + u" (checking" + std::u16string(kEllipsis) + u")");
  EXPECT_TRUE(IsChecking(dialog));
  // Select All takes the parts known to be ready, also while they are checked again.
  meter_.Label("select all");
  Send(dialog, IDC_SELECT_ALL, BM_CLICK, 0);
  EXPECT_TRUE(IsChecking(dialog));
  EXPECT_EQ(SendMessageW(dialog.Item(IDC_TARGET_LIST), LB_GETSELCOUNT, 0, 0), 32);
  meter_.Label("timer tick");
  MessagePump::RunFor(100);

  // Another source, and back: a new question, nothing known.
  meter_.Label("source change");
  ChooseSourceRow(dialog, 1);
  meter_.Label("timer tick");
  ASSERT_TRUE(Settle(dialog));
  meter_.Label("source change");
  ChooseSourceRow(dialog, 0);
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST).back(), u"Part 41" + checking);
  meter_.Label("timer tick");
  MessagePump::RunFor(100);

  meter_.Label("rests toggle");
  ASSERT_TRUE(dialog.IsChecked(IDC_TARGET_RESTS));
  Send(dialog, IDC_TARGET_RESTS, BM_CLICK, 0);
  meter_.Label("timer tick");
  ASSERT_TRUE(Settle(dialog));
  // Part 2 was the source a moment ago: its row came back unselected.
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"31 of 31 selected parts are ready");
  meter_.Label("rests toggle");
  Send(dialog, IDC_TARGET_RESTS, BM_CLICK, 0);
  EXPECT_TRUE(IsChecking(dialog));
  meter_.Label("timer tick");
  ASSERT_TRUE(Settle(dialog));
  EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST), Judged());
  meter_.Label("select all");
  dialog.PressButton(IDC_SELECT_ALL);
  EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"32 of 32 selected parts are ready");
  meter_.Label("idle timer tick");
  MessagePump::RunFor(300);

  // Judging reads the host only.
  EXPECT_EQ(Host().Documents().Current(), before_);
  EXPECT_EQ(HostCurrentPart(), 1);

  // The lists' work, message by message: rows replaced only where their
  // texts change and measured from those texts, the selection read at once,
  // the target list rebuilt only by the two changes of the source (other
  // parts are the targets then), and no list turned off and on again for
  // painting.
  EXPECT_GT(lists.Count(LB_INSERTSTRING), 0u);
  EXPECT_EQ(lists.UnchangedRowsReplaced(), 0u);
  EXPECT_EQ(lists.Count(LB_GETSEL), 0u);
  EXPECT_EQ(lists.Count(LB_GETTEXT), 0u);
  EXPECT_GT(lists.Count(LB_GETSELITEMS), 0u);
  EXPECT_EQ(lists.Count(LB_RESETCONTENT), 2u);
  EXPECT_EQ(lists.Count(WM_SETREDRAW), 0u);

  size_t judgingTicks = 0;
  for (const MessageMeter::Cost& cost : meter_.Costs()) {
    EXPECT_LE(cost.calls, kMessageBudget) << cost.what;
    if (cost.what == "timer tick (WM_TIMER)" && cost.calls > 1000) ++judgingTicks;
  }
  // Judging every part five times takes many ticks, or the test measured little.
  EXPECT_GT(judgingTicks, 20u);
  std::printf("%d parts, %d measures: the most host calls and the longest time per message\n",
              shape.parts, shape.measures);
  for (const auto& entry : meter_.Largest())
    std::printf("  %-36s %6zu calls %8.2f ms\n", entry.first.c_str(), entry.second.calls,
                entry.second.milliseconds);
}

// The figures of docs/benchmarks.md, from scripts/benchmarks.sh (which sets
// OSTREL_DIALOG_BENCHMARK): a few rounds of what a person does in both
// dialogs, with every message's median and longest time and its host calls,
// the time from an action to the last verdict painted, and the list-box
// messages the dialogs sent. Times are printed, never asserted.
TEST_F(LargeScore, BenchmarkEveryMessageAndTheTimeToTheLastVerdict) {
  if (std::getenv("OSTREL_DIALOG_BENCHMARK") == nullptr)
    GTEST_SKIP() << "a benchmark: scripts/benchmarks.sh runs it";
  // No box is expected; the test program's catcher of unexpected ones
  // would add a server round trip to every message the dialogs send.
  std::unique_ptr<simhost::MessageBoxCatcher::Paused> unhooked;
  if (std::getenv("OSTREL_DIALOG_BENCHMARK_HOOKED") == nullptr)
    unhooked = std::make_unique<simhost::MessageBoxCatcher::Paused>();
  copytest::OrchestraShape shape;
  shape.measures = OrchestraMeasures();
  shape_ = shape;
  OpenDocument(copytest::LargeOrchestra(shape));
  Host().Documents().SetGuardedFrames(false);
  StartPlugin();
  first_ = Invoke();
  ASSERT_TRUE(first_.IsOpen());
  meter_.Watch(first_.Window());
  ListMeter lists;
  for (HWND child = GetWindow(first_.Window(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    lists.Watch(child);

  std::map<std::string, std::vector<double>> untilShown;
  std::map<std::string, size_t> callsUntilShown;
  LARGE_INTEGER start;
  DialogDriver dialog(nullptr);
  // Times the action until every verdict is painted, and counts the host
  // calls of the messages until then.
  auto timed = [&](const std::string& what, const std::function<void()>& act) {
    meter_.Label(what);
    const size_t firstMessage = meter_.Costs().size();
    QueryPerformanceCounter(&start);
    act();
    meter_.Label("timer tick");
    const bool shown = MessagePump::RunUntil([&] { return EveryVerdictShown(dialog); }, 30000);
    untilShown[what].push_back(MillisecondsSince(start));
    size_t calls = 0;
    for (size_t message = firstMessage; message < meter_.Costs().size(); ++message)
      calls += meter_.Costs()[message].calls;
    callsUntilShown[what] = std::max(callsUntilShown[what], calls);
    EXPECT_TRUE(shown) << what;
  };
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    timed("open", [&] {
      Send(first_, IDC_SEVERAL_PARTS_BUTTON, BM_CLICK, 0);
      dialog = DialogDriver::Newest(IDD_COPY_TO_PARTS);
      // Its first message, the initialisation, counts with the press.
      meter_.Watch(dialog.Window());
    });
    ASSERT_TRUE(dialog.IsOpen());
    for (HWND child = GetWindow(dialog.Window(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      lists.Watch(child);

    meter_.Label("target selection");
    HWND targets = dialog.Item(IDC_TARGET_LIST);
    for (int row = 0; row < 8; ++row) {
      SendMessageW(targets, LB_SETSEL, TRUE, row * 5);
      SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_LIST, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(targets));
    }
    meter_.Label("select all");
    Send(dialog, IDC_SELECT_ALL, BM_CLICK, 0);
    meter_.Label("select none");
    Send(dialog, IDC_SELECT_NONE, BM_CLICK, 0);
    meter_.Label("idle timer tick");
    MessagePump::RunFor(250);

    SetActiveWindow(HostWindow());
    timed("activation", [&] { Activate(dialog); });
    timed("rests cleared", [&] { Send(dialog, IDC_TARGET_RESTS, BM_CLICK, 0); });
    timed("rests ticked", [&] { Send(dialog, IDC_TARGET_RESTS, BM_CLICK, 0); });
    timed("source change", [&] { ChooseSourceRow(dialog, 1); });
    timed("source change", [&] { ChooseSourceRow(dialog, 0); });

    SetActiveWindow(HostWindow());
    meter_.Label("copy dialog activation");
    Activate(first_);
    meter_.Label("copy dialog idle timer tick");
    MessagePump::RunFor(250);
    // The host shows another part and back: the copy dialog lists the
    // parts anew at its next poll.
    for (uint16_t shown : {uint16_t(2), uint16_t(1)}) {
      HostShowsPart(shown);
      meter_.Label("copy dialog poll, another part shown");
      SendMessageW(first_.Window(), WM_TIMER, kCopyDialogPollTimer, 0);
      meter_.Label("copy dialog idle timer tick");
      MessagePump::RunFor(100);
    }
    if (round == kRounds - 1) break;
    meter_.Label("close");
    Send(dialog, IDC_CLOSE_BUTTON, BM_CLICK, 0);
    MessagePump::RunPending();
  }
  // Every ready part gets Part 1's layout; judged again, each of them is
  // compared with it record by record to the end.
  meter_.Label("select all");
  Send(dialog, IDC_SELECT_ALL, BM_CLICK, 0);
  meter_.Label("copy");
  Send(dialog, IDC_COPY_BUTTON, BM_CLICK, 0);
  meter_.Label("timer tick");
  MessagePump::RunUntil([&] { return EveryVerdictShown(dialog); }, 30000);
  for (int again = 0; again < kRounds; ++again) {
    SetActiveWindow(HostWindow());
    timed("activation, parts laid out", [&] { Activate(dialog); });
  }

  // The press that starts a copy is the one message above the budget.
  for (const MessageMeter::Cost& cost : meter_.Costs()) {
    const bool copyPress = cost.what == "copy (WM_COMMAND)";
    if (!copyPress) {
      EXPECT_LE(cost.calls, kMessageBudget) << cost.what;
    }
  }
  std::printf("%d parts, %d measures, %d rounds: every message of both dialogs\n", shape.parts,
              shape.measures, kRounds);
  std::printf("  %-44s %8s %10s %10s %10s %12s\n", "message", "count", "median ms", "longest ms",
              "host calls", "in controls");
  for (const auto& entry : meter_.Summaries())
    std::printf("  %-44s %8zu %10.2f %10.2f %10zu %12.2f\n", entry.first.c_str(),
                entry.second.messages, entry.second.medianMilliseconds,
                entry.second.longestMilliseconds, entry.second.mostCalls,
                entry.second.medianInControls);
  std::printf("from the action until every verdict is painted: times and host calls\n");
  std::printf("  %-44s %8s %10s %10s %10s\n", "action", "count", "median ms", "longest ms",
              "host calls");
  for (auto& entry : untilShown) {
    std::sort(entry.second.begin(), entry.second.end());
    std::printf("  %-44s %8zu %10.1f %10.1f %10zu\n", entry.first.c_str(), entry.second.size(),
                entry.second[entry.second.size() / 2], entry.second.back(),
                callsUntilShown[entry.first]);
  }
  std::printf("list-box messages sent by the dialogs, and the controls' painting\n");
  const std::pair<UINT, const char*> kinds[] = {{LB_GETSEL, "LB_GETSEL"},
                                                {LB_GETSELITEMS, "LB_GETSELITEMS"},
                                                {WM_SETREDRAW, "WM_SETREDRAW"},
                                                {LB_RESETCONTENT, "LB_RESETCONTENT"},
                                                {LB_ADDSTRING, "LB_ADDSTRING"},
                                                {LB_INSERTSTRING, "LB_INSERTSTRING"},
                                                {LB_DELETESTRING, "LB_DELETESTRING"},
                                                {LB_GETTEXT, "LB_GETTEXT"},
                                                {LB_SETSEL, "LB_SETSEL"},
                                                {WM_PAINT, "WM_PAINT"}};
  for (const auto& kind : kinds)
    std::printf("  %-16s %8zu\n", kind.second, lists.Count(kind.first));
  std::printf("  painting the lists: %.1f ms\n", lists.PaintMilliseconds());
}

struct CopyCase {
  const char* name;
  int pressAt;  // the look at the Esc key at which it is down; 0: never
};

std::ostream& operator<<(std::ostream& out, const CopyCase& row) { return out << row.name; }

class LargeScoreCopies : public LargeScore, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(LargeScoreCopies, ACopyShowsItsProgressAndEscLeavesNoTrace) {
  const CopyCase& row = GetParam();
  copytest::OrchestraShape shape;
  shape.parts = 11;
  shape.measures = 160;
  simhost::MessageBoxCatcher boxes;
  DialogDriver dialog = OpenWith(shape);
  ASSERT_TRUE(Settle(dialog));
  dialog.PressButton(IDC_SELECT_ALL);
  ASSERT_EQ(dialog.Text(IDC_TARGET_STATUS), u"8 of 8 selected parts are ready");

  EscapeKey escape;
  escape.dialog = dialog;
  escape.pressAt = row.pressAt;
  EscapeKey::current = &escape;
  ImportedFunction keys(Plugin().Handle(), "GetAsyncKeyState",
                        reinterpret_cast<void*>(&EscapeKey::AsyncKeyState));
  ImportedFunction foreground(Plugin().Handle(), "GetForegroundWindow",
                              reinterpret_cast<void*>(&EscapeKey::ForegroundWindow));
  ASSERT_TRUE(keys.IsImported());
  ASSERT_TRUE(foreground.IsImported());
  const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  const HCURSOR before = GetCursor();
  ASSERT_NE(before, wait);
  PostMessageW(dialog.Window(), EscapeKey::kMarker, 0, 0);
  Host().Edits().Reset();
  meter_.Label("copy");
  dialog.PressButton(IDC_COPY_BUTTON);
  EscapeKey::current = nullptr;

  // The key is read before the copy and before each part, with no message
  // loop in between; the wait cursor shows throughout.
  EXPECT_FALSE(escape.markerGone) << "a message loop ran during the copy";
  // The ready parts, in list order: Parts 5 and 10 play under the rests.
  const std::vector<int> copied = {2, 3, 4, 6, 7, 8, 9, 11};
  const int parts = static_cast<int>(copied.size());
  ASSERT_EQ(escape.looks, row.pressAt != 0 ? row.pressAt : parts + 1);
  for (int look = 2; look <= escape.looks; ++look) {
    const std::string count = " " + std::to_string(look - 1) + " of 8 parts";
    EXPECT_EQ(escape.statusAtLook[static_cast<size_t>(look - 1)],
              u"Copying " + PartName(copied[static_cast<size_t>(look - 2)]) + kEllipsis +
                  std::u16string(count.begin(), count.end()))
        << "look " << look;
  }
  // The first look, before the copy, comes before the wait cursor.
  for (size_t look = 1; look < escape.cursorAtLook.size(); ++look)
    EXPECT_EQ(escape.cursorAtLook[look], wait) << "look " << look + 1;
  EXPECT_EQ(GetCursor(), before);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(HostCurrentPart(), 1);
  if (row.pressAt != 0) {
    EXPECT_EQ(Host().Documents().Current(), before_)
        << simhost::DescribeDifferences(before_, Host().Documents().Current());
    EXPECT_TRUE(Host().Edits().UndoStack().empty());
    EXPECT_EQ(Host().Edits().CancelledCount(), 1u);
    EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"Copy cancelled; nothing was changed.");
    // It stays while the timer ticks, until the person does something.
    MessagePump::RunFor(300);
    EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"Copy cancelled; nothing was changed.");
    dialog.PressButton(IDC_SELECT_NONE);
    EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"No parts selected (8 of 10 parts are ready)");
  } else {
    ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
    EXPECT_EQ(Host().Edits().UndoStack()[0].name, u"Copy Layout (from Part 1 to 8 parts)");
    EXPECT_NE(Host().Documents().Current(), before_);
    ASSERT_TRUE(Settle(dialog));
    // What the copy did, until the person changes the selection.
    EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS), u"Copied Part 1's layout onto 8 parts.");
    // Judged again, the parts written have Part 1's layout.
    EXPECT_EQ(dialog.Rows(IDC_TARGET_LIST)[0], u"Part 2 \u2014 already has Part 1's layout");
    dialog.PressButton(IDC_SELECT_NONE);
    EXPECT_EQ(dialog.Text(IDC_TARGET_STATUS),
              u"No parts selected (0 of 10 parts are ready); 8 already have Part 1's layout.");
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, LargeScoreCopies,
                         ::testing::Values(CopyCase{"ToTheEnd", 0},
                                           CopyCase{"EscBeforeTheFourthPart", 5},
                                           CopyCase{"EscBeforeTheFirstPart", 2}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                           return info.param.name;
                         });

// The cursors the plug-in sets, with the saves made by then; each passed on.
struct CursorLog {
  static HCURSOR WINAPI Set(HCURSOR cursor) {
    set.push_back(cursor);
    savesWhenSet.push_back(simhost::SimHost::Get().Log().Count("FX_SaveEData"));
    return SetCursor(cursor);
  }
  static inline std::vector<HCURSOR> set;
  static inline std::vector<size_t> savesWhenSet;
};

TEST_F(LargeScore, TheOnePartCopyShowsTheWaitCursorWhileItRuns) {
  copytest::OrchestraShape shape;
  shape.parts = 3;
  shape.measures = 64;
  simhost::DocumentBuilder document = copytest::LargeOrchestra(shape);
  document.CurrentPart(2);
  OpenDocument(document);
  StartPlugin();
  DialogDriver dialog = Invoke();
  ASSERT_TRUE(dialog.IsOpen());
  dialog.SelectRow(IDC_PART_LIST, 0);  // Part 1
  dialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  const HCURSOR before = GetCursor();
  CursorLog::set.clear();
  CursorLog::savesWhenSet.clear();
  {
    ImportedFunction cursors(Plugin().Handle(), "SetCursor",
                             reinterpret_cast<void*>(&CursorLog::Set));
    ASSERT_TRUE(cursors.IsImported());
    Log().Clear();
    dialog.PressButton(IDC_COPY_BUTTON);
  }
  ASSERT_EQ(Host().Edits().UndoStack().size(), 1u);
  // The wait cursor before the first save, the one before it after the last.
  ASSERT_EQ(CursorLog::set.size(), 2u);
  EXPECT_EQ(CursorLog::set[0], LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(CursorLog::savesWhenSet[0], 0u);
  EXPECT_EQ(CursorLog::set[1], before);
  EXPECT_EQ(CursorLog::savesWhenSet[1], Log().Count("FX_SaveEData"));
  EXPECT_GT(CursorLog::savesWhenSet[1], 0u);
  EXPECT_EQ(GetCursor(), before);
}

}  // namespace
