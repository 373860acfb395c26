#pragma once
// The tools the MCP server offers, as data: each tool's name, description and
// arguments ("kind: description" texts), and the builders of the tools/list
// answer from it.

#include "scripting/JsonValue.h"

#include <string>
#include <utility>
#include <vector>

struct McpToolSpec {
    const char* name;
    const char* description;
    std::vector<std::pair<const char*, const char*>> arguments; // name, "kind: description"
    std::vector<const char*> required;
};

// The 27 tools in the order agents see them.
const std::vector<McpToolSpec>& McpToolCatalogue();

// The schema object of a tool's arguments: type "object", properties (kinds
// "array-of-X" become arrays of X), and required when any is.
JsonValue McpInputSchema(const std::vector<std::pair<const char*, const char*>>& arguments,
                         const std::vector<const char*>& required);
// Appends {name, description, inputSchema} to the tools array.
void McpToolDescriptor(JsonValue& tools, const std::string& name, const std::string& description,
                       const JsonValue& schema);
// The answer to tools/list: {"tools": [...]}. The description of
// run_menu_command ends with the menu-command list.
JsonValue McpToolList();
