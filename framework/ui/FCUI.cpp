#include "framework/ui/FCUI.h"

const char* FCUI::ClassName() const { return "FCUI"; }

void FCUI::AlertError(const FCString* message, const FCString* title) {
  if (message == nullptr) return;
  FCString caption;
  if (title != nullptr && title->GetLength() != 0) caption.SetString(*title);
  if (caption.GetLength() == 0) caption.SetCString("Error");
  const char16_t* text = message->GetUTF16() != nullptr ? message->GetUTF16() : u"";
  // The error icon and a single OK button, nothing else.
  MessageBoxW(ownerWindowHandle, reinterpret_cast<const wchar_t*>(text),
              reinterpret_cast<const wchar_t*>(caption.GetUTF16()), MB_ICONERROR);
}

void FCUI::AlertWarning(const FCString* message, const FCString* title) {
  if (message == nullptr) return;
  const char16_t* text = message->GetUTF16() != nullptr ? message->GetUTF16() : u"";
  const char16_t* caption =
      title != nullptr && title->GetUTF16() != nullptr ? title->GetUTF16() : u"";
  MessageBoxW(ownerWindowHandle, reinterpret_cast<const wchar_t*>(text),
              reinterpret_cast<const wchar_t*>(caption), MB_ICONWARNING | MB_OK);
}

bool FCUI::AskYesNo(const FCString* message, const FCString* title) {
  if (message == nullptr) return false;
  const char16_t* text = message->GetUTF16() != nullptr ? message->GetUTF16() : u"";
  const char16_t* caption =
      title != nullptr && title->GetUTF16() != nullptr ? title->GetUTF16() : u"";
  return MessageBoxW(ownerWindowHandle, reinterpret_cast<const wchar_t*>(text),
                     reinterpret_cast<const wchar_t*>(caption),
                     MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}
