/*
 * Describes the tools offered to agents and turns those descriptions into the JSON that answers
 * tools/list. McpToolList walks a static table of specs, has McpInputSchema build a JSON Schema
 * from each argument list, and lets McpToolDescriptor add the finished entry to the result.
 * Argument types are written in a small text form, "type: description", which McpInputSchema takes
 * apart. The text of run_menu_command is completed from the menu table on the way, so its commands
 * need not be repeated here. Only the table is kept; the JSON is built anew on each call.
 */
#include "scripting/McpToolCatalogue.h"

#include "scripting/McpMenuCommands.h"

#include <cstring>

// The table is built on the first call; C++ lets one thread build a local static while others
// wait, and after that it is only read. Some texts repeat rules kept elsewhere and must change
// with them: the step grammar of run_menu_command is the one ReadMcpStep reads, and the kinds of
// add_dimension are those McpDimensionCommand tests, with aligned as the default because that is
// its last return.
const std::vector<McpToolSpec>& McpToolCatalogue() {
    // An entry holds the tool's name, its description, the arguments as pairs of name and spec,
    // and the names of those that must be given. A spec starts with a JSON Schema type, or
    // "array-of-" and the type of the items; a colon and a description may follow. The type word
    // goes into the schema as it stands, so a misspelt one would reach the clients. Names in the
    // last list must also occur among the arguments, as nothing compares the two. McpServer passes
    // the name a client sends to the host without looking it up here.
    static const std::vector<McpToolSpec> catalogue = {
        {"run_command",
         "Run one line of OrvoCAD's command language, as typed in its command line. Points are <x,y> "
         "(absolute), @<dx,dy> (relative to the last point) or length<angle (polar, degrees). Examples: "
         "'line <0,0> <100,0> <100,50>' (a polyline through the points), 'rect <0,0> <200,100>' (two "
         "corners), 'circle <0,0> 50' (centre, radius), 'arc <0,0> <100,0> 90', 'delete 3'. Returns the "
         "parser's answer.",
         {{"line", "string: the command line"}},
         {"line"}},
        {"list_objects",
         "Every object in the drawing: its id (handle), type, name, layer, bounding box (x0,y0,x1,y1), "
         "stroke, fill (\"none\" when unfilled), line width and whether it is selected.",
         {},
         {}},
        {"get_selection", "The ids of the selected objects.", {}, {}},
        {"select",
         "Select these objects (by id); an empty list clears the selection.",
         {{"ids", "array-of-string: object ids from list_objects"}},
         {"ids"}},
        {"set_properties",
         "Change the objects (by id; default: the selection). Any of: x, y (lower-left corner of their box), "
         "width, height, stroke and fill ('#rrggbb'), line_width, line_style (solid, dot, dash, dash_dot, "
         "dash_dot_dot), opacity (0-100), hidden, locked, layer, name; for texts: font, text_height (drawing "
         "units), bold, italic, align (left, center, right).",
         {{"ids", "array-of-string: object ids (default: the selection)"},
          {"x", "number: new left"},
          {"y", "number: new bottom"},
          {"width", "number: new width"},
          {"height", "number: new height"},
          {"stroke", "string: line colour #rrggbb"},
          {"fill", "string: fill colour #rrggbb (fills the shape)"},
          {"line_width", "number: line width"},
          {"layer", "string: layer name"},
          {"name", "string: object name"},
          {"line_style", "string: solid|dot|dash|dash_dot|dash_dot_dot"},
          {"opacity", "number: 0 (clear) to 100 (solid)"},
          {"hidden", "boolean: hide the objects"},
          {"locked", "boolean: lock the objects"},
          {"font", "string: a text's font, e.g. Segoe UI"},
          {"text_height", "number: a text's height in drawing units"},
          {"bold", "boolean"},
          {"italic", "boolean"},
          {"align", "string: left|center|right"}},
         {}},
        {"delete_objects",
         "Delete the objects (by id). Undo brings them back.",
         {{"ids", "array-of-string: object ids"}},
         {"ids"}},
        {"set_dimension_value",
         "Set a dimension's value (by id): the shape it measures changes to match (its first end stays).",
         {{"id", "string: the dimension's id"},
          {"value", "number: the new value (mm, or degrees for an angle)"}},
         {"id", "value"}},
        {"undo", "Undo the last change.", {}, {}},
        {"redo", "Redo the last undone change.", {}, {}},
        {"list_layers", "The layers, front first: name, shown, locked, current.", {}, {}},
        {"add_layer",
         "Add a layer (in front of the others).",
         {{"name", "string: the layer's name"}},
         {"name"}},
        {"set_current_layer", "New objects go on this layer.", {{"name", "string: layer name"}}, {"name"}},
        {"set_layer_visible",
         "Show or hide a layer.",
         {{"name", "string: layer name"}, {"visible", "boolean: true shows it"}},
         {"name", "visible"}},
        {"list_library", "The block libraries and their blocks (furniture, appliances, ...).", {}, {}},
        {"place_block",
         "Place a library block with its centre at (x, y).",
         {{"library", "string: library name from list_library"},
          {"block", "string: block name"},
          {"x", "number: centre x"},
          {"y", "number: centre y"}},
         {"library", "block", "x", "y"}},
        {"add_text",
         "Add a text box: its lower-left corner at (x, y), width and height in drawing units (the box the "
         "text sits in).",
         {{"text", "string: the text"},
          {"x", "number: left"},
          {"y", "number: bottom"},
          {"width", "number: box width (default 1000)"},
          {"height", "number: box height (default 300)"},
          {"size", "number: text height in drawing units (default: 10 pt)"}},
         {"text", "x", "y"}},
        {"add_stroke",
         "Add a calligraphic stroke: a closed, filled thick-and-thin shape along a smooth curve through the "
         "points (a swash, a flourish, a brush line). Either a broad nib (width, angle: thin where the curve "
         "runs along the nib, thick across it; hairline and taper as fractions) or a width profile (widths: "
         "the width at the start, ..., at the end, spread evenly along the curve). Returns the new object's "
         "id.",
         {{"points", "array-of-number: the curve's points, flat: [x0, y0, x1, y1, ...] in drawing units"},
          {"width", "number: the nib's width (default 6)"},
          {"angle", "number: the nib's angle in degrees (default 40)"},
          {"hairline", "number: thinnest part as a fraction of width (default 0.12)"},
          {"taper", "number: the ends narrow over this fraction of the length (default 0.12)"},
          {"widths", "array-of-number: width profile along the curve (instead of a nib)"},
          {"tip", "array-of-number: a closed tip shape instead of the nib, flat [x0, y0, x1, y1, ...] "
                  "(centred on the curve)"},
          {"turn", "boolean: the tip turns with the curve (default: it keeps its angle)"},
          {"smooth",
           "number: 0 = straight segments between the points (default: a smooth curve through them)"},
          {"color", "string: fill and line colour #rrggbb (default: the layer's)"}},
         {"points"}},
        {"extrude",
         "3D: extrude the objects (by id; default: the selection) upwards by a height, into surfaces (walls "
         "from a plan). cap_top / cap_bottom close the ends.",
         {{"ids", "array-of-string: object ids (default: the selection)"},
          {"height", "number: extrusion height in drawing units"},
          {"thickness", "number: wall thickness (0: a plain surface)"},
          {"cap_top", "boolean: close the top"},
          {"cap_bottom", "boolean: close the bottom"}},
         {"height"}},
        {"set_view",
         "3D: look at the drawing from a direction: top, bottom, front, back, left, right, se, sw, ne, nw "
         "(isometric) or perspective.",
         {{"view", "string: top|bottom|front|back|left|right|se|sw|ne|nw|perspective (optional)"},
          {"shading", "string: wire (surface edges) or shaded"},
          {"axes", "boolean: show the X/Y/Z axes at the origin (false for clean pictures)"}},
         {}},
        {"run_menu_command",
         "Run one of OrvoCAD's own menu commands, as a user would: on the selection (or on ids, selected "
         "first), with clicks on the drawing as steps where the command needs them, and a value where it "
         "asks for one. Steps: 'click x y; drag x0 y0 x1 y1; move x y; stroke x0 y0 x1 y1 x2 y2 ...' in "
         "drawing units (the points should be in view). Commands: ",
         {{"command", "string: the command's name (from the list)"},
          {"ids", "array-of-string: objects to select first (default: the selection)"},
          {"steps", "string: clicks on the drawing, e.g. 'click 100 0; click 0 100'"},
          {"value", "number: the command's value, for a command that asks for one"}},
         {"command"}},
        {"add_dimension",
         "Add a dimension. kind: horizontal, vertical, aligned (default), radius, diameter or angle. Linear: "
         "from and to are the two ends (on the objects), at is where the dimension line goes. "
         "radius/diameter: from is a point on the circle, to a point outside, at where the label goes. "
         "angle: from is a point on the first line, to a point on the second, at a point inside the angle. "
         "Points are [x, y] in drawing units.",
         {{"kind", "string: horizontal|vertical|aligned|radius|diameter|angle"},
          {"from", "array-of-number: [x, y]"},
          {"to", "array-of-number: [x, y]"},
          {"at", "array-of-number: [x, y]"}},
         {"from", "to", "at"}},
        {"get_object",
         "One object in detail: type, box, layer, colours, line width, hidden/locked, its outline points "
         "(loop by loop), a text's content and font, a dimension's value.",
         {{"id", "string: the object's id"}},
         {"id"}},
        {"set_page",
         "The page the drawing is printed on (shown while drawing): paper (A4, A3, A2, A1, A0, Letter, ...), "
         "orientation (portrait, landscape, auto), scale as 'paper : drawing' (e.g. '1:50' for a building "
         "plan in mm), show (true/false).",
         {{"paper", "string: paper name"},
          {"orientation", "string: portrait|landscape|auto"},
          {"scale", "string: e.g. 1:50"},
          {"show", "boolean: show the page"}},
         {}},
        {"set_layer_locked",
         "Lock or unlock a layer (its objects cannot be selected while locked).",
         {{"name", "string: layer name"}, {"locked", "boolean: true locks it"}},
         {"name", "locked"}},
        {"delete_layer",
         "Delete a layer. keep_objects true moves its objects to another layer; false (default) deletes them "
         "too. Undo brings them back.",
         {{"name", "string: layer name"}, {"keep_objects", "boolean: keep the objects"}},
         {"name"}},
        {"zoom_to_fit", "Zoom the view so the whole drawing shows (before get_picture).", {}, {}},
        {"get_picture",
         "A PNG picture (at most 1280 pixels wide) of the drawing as it is on screen now, only the part in "
         "view (zoom_to_fit first to see all of it).",
         {},
         {}},
    };
    return catalogue;
}

