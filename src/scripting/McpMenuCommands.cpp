#include "scripting/McpMenuCommands.h"

namespace {

constexpr McpMenuCommand kMcpMenuCommandTable[] = {
    {"select_all", 57642, 0, "select every object"},
    {"copy", 57634, 0, "copy the selection"},
    {"cut", 57635, 0, "cut the selection"},
    {"paste", 57637, 0, "steps: click x y = where the pasted objects' centre goes"},
    {"group", 5007, 0, "group the selection into one block"},
    {"ungroup", 5008, 0, "split the selected group"},
    {"bring_to_front", 5013, 0, ""},
    {"send_to_back", 5009, 0, ""},
    {"bring_forward", 5010, 0, "one step up"},
    {"send_backward", 5011, 0, "one step down"},
    {"flip_horizontal", 5100, 0, "mirror left-right in place"},
    {"flip_vertical", 5099, 0, "mirror top-bottom in place"},
    {"mirror", 5064, 0,
     "adds a mirrored copy; steps: click x y = a point on an existing straight line, the mirror axis"},
    {"mirror_no_copy", 5102, 0, "mirrors the selection itself; steps: click on the axis line"},
    {"union", 40345, 0, "two or more selected closed shapes become one"},
    {"difference", 40346, 0, "the lowest selected shape minus the others"},
    {"intersection", 40347, 0, "only where the selected shapes overlap"},
    {"exclude", 40348, 0, "the selected shapes without their overlap"},
    {"fill_rule_even_odd", 40349, 0, ""},
    {"fill_rule_non_zero", 40350, 0, ""},
    {"reverse_direction", 40351, 0, ""},
    {"stroke_to_outline", 40392, 0,
     "each selected line becomes the closed filled shape its stroke covers (its line width; a filled shape "
     "keeps its fill under it)"},
    {"sweep_along_path", 40393, 0,
     "two selected shapes: the smaller closed one (the tip, e.g. an ellipse) is swept along the other (the "
     "path) at a fixed angle; the path becomes the filled shape, the tip stays"},
    {"sweep_along_path_turning", 40394, 0,
     "as sweep_along_path, the tip turning with the path (an even brush line)"},
    {"edit_stroke_path", 40395, 0,
     "selected strokes (pen, add_stroke, sweep, stroke to outline) become their paths, curves to edit; "
     "stroke_to_outline makes them strokes again with the same nib"},
    {"calligraphic_pen", 40390, 0,
     "steps: stroke x0 y0 x1 y1 x2 y2 ... = one pen stroke through the points; a thick-and-thin filled shape "
     "(add_stroke takes the nib and colour)"},
    {"close_curve", 5006, 0, "steps: click on the selected open curve; a segment joins its ends"},
    {"insert_node", 5003, 0, "steps: click x y on the selected curve where the node goes"},
    {"delete_node", 5004, 0, "steps: click on the node to delete"},
    {"break_curve", 5005, 0, "steps: two clicks on the selected curve; the part between is cut out"},
    {"trim", 5161, 0, "select the cutting object first; steps: click on the part of another line to cut off"},
    {"extend", 40281, 0, "select the boundary first; steps: click on the line to extend to it"},
    {"clip_shape", 40325, 0, "select the clipping shape; steps: click on the shape to clip"},
    {"fillet", 5125, 1030,
     "value = radius; steps: click on the first line, then the second line of a corner"},
    {"chamfer", 5126, 1030, "value = length; steps: click on the first line, then the second"},
    {"text_to_curves", 40337, 0, "selected texts become shapes"},
    {"text_scale_with_box", 40336, 0, "toggle: the letters of a selected text scale with its box"},
    {"line_solid", 5042, 0, ""},
    {"line_dot", 5044, 0, ""},
    {"line_dash", 5046, 0, ""},
    {"line_dash_dot", 5115, 0, ""},
    {"line_dash_dot_dot", 5116, 0, ""},
    {"start_head_none", 40355, 0, "line or connector start"},
    {"start_head_arrow", 40356, 0, ""},
    {"start_head_open_arrow", 40357, 0, ""},
    {"start_head_dot", 40358, 0, ""},
    {"end_head_none", 40359, 0, ""},
    {"end_head_arrow", 40360, 0, ""},
    {"end_head_open_arrow", 40361, 0, ""},
    {"end_head_dot", 40362, 0, ""},
    {"connector_straight", 40352, 0,
     "steps: click near the first shape's side, click near the second's: a line that follows them"},
    {"connector_elbow", 40353, 0, "as connector_straight, with right angles"},
    {"texture_tile", 40338, 0, "toggle: the texture repeats"},
    {"texture_normal", 40339, 0, ""},
    {"texture_replace", 40340, 0, ""},
    {"texture_decal", 40341, 0, ""},
    {"texture_multiply", 40342, 0, ""},
    {"texture_fill_only", 40343, 0, ""},
    {"transparency_fade", 40372, 0,
     "steps: drag x0 y0 x1 y1 over the selection: full at the start, clear at the end"},
    {"transparency_fade_radial", 40373, 0,
     "steps: drag x0 y0 x1 y1: full at the centre (x0 y0), clear at the radius"},
    {"remove_transparency_fade", 40374, 0, ""},
    {"dimension_horizontal", 5091, 0,
     "steps: drag x0 y0 x1 y1 (the two ends), click x y (where the dimension line goes)"},
    {"dimension_vertical", 5094, 0, "as dimension_horizontal"},
    {"dimension_aligned", 5095, 0, "as dimension_horizontal, along the two ends"},
    {"dimension_radius", 5097, 0,
     "steps: drag from a point on the circle outwards, click where the label goes"},
    {"dimension_diameter", 5096, 0, "as dimension_radius"},
    {"dimension_angle", 5093, 0,
     "steps: click on the first line, click on the second, click inside the angle where the arc goes"},
    {"leader", 40308, 0, "steps: drag from the point to the text position, click to place"},
};

constexpr int kRowCount = int(sizeof kMcpMenuCommandTable / sizeof kMcpMenuCommandTable[0]);

} // namespace

int McpMenuCommandCount() {
    return kRowCount;
}

const McpMenuCommand& McpMenuCommandRow(int row) {
    return kMcpMenuCommandTable[row];
}

std::string McpMenuCommandName(int row) {
    return kMcpMenuCommandTable[row].name;
}

int McpMenuCommandId(int row) {
    return int(kMcpMenuCommandTable[row].commandId);
}

const McpMenuCommand* FindMcpMenuCommand(const std::string& name) {
    for (const McpMenuCommand& row : kMcpMenuCommandTable)
        if (name == row.name) return &row;
    return nullptr;
}

std::string McpMenuCommandList() {
    std::string list;
    for (const McpMenuCommand& row : kMcpMenuCommandTable) {
        list += row.name;
        if (*row.description) {
            list += " (";
            list += row.description;
            list += ')';
        }
        list += "; ";
    }
    return list;
}
