#pragma once
// What the SVG and PDF exports share of the walk over a drawing: which
// figures take part, the extent, the layer table, and the tests that turn a
// curve into cubic Bezier segments and a circle outline into a true circle.

#include "figures/outlines/FigureOutlines.h"
#include "geometry/CVector.h"
#include "platform/rich_text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ByteSink;
class CDraw;
class CFigure;
class CTextCad;

// The extent box in drawing units (y up); empty while min x > max x.
struct ExportExtent {
    double minX = 1e300;
    double minY = 1e300;
    double maxX = -1e300;
    double maxY = -1e300;

    void Add(double x, double y);
    bool IsEmpty() const { return minX > maxX; }
};

// What the exports ask of a figure's class: the answers of the dynamic casts,
// which depend on the class alone, found once per class and kept.
struct ExportClass {
    bool image = false;  // a picture (CImage)
    bool curve = false;  // a curve (CBezier), circles among them
    bool circle = false; // a circle or arc (CCercle)
    bool text = false;   // a text (CTextCad)
    bool line = false;   // of the line family (CLine)
    bool block = false;  // a block (CLibS)
};
ExportClass ExportClassOf(CFigure& figure);

// True for a figure that takes no part in an export: hidden, a picture, a
// surface, or a curve with a control point that is not finite. (A figure
// whose outline has such a point is left out too; the writers test the
// outline they build anyway.)
bool ExportSkipsKind(CFigure& figure);
// Whether every point of the outlines has finite x and y.
bool OutlinesFinite(const OutlinePolylines& outlines);
struct ExportOutlineMemo;
// Widens the box by the figure: a block by its children, a text by its frame's
// vertices, any other figure by the points of its outline polylines. Skipped
// figures add nothing. With a memo, a plain figure's chains go into it.
void AddFigureExtent(CFigure& figure, ExportExtent& box, ExportOutlineMemo* memo = nullptr);
// A text's lines: CR LF, CR and LF each end one; an empty text is one empty
// line, a text ending in a break has an empty last line.
std::vector<std::string> ExportTextLines(const std::string& text);

// What the SVG and PDF exports write of a text: the frame's lower-left
// corner in its own axes, its angle (radians), its height in drawing units
// (the format's height over 4.4), its lines and format.
struct ExportTextItem {
    CVector corner;
    double angle = 0.0;
    double height = 0.0;
    std::vector<std::string> lines;
    CharFormat format;
    // Where the view draws each line's baseline from (its first character's
    // place), one a line; empty for a text not laid out as it stands. A laid
    // text's lines are the ones the view shows, a wrapped line two of them.
    std::vector<CVector> baselines;
    // The letters' axes in drawing units, as the view lays them on the frame:
    // along the baseline and down from it (unit vectors); mirrored when the
    // frame was flipped since its first layout, so that the letters read
    // backwards as in the view (only for a text whose layout stands on its
    // frame, one with baselines).
    CVector along{1, 0, 0}, down{0, -1, 0};
    bool mirrored = false;
};
// False, nothing to write, for a text with fewer than four frame vertices or
// a height not above 0.
bool GetExportText(CTextCad& text, ExportTextItem& item);
// Every figure of the drawing in list order; (0, 0) to (100, 100) when that
// leaves the box empty.
ExportExtent DrawingExtent(CDraw& drawing);

// The layers of an export in order: the drawing's layer list (each name once,
// with its hidden flag), then names that only figures carry, shown. Each
// layer lists its top-level figures in drawing order.
struct ExportLayer {
    std::string name;
    bool hidden = false;
    std::vector<CFigure*> figures;
};
std::vector<ExportLayer> ExportLayerTable(CDraw& drawing);
// The extent of the table's figures, which are the drawing's: the box
// DrawingExtent gives, taken in the table's order, the plain figures'
// outlines kept in the memo for a writer walking the table alike.
ExportExtent LayerTableExtent(const std::vector<ExportLayer>& table, ExportOutlineMemo& memo);
// The memo's room for the table's figures, each the usual chain of two
// points, so that a large drawing's memo is not copied as it grows (the walk
// above makes it when the caller has not); the number of the table's figures.
std::size_t ReserveOutlineMemo(const std::vector<ExportLayer>& table, ExportOutlineMemo& memo);

