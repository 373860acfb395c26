// The circle, ellipse and arc tools of the tool controller: "Circle",
// "2DotCircle", "3DotCircle", "Ellipse", "Arc", "2DotArc", "3DotArc" and
// "3DotArc2". Each drives one of the drawing's two preview circles; the
// finishing release adds a copy of the preview to the drawing.

#include "drawing/CDraw.h"
#include "figures/circles/CircleTracks.h"

#include <cmath>
#include <memory>

namespace {

bool IsCircleTool(const std::string& name) {
    return name == "Circle" || name == "2DotCircle" || name == "3DotCircle" || name == "Ellipse";
}
bool IsArcTool(const std::string& name) {
    return name == "Arc" || name == "2DotArc" || name == "3DotArc" || name == "3DotArc2";
}
// The tools that count three clicks.
bool IsThreeClickTool(const std::string& name) {
    return name == "3DotCircle" || name == "Ellipse" || name == "Arc" || name == "3DotArc" || name == "3DotArc2";
}

// Whether every working point of the preview is finite.
bool FinitePoints(const CCercle& preview) {
    if (preview.controlPoints.size() < 2) return false;
    for (const CVector& p : preview.controlPoints)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w)) return false;
    return true;
}

} // namespace

std::string& CDraw::PreviousCircleTool() {
    static std::string name;
    return name;
}

std::string& CDraw::PreviousArcTool() {
    static std::string name;
    return name;
}

bool CDraw::CurveToolDown(const std::string& name, CVector point) {
    if (IsCircleTool(name)) {
        std::string& previous = PreviousCircleTool();
        if (name == "Circle" || name == "2DotCircle" || name != previous) m_toolCircle.clickCount = 0;
        previous = name;
        m_toolCircle.OnCreateButtonDown(point);
    } else if (IsArcTool(name)) {
        std::string& previous = PreviousArcTool();
        if (name == "2DotArc" || name != previous) m_toolArc.clickCount = 0;
        previous = name;
        m_toolArc.OnCreateButtonDown(point);
    } else {
        return false;
    }
    // The band of an earlier press went with the redraw at its release.
    CCercle& preview = IsCircleTool(name) ? m_toolCircle : m_toolArc;
    preview.SetFullCircle();
    // A new run starts with no preview.
    if (preview.clickCount == 0) m_toolPreview = false;
    m_toolStarted = true;
    m_toolPress = name;
    return true;
}

bool CDraw::CurveToolMove(const std::string& name, bool band, CDC* dc, CVector point) {
    bool made = false;
    if (name == "Circle")
        made = TrackCircle(m_toolCircle, band, dc, point);
    else if (name == "2DotCircle")
        made = TrackCircle2Points(m_toolCircle, band, dc, point);
    else if (name == "3DotCircle")
        made = TrackCircle3Points(m_toolCircle, band, dc, point);
    else if (name == "Ellipse")
        made = TrackEllipse(m_toolCircle, band, dc, point);
    else if (name == "Arc")
        made = TrackArc(m_toolArc, band, dc, point);
    else if (name == "2DotArc")
        made = TrackArc2Points(m_toolArc, band, dc, point);
    else if (name == "3DotArc")
        made = TrackArc3Points(m_toolArc, band, dc, point);
    else if (name == "3DotArc2")
        made = TrackArcStartCentreEnd(m_toolArc, band, dc, point);
    else
        return false;
    // A three-point preview without a centre keeps its last curve.
    const bool keeps = (name == "3DotCircle" || name == "3DotArc") && !made &&
                       (name == "3DotCircle" ? m_toolCircle : m_toolArc).clickCount == 2;
    if (!keeps) m_toolPreview = made;
    return true;
}

bool CDraw::CurveToolUp(const std::string& name, CDC* dc) {
    const bool circle = IsCircleTool(name);
    if (!circle && !IsArcTool(name)) return false;
    CCercle& preview = circle ? m_toolCircle : m_toolArc;
    const bool pressed = name == m_toolPress;
    m_toolPress.clear();
    bool finish = false;
    if (!pressed) {
        // A release without the press of this tool makes nothing.
        preview.clickCount = 0;
    } else if (IsThreeClickTool(name)) {
        finish = preview.AdvanceClick();
    } else {
        finish = m_toolPreview;
    }
    if (finish && m_toolPreview && FinitePoints(preview)) {
        std::string tag = name;
        std::string undoName = "create arc";
        if (circle) {
            tag = name == "Ellipse" ? "Ellipse" : "Circle";
            undoName = name == "Ellipse" ? "create ellipse" : "create circle";
        } else if (name == "2DotArc") {
            undoName = "create 2p arc";
        }
        preview.SetTag(tag);
        preview.Rebuild(dc);
        auto figure = std::make_unique<CCercle>();
        CCercle::CopyCircle(*figure, preview);
        if (!circle) {
            figure->SetLayer(m_currentLayer);
            MarkStrokeByLayer(figure.get());
            figure->PublishCenter();
        }
        if (AddToolFigure(figure.get(), undoName)) figure.release();
    }
    if (finish || (pressed && !m_toolPreview && !IsThreeClickTool(name))) {
        preview.clickCount = 0;
        preview.SetFullCircle();
    }
    m_toolPreview = false;
    return true;
}

void CDraw::ResetCirclePreview() {
    for (CCercle* preview : {&m_toolCircle, &m_toolArc}) {
        preview->clickCount = 0;
        preview->SetFullCircle();
    }
    m_toolPreview = false;
}
