// Control objects on the live items of a real dialog: the host calls they
// make, by host version, and the Windows calls they make directly.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/win/TestWindow.h"

namespace {

using simhost::DialogDriver;

// The log holds call arguments as 32-bit slots, so a handle is cut to its low 32 bits before it is
// compared. On a 64-bit build the upper half plays no part in the match.
uint32_t Slot(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Opens the dialog before each test, once the base fixture is ready. A failed ASSERT in SetUp
// makes gtest skip the test body, so tests can use the driver without checking it.
class Controls : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    driver_ = Open();
    ASSERT_TRUE(driver_.IsOpen());
    // Drops whatever opening the dialog logged. Tests that expect exactly one host call, or none,
    // depend on this.
    Log().Clear();
  }

  HWND Dialog() { return driver_.Window(); }

  // Stands for no window until SetUp assigns the opened dialog, so Dialog() is of use only after
  // that.
  DialogDriver driver_{nullptr};
};

// Texts by host version -----------------------------------------------------------

struct TextCase {
  const char* name;
  uint32_t hostVersion;
  // Names of the logged host calls that SetText and GetText must end up in at this version.
  const char* setFunction;
  const char* getFunction;
};

class ControlTexts : public Controls, public ::testing::WithParamInterface<TextCase> {
 protected:
  void SetUp() override {
    Controls::SetUp();
    // Set only after the base SetUp has opened the dialog, so the case's version governs the
    // control calls of the test body and not the opening.
    hostVersionWord = GetParam().hostVersion;
  }
};

TEST_P(ControlTexts, SetTextGoesThroughTheVariantOfTheHostVersion) {
  FCString text;
  text.SetCString("Current part: Flute");
  status_->SetText(&text);

  EXPECT_EQ(driver_.Text(IDC_TEST_STATUS), u"Current part: Flute");
  const auto calls = Log().CallsTo(GetParam().setFunction);
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(Log().Names());
  EXPECT_EQ(calls[0].args[0], Slot(Dialog()));
  EXPECT_EQ(calls[0].args[1], static_cast<uint32_t>(IDC_TEST_STATUS));
  // The last slot stays 0x12050000 in all three cases, even when hostVersionWord is 0x10FFFFFF, so
  // it does not follow the running host's version.
  EXPECT_EQ(calls[0].args.back(), 0x12050000u);
  // The total count rules out an extra call, such as one to the other variant as well.
  EXPECT_EQ(Log().Calls().size(), 1u);
}

TEST_P(ControlTexts, SetTextOfNullClearsTheItem) {
  // Fills the item through Windows directly, which leaves no entry in the log. The single call
  // counted below is therefore SetText's own.
  SetDlgItemTextW(Dialog(), IDC_TEST_STATUS, L"something");
  status_->SetText(nullptr);
  EXPECT_EQ(driver_.Text(IDC_TEST_STATUS), u"");
  EXPECT_EQ(Log().Count(GetParam().setFunction), 1u);
}

TEST_P(ControlTexts, SetTextOfAStringWithoutBufferClearsTheItem) {
  SetDlgItemTextW(Dialog(), IDC_TEST_STATUS, L"something");
  // Unlike the null pointer above, the object exists here but has no characters behind it. The
  // item must lose its old text all the same.
  FCString released;
  released.SetCString(nullptr);
  status_->SetText(&released);
  EXPECT_EQ(driver_.Text(IDC_TEST_STATUS), u"");
}

TEST_P(ControlTexts, GetTextReadsTheItemThroughTheHostWithCapacity5000) {
  SetDlgItemTextW(Dialog(), IDC_TEST_STATUS, L"Status \x00E9");
  FCString text;
  // The old content makes a GetText that leaves its argument untouched fail the comparison.
  text.SetCString("old");
  status_->GetText(&text);

  EXPECT_EQ(std::u16string(text.GetUTF16()), u"Status \u00E9");
  const auto calls = Log().CallsTo(GetParam().getFunction);
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(Log().Names());
  EXPECT_EQ(calls[0].args[0], Slot(Dialog()));
  EXPECT_EQ(calls[0].args[1], static_cast<uint32_t>(IDC_TEST_STATUS));
  EXPECT_EQ(calls[0].args[3], 5000u);
  EXPECT_EQ(Log().Calls().size(), 1u);
}

