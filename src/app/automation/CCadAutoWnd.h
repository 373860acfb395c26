#pragma once
// The window object: the main window's visibility, the camera, a repaint.

#include "app/automation/AutoObjects.h"

class CCadAutoWnd : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Window;
    explicit CCadAutoWnd(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    bool Visible() const;
    // Runs the view's first update when it has not run, then shows the main
    // window maximised or hides it.
    void SetVisible(bool visible);
    // A new camera object on every read.
    CCadAutoObject* Camera();
    // The whole view is repainted from the drawing.
    void Refresh();
};
