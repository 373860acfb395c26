#pragma once
// What the block libraries need of the drawing: a library is an ordinary
// drawing file (".ovd") whose figures are its items, kept in a folder of such
// files. Listing the drawings of a folder, building a figure of a type code
// from a record, letting a chosen set of figures stand for the drawing while
// it is written, deleting a list of figures and finding a figure by name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/file/LibraryHeader.h"

class ByteReader;
class CDC;
class CDraw;
class CFigure;

// ---- Library folders and names -------------------------------------------------------

// The user library folder: the process's override when one is set, else
// ORVOCAD_USER_LIBRARY_DIR when set and not empty, else the user's data
// folder + "/OrvoCAD/Library"; empty when none is known. It is not created
// here.
std::string UserLibraryFolder();
// The override of the user library folder within the process (the
// self-tests' private library folder), so that the environment is never
// changed while other threads read it; an absent or empty one is none. Safe
// from any thread.
void SetUserLibraryFolderOverride(std::optional<std::string> folder);
std::optional<std::string> UserLibraryFolderOverride();
// The libraries shipped with the program: "Library" in the program's folder;
// empty outside a running program.
std::string ProgramLibraryFolder();
// The rule every library name passes before it names a file: not empty once
// trimmed of white space, none of \ / : * ? " < > |, no control character,
// and neither "." nor "..".
bool IsValidLibraryName(const std::string& name);
inline constexpr char kLibraryNameRule[] = "A library name cannot be empty or contain \\ / : * ? \" < > |.";
// The library's file: the user folder's "<name>.ovd" when it exists there,
// else the program folder's (either found without regard to ASCII case; the
// program folder's spelling when neither exists). Empty for a name that
// breaks the rule or when no folder is known.
std::string LibraryFilePath(const std::string& name);
// The paths of every library: the program folder's, then the user folder's,
// a name listed once (the user folder's file wins, through LibraryFilePath).
std::vector<std::string> ListLibraryFiles();
// The file's name without folder and extension ("Doors" for ".../Doors.OVD").
std::string LibraryTitle(const std::string& path);

// Start-up: the drawing's tree gets its three roots, then a node for each
// DXF library of the program's folder (read into the drawing's blocks in
// memory), then one for every library of ListLibraryFiles.
class LibraryTreeControl;
void FillLibraryTreeFromFolders(CDraw& drawing, LibraryTreeControl* tree, CDC* dc);

// ---- Libraries of the older layout (the classic library bar) -----------------------------

class CLibS;
// Appends the blocks' records after the last record of the older-layout
// library in bytes and counts them; the tail follows them and the file ends
// after it. False, bytes unchanged, with a sentence naming the library (its
// title) for bytes that are not such a library, a library of the present
// layout included.
bool AddClassicBlocks(std::vector<std::uint8_t>& bytes, const std::string& title,
                      const std::vector<CLibS*>& blocks, CDC* dc, std::string& message);
// Removes the first block record of the name; found says whether there was one.
bool RemoveClassicBlock(std::vector<std::uint8_t>& bytes, const std::string& title, const std::string& name,
                        CDC* dc, bool& found, std::string& message);

// ---- The library file's table ----------------------------------------------------------

// A library's file read once for several of its items (the previews of a
// library grid): the library it was read for, whether that was tried, and
// its bytes and table when it could be read (ok).
struct LibraryFileCache {
    std::string library;
    bool tried = false;
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    LibraryTable table;
};
// The cache for the library: read anew unless it holds that library already.
void ReadLibraryFileCache(LibraryFileCache& cache, const std::string& library);

// The item of a library file that insertion takes: the figure of the first
// entry named exactly so (the table read up to its first bad entry), read
// under the library's file version; null when there is none or it fails.
std::unique_ptr<CFigure> ReadNamedLibraryItem(CDC* dc, const std::vector<std::uint8_t>& bytes,
                                              const std::string& item);
// The same with the table read up to its first bad entry already.
std::unique_ptr<CFigure> ReadNamedLibraryItem(CDC* dc, const std::vector<std::uint8_t>& bytes,
                                              const LibraryTable& table, const std::string& item);


// A new figure of a native type code (0 to 10) that has read its record at
// the reader's position, through the figure factory. A code outside 0 to 10,
// or one whose class is not registered, gives null and fails the reader with
// "unknown figure type N"; a record that fails gives null, never a half-read
// figure.
std::unique_ptr<CFigure> LoadFigureOfType(CDC* dc, ByteReader& file, int code);

// Appends the titles (names without the extension) of the drawing files in
// the folder: regular files whose extension is ".ovd" in any case, in the
// order the folder lists them, skipping a title the list already holds
// without regard to case. A folder that does not exist changes nothing.
void ListDrawingsInFolder(std::vector<std::string>& names, const std::string& folder);

// Deletes every figure of the list (null entries are skipped) and empties it.
void DeleteFigures(std::vector<CFigure*>& figures);

// Index of the first figure whose name equals the name without regard to
// case; -1 when none does or there is no list. Null entries are skipped.
int FindFigureByName(const std::vector<CFigure*>* figures, const std::string& name);

// For its lifetime the drawing's figure list holds the given figures (not
// owned) and the figure count is their number, so that a writer of the
// drawing writes exactly them; the drawing's own list and count come back at
// its end. The drawing must not be changed while the scope is open.
class FigureListSwap {
public:
    FigureListSwap(CDraw* drawing, const std::vector<CFigure*>& items);
    ~FigureListSwap();
    FigureListSwap(const FigureListSwap&) = delete;
    FigureListSwap& operator=(const FigureListSwap&) = delete;

private:
    CDraw* m_drawing;
    std::vector<CFigure*> m_items;
    std::int32_t m_savedCount = 0;
};
