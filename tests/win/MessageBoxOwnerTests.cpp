// Every message box of the real plug-in, shown from both dialogs: owned by
// the dialog that shows it, which stays disabled while the box is open, and
// closing the box returns the person to that dialog, active, with the focus
// on the control it had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "simhost/win/MessageBoxCatcher.h"
#include "tests/win/BothDialogs.h"

namespace {

using simhost::DialogDriver;
using simhost::DocumentBuilder;
using simhost::MessageBoxCatcher;
using simhost::MessagePump;

DocumentBuilder Document() { return FluteOboeHornViola(); }

// How the copy is started, which also decides where the focus must be afterwards: on the Copy
// button after a click, in the list after Enter.
enum class Press { ClickCopy, EnterInTheList };

// One message box and the way to provoke it. The targets stay empty for the copy dialog, which
// copies onto the part being shown.
struct BoxCase {
  const char* name;
  Dialog dialog;
  std::function<void(simhost::SimHost&)> prepare;  // before the press
  std::u16string source;                           // the source row
  std::vector<std::u16string> targets;             // several parts: the target rows
  bool rests;
  Press press;
  // What the catcher answers the box with, in place of a person.
  int answer;
  std::u16string caption;
};

// Lets GoogleTest print a case by its name when it fails, instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const BoxCase& row) { return out << row.name; }

// For cases that need no preparation. The test calls prepare in every case, and calling an empty
// std::function would throw.
void Nothing(simhost::SimHost&) {}

// Makes a copy onto Oboe stop halfway: saves of its page records numbered from 2 up are refused,
// and Flute's three pages against Oboe's one take the copy into that range.
void RefusePagesOfOboe(simhost::SimHost& host) {
  host.Documents().Refuse(simhost::Refusal::Of(simhost::HostCallKind::Save, simhost::kTagPage)
                              .Numbers(2, 0xFFFF)
                              .InPart(2));
}

// Refuses one start of an edit, which makes the plug-in ask whether to copy without undo. The
// cases answer No.
void OpenNoEdit(simhost::SimHost& host) { host.Edits().RefuseNextStart(); }

class MessageBoxes : public BothDialogs {
 protected:
  // Both dialogs open, the one that shows the box chosen as the case says.
  DialogDriver Prepare(const BoxCase& row) {
    return OpenAndChoose(Document(), row.dialog, row.rests, row.source, row.targets);
  }
};

// The parameter comes in through a second base, so that MessageBoxes itself stays a plain fixture
// that TEST_F can use below.
class BoxOwners : public MessageBoxes, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxOwners, TheBoxBelongsToItsDialogAndClosingItReturnsThere) {
  const BoxCase& row = GetParam();
  MessageBoxCatcher boxes;
  boxes.SetAnswer(row.answer);
  DialogDriver dialog = Prepare(row);
  ASSERT_TRUE(dialog.IsOpen());
  row.prepare(Host());
  const int list = row.dialog == Dialog::Copy ? IDC_PART_LIST : IDC_TARGET_LIST;
  HWND focus = dialog.Item(row.press == Press::ClickCopy ? IDC_COPY_BUTTON : list);

  // Nothing is pumped from the press to the checks: no other program on the
  // display can take the activation in between.
  Activate(dialog);
  SetFocus(focus);
  ASSERT_EQ(GetFocus(), focus);
  if (row.press == Press::ClickCopy)
    SendMessageW(dialog.Item(IDC_COPY_BUTTON), BM_CLICK, 0, 0);
  else
    PressEnter(dialog);

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& box = boxes.Boxes()[0];
  EXPECT_EQ(box.caption, row.caption);
  EXPECT_EQ(box.owner, dialog.Window());
  EXPECT_FALSE(box.ownerEnabled) << "the dialog could be used while its box was open";
  EXPECT_EQ(box.activeAfter, dialog.Window());
  // When the plug-in has finished with the box: the dialog active, the focus
  // where it was, unless the copy left nothing to copy there: a grey "Copy
  // Layout" hands it to the list of parts to copy to.
  EXPECT_EQ(GetActiveWindow(), dialog.Window());
  EXPECT_EQ(GetFocus(), IsWindowEnabled(focus) || row.dialog == Dialog::Copy
                            ? focus
                            : dialog.Item(IDC_TARGET_LIST));
  EXPECT_TRUE(dialog.IsEnabled());
  EXPECT_TRUE(IsWindowEnabled(HostWindow()));
}

