// Text between the host's UTF-16, this program's UTF-8 output and Windows.
#pragma once

#include <cstddef>
#include <string>

namespace simhost {

std::string Utf8(const std::u16string& text);
std::u16string Utf16(const std::string& utf8);
// Columns a UTF-8 text takes: one a character.
size_t DisplayWidth(const std::string& utf8);

inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace simhost
