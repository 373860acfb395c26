#pragma once
// The view's tools, by the number the view's tool state holds; the tool
// commands arm them and the mouse steps act on them. Each drawing tool is
// known to the drawing's tool controller by a name (ViewTool.cpp's table).

enum class ViewTool : int {
    Circle = 0,
    Line = 1,
    Rectangle = 2,
    FreeRectangle = 3, // the rectangle tool's "free" variant
    Select = 5,
    Rotate = 6,
    FreeScale = 7,
    Text = 8,
    Circle2Points = 14,
    Circle3Points = 15,
    Bezier = 17,     // the spline pen
    SquareLine = 18, // the quick line
    ArcFromCenter = 19,
    Arc2Points = 20,
    Arc3Points = 21,
    ArcStartCenterEnd = 22,
    Paste = 24, // the next press places the clipboard
    DimOuterArrow = 28,
    DimAngular = 29,
    DimHorizontal = 30,
    DimVertical = 31,
    DimFree = 32,
    DimRadial = 33,
    DimDiameter = 34,
    DimTextAnnotation = 35, // no command arms it; its item only shows the mark
    DimOuterArrowHorizontal = 36,
    DimOuterArrowVertical = 37,
    Ellipse = 38,
    PerpendicularLine = 39, // a quick line perpendicular to the figure pressed
    TangentLine = 40,       // a quick line tangent to the figure pressed; no command arms it
    RectangularArray = 42,
    AngularArray = 43,
    PolarCopy = 44,
    ParallelCopy = 45,
    SymmetricCopy = 46,
    SymmetricCopy2 = 47,
    FlipHorizontal = 48, // held only while the flip runs
    FlipVertical = 49,
    MirrorWithoutCopy = 50,
    Slide = 51,
    Mirror = 52,
    ArraySecondForm = 54,
    Chamfer = 55,
    Fillet = 56,
    Trim = 57,
    Image = 59,
    Walk = 60, // the camera tools: arrow and page keys and left drags move the camera
    Swivel = 61,
    CameraRotation = 62,
    Node = 63, // Modify > Selected Object: the nodes of the selection
    Fill = 64,
    Box = 65,
    CameraPick = 66, // each press's drawing point goes to the camera dialog
    Sphere = 67,
    Plane = 68,
    Leader = 69,
    Multiline = 70,
    Extend = 71,
    ClipShape = 72,
    Connector = 73,
    Pin = 74,
    Fade = 75,
    RadialFade = 76,
    FadePath = 77, // the fade along a curve
    Pan = 78,
    Pen = 79,          // the calligraphic pen
    TypedCommand = 80, // after Enter ended a command; acts as the Select tool
};

// The name the drawing's tool controller knows the tool by, at the press
// (press) or at the moves and the release; null for the tools the view
// handles itself.
const char* ViewToolName(ViewTool tool, bool press);
