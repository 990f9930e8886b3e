// A list box's LB_RESETCONTENT messages counted while the counter lives:
// one per rebuild of the list.
#pragma once

#include <windows.h>

// The window procedure is static, so it finds its counter through a property on the list window.
// That property holds one pointer, so a list may have one counter at a time.
class ResetCounter {
 public:
  explicit ResetCounter(HWND list) : list_(list) {
    // Set before the procedure is swapped, because Proc uses the pointer from its first message
    // on.
    SetPropW(list_, PropName(), this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~ResetCounter() {
    // The list may be destroyed before the counter; then there is nothing to restore.
    if (IsWindow(list_)) {
      // The old procedure goes back first, so Proc never runs without the property.
      SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
      RemovePropW(list_, PropName());
    }
  }
  // The property holds this object's address, which a copy would not update.
  ResetCounter(const ResetCounter&) = delete;  // not copyable, not moveable
  ResetCounter& operator=(const ResetCounter&) = delete;

  int Count() const { return count_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ResetCounter* self = static_cast<ResetCounter*>(GetPropW(window, PropName()));
    if (message == LB_RESETCONTENT) ++self->count_;
    // Each message still reaches the list, which behaves as it did before.
    return CallWindowProcW(self->previous_, window, message, wParam, lParam);
  }

  static constexpr const char16_t* kPropName = u"OstrelResetCounter";
  static LPCWSTR PropName() { return reinterpret_cast<LPCWSTR>(kPropName); }
  HWND list_;
  WNDPROC previous_ = nullptr;
  int count_ = 0;
};
