/*
 * Stores the help texts as constant tables and appends the one asked for to a string. The
 * grammar's help command looks up the word typed after it and falls back to the empty key, which
 * selects the general list. The text goes into the parse state's message, from where
 * CParser::Execute copies it to the transcript. The lookup and the exposed list of topics use the
 * same table, so they cannot disagree.
 */
#include "scripting/CommandHelp.h"

namespace {

// The texts are the language's own documentation: byte for byte, spaces,
// tabs and spelling included.
constexpr std::string_view kHelpGeneral[] = {
    " For more information about a specific command, type [help command-name] \r\n\r\n",
    " line \t\t display a multiline object \r\n",
    " rect \t\t display a rectangle object \r\n",
    " circle \t\t display a circle object \r\n",
    " arc \t\t display a arc object \r\n",
    " spline \t\t display a spline object \r\n",
    " move \t\t move an object by a vector \r\n",
    " moveto \t\t move an object (its barycentre) to a specific point. \r\n",
    " movenode \t move an object node by a vector \r\n",
    " movenodeto \t move an object node to a specific point. \r\n",
    " rotate \t\t rotate an object by an angle. \r\n",
    " scale \t\t scale an object by a scaling (X,Y) factor. \r\n",
    " scale2 \t\t scale an object by a unique scaling factor. \r\n",
    " offset \t\t offset an object by a distance. \r\n",
    " breakcurve \t\t break a curve from a distance1 to a distance 2. \r\n",
    " angcopy \t\t copy an object at specific angle around a center point. \r\n",
    " polarcopy \t copy an object at specific angle around a center point. \r\n",
    " arraycopy \t copy an object at specific X,Y distance. \r\n",
    " lookat \t\t direct the camera to look at a specific point. \r\n",
    " rotatecam \t rotate the camera by a specific angle. \r\n",
    " swivel \t\t swivel the camera by specific distance in X,Y. \r\n",
    " movecam \t move the camera to a specific point. \r\n\r\n",
    " Points are written <x,y>. move, rotate, scale and offset work on the selected objects. \r\n",
};
// The pieces are appended in array order, so a description, the syntax and the examples must be
// listed in the order they are to be read. The "[point...]" matches PointList, which requires two
// points and takes more while they follow.
constexpr std::string_view kHelpLine[] = {
    " Display a multiline object \r\n\r\n",
    " line point point [point...]  \r\n\r\n",
    " example 1: Draw a multiline from (0,0) to (150,0) then (500,0) \r\n\r\n",
    " line <0,0> <150,150> <500,0>  \r\n\r\n",
};
constexpr std::string_view kHelpRect[] = {
    " Display a rectangle object \r\n\r\n",
    " rect point point  \r\n\r\n",
    " example 1: Draw a Rectangle from (0,0) to (500,500) \r\n\r\n",
    " rect <0,0> <500,0>  \r\n\r\n",
};
// The radius is an expression in the grammar, so 5 * 100 in place of 500 draws the same circle.
constexpr std::string_view kHelpCircle[] = {
    " Display a circle object \r\n\r\n",
    " circle point radius  \r\n\r\n",
    " example 1: Draw a circle with center (0,0) and radius 500 \r\n\r\n",
    " circle <0,0> 500  \r\n\r\n",
};
// The examples match three branches of the grammar's Arc: a number after the second point is a
// sweep in degrees, a third point leads to CreateArc3P, and nothing further leads to CreateArc2P.
constexpr std::string_view kHelpArc[] = {
    " Display an arc object \r\n\r\n",
    " arc center start angle  \r\n\r\n",
    " example 1: Draw an arc around (0,0), from (500,0), turning 90 degrees anticlockwise \r\n\r\n",
    " arc <0,0> <500,0> 90  \r\n\r\n",
    " example 2: Draw an arc from (0,0) to (500,0) passing through (300,200) \r\n\r\n",
    " arc <0,0> <500,0> <300,200>  \r\n\r\n",
    " example 3: Draw an arc with passing through (0,0) and <500,0> \r\n\r\n",
    " arc <0,0> <500,0> \r\n\r\n",
};
// Points are read by the same rule as for line, so a single point is refused here too.
constexpr std::string_view kHelpSpline[] = {
    " Display a spline object \r\n\r\n",
    " spline point point [point...]  \r\n\r\n",
    " example 1: Draw a spline from (0,0) to (150,300) then (500,0) \r\n\r\n",
    " spline <0,0> <150,300> <500,0>  \r\n\r\n",
};
// The argument is written like a point but acts as a displacement: the grammar passes <200,300> on
// with w = 0.
constexpr std::string_view kHelpMove[] = {
    " Move an object by a vector \r\n\r\n",
    " move point   \r\n\r\n",
    " example 1: Move a selected object by a vector (200,300) \r\n\r\n",
    " move <200,300>  \r\n\r\n",
};
// Here the point is a destination, so the same <200,300> has a different effect from the one it
// has in move.
constexpr std::string_view kHelpMoveto[] = {
    " Move an object (its barycentre) to a specific point. \r\n\r\n",
    " moveto point  \r\n\r\n",
    " example 1: Move a selected object by to the point (200,300) \r\n\r\n",
    " moveto <200,300>  \r\n\r\n",
};
// The node number comes after the point and is truncated to an integer, so 1.9 selects the same
// node as 1.
constexpr std::string_view kHelpMovenode[] = {
    " Move an object node by a vector \r\n\r\n",
    " movenode point nodenumber  \r\n\r\n",
    " example 1: Move the 1st node of a selected object by a vector (200,300) \r\n\r\n",
    " movenode <200,300> 1  \r\n\r\n",
};
// Takes its arguments in the same order as movenode, but the grammar hands the point over as a
// position instead of a displacement.
constexpr std::string_view kHelpMovenodeto[] = {
    " Move an object node to a specific point. \r\n\r\n",
    " movenodeto point nodenumber  \r\n\r\n",
    " example 1: Move the 1st node of a selected object to the point (200,300) \r\n\r\n",
    " movenodeto <200,300> 1  \r\n\r\n",
};
// Both examples leave out the axis that the grammar requires; NormalizeCommandLine supplies it,
// turning "rotate 30" into "rotate 30 0" before the line is scanned.
constexpr std::string_view kHelpRotate[] = {
    " Rotate an object by an angle. \r\n\r\n",
    " rotate [center] angle  \r\n\r\n",
    " The angle is in degrees; a positive angle turns anticlockwise. \r\n\r\n",
    " example 1: rotate the selected object by 30 degrees \r\n\r\n",
    " rotate 30  \r\n\r\n",
    " example 2: rotate the selected object by 30 degrees around <0,0>\r\n\r\n",
    " rotate <0,0> 30  \r\n\r\n",
};
// The optional direction depends on the same normalising step: "scale 2" runs as "scale 2 0",
// while "scale <0,0> 2 1" already has two numbers outside the point and keeps its 1. The text also
// covers scale2, which the grammar runs with direction 0.
constexpr std::string_view kHelpScale[] = {
    " Scale an object by a scaling (X,Y) factor. \r\n\r\n",
    " scale [center] factor [direction]  \r\n\r\n",
    " direction: 0 both (the default), 1 X only, 2 Y only \r\n\r\n",
    " scale2 factor  \r\n\r\n",
    " example 1: scale the selected object by 2 \r\n\r\n",
    " scale 2  \r\n\r\n",
    " example 2: scale the selected object by 2 around <0,0>\r\n\r\n",
    " scale <0,0> 2  \r\n\r\n",
    " example 3: stretch the selected object to twice its width around <0,0>\r\n\r\n",
    " scale <0,0> 2 1  \r\n\r\n",
    " example 3: scale the selected object by 1.5 \r\n\r\n",
    " scale2 1.5   \r\n\r\n",
};
constexpr std::string_view kHelpOffset[] = {
    " Offset an object by a distance . \r\n\r\n",
    " offset distance  \r\n\r\n",
    " example 1: offset the selected object by 50 \r\n\r\n",
    " offset 50  \r\n\r\n",
};
// The two distances are separate expressions with just a space between them: reading the first
// stops at 150 because a number is not an operator.
constexpr std::string_view kHelpBreakcurve[] = {
    " Breack a curve selected from a distance 1 to a distance 2 . \r\n\r\n",
    " breakcurve distance1 distance2  \r\n\r\n",
    " example 1: break the selected curve from 100 to 150 \r\n\r\n",
    " breakcurve 100 150  \r\n\r\n",
};
// The grammar reads the example as centre <0,0>, angle 45, count 4, layers 1 and step 0, which the
// copy limit counts as 4 * 1 = 4 copies of each selected figure.
constexpr std::string_view kHelpAngcopy[] = {
    " Copy an object at specific angle around a center point. \r\n\r\n",
    " angcopy u1 u2 u3 u4  \r\n\r\n",
    " example 1: angular copy the selected object around the center <0,0> by 45deg with 4 copies \r\n\r\n",
    " angcopy <0,0> 45 4 1 0  \r\n\r\n",
};
// The arguments are those of angcopy, read by the same grammar rule; the two commands differ in
// the flag passed to the drawing.
constexpr std::string_view kHelpPolarcopy[] = {
    " Copy an object at specific angle around a center point. \r\n\r\n",
    " polarcopy u1 u2 u3 u4  \r\n\r\n",
    " example 1: polar copy the selected object around the center <0,0> by 45deg with 4 copies \r\n\r\n",
    " polarcopy <0,0> 45 4 1 0  \r\n\r\n",
};
// For the example the copy limit counts 3 * 4 * 1 - 1 = 11 copies of each selected figure, since
// the original takes one place in the array.
constexpr std::string_view kHelpArraycopy[] = {
    " Copy an object at specific X,Y distance. \r\n\r\n",
    " arraycopy u1 u2 u3 u4 u5 u6  \r\n\r\n",
    " example 1: array copy the selected object on 3 rows sparated by 200 units and 4 columns separated by 400 units \r\n\r\n",
    " arraycopy 3 200 4 400 1 0  \r\n\r\n",
};
constexpr std::string_view kHelpLookat[] = {
    " Direct the camera to look at a specific point. \r\n\r\n",
    " lookat point  \r\n\r\n",
};
constexpr std::string_view kHelpRotatecam[] = {
    " Rotate the camera by a specific angle. \r\n\r\n",
    " rotatecam xangle yangle  \r\n\r\n",
    " example 1: Rotate the camera by 45 deg \r\n\r\n",
    " rotatecam 45 0  \r\n\r\n",
};
constexpr std::string_view kHelpIvel[] = {
    "Swivel the camera by specific distance in X,Y. \r\n\r\n",
    " swivel xangle yangle  \r\n\r\n",
    " example 1: Swivel the camera by 45 deg \r\n\r\n",
    " swivel 45 0  \r\n\r\n",
};
constexpr std::string_view kHelpMovecam[] = {
    " Move the camera to a specific point \r\n\r\n",
    " movecam point  \r\n\r\n",
    " example 1: Move the camera by the vector (200,300) \r\n\r\n",
    " movecam 200 300  \r\n\r\n",
};
// The ratio is a single expression, which the grammar passes unchanged to ZoomToSelection.
constexpr std::string_view kHelpZoom[] = {
    " Zoom the camera to a specific ratio \r\n\r\n",
    " zoom 1.5  \r\n\r\n",
    " example 1: Zoom the camera by 2 \r\n\r\n",
    " zoom 2  \r\n\r\n",
};

// Pairs each topic word with its text. The empty key stands for the general list and must stay,
// because the help command falls back to it. A new text array has no effect on help until it has
// an entry here, and if a key appeared twice the earlier entry would win.
constexpr CommandHelpTopic kTopics[] = {
    {"", kHelpGeneral},
    {"line", kHelpLine},
    {"rect", kHelpRect},
    {"circle", kHelpCircle},
    {"arc", kHelpArc},
    {"spline", kHelpSpline},
    {"move", kHelpMove},
    {"moveto", kHelpMoveto},
    {"movenode", kHelpMovenode},
    {"movenodeto", kHelpMovenodeto},
    {"rotate", kHelpRotate},
    {"scale", kHelpScale},
    {"offset", kHelpOffset},
    {"breakcurve", kHelpBreakcurve},
    {"angcopy", kHelpAngcopy},
    {"polarcopy", kHelpPolarcopy},
    {"arraycopy", kHelpArraycopy},
    {"lookat", kHelpLookat},
    {"rotatecam", kHelpRotatecam},
    {"ivel", kHelpIvel},
    {"movecam", kHelpMovecam},
    {"zoom", kHelpZoom},
};

} // namespace

// Refers to the constant table itself without copying it, so the result stays valid for as long as
// the program runs.
std::span<const CommandHelpTopic> CommandHelpTopics() { return kTopics; }

// Adds to what is already in the string, so notes from earlier commands of the line are kept. For
// an unknown topic it returns false with the string untouched, which lets the caller append the
// general text instead.
bool AppendCommandHelp(std::string_view topic, std::string& out) {
    for (const CommandHelpTopic& t : kTopics) {
        // Compares whole words and is case-sensitive, so "move" does not match the entry for
        // "moveto".
        if (t.topic != topic) continue;
        // No separator is added between pieces; each text has to carry its own line ends.
        for (std::string_view text : t.texts) out += text;
        return true;
    }
    return false;
}
