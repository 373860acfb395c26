#pragma once
// The preview cases of the menu "Dimensions": while the left button is held,
// each dimension tool draws its dimension line, leader or angular arc where
// the cursor is and erases it when the cursor moves on. The checks read the
// presented frame without a repaint, so they see what the tool drew.

#include "geometry/CVector.h"

#include <vector>

struct Case;
struct Ctx;

void DimPreviewCases(std::vector<Case>& cases);

// A placing-preview case: the tool, where placing starts, the two drag
// points (the second is the release) and the two probe points where the
// dimension line must show while the cursor is at each drag point.
struct DimPreviewRow {
    const char* title = "";
    int command = 0;
    const char* key = "";
    CVector press, drag1, drag2, probe1, probe2;
};
extern const DimPreviewRow kDimPreviewRows[3];

// The radii ArcInWedge looks at: 30 to 180 in steps of 3.
std::vector<double> ArcInWedgeRadii();
// Ink on the screen along the ray from the origin at the angle (radians),
// at one of those radii; stops at the first.
bool ArcInWedge(Ctx& ctx, double angle);
