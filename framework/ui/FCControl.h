// Control objects: one item of a dialog made from a template, addressed as
// (the window's dialog handle, control ID). A control neither creates nor
// owns its Windows item; it acts on the live item through the host's dialog
// functions or through Windows. The window creates and owns the controls.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/FCBase.h"
#include "framework/core/FCString.h"
#include "framework/ui/FCWindowState.h"
#include "host/Platform.h"

class FCResourceWindow;

class FCControl : public __FCBase {
 public:
  const char* ClassName() const override;

  // Virtual operations in this order; no control class overrides them.
  virtual int32_t GetControlType();
  virtual void Redraw();
  virtual void SetEnable(bool enable);
  virtual bool GetEnable();
  virtual void SetVisible(bool show);
  // A null text clears the item's text.
  virtual void SetText(const FCString* text);
  // Replaces `text` with the item's text.
  virtual void GetText(FCString* text);
  virtual void ResizeBy(int32_t deltaWidth, int32_t deltaHeight);

  void MoveBy(int32_t deltaX, int32_t deltaY);

  // The dialog window of the parent window; null without one.
  HWND GetWindowHandle() const;
  int16_t GetControlID() const { return controlID; }
  FCResourceWindow* GetParentWindow() const { return parentWindow; }
  // How the window routes this item's WM_COMMAND: 0 none, 1 OK, 2 Cancel, 3 Close.
  int32_t GetCommandKind() const { return commandKind; }
  void SetCommandKind(int32_t kind) { commandKind = kind; }

 protected:
  // Controls come from the window's Create operations only.
  explicit FCControl(int16_t id) : controlID(id) {}

 private:
  friend class FCResourceWindow;

  // Position in the window's client area, and size.
  struct PendingRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
  };

  bool movePending = false;
  bool sizePending = false;
  PendingRect pendingRect = {0, 0, 0, 0};
  int16_t controlID;
  FCResourceWindow* parentWindow = nullptr;  // not owned
  // The parent window's handle and layout state, read where an operation
  // needs them; null like parentWindow.
  const __FCWindowState* windowState = nullptr;
  int32_t commandKind = 0;
};

class FCCtrlStatic : public FCControl {
 public:
  const char* ClassName() const override;

 protected:
  friend class FCResourceWindow;
  explicit FCCtrlStatic(int16_t id) : FCControl(id) {}
};

// A check box; its class name stays "FCControl".
class FCCtrlCheckbox : public FCControl {
 public:
  // Only the low 16 bits of `state` reach the host, sign-extended.
  virtual void SetCheck(int32_t state);
  // 0 unchecked, non-zero checked.
  virtual int32_t GetCheck();

 protected:
  friend class FCResourceWindow;
  explicit FCCtrlCheckbox(int16_t id) : FCControl(id) {}
};

// A push button, which can be checked and read like a check box.
class FCCtrlButton : public FCCtrlCheckbox {
 protected:
  friend class FCResourceWindow;
  explicit FCCtrlButton(int16_t id) : FCCtrlCheckbox(id) {}
};

class FCCtrlListBox : public FCControl {
 public:
  const char* ClassName() const override;

  // Appends a row: UTF-16 text on hosts that hand over part names as UTF-16,
  // 8-bit text on older ones.
  void AddString(const FCString* text);
  void Clear();
  // The selected row, -1 when none is selected (in a list that selects
  // several, the caret's row).
  int32_t GetSelectedItem();
  void SetSelectedItem(int32_t row);
  // The selected rows, in ascending order, read at once: the one row of a
  // list that selects one only.
  std::vector<int32_t> GetSelectedItems();
  // The person may select several rows at once (LBS_MULTIPLESEL or LBS_EXTENDEDSEL).
  bool SelectsSeveral();
  // The first row shown.
  int32_t GetTopItem();
  void SetTopItem(int32_t row);
  // Lets the list scroll sideways as far as its widest row needs, in the
  // list's own font; a list without a horizontal scroll bar ignores it.
  // Only rows added or changed since the last fit are measured. True when
  // the scroll range changed (the scroll bar may have come or gone).
  bool FitHorizontalExtent();

  // Changes to the rows, made while the scope lasts with the list's painting
  // held: a changed row keeps its place (and, when only its text changes,
  // its selection), the list its scroll position (and, where the person
  // selects several, the caret and the anchor, unless every row went). At
  // the end the scroll range fits the rows, and only what changed is
  // painted again.
  class RowChanges {
   public:
    explicit RowChanges(FCCtrlListBox& list);
    // Ends the changes; a failure while they end (the list then paints
    // again, unmeasured) goes no further than here.
    ~RowChanges() {
      try {
        End();
      } catch (...) {
      }
    }
    // not copyable, not moveable
    RowChanges(const RowChanges&) = delete;
    RowChanges& operator=(const RowChanges&) = delete;

    // A row outside the list is left alone; so is a null text.
    void SetText(int32_t row, const FCString* text);
    void SetSelected(int32_t row, bool selected);
    // Every row goes; rows added after it make the list anew.
    void Clear();
    void Add(const FCString* text);
    // Ends the changes before the scope does: true when the horizontal
    // scroll range changed.
    bool End();

   private:
    bool Holds(int32_t row) const { return item != nullptr && row >= 0 && row < count; }
    bool IsSelected(int32_t row) const;
    // Whether the row was selected when the changes began.
    bool WasSelected(int32_t row);
    // The row's new text is measured at the end.
    void Measure(int32_t row, const FCString& text);
    void Select(int32_t row, bool selected);
    // Before the first change: the list paints nothing until the end.
    void HoldPainting();
    void Changed(int32_t row);

    FCCtrlListBox& list;
    HWND item;
    int32_t count = 0;
    int32_t top = 0;
    int32_t caret = -1;
    int32_t anchor = -1;
    bool several = false;
    bool held = false;
    bool ended = false;
    bool rebuilt = false;
    bool rangeChanged = false;
    // The changed rows lie from first to last; first -1 while none changed.
    int32_t firstChanged = -1;
    int32_t lastChanged = -1;
    bool selectionRead = false;
    std::set<int32_t> selectedBefore;
    std::vector<std::pair<int32_t, std::u16string>> toMeasure;
  };

 protected:
  friend class FCResourceWindow;
  explicit FCCtrlListBox(int16_t id) : FCControl(id) {}

 private:
  // Sends LB_ADDSTRING or LB_INSERTSTRING with the text as the host version takes it.
  LRESULT SendRowText(UINT message, int32_t row, const FCString& text);
  // The row was added (appended) or changed: it is measured at the next fit.
  void RowAdded(LRESULT row);
  void RowChanged(int32_t row);

  // The width of each row's text as last measured, in pixels, -1 for a row
  // added or changed since; a count that is not the list's is measured anew.
  std::vector<int32_t> rowWidths;
};
