// The remembered settings: the file itself (FCSettingsFile against the real
// profile functions, in this process), and the plug-in that reads them in
// a new host session after the last one wrote them.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/ui/FCSettingsFile.h"
#include "resources/resource.h"
#include "tests/common/SeededRandom.h"
#include "tests/support/SettingsIsolation.h"
#include "tests/win/PluginHostFixture.h"

namespace {

using Placement = FCSettingsFile::Placement;
using Values = FCSettingsFile::Values;

// Builds a known placement from the four numbers and checks none of them, so a test can ask for a
// place off the screen or left of it.
Placement At(int32_t x, int32_t y, int32_t width, int32_t height) {
  Placement placement;
  placement.known = true;
  placement.x = x;
  placement.y = y;
  placement.width = width;
  placement.height = height;
  return placement;
}

// Gives "left,top widthxheight", so At(100, 120, 500, 300) becomes "100,120 500x300", and "none"
// for a placement not known. Tests compare whole placements through this text, so a change of its
// form has to be made in their expected strings as well.
std::string Describe(const Placement& placement) {
  if (!placement.known) return "none";
  return std::to_string(placement.x) + "," + std::to_string(placement.y) + " " +
         std::to_string(placement.width) + "x" + std::to_string(placement.height);
}

// Puts the bytes in place of whatever the file held. Binary mode matters: the test texts carry
// their own "\r\n", which text mode would turn into "\r\r\n". The folder is created first because
// opening the stream creates a file but no folder; one that exists already makes CreateDirectoryW
// fail, which does no harm here.
void WriteSettingsFile(const std::string& bytes) {
  const std::wstring file = TestSettingsFolder().SettingsFile();
  CreateDirectoryW(file.substr(0, file.rfind(L'\\')).c_str(), nullptr);
  std::ofstream stream(file.c_str(), std::ios::binary | std::ios::trunc);
  stream << bytes;
}

// Reads the bytes as they are, line ends included. A file that can't be opened gives an empty
// string, so a check that some text is absent also needs a sign that the file is there, such as a
// Save that succeeded.
std::string ReadSettingsFile() {
  std::ifstream stream(TestSettingsFolder().SettingsFile().c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool SettingsFileExists() {
  return GetFileAttributesW(TestSettingsFolder().SettingsFile().c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads the file through an object of its own, so nothing a test set in its own FCSettingsFile can
// show up in the result. WasDamaged is asked after Load, since it tells about that load.
Values Loaded(bool* damaged = nullptr) {
  FCSettingsFile file;
  file.Load();
  if (damaged != nullptr) *damaged = file.WasDamaged();
  return file.values;
}

// Clears the folder before each test as well as after it, so a file left behind by a run that
// broke off can't decide the next result. The damaged-file and screen-position tests build on the
// same start.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { TestSettingsFolder().Clear(); }
  void TearDown() override { TestSettingsFolder().Clear(); }
};

TEST_F(SettingsFile, WithoutAFileTheDefaultsStandAndNothingIsDamaged) {
  // Starts at the opposite of what is expected, so the check below can't pass unless Loaded has
  // set it.
  bool damaged = true;
  const Values values = Loaded(&damaged);
  EXPECT_FALSE(damaged);
  EXPECT_TRUE(values.multiMeasureRests);
  EXPECT_FALSE(values.placements[FCSettingsFile::kCopyDialog].known);
  EXPECT_FALSE(values.placements[FCSettingsFile::kCopyToPartsDialog].known);
}

TEST_F(SettingsFile, WhatIsSavedIsReadBackByAFreshObjectInTheDocumentedForm) {
  FCSettingsFile file;
  file.Load();
  file.values.multiMeasureRests = false;
  file.values.placements[FCSettingsFile::kCopyDialog] = At(100, 120, 500, 300);
  // A negative left edge has to survive the round trip. At -4, 636 of the 640 pixels still show on
  // a screen that begins at 0, so the placement isn't dropped as off the screen.
  file.values.placements[FCSettingsFile::kCopyToPartsDialog] = At(-4, 0, 640, 410);
  ASSERT_TRUE(file.Save());
  // The cast is valid because wchar_t is 16 bits wide on Windows. Just the presence of a path is
  // checked here, not which one it is.
  ASSERT_NE(std::wstring(reinterpret_cast<const wchar_t*>(file.GetPath())), L"");

  bool damaged = true;
  const Values read = Loaded(&damaged);
  EXPECT_FALSE(damaged);
  EXPECT_TRUE(FCSettingsFile::SameValues(read, file.values))
      << Describe(read.placements[0]) << " / " << Describe(read.placements[1]);
  // The round trip above would still pass if writing and reading changed a name together. Looking
  // for the lines themselves holds the section names, the keys and the plain decimal form to what
  // files already written contain.
  const std::string text = ReadSettingsFile();
  for (const char* line :
       {"[Settings]", "MultiMeasureRests=0", "[Copy Dialog]", "Left=100", "Top=120", "Width=500",
        "Height=300", "[Copy to Several Parts Dialog]", "Left=-4"})
    EXPECT_NE(text.find(line), std::string::npos) << "no \"" << line << "\" in:\n" << text;
}

TEST_F(SettingsFile, APlacementNotKnownHasNoSectionAndStaysUnknown) {
  FCSettingsFile file;
  // No Load comes first: the object starts from its defaults, and the copy dialog's placement,
  // never set, is the unknown one.
  file.values.placements[FCSettingsFile::kCopyToPartsDialog] = At(30, 40, 600, 400);
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(ReadSettingsFile().find("[Copy Dialog]"), std::string::npos);
  const Values read = Loaded();
  EXPECT_FALSE(read.placements[FCSettingsFile::kCopyDialog].known);
  EXPECT_TRUE(read.placements[FCSettingsFile::kCopyToPartsDialog].known);
}

// A second Save of the same values leaves the file alone; a change is written.
TEST_F(SettingsFile, SavingUnchangedValuesDoesNotWriteTheFile) {
  FCSettingsFile file;
  file.Load();
  ASSERT_TRUE(file.Save());
  // The note is added behind the object's back and is no setting. It lasts just as long as nobody
  // writes the file, which makes it the sign of whether the next Save wrote.
  WriteSettingsFile(ReadSettingsFile() + "; a note of the user's\r\n");
  ASSERT_TRUE(file.Save());
  EXPECT_NE(ReadSettingsFile().find("a note of the user's"), std::string::npos);
  // One changed value is enough for the file to be written whole from the values, and the note
  // goes with the old text.
  file.values.multiMeasureRests = false;
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(ReadSettingsFile().find("a note of the user's"), std::string::npos);
  EXPECT_FALSE(Loaded().multiMeasureRests);
}

// What the guide tells users: a file deleted while the host runs comes back
// only when a setting changes, and then with every setting.
TEST_F(SettingsFile, AFileDeletedWhileInUseIsWrittenAgainOnlyWithAChange) {
  FCSettingsFile file;
  file.Load();
  file.values.placements[FCSettingsFile::kCopyDialog] = At(100, 120, 500, 300);
  ASSERT_TRUE(file.Save());
  // The file goes without the object knowing. The Save that follows still returns true: with
  // nothing changed since the last one there is nothing to write, and that counts as success.
  ASSERT_TRUE(DeleteFileW(TestSettingsFolder().SettingsFile().c_str()));
  ASSERT_TRUE(file.Save());
  EXPECT_FALSE(SettingsFileExists());
  file.values.multiMeasureRests = false;
  ASSERT_TRUE(file.Save());
  // The placement was saved before the deletion and hasn't changed since. Its return shows that
  // the write puts down all the values, not just the one that changed.
  const Values read = Loaded();
  EXPECT_FALSE(read.multiMeasureRests);
  EXPECT_EQ(Describe(read.placements[FCSettingsFile::kCopyDialog]), "100,120 500x300");
}

// Makes count bytes from the seed, so a failing case can be run again with the same file. Zero
// bytes may be among them; the string carries its length, and WriteSettingsFile writes it to the
// end.
std::string RandomBytes(uint32_t seed, int count) {
  copytest::SeededRandom random(seed);
  std::string bytes;
  for (int index = 0; index < count; ++index) bytes += static_cast<char>(random.Range(0, 255));
  return bytes;
}

// The choice is 0 because 1 is what the defaults give: a reader that dropped the whole file would
// come back with true and be noticed. These strings have to stay above kDamagedFiles, which is
// built from them when the program starts, in the order of the file.
const std::string kGoodRests = "[Settings]\r\nMultiMeasureRests=0\r\n";
// Differs from the other dialog's placement in all four numbers, so a reader that mixed up the two
// sections would fail the comparison with "10,10 400x300".
const std::string kGoodCopyDialog =
    "[Copy Dialog]\r\nLeft=10\r\nTop=10\r\nWidth=400\r\nHeight=300\r\n";
const std::string kGoodPartsDialog =
    "[Copy to Several Parts Dialog]\r\nLeft=20\r\nTop=30\r\nWidth=600\r\nHeight=400\r\n";

// What a file with one nonsensical value gives: the rests choice and whether
// each dialog's placement is known.
struct DamagedFile {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::string bytes;
  // The value expected after loading. A missing or unusable choice gives the default, true; a good
  // "0" gives false whatever is wrong with the placements.
  bool rests;
  bool copyDialogKnown;
  // A placement is taken whole or not at all: one bad or missing number among the four makes it
  // unknown, and the other dialog's section is judged apart from it.
  bool partsDialogKnown;
};

// Each file holds good values beside the bad one ("no rests" and good
// placements), so that a file ignored whole shows in the values.
const DamagedFile kDamagedFiles[] = {
    {"RandomBytes", RandomBytes(1, 4096), true, false, false},
    {"HugeWidth",
     kGoodRests + "[Copy Dialog]\r\nLeft=10\r\nTop=10\r\nWidth=99999999999\r\nHeight=300\r\n" +
         kGoodPartsDialog,
     false, false, true},
    {"HugeLeft",
     kGoodRests + "[Copy Dialog]\r\nLeft=40000\r\nTop=10\r\nWidth=400\r\nHeight=300\r\n" +
         kGoodPartsDialog,
     false, false, true},
    {"ZeroWidth",
     kGoodRests + kGoodCopyDialog +
         "[Copy to Several Parts Dialog]\r\nLeft=20\r\nTop=30\r\nWidth=0\r\nHeight=400\r\n",
     false, true, false},
    {"NegativeHeight",
     kGoodRests + "[Copy Dialog]\r\nLeft=10\r\nTop=10\r\nWidth=400\r\nHeight=-300\r\n" +
         kGoodPartsDialog,
     false, false, true},
    {"UnitsAfterANumber",
     kGoodRests + "[Copy Dialog]\r\nLeft=10\r\nTop=10\r\nWidth=400px\r\nHeight=300\r\n" +
         kGoodPartsDialog,
     false, false, true},
    {"APlacementWithoutItsHeight",
     kGoodRests + "[Copy Dialog]\r\nLeft=10\r\nTop=10\r\nWidth=400\r\n" + kGoodPartsDialog, false,
     false, true},
    {"RestsNeitherZeroNorOne",
     "[Settings]\r\nMultiMeasureRests=2\r\n" + kGoodCopyDialog + kGoodPartsDialog, true, true,
     true},
    {"RestsAsAWord", "[Settings]\r\nMultiMeasureRests=no\r\n" + kGoodCopyDialog + kGoodPartsDialog,
     true, true, true},
    {"NoRestsChoice", kGoodCopyDialog + kGoodPartsDialog, true, true, true},
    {"BothPlacementsBad",
     kGoodRests + "[Copy Dialog]\r\nLeft=x\r\n[Copy to Several Parts Dialog]\r\nTop=1e3\r\n", false,
     false, false},
    {"Empty", "", true, false, false},
};

class DamagedSettingsFile : public SettingsFile,
                            public ::testing::WithParamInterface<DamagedFile> {};

// Loads a damaged file, checks that each setting was judged by itself, then saves and loads again
// to see that the damage is gone from the disk.
TEST_P(DamagedSettingsFile, KeepsEveryGoodValueAndIsWrittenAnew) {
  const DamagedFile& damagedFile = GetParam();
  WriteSettingsFile(damagedFile.bytes);
  FCSettingsFile file;
  file.Load();
  // Holds for every row, also for the empty file and the one that just lacks the rests choice.
  // Having no file at all is different: that counts as undamaged.
  EXPECT_TRUE(file.WasDamaged());
  EXPECT_EQ(file.values.multiMeasureRests, damagedFile.rests);
  const Placement& copyDialog = file.values.placements[FCSettingsFile::kCopyDialog];
  const Placement& partsDialog = file.values.placements[FCSettingsFile::kCopyToPartsDialog];
  EXPECT_EQ(copyDialog.known, damagedFile.copyDialogKnown) << Describe(copyDialog);
  EXPECT_EQ(partsDialog.known, damagedFile.partsDialogKnown) << Describe(partsDialog);
  // A known placement must be the good one to the pixel, so a bad number can't have been cut down
  // to something usable. The row says beforehand whether it should be known.
  if (copyDialog.known) {
    EXPECT_EQ(Describe(copyDialog), "10,10 400x300");
  }
  if (partsDialog.known) {
    EXPECT_EQ(Describe(partsDialog), "20,30 600x400");
  }
  // Unchanged values are written all the same: the damage goes, the good values stay.
  ASSERT_TRUE(file.Save());
  // Set to true again so that the second reading has to clear it.
  bool damaged = true;
  const Values read = Loaded(&damaged);
  EXPECT_FALSE(damaged) << ReadSettingsFile();
  EXPECT_TRUE(FCSettingsFile::SameValues(read, file.values)) << ReadSettingsFile();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettingsFile, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) {
                           // The case's name takes the place of an index in the test's name, so a
                           // failure points at its row and adding a row renames none of the
                           // others.
                           return std::string(info.param.name);
                         });

// Where a side of the screen is: a case's coordinate is counted from the
// screen's left or top edge, or from its right or bottom edge.
enum class From { Start, End };

// A position given from a screen edge, which keeps the table independent of the screen's size. The
// test turns it into plain coordinates.
struct ScreenCase {
  const char* name;
  From xFrom;
  // Counted to the dialog's left edge. From::End with -40 on a screen 1024 wide gives 984, so 40
  // pixels show. From::Start with -360 shows the last 40 of the 400 pixels, while -380 shows 20
  // and is too little.
  int32_t x;
  From yFrom;
  // Counted to the dialog's top edge. From::End with -40 on a screen 768 high gives 728, where the
  // caption can still be seen; with 5 it gives 773, below the screen.
  int32_t y;
  // Whether the placement should still be known after it has been saved and loaded.
  bool onScreen;
};

// The dialog is 400 x 300; its caption must show at least 40 pixels of its
// width, and its top edge: a title bar begun above the screen counts as off it.
const ScreenCase kScreenCases[] = {
    {"TopLeftCorner", From::Start, 0, From::Start, 0, true},
    {"Middle", From::Start, 300, From::Start, 200, true},
    {"FortyPixelsInAtTheRight", From::End, -40, From::Start, 200, true},
    {"FortyPixelsInAtTheLeft", From::Start, -360, From::Start, 200, true},
    {"CaptionAtTheBottomEdge", From::Start, 300, From::End, -40, true},
    {"FarRight", From::Start, 20000, From::Start, 200, false},
    {"FarLeft", From::Start, -20000, From::Start, 200, false},
    {"FarBelow", From::Start, 300, From::Start, 20000, false},
    {"CaptionAboveTheScreen", From::Start, 300, From::Start, -30, false},
    {"CaptionPartlyAboveTheScreen", From::Start, 300, From::Start, -10, false},
    {"CaptionOnePixelAboveTheScreen", From::Start, 300, From::Start, -1, false},
    {"BelowTheScreen", From::Start, 300, From::End, 5, false},
    {"TwentyPixelsInAtTheRight", From::End, -20, From::Start, 200, false},
    {"TwentyPixelsInAtTheLeft", From::Start, -380, From::Start, 200, false},
};

class SettingsOnScreen : public SettingsFile, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SettingsOnScreen, APlacementOffEveryScreenIsForgottenAndTheRestKept) {
  // The test display has one screen, with no task bar.
  const int32_t x =
      (GetParam().xFrom == From::End ? GetSystemMetrics(SM_CXSCREEN) : 0) + GetParam().x;
  // SM_CYSCREEN is the height of the primary screen and so the coordinate just below its last row.
  // The sum is the bottom edge plus the offset, which is negative for a place on the screen.
  const int32_t y =
      (GetParam().yFrom == From::End ? GetSystemMetrics(SM_CYSCREEN) : 0) + GetParam().y;
  FCSettingsFile file;
  file.values.multiMeasureRests = false;
  file.values.placements[FCSettingsFile::kCopyDialog] = At(x, y, 400, 300);
  // Well inside the screen in all cases. It has to stay known, which shows that forgetting one
  // dialog's placement leaves the other alone.
  file.values.placements[FCSettingsFile::kCopyToPartsDialog] = At(100, 100, 600, 400);
  ASSERT_TRUE(file.Save());

  bool damaged = true;
  const Values read = Loaded(&damaged);
  // Off the screen isn't damaged. Even 20000 is a coordinate the file may hold, unlike the 40000
  // of the "HugeLeft" file, and a screen that is gone says nothing against the file.
  EXPECT_FALSE(damaged);
  EXPECT_FALSE(read.multiMeasureRests);
  EXPECT_EQ(read.placements[FCSettingsFile::kCopyDialog].known, GetParam().onScreen)
      << Describe(At(x, y, 400, 300));
  EXPECT_TRUE(read.placements[FCSettingsFile::kCopyToPartsDialog].known);
}

INSTANTIATE_TEST_SUITE_P(Positions, SettingsOnScreen, ::testing::ValuesIn(kScreenCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::string(info.param.name);
                         });

// The value counts just for a valid text; for the others the test expects its own starting value
// back.
struct NumberCase {
  const char16_t* text;
  bool valid;
  int32_t value;
};

// Both ends of the range belong to it: -32768 and 32767 are read, -32769 and 32768 refused. A
// minus sign and leading zeros are allowed; a plus sign, blanks, an empty text and anything after
// the digits are not.
TEST(SettingsNumbers, OnlyPlainDecimalsInRangeAreRead) {
  const NumberCase cases[] = {
      {u"0", true, 0},        {u"-32768", true, -32768}, {u"32767", true, 32767},
      {u"32768", false, 0},   {u"-32769", false, 0},     {u"999999", false, 0},
      {u"1234567", false, 0}, {u"", false, 0},           {u"-", false, 0},
      {u"+5", false, 0},      {u" 5", false, 0},         {u"5 ", false, 0},
      {u"0x10", false, 0},    {u"12a", false, 0},        {u"007", true, 7},
  };
  for (const NumberCase& number : cases) {
    // A value that no row expects. Finding it unchanged after a refused text shows that
    // ParseInteger leaves the caller's variable alone when it fails.
    int32_t value = 12345;
    const bool valid = FCSettingsFile::ParseInteger(number.text, -32768, 32767, &value);
    // The rows hold plain ASCII, so narrowing each character for the failure message loses
    // nothing.
    const std::u16string text(number.text);
    EXPECT_EQ(valid, number.valid) << std::string(text.begin(), text.end());
    EXPECT_EQ(value, number.valid ? number.value : 12345) << std::string(text.begin(), text.end());
  }
}

// --- The plug-in across host sessions -----------------------------------------

enum class Leaving { ClosedByTheUser, OpenWhenTheHostQuits };

struct SessionCase {
  const char* name;
  // The resource ID of the dialog. OpenDialog and RestsBox compare it with IDD_COPY_PART_LAYOUT
  // and take any other value for the several-parts dialog.
  int16_t dialog;
  Leaving leaving;
};

class RememberedAcrossSessions : public PluginHostFixture,
                                 public ::testing::WithParamInterface<SessionCase> {
 protected:
  // The dialog of the case, opened from the plug-in's command.
  simhost::DialogDriver OpenDialog() {
    // The command opens the copy dialog in both cases, and the several-parts dialog is reached
    // through its button, as a user would. Waiting messages are run before the newest dialog is
    // looked up.
    simhost::DialogDriver copyDialog = Invoke();
    if (GetParam().dialog == IDD_COPY_PART_LAYOUT) return copyDialog;
    copyDialog.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    simhost::MessagePump::RunPending();
    return simhost::DialogDriver::Newest(IDD_COPY_TO_PARTS);
  }
  // The two dialogs show the remembered choice in boxes with different control IDs.
  int RestsBox() const {
    return GetParam().dialog == IDD_COPY_PART_LAYOUT ? IDC_MULTIMEASURE_RESTS : IDC_TARGET_RESTS;
  }
  // Ends the session before the plug-in is loaded anew, so that what it saves at the end is on
  // disk when the next one starts. In the cases where the dialog is left open, this Terminate is
  // the last chance to save. The document stays open in the host throughout.
  void NewSession() {
    Plugin().Terminate(0);
    Host().Dialogs().Reset();
    ReloadPlugin();
    StartPlugin();
  }
};

TEST_P(RememberedAcrossSessions, TheDialogOpensWhereAndAsLargeAsItWasLeft) {
  OpenDocument(ThreePartDocument(2));
  StartPlugin();
  simhost::DialogDriver dialog = OpenDialog();
  ASSERT_TRUE(dialog.IsOpen());
  const RECT first = dialog.WindowRect();
  // The steps across and down differ, here and in the size, so values stored or restored the wrong
  // way round would show.
  dialog.MoveTo(first.left + 137, first.top + 61);
  dialog.ResizeTo(first.right - first.left + 90, first.bottom - first.top + 45);
  simhost::MessagePump::RunPending();
  // Read back from the window instead of worked out, because the dialog's own limits may have
  // changed the size that was asked for. This is the rectangle the next session must reproduce.
  const RECT left = dialog.WindowRect();
  // Moved and sized within the dialog's limits: not where or as large as it opens.
  ASSERT_EQ(left.left, first.left + 137);
  ASSERT_GT(left.right - left.left, first.right - first.left);
  ASSERT_GT(left.bottom - left.top, first.bottom - first.top);
  // The file has to be there before NewSession ends the plug-in; otherwise a save made at the end
  // would hide that closing the dialog saved nothing.
  if (GetParam().leaving == Leaving::ClosedByTheUser) {
    dialog.PressButton(IDC_CLOSE_BUTTON);
    simhost::MessagePump::RunPending();
    ASSERT_TRUE(SettingsFileExists()) << "nothing written when the dialog closed";
  }

  NewSession();
  simhost::DialogDriver again = OpenDialog();
  ASSERT_TRUE(again.IsOpen());
  const RECT shown = again.WindowRect();
  EXPECT_EQ(shown.left, left.left);
  EXPECT_EQ(shown.top, left.top);
  EXPECT_EQ(shown.right - shown.left, left.right - left.left);
  EXPECT_EQ(shown.bottom - shown.top, left.bottom - left.top);
}

// The choice is made in the copy dialog in every case, and the case's dialog is the one that shows
// it in the next session. The several-parts rows therefore check that its box starts from the same
// setting.
TEST_P(RememberedAcrossSessions, TheRestsChoiceComesBack) {
  OpenDocument(ThreePartDocument(2));
  StartPlugin();
  simhost::DialogDriver copyDialog = Invoke();
  ASSERT_TRUE(copyDialog.IsChecked(IDC_MULTIMEASURE_RESTS)) << "the first-time choice is ticked";
  // The copy dialog's box is the remembered choice.
  copyDialog.SetChecked(IDC_MULTIMEASURE_RESTS, false);
  if (GetParam().leaving == Leaving::ClosedByTheUser) {
    copyDialog.PressButton(IDC_CLOSE_BUTTON);
    simhost::MessagePump::RunPending();
  }

  NewSession();
  simhost::DialogDriver dialog = OpenDialog();
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_FALSE(dialog.IsChecked(RestsBox()));
}

// Pairs each dialog with each way of leaving it, since closing and quitting reach the save by
// different ways.
const SessionCase kSessionCases[] = {
    {"CopyDialogClosed", IDD_COPY_PART_LAYOUT, Leaving::ClosedByTheUser},
    {"CopyDialogOpenAtQuit", IDD_COPY_PART_LAYOUT, Leaving::OpenWhenTheHostQuits},
    {"SeveralPartsDialogClosed", IDD_COPY_TO_PARTS, Leaving::ClosedByTheUser},
    {"SeveralPartsDialogOpenAtQuit", IDD_COPY_TO_PARTS, Leaving::OpenWhenTheHostQuits},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, RememberedAcrossSessions, ::testing::ValuesIn(kSessionCases),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                           return std::string(info.param.name);
                         });

// Runs whole sessions against a settings file the test has prepared, and looks at both what the
// dialog shows and what is on disk afterwards.
class SettingsOfThePlugin : public PluginHostFixture {
 protected:
  // Where the copy dialog opens in a session that starts from the settings
  // file as it is now.
  RECT CopyDialogOpensAt() {
    // Each call is a complete session. The position and the box are read while the dialog is open;
    // Terminate then ends the session with it still open, which gives the plug-in its chance to
    // write the file. The reload at the start makes it read the file as the test left it.
    ReloadPlugin();
    StartPlugin();
    simhost::DialogDriver dialog = Invoke();
    const RECT rect = dialog.WindowRect();
    checkedAtOpen = dialog.IsChecked(IDC_MULTIMEASURE_RESTS);
    Plugin().Terminate(0);
    Host().Dialogs().Reset();
    return rect;
  }
  // The second result of CopyDialogOpensAt: whether the rests box was ticked. It holds the answer
  // of the latest call, so it has to be checked before the next one.
  bool checkedAtOpen = false;
};

// A bad placement is forgotten; the rests choice beside it stays.
TEST_F(SettingsOfThePlugin, ADamagedOrOffScreenFileGivesTheUsualPlaceAndIsWrittenAnew) {
  OpenDocument(ThreePartDocument(2));
  // Taken before the test writes any file, so this is where the dialog opens with nothing
  // remembered. The later positions are measured against it.
  const RECT usual = CopyDialogOpensAt();
  const std::string damaged[] = {
      RandomBytes(7, 2048),
      "[Settings]\r\nMultiMeasureRests=0\r\n[Copy Dialog]\r\nLeft=99999999\r\nTop=5\r\n"
      "Width=500\r\nHeight=300\r\n",
  };
  // The first text holds no usable setting, the second a good rests choice beside a left edge far
  // out of range.
  for (const std::string& bytes : damaged) {
    WriteSettingsFile(bytes);
    const RECT shown = CopyDialogOpensAt();
    EXPECT_EQ(shown.left, usual.left);
    EXPECT_EQ(shown.top, usual.top);
    // Ticked is the default and is expected for the random bytes. The other file's 0 is good and
    // must come through, so there the box is clear.
    EXPECT_EQ(checkedAtOpen, bytes == damaged[0]) << "the rests choice beside the bad value";
    bool stillDamaged = true;
    // Reads, in the test's own process, the file that the session just ended has left behind.
    Loaded(&stillDamaged);
    EXPECT_FALSE(stillDamaged) << "the file was not written anew:\n" << ReadSettingsFile();
  }
  // Off every screen, with a sensible size: the usual place; the rests choice stays.
  WriteSettingsFile(
      "[Settings]\r\nMultiMeasureRests=0\r\n[Copy Dialog]\r\nLeft=20000\r\n"
      "Top=300\r\nWidth=500\r\nHeight=300\r\n");
  const RECT shown = CopyDialogOpensAt();
  EXPECT_EQ(shown.left, usual.left);
  EXPECT_EQ(shown.top, usual.top);
  EXPECT_FALSE(checkedAtOpen);
  // The session ended with the dialog at its usual place, so the file must not carry the old left
  // edge on to the next start.
  EXPECT_EQ(ReadSettingsFile().find("20000"), std::string::npos)
      << "the off-screen placement was written again";
}

// Starting and ending alone must leave no file: with no dialog opened, there is nothing to
// remember.
TEST_F(SettingsOfThePlugin, ASessionWithoutTheCommandWritesNothing) {
  StartPlugin();
  Plugin().Terminate(0);
  EXPECT_FALSE(SettingsFileExists());
}

}  // namespace
