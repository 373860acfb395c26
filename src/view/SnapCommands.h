#pragma once
// The view's snap commands on the drawing it shows: the snap modes by name
// (kIdSnapMidpoint to kIdSnapTangent), the snapping switch
// (kIdToolsSnappingOn), clearing the modes (kIdToolsSnappingOff) and the
// grid switch (kIdMacroEdit, checked while the grid is shown). The view
// keeps one and registers it with its other view-level commands.

#include <functional>

class CDraw;
class CommandRegistry;

class SnapCommands {
public:
    // drawing gives the view's drawing (null without one); fullRepaint asks
    // the view to rebuild its picture.
    SnapCommands(std::function<CDraw*()> drawing, std::function<void()> fullRepaint);

    // The handlers and the grid switch's update handler at the view level.
    void Register(CommandRegistry& registry, const void* owner);
    // Runs one of the commands; false for any other id. The mode and grid
    // commands do nothing without a drawing.
    bool Run(unsigned id);
    // The view's own snapping flag: set when a mode comes on, flipped by the
    // snapping switch, which passes it on to the drawing's snap flag.
    bool IsSnapping() const { return m_snapping; }

private:
    std::function<CDraw*()> m_drawing;
    std::function<void()> m_fullRepaint;
    bool m_snapping = false;
};