TEST_P(ControlTexts, GetTextOfAnEmptyItemGivesAnEmptyText) {
  SetDlgItemTextW(Dialog(), IDC_TEST_STATUS, L"");
  FCString text;
  text.SetCString("old");
  status_->GetText(&text);
  EXPECT_EQ(text.GetLength(), 0u);
}

// 0x10FFFFFF is the last value below 0x11000000, so the first two rows pin the exact version where
// the UTF-16 calls take over. The third shows that a later host still uses them.
const TextCase kTextCases[] = {
    {"OldHost", 0x10FFFFFF, "FX_SetDlgString", "FX_GetDlgString"},
    {"FirstUTF16Host", 0x11000000, "FX_SetDlgString_UTF16", "FX_GetDlgString_UTF16"},
    {"CurrentHost", 0x12050000, "FX_SetDlgString_UTF16", "FX_GetDlgString_UTF16"},
};

INSTANTIATE_TEST_SUITE_P(HostVersions, ControlTexts, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                           return info.param.name;
                         });

TEST_F(Controls, UTF16TextKeepsUnitsAboveTheLowByte) {
  FCString text;
  // U+0152 and U+2013 do not fit in 8 bits: narrowing would turn them into 0x52 and 0x13. The
  // closing 0 is needed because a braced array gets no terminator of its own.
  const char16_t units[] = {u'\u0152', u'u', u'\u2013', 0};
  text.SetUTF16(units);
  status_->SetText(&text);
  EXPECT_EQ(driver_.Text(IDC_TEST_STATUS), std::u16string(units));
  EXPECT_EQ(Log().CallsTo("FX_SetDlgString_UTF16")[0].text16, std::u16string(units));
}

TEST_F(Controls, OldHostsGetTheLowByteOfEachUnit) {
  hostVersionWord = 0x10000000;
  FCString text;
  const char16_t units[] = {u'\u0152', u'\u00E9', 0};
  text.SetUTF16(units);
  status_->SetText(&text);
  // 0x0152 keeps only 0x52, the letter R, while 0x00E9 fits and stays 0xE9. No code page is
  // involved in this narrowing.
  EXPECT_EQ(Log().CallsTo("FX_SetDlgString")[0].text, "\x52\xE9");
}

// Check state -----------------------------------------------------------------------

struct CheckCase {
  const char* name;
  int32_t state;
  uint32_t passed;  // the value slot the host receives
};

class ControlChecks : public Controls, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ControlChecks, SetCheckPassesTheLowHalfSignExtended) {
  check_->SetCheck(GetParam().state);
  const auto calls = Log().CallsTo("FX_SetDlgItemVal");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args,
            (std::vector<uint32_t>{Slot(Dialog()), static_cast<uint32_t>(IDC_TEST_CHECK), 1,
                                   GetParam().passed, 0x12050000}));
}

// The state is cut to 16 bits and then widened as a signed number. 0x18000 becomes 0x8000, which
// is -32768 and arrives as 0xFFFF8000; 0x10000 becomes 0, so a nonzero state can still clear the
// box.
const CheckCase kCheckCases[] = {
    {"One", 1, 1},
    {"Zero", 0, 0},
    {"HighHalfDropped", 0x10001, 1},
    {"HighHalfOnlyIsZero", 0x10000, 0},
    {"LowHalfNegative", 0xFFFF, 0xFFFFFFFF},
    {"MinusOne", -1, 0xFFFFFFFF},
    {"LowHalfSignBit", 0x18000, 0xFFFF8000},
};

INSTANTIATE_TEST_SUITE_P(States, ControlChecks, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                           return info.param.name;
                         });

TEST_F(Controls, CheckStateRoundTripsThroughTheRealBox) {
  check_->SetCheck(0x10001);
  EXPECT_TRUE(driver_.IsChecked(IDC_TEST_CHECK));
  EXPECT_EQ(check_->GetCheck(), 1);
  // Changes the box without the control object, so the next GetCheck passes only if it reads the
  // item and not a remembered value.
  driver_.SetChecked(IDC_TEST_CHECK, false);  // the person clears it
  EXPECT_EQ(check_->GetCheck(), 0);
  const auto reads = Log().CallsTo("FX_GetDlgItemVal");
  // One host read for each GetCheck; SetCheck adds none.
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].args,
            (std::vector<uint32_t>{Slot(Dialog()), static_cast<uint32_t>(IDC_TEST_CHECK), 1,
                                   0x12050000}));
}

