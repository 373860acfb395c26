// Block libraries: the folders, the library file's table, reading and writing
// libraries, making an item of the selection, and the mark with which an
// imported file is taken back out of the drawing.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "drawing/CDraw.h"
#include "drawing/NameCompare.h"
#include "drawing/file/DrawingFiles.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/base/FileVersionScope.h"
#include "figures/base/NativeFileScope.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/app_folders.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/format.h"

namespace {


// Two indices close in from both ends, so only outer white space goes and inner spaces stay: " a b
// " gives "a b". Text that is all white space ends with first equal to last and gives an empty
// string.
std::string Trimmed(const std::string& text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && space(text[first]))
        ++first;
    while (last > first && space(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The path of "<name>.ovd" in the folder, found without regard to case; the
// plain spelling when the folder has none.
std::string LibraryInFolder(const std::string& folder, const std::string& name, bool* exists) {
    const std::string file = name + ".ovd";
    std::string found = FindInFolderNoCase(folder, file);
    // `exists` may be null for callers that only want the path. An empty find result is the sign
    // that the folder has no such file.
    if (exists) *exists = !found.empty();
    return found.empty() ? (std::filesystem::path(folder) / file).string() : found;
}

// The file version of the drawing for the length of a library read.
class DrawingVersionScope {
public:
    // The old version is saved in the initialiser list, before the body overwrites it. The
    // destructor puts it back on every way out of the enclosing block, early returns included;
    // copying is deleted so that it is put back once.
    DrawingVersionScope(CDraw& drawing, std::int32_t version)
        : m_drawing(drawing), m_saved(drawing.m_fileVersion), m_scope(version) {
        drawing.m_fileVersion = version;
    }
    ~DrawingVersionScope() { m_drawing.m_fileVersion = m_saved; }
    DrawingVersionScope(const DrawingVersionScope&) = delete;
    DrawingVersionScope& operator=(const DrawingVersionScope&) = delete;

private:
    CDraw& m_drawing;
    std::int32_t m_saved;
    FileVersionScope m_scope;
};

} // namespace

// ---- Folders and names ---------------------------------------------------------------

namespace {
// A function-local static is built on first use, so the override can be set or read even while
// other static objects are still being constructed.
std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hands out a reference to the shared value, so callers must hold OverrideMutex for as long as
// they use it.
std::optional<std::string>& OverrideFolder() {
    static std::optional<std::string> folder;
    return folder;
}
} // namespace

// Passing nullopt removes the override. An empty string is stored as it is, but UserLibraryFolder
// treats it like no override.
void SetUserLibraryFolderOverride(std::optional<std::string> folder) {
    const std::lock_guard<std::mutex> lock(OverrideMutex());
    OverrideFolder() = std::move(folder);
}

// The copy is made while the lock is held, so the caller can go on using the result after the lock
// is released.
std::optional<std::string> UserLibraryFolderOverride() {
    const std::lock_guard<std::mutex> lock(OverrideMutex());
    return OverrideFolder();
}

// The first source that gives something wins: the override, then the environment variable, then
// the user data folder. A source that is set but empty counts as absent. The result is empty when
// all three fail, and callers test for that.
std::string UserLibraryFolder() {
    if (std::optional<std::string> folder = UserLibraryFolderOverride(); folder && !folder->empty()) return *folder;
    if (const char* dir = std::getenv("ORVOCAD_USER_LIBRARY_DIR"); dir != nullptr && *dir != '\0') return dir;
    const std::string data = UserDataFolder();
    return data.empty() ? std::string() : data + "/OrvoCAD/Library";
}

std::string ProgramLibraryFolder() {
    const std::string program = ProgramFolder();
    return program.empty() ? std::string() : program + "/Library";
}

// Emptiness and the dot names are judged on the trimmed text, so " .. " is refused as well, while
// the characters are checked on the name as given. A leading tab therefore fails although trimming
// would remove it. "a.b" passes.
bool IsValidLibraryName(const std::string& name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty() || trimmed == "." || trimmed == "..") return false;
    for (char c : name) {
        // Where plain char is signed, bytes from 0x80 up are negative and would count as control
        // characters; the cast lets names with non-ASCII letters through.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
        // Both path separators are in the set, so an accepted name stays a single file name inside
        // the library folder.
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

// The user's library hides a program library of the same name. When the user folder lacks the
// file, the result is a path in the program folder whether or not a file is there, so a non-empty
// result doesn't prove that the library exists. Empty means a refused name or no folder at all.
std::string LibraryFilePath(const std::string& name) {
    if (!IsValidLibraryName(name)) return {};
    const std::string user = UserLibraryFolder();
    if (!user.empty()) {
        bool exists = false;
        std::string path = LibraryInFolder(user, name, &exists);
        if (exists) return path;
    }
    const std::string program = ProgramLibraryFolder();
    if (program.empty()) return user.empty() ? std::string() : LibraryInFolder(user, name, nullptr);
    return LibraryInFolder(program, name, nullptr);
}

std::vector<std::string> ListLibraryFiles() {
    std::vector<std::string> names;
    const std::string program = ProgramLibraryFolder();
    if (!program.empty()) ListDrawingsInFolder(names, program);
    const std::string user = UserLibraryFolder();
    if (!user.empty()) ListDrawingsInFolder(names, user);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        // Each name is resolved again instead of being joined to the folder it came from, so a
        // name present in both folders leads to the user's file. Names that LibraryFilePath
        // refuses drop out.
        std::string path = LibraryFilePath(name);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::string LibraryTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// ---- Reading and writing libraries ----------------------------------------------------------

bool CDraw::LoadLibrary(CDC* dc, const std::string& path, std::vector<std::unique_ptr<CFigure>>& items,
                        std::string& message) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (path.empty() || !ReadWholeFile(path, bytes, error)) {
        // The message is only the end of a sentence; SaveLibrary puts "The library" and the name
        // in front of it. LoadLibraryBytes words its messages the same way.
        message = "could not be opened";
        return false;
    }
    return LoadLibraryBytes(dc, bytes, items, message);
}

// All or nothing: figures gather in a local list and reach `items` only after the last one has
// loaded, so a failure leaves the caller's list as it was.
bool CDraw::LoadLibraryBytes(CDC* dc, const std::vector<std::uint8_t>& bytes,
                             std::vector<std::unique_ptr<CFigure>>& items, std::string& message) {
    LibraryTable table;
    switch (ReadLibraryTable(bytes, table)) {
    case LibraryTableResult::kNewer:
        message = "was made by a newer OrvoCAD";
        return false;
    case LibraryTableResult::kNotADrawing:
        message = "is not an OrvoCAD drawing";
        return false;
    case LibraryTableResult::kOk:
        break;
    }
    // Both scopes must be in place before the first figure is loaded, and they last until the
    // function returns. The version comes from the library's table, not from the drawing that is
    // open.
    NativeFileScope native;
    DrawingVersionScope version(*this, table.version);
    std::vector<std::unique_ptr<CFigure>> read;
    read.reserve(table.entries.size());
    ByteReader file(bytes);
    for (const FigureTableEntry& entry : table.entries) {
        // Every record is reached by its own offset from the table, so it doesn't matter where the
        // previous figure's loading stopped.
        file.Seek(static_cast<std::uint32_t>(entry.offset));
        file.ReadI32(); // the record's own copy of the type code
        // The type code from the table decides which figure is made. A reader that has already
        // failed skips the loading and ends in the same message as a figure that can't be loaded.
        std::unique_ptr<CFigure> figure = file.Ok() ? LoadFigureOfType(dc, file, entry.typeCode) : nullptr;
        if (!figure) {
            message = "could not be read";
            return false; // what was read goes with `read`
        }
        // The record's own name keeps the table's limit, so that the library
        // written back is one this loader reads.
        if (figure->GetName().size() > kLongestLibraryName) {
            message = "has an item whose name is longer than 1000 bytes";
            return false;
        }
        figure->PublishCenter();
        figure->Refresh();
        // The name in the record wins; the table's name only fills in for a record without one.
        if (figure->GetName().empty() && !entry.name.empty()) figure->SetName(entry.name);
        read.push_back(std::move(figure));
    }
    // Making room first means that the moves below cannot run out of memory halfway. New figures
    // go behind whatever the caller already had in the list.
    items.reserve(items.size() + read.size());
    for (auto& figure : read)
        items.push_back(std::move(figure));
    return true;
}

bool CDraw::WriteLibrary(CDC* dc, ByteWriter& file, const std::vector<CFigure*>& items) {
    for (const CFigure* item : items)
        if (item != nullptr && item->GetName().size() > kLongestLibraryName) {
            file.Fail("A library item's name is longer than 1000 bytes.");
            return false;
        }
    // The items stand in for the drawing's own figure list while WriteDrawing runs, so a library
    // is written by the same code as a drawing. The swap must outlive that call, and the name
    // check comes before it so that a refusal leaves the list untouched.
    FigureListSwap swap(this, items);
    return WriteDrawing(dc, file);
}

std::unique_ptr<CFigure> CDraw::MakeLibraryItem(const std::string& name) {
    std::vector<CFigure*> chosen;
    // Walking the figure list instead of the selection gives the chosen figures in drawing order,
    // whatever order they were selected in, and passes over selection entries that are not in the
    // drawing.
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure != nullptr && std::find(m_selection.begin(), m_selection.end(), figure) != m_selection.end())
            chosen.push_back(figure);
    }
    if (chosen.empty()) return nullptr;
    std::unique_ptr<CFigure> item;
    // A single figure becomes an item of its own kind; only two or more are wrapped in a block.
    if (chosen.size() == 1) {
        const CVector centre = chosen.front()->GetCenter();
        item = chosen.front()->CloneMovedBy(centre, centre);
    } else {
        auto block = std::make_unique<CLibS>(name);
        block->AddChildren(chosen);
        block->Refresh();
        item = std::move(block);
    }
    if (!item) return nullptr;
    // The source figures are selected, so the marks are cleared to keep them out of the library
    // item. The name is set for both cases and replaces any name that a clone brought along.
    item->SetSelected(0);
    item->SetGroupSelected(0);
    item->SetName(name);
    return item;
}

bool CDraw::SaveLibrary(CDC* dc, const std::string& name, std::vector<std::unique_ptr<CFigure>> items,
                        std::string& path, std::string& message) {
    if (!IsValidLibraryName(name)) {
        message = kLibraryNameRule;
        return false;
    }
    // What is in the library already; a library that cannot be read is not
    // written over.
    std::vector<std::unique_ptr<CFigure>> merged;
    // This may be the program's library when the user has none of that name. Its items are then
    // merged and written to the user folder below, so the user's copy starts out with the
    // program's items.
    const std::string existing = LibraryFilePath(name);
    std::error_code error;
    if (!existing.empty() && std::filesystem::exists(existing, error)) {
        std::string fragment;
        if (!LoadLibrary(dc, existing, merged, fragment)) {
            message = "The library " + name + " " + fragment + ".";
            return false;
        }
    }
    for (auto& item : items) {
        if (!item) continue;
        const std::string itemName = item->GetName();
        // An item of the same name, ignoring case, is replaced where it stands: "Bolt", "Nut" plus
        // a new "bolt" gives "bolt", "Nut". Of two new items with equal names the later one stays.
        // Unnamed items never match and are appended.
        auto same = std::find_if(merged.begin(), merged.end(), [&](const std::unique_ptr<CFigure>& f) {
            return !itemName.empty() && EqualNoCase(f->GetName(), itemName);
        });
        if (same != merged.end())
            *same = std::move(item);
        else
            merged.push_back(std::move(item));
    }
    const auto taken = [&](const std::string& candidate) {
        return std::any_of(merged.begin(), merged.end(),
                           [&](const std::unique_ptr<CFigure>& f) { return EqualNoCase(f->GetName(), candidate); });
    };
    // The counter runs on from item to item and `taken` looks at the names as they are now. With
    // "item 1" present, two unnamed items become "Item 2" and "Item 3".
    int counter = 1;
    for (auto& item : merged) {
        if (!item->GetName().empty()) continue;
        std::string candidate;
        do
            candidate = Format("Item %d", counter++);
        while (taken(candidate));
        item->SetName(candidate);
    }

    const std::string folder = UserLibraryFolder();
    std::error_code made;
    // create_directories returns false when the folder already exists, so success is judged by the
    // error code and by is_directory, not by its return value.
    if (!folder.empty()) std::filesystem::create_directories(folder, made);
    if (folder.empty() || made || !std::filesystem::is_directory(folder, made)) {
        message = "Could not create the folder " + folder + ".";
        return false;
    }
    // The user folder's own spelling of the file when it has one.
    path = LibraryInFolder(folder, name, nullptr);
    // These pointers only borrow; `merged` owns the figures and must live until the write is done.
    std::vector<CFigure*> pointers;
    pointers.reserve(merged.size());
    for (auto& item : merged)
        pointers.push_back(item.get());
    std::string writeError;
    if (!SaveLibraryFile(*this, pointers, dc, path, writeError)) {
        message = "Could not write " + path + ".";
        return false;
    }
    return true;
}

// ---- Mark and roll back -------------------------------------------------------------------

DrawingMark CDraw::TakeMark() const {
    // Lists that grow at the end are marked by their length alone. Layers and selection are copied
    // whole, because a length could not bring back changes made inside them.
    DrawingMark mark;
    mark.figureCount = m_figureCount;
    mark.createdCount = m_createdCount;
    mark.nameCounter = m_nameCounter;
    mark.figureNames = m_figureNames.size();
    mark.undoNames = m_undoNames.size();
    mark.undoMementos = m_undoMementos.size();
    mark.layers = m_layers;
    mark.currentLayer = m_currentLayer;
    mark.selection = m_selection;
    return mark;
}

std::vector<std::unique_ptr<CFigure>> CDraw::FiguresSinceMark(const DrawingMark& mark) {
    std::vector<std::unique_ptr<CFigure>> taken;
    // Snapshots first: those of the figures about to leave name them.
    while (m_undoNames.size() > mark.undoNames)
        m_undoNames.pop_back();
    while (m_undoMementos.size() > mark.undoMementos)
        m_undoMementos.pop_back();
    // With no figures added since the mark, nothing is taken, but the counters, layers and
    // selection below are still put back.
    if (mark.figureCount >= 0 && mark.figureCount < m_figureCount) {
        const int count = m_figureCount - mark.figureCount;
        std::vector<std::unique_ptr<CFigure>> reversed;
        // Figures are taken from the end, so the ones before the mark keep their indices. With a
        // mark at 3 and 6 figures, 5, 4 and 3 come out in turn, and the reverse walk hands them
        // over as 3, 4, 5.
        for (int i = 0; i < count; ++i)
            reversed.push_back(TakeFigure(m_figureCount - 1));
        for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
            if (*it) taken.push_back(std::move(*it));
    }
    m_createdCount = mark.createdCount;
    m_nameCounter = mark.nameCounter;
    // The test keeps resize from padding a list that is already shorter with empty names.
    if (m_figureNames.size() > mark.figureNames) m_figureNames.resize(mark.figureNames);
    // The redo side stays as the import left it: its names without their
    // snapshots would undo nothing and break the pairs.
    m_layers = mark.layers;
    m_currentLayer = mark.currentLayer;
    m_selection.clear();
    // A figure from the marked selection is selected again only if it is still in the drawing,
    // since the mark holds bare pointers that don't keep figures alive.
    const std::vector<CFigure*> listed(m_figures.begin(), m_figures.end());
    for (CFigure* figure : mark.selection)
        if (FigureListContains(listed, m_figureCount, figure)) m_selection.push_back(figure);
    for (auto& figure : taken) {
        figure->SetSelected(0);
        figure->SetGroupSelected(0);
    }
    m_modified = true;
    m_dirty = true;
    return taken;
}
