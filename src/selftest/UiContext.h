#pragma once
// The context of one UI command case: the view, the main frame and the
// drawing; commands sent the way the menus send them, after the same probe;
// clicks, drags and keys in drawing millimetres; checks on the figures, their
// boxes and nodes and on pixels of the view; and the failure text that
// collects every failed check of the case. A check never throws: it records
// its text and returns false. Everything runs on the user-interface thread.

#include "geometry/CVector.h"
#include "platform/dialog_answer.h"
#include "platform/gdi/gdi_types.h"

#include <functional>
#include <string>
#include <vector>

class CCadView;
class CDC;
class CDraw;
class CFigure;
class CMainFrame;
struct MenuItemData;

// An axis-aligned box in drawing millimetres; the empty box takes the first
// point added whole.
struct Box {
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    void add(const CVector& v);
    double centreX() const { return (minX + maxX) / 2; }
    double centreY() const { return (minY + maxY) / 2; }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// One expectation of Ctx::expectPixels: 0 the test fill, 1 white, 2 an
// outline within 3 pixels, 3 no outline within 2 pixels, 4 the colour.
struct PixelCheck {
    double x = 0, y = 0;
    int kind = 0;
    const char* label = "";
    COLORREF colour = 0;
};

// The test colours every added figure gets.
constexpr COLORREF kTestFill = 0x2828C8;
constexpr COLORREF kTestStroke = 0x000000;

std::string BoxText(const Box& box);
CVector MakeVector(double x, double y);
// The figure's nodes (a composite's children's) added to the box; a figure
// without vertices adds its bounding box's corners.
void ExtendBox(CFigure* figure, Box& box);
Box FigureBoxOf(CFigure* figure);
// Control points of a curve, vertices of anything else, summed over a
// composite's children.
int NodeCount(CFigure* figure);
// The items joined by ", ".
std::string JoinList(const std::vector<std::string>& items);
// The figure's name; the other fields of its name record stay.
void SetFigureName(CFigure* figure, const std::string& name);
// The real mouse cursor on a client pixel of the view; no event is sent.
void MoveCursor(CCadView* view, CPoint client);
// The client pixel nearest an exact client position (the cursor's pixel for
// a mouse sent between pixels).
CPoint NearestPixel(CPointF client);

// The dialog auto-answer is the program's one answerer (platform); a case
// arms it by hand with ArmDialogAnswer and reads it back with
// McpPendingDialogAnswer.
using DialogItem = DialogAnswerField;
using DialogAnswer = PendingDialogAnswer;

// What the Properties dialog's timer does: types a name, renames or deletes
// the first constraint of the list, and reads the name and the list.
struct PropertiesAnswer {
    bool setName = false;
    std::string name;
    bool rename = false;
    std::string newName;
    bool deleteFirst = false;
    bool shown = false;
    std::string nameRead;
    std::vector<std::string> listBefore;
    std::vector<std::string> listAfter;
};
// The answer of the last Ctx::properties.
const PropertiesAnswer& LastPropertiesAnswer();

// Mouse key flags of the case bodies.
constexpr unsigned kMkLButton = 0x0001;
constexpr unsigned kMkShift = 0x0004;
constexpr unsigned kMkControl = 0x0008;

struct Ctx {
    CCadView* view = nullptr;
    CMainFrame* frame = nullptr;
    CDraw* drawing = nullptr;
    CDC* dc = nullptr; // while the case body runs
    bool ok = true;
    std::string failure;
    std::string picture; // the case's PNG; its folder takes the case's files

    // Access.
    int count() const;
    CFigure* figure(int i) const;
    CFigure* add(CFigure* figure, bool keepFill);
    void redraw();
    void log(const std::string& text);
    void fail(const std::string& text);

    // Commands, each sent only when the probe says it is enabled.
    bool enabled(int id) const;
    bool checked(int id) const;
    bool command(int id, const char* what);
    bool popupCommand(int id, const char* what);
    bool commandWithDialog(int id, const char* what, const std::vector<DialogItem>& items);
    void selectTool();

