// The icons of the menu and toolbar commands that the shell's own bars do not
// show: clipboard and file items, views, camera moves, snap modes, surfaces,
// bar toggles and the rest, in the same grid, primitives and accent rules.

#include "ui/CommandIcons.h"

#include "platform/commands/command_ids.h"

#include <QPointF>
#include <algorithm>

namespace {
using P = QPointF;

// A toolbar strip at the top; the pictogram of the toggled bar goes below it.
void BarStrip(IconPainter& p) {
    // The strip takes y = 2 to 8, so the callers keep their pictograms to about y = 9 to 22. The
    // divider at x = 7 joins the strip's top and bottom edges.
    p.Rect(2, 2, 20, 6);
    p.Line(7, 2, 7, 8);
    // The accent pen stays selected on return, and the callers rely on it: what they draw after
    // this call needs no Accent of its own.
    p.Accent();
}

// An oblique cube: front face, top and right side; hidden edges dashed.
void Cube(IconPainter& p) {
    // The depth of the cube is the offset (4, -4): front corner (4, 8) goes to (8, 4), (16, 8) to
    // (20, 4) and (16, 20) to (20, 16). The hidden corner is therefore (4, 20) + (4, -4) = (8,
    // 16), which the bottom and left views use for the dashed edges they add themselves.
    p.Rect(4, 8, 12, 12);
    // Both polylines stay open because their missing sides are edges of the front face, already
    // drawn by the rectangle. Closing them would stroke those edges twice.
    p.Polyline({P(4, 8), P(8, 4), P(20, 4), P(16, 8)}, false);
    p.Polyline({P(20, 4), P(20, 16), P(16, 20)}, false);
    p.Accent();
}

// A small isometric cube with an arrow out of one corner (dx, dy of +-1).
void IsoView(IconPainter& p, double dx, double dy) {
    // The hexagon is centred on (12, 12). The three spokes from the centre to every second corner
    // split it into the top and two side faces.
    p.Polyline({P(12, 6), P(17, 9), P(17, 15), P(12, 18), P(7, 15), P(7, 9)}, true);
    p.Line(12, 12, 12, 18), p.Line(12, 12, 7, 9), p.Line(12, 12, 17, 9);
    p.Accent();
    // The shaft runs from 6.5 to 8 units out along both axes and the head sits at 10. For (1, -1)
    // that is a line from (18.5, 5.5) to (20, 4) and a head at (22, 2), still inside the 24-unit
    // grid; larger factors would push it towards the edge.
    const double x = 12 + 6.5 * dx, y = 12 + 6.5 * dy;
    p.Line(x, y, 12 + 8 * dx, 12 + 8 * dy);
    p.Arrowhead(12 + 10 * dx, 12 + 10 * dy, dx, dy);
}

// Marks n x n inner points of a square, leaving its border free of dots.
void Lattice(IconPainter& p, int n) {
    p.Rect(3, 3, 18, 18);
    p.Accent();
    // The side of 18 is cut into n + 1 equal steps and the dots take the inner cuts: n = 2 gives 9
    // and 15, n = 3 gives 7.5, 12 and 16.5. The 18.0 keeps the division in floating point; with
    // integers n = 4 would step unevenly, starting at 3 instead of 3.6.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            p.Dot(3 + 18.0 * (i + 1) / (n + 1), 3 + 18.0 * (j + 1) / (n + 1), 1.3);
}

// Draws a camera whose body is the given rectangle. The finder rises 2.5 units above y, so y has
// to be at least 2.5 to stay in the grid. The accent pen is left selected for the motion marks or
// lens dot the callers add.
void Camera(IconPainter& p, double x, double y, double w, double h) {
    p.Rect(x, y, w, h);
    p.Rect(x + w / 2 - 3, y - 2.5, 6, 2.5);
    // The lens is sized from the height alone, so it stays round in a wide body: a height of 9
    // gives a radius of about 2.8, a height of 12 gives 3.75.
    p.Ellipse(x + w / 2, y + h / 2, h / 3.2, h / 3.2);
    p.Accent();
}

// A line style: dashes of the lengths in turn (gaps of 2) along y = 12,
// over a faint frame of the sample.
void StyleSample(IconPainter& p, std::initializer_list<double> dashes) {
    p.DashedRect(2, 6, 20, 12);
    p.Accent();
    // x is the left end of the next mark. The list is repeated until x reaches 21, so it must hold
    // at least one length: an empty list would never move x and the loop would not end.
    double x = 3;
    for (int round = 0; x < 21; ++round)
        for (double length : dashes) {
            // The break leaves just the inner loop; the outer condition, which tests the same
            // limit, then ends the drawing. Without it a list could run past the frame in the
            // middle of a round.
            if (x >= 21)
                break;
            // The last dash is cut at the right end. With {5, 0.5, 0.5} the marks are a dash from
            // 3 to 8, dots at 11 and 14, then a dash from 16.5 that would reach 21.5 and stops at
            // 21.
            const double end = std::min(21.0, x + length);
            // A length below 1 stands for a dot, drawn as a filled disc of fixed radius; its
            // length still counts for the spacing. {0.5} therefore moves 3 units a time and puts
            // six dots at 3.5, 6.5 and so on to 18.5.
            if (length < 1)
                p.Dot(x + 0.5, 12, 1.1);
            else
                p.Line(x, 12, end, 12);
            x = end + 2.5;
        }
}

// A line width: a bar of that height across the sample, with a tick at the left.
void WidthSample(IconPainter& p, double height) {
    // The two uprights bound the sample and stay in the base colour, so the accent bar is what
    // differs between the widths.
    p.Line(3, 4, 3, 20), p.Line(21, 4, 21, 20);
    p.Accent();
    // Half the height goes to each side of y = 12, so the bar stays centred: a height of 5 covers
    // 9.5 to 14.5. It spans x = 5 to 19, two units clear of both uprights.
    p.FillRect(5, 12 - height / 2, 14, height);
}
} // namespace

