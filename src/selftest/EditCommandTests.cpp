/*
 * Plays the Insert Node, Delete Node, Break and Close commands on a fixed set of figures and
 * writes what happened to a Markdown and a CSV report. Cases() names a figure by key, and Shapes()
 * knows how to build it. One runner calls the CDraw methods and redraws the result with two
 * renderers; the other drives the live window with menu commands and mouse clicks. Both hand a
 * play function to RunCases, which loops, counts and reports. Each case is judged by comparing
 * summaries taken before and after the command and by sampling pixels. A new case must not inherit
 * a selection, so the figure is deselected after every command.
 */
#include "selftest/EditCommandTests.h"

#include "app/CommandResources.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "geometry/CVector.h"
#include "mesh/CMesh.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <QString>
#include <QWidget>

#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A COLORREF keeps red in its low byte, so this is red 200, green 40, blue 40. Red must stay at
// 140 or more, or IsDark would take the fill for outline and the outline checks would pass
// anywhere inside a figure.
constexpr COLORREF kFill = 0x2828C8;
// Zero and small negative numbers are real expectations (0 is no change, -1 is one fewer), so the
// marker has to lie far outside them.
constexpr int kUnchecked = INT_MIN;

// One test object. The key ties it to the cases that use it and becomes part of the PNG names, so
// it must be unique and fit for a file name.
struct Shape {
    const char* key;
    const char* label;
    // Adds the figure to the drawing, which then owns it; the returned pointer is only borrowed. A
    // figure that cannot be added ends in std::runtime_error, which the runners turn into an
    // "ERROR" result.
    std::function<CFigure*(CDraw*, CDC*)> make;
    double box[4]; // x1, y1, x2, y2: the area of the case's picture
    // The point clicked to select the object, in the same coordinates as the box. It lies on the
    // outline, except for the text, which is picked at its centre.
    double pick[2];
};

// What the drawing must look like after the command; kUnchecked fields are
// not looked at.
struct Outcome {
    // The total after the command, unlike nodes, edges and controlPoints, which hold the change
    // against the state before it: a break that leaves two pieces wants 2 here, one inserted node
    // wants +1 there.
    int figures = kUnchecked;
    int nodes = kUnchecked;
    int edges = kUnchecked;
    // Only the circle cases set this. A node of a curve comes with two handles, so one node more
    // or less is +3 or -3.
    int controlPoints = kUnchecked;
    int closed = kUnchecked; // 1 every figure closed, 0 every figure open
};

// The values index the words table in CheckPixels, so a new kind needs its word at the same
// position and its own branch in the switch there.
enum PixelKind { kPixelFill = 0, kPixelWhite = 1, kPixelOutline = 2, kPixelNoOutline = 3 };

// One spot of the picture to look at, in the coordinates the figures are built with; the label is
// what the report shows when the check fails.
struct EditPixelCheck {
    double x, y;
    int kind;
    const char* label;
};

// One command played on one object, with the clicks to make and what must come of it.
struct Case {
    const char* key;
    // Also picks the branch in RunDrawingCases, where 0 is insert, 1 delete, 2 break and anything
    // else close.
    int command; // index into the command tables
    // Called once the figure exists, so the clicks can follow its actual nodes instead of fixed
    // coordinates.
    std::function<std::vector<CVector>(CFigure*)> points;
    Outcome want;
    std::vector<EditPixelCheck> pixels;
    const char* expected;
    // Keeps two cases with the same object and command apart. It follows the command word in the
    // PNG name, so without "start" the second circle deletion would overwrite the picture of the
    // first.
    const char* suffix;
};

// This table and the two after it run in parallel and are indexed by Case::command; an entry added
// or moved in one must be added or moved in all three. These names go to the log and the reports,
// the words below into PNG file names.
const char* const kCommandNames[] = {"Insert Node", "Delete Node", "Break Curve or Line",
                                     "Close Curve or Line"};
const char* const kCommandWords[] = {"insert", "delete", "break", "close"};
const unsigned kCommandIds[] = {kIdTransformInsertNode, kIdTransformDeleteNode, kIdTransformBreakCurve,
                                kIdTransformCloseCurve};
constexpr int kClose = 3;

CVector P(double x, double y) {
    return CVector(x, y, 0, 1);
}

// Added as a user's figure is, black stroke on the test fill.
CFigure* AddStyled(CDraw* drawing, CDC* dc, std::unique_ptr<CFigure> made) {
    // Ownership passes to the drawing here, so from now on the figure is reached only through the
    // raw pointer.
    CFigure* figure = drawing->AddOwnedFigure(std::move(made));
    // The runner's catch block turns this into an "ERROR" result, and the run goes on with the
    // next case.
    if (!figure) throw std::runtime_error("not added");
    figure->SetColors(dc, 0x000000, kFill);
    return figure;
}

