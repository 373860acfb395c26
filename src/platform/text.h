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

// Whether the Windows-1252 byte is a letter or a digit of that code page,
// whatever the process locale says: ASCII letters and digits, the Latin-1
// letters and the letters of 0x80 to 0x9F (such as 0x8A, S with caron).
bool Cp1252IsAlnum(unsigned char byte);

// How many times what occurs in text, overlapping occurrences counted (each
// search starts one byte after the last find); 0 for an empty what.
int CountOccurrences(std::string_view text, std::string_view what);
