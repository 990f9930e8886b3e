// The UI services object: its error box as the person sees it.
#include <gtest/gtest.h>

#include <string>

#include "framework/ui/FCUI.h"
#include "simhost/win/MessageBoxCatcher.h"
#include "tests/common/HostTestFixture.h"

namespace {

// Calls FCUI's AlertError and examines the message boxes that result, without anyone having to
// answer them. Each test builds the FCUI with an owner window, or null, and creates a
// MessageBoxCatcher before the call, so that the box ends up in its list. The tests then compare
// owner, text, caption and style with what went in.
class UIServices : public HostTestFixture {
 protected:
  void TearDown() override {
    Host().Dialogs().Reset();
    HostTestFixture::TearDown();
  }
  HWND Owner() { return Host().Dialogs().HostWindow(); }
};

// A null title and an empty one are separate cases: for null, AlertError gets no title object at
// all, for "" it gets one holding no text. Both must read "Error".
struct AlertCase {
  const char* name;
  const char* title;  // null: no title string at all
  const char16_t* caption;
};

class AlertErrorCaptions : public UIServices, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(AlertErrorCaptions, ShowsOneErrorBoxOwnedByTheOwnerWindow) {
  FCUI ui(Owner());
  FCString message;
  message.SetCString("The parts have different numbers of staves.");
  FCString title;
  if (GetParam().title != nullptr) title.SetCString(GetParam().title);

  simhost::MessageBoxCatcher catcher;
  ui.AlertError(&message, GetParam().title != nullptr ? &title : nullptr);

  // Fatal on failure, since the next line takes the first box from the list.
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  const simhost::CaughtMessageBox& box = catcher.Boxes()[0];
  EXPECT_EQ(box.owner, Owner());
  EXPECT_EQ(box.text, u"The parts have different numbers of staves.");
  EXPECT_EQ(box.caption, GetParam().caption);
  ASSERT_TRUE(box.styleKnown);
  // Compared as a whole, so any further button, default or modality flag would fail; MB_OK adds
  // nothing, being 0.
  EXPECT_EQ(box.style, 0x00000010u);  // MB_ICONERROR alone: one OK button
  if (GetParam().title != nullptr) {
    EXPECT_EQ(std::string(title.GetCString()), GetParam().title);  // left as it was
  }
}

const AlertCase kAlertCases[] = {
    {"NoTitleReadsError", nullptr, u"Error"},
    {"EmptyTitleReadsError", "", u"Error"},
    {"TitleIsShownUnchanged", "Copy Layout", u"Copy Layout"},
};

INSTANTIATE_TEST_SUITE_P(Titles, AlertErrorCaptions, ::testing::ValuesIn(kAlertCases),
                         [](const ::testing::TestParamInfo<AlertCase>& info) {
                           return info.param.name;
                         });

TEST_F(UIServices, NoMessageShowsNothing) {
  FCUI ui(Owner());
  FCString title;
  title.SetCString("Title");
  simhost::MessageBoxCatcher catcher;
  ui.AlertError(nullptr, &title);
  // With neither string there is nothing to show either, and the default caption must not bring up
  // a box by itself.
  ui.AlertError(nullptr, nullptr);
  EXPECT_TRUE(catcher.Boxes().empty());
}

TEST_F(UIServices, TextIsShownInUTF16WhateverTheHostVersion) {
  // Set before the FCUI is built, so the version is in place whether it is asked for then or at
  // the call.
  hostVersionWord = 0x10000000;
  FCUI ui(Owner());
  FCString message;
  // U+0152 and U+2013 do not fit in one byte, so a detour through Latin-1 would lose them. The
  // final 0 ends the string.
  const char16_t units[] = {u'\u0152', u'\u00E9', u'\u2013', 0};
  message.SetUTF16(units);
  FCString title;
  title.SetUTF16(units);

  simhost::MessageBoxCatcher catcher;
  ui.AlertError(&message, &title);
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  EXPECT_EQ(catcher.Boxes()[0].text, std::u16string(units));
  EXPECT_EQ(catcher.Boxes()[0].caption, std::u16string(units));
  EXPECT_TRUE(Log().Calls().empty());  // the box is the plug-in's own, not the host's
}

TEST_F(UIServices, NoOwnerGivesAnUnownedBox) {
  FCUI ui(nullptr);
  FCString message;
  message.SetCString("text");
  simhost::MessageBoxCatcher catcher;
  ui.AlertError(&message, nullptr);
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  // The missing owner is passed on as null, not replaced by the host's window, and the box still
  // appears.
  EXPECT_EQ(catcher.Boxes()[0].owner, nullptr);
}

TEST_F(UIServices, KeepsTheOwnerWindowAndItsClassName) {
  FCUI ui(Owner());
  EXPECT_EQ(ui.GetOwnerWindowHandle(), Owner());
  EXPECT_STREQ(ui.ClassName(), "FCUI");
  EXPECT_EQ(ui.userData, 0);
}

}  // namespace