// Builds the list anew on each call. RunCases keeps pointers into it while a case plays, so it
// must outlive the run.
std::vector<Shape> Shapes() {
    return {
        {"rect",
         "rectangle",
         [](CDraw* drawing, CDC* dc) {
             auto rect = std::make_unique<CRectangle>();
             rect->SetCorners(P(-150, -100), P(150, 100));
             return AddStyled(drawing, dc, std::move(rect));
         },
         {-150, -100, 150, 100},
         {150, 0}},
        {"polyg",
         "polygon (hexagon)",
         [](CDraw* drawing, CDC* dc) {
             std::vector<CVector> ring;
             // Six corners, 60 degrees apart, on a radius of 110. Corner 0 is (110, 0) and corner
             // 5 is (55, -95.26), so the edge between them has its middle at (82.5, -47.63), which
             // is the pick point below.
             for (int i = 0; i < 6; ++i)
                 ring.push_back(P(110 * std::cos(i * 3.14159265 / 3), 110 * std::sin(i * 3.14159265 / 3)));
             auto line = std::make_unique<CLine>();
             BuildMeshFromPolylines(*line, {ring}, kFill);
             return AddStyled(drawing, dc, std::move(line));
         },
         {-110, -95.26, 110, 95.26},
         {82.5, -47.63}},
        {"pline",
         "open polyline",
         [](CDraw* drawing, CDC* dc) {
             auto line = std::make_unique<CLine>();
             // The first list holds the start points and the second the end points, pair by pair:
             // (-150, -100) to (150, -100), then (150, -100) to (150, 100). The second segment
             // starts where the first ends, which makes the two one polyline with a corner.
             line->SetOutline({P(-150, -100), P(150, -100)}, {P(150, -100), P(150, 100)});
             line->RebuildMesh();
             line->Refresh();
             CFigure* figure = AddStyled(drawing, dc, std::move(line));
             // Has to follow AddStyled, which has just given the figure the test fill. The
             // closed-polyline case expects white at (75, -50), inside the triangle, and depends
             // on this.
             figure->ClearFill(dc); // drawn as a line only
             return figure;
         },
         {-150, -100, 150, 100},
         {-75, -100}},
        {"circl",
         "circle",
         [](CDraw* drawing, CDC* dc) {
             return AddStyled(drawing, dc, CCercle::FromCentreRadius(P(0, 0), 100));
         },
         {-100, -100, 100, 100},
         {100, 0}},
        {"block",
         "block (rectangle inside)",
         [](CDraw* drawing, CDC* dc) {
             auto block = std::make_unique<CLibS>();
             CRectangle rect;
             rect.SetCorners(P(-150, -100), P(150, 100));
             block->AddChild(&rect);
             block->Refresh();
             return AddStyled(drawing, dc, std::move(block));
         },
         {-150, -100, 150, 100},
         {150, 0}},
        {"text",
         "text",
         [](CDraw* drawing, CDC* dc) {
             auto text = std::make_unique<CTextCad>();
             // The frame is drawn as the text tool would draw it, pressed at the top-left corner
             // and released at the bottom-right one.
             text->OnCreateButtonDown(P(-150, 80));
             text->OnCreateButtonUp(P(150, -80));
             text->UpdateFrame();
             // Does not go through AddStyled, so the text gets neither the black stroke nor the
             // test fill, and its cases check no pixels. The cast back is valid because the object
             // handed over was a CTextCad.
             auto* added = static_cast<CTextCad*>(drawing->AddOwnedFigure(std::move(text)));
             if (!added) throw std::runtime_error("not added");
             added->SetText(dc, "Edit test", 0);
             return static_cast<CFigure*>(added);
         },
         {-150, -80, 150, 80},
         {0, 0}},
    };
}

// The curve's node (control points 0, 3, 6, ...) nearest to the target, the
// first of equally near ones; the target itself for a figure that is no curve.
CVector NearestAnchor(CFigure* figure, CVector target) {
    auto* curve = dynamic_cast<CBezier*>(figure);
    // With no nodes to snap to, the caller's point is used as it is.
    if (!curve) return target;
    CVector best = target;
    double bestDistance = 1e30;
    // A step of 3 skips the two handles between neighbouring nodes; without it a click could land
    // on a handle, where there is no node to delete.
    for (int i = 0; i < curve->ControlPointCount(); i += 3) {
        const CVector& p = curve->controlPoints[std::size_t(i)];
        const double dx = p.x - target.x, dy = p.y - target.y;
        // Compares squared distances, which order the same way as the distances and need no root.
        // The strict "<" is what keeps the first of equally near nodes.
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = P(p.x, p.y);
        }
    }
    return best;
}

// Fixed clicks: the points are copied into the function, so they stay valid after the caller's
// list is gone, and the figure is ignored.
std::function<std::vector<CVector>(CFigure*)> At(std::vector<CVector> points) {
    return [points](CFigure*) { return points; };
}

// One click on the curve node nearest to (x, y). The search runs when the function is called, so
// the figure must still be alive and not yet edited then.
std::function<std::vector<CVector>(CFigure*)> NearestTo(double x, double y) {
    return [x, y](CFigure* figure) { return std::vector<CVector>{NearestAnchor(figure, P(x, y))}; };
}

// Takes its arguments in the order of the fields of Outcome; all are ints, so a swapped pair would
// compile without complaint.
Outcome Want(int figures, int nodes, int edges, int controlPoints, int closed) {
    return {figures, nodes, edges, controlPoints, closed};
}

