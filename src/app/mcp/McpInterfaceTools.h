#pragma once
// The MCP tools that work the program's interface as a user does: menu
// commands with the mouse steps that follow them and the dialog they open,
// dimensions drawn by the dimension tools, extrusion, views, the page and a
// picture of the view.

#include "app/mcp/McpToolRunner.h"
#include "platform/gdi/gdi_types.h"

#include <string>

class CCadView;
class CDraw;

// The client pixel of a drawing point (z 0) at the view's current camera,
// zoom and scroll.
CPoint McpDrawingToClient(CCadView* view, double x, double y);

// Snapping off for its lifetime; the flag found is set back on every path.
class SnapSuspender {
public:
    SnapSuspender();
    ~SnapSuspender();
    SnapSuspender(const SnapSuspender&) = delete;
    SnapSuspender& operator=(const SnapSuspender&) = delete;

private:
    bool m_was;
};

// A view's mouse input as the steps play it: the view's own handlers by
// default; tests and benches may watch the calls.
struct McpMouseSink {
    virtual ~McpMouseSink() = default;
    virtual void Move(unsigned flags, CPoint p) = 0;
    virtual void Down(unsigned flags, CPoint p) = 0;
    virtual void Up(unsigned flags, CPoint p) = 0;
};

// Plays the steps into the view with snapping off, pumping after each step;
// false with the message of the first bad step (the steps before it have
// been played). With pump false nothing waits between the steps.
bool McpRunSteps(CCadView* view, const std::string& steps, std::string& error, McpMouseSink* sink = nullptr,
                 bool pump = true);

// The output size of a captured view of w x h pixels: the longer side at
// most 1280, never enlarged, each side at least 1.
void McpPictureSize(int w, int h, int& outW, int& outH);
// The view's presented frame after a full redraw, scaled to the picture
// size, as a 24-bit RGB PNG in base64.
std::string McpCapturePng(CCadView* view);

void AddInterfaceToolBlocks(std::vector<McpToolBlock>& blocks);
