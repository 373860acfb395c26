/*
 * Holds a constant table that pairs the names agents send with the application's menu command ids,
 * and answers lookups on it by row number or by name. FindMcpMenuCommand leads from a name to its
 * row, which carries the id, the value field and the hint; McpMenuCommandList flattens the same
 * rows into the text that McpToolList appends to the run_menu_command description. Both read the
 * one table, so a row added here can at once be found and is advertised too. Nothing changes it at
 * run time, so threads may read it without a lock.
 */
#include "scripting/McpMenuCommands.h"

#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"

namespace {

// A row gives name, command id, value field and description, in the order of the struct's members.
// A description may be empty but not null, because McpMenuCommandList reads its first character.
// McpDimensionCommand returns six of these names as literals, dimension_aligned among them, so
// renaming one here needs the same change there. Step hints must keep to the words ReadMcpStep
// knows: click, drag, move and stroke. Some hints lean on another row, as dimension_vertical does
// on dimension_horizontal, and mean nothing without it. Only fillet and chamfer have a value
// field, and they share kChamferLength.
constexpr McpMenuCommand kMcpMenuCommandTable[] = {
    {"select_all", kIdEditSelectAll, 0, "select every object"},
    {"copy", kIdEditCopy, 0, "copy the selection"},
    {"cut", kIdEditCut, 0, "cut the selection"},
    {"paste", kIdEditPaste, 0, "steps: click x y = where the pasted objects' centre goes"},
    {"group", kIdArrangeGroup, 0, "group the selection into one block"},
    {"ungroup", kIdArrangeUngroup, 0, "split the selected group"},
    {"bring_to_front", kIdArrangeSendToFront, 0, ""},
    {"send_to_back", kIdArrangeSendToBack, 0, ""},
    {"bring_forward", kIdArrangeSendForward, 0, "one step up"},
    {"send_backward", kIdArrangeSendBackward, 0, "one step down"},
    {"flip_horizontal", kIdTransformFlipHorizontally, 0, "mirror left-right in place"},
    {"flip_vertical", kIdTransformFlipVertically, 0, "mirror top-bottom in place"},
    {"mirror", kIdTransformMirror, 0,
     "adds a mirrored copy; steps: click x y = a point on an existing straight line, the mirror axis"},
    {"mirror_no_copy", kIdTransformMirrorWithoutCopy, 0,
     "mirrors the selection itself; steps: click on the axis line"},
    {"union", kIdShapeUnion, 0, "two or more selected closed shapes become one"},
    {"difference", kIdShapeDifference, 0, "the lowest selected shape minus the others"},
    {"intersection", kIdShapeIntersection, 0, "only where the selected shapes overlap"},
    {"exclude", kIdShapeExclude, 0, "the selected shapes without their overlap"},
    {"fill_rule_even_odd", kIdShapeFillEvenOdd, 0, ""},
    {"fill_rule_non_zero", kIdShapeFillNonZero, 0, ""},
    {"reverse_direction", kIdShapeReverseDirection, 0, ""},
    {"stroke_to_outline", kIdShapeStrokeToOutline, 0,
     "each selected line becomes the closed filled shape its stroke covers (its line width; a filled shape "
     "keeps its fill under it)"},
    {"sweep_along_path", kIdShapeSweepAlongPath, 0,
     "two selected shapes: the smaller closed one (the tip, e.g. an ellipse) is swept along the other (the "
     "path) at a fixed angle; the path becomes the filled shape, the tip stays"},
    {"sweep_along_path_turning", kIdShapeSweepAlongPathTurning, 0,
     "as sweep_along_path, the tip turning with the path (an even brush line)"},
    {"edit_stroke_path", kIdShapeEditStrokePath, 0,
     "selected strokes (pen, add_stroke, sweep, stroke to outline) become their paths, curves to edit; "
     "stroke_to_outline makes them strokes again with the same nib"},
    {"calligraphic_pen", kIdDrawCalligraphicPen, 0,
     "steps: stroke x0 y0 x1 y1 x2 y2 ... = one pen stroke through the points; a thick-and-thin filled shape "
     "(add_stroke takes the nib and colour)"},
    {"close_curve", kIdTransformCloseCurve, 0,
     "steps: click on the selected open curve; a segment joins its ends"},
    {"insert_node", kIdTransformInsertNode, 0, "steps: click x y on the selected curve where the node goes"},
    {"delete_node", kIdTransformDeleteNode, 0, "steps: click on the node to delete"},
    {"break_curve", kIdTransformBreakCurve, 0,
     "steps: two clicks on the selected curve; the part between is cut out"},
    {"trim", kIdModifyTrim, 0,
     "select the cutting object first; steps: click on the part of another line to cut off"},
    {"extend", kIdModifyExtend, 0, "select the boundary first; steps: click on the line to extend to it"},
    {"clip_shape", kIdModifyClipShape, 0, "select the clipping shape; steps: click on the shape to clip"},
    {"fillet", kIdModifyFillet, kChamferLength,
     "value = radius; steps: click on the first line, then the second line of a corner"},
    {"chamfer", kIdModifyChamfer, kChamferLength,
     "value = length; steps: click on the first line, then the second"},
    {"text_to_curves", kIdFormatTextToCurves, 0, "selected texts become shapes"},
    {"text_scale_with_box", kIdFormatTextScalesWithBox, 0,
     "toggle: the letters of a selected text scale with its box"},
    {"line_solid", kIdStyleSolid, 0, ""},
    {"line_dot", kIdStyleDot, 0, ""},
    {"line_dash", kIdStyleDash, 0, ""},
    {"line_dash_dot", kIdStyleDashDot, 0, ""},
    {"line_dash_dot_dot", kIdStyleDashDotDot, 0, ""},
    {"start_head_none", kIdConnectorStartNone, 0, "line or connector start"},
    {"start_head_arrow", kIdConnectorStartArrow, 0, ""},
    {"start_head_open_arrow", kIdConnectorStartOpenArrow, 0, ""},
    {"start_head_dot", kIdConnectorStartDot, 0, ""},
    {"end_head_none", kIdConnectorEndNone, 0, ""},
    {"end_head_arrow", kIdConnectorEndArrow, 0, ""},
    {"end_head_open_arrow", kIdConnectorEndOpenArrow, 0, ""},
    {"end_head_dot", kIdConnectorEndDot, 0, ""},
    {"connector_straight", kIdDrawStraightConnector, 0,
     "steps: click near the first shape's side, click near the second's: a line that follows them"},
    {"connector_elbow", kIdDrawElbowConnector, 0, "as connector_straight, with right angles"},
    {"texture_tile", kIdTextureTile, 0, "toggle: the texture repeats"},
    {"texture_normal", kIdTextureNormal, 0, ""},
    {"texture_replace", kIdTextureReplace, 0, ""},
    {"texture_decal", kIdTextureDecal, 0, ""},
    {"texture_multiply", kIdTextureMultiply, 0, ""},
    {"texture_fill_only", kIdTextureFillColourOnly, 0, ""},
    {"transparency_fade", kIdModifyFade, 0,
     "steps: drag x0 y0 x1 y1 over the selection: full at the start, clear at the end"},
    {"transparency_fade_radial", kIdModifyRadialFade, 0,
     "steps: drag x0 y0 x1 y1: full at the centre (x0 y0), clear at the radius"},
    {"remove_transparency_fade", kIdModifyRemoveFade, 0, ""},
    {"dimension_horizontal", kIdDimHorizontal, 0,
     "steps: drag x0 y0 x1 y1 (the two ends), click x y (where the dimension line goes)"},
    {"dimension_vertical", kIdDimVertical, 0, "as dimension_horizontal"},
    {"dimension_aligned", kIdDimFree, 0, "as dimension_horizontal, along the two ends"},
    {"dimension_radius", kIdDimRadial, 0,
     "steps: drag from a point on the circle outwards, click where the label goes"},
    {"dimension_diameter", kIdDimDiameter, 0, "as dimension_radius"},
    {"dimension_angle", kIdDimAngular, 0,
     "steps: click on the first line, click on the second, click inside the angle where the arc goes"},
    {"leader", kIdDrawLeader, 0, "steps: drag from the point to the text position, click to place"},
};

// Taken from the array itself, so a new row needs no separate count to be kept in step. It is an
// int to match the row numbers the accessors take.
constexpr int kRowCount = int(sizeof kMcpMenuCommandTable / sizeof kMcpMenuCommandTable[0]);

} // namespace

