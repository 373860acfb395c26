#pragma once
// The program's text is Windows-1252 bytes in std::string. Conversions to
// UTF-8 and UTF-16 happen only where Qt or the network need them.
// Characters that Windows-1252 cannot hold become '?'.

#include <string>
#include <string_view>

std::string Cp1252ToUtf8(std::string_view cp1252);
std::string Utf8ToCp1252(std::string_view utf8);
std::u16string Cp1252ToUtf16(std::string_view cp1252);
std::string Utf16ToCp1252(std::u16string_view utf16);