// The pixel spots are chosen so that they tell the edited shape from the old one. Deleting the
// hexagon's node at (110, 0) leaves an edge at x = 55 between its neighbours: (85, -25) was filled
// before and must now be white, while (45, 0) stays filled. A break needs two clicks. It leaves a
// closed outline as one open figure but splits the open polyline into two, hence 1 figure for the
// rectangle and 2 for the polyline.
std::vector<Case> Cases() {
    // Stands in the Want calls below for a value that is not looked at.
    constexpr int n = kUnchecked;
    const char* const unchangedBlock = "not for blocks: the block is unchanged";
    const char* const unchangedText = "not for text: unchanged";
    return {
        {"rect",
         0,
         At({P(0, -100)}),
         Want(1, 1, 1, n, 1),
         {{0, 0, kPixelFill, "centre"},
          {-120, -80, kPixelFill, "bottom-left corner"},
          {120, 80, kPixelFill, "top-right corner"},
          {0, -100, kPixelOutline, "bottom edge at the new node"},
          {0, -130, kPixelWhite, "below"}},
         "one more node and edge, still closed and filled, same outline",
         ""},
        {"rect",
         1,
         At({P(150, 100)}),
         Want(1, -1, -1, n, 1),
         {{-75, -50, kPixelFill, "inside the triangle left"},
          {110, 75, kPixelWhite, "where the deleted corner was"}},
         "one node and edge fewer: a filled triangle without the top-right corner",
         ""},
        {"rect",
         2,
         At({P(-50, -100), P(50, -100)}),
         Want(1, n, n, n, 0),
         {{0, -100, kPixelNoOutline, "bottom edge between the two clicks"},
          {150, 0, kPixelOutline, "right edge"},
          {-100, -100, kPixelOutline, "bottom edge left of the gap"}},
         "the rectangle becomes one open outline, the part between the clicks cut out",
         ""},
        {"rect",
         3,
         At({P(150, 0)}),
         Want(1, 0, 0, n, 1),
         {{0, 0, kPixelFill, "centre"}},
         "already closed: nothing changes",
         ""},
        {"polyg",
         0,
         At({P(82.5, 47.63)}),
         Want(1, 1, 1, n, 1),
         {{0, 0, kPixelFill, "centre"},
          {74.25, 42.867, kPixelFill, "inside the edge with the new node"},
          {-80, -40, kPixelFill, "lower left"},
          {90.75, 52.393, kPixelWhite, "outside that edge"}},
         "one more node and edge, still closed and filled",
         ""},
        {"polyg",
         1,
         At({P(110, 0)}),
         Want(1, -1, -1, n, 1),
         {{0, 0, kPixelFill, "centre"},
          {85, -25, kPixelWhite, "where the deleted node was"},
          {45, 0, kPixelFill, "inside the new edge between the neighbours"}},
         "a filled pentagon: the right-hand node is gone, its neighbours joined",
         ""},
        {"polyg",
         2,
         At({P(-82.5, -47.63), P(82.5, -47.63)}),
         Want(1, n, n, n, 0),
         {{0, -95.26, kPixelNoOutline, "bottom edge between the clicks"},
          {-110, 0, kPixelOutline, "left node"},
          {0, 60, kPixelFill, "top part"}},
         "one open outline, the bottom part cut out between the clicks",
         ""},
        {"polyg",
         3,
         At({P(82.5, -47.63)}),
         Want(1, 0, 0, n, 1),
         {{0, 0, kPixelFill, "centre"}},
         "already closed: nothing changes",
         ""},
        {"pline",
         0,
         At({P(0, -100)}),
         Want(1, 1, 1, n, 0),
         {{0, -100, kPixelOutline, "bottom segment at the new node"},
          {150, 0, kPixelOutline, "right segment"}},
         "one more node and segment, still open",
         ""},
        {"pline",
         1,
         At({P(150, -100)}),
         Want(1, -1, -1, n, 0),
         {{0, 0, kPixelOutline, "straight line from the first to the last node"},
          {150, -100, kPixelNoOutline, "where the deleted corner was"}},
         "the corner node is gone: one straight segment from end to end",
         ""},
        {"pline",
         2,
         At({P(-50, -100), P(50, -100)}),
         Want(2, n, n, n, 0),
         {{0, -100, kPixelNoOutline, "between the clicks"},
          {-100, -100, kPixelOutline, "left of the gap"},
          {150, 0, kPixelOutline, "right segment"}},
         "two open pieces with a gap between the clicks",
         ""},
        {"pline",
         3,
         At({P(150, 0)}),
         Want(1, 0, 1, n, 1),
         {{0, 0, kPixelOutline, "closing segment"},
          {75, -50, kPixelWhite, "inside (a line has no fill)"},
          {-100, -100, kPixelOutline, "first segment"}},
         "a closing segment from the last node to the first: a closed triangle outline",
         ""},
        {"circl",
         0,
         At({P(70.71, -70.71)}),
         Want(1, n, n, 3, n),
         {{0, 0, kPixelFill, "centre"},
          {70.71, -70.71, kPixelOutline, "outline at the new node"},
          {-100, 0, kPixelOutline, "outline opposite"}},
         "one more node (3 control points: node and two handles), the same filled circle",
         ""},
        {"circl",
         1,
         NearestTo(0, 100),
         Want(1, n, n, -3, n),
         {{0, -50, kPixelFill, "lower half"}},
         "one node fewer (3 control points), still a filled closed shape",
         ""},
        {"circl",
         1,
         NearestTo(-100, 0),
         Want(1, n, n, -3, n),
         {{0, 0, kPixelFill, "centre"}, {0, 100, kPixelOutline, "top"}, {0, -100, kPixelOutline, "bottom"}},
         "the start node of the closed curve: one node fewer, still closed and filled",
         "start"},
        {"circl",
         2,
         At({P(100, 0), P(0, 100)}),
         Want(1, n, n, n, n),
         {{70.7, 70.7, kPixelNoOutline, "arc between the clicks"}, {-100, 0, kPixelOutline, "opposite side"}},
         "one open arc, the quarter between the clicks cut out",
         ""},
        {"circl",
         3,
         At({P(100, 0)}),
         Want(1, n, n, 0, n),
         {{0, 0, kPixelFill, "centre"}},
         "already closed: nothing changes",
         ""},
        {"block",
         0,
         At({P(0, -100)}),
         Want(1, 0, 0, n, n),
         {{0, 0, kPixelFill, "centre"}, {150, 0, kPixelOutline, "right edge"}},
         unchangedBlock,
         ""},
        {"block",
         1,
         At({P(150, 100)}),
         Want(1, 0, 0, n, n),
         {{0, 0, kPixelFill, "centre"}, {140, 90, kPixelFill, "top-right corner still there"}},
         unchangedBlock,
         ""},
        {"block",
         2,
         At({P(-50, -100), P(50, -100)}),
         Want(1, 0, 0, n, n),
         {{0, -100, kPixelOutline, "bottom edge, not broken"}},
         unchangedBlock,
         ""},
        {"block",
         3,
         At({P(150, 0)}),
         Want(1, 0, 0, n, n),
         {{0, 0, kPixelFill, "centre"}},
         "rectangle inside already closed: nothing changes",
         ""},
        {"text", 0, At({P(0, -80)}), Want(1, 0, 0, n, n), {}, unchangedText, ""},
        {"text", 1, At({P(150, 80)}), Want(1, 0, 0, n, n), {}, unchangedText, ""},
        {"text", 2, At({P(-50, -80), P(50, -80)}), Want(1, 0, 0, n, n), {}, unchangedText, ""},
        {"text", 3, At({P(150, 0)}), Want(1, 0, 0, n, n), {}, unchangedText, ""},
    };
}

