#pragma once
// The readers of what agents send the interface tools: the mouse steps of
// run_menu_command ("click x y; drag x0 y0 x1 y1; move x y; stroke x0 y0
// ..."), the points of add_dimension and the print scale of set_page. Pure
// text work; the steps are played into the view by the tools.

#include <string>
#include <vector>

class JsonValue;

struct McpStep {
    enum Kind { kClick, kDrag, kMove, kStroke };
    Kind kind = kClick;
    // Drawing coordinates, x y pairs: one point for click and move, two for
    // drag, two or more for stroke.
    std::vector<double> xy;
};

// The steps of a text, as the player walks them: each piece between ';' or
// a line feed, in order (empty pieces included).
std::vector<std::string> SplitMcpSteps(const std::string& text);

enum class McpStepRead { kSkip, kStep, kBad };
// One piece: kSkip for a blank one; kStep with the step filled; kBad with
// the message that names the piece. A point that is not finite is bad.
McpStepRead ReadMcpStep(const std::string& piece, McpStep& step, std::string& error);

// The message of a bad step, and of a bad stroke.
std::string McpStepMessage(const std::string& piece);
std::string McpStrokeMessage(const std::string& piece);

// A member that is an array of at least two items: x and y from items 0 and
// 1 (an item that is not a number counts as 0). Otherwise false, x and y
// untouched.
bool McpReadPoint(const JsonValue& arguments, const char* key, double& x, double& y);

// The dimension command add_dimension runs for a kind ("horizontal",
// "vertical", "radius", "diameter", "angle"; anything else aligned), and the
// steps it plays from the points from, to and at (x y each): a drag from
// from to to, a hover and a click at at; for "angle" a click on each line
// instead of the drag. Numbers as "%g" writes them.
const char* McpDimensionCommand(const std::string& kind);
std::string McpDimensionSteps(const std::string& kind, const double points[6]);

// "paper : drawing" with blanks allowed around ':'; false unless both are
// finite and above 0.
bool ReadPageScale(const std::string& text, double& paper, double& drawing);
