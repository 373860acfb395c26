#pragma once
// What the side panel's library commands read of library files without
// loading a figure: the names of the libraries, the item names of one, the
// next free "Item n", the check of a library file's header and figure table,
// and the name a copied library file takes.

#include "drawing/file/LibraryHeader.h"

#include <string>
#include <vector>

// The names of the library files (the program's folder first, then those
// only the user folder has), each its file name without folder and extension.
std::vector<std::string> ListLibraryNames();

// The item names of the library's file, read from its figure table; empty
// when the file cannot be opened or its header is not a library's. An entry
// that breaks off ends the list; the names before it are kept.
std::vector<std::string> ListLibraryItemNames(const std::string& library);

// "Item %d" from the library's item count + 1 on, the first not in use
// (without regard to case).
std::string NextFreeItemName(const std::string& library);
// The same for a library holding the names.
std::string NextFreeItemName(const std::vector<std::string>& names);
// Whether the list holds the text without regard to case.
bool ContainsNoCase(const std::vector<std::string>& list, const std::string& text);

// The parts of a path's last component as the file dialogs see them: the
// extension from its last dot on (".png" is all extension), and what comes
// before it.
std::string FileExtension(const std::string& path);
std::string FileBaseName(const std::string& path);

// The library name of a file: its name without folder and extension, with a
// copy number such as " (3)" cut off; "library" when nothing is left.
std::string LibraryNameOfFile(const std::string& path);

// Whether a library name typed by the user is refused: empty once trimmed,
// holding one of \ / : * ? " < > |, or "In Memory Blocks" in any case.
bool IsRefusedTargetLibrary(const std::string& name);
