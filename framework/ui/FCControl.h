// Control objects: one item of a dialog made from a template, addressed as
// (the window's dialog handle, control ID). A control neither creates nor
// owns its Windows item; it acts on the live item through the host's dialog
// functions or through Windows. The window creates and owns the controls.
#pragma once

#include <cstdint>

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
  // Replaces the text of one row of a list that lets the person select
  // several: the row keeps its place and selection, the list its scroll
  // position.
  void SetItemText(int32_t row, const FCString* text);
  void Clear();
  // Off while many rows change, so that the list paints once, afresh, when
  // it is turned on again.
  void SetRedraw(bool redraw);
  // The selected row, -1 when none is selected.
  int32_t GetSelectedItem();
  void SetSelectedItem(int32_t row);
  // Rows of lists that let the person select several at once.
  int32_t GetItemCount();
  bool IsItemSelected(int32_t row);
  // Row -1 selects or deselects every row.
  void SetItemSelected(int32_t row, bool selected);
  // The first row shown; a rebuilt list scrolls back to where it was.
  int32_t GetTopItem();
  void SetTopItem(int32_t row);
  // Lets the list scroll sideways as far as its widest row needs, in the
  // list's own font; a list without a horizontal scroll bar ignores it.
  void FitHorizontalExtent();

 protected:
  friend class FCResourceWindow;
  explicit FCCtrlListBox(int16_t id) : FCControl(id) {}
};