// Builds the schema of one tool's arguments. The pair "ids" and "array-of-string: object ids"
// becomes a property ids of type array, with items of type string and the description "object
// ids"; "bold" with the spec "boolean" becomes a property of type boolean with an empty
// description. An argument is a property whether it is required or not; required only names some
// of them again.
JsonValue McpInputSchema(const std::vector<std::pair<const char*, const char*>>& arguments,
                         const std::vector<const char*>& required) {
    JsonValue schema = JsonValue::MakeObject();
    schema.Set("type", JsonValue::FromText("object"));
    // Stays an empty object for a tool without arguments, such as undo, so its schema still has a
    // properties member.
    JsonValue properties = JsonValue::MakeObject();
    for (const auto& [name, spec] : arguments) {
        std::string text = spec;
        // Only the first colon divides the type from the description; later ones belong to the
        // text. "string: e.g. 1:50" gives the type string and the description "e.g. 1:50".
        std::size_t colon = text.find(':');
        // Without a colon the position is npos, and substr then takes the whole spec, so a bare
        // "boolean" is its own type.
        std::string kind = text.substr(0, colon);
        std::string description;
        if (colon != std::string::npos) {
            std::size_t start = text.find_first_not_of(' ', colon + 1);
            // npos here means that only blanks, or nothing, follow the colon. substr would throw
            // on that position, so the description is left empty instead.
            if (start != std::string::npos) description = text.substr(start);
        }
        JsonValue argument = JsonValue::MakeObject();
        // The prefix is nine characters long, hence the 9 here and in the substr below:
        // "array-of-number" leaves "number". A shorter kind such as "string" compares unequal, so
        // that substr is reached only when the prefix is there.
        if (kind.compare(0, 9, "array-of-") == 0) {
            argument.Set("type", JsonValue::FromText("array"));
            // JSON Schema describes the elements of an array in a nested schema under items; the
            // type array alone would not tell the agent whether to send strings or numbers.
            JsonValue items = JsonValue::MakeObject();
            items.Set("type", JsonValue::FromString(kind.substr(9)));
            argument.Set("items", items);
        } else {
            argument.Set("type", JsonValue::FromString(kind));
        }
        argument.Set("description", JsonValue::FromString(description));
        properties.Set(name, argument);
    }
    schema.Set("properties", properties);
    // Left out when nothing is required, as for list_objects: JSON Schema draft 4 does not allow
    // an empty list here, and a schema without the member treats its properties as optional.
    if (!required.empty()) {
        JsonValue names = JsonValue::MakeArray();
        for (const char* name : required)
            names.Append(JsonValue::FromText(name));
        schema.Set("required", names);
    }
    return schema;
}

