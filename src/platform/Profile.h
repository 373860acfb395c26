#pragma once
// The application profile (key "OrrvoCAD", below it the application name),
// read and written by section and entry as the program always has.

#include <string>

// The entry's integer; the default when it is absent or not a whole number.
int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
void WriteProfileInt(const std::string& section, const std::string& entry, int value);
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue = {});
void WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
// Whether the entry is present.
bool HasProfileEntry(const std::string& section, const std::string& entry);
