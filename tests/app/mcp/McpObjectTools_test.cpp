// The MCP tools on objects, called as an agent calls them: through the
// running program's frame on the user-interface thread.

#include "app/mcp/McpObjectTools.h"

#include "app/mcp/mcp_app.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CQLine.h"
#include "figures/text/dimensions/CDimA.h"
#include "figures/text/dimensions/CDimL.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/commands.h"
#include "platform/format.h"
#include "scripting/McpServer.h"
#include "scripting/McpToolCall.h"
#include "support/fake_library_tree.h"

#include <cstdlib>

#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

namespace {

using Answer = McpAnswer;

// Sends JSON calls to the object tools and checks both sides of each: the answer's text and error
// flag, and the figures, selection and undo state left in the drawing. Ids read from figures or
// answers are pasted into the arguments of later calls, so most tests are chains in which order
// matters. The colour, rounding and library helpers are tested directly without the running
// program. One test starts the program with the modern bars switched off, and the last compares
// the bytes of a saved drawing with those of its reopened copy.
class McpObjectToolsTest : public McpAppFixture {
protected:
    // A text that does not parse is recorded as a failure and printed, but the test goes on with
    // whatever value was filled in.
    JsonValue Json(const Answer& answer) {
        JsonValue value;
        EXPECT_TRUE(JsonValue::Parse(answer.text, value)) << answer.text;
        return value;
    }
    // Relies on a new figure going to the end of the drawing's list, so the last index is the
    // rectangle just made.
    CFigure* Rect(double x0, double y0, double x1, double y1) {
        EXPECT_EQ(Drawing()->CreateRectangle(CVector(x0, y0, 0), CVector(x1, y1, 0)), 1);
        return Figure(Count() - 1);
    }
    CFigure* Line(std::vector<CVector> points) {
        return Drawing()->CreatePolyline(points);
    }
    // Keeps the members in the order they were parsed, so comparing with a list of names checks
    // their order as well as their presence.
    std::vector<std::string> MemberNames(const JsonValue& object) {
        std::vector<std::string> names;
        for (const auto& member : object.members)
            names.push_back(member.first);
        return names;
    }
};

} // namespace

