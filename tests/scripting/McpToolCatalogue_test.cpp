/*
 * Checks the list of tools that the server offers to agents, from the outside in. The whole list
 * is first compared with a recorded JSON text, then single schemas and descriptions are looked up
 * by tool name, and last the schema builder is called directly with small arguments. Most
 * comparisons are made on serialized text, so the order of members counts as much as their values.
 */
#include "scripting/McpToolCatalogue.h"

#include "scripting/McpMenuCommands.h"
#include "scripting/McpServer.h"

#include <gtest/gtest.h>

#include "support/test_data.h"

namespace {
// Looks a tool up by name and returns a pointer into the list, so the list must outlive its use.
// The callers use the result at once, so the names they pass must be in the list.
const JsonValue* Tool(const JsonValue& list, const std::string& name) {
    for (const JsonValue& tool : list.Find("tools")->items)
        if (tool.GetString("name", "") == name) return &tool;
    return nullptr;
}
} // namespace

// The recorded text is parsed and serialized again before the comparison, so its layout does not
// matter. A change to a tool's name, wording or arguments needs the recorded file changed with it.
TEST(McpToolCatalogueTest, ToolsListIsTheRecordedOneWhole) {
    JsonValue expected;
    ASSERT_TRUE(JsonValue::Parse(ReadTestData("mcp/tools_list.json"), expected));
    EXPECT_EQ(McpServer::ListTools().Serialize(), expected.Serialize());
}

TEST(McpToolCatalogueTest, SchemasFollowTheArgumentTexts) {
    const JsonValue list = McpServer::ListTools();
    const std::vector<JsonValue>& tools = list.Find("tools")->items;
    // Stops the test here on a wrong count, before front and back are used on a list that might be
    // empty.
    ASSERT_EQ(tools.size(), 27u);
    EXPECT_EQ(tools.front().GetString("name", ""), "run_command");
    EXPECT_EQ(tools.back().GetString("name", ""), "get_picture");
    for (const JsonValue& tool : tools) {
        // The members are read by index below, so a wrong count has to end the test first.
        ASSERT_EQ(tool.members.size(), 3u);
        EXPECT_EQ(tool.members[0].first, "name");
        EXPECT_EQ(tool.members[1].first, "description");
        EXPECT_EQ(tool.members[2].first, "inputSchema");
    }
    // Tools without arguments still carry an empty properties object, and they have no required
    // member.
    for (const char* name : {"list_objects", "get_selection", "undo", "redo", "list_layers", "list_library",
                             "zoom_to_fit", "get_picture"}) {
        const JsonValue* schema = Tool(list, name)->Find("inputSchema");
        EXPECT_EQ(schema->Serialize(), "{\"type\":\"object\",\"properties\":{}}") << name;
    }
    // Where every argument is optional the required member is left out, not written as an empty
    // array.
    for (const char* name : {"set_properties", "set_view", "set_page"}) {
        const JsonValue* schema = Tool(list, name)->Find("inputSchema");
        EXPECT_FALSE(schema->Find("properties")->members.empty()) << name;
        EXPECT_FALSE(schema->Has("required")) << name;
    }
    EXPECT_EQ(Tool(list, "select")->Find("inputSchema")->Find("properties")->Find("ids")->Serialize(),
              "{\"type\":\"array\",\"items\":{\"type\":\"string\"},\"description\":\"object ids from "
              "list_objects\"}");
    EXPECT_EQ(
        Tool(list, "set_properties")->Find("inputSchema")->Find("properties")->Find("bold")->Serialize(),
        "{\"type\":\"boolean\",\"description\":\"\"}");
    // The required names keep a fixed order, as the array is compared as text.
    EXPECT_EQ(Tool(list, "place_block")->Find("inputSchema")->Find("required")->Serialize(),
              "[\"library\",\"block\",\"x\",\"y\"]");

    // The description of run_menu_command must end with the complete text of McpMenuCommandList,
    // so that agents see each command that the menu table holds.
    const std::string menu = Tool(list, "run_menu_command")->GetString("description", "");
    EXPECT_NE(menu.find("Commands: select_all (select every object); "), std::string::npos);
    EXPECT_EQ(menu.substr(menu.size() - McpMenuCommandList().size()), McpMenuCommandList());
    for (int row = 0; row < McpMenuCommandCount(); ++row)
        EXPECT_NE(menu.find(McpMenuCommandName(row)), std::string::npos);
}

// An argument text is split at its first colon: the kind stands before it, the description after
// it without leading blanks. "number:   x: y" thus gives the kind number and the description "x:
// y", with the second colon kept. Without a colon the description is empty, and "array-of-number"
// becomes an array whose items are numbers.
TEST(McpToolCatalogueTest, InputSchemaSplitsKindAndDescription) {
    EXPECT_EQ(McpInputSchema({}, {}).Serialize(), "{\"type\":\"object\",\"properties\":{}}");
    EXPECT_EQ(McpInputSchema({{"a", "number:   x: y"}, {"b", "array-of-number"}}, {"b"}).Serialize(),
              "{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"number\",\"description\":\"x: y\"},"
              "\"b\":{\"type\":\"array\",\"items\":{\"type\":\"number\"},\"description\":\"\"}},"
              "\"required\":[\"b\"]}");
}