// Draws the icon of the id and returns true, or returns false with nothing drawn and the pen
// untouched. The cases start drawing without calling Base, so the painter must arrive with its
// base pen selected. The pen is not reset at the end: a second icon on the same painter would need
// Base first.
bool PaintMenuIcon(IconPainter& p, unsigned id) {
    // The order within a case matters: strokes before Accent take the base colour, those after it
    // the accent, and later shapes lie over earlier ones. Each case must return, or it would draw
    // the next icon on top.
    switch (id) {
    // Snap modes and the snapping bar.
    case kIdSnapMidpoint:
        // The middle of this line is ((3 + 21) / 2, (19 + 5) / 2) = (12, 12), which the triangle
        // surrounds. Moving an end means moving the marker too.
        p.Line(3, 19, 21, 5);
        p.Accent();
        p.Polyline({P(12, 8), P(16, 15), P(8, 15)}, true);
        return true;
    case kIdSnapEndpoint:
        p.Line(4, 20, 17, 7);
        p.Accent();
        p.Rect(15, 3, 6, 6);
        return true;
    case kIdSnapPerpendicular:
        p.Line(4, 19, 20, 19), p.Line(8, 19, 8, 5);
        p.Accent();
        p.Polyline({P(8, 14), P(13, 14), P(13, 19)}, false), p.Dot(8, 5, 1.8);
        return true;
    case kIdSnapIntersection:
        p.Line(4, 20, 20, 4), p.Line(4, 4, 20, 20);
        p.Accent();
        p.Rect(9, 9, 6, 6);
        return true;
    case kIdSnapCenter:
        p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.Line(9, 12, 15, 12), p.Line(12, 9, 12, 15);
        return true;
    case kIdSnapNearest:
        p.Bezier(P(3, 19), P(8, 8), P(16, 8), P(21, 16));
        p.Accent();
        // The order of the points makes an hourglass: the two slanted sides cross at (12, 7).
        // Listed around the corners they would give a plain rectangle.
        p.Polyline({P(9, 3), P(15, 3), P(9, 11), P(15, 11)}, true);
        return true;
    case kIdSnapTangent:
        // The top of the circle is at 15 - 6 = 9, the height of the line, so the two touch exactly
        // at the dot (12, 9).
        p.Ellipse(12, 15, 6, 6);
        p.Accent();
        p.Line(3, 9, 21, 9), p.Dot(12, 9, 1.8);
        return true;
    case kIdSnapQuadrant:
        // The circle's top point is (12, 13 - 8) = (12, 5), the centre of the diamond.
        p.Ellipse(12, 13, 8, 8);
        p.Accent();
        p.Polyline({P(12, 2), P(15, 5), P(12, 8), P(9, 5)}, true);
        return true;
    case kIdToolsSnappingOff:
        p.Ellipse(12, 12, 4, 4), p.Dot(12, 12, 1.5);
        p.Accent();
        p.Line(4, 20, 20, 4);
        return true;
    case kIdMacroEdit:
        p.Rect(3, 3, 18, 18);
        p.Accent();
        p.Line(9, 3, 9, 21), p.Line(15, 3, 15, 21), p.Line(3, 9, 21, 9), p.Line(3, 15, 21, 15);
        return true;
    case kIdToolsSnap:
        // Angles grow clockwise on the screen, so 0 to 180 runs from (18, 13) through the bottom
        // (12, 19) to (6, 13) and joins the lower ends of both legs into a horseshoe.
        p.Line(6, 4, 6, 13), p.Line(18, 4, 18, 13), p.Arc(12, 13, 6, 0, 180);
        p.Accent();
        p.FillRect(4.5, 3, 3, 3), p.FillRect(16.5, 3, 3, 3);
        return true;
    case kIdSnapPlaneFront:
        p.Line(12, 4, 12, 20), p.Line(4, 12, 20, 12);
        p.Accent();
        p.Rect(9.5, 9.5, 5, 5);
        return true;
    case kIdSnapPlaneLeft:
        p.Line(4, 20, 21, 20);
        p.Accent();
        // The angle is measured at (4, 20): the arc starts at -45, which lies above the x axis, on
        // the dashed line, and sweeps 45 degrees down to the solid base line.
        p.DashedLine(4, 20, 18, 6), p.Arc(4, 20, 8, -45, 45);
        return true;
    case kIdSnapPlaneTop:
        p.DashedRect(4, 4, 16, 16);
        p.Accent();
        p.Dot(12, 12, 2.5);
        return true;

    // File, clipboard and help.
    case kIdFileSaveAs:
        p.Polyline({P(4, 4), P(15, 4), P(18, 7), P(18, 20), P(4, 20)}, true), p.Rect(7, 4, 6, 4);
        p.Accent();
        p.Line(13, 21, 21, 13), p.Line(12, 22, 13, 21);
        return true;
    case kIdFilePrintSetup:
        p.Rect(6, 3, 12, 6), p.Rect(3, 9, 18, 8);
        p.Accent();
        p.Ellipse(16, 18, 3.5, 3.5), p.Dot(16, 18, 1);
        return true;
    case kIdFilePageSetup: // Page Setup: a sheet with its margins
        p.Rect(5, 3, 14, 18);
        p.Accent();
        p.DashedRect(8, 6, 8, 12), p.Line(3, 8, 5, 8), p.Line(3, 16, 5, 16);
        return true;
    case kIdFilePrintPreview:
        p.Rect(4, 3, 12, 17);
        p.Accent();
        p.Ellipse(15, 15, 4, 4), p.Line(18, 18, 21, 21);
        return true;
    // Line style and width of the selection, the tools of the right-click
    // menus without a command yet, and the properties of a figure.
    case kIdStyleSolid:
        // 18 is the whole run from 3 to 21, so one dash fills it and the loop ends after the first
        // mark.
        StyleSample(p, {18});
        return true;
    case kIdStyleDot:
        StyleSample(p, {0.5});
        return true;
    case kIdStyleDash:
        StyleSample(p, {4});
        return true;
    case kIdStyleDashDot:
        // Gives a dash from 3 to 8, a dot at 11 and a dash from 13.5 to 18.5; the next mark would
        // start at 21, where the loop stops.
        StyleSample(p, {5, 0.5});
        return true;
    case kIdStyleDashDotDot:
        StyleSample(p, {5, 0.5, 0.5});
        return true;
    case kIdWidthNormal:
        // The heights are grid units chosen to tell the icons apart (thin 1, normal 2, custom 3,
        // thick 5), and they scale with the icon.
        WidthSample(p, 2);
        return true;
    case kIdWidthThin:
        WidthSample(p, 1);
        return true;
    case kIdWidthThick:
        WidthSample(p, 5);
        return true;
    case kIdWidthCustom:
        WidthSample(p, 3);
        // WidthSample leaves the accent selected, so the base pen has to be called back for the
        // arrow. It stands at y = 15 to 21, below the bar's lower edge at 13.5.
        p.Base();
        p.Line(12, 16, 12, 21), p.Arrowhead(12, 15, 0, -1);
        return true;
    case kIdContextRectangle:
        p.Rect(4, 6, 16, 12);
        p.Accent();
        p.Dot(4, 6, 1.6), p.Dot(20, 18, 1.6);
        return true;
    case kIdContextTangent:
        p.Ellipse(10, 14, 6, 6);
        p.Accent();
        p.Line(3, 6.5, 21, 2.5), p.Dot(9, 8, 1.4);
        return true;
    case kIdContextGeometry:
        p.Polyline({P(4, 20), P(12, 4), P(20, 20)}, true);
        p.Accent();
        p.Line(8, 16, 16, 16), p.Dot(12, 12, 1.5);
        return true;
    case kIdHelpOnline: // the help page on the web: a globe
        p.Ellipse(12, 12, 9, 9);
        p.Accent();
        p.Ellipse(12, 12, 4, 9), p.Line(3, 12, 21, 12);
        return true;
    // The ids are consecutive, so these four values must not be used by another case of the
    // switch; a clash would not compile.
    case kIdFileMruFirst: // the first four recent files share one picture
    case kIdFileMruFirst + 1:
    case kIdFileMruFirst + 2:
    case kIdFileMruFirst + 3:
        p.Polyline({P(5, 3), P(13, 3), P(17, 7), P(17, 21), P(5, 21)}, true);
        p.Accent();
        p.Ellipse(16, 16, 5, 5), p.Line(16, 16, 16, 13), p.Line(16, 16, 18, 17);
        return true;
    case kIdAppExit:
        p.Polyline({P(14, 4), P(5, 4), P(5, 20), P(14, 20)}, false);
        p.Accent();
        p.Line(10, 12, 20, 12), p.Arrowhead(21, 12, 1, 0);
        return true;
    case kIdEditClear:
        p.Rect(3, 3, 18, 18);
        p.Accent();
        p.Line(8, 8, 16, 16), p.Line(16, 8, 8, 16);
        return true;
    case kIdEditCopy:
        p.Rect(4, 3, 10, 13);
        p.Accent();
        p.Rect(10, 8, 10, 13), p.Line(13, 12, 17, 12), p.Line(13, 16, 17, 16);
        return true;
    case kIdEditCut:
        p.Ellipse(5, 7, 3, 3), p.Ellipse(5, 17, 3, 3);
        p.Accent();
        p.Line(7.5, 8.5, 21, 16), p.Line(7.5, 15.5, 21, 8);
        return true;
    case kIdEditPaste:
        p.Rect(5, 5, 14, 17);
        p.Accent();
        p.Rect(9, 3, 6, 4), p.Line(8, 12, 16, 12), p.Line(8, 16, 14, 16);
        return true;
    case kIdEditPasteSpecial:
        p.Rect(5, 5, 14, 17);
        p.Accent();
        p.Rect(9, 3, 6, 4), p.Line(9, 14, 15, 14), p.Line(12, 11, 12, 17);
        return true;
    case kIdEditSelectAll:
        p.DashedRect(3, 3, 18, 18);
        p.Accent();
        p.Rect(6, 6, 5, 5), p.Ellipse(15.5, 15.5, 3, 3), p.Line(6, 18, 11, 13);
        return true;
    case kIdFileImport:
        p.Polyline({P(4, 14), P(4, 20), P(20, 20), P(20, 14)}, false);
        p.Accent();
        p.Line(12, 3, 12, 13), p.Arrowhead(12, 16, 0, 1);
        return true;
    case kIdHelpTipOfTheDay:
        p.Ellipse(12, 9, 6, 6), p.Polyline({P(9, 14), P(9, 18), P(15, 18), P(15, 14)}, false);
        p.Accent();
        p.Line(10, 21, 14, 21);
        return true;
    case kIdHelpTopics:
        p.Ellipse(12, 12, 8.5, 8.5);
        p.Accent();
        p.Text("?", 11, 12, 12, true);
        return true;
    case kIdToolsAddinSettings:
        p.Ellipse(12, 12, 6, 6);
        p.Accent();
        p.Ellipse(12, 12, 2.5, 2.5), p.Line(12, 3, 12, 6), p.Line(12, 18, 12, 21), p.Line(3, 12, 6, 12);
        p.Line(18, 12, 21, 12);
        return true;
    case kIdMacroNew:
        p.Polyline({P(5, 3), P(14, 3), P(19, 8), P(19, 21), P(5, 21)}, true);
        p.Accent();
        p.Line(9, 14, 15, 14), p.Line(12, 11, 12, 17);
        return true;
    case kIdMacroRun:
        // Accent comes first because there is no base stroke: the whole triangle is in the accent
        // colour.
        p.Accent();
        p.FillPolygon({P(7, 4), P(19, 12), P(7, 20)});
        return true;

    // Drawing and editing commands of the menus.
    case kIdTransformSlide:
        p.Rect(3, 9, 8, 8), p.DashedRect(13, 9, 8, 8);
        p.Accent();
        p.Line(7, 5, 17, 5), p.Arrowhead(19, 5, 1, 0);
        return true;
    case kIdDrawArcStartCenterEnd:
        // Starting at 180 and sweeping 180 clockwise goes from (4, 15) over the top (12, 7) to
        // (20, 15). The three dots mark these ends and the centre.
        p.Arc(12, 15, 8, 180, 180);
        p.Accent();
        p.Dot(4, 15, 1.8), p.Dot(12, 15, 1.8), p.Dot(20, 15, 1.8);
        return true;
    case kIdModifyNurbsDirect:
        p.Bezier(P(3, 18), P(8, 4), P(16, 20), P(21, 6));
        p.Accent();
        // The dot lies on the curve: at its middle parameter x = (3 + 3 * 8 + 3 * 16 + 21) / 8 =
        // 12 and y = (18 + 3 * 4 + 3 * 20 + 6) / 8 = 12. Changing a control point moves the curve
        // away from it.
        p.Dot(12, 12, 2), p.Line(12, 12, 16, 8), p.Arrowhead(18, 6, 1, -1);
        return true;
    case kIdModifyExtend:
        // The solid line ends at x = 11, where the dashed part takes over and points to the
        // boundary at x = 20.
        p.Line(20, 4, 20, 20), p.Line(3, 12, 11, 12);
        p.Accent();
        p.DashedLine(11, 12, 15, 12), p.Arrowhead(19, 12, 1, 0);
        return true;
    case kIdModifyFloodFill:
        p.Rect(3, 3, 18, 18);
        p.Accent();
        p.FillPolygon({P(3, 14), P(8, 11), P(13, 14), P(21, 11), P(21, 21), P(3, 21)});
        return true;
    case kIdDrawMultiline:
        p.Polyline({P(3, 6), P(14, 6), P(20, 12)}, false), p.Polyline({P(3, 16), P(10, 16), P(14, 20)}, false);
        p.Accent();
        p.Polyline({P(3, 11), P(12, 11), P(18, 17)}, false);
        return true;
    case kIdConstraintVector:
        p.Dot(4, 20, 1.8), p.Line(4, 20, 17, 7);
        p.Accent();
        p.Arrowhead(19, 5, 1, -1), p.DashedLine(4, 20, 19, 20);
        return true;
    case kIdDrawCalligraphicPen:
        p.Polyline({P(12, 3), P(17, 11), P(12, 21), P(7, 11)}, true), p.Line(12, 3, 12, 9);
        p.Accent();
        p.Dot(12, 11, 1.5);
        return true;
    case kIdDrawCalligraphicPenSettings:
        p.Polyline({P(9, 3), P(13, 10), P(9, 19), P(5, 10)}, true);
        p.Accent();
        p.Ellipse(17, 16, 3.5, 3.5), p.Dot(17, 16, 1);
        return true;
    case kIdTextAlignJustify:
        p.Line(4, 6, 20, 6), p.Line(4, 14, 20, 14);
        p.Accent();
        p.Line(4, 10, 20, 10), p.Line(4, 18, 20, 18);
        return true;
    case kIdTextBold:
        p.Text("B", 13, 10, 12, true);
        p.Accent();
        p.Line(15, 20, 21, 20);
        return true;
    case kIdTextItalic:
        p.Text("I", 13, 10, 12, false);
        p.Accent();
        p.Line(13, 4, 9, 20);
        return true;
    case kIdTextUnderline:
        p.Text("U", 12, 12, 10, false);
        p.Accent();
        p.Line(6, 20, 18, 20);
        return true;

    // Transparency fades.
    case kIdModifyFade:
        p.Rect(3, 6, 18, 12);
        p.Accent();
        // The marks shrink from 8 to 4 to 2 units in height while staying centred on y = 12, which
        // shows the fade from left to right.
        p.FillRect(5, 8, 4, 8), p.FillRect(11, 10, 3, 4), p.Dot(17, 12, 1);
        return true;
    case kIdModifyRadialFade:
        p.Ellipse(12, 12, 9, 9);
        p.Accent();
        p.Dot(12, 12, 3), p.Ellipse(12, 12, 6, 6);
        return true;
    case kIdModifyRemoveFade:
        p.Rect(3, 6, 18, 12);
        p.Accent();
        p.Line(5, 18, 19, 6);
        return true;
    case kIdModifyFadeAlongOutline:
        p.Polyline({P(4, 16), P(9, 5), P(20, 8), P(18, 19)}, true);
        p.Accent();
        p.FillRect(7.5, 3.5, 3, 3), p.Dot(18, 19, 1);
        return true;
    case kIdModifyFadeAlongCurve:
        p.Bezier(P(3, 19), P(7, 3), P(17, 21), P(21, 5));
        p.Accent();
        // The radii fall from 2.4 to 0.9 along the curve. The middle dot sits on it, since the
        // control points average to (12, 12) at the middle parameter.
        p.Dot(3, 19, 2.4), p.Dot(12, 12, 1.6), p.Dot(21, 5, 0.9);
        return true;

    // Line heads: the start at the left, the end at the right.
    case kIdConnectorStartNone:
        // The comma operator runs its parts from left to right, so Accent takes effect between
        // shaft and head in these one-line cases. The filled arrow and the dot overlap their shaft
        // by one unit so that no gap shows: the shaft starts at 8, the arrow's base is at 9.
        p.Line(8, 12, 20, 12), p.Accent(), p.Line(3, 9, 7, 15);
        return true;
    case kIdConnectorStartArrow:
        p.Line(8, 12, 20, 12), p.Accent(), p.FillPolygon({P(3, 12), P(9, 8), P(9, 16)});
        return true;
    case kIdConnectorStartOpenArrow:
        p.Line(4, 12, 20, 12), p.Accent(), p.Polyline({P(9, 7), P(3, 12), P(9, 17)}, false);
        return true;
    case kIdConnectorStartDot:
        p.Line(7, 12, 20, 12), p.Accent(), p.Dot(5, 12, 3);
        return true;
    case kIdConnectorEndNone:
        p.Line(4, 12, 16, 12), p.Accent(), p.Line(17, 9, 21, 15);
        return true;
    case kIdConnectorEndArrow:
        p.Line(4, 12, 16, 12), p.Accent(), p.FillPolygon({P(21, 12), P(15, 8), P(15, 16)});
        return true;
    case kIdConnectorEndOpenArrow:
        p.Line(4, 12, 20, 12), p.Accent(), p.Polyline({P(15, 7), P(21, 12), P(15, 17)}, false);
        return true;
    case kIdConnectorEndDot:
        p.Line(4, 12, 17, 12), p.Accent(), p.Dot(19, 12, 3);
        return true;

    // Strokes.
    // Modify > Shape: two overlapping squares and what the command keeps.
    case kIdShapeUnion:
        // The squares are (3, 3)-(14, 14) and (9, 9)-(21, 21). The path follows their common
        // outline and leaves out the edges inside, all in the base colour.
        p.Polyline({P(3, 3), P(14, 3), P(14, 9), P(21, 9), P(21, 21), P(9, 21), P(9, 14), P(3, 14)}, true);
        return true;
    case kIdShapeDifference:
        // The first square without the overlap: its corner (14, 14) is replaced by the notch
        // through (14, 9), (9, 9) and (9, 14). The dashes then trace the second square's left,
        // bottom and right sides.
        p.Polyline({P(3, 3), P(14, 3), P(14, 9), P(9, 9), P(9, 14), P(3, 14)}, true);
        p.Accent();
        p.DashedLine(9, 14, 9, 21), p.DashedLine(9, 21, 21, 21), p.DashedLine(21, 21, 21, 9);
        return true;
    case kIdShapeIntersection:
        p.Rect(3, 3, 11, 11), p.Rect(9, 9, 12, 12);
        p.Accent();
        // The overlap runs from 9 to 14 both ways, hence the side of 5. It is drawn last so that
        // the accent covers the base edges beneath it.
        p.Rect(9, 9, 5, 5);
        return true;
    case kIdShapeExclude:
        p.Rect(3, 3, 11, 11), p.Rect(9, 9, 12, 12);
        p.Accent();
        p.Line(9, 9, 14, 14), p.Line(14, 9, 9, 14);
        return true;
    case kIdShapeFillEvenOdd:
        p.Rect(3, 3, 18, 18), p.Rect(8, 8, 8, 8);
        p.Accent();
        p.Line(3, 21, 8, 16);
        return true;
    case kIdShapeFillNonZero:
        p.Rect(3, 3, 18, 18);
        p.Accent();
        p.Rect(8, 8, 8, 8), p.Line(8, 8, 16, 16), p.Line(16, 8, 8, 16);
        return true;
    case kIdShapeReverseDirection:
        p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.Polyline({P(17, 3), P(20, 6), P(16, 8)}, false);
        return true;
    case kIdShapeStrokeToOutline:
        p.Polyline({P(3, 8), P(21, 8), P(21, 16), P(3, 16)}, true);
        p.Accent();
        p.DashedLine(3, 12, 21, 12);
        return true;
    case kIdShapeSweepAlongPath:
        p.Line(6, 18, 20, 6);
        p.Accent();
        p.Ellipse(6, 18, 3, 3);
        return true;
    case kIdShapeSweepAlongPathTurning:
        p.Bezier(P(4, 19), P(8, 6), P(15, 18), P(20, 5));
        p.Accent();
        p.Rect(2, 16, 5, 5);
        return true;
    case kIdShapeEditStrokePath:
        p.Bezier(P(3, 18), P(8, 4), P(16, 20), P(21, 6));
        p.Accent();
        p.Dot(3, 18, 1.8), p.Dot(21, 6, 1.8), p.Line(8, 4, 16, 20);
        // The line joins (8, 4) and (16, 20), the two inner control points of the curve, while the
        // dots mark its ends.
        return true;

    // Views and the camera.
    case kIdViewTop: Cube(p), p.FillPolygon({P(4, 8), P(8, 4), P(20, 4), P(16, 8)}); return true;
    case kIdViewFront: Cube(p), p.FillRect(4, 8, 12, 12); return true;
    case kIdViewRight: Cube(p), p.FillPolygon({P(16, 8), P(20, 4), P(20, 16), P(16, 20)}); return true;
    case kIdViewBottom: Cube(p), p.DashedLine(4, 20, 8, 16), p.DashedLine(8, 16, 20, 16); return true;
    case kIdViewLeft: Cube(p), p.DashedLine(8, 4, 8, 16), p.DashedLine(4, 20, 8, 16); return true;
    case kIdViewBack: Cube(p), p.DashedRect(8, 4, 12, 12); return true;
    // y grows downwards, so north is dy = -1 and south +1; east is dx = +1 and west -1.
    case kIdViewNorthEast: IsoView(p, 1, -1); return true;
    case kIdViewNorthWest: IsoView(p, -1, -1); return true;
    case kIdViewSouthWest: IsoView(p, -1, 1); return true;
    case kIdViewSouthEast: IsoView(p, 1, 1); return true;
    case kIdViewPerspective:
        p.Polyline({P(3, 20), P(9, 6), P(15, 6), P(21, 20)}, true);
        p.Accent();
        p.DashedLine(12, 6, 12, 20);
        return true;
    case kIdViewWalkIn:
        p.Line(4, 21, 10, 4), p.Line(20, 21, 14, 4);
        p.Accent();
        p.Line(12, 18, 12, 11), p.Arrowhead(12, 8, 0, -1);
        return true;
    case kIdViewRotation:
        Camera(p, 6, 11, 12, 9);
        // The arc ends at 200 + 140 = 340 degrees, which is (12 + 10 cos 340, 12 + 10 sin 340) =
        // (21.4, 8.6). The head's direction (0.34, 0.94) is the clockwise tangent there, so all
        // four numbers must follow any change of the arc.
        p.Arc(12, 12, 10, 200, 140), p.Arrowhead(21.4, 8.6, 0.34, 0.94);
        return true;
    case kIdViewSwivel:
        Camera(p, 6, 7, 12, 9);
        p.Line(3, 20, 21, 20), p.Arrowhead(3, 20, -1, 0), p.Arrowhead(21, 20, 1, 0);
        return true;
    case kIdViewCameraSetting:
        Camera(p, 3, 8, 18, 12);
        // The dot is at the lens centre that Camera works out: (3 + 18 / 2, 8 + 12 / 2) = (12,
        // 14).
        p.Dot(12, 14, 1.5);
        return true;

    // Solids, surfaces and lattices.
    case kIdDrawBox:
        p.Polyline({P(12, 3), P(20, 7.5), P(20, 16.5), P(12, 21), P(4, 16.5), P(4, 7.5)}, true);
        p.Accent();
        p.Polyline({P(4, 7.5), P(12, 12), P(20, 7.5)}, false), p.Line(12, 12, 12, 21);
        return true;
    case kIdDrawSphere:
        p.Ellipse(12, 12, 9, 9);
        p.Accent();
        p.Ellipse(12, 12, 9, 3.5), p.Ellipse(12, 12, 3.5, 9);
        return true;
    case kIdDrawPlane:
        // The tint goes down before the outline so that it does not veil the strokes. The outline
        // repeats the same corners, so the shape is complete even without a tint.
        p.TintPolygon({P(2, 17), P(8, 7), P(22, 7), P(16, 17)});
        p.Polyline({P(2, 17), P(8, 7), P(22, 7), P(16, 17)}, true);
        p.Accent();
        p.Dot(12, 12, 1.5);
        return true;
    case kIdDrawLoftSurface:
        // The second curve is the first moved down by 12, so the three vertical lines of the same
        // length can join them.
        p.Bezier(P(3, 6), P(8, 2), P(16, 10), P(21, 6)), p.Bezier(P(3, 18), P(8, 14), P(16, 22), P(21, 18));
        p.Accent();
        p.Line(3, 6, 3, 18), p.Line(21, 6, 21, 18), p.Line(12, 6.5, 12, 18.5);
        return true;
    case kIdDrawRevolvedSurface:
        p.Ellipse(12, 5, 7, 2.5), p.Ellipse(12, 19, 7, 2.5), p.Line(5, 5, 5, 19), p.Line(19, 5, 19, 19);
        p.Accent();
        p.DashedLine(12, 1, 12, 23);
        return true;
    case kIdDrawRevolvedSurface2:
        // The right-hand curve mirrors the left about x = 12, where the dashed axis stands: 6
        // becomes 18, 3 becomes 21 and 9 becomes 15.
        p.Bezier(P(6, 4), P(3, 10), P(9, 14), P(6, 20)), p.Bezier(P(18, 4), P(21, 10), P(15, 14), P(18, 20));
        p.Ellipse(12, 4, 6, 2);
        p.Accent();
        p.DashedLine(12, 1, 12, 23);
        return true;
    case kIdDrawExtrusionSurface:
        p.Ellipse(8, 16, 5, 5);
        p.Accent();
        p.Line(12, 12, 19, 5), p.Arrowhead(21, 3, 1, -1);
        return true;
    case kIdDrawExtrusionSurface3:
        p.Rect(3, 13, 8, 8);
        p.Accent();
        // The two edges start at the middle of the square's top and right sides and end at (15, 5)
        // and (19, 9), two opposite corners of the smaller square.
        p.Line(7, 13, 15, 5), p.Line(11, 17, 19, 9), p.Rect(15, 5, 4, 4);
        return true;
    case kIdDrawGeneralExtrusion:
        p.Bezier(P(3, 20), P(8, 14), P(14, 18), P(20, 5));
        p.Accent();
        p.Ellipse(5, 18, 3, 3), p.Ellipse(19, 7, 3, 3);
        return true;
    case kIdDrawVolumeFromSurface:
        p.Bezier(P(3, 18), P(8, 14), P(14, 22), P(19, 18));
        p.Accent();
        // This is the first curve moved by (2, -10), which is why two straight lines are enough to
        // join the ends.
        p.Bezier(P(5, 8), P(10, 4), P(16, 12), P(21, 8));
        p.Line(3, 18, 5, 8), p.Line(19, 18, 21, 8);
        return true;
    case kIdModifySurfaceSmoothing:
        p.Polyline({P(3, 18), P(7, 12), P(11, 16), P(15, 10), P(21, 14)}, false);
        p.Accent();
        p.Bezier(P(3, 13), P(9, 6), P(15, 6), P(21, 10));
        return true;
    case kIdModifySurfaceCap:
        p.Ellipse(12, 17, 7, 3), p.Line(5, 7, 5, 17), p.Line(19, 7, 19, 17);
        p.TintEllipse(12, 7, 7, 3);
        p.Accent();
        p.Ellipse(12, 7, 7, 3);
        return true;
    case kIdModifyLuminosity:
        p.Ellipse(12, 12, 8, 8);
        p.Accent();
        p.Dot(12, 12, 4.5);
        return true;
    case kIdModifyFfd2: Lattice(p, 2); return true;
    case kIdModifyFfd3: Lattice(p, 3); return true;
    case kIdModifyFfd4: Lattice(p, 4); return true;

    // The MCP connection and the assistant.
    case kIdViewMcp:
        p.Rect(8, 8, 8, 7), p.Line(10, 4, 10, 8), p.Line(14, 4, 14, 8);
        p.Accent();
        p.Line(12, 15, 12, 21);
        return true;
    case kIdViewAssistant:
        p.Polyline({P(3, 4), P(21, 4), P(21, 16), P(10, 16), P(5, 20), P(6, 16), P(3, 16)}, true);
        p.Accent();
        p.Dot(8, 10, 1.3), p.Dot(12, 10, 1.3), p.Dot(16, 10, 1.3);
        return true;

    // The bar toggles: a toolbar strip above the bar's own pictogram.
    case kIdToolbarStandard:
        // In the bar cases the pictogram is drawn in the accent BarStrip leaves behind; just the
        // strip itself is in the base colour.
        BarStrip(p), p.Polyline({P(8, 11), P(14, 11), P(17, 14), P(17, 21), P(8, 21)}, true);
        return true;
    case kIdToolbarDrawing:
        BarStrip(p), p.Line(6, 20, 18, 11), p.Dot(6, 20, 1.6), p.Dot(18, 11, 1.6);
        return true;
    case kIdToolbarModifying:
        BarStrip(p), p.Polyline({P(12, 10), P(18, 16), P(12, 22), P(6, 16)}, true);
        return true;
    case kIdToolbarTransformation:
        BarStrip(p), p.Rect(5, 15, 6, 6), p.Line(11, 15, 17, 10), p.Arrowhead(19, 9, 1, -0.8);
        return true;
    case kIdToolbarTextEditing:
        BarStrip(p), p.Text("T", 11, 12, 16, true);
        return true;
    case kIdToolbarDimension:
        BarStrip(p), p.Line(5, 16, 19, 16), p.Line(5, 12, 5, 20), p.Line(19, 12, 19, 20);
        return true;
    case kIdToolbarSnapping:
        BarStrip(p), p.Ellipse(12, 16, 4, 4), p.Dot(12, 16, 1.2);
        return true;
    case kIdViewInfoBar:
        BarStrip(p), p.Ellipse(12, 16, 5, 5), p.Line(12, 15, 12, 19), p.Dot(12, 12.8, 0.9);
        return true;
    case kIdToolbarLibrary:
        BarStrip(p), p.Rect(5, 11, 5, 4), p.Rect(14, 11, 5, 4), p.Rect(5, 17, 5, 4), p.Ellipse(16.5, 19, 2, 2);
        return true;
    case kIdToolbarLayer:
        BarStrip(p), p.Polyline({P(5, 18), P(12, 22), P(19, 18)}, false);
        // The open line before it is the lower edge of this diamond moved down by 4, so it reads
        // as a second sheet beneath.
        p.Polyline({P(12, 10), P(19, 14), P(12, 18), P(5, 14)}, true);
        return true;
    case kIdToolbarColor:
        // Switches back to the base pen for the middle dot and to the accent again for the last,
        // so that neighbouring dots differ in colour.
        BarStrip(p), p.Dot(7, 16, 2.5), p.Base(), p.Dot(12, 16, 2.5), p.Accent(), p.Dot(17, 16, 2.5);
        return true;
    case kIdToolbarPattern:
        // The ends of the three 45-degree stripes are chosen to lie on the frame from (5, 11) to
        // (19, 21); for example, (9, 21) to (19, 11) moves 10 units both ways.
        BarStrip(p), p.Rect(5, 11, 14, 10), p.Line(5, 17, 11, 11), p.Line(9, 21, 19, 11), p.Line(15, 21, 19, 17);
        return true;
    case kIdViewZoomBar:
        BarStrip(p), p.Ellipse(11, 15, 4, 4), p.Line(14, 18, 18, 22);
        return true;
    case kIdToolbarView:
        BarStrip(p), p.Polyline({P(12, 10), P(18, 13), P(12, 16), P(6, 13)}, true);
        p.Polyline({P(6, 13), P(6, 19), P(12, 22), P(18, 19), P(18, 13)}, false), p.Line(12, 16, 12, 22);
        return true;
    case kIdToolbarCreateSurface:
        BarStrip(p), p.Polyline({P(4, 14), P(16, 11), P(20, 19), P(8, 22)}, true);
        return true;
    case kIdToolbarSurfaceEditing:
        // The middle of the curve is at y = (21 + 3 * 11 + 3 * 11 + 21) / 8 = 13.5, where the dot
        // sits.
        BarStrip(p), p.Bezier(P(4, 21), P(8, 11), P(16, 11), P(20, 21)), p.Dot(12, 13.5, 1.8);
        return true;
    case kIdToolbarCommand:
        BarStrip(p), p.Polyline({P(6, 13), P(9, 16), P(6, 19)}, false), p.Line(11, 19, 17, 19);
        return true;
    case kIdViewStatusBar:
        // Has no BarStrip, so it calls Accent itself once the window frame is drawn.
        p.Rect(3, 3, 18, 18), p.Line(3, 16, 21, 16);
        p.Accent();
        p.Line(5, 18.5, 11, 18.5), p.Dot(18, 18.5, 1);
        return true;
    case kIdToolbarsShow:
        // The three strips are 5 high with gaps of 2, at y = 3, 10 and 17; the middle one is drawn
        // after Accent and stands out.
        p.Rect(3, 3, 18, 5), p.Rect(3, 17, 18, 5);
        p.Accent();
        p.Rect(3, 10, 18, 5);
        return true;
    default:
        return false;
    }
}