TEST(McpObjectHelpersTest, TypeNamesColoursAndRounding) {
    CLine line;
    CRectangle rect;
    CLibS block;
    CDim dim;
    EXPECT_EQ(FigureTypeName(&line), "line");
    EXPECT_EQ(FigureTypeName(&rect), "rectangle");
    EXPECT_EQ(FigureTypeName(&block), "block");
    EXPECT_EQ(FigureTypeName(&dim), "dimension");
    // A COLORREF keeps red in its lowest byte and the top byte is ignored: 0x00CCBBAA has red AA,
    // green BB and blue CC, which reads "#aabbcc".
    EXPECT_EQ(ColourToHex(0xFF0000FFu), "#ff0000");
    EXPECT_EQ(ColourToHex(0x00CCBBAAu), "#aabbcc");
    // Halves go upward, not away from zero: 12.345 becomes 12.35 but -12.345 becomes -12.34.
    struct {
        double in, out;
    } rounding[] = {{12.345, 12.35}, {-0.004, 0}, {-12.345, -12.34}, {7, 7}};
    for (const auto& c : rounding)
        EXPECT_DOUBLE_EQ(RoundHundredths(c.in), c.out) << c.in;

    // Only the length decides whether a text is accepted: six characters, or seven with the "#".
    // Reading stops at the first character that is no hex digit, so "12zz34" gives the number
    // 0x12, which as rrggbb is blue 12 and as a COLORREF 0x120000.
    struct {
        const char* text;
        bool ok;
        COLORREF colour;
    } colours[] = {{"#FF0000", true, 0x0000FF}, {"ff0000", true, 0x0000FF}, {"zz0000", true, 0},
                   {"12zz34", true, 0x120000},      {"red", false, 7},        {"#f00", false, 7},
                   {"#ff00000", false, 7},      {"", false, 7}};
    for (const auto& c : colours) {
        // The 7 is a marker: a refused text must leave the caller's colour as it was.
        COLORREF colour = 7;
        EXPECT_EQ(McpParseColour(c.text, colour), c.ok) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
}

TEST(McpLibraryListingTest, LibrariesAreEntriesWithLeaves) {
    // Roots "In Memory Blocks" (two leaves) and "Local Blocks" holding
    // only the branches "Doors" and "Windows", one leaf each.
    FakeLibraryTree tree;
    const LibraryTreeItem memory = tree.InsertItem(0, "In Memory Blocks", 0, 0);
    tree.InsertItem(memory, "Chair", 2, 2);
    tree.InsertItem(memory, "Table", 2, 2);
    const LibraryTreeItem local = tree.InsertItem(0, "Local Blocks", 0, 0);
    const LibraryTreeItem doors = tree.InsertItem(local, "Doors", 0, 0);
    const LibraryTreeItem windows = tree.InsertItem(local, "Windows", 0, 0);
    tree.InsertItem(doors, "Door 80", 2, 2);
    tree.InsertItem(windows, "Sash", 2, 2);

    // A branch counts as a library only when leaves hang directly under it. "Local Blocks" holds
    // nothing but branches, so its two children are named in its place.
    EXPECT_EQ(GetLibraryNames(&tree), (std::vector<std::string>{"In Memory Blocks", "Doors", "Windows"}));
    EXPECT_EQ(GetLibraryItems(&tree, "Doors"), std::vector<std::string>{"Door 80"});
    // Library names are matched with their case, so "doors" finds nothing, and an unknown name
    // gives an empty list.
    EXPECT_TRUE(GetLibraryItems(&tree, "doors").empty());
    EXPECT_TRUE(GetLibraryItems(&tree, "Local Blocks").empty());
    EXPECT_TRUE(GetLibraryNames(nullptr).empty());
}

TEST_F(McpObjectToolsTest, ListObjectsGivesTheMembersInOrder) {
    EXPECT_EQ(Call("list_objects").text, "[]");
    CFigure* rect = Rect(0, 0, 100, 50);
    // The low byte is red, so this value must come back as "#ff0000". Stroke, fill and width are
    // set here so that the checks below do not hang on the program's defaults.
    rect->SetStrokeColor(0x0000FF);
    rect->ClearFilled(nullptr);
    rect->SetPenWidth(1);
    JsonValue list = Json(Call("list_objects"));
    ASSERT_EQ(list.items.size(), 1u);
    const JsonValue& entry = list.items[0];
    EXPECT_EQ(MemberNames(entry),
              (std::vector<std::string>{"id", "type", "layer", "box", "stroke", "fill", "line_width", "selected"}));
    EXPECT_EQ(entry.GetString("id", ""), rect->GetId());
    EXPECT_EQ(entry.GetString("type", ""), "rectangle");
    EXPECT_EQ(entry.Find("box")->Serialize(), "[0,0,100,50]");
    EXPECT_EQ(entry.GetString("stroke", ""), "#ff0000");
    EXPECT_EQ(entry.GetString("fill", ""), "none");
    EXPECT_EQ(entry.GetNumber("line_width", 0), 1);
    EXPECT_FALSE(entry.Find("selected")->boolValue);

    // get_selection keeps the drawing's order, not the selection's.
    CFigure* second = Rect(200, 0, 300, 50);
    // The selection is filled in reverse on purpose, so that an answer in selection order would
    // fail the check.
    Drawing()->m_selection = {second, rect};
    EXPECT_EQ(Call("get_selection").text, "[{\"id\":\"" + rect->GetId() + "\"},{\"id\":\"" + second->GetId() + "\"}]");
    Drawing()->m_selection.clear();
}

TEST_F(McpObjectToolsTest, BlocksListUpToFortyPartsWhenAsked) {
    auto block = std::make_unique<CLibS>();
    // Forty-five parts go past the cap of forty, so the list must be cut.
    for (int i = 0; i < 45; ++i) {
        CLine part(CVector(i - 0.1, 0, 0), CVector(i + 12.9, 5, 0));
        block->AddChild(&part);
    }
    block->Refresh();
    Drawing()->AddOwnedFigure(std::move(block));
    // Gives -1 when the object has no "parts" member at all, which keeps that case apart from an
    // empty list.
    auto parts = [this](const char* arguments) {
        const JsonValue list = Json(Call("list_objects", arguments));
        const JsonValue* found = list.items[0].Find("parts");
        return found ? int(found->items.size()) : -1;
    };
    EXPECT_EQ(parts("{\"parts\":true}"), 40);
    // The argument's presence is what counts, not its value: false lists the parts just as true
    // does, and only leaving it out drops them.
    EXPECT_EQ(parts("{\"parts\":false}"), 40);
    EXPECT_EQ(parts("{}"), -1);
    const JsonValue list = Json(Call("list_objects", "{\"parts\":1}"));
    const JsonValue first = list.items[0].Find("parts")->items[0];
    // Parts carry their class name, while whole objects carry a plain word such as "line".
    EXPECT_EQ(first.GetString("type", ""), "CLine");
    // Part boxes are rounded down to whole numbers: -0.1 becomes -1 and 12.9 becomes 12.
    EXPECT_EQ(first.Find("box")->Serialize(), "[-1,0,12,5]");
}

TEST_F(McpObjectToolsTest, GetObjectThinsLongLoopsAndRefusesUnknownIds) {
    // Up to 200 points all are given. Beyond that the counts fit a step of n / 200 + 1: 201 points
    // take every second one, giving 101, and 1000 points take every sixth, giving 167.
    struct {
        int points;
        std::size_t given;
    } cases[] = {{200, 200}, {201, 101}, {1000, 167}};
    for (const auto& c : cases) {
        std::vector<CVector> points;
        // The points zigzag between y 0 and 10, so no three neighbours lie on one straight line.
        for (int i = 0; i < c.points; ++i)
            points.emplace_back(i, (i % 2) * 10, 0);
        CFigure* line = Line(points);
        ASSERT_NE(line, nullptr);
        const JsonValue object = Json(Call("get_object", "{\"id\":\"" + line->GetId() + "\"}"));
        EXPECT_EQ(MemberNames(object), (std::vector<std::string>{"id", "type", "box", "layer", "stroke", "fill",
                                                                 "line_width", "hidden", "locked", "outline"}));
        ASSERT_EQ(object.Find("outline")->items.size(), 1u);
        EXPECT_EQ(object.Find("outline")->items[0].items.size(), c.given) << c.points;
    }
    Answer missing = Call("get_object", "{\"id\":\"zz\"}");
    EXPECT_EQ(missing.text, "No object with id zz");
    EXPECT_TRUE(missing.error);
    // An id that is a number and not a string reads as empty, so the message ends right after "id
    // ".
    EXPECT_EQ(Call("get_object", "{\"id\":5}").text, "No object with id ");
}

TEST_F(McpObjectToolsTest, RunCommandDrawsAndOneUndoTakesItBack) {
    EXPECT_EQ(Call("run_command", "{\"line\":\"   \"}").text, "Give a command line.");
    Answer drawn = Call("run_command", "{\"line\":\"rect <0,0> <200,100>\"}");
    EXPECT_FALSE(drawn.error);
    // The count line follows the parser's own output on a new line, so it is searched for and not
    // compared with the whole answer.
    EXPECT_NE(drawn.text.find("\n(0 object(s) before, 1 now)"), std::string::npos) << drawn.text;
    ASSERT_EQ(Count(), 1);
    // On the presented frame: the rectangle's left edge has ink.
    const QImage frame = Frame();
    const CPoint left = At(CVector(0, 50, 0));
    // Compares the pixels around the edge with one 30 pixels further in, which is empty paper. One
    // pixel either way allows for rounding in the mapping to the screen.
    bool ink = false;
    for (int dx = -1; dx <= 1; ++dx)
        ink |= frame.pixelColor(left.x + dx, left.y) != frame.pixelColor(left.x + 30, left.y);
    EXPECT_TRUE(ink);
    EXPECT_EQ(Call("undo").text, "done");
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Call("redo").text, "done");
    EXPECT_EQ(Count(), 1);
    // A redo with nothing left to redo still answers "done" and leaves the drawing alone.
    EXPECT_EQ(Call("redo").text, "done");
    EXPECT_EQ(Count(), 1);
}

