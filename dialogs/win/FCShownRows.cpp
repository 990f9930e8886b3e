/*
 * Keeps a list box in step with a vector of rows and translates between row numbers and part IDs.
 * Show compares new rows with the remembered ones, then leaves the list, replaces texts or
 * rebuilds. The other methods rely on those remembered rows, so the list must hold what Show last
 * put there.
 */
#include "dialogs/win/FCShownRows.h"

#include "framework/core/FCString.h"

__FCShownRows::Shown __FCShownRows::Show(FCCtrlListBox& list, const std::vector<Row>& rows) {
  if (rows == shown) return Shown{kUnchanged, false};
  bool sameParts = rows.size() == shown.size();
  for (size_t row = 0; sameParts && row < rows.size(); ++row)
    sameParts = rows[row].partID == shown[row].partID;
  FCString text;
  if (sameParts) {
    // As the judging comes to them, or a part renamed in the host.
    FCCtrlListBox::RowChanges changes(list);
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].text == shown[row].text) continue;
      text.SetUTF16(rows[row].text.c_str());
      changes.SetText(static_cast<int32_t>(row), &text);
    }
    // Replaced only after the loop, which compares against the old texts.
    shown = rows;
    return Shown{kInPlace, changes.End()};
  }

  // Read before the list is cleared and shown is replaced, because row numbers turn into part IDs
  // through the old rows.
  const std::set<uint16_t> selected = SelectedIDs(list);
  FCCtrlListBox::RowChanges changes(list);
  changes.Clear();
  for (const Row& row : rows) {
    text.SetUTF16(row.text.c_str());
    changes.Add(&text);
  }
  shown = rows;
  // Selection follows the part, not the place: part 7, selected in row 0 and now in row 2, is
  // selected there; a part no longer listed drops out.
  for (size_t row = 0; row < shown.size(); ++row)
    if (selected.count(shown[row].partID) != 0)
      changes.SetSelected(static_cast<int32_t>(row), true);
  return Shown{kRebuilt, changes.End()};
}

std::vector<bool> __FCShownRows::SelectedRows(FCCtrlListBox& list) const {
  std::vector<bool> selected(shown.size(), false);
  for (int32_t row : list.GetSelectedItems())
    if (row >= 0 && static_cast<size_t>(row) < selected.size())
      selected[static_cast<size_t>(row)] = true;
  return selected;
}

std::set<uint16_t> __FCShownRows::SelectedIDs(FCCtrlListBox& list) const {
  std::set<uint16_t> selected;
  for (int32_t row : list.GetSelectedItems())
    if (row >= 0 && static_cast<size_t>(row) < shown.size())
      selected.insert(shown[static_cast<size_t>(row)].partID);
  return selected;
}

std::set<uint16_t> __FCShownRows::IDsOf(const std::vector<bool>& rows) const {
  std::set<uint16_t> ids;
  for (size_t row = 0; row < rows.size() && row < shown.size(); ++row)
    if (rows[row]) ids.insert(shown[row].partID);
  return ids;
}

void __FCShownRows::Select(FCCtrlListBox& list, const std::vector<bool>& rows) const {
  const std::vector<bool> selected = SelectedRows(list);
  FCCtrlListBox::RowChanges changes(list);
  for (size_t row = 0; row < selected.size(); ++row) {
    // Missing flags count as false: with rows 0 and 2 of three selected and flags {true, true},
    // row 0 stays, row 1 is selected and row 2 deselected.
    const bool wanted = row < rows.size() && rows[row];
    if (wanted != selected[row]) changes.SetSelected(static_cast<int32_t>(row), wanted);
  }
}

int32_t __FCShownRows::RowOf(uint16_t partID) const {
  for (size_t row = 0; row < shown.size(); ++row)
    if (shown[row].partID == partID) return static_cast<int32_t>(row);
  return -1;
}