// The control points of a curve figure (not a circle) when they form a chain
// of cubic Bezier segments: at least 4, (count - 1) divisible by 3, and a
// knot vector of count + degree + 1 knots in Bezier form (degree 3, each
// inner knot repeated three times) or of any other length. False otherwise.
bool CubicChainPoints(CFigure& figure, std::vector<CVector>& points);

// A circle-type figure whose only outline (n >= 3 points) lies on one circle
// within 0.5 % of its radius: the centre from points 0, n/3 and 2n/3, the
// mean radius, and whether the outline is an open arc (an arc-kind tag and
// first and last points apart).
struct CircleFit {
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    bool openArc = false;
};
bool FitCircleOutline(CFigure& figure, const OutlinePolylines& outlines, CircleFit& fit);

// The outlines an extent walk read of the plain figures it met (neither a
// text nor a curve or circle), in walk order: their mesh's edge chains as x
// and y, and whether every point was finite; and what the circle test makes
// of the circles it sampled. A writer that walks the same figures in the
// same order reads them here instead of from the meshes or new samples.
struct ExportOutlineMemo {
    struct Figure {
        const CFigure* figure = nullptr;
        std::uint32_t firstChain = 0; // into chainEnds
        std::uint32_t chains = 0;
        bool finite = true;
    };
    std::vector<double> xy;                // x, y of each point, chain after chain
    std::vector<std::uint32_t> chainEnds;  // each chain's end in points (its start is the one before's end)
    std::vector<Figure> figures;
    std::size_t next = 0;                  // the writer's place in figures

    // A circle waiting for its build, whose outline the walk sampled: whether
    // every point was finite, whether it passed the circle test and its fit,
    // and the outline's points the writers read besides (the first two, the
    // middle one, the last two; count of them in all, 0 without an outline).
    struct Circle {
        const CFigure* figure = nullptr;
        bool finite = true;
        bool fitted = false;
        CircleFit fit;
        std::size_t count = 0;
        CVector first, second, middle, beforeLast, last;
    };
    std::vector<Circle> circles;
    std::size_t nextCircle = 0;

    const Circle* TakeCircle(const CFigure& figure) {
        if (nextCircle >= circles.size() || circles[nextCircle].figure != &figure) return nullptr;
        return &circles[nextCircle++];
    }

    // The next figure's record when it is this figure's, else null.
    const Figure* Take(const CFigure& figure) {
        if (next >= figures.size() || figures[next].figure != &figure) return nullptr;
        return &figures[next++];
    }
    // Chain c's points: x at [2 * start], y at [2 * start + 1], count of them.
    std::size_t ChainStart(std::uint32_t c) const { return c == 0 ? 0 : chainEnds[c - 1]; }
};

// The figure's outline polylines for an export: a circle waiting for its
// build gives the samples that build would take (CCercle::OutlineForExport),
// so an export builds no circle; any other figure its mesh's chains.
OutlinePolylines ExportOutlines(CFigure& figure);

// Whether two points agree within 1e-6 in x and in y.
bool SamePoint(const CVector& a, const CVector& b);

// Writes the text that build makes to path whole through the atomic writer.
// False, with "cannot write " and the path (then the cause) in error, when
// the text cannot be made or the file cannot be written; an existing file
// then stays as it was. what names the text in the message for lack of memory.
bool WriteExchangeFile(const std::string& path, const std::function<std::string()>& build, const char* what,
                       std::string& error);
// The same for a writer that hands the file's bytes to the sink in pieces
// (false at the sink's first failure), so that they are never all copied
// into one text first.
bool WriteExchangePieces(const std::string& path, const std::function<bool(ByteSink&)>& write, const char* what,
                         std::string& error);
