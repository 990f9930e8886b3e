#include "framework/ui/FCUI.h"

#include "framework/ui/FCResourceWindow.h"
#include "resources/FCTexts.h"

namespace {

const char16_t* UnitsOf(const FCString* text) {
  return text != nullptr && text->GetUTF16() != nullptr ? text->GetUTF16() : u"";
}

// The control of `window` that has the focus, or null.
HWND FocusWithin(HWND window) {
  HWND focus = GetFocus();
  return focus != nullptr && IsChild(window, focus) ? focus : nullptr;
}

}  // namespace

const char* FCUI::ClassName() const { return "FCUI"; }

void FCUI::AlertError(const FCString* message, const FCString* title, FCResourceWindow* over) {
  if (message == nullptr) return;
  FCString caption;
  if (title != nullptr && title->GetLength() != 0) caption.SetString(*title);
  if (caption.GetLength() == 0) caption.SetUTF16(TextOf(FCText::kErrorCaption));
  // The error icon and a single OK button, nothing else.
  ShowBox(*message, caption.GetUTF16(), MB_ICONERROR, over);
}

void FCUI::AlertWarning(const FCString* message, const FCString* title, FCResourceWindow* over) {
  if (message == nullptr) return;
  ShowBox(*message, UnitsOf(title), MB_ICONWARNING | MB_OK, over);
}

bool FCUI::AskYesNo(const FCString* message, const FCString* title, FCResourceWindow* over) {
  if (message == nullptr) return false;
  return ShowBox(*message, UnitsOf(title), MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2, over) ==
         IDYES;
}

int32_t FCUI::ShowBox(const FCString& message, const char16_t* caption, uint32_t style,
                      FCResourceWindow* over) {
  HWND dialog = over != nullptr ? over->GetWindowHandle() : nullptr;
  if (dialog != nullptr && !IsWindowVisible(dialog)) dialog = nullptr;
  HWND owner = dialog != nullptr ? dialog : ownerWindowHandle;
  HWND focus = dialog != nullptr ? FocusWithin(dialog) : nullptr;

  FCResourceWindow::BoxScope box(dialog != nullptr ? over : nullptr);
  const int32_t answer =
      MessageBoxW(owner, reinterpret_cast<const wchar_t*>(UnitsOf(&message)),
                  reinterpret_cast<const wchar_t*>(caption), static_cast<UINT>(style));

  // The dialog becomes active again when its box closes; the focus goes back
  // to the control that had it, which may have been taken from it meanwhile
  // (a control disabled while the box was open loses the focus).
  if (focus != nullptr && IsWindow(focus) && IsChild(dialog, focus) &&
      GetActiveWindow() == dialog && GetFocus() != focus && IsWindowEnabled(focus) &&
      IsWindowVisible(focus))
    SetFocus(focus);
  return answer;
}