TEST_F(Controls, AButtonIsCheckedLikeABox) {
  ok_->SetCheck(1);
  EXPECT_EQ(Log().CallsTo("FX_SetDlgItemVal")[0].args[1], static_cast<uint32_t>(IDC_TEST_OK));
  EXPECT_EQ(ok_->GetCheck(), 0);  // a push button shows no check state
}

// Enable, visibility, redraw ----------------------------------------------------------

TEST_F(Controls, SetEnableAsksTheHostAndGetEnableReadsTheItem) {
  // Another item is not touched here: the driver looks at the real window, while GetEnable must
  // agree with it after each change.
  other_->SetEnable(false);
  EXPECT_FALSE(driver_.IsItemEnabled(IDC_TEST_OTHER));
  EXPECT_FALSE(other_->GetEnable());
  other_->SetEnable(true);
  EXPECT_TRUE(other_->GetEnable());
  const auto calls = Log().CallsTo("FX_EnableDlgItem");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args,
            (std::vector<uint32_t>{Slot(Dialog()), static_cast<uint32_t>(IDC_TEST_OTHER), 0,
                                   0x12050000}));
  EXPECT_EQ(calls[1].args[2], 1u);
}

TEST_F(Controls, SetVisibleShowsAndHidesTheItem) {
  list_->SetVisible(false);
  EXPECT_FALSE(driver_.IsItemVisible(IDC_TEST_LIST));
  list_->SetVisible(true);
  EXPECT_TRUE(driver_.IsItemVisible(IDC_TEST_LIST));
  // Showing and hiding goes to Windows directly, so the host must see no call.
  EXPECT_TRUE(Log().Calls().empty());
}

TEST_F(Controls, RedrawInvalidatesTheItem) {
  HWND item = driver_.Item(IDC_TEST_STATUS);
  // Handles paint messages left from opening, then marks the item as fully drawn. Without this
  // clean start the last check could pass on an old invalid area even if Redraw did nothing.
  simhost::MessagePump::RunPending();
  ValidateRect(item, nullptr);
  ASSERT_FALSE(GetUpdateRect(item, nullptr, FALSE));
  status_->Redraw();
  EXPECT_TRUE(GetUpdateRect(item, nullptr, FALSE));
}

// Moving and resizing at once -------------------------------------------------------

TEST_F(Controls, MoveByMovesTheItemInTheClientArea) {
  const RECT before = driver_.ItemRect(IDC_TEST_OK);
  ok_->MoveBy(12, -7);
  const RECT after = driver_.ItemRect(IDC_TEST_OK);
  EXPECT_EQ(after.left, before.left + 12);
  EXPECT_EQ(after.top, before.top - 7);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(Controls, ResizeByChangesTheSizeOnly) {
  const RECT before = driver_.ItemRect(IDC_TEST_LIST);
  // Windows cuts a list box to whole rows unless it has LBS_NOINTEGRALHEIGHT, so the exact gain of
  // 20 also depends on the item's style or row height.
  list_->ResizeBy(30, 20);
  const RECT after = driver_.ItemRect(IDC_TEST_LIST);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 30);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 20);
}

// List boxes ------------------------------------------------------------------------

// Part names as the user reads them: from 0x12040000 the host hands them over
// as UTF-16 and the rows must read exactly so; older hosts hand over 8-bit
// names, which the list shows through the system's code page.
struct RowCase {
  const char* name;
  const char16_t* text;
};

