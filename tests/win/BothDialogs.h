// Both dialogs of the real plug-in open on one document: the copy dialog
// from the host's menu command and the several-parts dialog from its button,
// with the choices a person makes in them by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/PluginHostFixture.h"

class BothDialogs : public PluginHostFixture {
 public:
  // Selects the row that reads `name`, as a click on it does.
  static void SelectNamed(simhost::DialogDriver& dialog, int listID, const std::u16string& name);
  // Selects exactly the target rows of these parts, as Ctrl+clicks do.
  static void ChooseTargets(simhost::DialogDriver& dialog,
                            const std::vector<std::u16string>& names);

 protected:
  void OpenBoth(const simhost::DocumentBuilder& document) {
    OpenDocument(document);
    StartPlugin();
    copy_ = Invoke();
    ASSERT_TRUE(copy_.IsOpen());
    OpenSeveralParts();
  }

  void OpenSeveralParts() {
    copy_.PressButton(IDC_SEVERAL_PARTS_BUTTON);
    several_ = simhost::DialogDriver::Newest(IDD_COPY_TO_PARTS);
    ASSERT_TRUE(several_.IsOpen());
  }

  simhost::DialogDriver copy_{nullptr};
  simhost::DialogDriver several_{nullptr};
};

inline void BothDialogs::SelectNamed(simhost::DialogDriver& dialog, int listID,
                                     const std::u16string& name) {
  const std::vector<std::u16string> rows = dialog.Rows(listID);
  for (size_t index = 0; index < rows.size(); ++index)
    if (rows[index] == name) {
      dialog.SelectRow(listID, static_cast<int>(index));
      return;
    }
  ADD_FAILURE() << "no row " << ::testing::PrintToString(name);
}

inline void BothDialogs::ChooseTargets(simhost::DialogDriver& dialog,
                                       const std::vector<std::u16string>& names) {
  HWND list = dialog.Item(IDC_TARGET_LIST);
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  const std::vector<std::u16string> rows = dialog.Rows(IDC_TARGET_LIST);
  for (const std::u16string& name : names) {
    bool found = false;
    for (size_t index = 0; index < rows.size(); ++index)
      if (rows[index] == name || rows[index].compare(0, name.size() + 1, name + u" ") == 0) {
        SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
        found = true;
      }
    if (!found) ADD_FAILURE() << "no target row " << ::testing::PrintToString(name);
  }
  SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_LIST, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  simhost::MessagePump::RunPending();
}

// Thirty parts of one staff each, "Part 1x" to "Part 30x", the host showing
// `shown`; part 1 has a rest over 5 and 6, under which part 30 plays.
inline simhost::DocumentBuilder ThirtyParts(uint16_t shown) {
  simhost::DocumentBuilder document;
  document.Score();
  for (uint16_t id = 1; id <= 30; ++id)
    document.Part(id, "Part " + std::to_string(id) + "x")
        .Staves({static_cast<int16_t>(id)})
        .Measures(8);
  document.Part(1, "Part 1x").MultiMeasureRest(5, 7);
  document.Entries(30, 6, 0, 1);
  document.CurrentPart(shown);
  return document;
}
