/*
 * Plays a scripted session with the plug-in and prints a transcript: copy a layout through its
 * dialog, provoke a refusal, undo, then copy to several parts of the orchestral sample. The
 * dialogs are worked as a user would, by buttons, rows and check boxes, while the outcome is read
 * from the host's documents, its edit history and the caught message boxes. The steps run in a
 * fixed order and build on each other: 0 lets the next one run, and another result skips the rest
 * and becomes what RunDemo returns.
 */
#include "simhost/app/Demo.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "simhost/SimHost.h"
#include "simhost/app/CommandLine.h"
#include "simhost/app/DocumentFile.h"
#include "simhost/app/HostWindow.h"
#include "simhost/app/HostedPlugin.h"
#include "simhost/app/LayoutReport.h"
#include "simhost/app/Screenshot.h"
#include "simhost/app/Text.h"
#include "simhost/win/DialogDriver.h"
#include "simhost/win/MessageBoxCatcher.h"

namespace simhost {

namespace {

// The plug-in's copy dialog and its items.
constexpr int16_t kCopyDialog = 20128;
constexpr int kCopyButton = 1;
constexpr int kCloseButton = 2;
constexpr int kStatusLine = 103;
constexpr int kPartList = 102;
constexpr int kRestsBox = 104;
constexpr int kSeveralPartsButton = 106;
// The several-parts dialog; its copy and close buttons are 1 and 2 as well.
constexpr int16_t kSeveralPartsDialog = 20129;
constexpr int kSourceList = 202;
constexpr int kTargetList = 204;
constexpr int kTargetStatus = 205;
constexpr int kTargetRestsBox = 206;
constexpr int kSelectAll = 207;
// The source of the several-parts copy: some parts can take its layout,
// others cannot, for each of the two reasons.
constexpr char16_t kSeveralPartsSource[] = u"Viola";
constexpr DWORD kStepTimeoutMs = 5000;

void Say(const std::string& line) {
  // Flushed line by line, so the transcript keeps its order beside the errors written to stderr,
  // and what was said so far survives if the process ends abruptly.
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// A control's text as the person reads it: without its access-key marker.
std::string Label(const DialogDriver& dialog, int controlID) {
  std::string label;
  for (char c : Utf8(dialog.Text(controlID)))
    if (c != '&') label += c;
  return "\"" + label + "\"";
}

// Wraps a message box's text at `width` columns, every line indented.
std::string Indented(const std::string& text, const std::string& indent, size_t width = 76) {
  std::string out, line;
  // Trailing spaces go after the indent is added, so an empty line under the indent "    | " comes
  // out as "    |".
  auto flush = [&] {
    std::string full = indent + line;
    while (!full.empty() && full.back() == ' ') full.pop_back();
    out += full + "\n";
    line.clear();
  };
  std::string word;
  auto place = [&] {
    if (word.empty()) return;
    // The indent and the joining space count towards the width: with an indent of 6 and a width of
    // 76, 70 bytes of text fit. A longer word is not broken but gets a line of its own. Lengths
    // are in bytes, so UTF-8 text beyond ASCII wraps a little early.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) flush();
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      place();
      flush();
    } else if (c == ' ') {
      // A run of spaces collapses to one, because place() does nothing while the word is empty.
      place();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it, so it is placed here. Text that ends in a newline has
  // already emptied the line and gets no extra blank one.
  place();
  if (!line.empty()) flush();
  return out;
}

// Two parts are taken to match when these counts are equal: Copy looks for a row with the count of
// the part in view, Refuse for one that differs. Records with a number other than 0 do not count.
size_t StaffCount(const SimPart& part) {
  size_t count = 0;
  for (const auto& record : part.records)
    if (record.first.tag == kTagSystemStaff && record.first.number == 0) ++count;
  return count;
}

// The part a row of the dialog's list names: the row reads as the part's
// UTF-16 name, or, on hosts that hand over 8-bit names, as that name's bytes.
const SimPart* PartOfRow(const SimDocument& document, const std::u16string& row) {
  for (const SimPart& part : document.parts) {
    std::u16string widened;
    // The step through unsigned char matters where char is signed: the byte 0xE9 must become
    // 0x00E9, not 0xFFE9, to equal the row's character.
    for (char c : part.name) widened += static_cast<char16_t>(static_cast<unsigned char>(c));
    // The part with id 0 is passed over even if its name matches. With duplicate names the first
    // part wins. The pointer leads into the document's own list, so it must not outlive a change
    // of that list.
    if (part.id != 0 && (row == part.name16 || row == widened)) return &part;
  }
  return nullptr;
}

void SayLayouts(const std::vector<PartLayout>& layouts, uint16_t inView,
                const std::vector<PartLayout>* before) {
  size_t nameWidth = 0;
  for (const PartLayout& layout : layouts)
    nameWidth = std::max(nameWidth, DisplayWidth(layout.name));
  for (size_t i = 0; i < layouts.size(); ++i) {
    // Layouts are paired by index, so both lists must have the same order. One past the end of the
    // earlier list counts as changed; without an earlier list nothing is marked.
    const bool changed = before != nullptr && (i >= before->size() || (*before)[i] != layouts[i]);
    std::string text =
        std::string("  ") + (changed ? '*' : ' ') + (layouts[i].id == inView ? '>' : ' ') + ' ';
    // Continuation lines start with five spaces, as wide as the first line's two spaces, two marks
    // and one space.
    for (char c : DescribeLayout(layouts[i], nameWidth, 74))
      text += c == '\n' ? std::string("\n     ") : std::string(1, c);
    Say(text);
  }
}

// Returns a list of its own for the document that is current at the time of the call, so a step
// can keep it and compare it with a later one.
std::vector<PartLayout> Layouts() { return LayoutOfDocument(SimHost::Get().Documents().Current()); }

// What one press of "Copy Layout" did.
struct CopyOutcome {
  bool committed = false;
  std::u16string editName;
  bool refused = false;  // a message box came
  CaughtMessageBox box;
  bool cancelled = false;  // the host's edit was opened and cancelled
};

// Judges the press by what grew since just before it: a longer undo stack means a committed edit,
// another caught box means a refusal. Both can be true at once. A cancelled edit does not end the
// wait by itself; its count is read afterwards. When neither sign comes, the outcome stays empty
// once the wait has run out.
CopyOutcome PressCopy(DialogDriver& dialog, const MessageBoxCatcher& boxes) {
  EditHistory& edits = SimHost::Get().Edits();
  const size_t undoBefore = edits.UndoStack().size();
  const size_t cancelledBefore = edits.CancelledCount();
  const size_t boxesBefore = boxes.Boxes().size();
  dialog.PressButton(kCopyButton);
  MessagePump::RunUntil(
      [&] { return edits.UndoStack().size() != undoBefore || boxes.Boxes().size() != boxesBefore; },
      kStepTimeoutMs);
  CopyOutcome outcome;
  // The wait ends on any change in size, but only growth is a commit; the stack's last entry is
  // then the new edit.
  if (edits.UndoStack().size() > undoBefore) {
    outcome.committed = true;
    outcome.editName = edits.UndoStack().back().name;
  }
  if (boxes.Boxes().size() > boxesBefore) {
    outcome.refused = true;
    outcome.box = boxes.Boxes().back();
  }
  outcome.cancelled = edits.CancelledCount() > cancelledBefore;
  return outcome;
}

// documentChanged matters just for the cancelled line, where it shows whether cancelling left the
// document as it was. The caller decides what it compares: layouts alone, or the whole document.
void SayOutcome(const CopyOutcome& outcome, bool documentChanged) {
  if (outcome.committed) Say("  done: the host's edit \"" + Utf8(outcome.editName) + "\"");
  if (outcome.refused) {
    Say("  refused, message box \"" + Utf8(outcome.box.caption) + "\":");
    std::fputs(Indented(Utf8(outcome.box.text), "    | ").c_str(), stdout);
  }
  if (!outcome.committed && !outcome.refused) Say("  nothing happened");
  if (outcome.cancelled)
    Say(std::string("  the host's edit was cancelled; the document ") +
        (documentChanged ? "CHANGED" : "is unchanged"));
}

// Creates the path from the outside in, as CreateDirectoryA makes one level at a time:
// "C:/out/shots" skips "C:", then makes "C:/out" and "C:/out/shots". Starting at 1 keeps a leading
// separator from giving an empty prefix. A level that already exists is no failure.
bool MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      const std::string prefix = path.substr(0, i);
      if (prefix.size() == 2 && prefix[1] == ':') continue;  // a drive
      if (!CreateDirectoryA(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    }
  }
  return true;
}

// Saves a picture of the dialog as the display shows it; answers the path, or
// an empty text when it could not be saved.
std::string SavePicture(DialogDriver& dialog, const std::string& folder, const std::string& name) {
  // No folder means no pictures are wanted. The answer is the same empty text as for a failure, so
  // callers look at options_.pictures to tell the two apart.
  if (folder.empty()) return "";
  // Raised without taking the focus, since another window on top would show up in a picture taken
  // from the display.
  SetWindowPos(dialog.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(dialog.Window(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  MessagePump::RunFor(500);  // the display catches up with the painting
  const std::string path = folder + "/" + name;
  if (!MakeFolders(folder) || !SavePng(CaptureWindow(dialog.Window()), path)) return "";
  return path;
}

// Carries what one step leaves for a later one: Run fills before_, Copy fills copy_, and Undo
// needs both. The message box catcher is a member, so it is in place for the whole run, before the
// plug-in starts.
class Demonstration {
 public:
  explicit Demonstration(const AppOptions& options) : options_(options), plugin_(options.plugin) {}

  int Run();

 private:
  int OpenTheDialog(HostWindow& window, DialogDriver& dialog);
  int Copy(DialogDriver& dialog);
  int Refuse(DialogDriver& dialog);
  int Undo(HostWindow& window);
  int CopyToSeveralParts(HostWindow& window, DialogDriver& first);

  // A reference, not a copy: the caller's options must outlive this object.
  const AppOptions& options_;
  HostedPlugin plugin_;
  MessageBoxCatcher boxes_;
  std::vector<PartLayout> before_;
  std::vector<PartLayout> afterCopy_;
  CopyOutcome copy_;
  std::vector<std::string> pictures_;
  bool picturesFailed_ = false;
};

// Returns 0 when every step succeeded, 2 when a document could not be opened, 3 when the plug-in
// opened no copy dialog, and 1 for other failures. The closing part after the steps runs whatever
// their result, so the dialog and the window are closed after a failed step too.
int Demonstration::Run() {
  std::string error;
  if (!OpenDocumentFile(options_.document, error)) {
    std::fprintf(stderr, "FINALE.EXE: %s\n", error.c_str());
    return 2;
  }
  const SimDocument& document = SimHost::Get().Documents().Current();
  const SimPart* inView = SimHost::Get().Documents().CurrentPart();
  Say("Document " + options_.document + ": " + std::to_string(document.parts.size()) +
      " parts, the host shows " + (inView != nullptr ? PartName(*inView) : "no part"));
  // Taken before the plug-in starts, so that it shows the document untouched; Copy and Undo
  // measure against it.
  before_ = Layouts();
  Say("");
  Say("Layout before (> the part in view):");
  SayLayouts(before_, document.currentPartID, nullptr);

  if (!plugin_.Start()) {
    std::fprintf(stderr, "FINALE.EXE: %s\n", plugin_.Problem().c_str());
    return 1;
  }
  HostWindow window(plugin_, "Finale (stand-in host) - demonstration");
  if (!window.Create(true)) {
    std::fprintf(stderr, "FINALE.EXE: the demonstration needs a display (none found)\n");
    return 1;
  }
  MessagePump::RunPending();

  // Starts without a window; OpenTheDialog puts the real dialog in. If that step fails, IsOpen
  // below keeps the close button from being pressed on nothing.
  DialogDriver dialog(nullptr);
  int result = OpenTheDialog(window, dialog);
  if (result == 0) result = Copy(dialog);
  if (result == 0) result = Refuse(dialog);
  if (result == 0) result = Undo(window);
  if (result == 0) result = CopyToSeveralParts(window, dialog);
  if (dialog.IsOpen()) dialog.PressButton(kCloseButton);
  window.Close();
  MessagePump::RunPending();

  if (!pictures_.empty()) {
    Say("");
    Say("Pictures of the dialog:");
    for (const std::string& path : pictures_) Say("  " + path);
  }
  if (picturesFailed_) {
    std::fprintf(stderr, "FINALE.EXE: could not save the pictures into %s\n",
                 options_.pictures.c_str());
    // Missing pictures turn a success into 1 but do not hide the code of an earlier failure.
    if (result == 0) result = 1;
  }
  return result;
}

int Demonstration::OpenTheDialog(HostWindow& window, DialogDriver& dialog) {
  const PluginCommand* command = plugin_.Commands().empty() ? nullptr : &plugin_.Commands()[0];
  if (command == nullptr) {
    Say("The plug-in offers no command.");
    return 1;
  }
  Say("");
  Say("Plug-ins > " + Utf8(command->menuText));
  window.ChooseCommand(command->index);
  // The dialog is looked up by its number again and again while messages run. The lookup
  // afterwards tells an opened dialog from a wait that ran out.
  MessagePump::RunUntil([] { return DialogDriver::Newest(kCopyDialog).IsOpen(); }, kStepTimeoutMs);
  dialog = DialogDriver::Newest(kCopyDialog);
  if (!dialog.IsOpen()) {
    Say("  the plug-in opened no dialog: this build of the plug-in has no copy dialog yet");
    return 3;
  }
  // Beside the host's window, or below it, so that both can be seen whole.
  RECT host = {};
  GetWindowRect(window.Window(), &host);
  const RECT own = dialog.WindowRect();
  const int width = own.right - own.left;
  // With the host's right edge at 800 and a dialog 400 wide, 1208 columns are needed: a screen
  // 1280 wide puts it beside the host, one 1024 wide puts it below.
  if (host.right + 8 + width <= GetSystemMetrics(SM_CXSCREEN))
    dialog.MoveTo(host.right + 8, host.top);
  else
    dialog.MoveTo(host.left, host.bottom + 8);
  MessagePump::RunFor(250);  // the dialog's first refresh
  // The rows as the user reads them.
  std::vector<std::string> rows;
  for (const std::u16string& row : dialog.Rows(kPartList)) rows.push_back("\"" + Utf8(row) + "\"");
  std::string listed;
  for (const std::string& row : rows) listed += (listed.empty() ? "" : ", ") + row;
  Say("  the dialog opens; status line: \"" + Utf8(dialog.Text(kStatusLine)) + "\"");
  Say("  parts to copy from: " + (listed.empty() ? std::string("none") : listed));
  return 0;
}

// Takes the first row whose part has as many staves as the part in view. Rows that name no known
// part are skipped. Failing when nothing was committed also protects the later Undo step, which
// expects this copy's edit to be there.
int Demonstration::Copy(DialogDriver& dialog) {
  const SimDocument& document = SimHost::Get().Documents().Current();
  const SimPart* destination = SimHost::Get().Documents().CurrentPart();
  const std::vector<std::u16string> rows = dialog.Rows(kPartList);
  int chosen = -1;
  for (size_t row = 0; row < rows.size() && chosen < 0; ++row) {
    const SimPart* part = PartOfRow(document, rows[row]);
    if (part != nullptr && destination != nullptr && StaffCount(*part) == StaffCount(*destination))
      chosen = static_cast<int>(row);
  }
  if (chosen < 0) {
    Say("  no listed part has as many staves as the part in view: nothing to copy");
    return 1;
  }
  Say("  select \"" + Utf8(rows[chosen]) + "\", clear " + Label(dialog, kRestsBox) + ", press " +
      Label(dialog, kCopyButton));
  dialog.SelectRow(kPartList, chosen);
  // Cleared here so that Refuse can tick it later, as its fallback for a document whose parts all
  // have the same number of staves.
  dialog.SetChecked(kRestsBox, false);
  const std::string before = SavePicture(dialog, options_.pictures, "dialog-before.png");

  copy_ = PressCopy(dialog, boxes_);
  afterCopy_ = Layouts();
  SayOutcome(copy_, afterCopy_ != before_);
  MessagePump::RunFor(250);  // the dialog follows the document
  Say("  status line: \"" + Utf8(dialog.Text(kStatusLine)) + "\"");
  const std::string after = SavePicture(dialog, options_.pictures, "dialog-after.png");
  for (const std::string& path : {before, after})
    if (!path.empty()) pictures_.push_back(path);
  // One lost picture of the two is enough to report a failure, but only when pictures were asked
  // for.
  picturesFailed_ = !options_.pictures.empty() && (before.empty() || after.empty());

  Say("");
  Say("Layout after (* changed by the copy):");
  SayLayouts(afterCopy_, SimHost::Get().Documents().Current().currentPartID, &before_);
  return copy_.committed ? 0 : 1;
}

// Success means that nothing was committed, so a press without any reaction passes too, with a
// remark in the transcript. A committed edit must stop the run: it would lie on top of the undo
// stack, and the Undo step would take it back instead of the edit made by Copy.
int Demonstration::Refuse(DialogDriver& dialog) {
  const SimDocument& document = SimHost::Get().Documents().Current();
  const SimPart* destination = SimHost::Get().Documents().CurrentPart();
  const std::vector<std::u16string> rows = dialog.Rows(kPartList);
  Say("");
  // A part with another number of staves, if there is one; else the rests.
  int other = -1;
  for (size_t row = 0; row < rows.size() && other < 0; ++row) {
    const SimPart* part = PartOfRow(document, rows[row]);
    if (part != nullptr && destination != nullptr && StaffCount(*part) != StaffCount(*destination))
      other = static_cast<int>(row);
  }
  if (other >= 0) {
    Say("A copy the plug-in refuses: select \"" + Utf8(rows[other]) + "\" (" +
        std::to_string(StaffCount(*PartOfRow(document, rows[other]))) + " staves), press " +
        Label(dialog, kCopyButton));
    dialog.SelectRow(kPartList, other);
  } else {
    Say("A copy the plug-in refuses: tick " + Label(dialog, kRestsBox) + ", press " +
        Label(dialog, kCopyButton) + " again");
    dialog.SetChecked(kRestsBox, true);
  }
  const std::vector<PartLayout> before = Layouts();
  // A copy of the whole document rather than its layouts, so that a cancelled edit that left some
  // other trace shows as a change.
  const SimDocument snapshot = SimHost::Get().Documents().Current();
  const CopyOutcome outcome = PressCopy(dialog, boxes_);
  SayOutcome(outcome, SimHost::Get().Documents().Current() != snapshot);
  if (!outcome.refused) Say("  (this document gives the plug-in nothing to refuse)");
  return outcome.committed ? 1 : 0;
}

// Takes back the latest edit, which is the one from Copy because Refuse let nothing be committed
// after it. Success is judged by the layouts alone, against those from the start of the run.
int Demonstration::Undo(HostWindow& window) {
  Say("");
  Say("Edit > Undo " + Utf8(copy_.editName));
  window.Undo();
  const bool restored = Layouts() == before_;
  Say(restored ? "  every part has its layout from before the copy again"
               : "  the layouts differ from those before the copy");
  return restored ? 0 : 1;
}

// Ready rows read "<part> — ready", then what the copy makes of the part.
bool IsReadyRow(const std::u16string& row) {
  // The dash is part of the search, so a part that merely has "ready" in its name does not count.
  return row.find(u" \u2014 ready") != std::u16string::npos;
}

// Makes the dialog tall enough for its list of parts to show every row, and
// keeps it on the screen.
void ShowEveryRow(DialogDriver& dialog, int listID) {
  HWND list = dialog.Item(listID);
  RECT client = {};
  GetClientRect(list, &client);
  const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
  const LRESULT rowHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  // The height the rows need beyond what the list shows: 20 rows of 16 pixels in a list 200 high
  // lack 120. The dialog grows by that much, which counts on the list taking up the added height.
  const int missing = static_cast<int>(rows * rowHeight) - (client.bottom - client.top);
  // Both list messages answer LB_ERR, which is -1, on failure. Without the sign checks two
  // failures would multiply to a plausible 1.
  if (rows > 0 && rowHeight > 0 && missing > 0) dialog.ResizeClientBy(0, missing);
  MessagePump::RunFor(100);
  const RECT window = dialog.WindowRect();
  const int below = window.bottom - GetSystemMetrics(SM_CYSCREEN);
  // A dialog from 100 to 1100 on a screen 1024 high hangs 76 below it and moves up to 24. The top
  // stops at 0, so a dialog taller than the screen keeps its title bar in reach.
  if (below > 0) dialog.MoveTo(window.left, std::max(0, static_cast<int>(window.top) - below));
}

// Reads the rows afresh at each call, so the count follows the rests box and, after a copy, the
// dialog's new verdicts.
size_t ReadyRows(const DialogDriver& dialog) {
  size_t ready = 0;
  for (const std::u16string& row : dialog.Rows(kTargetList))
    if (IsReadyRow(row)) ++ready;
  return ready;
}

// Replaces the host's document, so it must come after Undo: before_ and copy_ describe the earlier
// document, and this step keeps its own layouts and outcome. It starts from the copy dialog, which
// therefore has to be still open.
int Demonstration::CopyToSeveralParts(HostWindow& window, DialogDriver& first) {
  Say("");
  Say("Copy to several parts: the host opens samples/orchestra.simdoc");
  std::string error;
  if (!OpenDocumentFile(SeveralPartsDocument(), error)) {
    std::fprintf(stderr, "FINALE.EXE: %s\n", error.c_str());
    return 2;
  }
  window.Refresh();
  const SimDocument& document = SimHost::Get().Documents().Current();
  const SimPart* inView = SimHost::Get().Documents().CurrentPart();
  Say("  " + std::to_string(document.parts.size()) + " parts; the host shows " +
      (inView != nullptr ? PartName(*inView) : "no part"));
  const std::vector<PartLayout> before = Layouts();
  MessagePump::RunFor(250);  // the copy dialog follows the document

  Say("  in the copy dialog, press " + Label(first, kSeveralPartsButton));
  first.PressButton(kSeveralPartsButton);
  MessagePump::RunUntil([] { return DialogDriver::Newest(kSeveralPartsDialog).IsOpen(); },
                        kStepTimeoutMs);
  DialogDriver dialog = DialogDriver::Newest(kSeveralPartsDialog);
  if (!dialog.IsOpen()) {
    Say("  the plug-in opened no second dialog");
    return 1;
  }
  // Below the host's window, at its usual width (which shows the verdicts
  // whole) and taller, for more rows.
  RECT host = {};
  GetWindowRect(window.Window(), &host);
  dialog.MoveTo(host.left, host.bottom + 8);
  dialog.ResizeClientBy(0, 60);
  MessagePump::RunFor(250);
  Say("  the dialog \"" + Utf8(dialog.Caption()) + "\" opens, " + Label(dialog, kTargetRestsBox) +
      (dialog.IsChecked(kTargetRestsBox) ? " ticked" : " cleared"));

  const std::vector<std::u16string> sources = dialog.Rows(kSourceList);
  const auto source = std::find(sources.begin(), sources.end(), kSeveralPartsSource);
  if (source == sources.end()) {
    Say("  the document has no part " + Utf8(kSeveralPartsSource) + " to copy from");
    return 1;
  }
  dialog.SelectRow(kSourceList, static_cast<int>(source - sources.begin()));
  Say("  under \"Copy the layout of:\" select \"" + Utf8(*source) + "\"");
  Say("  \"To these parts:\", each part with its verdict:");
  for (const std::u16string& row : dialog.Rows(kTargetList)) Say("    " + Utf8(row));
  const size_t readyWithRests = ReadyRows(dialog);
  // Cleared just long enough to count the rows. Ticking it again before the copy makes the plug-in
  // work under the setting that the transcript names.
  dialog.SetChecked(kTargetRestsBox, false);
  const size_t readyWithoutRests = ReadyRows(dialog);
  dialog.SetChecked(kTargetRestsBox, true);
  Say("  clearing " + Label(dialog, kTargetRestsBox) + " would make " +
      std::to_string(readyWithoutRests) + " parts ready; it stays ticked (" +
      std::to_string(readyWithRests) + " ready)");
  dialog.PressButton(kSelectAll);
  Say("  press " + Label(dialog, kSelectAll) + "; status line: \"" +
      Utf8(dialog.Text(kTargetStatus)) + "\"");
  // The picture shows every part, the ready ones selected.
  ShowEveryRow(dialog, kTargetList);
  const std::string picture = SavePicture(dialog, options_.pictures, "several-parts.png");
  if (!picture.empty()) pictures_.push_back(picture);
  if (!options_.pictures.empty() && picture.empty()) picturesFailed_ = true;

  Say("  press " + Label(dialog, kCopyButton));
  const CopyOutcome outcome = PressCopy(dialog, boxes_);
  const std::vector<PartLayout> after = Layouts();
  SayOutcome(outcome, after != before);
  Say("  status line: \"" + Utf8(dialog.Text(kTargetStatus)) + "\"");
  // Copied parts stop being ready, so a lower count shows that the dialog has checked its rows
  // again; reading earlier could print old verdicts. With no ready row to begin with, the count
  // cannot fall and the wait runs to its limit.
  MessagePump::RunUntil([&] { return ReadyRows(dialog) < readyWithRests; }, kStepTimeoutMs);
  Say("  checked again, the parts copied to read:");
  for (const std::u16string& row : dialog.Rows(kTargetList))
    if (row.find(u" \u2014 already has ") != std::u16string::npos) Say("    " + Utf8(row));
  // The source and the parts that changed; the others by name.
  std::vector<PartLayout> shownAfter;
  std::vector<PartLayout> shownBefore;
  std::string unchanged;
  // Both lists are filtered by the same index, so they stay in step for SayLayouts, which compares
  // them entry by entry. The source is kept although the copy leaves it alone, to be read beside
  // its copies.
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    if (after[i] != before[i] || after[i].name == Utf8(kSeveralPartsSource)) {
      shownAfter.push_back(after[i]);
      shownBefore.push_back(before[i]);
    } else {
      unchanged += (unchanged.empty() ? "" : ", ") + after[i].name;
    }
  }
  Say("");
  Say("Layout after (* changed by the copy):");
  SayLayouts(shownAfter, SimHost::Get().Documents().Current().currentPartID, &shownBefore);
  if (!unchanged.empty()) std::fputs(Indented("unchanged: " + unchanged, "  ").c_str(), stdout);

  Say("");
  Say("Edit > Undo " + Utf8(outcome.editName));
  // Undo is called once, so the check below passes only if the copy to all the parts was a single
  // edit of the host.
  window.Undo();
  const bool restored = Layouts() == before;
  Say(restored ? "  every part has its layout from before the copy again"
               : "  the layouts differ from those before the copy");
  dialog.PressButton(kCloseButton);
  // The commit counts as well: if nothing had been copied, unchanged layouts would look like a
  // successful undo.
  return outcome.committed && restored ? 0 : 1;
}

}  // namespace

int RunDemo(const AppOptions& options) {
  Demonstration demonstration(options);
  return demonstration.Run();
}

}  // namespace simhost
