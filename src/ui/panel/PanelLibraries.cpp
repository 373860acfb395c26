/*
 * Turns library files and typed or picked paths into the names the panel works with. The listing
 * functions read the library files anew on each call and keep nothing, while the path and name
 * functions work on the string alone.
 */
#include "ui/panel/PanelLibraries.h"

#include "drawing/NameCompare.h"
#include "drawing/file/LibraryFiles.h"
#include "drawing/LibraryTreeControl.h"
#include "platform/format.h"
#include "ui/UiText.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

std::vector<std::string> ListLibraryNames() {
    std::vector<std::string> names;
    for (const std::string& path : ListLibraryFiles())
        names.push_back(LibraryTitle(path));
    return names;
}

std::vector<std::string> ListLibraryItemNames(const std::string& library) {
    return ReadLibraryItemNames(LibraryFilePath(library));
}

bool ContainsNoCase(const std::vector<std::string>& list, const std::string& text) {
    for (const std::string& entry : list)
        if (EqualNoCase(entry, text)) return true;
    return false;
}

std::string NextFreeItemName(const std::string& library) { return NextFreeItemName(ListLibraryItemNames(library)); }

std::string NextFreeItemName(const std::vector<std::string>& names) {
    // Starting at the count passes over gaps: three names give "Item 4" first, even if "Item 2" is
    // free, and "Item 5" if "Item 4" is taken. The list is finite, so the search ends.
    int n = int(names.size()) + 1;
    while (ContainsNoCase(names, Format("Item %d", n)))
        ++n;
    return Format("Item %d", n);
}

std::string FileExtension(const std::string& path) {
    // Taking the last component first keeps a dot in a folder's name from counting as an
    // extension.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FileBaseName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    // Without a dot rfind gives npos, and the minimum then keeps the whole name.
    return name.substr(0, std::min(name.size(), name.rfind('.')));
}

std::string LibraryNameOfFile(const std::string& path) {
    std::string name = FileBaseName(path);
    const std::size_t open = name.rfind('(');
    // Needs at least one character before the bracket and one inside: "Bolts (3)" passes and
    // becomes "Bolts", while "(3)" and "Bolts()" stay as they are.
    if (!name.empty() && name.back() == ')' && open != std::string::npos && open >= 1 && open + 2 < name.size()) {
        const std::string_view digits(name.data() + open + 1, name.size() - open - 2);
        if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
            name.erase(open);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
        }
    }
    return name.empty() ? std::string("library") : name;
}

bool IsRefusedTargetLibrary(const std::string& name) {
    // Only the verdict is returned; a caller that goes on to use the name has to trim it itself.
    const std::string trimmed = TrimBlanks(name);
    return trimmed.empty() || trimmed.find_first_of("\\/:*?\"<>|") != std::string::npos ||
           EqualNoCase(trimmed, kInMemoryBlocksRoot);
}
