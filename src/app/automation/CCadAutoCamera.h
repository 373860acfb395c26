#pragma once
// The camera object: zooms, turns and moves the current drawing's camera.
// It holds nothing: every camera object acts on the same camera.

#include "app/automation/AutoObjects.h"

class CCadAutoCamera : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Camera;
    explicit CCadAutoCamera(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    // The zoom factor, centred first on the selection's box when anything is
    // selected (one camera undo step).
    AutoReply Zoom(float factor);
    // Turns the view about the axis (1 x, 2 y, 3 z; any other turns nothing)
    // through the camera's centre, or the camera about its own position.
    AutoReply Rotate(float angle, short axis);
    AutoReply Swivel(float angle, short axis);
    // Asks both for vectors and does nothing more.
    AutoReply LooktAt(CCadAutoObject* a, CCadAutoObject* b);
    // Moves the camera by the vector (by record); nothing, silently, for
    // anything but a vector.
    AutoReply Translate(CCadAutoObject* v);
};
