// What one list of a copy dialog shows, row by row, and the list brought in
// line with new rows: when they stand for the same parts in the same places,
// only the rows whose texts changed are replaced, in place; otherwise the
// list is rebuilt with its painting held, the parts that were selected
// selected again and its scroll position kept.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "dialogs/FCCopyToPartsVerdicts.h"
#include "framework/ui/FCControl.h"

class __FCShownRows {
 public:
  typedef FCCopyToPartsVerdicts::Row Row;
  enum Change : uint8_t { kUnchanged, kInPlace, kRebuilt };
  struct Shown {
    Change change;
    // The horizontal scroll range changed: its scroll bar may have come or gone.
    bool rangeChanged;
  };

  // A new window's list is empty.
  void Forget() { shown.clear(); }
  const std::vector<Row>& Rows() const { return shown; }
  bool IsEmpty() const { return shown.empty(); }

  // Shows the rows in the list, and answers how the list changed.
  Shown Show(FCCtrlListBox& list, const std::vector<Row>& rows);

  // The selected rows, read at once: a flag for each row, in row order.
  std::vector<bool> SelectedRows(FCCtrlListBox& list) const;
  // The parts of the selected rows.
  std::set<uint16_t> SelectedIDs(FCCtrlListBox& list) const;
  // The parts of the rows flagged, in row order.
  std::set<uint16_t> IDsOf(const std::vector<bool>& rows) const;
  // Selects exactly the rows flagged (a row without a flag is not), in a
  // list that selects several; only rows that change are touched.
  void Select(FCCtrlListBox& list, const std::vector<bool>& rows) const;
  // The row that stands for the part, or -1.
  int32_t RowOf(uint16_t partID) const;

 private:
  std::vector<Row> shown;
};
