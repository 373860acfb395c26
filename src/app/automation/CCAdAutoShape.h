#pragma once
// The shape object: a handle on one figure of the drawing. It keeps the
// figure's address and serial number and never reads the figure unless the
// current drawing still lists it with that serial, so a deleted figure is
// never touched.

#include "app/automation/AutoObjects.h"

#include <cstdint>

class CCAdAutoShape : public CCadAutoObject {
public:
    static constexpr AutoKind kKind = AutoKind::Shape;
    explicit CCAdAutoShape(AutoObjects& objects) : CCadAutoObject(objects, kKind) {}

    // No figure (null), or the figure, which must be in the drawing's list.
    void SetFigure(CFigure* figure);
    bool HasFigure() const { return m_figure != nullptr; }
    // The figure when the drawing still lists it; null without one, and with
    // gone set when it had one that the drawing no longer lists.
    CFigure* Figure(CDraw* drawing, bool* gone = nullptr) const;

    // The property "figure": the figure's id ("" without a live one), and a
    // write by id of a figure of the current drawing ("" for none); UTF-8.
    AutoReply GetFigureId() const;
    AutoReply SetFigureId(const std::string& id);

private:
    CFigure* m_figure = nullptr;
    std::uint64_t m_serial = 0;
};
