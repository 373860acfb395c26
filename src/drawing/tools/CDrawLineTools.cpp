// The drawing tools of the tool controller: "Line" (chains of segments),
// the quick lines "QLine", "QPLine" and "QTLine", "Rectangle" and "Image".
// Each drags a working figure of the drawing and makes a figure from it at the
// release; a line tool whose new segment starts at the end of the figure it
// made last extends that figure instead.

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"

#include <memory>

namespace {
const char kLine[] = "Line";
const char kQLine[] = "QLine";
const char kRectangle[] = "Rectangle";
const char kImage[] = "Image";

// The tool whose working figure a step name drives: the quick lines share
// "QLine" from the press on.
std::string ToolFamily(const std::string& name) {
    if (name == "QPLine" || name == "QTLine") return kQLine;
    return name;
}
} // namespace

bool CDraw::DrawingToolDown(const std::string& name, CVector point, CDC* /*dc*/) {
    const std::string family = ToolFamily(name);
    CFigure* last = m_figureCount > 0 ? m_figures[static_cast<std::size_t>(m_figureCount - 1)] : nullptr;
    if (family == kLine) {
        m_toolPressInput = m_toolPolyline.SaveInput();
        if (m_toolLine == nullptr || last != m_toolLine) m_toolPolyline.RestartInput();
        m_toolPolyline.OnCreateButtonDown(point);
    } else if (family == kQLine) {
        m_toolPressInput = m_toolQLine1.SaveInput();
        std::string kind = "qline";
        if (name != kQLine) {
            // The reference is the hit edge of the topmost selectable figure
            // under the press; with none the segment is a plain quick line.
            for (int i = m_figureCount - 1; i >= 0; --i) {
                CFigure* figure = m_figures[static_cast<std::size_t>(i)];
                if (!IsSelectable(figure) || !figure->HitTestOutline(point)) continue;
                const std::vector<CVector> hit = figure->HitInfoAt(point);
                if (hit.size() >= 3) {
                    m_toolQLine1.SetReferenceRay(hit[0], hit[2]);
                    kind = name == "QPLine" ? "qpline" : "qtline";
                }
                break;
            }
        }
        m_toolQLine1.SetKind(kind);
        if (m_toolQLine == nullptr || last != m_toolQLine) m_toolQLine1.RestartInput();
        m_toolQLine1.OnCreateButtonDown(point);
    } else if (family == kRectangle) {
        m_toolPressInput = m_toolRect.SaveInput();
        m_toolRect.OnCreateButtonDown(point);
    } else if (family == kImage) {
        m_toolImage.OnCreateButtonDown(point);
    } else {
        return false;
    }
    m_toolStarted = true;
    m_toolPress = family;
    return true;
}

bool CDraw::DrawingToolMove(const std::string& name, bool band, CDC* dc, CVector point) {
    // Moves of a tool whose press did not reach the drawing draw nothing.
    const bool pressed = name == m_toolPress;
    auto step = [&](auto& working) {
        if (pressed) {
            working.InputPointPreview(true, point);
            working.DrawRubberBand(band ? 1u : 0u, dc, point);
        }
        return true;
    };
    if (name == kLine) return step(m_toolPolyline);
    if (name == kQLine) return step(m_toolQLine1);
    if (name == kRectangle) return step(m_toolRect);
    if (name == kImage) return step(m_toolImage);
    return false;
}

void CDraw::CancelToolPress() {
    if (m_toolPress == kLine)
        m_toolPolyline.RestoreInput(m_toolPressInput);
    else if (m_toolPress == kQLine)
        m_toolQLine1.RestoreInput(m_toolPressInput);
    else if (m_toolPress == kRectangle)
        m_toolRect.RestoreInput(m_toolPressInput);
    else if (m_toolPress == kImage)
        m_toolImage.ResetWorking();
    else if (m_toolPress == "Plane")
        m_toolRect2.RestoreInput(m_toolPressInput);
    else if (m_toolPress == "Text") {
        m_textDraft.reset();
        m_activeText = nullptr;
    }
    m_toolPress.clear();
}