// The right-click probe: a command is off only when an update handler on
// the registry's route turned it off, so one without an update handler is
// still tried.
bool CommandEnabled(const CommandRegistry& route, unsigned id) {
    // Probes for the state only; the command itself is not run.
    const CommandProbe probe = route.Probe(id);
    return !(probe.enableSet && !probe.state.enabled);
}

// Whether the id is anywhere in the first pop-up of the Select tool's
// right-click menu.
bool OnRightClickMenu(const CommandResources& resources, unsigned id) {
    auto menu = resources.menus.find(kMenuSelectTool);
    if (menu == resources.menus.end()) return false;
    for (const MenuItemData& item : menu->second) {
        if (!item.popup) continue;
        CommandResources first;
        // The pop-up's items are put into a temporary set of resources as menu 0, so FindMenuItem
        // can search them, nested pop-ups included if it follows them, without seeing the rest of
        // the menu.
        first.menus[0] = item.items;
        // Returns from inside the loop, so the answer comes from the first pop-up alone and later
        // ones are not searched.
        return first.FindMenuItem(0, id) != nullptr;
    }
    return false;
}

// What the tests compare and print of a figure, taken as plain values so that a "before" summary
// stays valid when the command changes or replaces the figure.
struct FigureSummary {
    std::string name;
    int nodes = 0;
    int edges = 0;
    int controlPoints = -1; // -1 for a figure that is no curve
    bool filled = false;
    // A ring has as many edges as nodes, a chain one fewer: 4 nodes and 4 edges are closed, 3
    // nodes and 2 edges open. The minimum of 3 nodes keeps an empty mesh, 0 and 0, from counting
    // as closed.
    bool IsClosed() const { return nodes >= 3 && edges >= nodes; }
};

FigureSummary Summarize(CFigure* figure) {
    FigureSummary summary;
    summary.name = figure->GetClassName();
    summary.filled = figure->IsFilled() != 0;
    // A composite is counted by the sum of its children, at any depth, and its own mesh is left
    // out. The fill flag is that of the composite itself, and the children's control points are
    // not carried up.
    if (figure->IsComposite()) {
        for (int i = 0; i < figure->ChildCount(); ++i) {
            if (CFigure* child = figure->ChildAt(i)) {
                const FigureSummary part = Summarize(child);
                summary.nodes += part.nodes;
                summary.edges += part.edges;
            }
        }
    } else {
        summary.nodes = figure->GetMesh().GetVertexCount();
        summary.edges = figure->GetMesh().GetEdgeCount();
    }
    if (auto* curve = dynamic_cast<CBezier*>(figure)) summary.controlPoints = curve->ControlPointCount();
    return summary;
}

// Null entries are skipped, so the size of the result, which CheckOutcome compares with the wanted
// number of figures, counts real figures only.
std::vector<FigureSummary> SummarizeDrawing(CDraw* drawing) {
    std::vector<FigureSummary> summaries;
    for (int i = 0; i < drawing->GetFigureCount(); ++i)
        if (CFigure* figure = drawing->GetFigure(i)) summaries.push_back(Summarize(figure));
    return summaries;
}

// Makes the text shown in reports and log: an open polyline reads "3 nodes/2 edges open" after its
// class name, and several figures are parted by "; ".
std::string DescribeSummaries(const std::vector<FigureSummary>& summaries) {
    if (summaries.empty()) return "no figures";
    std::string text;
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const FigureSummary& s = summaries[i];
        text += Format("%s%s %d nodes/%d edges%s%s", i == 0 ? "" : "; ", s.name.c_str(), s.nodes, s.edges,
                       s.IsClosed() ? " closed" : " open", s.filled ? " (filled)" : "");
        if (s.controlPoints >= 0) text += Format(", %d control points", s.controlPoints);
    }
    return text;
}

