/*
 * Ties a shape object to a figure by address and serial number and checks both against the current
 * drawing at each use, so that the figure's id can be read or set by scripts.
 */
#include "app/automation/CCAdAutoShape.h"

#include "app/mcp/McpToolRunner.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "platform/text.h"

namespace {
// Compares addresses only and never reads through the figure, so a stale pointer can be passed.
bool Lists(CDraw& drawing, const CFigure* figure) {
    const int count = drawing.GetFigureCount();
    for (int i = 0; i < count; ++i)
        if (drawing.GetFigure(i) == figure) return true;
    return false;
}
} // namespace

// Reads the serial from the figure, so a non-null figure must be alive here.
void CCAdAutoShape::SetFigure(CFigure* figure) {
    m_figure = figure;
    m_serial = figure != nullptr ? figure->GetSerial() : 0;
}

CFigure* CCAdAutoShape::Figure(CDraw* drawing, bool* gone) const {
    if (gone != nullptr) *gone = false;
    if (m_figure == nullptr) return nullptr;
    // The address is compared before anything is read through it.
    if (drawing != nullptr && CFigure::IsLive(m_figure, m_serial) && Lists(*drawing, m_figure))
        return m_figure;
    if (gone != nullptr) *gone = true;
    return nullptr;
}

AutoReply CCAdAutoShape::GetFigureId() const {
    CDraw* drawing = Objects().Drawing();
    CFigure* figure = Figure(drawing);
    // Figure gives null for a null drawing too, so the drawing can be dereferenced below.
    if (figure == nullptr) return AutoReply::With(AutoValue::Text(""));
    EnsureFigureIds(*drawing);
    return AutoReply::With(AutoValue::Text(Cp1252ToUtf8(figure->GetId())));
}

AutoReply CCAdAutoShape::SetFigureId(const std::string& id) {
    if (id.empty()) {
        SetFigure(nullptr);
        return AutoReply::Done();
    }
    CDraw* drawing = Objects().Drawing();
    if (drawing == nullptr) return AutoReply::Error(kNoDrawing);
    EnsureFigureIds(*drawing);
    CFigure* figure = FindFigureById(*drawing, Utf8ToCp1252(id));
    // An unknown id leaves the earlier figure in place.
    if (figure == nullptr) return AutoReply::Error("No object has the id \"" + id + "\".");
    SetFigure(figure);
    return AutoReply::Done();
}