namespace {
// The release of a line tool: a new figure from the working line, or, when
// the segment continued the working line's outline, the figure made last
// takes its geometry while it is still the last one in the list.
template <class Line>
void CommitLine(CDraw& drawing, Line& working, Line*& made, bool restarted, std::size_t outlineBefore) {
    CFigure* last = drawing.m_figureCount > 0
                        ? drawing.m_figures[static_cast<std::size_t>(drawing.m_figureCount - 1)]
                        : nullptr;
    if (!restarted) {
        // Nothing completed: the outline did not grow.
        if (working.GetOutlineA().size() <= outlineBefore) return;
        if (made != nullptr && last == made) {
            drawing.PushMemento(made);
            made->TakeGeometryOf(working);
            return;
        }
    }
    auto figure = std::make_unique<Line>();
    *figure = working;
    if (!drawing.AddToolFigure(figure.get(), "create line")) return;
    made = figure.release();
}
} // namespace

bool CDraw::DrawingToolUp(const std::string& name, CVector point, CDC* dc, bool click) {
    const std::string family = ToolFamily(name);
    if (family != kLine && family != kQLine && family != kRectangle && family != kImage) return false;
    // A release without the press of this tool, or a click, makes nothing.
    if (family != m_toolPress || click) {
        CancelToolPress();
        return true;
    }
    m_toolPress.clear();
    if (family == kLine) {
        const std::size_t before = m_toolPolyline.GetOutlineA().size();
        m_toolPolyline.OnCreateButtonUp(point);
        const bool restarted = m_toolPolyline.RegenerateOutline();
        CommitLine<CLine>(*this, m_toolPolyline, m_toolLine, restarted, before);
    } else if (family == kQLine) {
        const std::size_t before = m_toolQLine1.GetOutlineA().size();
        m_toolQLine1.OnCreateButtonUp(point);
        const bool restarted = m_toolQLine1.CommitSegment();
        CommitLine<CQLine>(*this, m_toolQLine1, m_toolQLine, restarted, before);
    } else if (family == kRectangle) {
        m_toolRect.OnCreateButtonUp(point);
        if (m_toolRect.RebuildOutline()) {
            std::unique_ptr<CLine> figure;
            if (m_toolVariant == "free") {
                // A plain closed line: its corners move one by one.
                std::vector<CVector> corners = m_toolRect.GetOutlineA();
                if (!corners.empty()) corners.push_back(corners.front());
                figure = std::make_unique<CLine>(corners);
            } else {
                auto rectangle = std::make_unique<CRectangle>();
                *rectangle = m_toolRect;
                figure = std::move(rectangle);
            }
            if (AddToolFigure(figure.get(), "create rectangle")) figure.release();
        }
    } else {
        m_toolImage.OnCreateButtonUp(point);
        if (m_toolImage.BuildQuadMesh() && m_toolImage.PlaceFromFileDialog(dc)) {
            auto image = std::make_unique<CImage>();
            image->CopyFrom(m_toolImage);
            if (AddToolFigure(image.get(), "create")) image.release();
        }
        m_toolImage.ResetWorking();
    }
    return true;
}

void CDraw::RestartLineInputs() {
    m_toolPolyline.RestartInput();
    m_toolQLine1.RestartInput();
    m_toolLine = nullptr;
    m_toolQLine = nullptr;
}

void CDraw::ResetPreviewFigures() {
    CancelToolPress();
    DropPendingFigure();
    RestartLineInputs();
    ResetCirclePreview();
}

void CDraw::ResetToolWorking() {
    CancelToolPress();
    RestartLineInputs();
    m_toolRect.RestoreInput(CLine::InputSnapshot{});
    m_toolRect2.RestoreInput(CLine::InputSnapshot{});
    m_toolImage.ResetWorking();
    ResetCirclePreview();
}
