#pragma once
// The cases of the connectors (menu "Connectors"): straight and elbow
// connectors between boxes, following and re-routing when a shape moves,
// ends on flipped, deleted and undone shapes, the native file, the
// Properties list, pins of blocks, wires ending on wires, the preview, the
// screen while a shape moves, floating ends, end drags, line heads on the
// screen and in PDF and SVG, and the tool's port rings. The operations the
// groups share are here too.

#include "selftest/UiContext.h"

#include <functional>
#include <string>
#include <vector>

class CFigure;
struct Case;
struct Shape;

void ConnectorCases(std::vector<Case>& cases);
void Connector2Cases(std::vector<Case>& cases);
void Connector3Cases(std::vector<Case>& cases);
void ConnectorFollowCases(std::vector<Case>& cases);

// Box A, corners (-250,-50) and (-150,50), figure 0 named "A"; box B,
// corners (150,-50) and (250,50), figure 1 named "B"; both filled.
void AddBoxesAB(Ctx& ctx);

// A filled box with the corners, lower-left first, added to the drawing.
CFigure* AddBox(Ctx& ctx, double x1, double y1, double x2, double y2);
// The point within the tolerance of (x, y) in x and in y.
bool NearPoint(const CVector& a, double x, double y, double tolerance);

// One row of a connector group, added under the menu "Connectors".
struct ConnectorRow {
    const char* key;
    const char* title;
    const char* expected;
    std::function<void(Ctx&, const Shape&)> body;
};
void AddConnectorRows(std::vector<Case>& cases, const std::vector<ConnectorRow>& rows);

namespace cases {
// The first outline polyline of figure i; empty when it has none or there
// is no figure i.
std::vector<CVector> OutlinePoints(const Ctx& ctx, int i);
} // namespace cases

// Same length, and each pair in order within the tolerance in x and in y.
bool PointsNear(const std::vector<CVector>& got, const std::vector<CVector>& wanted, double tolerance);
// The point of figure i's port named "pin +"; (1e9, 1e9) without one.
CVector PinPoint(const Ctx& ctx, int i);
// The number of figure i's attachments (its "Connector" constraints).
int AttachmentCount(const Ctx& ctx, int i);
// Unless the drawing holds three figures: fails "%d figures, want 3" and
// gives false.
bool ExpectThreeFigures(Ctx& ctx);

// Whether a segment's bounding box overlaps the box shrunk by 1 each side.
bool PathCrossesBox(const std::vector<CVector>& points, const Box& box);
// The whole file as raw bytes; empty when it cannot be opened.
std::string ReadFileText(const std::string& path);
// The index of the connector of a drawing of three figures, which must have
// two attachments; -1 after a failure ("<what>: %d figures, want 3",
// "<what>: %d attachments, want 2", "<what>: no connector").
int FindAttachedConnector(Ctx& ctx, const std::string& what);
// The colour at a drawing point of a fresh white capture on which only the
// connector tool's overlay is drawn.
COLORREF OverlayPixel(Ctx& ctx, double x, double y);