// Runs all its checks even after one has failed, so the report shows everything that differs.
// Failure texts are appended to what the string already holds.
bool CheckOutcome(const std::vector<FigureSummary>& before, const std::vector<FigureSummary>& after,
                  const Outcome& want, std::string& failures) {
    bool ok = true;
    auto fail = [&](const std::string& text) {
        failures += text + "; ";
        ok = false;
    };
    if (want.figures != kUnchecked && int(after.size()) != want.figures)
        fail(Format("%d figures, want %d", int(after.size()), want.figures));
    // Sums one field over all figures on each side and compares the difference, so it also works
    // when a command splits a figure. With 4 nodes before and after and +1 wanted, the text is
    // "nodes 4 -> 4, want +1".
    auto change = [&](const char* what, int FigureSummary::*field, int wanted) {
        if (wanted == kUnchecked) return;
        int was = 0, now = 0;
        for (const FigureSummary& s : before)
            was += s.*field;
        for (const FigureSummary& s : after)
            now += s.*field;
        if (now - was != wanted) fail(Format("%s %d -> %d, want %+d", what, was, now, wanted));
    };
    change("nodes", &FigureSummary::nodes, want.nodes);
    change("edges", &FigureSummary::edges, want.edges);
    change("control points", &FigureSummary::controlPoints, want.controlPoints);
    // With no figures left this loop finds nothing to object to; the figure count above is what
    // catches a figure that vanished.
    for (const FigureSummary& s : after) {
        if (want.closed == 1 && !s.IsClosed()) fail(s.name + " is open, want closed");
        if (want.closed == 0 && s.IsClosed()) fail(s.name + " is closed, want open");
    }
    return ok;
}

bool IsDark(COLORREF c) {
    // Shifts bind tighter than "&", so the three tests read red, green and blue in turn. The test
    // fill fails on red (200 is not below 140) and white fails on all three, which leaves the
    // black stroke.
    return (c & 0xFF) < 140 && (c >> 8 & 0xFF) < 110 && (c >> 16 & 0xFF) < 110;
}

// Tests every spot and appends one text for each that fails, with the colour found and the kind
// wanted.
bool CheckPixels(const CaptureDC& capture, const std::vector<EditPixelCheck>& checks, std::string& failures) {
    // In the order of PixelKind, whose values index it.
    static const char* const words[] = {"fill", "white", "outline", "no outline"};
    bool ok = true;
    for (const EditPixelCheck& check : checks) {
        COLORREF pixel = 0;
        bool pass = false;
        switch (check.kind) {
        case kPixelFill:
            pixel = capture.pixelAt(check.x, check.y);
            pass = ColoursNear(pixel, kFill, 40);
            break;
        case kPixelWhite:
            pixel = capture.pixelAt(check.x, check.y);
            pass = ColoursNear(pixel, 0xFFFFFF, 12);
            break;
        case kPixelOutline:
            // An outline is thin and may be drawn slightly beside its exact position, so the
            // darkest pixel close by is judged instead of the single one at the spot. Fill and
            // white are areas and are read at the spot itself.
            pixel = DarkestPixelNear(capture, check.x, check.y, 3);
            pass = IsDark(pixel);
            break;
        default:
            // The same search turned round: even the darkest pixel close by must not be stroke.
            // The narrower reach, 2 against 3, keeps it further from stroke that may rightly be
            // nearby.
            pixel = DarkestPixelNear(capture, check.x, check.y, 2);
            pass = !IsDark(pixel);
            break;
        }
        if (!pass) {
            // An unknown kind was treated as "no outline" by the default branch, so the index
            // falls back to 3, the word for it.
            failures += Format("%s: got %s want %s; ", check.label, ColourHex(pixel).c_str(),
                               words[check.kind >= 0 && check.kind <= 3 ? check.kind : 3]);
            ok = false;
        }
    }
    return ok;
}

// Keeps x and y and sets the other two components to 0 and 1, as P does, so the result matches the
// points the cases use.
CVector ViewPointToWorld(CCadView* view, CPoint client) {
    const CVector p = view->ClientToWorld(client);
    return CVector(p.x, p.y, 0, 1);
}

// Goes from the last figure to the first, so removing one does not shift those still to come.
// Callers run it only when nothing is selected; keep to that in new code.
void DeleteAllFigures(CDraw* drawing) {
    for (int i = drawing->GetFigureCount() - 1; i >= 0; --i)
        DeleteFigure(*drawing, drawing->GetFigure(i));
}

// A line at the end of a file of the folder; nothing when it cannot be opened.
void AppendLine(const std::string& folder, const char* name, const std::string& text) {
    // Opened and closed again for each line, so the lines written so far are in the file even if a
    // later step brings the program down.
    std::ofstream out(RunFile(folder, name), std::ios::app);
    if (out) out << text << "\n";
}

// One cell of the report. A play function sets status ("PASS", "FAIL" or "ERROR") and detail;
// RunCases fills in the other three.
struct EditResult {
    std::string object, command, renderer, status, detail;
};

// A bare "|" would end the cell of a Markdown table, so "a|b" becomes "a\|b".
std::string EscapeCell(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '|') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The command's name with the suffix in brackets when there is one, as in "Delete Node (start)".
std::string CommandCell(const Case& c) {
    std::string text = kCommandNames[c.command];
    if (*c.suffix) text += std::string(" (") + c.suffix + ")";
    return text;
}

// The key is a std::string, so this compares the text and not two pointers. The result points into
// the list; null when no shape has the key.
const Shape* FindShape(const std::vector<Shape>& shapes, const std::string& key) {
    for (const Shape& shape : shapes)
        if (key == shape.key) return &shape;
    return nullptr;
}