TEST_F(McpObjectToolsTest, SelectAndDeleteByIds) {
    CFigure* a = Rect(0, 0, 10, 10);
    CFigure* b = Rect(20, 0, 30, 10);
    const std::string ida = a->GetId(), idb = b->GetId();
    // The rows run in order and each call replaces the selection before it, so the last one,
    // without ids, clears it. Unknown ids are an error only when nothing at all was selected, and
    // a repeated id counts once.
    struct {
        std::string arguments;
        std::string text;
        bool error;
        int selected;
    } selects[] = {
        {"{\"ids\":[\"" + ida + "\",\"zz\"]}", "1 selected; not found: zz", false, 1},
        {"{\"ids\":[\"zz\"]}", "0 selected; not found: zz", true, 0},
        {"{\"ids\":[\"" + ida + "\",\"" + ida + "\",\"" + idb + "\"]}", "2 selected", false, 2},
        {"{}", "0 selected", false, 0},
    };
    for (const auto& c : selects) {
        Answer answer = Call("select", c.arguments);
        EXPECT_EQ(answer.text, c.text) << c.arguments;
        EXPECT_EQ(answer.error, c.error) << c.arguments;
        EXPECT_EQ(Drawing()->GetSelectedCount(), c.selected) << c.arguments;
    }
    EXPECT_EQ(Call("delete_objects", "{\"ids\":[\"zz\"]}").text, "Nothing to delete; not found: zz");
    EXPECT_EQ(Call("delete_objects").text, "Nothing to delete");
    EXPECT_EQ(Count(), 2);
    // An id named twice is deleted once.
    EXPECT_EQ(Call("delete_objects", "{\"ids\":[\"" + ida + "\",\"" + ida + "\",\"" + idb + "\",\"q\"]}").text,
              "2 deleted");
    // The unknown "q" in the call above is not reported, since other objects were deleted; unknown
    // ids are named only when there was nothing to delete.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0);
    Call("undo");
    // Both objects come back with a single undo, so the delete is one step however many ids it
    // takes.
    EXPECT_EQ(Count(), 2);
}

