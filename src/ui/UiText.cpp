/*
 * Converts between Windows-1252 and Qt strings by way of UTF-16, and trims by narrowing a view
 * from both ends, so only the remaining text is copied.
 */
#include "ui/UiText.h"

#include "platform/text.h"

QString UiQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

std::string UiCp1252(const QString& text) { return Utf16ToCp1252(text.toStdU16String()); }

std::string TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}
