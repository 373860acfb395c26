#pragma once
// What the stroke cases build their paths with and how they call the MCP
// tools: in process, through the server's request handler, no socket.

#include "platform/render_types.h"

#include <string>
#include <vector>

// n + 1 points evenly from (x1, y1) to (x2, y2).
std::vector<PointD> LinePoints(double x1, double y1, double x2, double y2, int n);

struct McpToolReply {
    bool ok = true;   // false only when the result says "isError": true
    std::string text; // the first content element's "text"; empty when none
};
// The request {"jsonrpc":"2.0","id":9,"method":"tools/call","params":
// {"name":<tool>,"arguments":<arguments>}} (the arguments text inserted as it
// is) handed to the process's MCP server on the calling thread. A reply that
// does not parse, or has no "result", reads ok with an empty text.
McpToolReply CallMcpTool(const std::string& tool, const std::string& arguments);
// The reply text as CallMcpTool reads it.
McpToolReply ReadMcpToolReply(const std::string& reply);