// Writes the same results twice: a Markdown table with a row for each case and a column for each
// renderer, and a CSV file with a row for each single result.
void WriteEditReport(const std::string& folder, const std::string& base, const std::string& title,
                     const std::string& description, const std::vector<Case>& cases,
                     const std::vector<Shape>& shapes, const std::vector<std::vector<EditResult>>& results,
                     const std::vector<std::string>& renderers) {
    std::string md = "# " + title + "\r\n\r\n" + description + "\r\n\r\n| Object | Command | Expected |";
    for (const std::string& renderer : renderers)
        md += " " + renderer + " |";
    md += "\r\n| --- | --- | --- |";
    for (std::size_t r = 0; r < renderers.size(); ++r)
        md += " --- |";
    md += "\r\n";
    std::vector<int> passes(renderers.size(), 0);
    for (std::size_t i = 0; i < cases.size() && i < results.size(); ++i) {
        // A case whose object is not in the list still gets its row, under its key.
        const Shape* shape = FindShape(shapes, cases[i].key);
        md += "| " + EscapeCell(shape ? shape->label : cases[i].key) + " | " +
              EscapeCell(CommandCell(cases[i])) + " | " + EscapeCell(cases[i].expected) + " |";
        for (std::size_t r = 0; r < results[i].size() && r < renderers.size(); ++r) {
            const EditResult& result = results[i][r];
            const bool pass = result.status == "PASS";
            passes[r] += pass ? 1 : 0;
            md += " " + EscapeCell(pass ? result.status : result.status + ": " + result.detail) + " |";
        }
        md += "\r\n";
    }
    md += "\r\n";
    for (std::size_t r = 0; r < renderers.size(); ++r)
        md += Format("%s: %d of %d pass. ", renderers[r].c_str(), passes[r], int(cases.size()));
    md += "\r\n";

    // Only the detail is quoted in the CSV rows, so object labels, command names and renderer
    // fields must not contain commas.
    std::string csv = "object,command,renderer,status,detail\r\n";
    for (const std::vector<EditResult>& row : results) {
        for (const EditResult& result : row) {
            std::string detail = result.detail;
            // A double quote would end the quoted field early, so it becomes a single one.
            for (char& c : detail)
                if (c == '"') c = '\'';
            csv += result.object + "," + result.command + "," + result.renderer + "," + result.status +
                   ",\"" + detail + "\"\r\n";
        }
    }
    WriteTextFile(md, RunFile(folder, base + ".md"));
    WriteTextFile(csv, RunFile(folder, base + ".csv"));
}

// For the second circle deletion drawn with GDI this gives "edit_circl_deletestart_gdi.png" in the
// folder.
std::string EditPngPath(const std::string& folder, const char* prefix, const Shape& shape, const Case& c,
                        const char* renderer) {
    return RunFile(
        folder, Format("%s%s_%s%s_%s.png", prefix, shape.key, kCommandWords[c.command], c.suffix, renderer));
}

// The client pixel 15 right of the left edge and 15 above the bottom edge,
// where the test objects never reach.
CPoint EmptyCanvasPoint(CCadView* view) {
    return CPoint(15, view->viewport()->height() - 15);
}

int Selected(CDraw* drawing) {
    return drawing->GetSelectedCount();
}

// What sets one runner apart: its files, its renderer columns and the body
// that plays one case (the results in column order, status and detail set).
struct RunKind {
    const char* log;
    // Base name of the two report files; ".md" and ".csv" are added to it.
    std::string report;
    std::string title;
    const char* description;
    std::vector<std::string> renderers;      // report columns
    // As long as renderers and in the same order. RunCases indexes it by a result's position in
    // the row, so a play function must not return more results than this has entries.
    std::vector<std::string> rendererFields; // the renderer field of each result
};

// Plays the cases in order, each with its object, counts the results and
// writes the reports; an object not in the list gives "ERROR" and the next
// case runs. Returns the results that are not "PASS".
int RunCases(CDraw* drawing, const std::string& folder, const std::vector<Shape>& shapes,
             const std::vector<Case>& cases, const RunKind& kind,
             const std::function<std::vector<EditResult>(const Shape&, const Case&)>& play, int& passes,
             int& total) {
    passes = total = 0;
    int failures = 0;
    // AppendLine only ever adds to the file, so the log of an earlier run has to go first.
    std::remove(RunFile(folder, kind.log).c_str());
    std::vector<std::vector<EditResult>> results;
    for (const Case& c : cases) {
        const Shape* shape = FindShape(shapes, c.key);
        std::vector<EditResult> row;
        if (shape) {
            // Written before the case is played, so if the program stops in the middle, the log
            // ends with the case at fault.
            AppendLine(folder, kind.log, std::string(shape->label) + ": " + kCommandNames[c.command]);
            row = play(*shape, c);
        } else {
            // One "ERROR" for each renderer column, so the row is as wide as the others and the
            // counts include it.
            row.assign(kind.renderers.size(), {"", "", "", "ERROR", std::string("no object ") + c.key});
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i].object = shape ? shape->label : c.key;
            row[i].command = kCommandNames[c.command];
            row[i].renderer = kind.rendererFields[i];
            // Counts results, not cases: the 25 cases give a total of 50 when drawn with two
            // renderers and 25 in the window run.
            ++total;
            if (row[i].status == "PASS")
                ++passes;
            else
                ++failures;
        }
        results.push_back(std::move(row));
    }
    if (Selected(drawing) == 0) DeleteAllFigures(drawing);
    WriteEditReport(folder, kind.report, kind.title, kind.description, cases, shapes, results,
                    kind.renderers);
    return failures;
}

