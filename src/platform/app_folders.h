#pragma once
// The folders the program keeps its files in, from the desktop's own
// conventions: the user's data folder (where the program writes what the
// user makes, such as block libraries) and the program's installed folder
// (what ships with it). Paths are UTF-8.

#include <string>

// The user's roaming data folder (~/.local/share on Linux); empty when the
// desktop names none.
std::string UserDataFolder();
// The folder of what ships with the program (its libraries, textures, tips):
// for an installed copy, whose executable lies in "<prefix>/bin", the folder
// "<prefix>/share/orvocad"; otherwise (the build tree) the executable's own
// folder. Empty outside a running application. Tests may put another folder
// in its place (empty: the real one).
std::string ProgramFolder();
void SetProgramFolderForTests(const std::string& folder);
// The same for an executable in the folder executableFolder.
std::string ProgramFolderFor(const std::string& executableFolder);

// The entry of the folder whose name equals the name without regard to ASCII
// case (an exact match wins); empty when none does or the folder cannot be
// read. Only the folder's own entries are looked at.
std::string FindInFolderNoCase(const std::string& folder, const std::string& name);
