#pragma once
// The cases of the menu "Layers": adding, hiding, locking, removing and
// restacking layers and single objects through the classic layer bar, the
// frame's toggles and the side panel's object tree; then the block library:
// its tree, placing blocks, adding a selection or files to user libraries
// (each in a private user library folder of its own), the Add selection
// dialog, and dragging a block from the side panel over the drawing.

#include "selftest/UiContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDraw;
class QTemporaryDir;
struct Case;

void LayerCases(std::vector<Case>& cases);

// The shared set-up of the removal cases: rectangle A on "Normal", the layer
// "walls" added and made current, rectangle B on it; false (with the
// context's sentence) when the layer could not be added or selected.
bool TwoLayerDrawing(Ctx& ctx);

// The item of the library dropped at a drawing point as the view takes a
// drop: the block put there, the gesture's move and release, a 60 ms pump,
// nothing selected after.
void DropItemAt(Ctx& ctx, const std::string& library, const std::string& item, double x, double y);

// A fresh private user library folder (mode 0700) for one case: while it
// lives the program's user library folder is this one, through the
// process's override (the environment is never changed). The end empties
// it of the files directly inside (following no link), removes it when it is
// empty, puts back the override that was there before (or none), and has the
// library tree show each of its libraries as the program folder holds it.
class UserLibrarySandbox {
public:
    explicit UserLibrarySandbox(CDraw* drawing);
    ~UserLibrarySandbox();
    UserLibrarySandbox(const UserLibrarySandbox&) = delete;
    UserLibrarySandbox& operator=(const UserLibrarySandbox&) = delete;

    bool Ok() const { return !folder.empty(); }
    // Deletes the regular files and links directly inside; subfolders stay.
    void Clear();

    CDraw* drawing = nullptr;
    std::string folder; // no separator at its end; empty when none could be made
    std::vector<std::string> libraries;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<std::string> m_previous;
};

// What a drag of a block from the panel showed at each of its steps.
struct DragWatch {
    Ctx* context = nullptr;
    int figuresBefore = 0;
    std::vector<double> dragX; // the drag points' drawing x (all on y 0)
    std::vector<int> counts;
    std::vector<Box> boxes;
    std::vector<int> inked;
};
// The box where the dragged block is expected at a step: the first step's
// box (else the block's box now) moved right by how far the drag went in x.
Box ExpectedDragBox(const std::vector<Box>& boxes, const Box& blockNow, const std::vector<double>& dragX,
                    int step);
// The step callback of CModernPanel::DragLibraryItemAlong (user: the
// DragWatch): an 80 ms pump, the figure count, and when the block is in
// the drawing its expected box and the dark pixels the screen shows inside.
void DragStepProbe(void* user, int step);

// The whole file; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
