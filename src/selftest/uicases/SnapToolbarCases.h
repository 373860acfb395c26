#pragma once
// One snap button of the snap toolbar's cases: its command, the case's
// label, and for a button that makes points snap, a test point and where it
// should snap to.

struct Ctx;

struct SnapButtonRow {
    int id;
    const char* label;
    double x, y, wantX, wantY;
    bool snaps;
};

// The button clicked twice with all snapping off before: shown down and
// (when it snaps) the test point snapped after the first click, shown up
// and the point left where it is after the second; snapping off at the end.
void RunSnapButtonCase(Ctx& ctx, const SnapButtonRow& row);
