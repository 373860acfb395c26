// The MCP layer tools through the running program: the frame's layer
// operations and the layer bar's commands do the work, and the delete's
// question is answered by the dialog answerer as the agent chose.

#include "app/dialog_answer_widgets.h"
#include "app/mcp/McpObjectTools.h"
#include "app/message_box_dialog.h"
#include "app/mcp/mcp_app.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "scripting/McpToolCall.h"

namespace {

using Answer = McpAnswer;

// Drives the layer tools as an agent would: each test sends JSON arguments through Call, checks
// the answer's text and error flag, then reads the drawing to see what really changed. Calls
// within one test build on each other, so their order matters. Layer finds a record for such
// checks, and the delete test first calls RealMessageBoxes so that its question reaches a dialog.
class McpLayerToolsTest : public McpAppFixture {
protected:
    // Matches the name exactly, case included, and gives null when no layer has it. The tests look
    // a layer up again after each call instead of keeping the pointer.
    const LayerRecord* Layer(const std::string& name) {
        for (const LayerRecord& layer : Drawing()->GetLayers())
            if (layer.name == name) return &layer;
        return nullptr;
    }
    // The question of the layer bar's delete goes to a real message box,
    // which only the dialog answerer presses.
    void RealMessageBoxes() { SetMessageBoxAnswerer(PresentMessageBox); }
};

} // namespace

TEST_F(McpLayerToolsTest, ListAddAndTheNamesAsGiven) {
    const std::string first = Drawing()->GetCurrentLayer();
    EXPECT_EQ(Call("list_layers").text,
              R"([{"name":")" + first + R"(","shown":true,"locked":false,"current":true}])");
    // The rows run in order on one drawing. The first is stored trimmed as "Walls", which is why
    // the second is refused as a duplicate; "walls" then passes because names differ by case.
    const std::pair<const char*, const char*> adds[] = {
        {R"({"name":"  Walls  "})", "added"},
        {R"({"name":"Walls"})", "Give a new layer name."},
        {R"({"name":"   "})", "Give a new layer name."},
        {"{}", "Give a new layer name."},
        {R"({"name":"walls"})", "added"},
    };
    for (const auto& [arguments, text] : adds) {
        const Answer answer = Call("add_layer", arguments);
        EXPECT_EQ(answer.text, text) << arguments;
        // Every text but "added" must come with the error flag. The std::string makes this a
        // comparison of characters, not of pointers.
        EXPECT_EQ(answer.error, std::string(text) != "added") << arguments;
    }
    JsonValue list;
    ASSERT_TRUE(JsonValue::Parse(Call("list_layers").text, list));
    // The starting layer and the two accepted rows make three; the refused rows added nothing.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].GetString("name", ""), "walls") << "new layers go to the front";
    EXPECT_EQ(list.items[1].GetString("name", ""), "Walls");
    EXPECT_FALSE(list.items[0].Find("current")->boolValue);
    EXPECT_EQ(Drawing()->GetCurrentLayer(), first) << "adding keeps the current layer";

    EXPECT_EQ(Call("set_current_layer", R"({"name":"WALLS"})").text, "No such layer.");
    EXPECT_EQ(Call("set_current_layer", R"({"name":"Walls"})").text, "current: Walls");
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "Walls");
}

TEST_F(McpLayerToolsTest, ShowHideAndLockThroughTheFrame) {
    const std::string first = Drawing()->GetCurrentLayer();
    ASSERT_EQ(Call("add_layer", R"({"name":"Walls"})").text, "added");
    EXPECT_EQ(Call("set_layer_visible", R"({"name":"Walls","visible":0})").text, "done");
    EXPECT_TRUE(Layer("Walls")->hidden) << "a number counts as false";
    // With "visible" left out the layer is shown, so this call undoes the hiding above.
    EXPECT_EQ(Call("set_layer_visible", R"({"name":"Walls"})").text, "done");
    EXPECT_FALSE(Layer("Walls")->hidden);
    // Hiding the current layer makes another one current.
    EXPECT_EQ(Call("set_layer_visible", Format(R"({"name":"%s","visible":false})", first.c_str())).text, "done");
    EXPECT_TRUE(Layer(first)->hidden);
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "Walls");

    // The second pass shows that the tool sets the lock and does not toggle it: a layer already
    // locked stays locked.
    for (int i = 0; i < 2; ++i) {
        const Answer answer = Call("set_layer_locked", R"({"name":"Walls"})");
        EXPECT_EQ(answer.text, "locked");
        EXPECT_TRUE(Layer("Walls")->locked);
    }
    EXPECT_EQ(Call("set_layer_locked", R"({"name":"Walls","locked":false})").text, "unlocked");
    EXPECT_FALSE(Layer("Walls")->locked);
    for (const char* tool : {"set_layer_visible", "set_layer_locked", "delete_layer"})
        EXPECT_EQ(Call(tool, R"({"name":"Roof"})").text, "No such layer.") << tool;
}

TEST_F(McpLayerToolsTest, DeleteKeepsOrTakesTheObjectsAsAnswered) {
    RealMessageBoxes();
    const std::string first = Drawing()->GetCurrentLayer();
    EXPECT_EQ(Call("delete_layer", Format(R"({"name":"%s"})", first.c_str())).text,
              "The last layer cannot be deleted.");
    // A layer with no objects asks nothing; the answer armed for it ends
    // with the call.
    ASSERT_EQ(Call("add_layer", R"({"name":"Empty"})").text, "added");
    const Answer normal = Call("delete_layer", R"({"name":"Normal"})");
    EXPECT_TRUE(normal.error);
    EXPECT_EQ(normal.text, "not deleted") << "the drawing keeps its Normal layer";
    EXPECT_EQ(Call("delete_layer", R"({"name":"Empty"})").text, "deleted with its objects");
    EXPECT_FALSE(McpAnswerDialogArmed());

    for (bool keep : {true, false}) {
        ASSERT_EQ(Call("add_layer", R"({"name":"Walls"})").text, "added");
        // New rectangles go to the current layer, so Walls must be current before they are drawn.
        ASSERT_EQ(Call("set_current_layer", R"({"name":"Walls"})").text, "current: Walls");
        for (int i = 0; i < 3; ++i)
            Drawing()->CreateRectangle(CVector(i * 50.0, 0, 0), CVector(i * 50.0 + 20, 20, 0));
        const int before = Count();
        const Answer answer =
            Call("delete_layer", Format(R"({"name":"Walls","keep_objects":%s})", keep ? "true" : "false"));
        ASSERT_FALSE(answer.error) << answer.text;
        EXPECT_EQ(answer.text, keep ? "deleted; its objects moved to another layer" : "deleted with its objects");
        EXPECT_EQ(Layer("Walls"), nullptr);
        // With three rectangles on the layer, a count of 3 stays 3 when they are kept and drops to
        // 0 when they are not.
        EXPECT_EQ(Count(), keep ? before : before - 3);
        if (keep)
            for (int i = before - 3; i < before; ++i) EXPECT_EQ(Figure(i)->GetLayerRef().name, first);
        // One undo must bring back the layer and its objects together.
        ASSERT_FALSE(Call("undo").error);
        EXPECT_NE(Layer("Walls"), nullptr) << "undo brings the layer back";
        EXPECT_EQ(Count(), before);
        // Clears up for the next pass: a Walls layer left behind would make its add_layer fail as
        // a duplicate, and leftover figures would shift the counts.
        ASSERT_FALSE(Call("delete_layer", R"({"name":"Walls","keep_objects":true})").error);
        while (Count() > 0) ASSERT_TRUE(Drawing()->DeleteFigureAt(Count() - 1));
    }
}