// On the older host U+266D is reduced to 0x6D, and U+1D11E, two UTF-16 units D834 DD1E, to the two
// bytes 0x34 and 0x1E. No unit here has a low byte of 0; one such as U+0100 would end the 8-bit
// row early while the expected bytes went on.
const RowCase kRowCases[] = {
    {"Ascii", u"Violin"},
    {"FlatSign", u"Clarinet in B\u266D"},
    {"SharpSign", u"Horn in F\u266F"},
    {"LatinSmallEWithAcute", u"Cor anglais \u00E9"},
    {"LatinCapitalLigatureOE", u"\u0152uvre"},
    {"EnDash", u"Fl\u00F6te \u2013 solo"},
    {"Cyrillic", u"\u0421\u043A\u0440\u0438\u043F\u043A\u0430"},
    {"Cjk", u"\u30D5\u30EB\u30FC\u30C8"},
    {"OutsideTheBasicPlane", u"G clef \U0001D11E"},
};

struct RowHost {
  const char* name;
  uint32_t hostVersion;
};

// One version on each side of 0x12040000, where AddString changes form. Combined with nine names
// this gives 18 tests.
const RowHost kRowHosts[] = {{"Host12050000", 0x12050000}, {"Host12000000", 0x12000000}};

class ListRows : public Controls,
                 public ::testing::WithParamInterface<std::tuple<RowCase, RowHost>> {
 protected:
  void SetUp() override {
    Controls::SetUp();
    hostVersionWord = std::get<1>(GetParam()).hostVersion;
  }
};

// What an 8-bit row reads as through the W form: the low byte of each unit,
// turned into UTF-16 with the system's code page.
std::u16string ThroughCodePage(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) bytes.push_back(static_cast<char>(unit & 0xFF));
  // No byte yields more than one UTF-16 unit, so this is large enough. The extra unit keeps the
  // buffer from being empty when the text is.
  std::u16string wide(bytes.size() + 1, u'\0');
  const int n =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                          reinterpret_cast<LPWSTR>(&wide[0]), static_cast<int>(wide.size()));
  // The byte count was passed explicitly, so n includes no terminator. A failed conversion returns
  // 0, as does an empty input, and gives an empty string.
  wide.resize(static_cast<size_t>(n > 0 ? n : 0));
  return wide;
}