int McpMenuCommandCount() {
    return kRowCount;
}

// row must lie between 0 and McpMenuCommandCount() - 1, since it indexes the array directly. The
// reference leads into the static table and stays valid for the life of the program.
const McpMenuCommand& McpMenuCommandRow(int row) {
    return kMcpMenuCommandTable[row];
}

// Copies the name into a string the caller owns; row has the same range as for McpMenuCommandRow.
std::string McpMenuCommandName(int row) {
    return kMcpMenuCommandTable[row].name;
}

// Converts the unsigned id of the table to int; row has the same range as for McpMenuCommandRow.
int McpMenuCommandId(int row) {
    return int(kMcpMenuCommandTable[row].commandId);
}

// Walks the table from the top and compares characters, not pointers, since name is a std::string.
// The loop variable is a reference, so the address returned is that of the table row itself and
// stays valid; the address of a copy would dangle. "fillet" gives the row whose valueField is
// kChamferLength, while "Fillet" gives null.
const McpMenuCommand* FindMcpMenuCommand(const std::string& name) {
    for (const McpMenuCommand& row : kMcpMenuCommandTable)
        if (name == row.name) return &row;
    return nullptr;
}

// The first two rows come out as "select_all (select every object); copy (copy the selection); ",
// and bring_to_front, whose description is empty, as "bring_to_front; ". Some descriptions hold ";
// " themselves, as that of mirror does, so the text is for reading and cannot be split back into
// rows at that mark.
std::string McpMenuCommandList() {
    std::string list;
    for (const McpMenuCommand& row : kMcpMenuCommandTable) {
        list += row.name;
        // An empty description has its closing NUL as first character; the brackets are then left
        // out, which avoids "name ()".
        if (*row.description) {
            list += " (";
            list += row.description;
            list += ')';
        }
        list += "; ";
    }
    return list;
}
