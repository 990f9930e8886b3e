// Modeless dialog windows made from a template in the plug-in's resources.
// The plug-in never creates a window itself: it asks the host to run the
// dialog (FX_Dialog) with DialogProc and the window object, and the host
// hands every message of the dialog back to DialogProc with that object.
// The window turns messages into its virtual operations, keeps the dialog's
// size limits, remembers its placement, moves controls in batches and owns
// its control objects (the items of its collection, in creation order).
#pragma once

#include <cstdint>

#include "framework/core/FCCollection.h"
#include "framework/ui/FCControl.h"
#include "framework/ui/FCWindowState.h"
#include "host/Platform.h"

// The framework's dialog procedure, handed to the host with FX_Dialog. A
// null window object, an object that no longer exists and a window that is
// not the object's current one answer 0 and touch nothing. The message
// parameters and the result are the host's (FXDialogProc): as wide as a
// pointer.
intptr_t __stdcall DialogProc(HWND windowHandle, uint32_t message, uintptr_t wParam,
                              intptr_t lParam, void* window) noexcept;

// The base of the framework's windows; everything a window does is in
// FCResourceWindow.
class FCUserWindow : public __FCCollection {
 protected:
  FCUserWindow() = default;
};

// The window handle and the deferred-layout flag are the state it shares
// with its controls.
class FCResourceWindow : public FCUserWindow, protected __FCWindowState {
 public:
  explicit FCResourceWindow(int32_t resourceID);
  // Ends a dialog that still exists, then the collection deletes the controls.
  ~FCResourceWindow() override;
  FCResourceWindow(const FCResourceWindow&) = delete;  // not copyable, not moveable
  FCResourceWindow& operator=(const FCResourceWindow&) = delete;

  // Virtual operations in this order, after those of __FCCollection.
  // Ends the host dialog; the object stays and can open a new window later.
  virtual void CloseWindow();
  // Size limits: the window's present size as both minimum and maximum.
  virtual void InitWindow();
  virtual void OnCancel();
  virtual void OnOk();
  virtual void OnClose();
  // WM_COMMAND of a control without a command kind (null for an unknown ID);
  // true when handled.
  virtual bool HandleCommand(FCControl* control);
  virtual void HandleUpDown(FCControl* control, int32_t delta);
  virtual void HandleTimer(uint32_t timerID);
  virtual void HandleActivate(bool active);
  // Client sizes, new and old, in pixels.
  virtual void HandleResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth,
                            int32_t oldHeight);
  // WM_NOTIFY; true when handled.
  virtual bool HandleNotify(uint32_t identifier, NMHDR* header);

  HWND GetWindowHandle() const { return windowHandle; }
  int32_t GetResourceID() const { return resourceID; }
  bool IsClosed() const { return closed; }
  bool IsDeferredLayout() const { return deferredLayout; }

  // Shows and activates an open window, or asks the host to open one (also
  // when the host destroyed the last one).
  void ShowModeless(HWND owner);

  // New controls for items of the template, owned by the window.
  FCCtrlStatic* CreateStatic(int16_t id);
  FCCtrlCheckbox* CreateCheckbox(int16_t id);
  FCCtrlButton* CreateButton(int16_t id);
  FCCtrlListBox* CreateListBox(int16_t id);
  // The first control, in creation order, with this ID; null if none.
  FCControl* FindControl(int32_t id) const;

  // Enables the dialog exactly when the host's top-level window is enabled;
  // without a host window, or while a message box of the dialog is open, it
  // leaves the dialog as it is. A held window stays disabled.
  void SyncEnableWithHost();
  // While held, the window is disabled whatever the host's window does;
  // released, it is enabled as it was before, then follows the host again.
  void HoldDisabled(bool hold);

  // Marks a message box owned by the window as open, for the scope's life:
  // the box disables its owner until it closes. A null window marks nothing.
  class BoxScope {
   public:
    explicit BoxScope(FCResourceWindow* window) : window(window) {
      if (window != nullptr) ++window->boxesOpen;
    }
    ~BoxScope() {
      if (window != nullptr) --window->boxesOpen;
    }
    // not copyable, not moveable
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;

   private:
    FCResourceWindow* window;
  };

  // Remembers where the window is and how large; nothing without a window.
  void StorePlacement();
  // The remembered placement (screen pixels); false when none is remembered.
  bool GetRememberedPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const;
  // Remembers a placement kept from an earlier session, applied by
  // RestorePlacement as one that StorePlacement kept.
  void RememberPlacement(int32_t x, int32_t y, int32_t width, int32_t height);
  // Moves and sizes the window to the remembered placement, a remembered size
  // raised to the minimum; false when no placement is remembered.
  bool RestorePlacement();
  // Control moves and resizes are recorded until EndDeferredLayout applies
  // them in one batch; false when nothing was applied.
  void BeginDeferredLayout();
  bool EndDeferredLayout();

 protected:
  // Sets the window's poll timer: every `milliseconds` HandleTimer(timerID)
  // runs. The window kills it itself whenever it lets go of its window
  // (closing, destruction, a window the host destroyed); a second call
  // replaces the first timer.
  void StartPollTimer(uint32_t timerID, uint32_t milliseconds);

  // Registers a control created elsewhere; the window owns it from now on.
  template <typename Control>
  Control* AddControl(Control* control) {
    Add(control);
    control->parentWindow = this;
    control->windowState = this;
    return control;
  }

  // During HandleActivate: the other window of the change, the one being
  // activated when this one is left, the one left when this one is
  // activated; null when Windows does not name it (often when it belongs to
  // another program).
  HWND activationPartner = nullptr;
  // Tracking limits reported at WM_GETMINMAXINFO.
  int32_t maxWidth = 0;
  int32_t minWidth = 0;
  int32_t maxHeight = 0;
  int32_t minHeight = 0;
  // Last known client size; a width of 0 means not yet measured.
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  // Remembered placement: top-left corner in screen pixels, window size.
  bool positionKnown = false;
  int32_t rememberedX = 0;
  int32_t rememberedY = 0;
  bool sizeKnown = false;
  int32_t rememberedWidth = 0;
  int32_t rememberedHeight = 0;
  // From WM_INITDIALOG to the next WM_SHOWWINDOW.
  bool initialising = false;
  // Set by RestorePlacement; the next WM_SHOWWINDOW applies it again.
  bool placementRestored = false;
  bool closed = false;
  int32_t resourceID;
  // Message boxes owned by the window that are open now.
  int32_t boxesOpen = 0;
  // HoldDisabled: held, whether the window was enabled when it was, and the
  // control that had the keyboard focus then.
  bool disabledHeld = false;
  bool enabledBeforeHold = false;
  HWND focusBeforeHold = nullptr;

 private:
  friend intptr_t __stdcall DialogProc(HWND, uint32_t, uintptr_t, intptr_t, void*) noexcept;

  // The window object that a message from the host may reach, or null (see
  // DialogProc).
  static FCResourceWindow* Receiver(void* windowObject, HWND windowHandle, uint32_t message);
  // Kills the poll timer and forgets the window: from now on no message of
  // that window reaches this object. Answers the window it had.
  HWND ReleaseWindow();
  // Ends the host dialog while its window exists, after releasing it.
  void EndHostDialog();

  // 0 while no poll timer runs.
  uint32_t pollTimerID = 0;
  // Every window object that exists, linked through nextLiving; the head is
  // a plain pointer, so nothing runs at load time.
  static FCResourceWindow* livingWindows;
  FCResourceWindow* nextLiving = nullptr;
};