INSTANTIATE_TEST_SUITE_P(EveryBox, BoxOwners,
                         ::testing::Values(BoxCase{"CopyDialogStaffCountRefusal",
                                                   Dialog::Copy,
                                                   Nothing,
                                                   u"Horn",
                                                   {},
                                                   false,
                                                   Press::ClickCopy,
                                                   IDOK,
                                                   u"Error - Can't Copy"},
                                           BoxCase{"CopyDialogRestRefusal",
                                                   Dialog::Copy,
                                                   [](simhost::SimHost& host) {
                                                     // Oboe plays under Flute's rest.
                                                     DocumentBuilder document = Document();
                                                     // Staff 2 is Oboe's and measure 4 falls in Flute's
                                                     // rest over 3 to 5. Only the entries of the open
                                                     // document are replaced; its parts and their layouts
                                                     // stay as the dialog found them.
                                                     document.Entries(2, 4, 0, 1);
                                                     host.Documents().Current().entries =
                                                         document.Get().entries;
                                                   },
                                                   u"Flute",
                                                   {},
                                                   true,
                                                   Press::EnterInTheList,
                                                   IDOK,
                                                   u"Multi-measure Rest Error"},
                                           BoxCase{"CopyDialogPartlyCopied",
                                                   Dialog::Copy,
                                                   RefusePagesOfOboe,
                                                   u"Flute",
                                                   {},
                                                   false,
                                                   Press::EnterInTheList,
                                                   IDOK,
                                                   u"Layout Partly Copied"},
                                           BoxCase{"CopyDialogQuestionWithoutUndo",
                                                   Dialog::Copy,
                                                   OpenNoEdit,
                                                   u"Flute",
                                                   {},
                                                   false,
                                                   Press::ClickCopy,
                                                   IDNO,
                                                   u"Copy Without Undo?"},
                                           BoxCase{"SeveralPartsNotCopied",
                                                   Dialog::SeveralParts,
                                                   Nothing,
                                                   u"Flute",
                                                   {u"Oboe", u"Viola"},
                                                   true,
                                                   Press::ClickCopy,
                                                   IDOK,
                                                   u"Parts Not Copied"},
                                           BoxCase{"SeveralPartsPartlyCopied",
                                                   Dialog::SeveralParts,
                                                   RefusePagesOfOboe,
                                                   u"Flute",
                                                   {u"Oboe"},
                                                   false,
                                                   Press::EnterInTheList,
                                                   IDOK,
                                                   u"Layout Partly Copied"},
                                           BoxCase{"SeveralPartsQuestionWithoutUndo",
                                                   Dialog::SeveralParts,
                                                   OpenNoEdit,
                                                   u"Flute",
                                                   {u"Oboe"},
                                                   false,
                                                   Press::EnterInTheList,
                                                   IDNO,
                                                   u"Copy Without Undo?"}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                           // GoogleTest builds the test's name from this, so case names must be
                           // unique and made of letters and digits.
                           return info.param.name;
                         });

// A box of a dialog whose window is hidden goes to another visible dialog of
// the plug-in, and to the host's window only when none is visible.
TEST_F(MessageBoxes, AHiddenDialogsBoxGoesToAVisibleDialogOrElseTheHost) {
  const BoxCase row{"",   Dialog::SeveralParts, Nothing, u"Flute",           {u"Oboe", u"Viola"},
                    true, Press::ClickCopy,     IDOK,    u"Parts Not Copied"};
  MessageBoxCatcher boxes;
  DialogDriver dialog = Prepare(row);
  ShowWindow(dialog.Window(), SW_HIDE);
  // Each copy is undone in the host, and the dialog judges again when the
  // person comes back from there: Oboe is ready again.
  auto copy = [&] {
    SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_COPY_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(dialog.Item(IDC_COPY_BUTTON)));
    ASSERT_TRUE(Host().Edits().Undo());
    BackFromTheHost(dialog);
  };
  copy();
  ShowWindow(copy_.Window(), SW_HIDE);
  copy();
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].owner, copy_.Window());
  EXPECT_EQ(boxes.Boxes()[1].owner, HostWindow());
}

}  // namespace