int RunDrawingCases(CCadView* view, const std::string& folder, const std::vector<Shape>& shapes,
                    const std::vector<Case>& cases, int& passes, int& total) {
    CDraw* drawing = view->GetDrawing();
    passes = total = 0;
    // Without a drawing nothing runs and no report is written; the 0 then means no failures, and
    // only the total of 0 shows that no case was played.
    if (!drawing) return 0;
    const RunKind kind{
        "edit_progress.log",
        "edit_report",
        "Edit command tests: Insert Node, Delete Node, Break, Close",
        "Each object is added to an empty drawing and selected (CDraw::select, the Select tool's click). The "
        "command runs the CDraw call the view makes on the command's click (addnode, deletenode, breakcurve "
        "twice, closecurve). The drawing is then checked (figures, nodes, edges, open or closed) and the "
        "result "
        "is drawn with GDI and with Direct2D; pixels are checked on white. PNGs: "
        "edit_<object>_<command>_<gdi|d2d>.png.",
        {"GDI", "Direct2D"},
        {"GDI", "Direct2D"}};
    const char* const tags[] = {"gdi", "d2d"};
    const CVector empty = ViewPointToWorld(view, EmptyCanvasPoint(view));
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    auto log = [&](const std::string& text) { AppendLine(folder, kind.log, text); };
    auto play = [&](const Shape& shape, const Case& c) {
        std::vector<EditResult> row(2);
        std::string detail;
        try {
            {
                // This DC serves only to clear the selection and is given up at the end of the
                // block, before the repaint; a new one is prepared for the case afterwards.
                auto dc = view->GetPreparedDC();
                drawing->select(0, 0, empty, dc.get());
            }
            if (Selected(drawing) == 0) DeleteAllFigures(drawing);
            drawing->m_dirty = true;
            view->InvalidateAll();
            // repaint() paints at once, where update() would wait for the event loop, so the view
            // shows the empty drawing before the figure is made.
            view->viewport()->repaint();
            auto dc = view->GetPreparedDC();
            CFigure* figure = shape.make(drawing, dc.get());
            log("  made");
            // Has to be taken before the command runs, as the wanted changes are measured from it.
            const std::vector<FigureSummary> before = SummarizeDrawing(drawing);
            drawing->select(0, 0, P(shape.pick[0], shape.pick[1]), dc.get());
            // Does not stop the case: the command still runs, but the text left in detail makes
            // the result "FAIL" further down.
            if (Selected(drawing) != 1) detail += "not selected by a click on its outline; ";
            log("  selected");
            // Worked out before the command, while the figure still has the nodes it was made
            // with.
            const std::vector<CVector> points = c.points(figure);
            if (!points.empty()) {
                switch (c.command) {
                case 0:
                    drawing->AddNode(points[0], dc.get());
                    break;
                case 1:
                    drawing->DeleteNode(points[0], dc.get());
                    break;
                case 2:
                    // Each call stands for one click, so the two points of a break case make two
                    // calls, and the part between them is cut out.
                    for (const CVector& p : points)
                        drawing->BreakCurve(p);
                    break;
                default:
                    drawing->CloseCurve(points[0], dc.get());
                    break;
                }
            }
            log("  command done");
            // Deselects before the figures are summed up and drawn, so the checks see the drawing
            // in its settled state.
            drawing->select(0, 0, empty, dc.get());
            const std::vector<FigureSummary> after = SummarizeDrawing(drawing);
            // CheckOutcome returns false for its own findings; the test for an empty detail adds
            // the failed selection noted earlier.
            const bool ok = CheckOutcome(before, after, c.want, detail) && detail.empty();
            // Set aside because detail is replaced by the before and after summary on the next
            // line; the findings are put back behind it.
            const std::string found = detail;
            detail = DescribeSummaries(before) + " -> " + DescribeSummaries(after);
            if (!ok) detail += ". " + found;
            log("  deselected");
            // First GDI, then Direct2D, each on a capture of its own, so the pixels of one cannot
            // pass for those of the other. The order matches tags and the report columns.
            for (int i = 0; i < 2; ++i) {
                CaptureDC capture(*view, dc.get());
                log(std::string(i == 0 ? "  draw gdi: " : "  draw d2d: ") + detail);
                // The draw call stands to the left of "&&" below, so every figure is drawn even
                // after one has fallen back; the other way round the rest would be skipped.
                bool allDirect = true;
                for (int f = 0; f < drawing->GetFigureCount(); ++f)
                    if (CFigure* drawn = drawing->GetFigure(f))
                        allDirect = DrawFigureForTest(drawn, capture.DC(), i == 1, renderer) && allDirect;
                log("  drawn");
                std::string pixels;
                const bool pixelsOk = CheckPixels(capture, c.pixels, pixels);
                // The outcome check counts for both renderers, the pixel check for this one alone,
                // so a fault in drawing fails just one column.
                row[std::size_t(i)].status = ok && pixelsOk ? "PASS" : "FAIL";
                // The fallback note only informs; it does not change the status.
                row[std::size_t(i)].detail =
                    (i == 1 && !allDirect ? "(GDI fallback) " : "") + pixels + detail;
                SaveCapturePng(capture, EditPngPath(folder, "edit_", shape, c, tags[i]), shape.box[0],
                               shape.box[1], shape.box[2], shape.box[3]);
            }
            if (Selected(drawing) == 0) DeleteAllFigures(drawing);
        } catch (const std::exception&) {
            // Overwrites both results, even one already set, since the case did not run to its
            // end. The detail is what had been gathered up to the exception.
            for (EditResult& result : row) {
                result.status = "ERROR";
                result.detail = "exception: " + detail;
            }
        }
        return row;
    };
    return RunCases(drawing, folder, shapes, cases, kind, play, passes, total);
}

