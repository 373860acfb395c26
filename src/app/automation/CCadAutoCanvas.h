#pragma once
// The canvas object: the drawing and edit objects it holds, shapes, saving.

#include "app/automation/AutoObjects.h"

#include <memory>
#include <string>

class CCadAutoDrawing;
class CCadAutoEdit;

class CCadAutoCanvas : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Canvas;
    explicit CCadAutoCanvas(AutoObjects& objects);
    ~CCadAutoCanvas() override;

    CCadAutoDrawing& Drawing() const { return *m_drawing; }
    CCadAutoEdit& Edit() const { return *m_edit; }
    // A new shape without a figure on every read.
    CCadAutoObject* Shape();
    // Writes the drawing as a native file at the path and marks the document
    // saved: true when written, false with no path or no drawing, and the
    // message that says why as the caller's error when it cannot be written.
    AutoReply Save(const std::string& path);

private:
    std::unique_ptr<CCadAutoDrawing> m_drawing;
    std::unique_ptr<CCadAutoEdit> m_edit;
};