// Appends one entry with the three members by which MCP describes a tool. tools must already be an
// array, as McpToolList makes it, and it grows by one entry per call, without a check for a name
// already in it.
void McpToolDescriptor(JsonValue& tools, const std::string& name, const std::string& description,
                       const JsonValue& schema) {
    JsonValue tool = JsonValue::MakeObject();
    tool.Set("name", JsonValue::FromString(name));
    tool.Set("description", JsonValue::FromString(description));
    tool.Set("inputSchema", schema);
    tools.Append(tool);
}

// Keeps the order of the catalogue, so agents see the tools as the table lists them.
// McpServer::ListTools calls this on the thread that handles the request; it reads constant tables
// and writes only its own locals, so it needs no lock.
JsonValue McpToolList() {
    JsonValue tools = JsonValue::MakeArray();
    for (const McpToolSpec& tool : McpToolCatalogue()) {
        // A copy, because the catalogue is constant and shared: the command list is added to this
        // string alone, and the next call starts again from the short text.
        std::string description = tool.description;
        // The catalogue text ends with "Commands: ", so the list can follow directly: "Commands:
        // select_all (select every object); copy (copy the selection); " and so on. strcmp
        // compares the characters, where == on C strings would compare addresses. If the tool is
        // renamed in the table, the name here must follow, or its description would end without
        // any commands.
        if (std::strcmp(tool.name, "run_menu_command") == 0) description += McpMenuCommandList();
        McpToolDescriptor(tools, tool.name, description, McpInputSchema(tool.arguments, tool.required));
    }
    // The MCP result of tools/list is an object with a tools member, not the bare array, so
    // DispatchOne can use this value as the result without wrapping it.
    JsonValue list = JsonValue::MakeObject();
    list.Set("tools", tools);
    return list;
}
