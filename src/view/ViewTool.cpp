/*
 * Translates the view's current tool into the name string that goes with it, by searching a
 * constant table. Some tools have a second name that applies only at the mouse press, and a null
 * name marks a tool that the view handles itself. The table is read-only and the names are string
 * literals, so returned pointers stay valid for the whole run and must not be freed.
 */
#include "view/ViewTool.h"

namespace {
// A row written with two values leaves pressName null, meaning that the same name serves at the
// press and afterwards.
struct ToolRow {
    ViewTool tool;
    const char* name;                // null: the view handles the tool itself
    const char* pressName = nullptr; // the name at the press when it differs
};
// Every tool with its name.
constexpr ToolRow kTools[] = {
    {ViewTool::Circle, "Circle"},
    {ViewTool::Line, "Line"},
    {ViewTool::Rectangle, "Rectangle"},
    {ViewTool::FreeRectangle, "Rectangle"},
    {ViewTool::Select, "select"},
    {ViewTool::Rotate, nullptr},
    {ViewTool::FreeScale, nullptr},
    {ViewTool::Text, "Text"},
    {ViewTool::Circle2Points, "2DotCircle"},
    {ViewTool::Circle3Points, "3DotCircle"},
    {ViewTool::Bezier, "Bezier"},
    {ViewTool::SquareLine, "QLine"},
    {ViewTool::ArcFromCenter, "Arc"},
    {ViewTool::Arc2Points, "2DotArc"},
    {ViewTool::Arc3Points, "3DotArc"},
    {ViewTool::ArcStartCenterEnd, "3DotArc2"},
    {ViewTool::Paste, nullptr},
    {ViewTool::DimOuterArrow, "DimL"},
    {ViewTool::DimAngular, "DimA"},
    {ViewTool::DimHorizontal, "DimH"},
    {ViewTool::DimVertical, "DimV"},
    {ViewTool::DimFree, "DimF"},
    {ViewTool::DimRadial, "DimR"},
    {ViewTool::DimDiameter, "DimD"},
    {ViewTool::DimTextAnnotation, nullptr},
    {ViewTool::DimOuterArrowHorizontal, "DimLH"},
    {ViewTool::DimOuterArrowVertical, "DimLV"},
    {ViewTool::Ellipse, "Ellipse"},
    {ViewTool::PerpendicularLine, "QLine", "QPLine"},
    {ViewTool::TangentLine, "QLine", "QTLine"},
    {ViewTool::RectangularArray, nullptr},
    {ViewTool::AngularArray, nullptr},
    {ViewTool::PolarCopy, nullptr},
    {ViewTool::ParallelCopy, nullptr},
    {ViewTool::SymmetricCopy, nullptr},
    {ViewTool::SymmetricCopy2, nullptr},
    {ViewTool::FlipHorizontal, nullptr},
    {ViewTool::FlipVertical, nullptr},
    {ViewTool::MirrorWithoutCopy, nullptr},
    {ViewTool::Slide, nullptr},
    {ViewTool::Mirror, nullptr},
    {ViewTool::ArraySecondForm, nullptr},
    {ViewTool::Chamfer, nullptr},
    {ViewTool::Fillet, nullptr},
    {ViewTool::Trim, nullptr},
    {ViewTool::Image, "Image"},
    {ViewTool::Walk, nullptr},
    {ViewTool::Swivel, nullptr},
    {ViewTool::CameraRotation, nullptr},
    {ViewTool::Node, nullptr},
    {ViewTool::Fill, nullptr},
    {ViewTool::Box, "Box"},
    {ViewTool::CameraPick, nullptr},
    {ViewTool::Sphere, "Sphere"},
    {ViewTool::Plane, "Plane"},
    {ViewTool::Leader, "leader"},
    {ViewTool::Multiline, "multline"},
    {ViewTool::Extend, nullptr},
    {ViewTool::ClipShape, nullptr},
    {ViewTool::Connector, nullptr},
    {ViewTool::Pin, nullptr},
    {ViewTool::Fade, nullptr},
    {ViewTool::RadialFade, nullptr},
    {ViewTool::FadePath, nullptr},
    {ViewTool::Pan, nullptr},
    {ViewTool::Pen, nullptr},
    // A typed command acts as the select tool.
    {ViewTool::TypedCommand, "select"},
};
} // namespace

// PerpendicularLine gives "QPLine" with press set and "QLine" without; Circle gives "Circle" both
// times. Names do not lead back to one tool: "Rectangle" stands for two and "QLine" for three, so
// callers that need the tool must keep the ViewTool value.
const char* ViewToolName(ViewTool tool, bool press) {
    // The first matching row wins, so a second row for the same tool would have no effect;
    // otherwise the order of the rows does not matter.
    for (const ToolRow& row : kTools)
        if (row.tool == tool) return press && row.pressName != nullptr ? row.pressName : row.name;
    // A tool without a row gives null as well, so callers cannot tell it from one the view handles
    // itself and must test for null before using the name.
    return nullptr;
}