int RunWindowCases(CCadView* view, const std::string& folder, const std::vector<Shape>& shapes,
                   const std::vector<Case>& cases, int& passes, int& total) {
    CDraw* drawing = view->GetDrawing();
    passes = total = 0;
    if (!drawing) return 0;
    // The window is drawn with one renderer, so this run has a single column, and the tag keeps
    // the files of a GDI run and a Direct2D run apart.
    const bool direct = GetD2DRenderer() != nullptr;
    const std::string tag = direct ? "d2d" : "gdi";
    const std::string name = direct ? "Direct2D" : "GDI";
    const RunKind kind{
        "ui_edit_progress.log",
        "ui_edit_" + tag,
        "UI edit command tests (" + name + ")",
        "Each object is added to an empty drawing and selected with a Select tool click on its outline. The "
        "command is checked on the right-click menu and chosen with the Select tool still active (Insert "
        "Node, "
        "Delete Node and Break switch to Modify Select themselves), then the command, then mouse clicks at "
        "the "
        "points. Back to Select, a click on empty canvas, and the drawing and the window's pixels are "
        "checked. "
        "PNGs: ui_edit_<object>_<command>_<renderer>.png.",
        {name},
        {tag}};
    const CPoint empty = EmptyCanvasPoint(view);
    // Clicks and commands take effect through the event loop, so it has to run after each of them
    // before the next step looks at the result.
    auto wait = [] { PumpMessages(60); };
    auto choose = [](unsigned id) { Commands().Run(id); };
    auto play = [&](const Shape& shape, const Case& c) {
        EditResult result;
        std::string steps;
        bool stepsOk = true;
        try {
            if (Selected(drawing) == 0) DeleteAllFigures(drawing);
            // The temporary DC lives until the end of this statement, which covers the whole call
            // of make.
            CFigure* figure = shape.make(drawing, view->GetPreparedDC().get());
            const std::vector<FigureSummary> before = SummarizeDrawing(drawing);
            choose(kIdEditSelect);
            drawing->m_dirty = true;
            view->InvalidateAll();
            view->viewport()->repaint();
            wait();
            SendMouseClick(*view, WorldToClient(*view, shape.pick[0], shape.pick[1]), ClickButton::Left);
            wait();
            // A failed step is noted and the case goes on, so the report still shows the state of
            // the drawing; the command itself is then skipped.
            if (Selected(drawing) != 1) {
                stepsOk = false;
                steps += "click did not select it; ";
            }
            const unsigned id = kCommandIds[c.command];
            if (!OnRightClickMenu(ProgramResources(), id)) {
                stepsOk = false;
                steps += "not on the right-click menu; ";
            }
            if (stepsOk && !CommandEnabled(Commands(), id)) {
                stepsOk = false;
                steps += "command disabled; ";
            }
            if (stepsOk) {
                choose(id); // with the Select tool still active, as from the right-click menu
                wait();
                // Insert, delete and break work on the selected figure after switching the tool,
                // so the selection must survive the switch. Close does not switch, so it is left
                // out.
                if (c.command != kClose && Selected(drawing) != 1) {
                    stepsOk = false;
                    steps += "selection lost when the command switched to Modify Select; ";
                }
                // The points are worked out once, before the first click, so a node looked up by
                // NearestTo is one of the unedited curve.
                for (const CVector& p : c.points(figure)) {
                    SendMouseClick(*view, WorldToClient(*view, p.x, p.y), ClickButton::Left);
                    wait();
                }
            }
            // Goes back to the Select tool first, so that the click on empty canvas deselects and
            // is not taken as another click of the command.
            choose(kIdEditSelect);
            wait();
            SendMouseClick(*view, empty, ClickButton::Left);
            wait();
            const std::vector<FigureSummary> after = SummarizeDrawing(drawing);
            std::string found;
            const bool ok = CheckOutcome(before, after, c.want, found) && found.empty();
            std::string outcome = DescribeSummaries(before) + " -> " + DescribeSummaries(after);
            if (!ok) outcome += ". " + found;
            auto dc = view->GetPreparedDC();
            CaptureDC capture(*view, dc.get());
            // Takes the pixels of the window itself, not a fresh drawing of the figures as in
            // RunDrawingCases, so what the user would see is what is checked.
            GrabView(*view, capture);
            std::string pixels;
            const bool pixelsOk = CheckPixels(capture, c.pixels, pixels);
            result.status = stepsOk && ok && pixelsOk ? "PASS" : "FAIL";
            result.detail = steps + pixels + outcome;
            SaveCapturePng(capture, EditPngPath(folder, "ui_edit_", shape, c, tag.c_str()), shape.box[0],
                           shape.box[1], shape.box[2], shape.box[3]);
        } catch (const std::exception&) {
            result.status = "ERROR";
            result.detail = "exception: " + steps;
        }
        // Stands after the try block, so it also runs for a case that threw.
        if (Selected(drawing) != 0)
            result.detail += " (still selected; left in the drawing)";
        else
            DeleteAllFigures(drawing);
        return std::vector<EditResult>{result};
    };
    return RunCases(drawing, folder, shapes, cases, kind, play, passes, total);
}

} // namespace

// The lists are temporaries that live until the call returns, which covers the pointers RunCases
// takes into them. Returns the number of results that are not "PASS"; the view must not be null.
int RunEditCommandTests(CCadView* view, const QString& folder, int& passes, int& total) {
    return RunDrawingCases(view, folder.toStdString(), Shapes(), Cases(), passes, total);
}

// Plays the same objects and cases as RunEditCommandTests, but through the window, so it needs a
// view whose events can be processed while it runs.
int RunUIEditCommandTests(CCadView* view, const QString& folder, int& passes, int& total) {
    return RunWindowCases(view, folder.toStdString(), Shapes(), Cases(), passes, total);
}
