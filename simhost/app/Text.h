// Text between the host's UTF-16, this program's UTF-8 output and Windows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace simhost {

std::string Utf8(const std::u16string& text);
std::u16string Utf16(const std::string& utf8);
// Columns a UTF-8 text takes: one a character.
size_t DisplayWidth(const std::string& utf8);

// The text as the W functions of Windows take it.
inline LPCWSTR Wide(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

}  // namespace simhost