    // Mouse and keys on the view, at drawing points. toClient is the pixel
    // (for reading the screen); the mouse goes to the exact client position
    // of the point (toClientF), between pixels, as a mouse on a scaled screen
    // can be.
    CPoint toClient(double x, double y) const;
    CPointF toClientF(double x, double y) const;
    CPoint clientPoint(double x, double y) const { return toClient(x, y); }
    void click(double x, double y, unsigned keys = 0);
    void ctrlClick(double x, double y) { click(x, y, kMkControl); }
    void drag(double x1, double y1, double x2, double y2);
    void dragPath(const std::vector<CVector>& points);
    void key(int virtualKey);
    void deselect();
    bool clickSelect(double x, double y, int want);

    // Checks.
    bool expectCount(int want, const char* what);
    bool expectBox(int i, const Box& want, const char* what, double tolerance);
    std::vector<CVector> nodes(int i) const;
    bool expectNodes(int i, const std::vector<CVector>& want, const char* what, double tolerance);
    void expectPixels(const std::vector<PixelCheck>& checks, const Box& area);
    std::string describe() const;
    static Box shifted(const Box& b, double dx, double dy);
    static Box centredAt(const Box& b, double x, double y);
    // An empty drawing without history between cases (figures stay when the
    // deselecting click leaves something selected).
    void reset();

    // Shared operations of the case groups.
    CFigure* addLine(double x1, double y1, double x2, double y2);
    int findFigureWithNodes(const std::vector<CVector>& points, double tolerance) const;
    // Three filled squares with a black stroke appended in drawing order:
    // blue (-100,-100)-(50,50), green (0,0)-(150,150), yellow
    // (60,60)-(160,160) on top.
    void addOverlappingRects();
    // Figure i against what the mapping makes of the nodes and box taken
    // before: by the box of the mapped corners within 4 (byBox), else node
    // by node within 3, both ways.
    void expectTransformed(int i, const std::vector<CVector>& nodes, const Box& box,
                           const std::function<CVector(const CVector&)>& map, bool byBox, const char* what);
    // The menu bar's top-level items.
    const std::vector<MenuItemData>* mainMenu() const;
    bool menuHasItem(const char* menu, const char* item, int id) const;
    bool properties(const PropertiesAnswer& answer);
    // The drawing replaced by what the native file of it reads back as, cut
    // bytes shorter; true always.
    bool saveAndOpen(int cut);

    // The classic layer bar.
    std::vector<std::string> layerRows() const;
    bool selectLayerRow(const std::string& name);
    void layerBarCommand(int id);
    void layerRowDoubleClick();
    bool addLayer(const std::string& name);

    // What the screen shows, read from the presented frame without a repaint.
    void dragWatching(double x1, double y1, double x2, double y2);
    void hover(double x, double y);
    bool inkOnScreen(double x, double y);
    bool notWhiteOnScreen(double x, double y);
    // The area of the view's window as a PNG in "render/" of the run's folder.
    void saveRenderPicture(const std::string& name, const Box& region, bool redrawFirst);

    // The probes of the case groups (selftest/cases/Probes.cpp). A grabbed
    // pixel comes from a full repaint copied into a capture; a screen pixel
    // and darkNear read the presented frame after a 50 ms pump, never
    // repainting, so they see a tool's preview while a button is held.
    COLORREF grabbedPixel(CPoint client);
    COLORREF screenPixel(double x, double y);
    // A pixel within 2 pixels of the point's on screen is dark (each channel
    // at most 169).
    bool darkNear(double x, double y);
    // Mouse moves from the first point towards the second at exact client
    // positions (see StepPoints), each with the cursor moved to the nearest
    // pixel, the keys and a 60 ms pump.
    void moveSteps(double x1, double y1, double x2, double y2, unsigned keys, int steps);
    // The cursor to the point's nearest pixel, a move and the left button
    // pressed at its exact client position; no pump.
    void buttonDown(double x, double y);
    // The left button released at the point's exact client position, then a
    // 60 ms pump.
    void buttonUp(double x, double y);
    // A click at each point but the last, then a press at the last but one
    // held through 8 steps to the last; the picture of the screen then (the
    // name, unless empty), each check point looked at for ink while the
    // button is down ("while dragging, nothing drawn at (x,y)"), the release.
    void dragExpectInk(const std::vector<CVector>& points, const std::vector<CVector>& checks,
                       const std::string& name);

