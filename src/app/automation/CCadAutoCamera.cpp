#include "app/automation/CCadAutoCamera.h"

#include "app/automation/CCadAutoVector.h"
#include "drawing/CDraw.h"

AutoReply CCadAutoCamera::Zoom(float factor) {
    CDraw* drawing = Objects().Drawing();
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    drawing->ZoomToSelection(static_cast<double>(factor), nullptr);
    return AutoReply::Done();
}

AutoReply CCadAutoCamera::Rotate(float angle, short axis) {
    CDraw* drawing = Objects().Drawing();
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    drawing->CameraCommand(axis, angle, false);
    return AutoReply::Done();
}

AutoReply CCadAutoCamera::Swivel(float angle, short axis) {
    CDraw* drawing = Objects().Drawing();
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    drawing->CameraCommand(axis, angle, true);
    return AutoReply::Done();
}

AutoReply CCadAutoCamera::LooktAt(CCadAutoObject* /*a*/, CCadAutoObject* /*b*/) {
    // What it should aim the camera at is not settled: the caller hears so
    // rather than a success that changed nothing.
    return AutoReply::Error("LooktAt does not aim the camera: use Rotate, Swivel or Translate.");
}

AutoReply CCadAutoCamera::Translate(CCadAutoObject* v) {
    const auto* vector = AutoCast<CCadAutoVector>(v);
    if (vector == nullptr) return AutoReply::Done(); // silently, as the camera's members do
    CDraw* drawing = Objects().Drawing();
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    drawing->MoveCamera(vector->Record());
    return AutoReply::Done();
}
