#pragma once
// What the block libraries need of the drawing: a library is an ordinary
// drawing file (".ovd") whose figures are its items, kept in a folder of such
// files. Listing the drawings of a folder, building a figure of a type code
// from a record, letting a chosen set of figures stand for the drawing while
// it is written, deleting a list of figures and finding a figure by name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One entry of a drawing file's figure table.
struct FigureTableEntry {
    std::int32_t offset = 0; // of the figure's record in the file
    std::string name;
    std::int32_t typeCode = 0;
};

class ByteReader;
class CDC;
class CDraw;
class CFigure;

// ---- Library folders and names -------------------------------------------------------

// The user library folder: ORVOCAD_USER_LIBRARY_DIR when set and not empty,
// else the user's data folder + "/OrvoCAD/Library"; empty when neither is
// known. It is not created here.
std::string UserLibraryFolder();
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

// The header and figure table of a library file, checked as the reader checks
// them: at least 8 bytes, version 0 or more, 0 to 99999 entries that the bytes
// can hold (12 bytes each at least), names of at most 1000 bytes, registered
// type codes 0 to 10 and offsets inside the file.
struct LibraryTable {
    std::int32_t version = 0;
    std::vector<FigureTableEntry> entries;
};
enum class LibraryTableResult { kOk, kNewer, kNotADrawing };
// Reads the table; with stopAtBad an entry that fails ends the table there
// (the entries before it are kept, the result is kOk) where otherwise it makes
// the whole table kNotADrawing. A version above 2 with a valid header is kNewer.
LibraryTableResult ReadLibraryTable(const std::vector<std::uint8_t>& bytes, LibraryTable& table,
                                    bool stopAtBad = false);
// The item of a library file that insertion takes: the figure of the first
// entry named exactly so (the table read up to its first bad entry), read
// under the library's file version; null when there is none or it fails.
std::unique_ptr<CFigure> ReadNamedLibraryItem(CDC* dc, const std::vector<std::uint8_t>& bytes,
                                              const std::string& item);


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
