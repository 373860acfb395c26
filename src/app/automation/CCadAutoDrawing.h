#pragma once
// The drawing object: adds figures to the current drawing, each one undo
// step, without repainting (the window's Refresh shows them).

#include "app/automation/AutoObjects.h"

#include <functional>
#include <memory>

class CCadAutoDrawingCollection;

class CCadAutoDrawing : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Drawing;
    explicit CCadAutoDrawing(AutoObjects& objects);
    ~CCadAutoDrawing() override;

    CCadAutoDrawingCollection& DrawingCollection() const { return *m_collection; }

    AutoReply AddLine(float x1, float y1, float x2, float y2);
    AutoReply AddRectangle(float x1, float y1, float x2, float y2);
    AutoReply AddLinev(CCadAutoObject* a, CCadAutoObject* b);
    AutoReply AddCircle(CCadAutoObject* centre, float radius);
    AutoReply AddCirclev(CCadAutoObject* a, CCadAutoObject* b);
    AutoReply AddSpline(CCadAutoObject* collection);
    AutoReply AddPolyLine(CCadAutoObject* collection);
    AutoReply AddCircle3(CCadAutoObject* a, CCadAutoObject* b, CCadAutoObject* c);
    // Checks the centre and adds nothing.
    AutoReply AddArc(CCadAutoObject* centre, float radius);
    AutoReply AddArc2(CCadAutoObject* a, CCadAutoObject* b);
    AutoReply AddArc3(CCadAutoObject* a, CCadAutoObject* b, CCadAutoObject* c);

private:
    // Runs the adding step on the current drawing; an error without one.
    AutoReply WithDrawing(const std::function<void(CDraw&)>& add);

    std::unique_ptr<CCadAutoDrawingCollection> m_collection;
};
