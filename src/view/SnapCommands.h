#pragma once
// The view's snap commands on the drawing it shows: the snap modes by name
// (5019 to 5025), the snapping switch (5027), clearing the modes (5028) and
// the grid switch (40306, checked while the grid is shown). The view keeps
// one and registers it with its other view-level commands.

#include <functional>

class CDraw;
class CommandRegistry;

enum SnapCommandId : unsigned {
    kIdSnapMidpoint = 5019,
    kIdSnapEndpoint = 5020,
    kIdSnapPerpendicular = 5021,
    kIdSnapIntersection = 5022,
    kIdSnapCenter = 5023,
    kIdSnapNearest = 5024,
    kIdSnapTangent = 5025,
    kIdSnapSwitch = 5027,
    kIdSnapClearModes = 5028,
    kIdGridSwitch = 40306,
};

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
