#pragma once
// The program library the layer and panel self-test cases read beside the
// program: "DOOR 900", a 40 x 900 leaf, its quarter-circle swing of radius
// 900 and the opening, 900 x 900 in all, written by this version's own
// library writer. Shared by make_library_fixture and its test.
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"
#include "platform/file_io.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// The library file at path (replaced whole); false with a sentence in error.
inline bool WriteDoorLibrary(const std::string& path, std::string& error) {
    CLibS door("DOOR 900");
    CRectangle leaf(CVector(0, 0, 0), CVector(40, 900, 0));
    door.AddChild(&leaf);
    std::vector<CVector> swing;
    for (int i = 0; i <= 24; ++i) {
        const double angle = std::numbers::pi / 2 * i / 24;
        swing.emplace_back(900 * std::cos(angle), 900 * std::sin(angle), 0);
    }
    CLine arc(swing);
    arc.Refresh();
    door.AddChild(&arc);
    CLine opening(std::vector<CVector>{CVector(0, 0, 0), CVector(900, 0, 0)});
    opening.Refresh();
    door.AddChild(&opening);
    door.Refresh();
    CDraw writer;
    ByteWriter file;
    if (!writer.WriteLibrary(nullptr, file, {&door})) {
        error = "the library writer failed: " + file.Error();
        return false;
    }
    return WriteFileAtomically(path, file.Data(), error);
}
