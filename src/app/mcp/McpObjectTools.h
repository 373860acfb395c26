#pragma once
// What the MCP tools tell of a figure: its type name, colours as "#rrggbb",
// the box of its outline points, and the tool blocks that list and inspect
// the drawing's objects.

#include "app/mcp/McpToolRunner.h"
#include "platform/gdi/gdi_types.h"

#include <string>
#include <vector>

class CFigure;

// "line", "rectangle", "circle/arc", "curve", "block", "text", "dimension";
// any other class its name without the leading "C".
std::string FigureTypeName(const CFigure* figure);
// "#rrggbb" of a COLORREF; the flag byte is ignored.
std::string ColourToHex(COLORREF colour);
// The box of the figure's outline points, a block's parts included; false
// when there are none.
bool FigureOutlineBox(const CFigure* figure, double& x0, double& y0, double& x1, double& y1);
// floor(v * 100 + 0.5) / 100.
double RoundHundredths(double value);

// The tool blocks of each family, appended to the runner's table.
void AddObjectToolBlocks(std::vector<McpToolBlock>& blocks);
void AddEditToolBlocks(std::vector<McpToolBlock>& blocks);
void AddContentToolBlocks(std::vector<McpToolBlock>& blocks);
void AddLayerToolBlocks(std::vector<McpToolBlock>& blocks);

// "#rrggbb" or "rrggbb" as a COLORREF; false, colour untouched, for any
// other length. The six characters are read as strtoul reads them.
bool McpParseColour(const std::string& text, COLORREF& colour);
// A number argument; absent, of another kind or not finite gives the
// fallback.
double McpNumber(const JsonValue& arguments, const char* key, double fallback);
// Without leading and trailing white space.
std::string McpTrim(const std::string& text);
// The figures become the selection, exactly.
void McpSelectExactly(McpToolContext& context, const std::vector<CFigure*>& figures);
// A boolean argument; absent gives the default, a member of another kind
// false.
bool McpBool(const JsonValue& arguments, const char* key, bool absent);
// A text height in drawing units as a character height in twips at the
// view's zoom: 20 at least.
int McpFontHeight(double value);
