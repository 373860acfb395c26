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

class ByteReader;
class CDC;
class CDraw;
class CFigure;

// One entry of a drawing file's figure table.
struct FigureTableEntry {
    std::int32_t offset = 0; // of the figure's record in the file
    std::string name;
    std::int32_t typeCode = 0;
};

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
