// The pen tools' state machine: presses, drags and releases become the
// control points of a chain of cubic Bezier segments.

#include "figures/curves/CBezier.h"
#include "geometry/splines/BSpline.h"

#include <algorithm>

namespace {
// The pen's events: a release, a "Bezier" move and a press (a "BezierFree"
// move keeps its own flag).
void ClearEvents(bool& up, bool& move, std::uint8_t& down) {
    up = false;
    move = false;
    down = 0;
}
} // namespace

void CBezier::PenButtonDown(const CVector& point) {
    m_buttonDownFlag = 1;
    PenToolStep(point);
}

void CBezier::PenMoveBezier(bool value, const CVector& point) {
    toolMoveBezier = value;
    PenToolStep(point);
}

void CBezier::PenMoveBezierFree(bool value, const CVector& point) {
    toolMoveBezierFree = value;
    PenToolStep(point);
}

void CBezier::OnCreateButtonUp(const CVector& point) {
    toolButtonUp = true;
    PenToolStep(point);
}

void CBezier::PenToolStep(const CVector& P) {
    SettleMesh(); // the samples change below: the mesh of these first
    std::vector<CVector>& c = controlPoints;
    auto setLast = [&c, &P](std::size_t k) {
        for (std::size_t i = c.size() - std::min(k, c.size()); i < c.size(); ++i) c[i] = P;
    };
    switch (m_inputState) {
    case 1:
        if (m_buttonDownFlag && c.empty()) {
            c.assign(4, P); // the first segment
            uSampleCount = 0;
            toolMoveBezier = false;
            toolMoveBezierFree = false;
        }
        if (m_buttonDownFlag) {
            // Held from the press to the release: a drag moves the first
            // segment's handles and end anchor.
            toolAnchor = P;
            setLast(3);
        }
        if (toolButtonUp) {
            m_buttonUpFlag = 1;
            m_inputState = 2;
            ClearEvents(toolButtonUp, toolMoveBezier, m_buttonDownFlag);
        } else if (!c.empty()) {
            c.back() = P;
        }
        return;
    case 2:
        if (m_buttonDownFlag) {
            c.insert(c.end(), 3, P); // two handles and an end anchor
            toolMoveBezier = false;
            toolMoveBezierFree = false;
            m_buttonDownFlag = 0;
        } else if (toolMoveBezier && c.size() >= 5) {
            // The handles on both sides of the anchor A stay in line.
            const std::size_t e = c.size();
            const CVector A = c[e - 4];
            toolAnchor = P;
            c[e - 5] = CVector(2 * A.x - P.x, 2 * A.y - P.y, 2 * A.z - P.z, A.w);
            setLast(3);
            toolMoveBezier = false;
        } else if (toolButtonUp) {
            m_buttonUpFlag = 0;
            toolButtonUp = false;
            toolMoveBezier = false;
            MakePenKnots(static_cast<int>(c.size()), uDegree, uKnots);
        } else if (toolMoveBezierFree) {
            setLast(2);
            toolMoveBezierFree = false;
        }
        return;
    case 3:
        if (!toolMoveBezier) return;
        if (!CVector::IsNearOnScreen(P, toolAnchor)) {
            toolAnchor = P;
            m_redrawMark = 0;
            ClearEvents(toolButtonUp, toolMoveBezier, m_buttonDownFlag);
            m_inputState = 4;
        } else {
            const CVector M((toolAnchor.x + P.x) / 2, (toolAnchor.y + P.y) / 2, (toolAnchor.z + P.z) / 2,
                            toolAnchor.w);
            if (c.size() >= 3) c[c.size() - 3] = c[c.size() - 2] = M;
            ClearEvents(toolButtonUp, toolMoveBezier, m_buttonDownFlag);
            m_inputState = 5;
        }
        return;
    case 4:
    case 5:
        if (!c.empty()) c.back() = P;
        if (toolButtonUp) {
            toolAnchor = P;
            m_buttonUpFlag = m_inputState == 4 ? 1 : 0;
            ClearEvents(toolButtonUp, toolMoveBezier, m_buttonDownFlag);
            ++toolSegmentCount;
            m_inputState = m_inputState == 4 ? 2 : 6;
        }
        return;
    case 6:
        if (!m_buttonDownFlag) return;
        m_buttonUpFlag = 0;
        ClearEvents(toolButtonUp, toolMoveBezier, m_buttonDownFlag);
        m_inputState = 3;
        return;
    default: return;
    }
}

CBezier* CBezier::ResetPenTool() {
    controlPoints.clear();
    m_redrawMark = 0;
    m_inputState = 1;
    // Nothing of an abandoned press or band carries over to the next curve.
    ClearEvents(toolButtonUp, toolMoveBezier, m_buttonDownFlag);
    toolMoveBezierFree = false;
    screenPoints.clear();
    screenPointCount = 0;
    screenSplit = 0;
    return this;
}

void CBezier::EndPenCurve() {
    std::vector<CVector>& c = controlPoints;
    if (!c.empty() && m_inputState == 1 && c.size() >= 3) {
        if (c[c.size() - 1].Equals(c[c.size() - 2])) {
            c.resize(c.size() - 3); // an anchor begun but never dragged
            m_inputState = 0;
            MakePenKnots(static_cast<int>(c.size()), uDegree, uKnots);
        }
        BuildCurve(nullptr);
    }
    SetSelectState(1);
}

void CBezier::ReleaseEntryMark() {
    if (controlPoints.size() > 2) m_redrawMark = 0;
}

void CBezier::MakePenKnots(int count, int p, std::vector<double>& knots) {
    if (count < 0 || p < 1) return;
    const std::size_t exact = static_cast<std::size_t>(count) + static_cast<std::size_t>(p) + 1;
    knots.assign(std::max<std::size_t>(50, exact + 1), 0.0);
    MakePiecewiseBezierKnots(0.0, count, p, knots);
}

void CBezier::TakePenCurve(const CBezier& pen, CDC* dc) {
    SettleMesh(); // the samples change below: the mesh of these first
    controlPoints = pen.controlPoints;
    uDegree = pen.uDegree;
    m_inputState = pen.m_inputState;
    m_buttonUpFlag = pen.m_buttonUpFlag;
    MakePenKnots(static_cast<int>(controlPoints.size()), uDegree, uKnots);
    if (uSampleCount < 1) uSampleCount = 150;
    BuildCurve(dc);
}
