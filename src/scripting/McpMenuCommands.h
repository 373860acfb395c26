#pragma once
// The menu commands an AI agent may run by name through the MCP tool
// run_menu_command: the name it sends, the menu command id, the dialog field
// that takes its value (0: none) and a description for the language model.

#include <string>

struct McpMenuCommand {
    const char* name;
    unsigned commandId;
    int valueField;
    const char* description; // may be empty
};

// The table has this many rows, numbered from 0.
int McpMenuCommandCount();
const McpMenuCommand& McpMenuCommandRow(int row);
std::string McpMenuCommandName(int row);
int McpMenuCommandId(int row);
// The first row with exactly this name (case-sensitive), or null.
const McpMenuCommand* FindMcpMenuCommand(const std::string& name);
// "name (description); " for every row in order (the bare name where the
// description is empty); it ends with "; ".
std::string McpMenuCommandList();