TEST_P(ListRows, RowReadsAsTheNameOnUTF16HostsAndAsItsBytesOnOlderOnes) {
  const std::u16string name = std::get<0>(GetParam()).text;
  FCString text;
  text.SetUTF16(name.c_str());
  list_->AddString(&text);

  const std::vector<std::u16string> rows = driver_.Rows(IDC_TEST_LIST);
  ASSERT_EQ(rows.size(), 1u);
  if (hostVersionWord >= 0x12040000) {
    EXPECT_EQ(rows[0], name);
  } else {
    EXPECT_EQ(rows[0], ThroughCodePage(name));
    std::string bytes;
    for (char16_t unit : name) bytes.push_back(static_cast<char>(unit & 0xFF));
    // Different bytes can convert to the same replacement character, so the raw bytes are compared
    // as well as the text.
    EXPECT_EQ(driver_.RowBytes(IDC_TEST_LIST), std::vector<std::string>{bytes});
  }
  EXPECT_TRUE(Log().Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, ListRows,
                         ::testing::Combine(::testing::ValuesIn(kRowCases),
                                            ::testing::ValuesIn(kRowHosts)),
                         [](const ::testing::TestParamInfo<std::tuple<RowCase, RowHost>>& info) {
                           // Gives names such as Ascii_Host12050000, which must be unique within
                           // the suite. The std::string is needed because two char pointers cannot
                           // be joined with +.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST_F(Controls, AddStringOfAStringWithoutBufferAddsAnEmptyRow) {
  FCString released;
  released.SetCString(nullptr);
  // Takes both the UTF-16 and the 8-bit way into the same list, hence two empty rows at the end.
  for (uint32_t version : {0x12050000u, 0x12000000u}) {
    hostVersionWord = version;
    list_->AddString(&released);
  }
  EXPECT_EQ(driver_.Rows(IDC_TEST_LIST), (std::vector<std::u16string>{u"", u""}));
}

TEST_F(Controls, AddStringAppendsRowsInOrderWhateverTheHostVersion) {
  hostVersionWord = 0x10000000;
  FCString text;
  // The names are not in alphabetical order, so a sorting list would fail. One FCString is reused,
  // so each row must keep its own copy of the text.
  for (const char* name : {"Violin", "Flute", "Alto"}) {
    text.SetCString(name);
    list_->AddString(&text);
  }
  EXPECT_EQ(driver_.Rows(IDC_TEST_LIST),
            (std::vector<std::u16string>{u"Violin", u"Flute", u"Alto"}));
  EXPECT_TRUE(Log().Calls().empty());
}

TEST_F(Controls, SelectionAndClearing) {
  EXPECT_EQ(list_->GetSelectedItem(), -1);
  FCString text;
  text.SetCString("row");
  list_->AddString(&text);
  // Two rows with equal text show that selection works by index, not by matching the string.
  // Adding rows must not select one either.
  list_->AddString(&text);
  EXPECT_EQ(list_->GetSelectedItem(), -1);
  list_->SetSelectedItem(1);
  EXPECT_EQ(list_->GetSelectedItem(), 1);
  EXPECT_EQ(driver_.SelectedRow(IDC_TEST_LIST), 1);
  driver_.SelectRow(IDC_TEST_LIST, 0);  // the person's choice
  EXPECT_EQ(list_->GetSelectedItem(), 0);
  // -1 serves both ways: it is what an empty selection reads as, and passing it removes the
  // selection.
  list_->SetSelectedItem(-1);
  EXPECT_EQ(list_->GetSelectedItem(), -1);
  list_->Clear();
  EXPECT_TRUE(driver_.Rows(IDC_TEST_LIST).empty());
  EXPECT_EQ(list_->GetSelectedItem(), -1);
}

// A window that has not been opened ---------------------------------------------------

class ControlsWithoutWindow : public WindowFixture {};

// The controls exist but their window was never opened, so the handle is null. Methods that call
// Windows directly must do nothing, while those that go through the host still call it, with 0 in
// the handle slot.
TEST_F(ControlsWithoutWindow, WindowsCallsHaveNoEffectAndHostCallsGetNoHandle) {
  EXPECT_EQ(status_->GetWindowHandle(), nullptr);
  status_->Redraw();
  status_->SetVisible(true);
  status_->MoveBy(5, 5);
  status_->ResizeBy(5, 5);
  EXPECT_FALSE(status_->GetEnable());
  status_->SetEnable(true);
  check_->SetCheck(1);
  EXPECT_EQ(check_->GetCheck(), 0);
  FCString text;
  text.SetCString("kept");
  status_->GetText(&text);
  EXPECT_EQ(text.GetLength(), 0u);  // the host wrote nothing
  for (const auto& call : Log().Calls()) EXPECT_EQ(call.args[0], 0u) << call.function;
  // The loop above would also pass on an empty log. This proves that SetEnable did reach the host
  // and was not skipped for lack of a window.
  EXPECT_EQ(Log().Count("FX_EnableDlgItem"), 1u);
}

// Class names and type ----------------------------------------------------------------

TEST_F(ControlsWithoutWindow, ClassNamesAndControlType) {
  EXPECT_STREQ(status_->ClassName(), "FCCtrlStatic");
  EXPECT_STREQ(check_->ClassName(), "FCControl");
  EXPECT_STREQ(ok_->ClassName(), "FCControl");
  EXPECT_STREQ(list_->ClassName(), "FCCtrlListBox");
  EXPECT_STREQ(window_->ClassName(), "__FCCollection");
  // Two different objects count as identical because they are of the same class; the static text
  // and the list box are not.
  EXPECT_TRUE(ok_->IsIdentical(check_));
  EXPECT_FALSE(status_->IsIdentical(list_));
  for (FCControl* control : std::vector<FCControl*>{status_, check_, ok_, list_}) {
    EXPECT_EQ(control->GetControlType(), 0);
    EXPECT_EQ(control->userData, 0);
    EXPECT_EQ(control->GetParentWindow(), window_);
  }
  EXPECT_EQ(ok_->GetCommandKind(), 1);
  EXPECT_EQ(status_->GetCommandKind(), 0);
  // Count and first position depend on the controls the test window creates and their order, so
  // adding or moving one there means changing these lines.
  EXPECT_EQ(window_->GetCount(), 7);
  EXPECT_EQ(window_->GetItemAt(0), ok_);
}

}  // namespace
