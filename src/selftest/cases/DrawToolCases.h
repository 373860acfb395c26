#pragma once
// The cases of the menu "Draw": the circle, ellipse and arc tools drawn with
// the mouse (each also with a text in the drawing), lines, rectangles,
// splines, undo of drawn shapes, picking over an image, parallel copies,
// the node where a circle closes, opacity, transparency fades, stroke and
// fill colours and the colour picker. Each case chooses its tool by its
// menu command, presses, moves and releases at drawing points, then checks
// the figures made and the ink the screen shows.

#include "dialogs/ColourPicker.h"
#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

#include <memory>
#include <string>
#include <vector>

class CFigure;
class CImage;
class QImage;
struct Case;
struct Ctx;

void DrawToolCases(std::vector<Case>& cases);

// One row of the shape-tool table: the tool's command and title, the case
// key, where the mouse goes, where ink must show while the last point is
// dragged, the points the outline must pass through and the ellipse it must
// follow.
struct DrawToolSpec {
    int command = 0;
    const char* label = "";
    const char* key = "";
    std::vector<CVector> path;
    std::vector<CVector> ink;
    std::vector<CVector> outline;
    double cx = 0, cy = 0, rx = 0, ry = 0;
};
// The eight rows of the circle, ellipse and arc tools, in case order.
std::vector<DrawToolSpec> DrawToolSpecs();

// The largest ellipse deviation the cases accept: 3 + 1 / (pixels per unit)
// from the pixel distance of 100 units along x; 3 when that is not positive.
double CurveToleranceOfPixels(int pixelsPer100Units);
double CurveTolerance(const Ctx& ctx);
// How far the points lie from the ellipse at most, in units of the smaller
// radius; -1 without points.
double EllipseDeviationOf(const std::vector<CVector>& points, double cx, double cy, double rx, double ry);
double EllipseDeviation(const CFigure* figure, double cx, double cy, double rx, double ry);
// A point within the tolerance of (x, y) in both x and y (edges included).
bool PassesNearPoints(const std::vector<CVector>& points, double x, double y, double tolerance);
bool PassesNear(const CFigure* figure, double x, double y, double tolerance);

// The image added as an outline when its corners were placed; otherwise the
// sentence "no image" and the image deleted (the drawing never had it).
CImage* AddPlacedImage(Ctx& ctx, std::unique_ptr<CImage> image, bool placed);

// The smallest max(red, green, blue) over the pixels between the two client
// corners (both included, cut to the frame), from 255.
int DarkestInFrame(const QImage& frame, CPoint a, CPoint b);
// The smallest green byte of the frame at the pixels, from 255 (pixels off
// the frame count as 255).
int LeastGreenInFrame(const QImage& frame, const std::vector<CPoint>& pixels);

// The process-wide near plane of the view, put back when the scope ends.
class NearPlaneScope {
public:
    NearPlaneScope();
    ~NearPlaneScope();
    NearPlaneScope(const NearPlaneScope&) = delete;
    NearPlaneScope& operator=(const NearPlaneScope&) = delete;

private:
    float m_saved;
};

// The colour picker's test preset set to the request while the scope lives;
// cleared when it ends, however it ends.
class PickerPresetScope {
public:
    explicit PickerPresetScope(ColourPickRequest& answer);
    ~PickerPresetScope();
    PickerPresetScope(const PickerPresetScope&) = delete;
    PickerPresetScope& operator=(const PickerPresetScope&) = delete;
};