    // The dimension cases (selftest/cases/DimensionCases.cpp): after a
    // redraw, exactly one figure added since before, showing the text.
    void expectNewDimension(int before, const std::string& want, const std::string& name);

    // The drawing tool cases (selftest/cases/DrawToolCases.cpp): after the
    // Select tool, a deselect and a repaint, exactly one figure added since
    // count0, within CurveTolerance of the ellipse, passing within 4 of each
    // point and drawn there; each failure opens with the label.
    void expectOneCurve(int count0, double cx, double cy, double rx, double ry, const std::vector<CVector>& points,
                        const char* label);
    // The connector operations (selftest/cases/ConnectorCases.cpp): a
    // connector command (40352 straight, 40353 elbow), clicks at both ends,
    // the Select tool; false when the command is disabled.
    bool connect(int id, double x1, double y1, double x2, double y2);
    // Fails "<what>: <got>, want <wanted>" unless figure i's outline points
    // are near the wanted ones within 1.5.
    void expectPoints(int i, const std::vector<CVector>& wanted, const std::string& what);
    // Block R1 grouped from a box and a line, given the pin "+" at (-60,0)
    // through Add Pin; false when a step failed.
    bool addBlockWithPin();
    // The real cursor on the point, one move there, a 60 ms pump, a redraw.
    void hoverWithCursor(double x, double y);

    // The snap cases (selftest/uicases/SnapCases.cpp): the drawing's
    // snapping set the way the snap settings pages set it, the pages made
    // and filled from the drawing but never shown. Flags by index: 0 end
    // point, 1 mid point, 2 nearest, 3 centre, 4 perpendicular, 5 parallel,
    // 6 snap to grid (spacing 50, base 0); all zero turns snapping off. A
    // page that refuses its values fails the case and changes nothing.
    void setSnap(const unsigned char flags[7]);

    // The names cases (selftest/uicases/NamesCases.cpp): the line "wall"
    // (-200,0)-(0,0) and the line "door" (50,0)-(150,100) joined by the
    // Perpendicular constraint command; false, with the failure, when a step
    // failed or the constraint was not made.
    bool addConstrainedPair();

    // The Clip, Shape boolean and Stroke cases (selftest/uicases/ClipCases.cpp,
    // ShapeCases.cpp; the loop helpers in selftest/uicases/Loops.h).
    // The filled test rectangle (-150,-100)-(150,100), always figure 0.
    CFigure* addTestRectangle();
    // A rectangle between the corners, outline only.
    CFigure* addRectangle(double x1, double y1, double x2, double y2);
    // One line joining the points in turn and the last back to the first.
    CFigure* addClosedLine(const std::vector<CVector>& points, bool filled);
    // The clip gesture: the clip figure (the last) picked at (x, y), Modify >
    // Clip Shape, a click on the shape, a deselect; false, with its failure
    // text, when a step could not be taken.
    bool clipWith(double x, double y, double shapeX, double shapeY);
    // Figure i as it shows, its clip figures applied to a copy of it.
    std::vector<std::vector<CVector>> clippedLoops(int i) const;
    // Fails "<what>: <loops text>, want <loops> loops, area <area>" unless
    // clippedLoops (i) has that many closed loops and LoopsArea within
    // 1 % + 2 of the area.
    void expectLoops(int i, int loops, double area, const char* what);
    // Rectangle A (-150,-50)-(50,50) then B (-50,-100)-(150,100), both
    // filled, picked on their outer edges; false unless both are selected.
    bool selectTwoRectangles();
    // One figure whose own outline has that many closed loops and area.
    void expectOneShape(int loops, double area, const char* what);
    // One filled line of two closed counter-clockwise squares, (-100,-100)-
    // (100,100) and (-50,-50)-(50,50).
    CFigure* addSameWayRing();

    // One mouse event on the view at a client point: WM_MOUSEMOVE,
    // WM_LBUTTONDOWN or WM_LBUTTONUP with MK_ key flags.
    enum class Mouse { Move, Down, Up };
    void mouse(Mouse what, CPointF client, unsigned keys) const;
    void mouse(Mouse what, CPoint client, unsigned keys) const {
        mouse(what, CPointF{double(client.x), double(client.y)}, keys);
    }
};
