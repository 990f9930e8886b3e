// Both dialogs of the real plug-in open on one document: the copy dialog
// from the host's menu command and the several-parts dialog from its button,
// with the choices a person makes in them by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/PluginHostFixture.h"

// Which of the two dialogs a case is about.
enum class Dialog { Copy, SeveralParts };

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

  // Both dialogs open on the document, and in the one the case is about the
  // rests choice, the source and (several parts) the targets chosen as a
  // person does; answers that dialog.
  simhost::DialogDriver OpenAndChoose(const simhost::DocumentBuilder& document, Dialog dialog,
                                      bool rests, const std::u16string& source,
                                      const std::vector<std::u16string>& targets) {
    OpenBoth(document);
    if (dialog == Dialog::Copy) {
      copy_.SetChecked(IDC_MULTIMEASURE_RESTS, rests);
      SelectNamed(copy_, IDC_PART_LIST, source);
      return copy_;
    }
    several_.SetChecked(IDC_TARGET_RESTS, rests);
    SelectNamed(several_, IDC_SOURCE_LIST, source);
    ChooseTargets(several_, targets);
    return several_;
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

// Oboe (2) is shown. Flute (1) has Oboe's one staff and a multi-measure
// rest over 3 to 5, Horn (3) has two staves, Viola (4) plays in measure 4.
inline simhost::DocumentBuilder FluteOboeHornViola() {
  simhost::DocumentBuilder builder;
  builder.Score().Staves({1, 2, 3}).Pages(2).Measures(8).Systems(2, 4);
  builder.Part(1, "Flute").Staves({2}).Pages(3).Measures(8).Systems(4, 2).MultiMeasureRest(3, 6);
  builder.Part(2, "Oboe").Staves({2}).Pages(1).Measures(8).Systems(2, 4);
  builder.Part(3, "Horn").Staves({1, 2}).Pages(2).Measures(8).Systems(2, 4);
  builder.Part(4, "Viola").Staves({3}).Pages(2).Measures(8).Systems(2, 4);
  builder.Entries(3, 4, 0, 1);
  builder.CurrentPart(2);
  return builder;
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