TEST_F(McpObjectToolsTest, SetPropertiesReportsAndIsOneUndoStep) {
    CFigure* rect = Rect(0, 0, 100, 50);
    const std::string id = rect->GetId();
    const std::string ids = "\"ids\":[\"" + id + "\"]";
    // The rows run in order on the same rectangle. Each changed property adds a word and a space,
    // which explains the trailing blanks. A bad stroke colour is passed over while the fill in the
    // same call still applies, and "normal" finds no layer because case counts.
    struct {
        std::string arguments;
        std::string text;
    } cases[] = {
        {"{\"ids\":[]}", "Nothing to change (no ids, nothing selected)"},
        {"{" + ids + "}", "changed: nothing"},
        {"{" + ids + ",\"width\":200,\"x\":10}", "changed: size position "},
        {"{" + ids + ",\"stroke\":\"bad\",\"fill\":\"#00ff00\"}", "changed: fill "},
        {"{" + ids + ",\"layer\":\"normal\"}", "changed: (no such layer) "},
        {"{" + ids + ",\"line_style\":\"wavy\"}", "changed: (unknown line style) "},
        {"{" + ids + ",\"bold\":true}", "changed: (no text selected) "},
        {"{\"ids\":[\"" + id + "\",\"o12\"],\"locked\":false}", "changed: locked ; not found: o12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call("set_properties", c.arguments).text, c.text) << c.arguments;
    double x0, y0, x1, y1;
    ASSERT_TRUE(FigureOutlineBox(rect, x0, y0, x1, y1));
    // The row with width 200 and x 10 puts the box at 10 to 210; the height was not given, so it
    // stays 50.
    EXPECT_NEAR(x0, 10, 1e-6);
    EXPECT_NEAR(x1, 210, 1e-6);
    EXPECT_NEAR(y1 - y0, 50, 1e-6);
    EXPECT_EQ(ColourToHex(rect->GetExportStyle().fill), "#00ff00");

    // Line width rounding, and a size, a stroke and hiding in one call undone
    // by one undo.
    Call("set_properties", "{" + ids + ",\"line_width\":2.5}");
    // 2.5 rounds up to 3, and the negative width in the next call is ignored, so 3 remains.
    EXPECT_EQ(rect->GetPenWidth(), 3);
    Call("set_properties", "{" + ids + ",\"line_width\":-2}");
    EXPECT_EQ(rect->GetPenWidth(), 3);
    EXPECT_EQ(Call("set_properties", "{" + ids + ",\"height\":100,\"stroke\":\"#0000ff\",\"hidden\":true}").text,
              "changed: size stroke hidden ");
    EXPECT_TRUE(Figure(0)->IsHidden());
    Call("undo");
    // The figure is fetched again from the drawing, so the checks do not depend on the earlier
    // pointer still being the one in use after an undo.
    CFigure* back = Figure(0);
    EXPECT_FALSE(back->IsHidden());
    ASSERT_TRUE(FigureOutlineBox(back, x0, y0, x1, y1));
    EXPECT_NEAR(y1 - y0, 50, 1e-6);
    EXPECT_NE(ColourToHex(back->GetExportStyle().stroke), "#0000ff");

    // A line style through the menu's command, undone by one undo.
    const std::uint32_t solid = Figure(0)->GetExportStyle().penStyle;
    EXPECT_EQ(Call("set_properties", "{" + ids + ",\"line_style\":\"dash\"}").text, "changed: line style ");
    EXPECT_NE(Figure(0)->GetExportStyle().penStyle, solid);
    Call("undo");
    EXPECT_EQ(Figure(0)->GetExportStyle().penStyle, solid);

    // A name on one object, undone; with two objects no name is written.
    EXPECT_EQ(Call("set_properties", "{" + ids + ",\"name\":\"Kitchen\"}").text, "changed: name ");
    EXPECT_EQ(Figure(0)->GetName(), "Kitchen");
    Call("undo");
    EXPECT_EQ(Figure(0)->GetName(), "");
    Rect(300, 0, 400, 50);
    EXPECT_EQ(Call("set_properties", "{\"ids\":[\"" + Figure(0)->GetId() + "\",\"" + Figure(1)->GetId() +
                                         "\"],\"name\":\"x\"}")
                  .text,
              "changed: nothing");
}

TEST_F(McpObjectToolsTest, TextsTakeTheirFormatAndRefuseEmptyText) {
    EXPECT_EQ(Call("add_text", "{\"text\":\"\"}").text, "Give the text.");
    EXPECT_EQ(Count(), 0);
    Answer added = Call("add_text", "{\"text\":\"Kitchen\"}");
    EXPECT_EQ(added.text, "added");
    ASSERT_EQ(Count(), 1);
    auto* text = dynamic_cast<CTextCad*>(Figure(0));
    ASSERT_NE(text, nullptr);
    const std::string ids = "\"ids\":[\"" + text->GetId() + "\"]";
    // Bold and font are reported together as one "text" change, and the first undo below takes
    // both back; the second removes the text itself.
    EXPECT_EQ(Call("set_properties", "{" + ids + ",\"bold\":true,\"font\":\"Courier New\"}").text,
              "changed: text ");
    const JsonValue object = Json(Call("get_object", "{\"id\":\"" + text->GetId() + "\"}"));
    EXPECT_EQ(object.GetString("text", ""), "Kitchen");
    EXPECT_EQ(object.GetString("font", ""), "Courier New");
    EXPECT_TRUE(object.Find("bold")->boolValue);
    Call("undo");
    Call("undo");
    EXPECT_EQ(Count(), 0);
}

TEST_F(McpObjectToolsTest, StrokesFromPoints) {
    // A null error marks a row that must make a stroke. Three numbers do not make two points, and
    // three equal points pass that check but yield no shape.
    struct {
        const char* arguments;
        const char* error; // null: made
    } cases[] = {
        {"{\"points\":[0,0,100]}", "points: two points at least, flat [x0, y0, x1, y1, ...]"},
        {"{}", "points: two points at least, flat [x0, y0, x1, y1, ...]"},
        {"{\"points\":[0,0,100,0],\"color\":\"blue\"}", "color: #rrggbb"},
        {"{\"points\":[5,5,5,5,5,5]}", "No shape (the points are too close together?)"},
        {"{\"points\":[0,0,100,0]}", nullptr},
        {"{\"points\":[0,0,50,40,100,0],\"smooth\":0,\"widths\":[]}", nullptr},
        {"{\"points\":[0,0,50,40,100,0],\"widths\":[2,8,2]}", nullptr},
    };
    for (const auto& c : cases) {
        // The count before the call is also the index of the figure a successful call adds, which
        // is how its id is checked below.
        const int before = Count();
        Answer answer = Call("add_stroke", c.arguments);
        if (c.error) {
            EXPECT_EQ(answer.text, c.error) << c.arguments;
            EXPECT_TRUE(answer.error);
            EXPECT_EQ(Count(), before) << c.arguments;
            continue;
        }
        ASSERT_EQ(Count(), before + 1) << c.arguments;
        EXPECT_EQ(answer.text, Figure(before)->GetId());
        // The id is one get_object accepts; its stroke is the recipe.
        const JsonValue object = Json(Call("get_object", "{\"id\":\"" + answer.text + "\"}"));
        // Index 4 follows get_object's member order: id, type, box, layer, stroke. For these
        // figures the stroke is an object, where other figures give a colour text.
        EXPECT_EQ(object.members[4].first, "stroke");
        EXPECT_EQ(object.members[4].second.type, JsonValue::kObject) << c.arguments;
    }
    const JsonValue coloured =
        Json(Call("get_object", "{\"id\":\"" + Call("add_stroke", "{\"points\":[0,0,90,9],\"color\":\"#AABBCC\"}").text +
                                    "\"}"));
    // The given colour comes back as the fill, in small letters, because the stroke member holds
    // the recipe.
    EXPECT_EQ(coloured.GetString("fill", ""), "#aabbcc");
}

TEST_F(McpObjectToolsTest, DimensionValuesNeedADimension) {
    Rect(0, 0, 10, 10);
    // Despite the variable's name this is the rectangle's id: a figure that exists but is no
    // dimension.
    const std::string line = Figure(0)->GetId();
    // A bare dimension belongs to no shape, which leads to the last row's answer. The second row
    // passes this id without quotes, so it is not a string and is not found.
    Drawing()->AddOwnedFigure(std::make_unique<CDim>());
    const std::string dim = Figure(1)->GetId();
    struct {
        std::string arguments;
        const char* text;
    } cases[] = {
        {"{\"id\":\"" + line + "\",\"value\":5}", "No dimension with that id."},
        {"{\"id\":" + dim + ",\"value\":5}", "No dimension with that id."},
        {"{\"id\":\"zz\"}", "No dimension with that id."},
        {"{\"id\":\"" + dim + "\"}", "This dimension is not tied to a shape it can change."},
    };
    for (const auto& c : cases) {
        Answer answer = Call("set_dimension_value", c.arguments);
        EXPECT_EQ(answer.text, c.text) << c.arguments;
        EXPECT_TRUE(answer.error);
    }
}

TEST_F(McpObjectToolsTest, LibraryToolsAndBlockPlacing) {
    // The test adds no libraries of its own, so it checks only the form of each entry and never a
    // name or a count.
    const JsonValue libraries = Json(Call("list_library"));
    ASSERT_EQ(libraries.type, JsonValue::kArray);
    for (const JsonValue& library : libraries.items)
        EXPECT_EQ(MemberNames(library), (std::vector<std::string>{"library", "blocks"}));
    Answer refused = Call("place_block", "{\"library\":\"../x\",\"block\":\"nope\"}");
    EXPECT_EQ(refused.text, "No such block (see list_library).");
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(Count(), 0);
}

TEST_F(McpObjectToolsTest, TheAssistantsSummary) {
    McpServer& server = McpServer::Instance();
    // The server describes the window it was given here; ForgetTarget further down takes that
    // away, and the summary then says no drawing is open although the frame still exists.
    server.EnsureTargetWindow(app.MainFrame());
    EXPECT_EQ(server.DescribeDrawingForAi(), "[Drawing now: empty]");
    Rect(0, 0, 200, 100);
    Rect(10, 10, 50, 50);
    Drawing()->CreateLine(0, 0, 100, 100);
    const std::string layer = Drawing()->GetCurrentLayer();
    // The larger rectangle encloses the smaller one and the line, so it alone sets the range of
    // 200 by 100. Types are listed with the highest count first.
    EXPECT_EQ(server.DescribeDrawingForAi(),
              "[Drawing now: 3 object(s) (2 rectangle, 1 line); everything lies within x 0 to 200, y 0 to 100 mm; "
              "layers: " +
                  layer + " (current); nothing selected]");
    Drawing()->m_selection = {Figure(2)};
    EXPECT_NE(server.DescribeDrawingForAi().find("; 1 selected (" + Figure(2)->GetId() + ")]"), std::string::npos);
    Drawing()->m_selection.clear();
    server.ForgetTarget(app.MainFrame());
    EXPECT_EQ(server.DescribeDrawingForAi(), "[Drawing now: no drawing is open]");
}

TEST_F(McpObjectToolsTest, TheSummaryCapsTypesLayersAndSelection) {
    // Nine types, one each but two lines: eight are named, then "...".
    CDraw& drawing = *Drawing();
    Line({CVector(0, 0, 0), CVector(10, 0, 0)});
    Line({CVector(0, 5, 0), CVector(10, 5, 0)});
    drawing.AddOwnedFigure(std::make_unique<CRectangle>());
    drawing.AddOwnedFigure(std::make_unique<CCercle>());
    drawing.AddOwnedFigure(std::make_unique<CBezier>());
    drawing.AddOwnedFigure(std::make_unique<CLibS>());
    drawing.AddOwnedFigure(std::make_unique<CDim>());
    drawing.AddOwnedFigure(std::make_unique<CQLine>());
    drawing.AddOwnedFigure(std::make_unique<CDimL>());
    drawing.AddOwnedFigure(std::make_unique<CDimA>());
    // Types go by count, then by name with capitals before small letters. The two lines therefore
    // lead, DimA comes before block, and "rectangle" is the ninth and falls to the "...".
    const std::string summary = McpDescribeDrawing(app.MainFrame());
    EXPECT_EQ(summary.rfind(Format("[Drawing now: %d object(s) (2 line, 1 DimA, 1 DimL, 1 QLine, 1 block, "
                                   "1 circle/arc, 1 curve, 1 dimension, ...)",
                                   Count()),
                            0),
              0u)
        << summary;

    // A dimension of class CDimA is no "dimension": no value, its type DimA.
    const JsonValue list = Json(Call("list_objects"));
    // Counts DimA and the plain dimension but not DimL, so two are expected.
    int dims = 0;
    for (const JsonValue& entry : list.items) {
        const std::string type = entry.GetString("type", "");
        if (type == "DimA" || type == "DimL") {
            EXPECT_FALSE(entry.Has("value"));
        } else if (type == "dimension") {
            EXPECT_TRUE(entry.Has("value"));
        }
        dims += type == "DimA" || type == "dimension";
    }
    EXPECT_EQ(dims, 2);

    // Twenty-five selected: twenty ids, then "...".
    drawing.m_selection.clear();
    // There are only ten figures, so the index wraps and the same ones are selected again; the
    // summary counts entries, not different figures.
    for (int i = 0; i < 25; ++i)
        drawing.m_selection.push_back(Figure(i % Count()));
    const std::string selected = McpDescribeDrawing(app.MainFrame());
    EXPECT_NE(selected.find("; 25 selected ("), std::string::npos);
    // The expected ending is exactly seven characters long, hence the 7.
    EXPECT_EQ(selected.substr(selected.size() - 7), ", ...)]");
    drawing.m_selection.clear();
}

TEST_F(McpObjectToolsTest, TextBoxesAndTheirHeights) {
    // The default box runs from (0, 0) to (1000, 300); undo removes the text.
    ASSERT_EQ(Call("add_text", "{\"text\":\"Hall\"}").text, "added");
    double x0, y0, x1, y1;
    ASSERT_TRUE(FigureOutlineBox(Figure(0), x0, y0, x1, y1));
    EXPECT_NEAR(x0, 0, 1e-6);
    EXPECT_NEAR(y0, 0, 1e-6);
    EXPECT_NEAR(x1, 1000, 1e-6);
    EXPECT_NEAR(y1, 300, 1e-6);
    Call("undo");
    EXPECT_EQ(Count(), 0);
    // The height follows the zoom, 20 twips at least.
    std::unique_ptr<CDC> dc = View()->GetPreparedDC();
    // Pixels per drawing unit, measured over 100 units to lessen rounding. Using both screen axes
    // keeps the length right even if the view is turned.
    const double scale =
        std::hypot(double(CVector(100, 0, 0).ToScreenPoint().x - CVector(0, 0, 0).ToScreenPoint().x),
                   double(CVector(100, 0, 0).ToScreenPoint().y - CVector(0, 0, 0).ToScreenPoint().y)) /
        100;
    // At a scale of 0.5 a height of 10 gives int(50.5), which is 50; at 0.1 it gives 10 and is
    // raised to 20.
    EXPECT_EQ(McpFontHeight(10), std::max(20, int(10 * scale * 10 + 0.5)));
    EXPECT_EQ(McpFontHeight(0.001), 20);
}

class McpClassicShellTest : public ShellFixture {
protected:
    // Runs even after a failed ASSERT, so the variable does not carry over into later tests in the
    // same process.
    void TearDown() override { unsetenv("ORVOCAD_NO_NEW_SHELL"); }
};

TEST_F(McpClassicShellTest, RunCommandEchoesTheLine) {
    // Without the modern bars the parser's whole transcript is the answer.
    setenv("ORVOCAD_NO_NEW_SHELL", "1", 1);
    CCadApp classic;
    ASSERT_TRUE(classic.InitInstance({}));
    // The call is built by hand and run directly on the frame; its answer is then the text of the
    // first content item in call.result.
    McpToolCall call;
    call.toolName = "run_command";
    ASSERT_TRUE(JsonValue::Parse("{\"line\":\"rect <0,0> <20,10>\"}", call.arguments));
    McpRunToolOnUiThread(classic.MainFrame(), call);
    const std::string text = call.result.Find("content")->items[0].GetString("text", "");
    EXPECT_EQ(text.rfind("rect <0,0> <20,10>", 0), 0u) << text;
    EXPECT_EQ(classic.Document()->Drawing()->GetFigureCount(), 1);
    classic.Document()->SetModifiedFlag(false);
}

// A polyline drawn by clicks with the Line tool, and a closed one, resized by
// set_properties: the save reads back to the same save, every point of the
// record with it.
TEST_F(McpObjectToolsTest, AResizedPolylineSavesWhatItsReopenedFileSaves) {
    // Writes the drawing to memory and returns the bytes, so two saves can be compared whole.
    auto saved = [](CDraw& drawing) {
        ByteWriter file;
        CDC dc;
        EXPECT_TRUE(drawing.WriteDrawing(&dc, file));
        return file.Take();
    };
    // Turns a drawing position into a screen point and sends move, press and release there. The
    // release names the left button but reports none still held, and the events are processed
    // before the next click.
    auto click = [this](double x, double y) {
        const CPoint p = At(CVector(x, y, 0));
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    };
    for (const bool clicked : {true, false}) {
        SCOPED_TRACE(clicked ? "drawn by clicks" : "closed");
        // Returns to the select tool first, so that no drawing tool is still active when the
        // drawing is cleared for the second pass.
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
        Drawing()->Clear();
        if (clicked) {
            ASSERT_TRUE(Commands().Run(kIdDrawPolyline));
            click(0, 0);
            click(40, 30);
            click(80, 0);
            // The three clicks leave the polyline open-ended; switching to select finishes it, and
            // the count below expects exactly one figure.
            ASSERT_TRUE(Commands().Run(kIdEditSelect));
        } else {
            ASSERT_NE(Drawing()->AddPolyline({CVector(0, 0, 0), CVector(40, 30, 0), CVector(80, 0, 0)}, true),
                      nullptr);
        }
        ASSERT_EQ(Count(), 1);
        // The vertices are copied before the resize. Clicked points pass through whole screen
        // pixels, so the later check compares with these and not with the nominal 40.
        const std::vector<CVector> drawn = Figure(0)->GetVertexPositions();
        EXPECT_EQ(Call("set_properties", "{\"ids\":[\"" + Figure(0)->GetId() + "\"],\"width\":8}").text,
                  "changed: size ");
        EXPECT_NE(Figure(0)->GetVertexPositions()[1].x, drawn[1].x);
        const std::vector<std::uint8_t> first = saved(*Drawing());
        // The bytes are read into a separate drawing and saved again. Equal bytes mean that
        // nothing the resize changed is lost or altered on the way through the file.
        CDraw reopened;
        ByteReader file(first);
        CDC dc;
        ASSERT_TRUE(reopened.ReadDrawing(&dc, file));
        EXPECT_EQ(saved(reopened), first);
    }
}
