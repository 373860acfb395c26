#pragma once
// Texts between the program's Windows-1252 strings and the widgets, and the
// trimming the command lines and the palette share.

#include <QString>
#include <string>
#include <string_view>

QString UiQt(const std::string& cp1252);
std::string UiCp1252(const QString& text);
// Without blanks (space, tab, CR, LF, VT, FF) at either end.
std::string TrimBlanks(std::string_view text);
