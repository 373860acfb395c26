// The view's stroke, fade, pen, connector and pin commands and their tools:
// the calligraphic pen (79) draws a live stroke and adds it on release; the
// two-point fades (75, 76) take a drag; the fade along a curve (77) takes
// clicks ended by Enter or a double click; the connector tool (73) shows the
// ports under the cursor and places connectors by two clicks; the Select
// tool drags an end of the one selected connector; the pin tool (74) asks
// for a name and adds a pin to the selected block.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/camera/CCAM.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/PointPath.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/commands/commands.h"
#include "view/view_rects.h"

#include <QWidget>
#include <cmath>

namespace {
constexpr unsigned kIdStraightConnector = 40352, kIdElbowConnector = 40353, kIdAddPin = 40354,
                   kIdHeadFirst = 40355, kIdHeadLast = 40362, kIdFade = 40372, kIdRadialFade = 40373,
                   kIdRemoveFade = 40374, kIdFadeAlongOutline = 40375, kIdFadeAlongCurve = 40376,
                   kIdCalligraphicPen = 40390, kIdPenSettings = 40391, kIdStrokeToOutline = 40392,
                   kIdSweep = 40393, kIdSweepTurning = 40394, kIdEditStrokePath = 40395;
constexpr int kNibLimit = 64;
constexpr COLORREF kPenStrokeColour = RGB(40, 40, 48);
} // namespace

void CCadView::LoadPen() {
    if (m_penLoaded) return;
    m_pen = CalligraphyPen::Load();
    m_penLoaded = true;
}

void CCadView::RegisterStrokeCommands() {
    CommandRegistry& commands = Commands();
    // A drawing operation on the selection; a change marks the document and redraws.
    const auto edit = [&](unsigned id, bool (CDraw::*run)()) {
        commands.AddHandler(
            CommandLevel::View, id,
            [this, run] {
                CDraw* drawing = GetDrawing();
                if (drawing == nullptr || !(drawing->*run)()) return;
                if (m_markModified) m_markModified();
                FullRedraw();
            },
            this);
    };
    const auto selected = [this] {
        const CDraw* drawing = GetDrawing();
        return drawing != nullptr ? drawing->GetSelectedCount() : 0;
    };

    // Strokes.
    edit(kIdStrokeToOutline, &CDraw::StrokeToOutline);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdStrokeToOutline, [selected](CommandUpdate& ui) { ui.Enable(selected() > 0); }, this);
    edit(kIdEditStrokePath, &CDraw::EditStrokePath);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdEditStrokePath,
        [this](CommandUpdate& ui) {
            CDraw* drawing = GetDrawing();
            ui.Enable(drawing != nullptr && drawing->CanEditStrokePath());
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdSweep, kIdSweepTurning,
        [this](unsigned id) {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr || !drawing->SweepAlongPath(id == kIdSweepTurning)) return;
            if (m_markModified) m_markModified();
            FullRedraw();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdSweep, kIdSweepTurning, [selected](CommandUpdate& ui) { ui.Enable(selected() == 2); },
        this);

    // The pen.
    commands.AddHandler(
        CommandLevel::View, kIdCalligraphicPen,
        [this] {
            LoadPen();
            m_penNib.clear();
            CDraw* drawing = GetDrawing();
            if (drawing != nullptr && drawing->GetSelectedCount() == 1 && drawing->GetFirstSelected() != nullptr) {
                const OutlinePolylines outline = drawing->GetFirstSelected()->GetOutlinePolylines();
                if (!outline.empty() && outline.front().size() > 3) {
                    const OutlinePoints& loop = outline.front();
                    if (std::fabs(loop.front().x - loop.back().x) <= 1e-6 &&
                        std::fabs(loop.front().y - loop.back().y) <= 1e-6) {
                        std::vector<PointD> points;
                        for (const CVector& p : loop) points.push_back(PointD{p.x, p.y});
                        m_penNib = SamplePathAroundCentre(points, kNibLimit);
                    }
                }
            }
            m_tool = kPenTool;
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdPenSettings,
        [this] {
            LoadPen();
            CalligraphyPen pen = m_pen;
            if (!m_askPenSettings || !m_askPenSettings(pen)) return;
            m_pen = pen;
            CalligraphyPen::Save(m_pen);
            m_tool = kPenTool;
        },
        this);

    // Fades.
    commands.AddHandler(CommandLevel::View, kIdFade, [this] { m_tool = kFadeTool; }, this);
    commands.AddHandler(CommandLevel::View, kIdRadialFade, [this] { m_tool = kRadialFadeTool; }, this);
    commands.AddHandler(
        CommandLevel::View, kIdFadeAlongCurve,
        [this] {
            m_fadePath.clear();
            m_tool = kFadePathTool;
        },
        this);
    edit(kIdRemoveFade, &CDraw::RemoveFade);
    edit(kIdFadeAlongOutline, &CDraw::FadeAlongOutline);

    // Connectors, pins and heads.
    for (unsigned id : {kIdStraightConnector, kIdElbowConnector}) {
        const int elbow = id == kIdElbowConnector ? 1 : 0;
        commands.AddHandler(
            CommandLevel::View, id,
            [this, elbow] {
                m_tool = kConnectorTool;
                m_elbowConnector = elbow;
                if (CDraw* drawing = GetDrawing()) drawing->m_connectorStarted = false;
            },
            this);
        commands.AddUpdateHandler(
            CommandLevel::View, id,
            [this, elbow](CommandUpdate& ui) { ui.SetRadio(m_tool == kConnectorTool && m_elbowConnector == elbow); },
            this);
    }
    commands.AddHandler(
        CommandLevel::View, kIdAddPin,
        [this, selected] {
            if (selected() > 0) m_tool = kPinTool;
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdAddPin,
        [this](CommandUpdate& ui) {
            const CDraw* drawing = GetDrawing();
            const CFigure* first = drawing != nullptr ? drawing->GetFirstSelected() : nullptr;
            ui.Enable(first != nullptr && first->GetClassNameRef() == "CLibS");
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdHeadFirst, kIdHeadLast,
        [this](unsigned id) {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr) return;
            const unsigned n = id - kIdHeadFirst;
            if (drawing->SetConnectorHead(n / 4 == 1, static_cast<int>(n % 4)) && m_markModified) m_markModified();
            FullRedraw();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdHeadFirst, kIdHeadLast,
        [this](CommandUpdate& ui) {
            const CDraw* drawing = GetDrawing();
            const CFigure* first = drawing != nullptr ? drawing->GetFirstSelected() : nullptr;
            ui.Enable(first != nullptr);
            if (first == nullptr) return;
            const unsigned n = ui.Id() - kIdHeadFirst;
            const int kind = n / 4 == 1 ? first->GetEndHead() : first->GetStartHead();
            ui.SetRadio(kind == static_cast<int>(n % 4));
        },
        this);
}

// ---- Mouse and keys -----------------------------------------------------------------

bool CCadView::StrokeToolDown(CDraw& drawing, CPoint point) {
    const CVector p = ClientToWorld(point);
    switch (m_tool) {
    case kPenTool:
        LoadPen();
        m_penPoints.assign(1, p);
        m_penActive = true;
        return true;
    case kFadeTool:
    case kRadialFadeTool:
        m_fadeStart = p;
        m_fadeLineShown = false;
        return true;
    case kFadePathTool: {
        const CVector logical = ClientToLogical(point);
        m_fadePath.push_back(logical);
        m_cursorPoint = logical;
        InvalidateClient(nullptr);
        return true;
    }
    case kConnectorTool:
        drawing.OnConnectorClick(p, m_elbowConnector);
        if (m_markModified && !drawing.m_connectorStarted) m_markModified();
        FullRedraw();
        return true;
    case kPinTool: {
        std::string name;
        const bool answered = m_askPinName && m_askPinName(name);
        // The dialog took the release: the press ends here.
        m_mouse.SetPressed(false);
        m_tool = 5;
        if (answered && drawing.OnPinClick(p, name) && m_markModified) m_markModified();
        FullRedraw();
        return true;
    }
    case 5: {
        const double zoom = GetZoomScale();
        const double tolerance = 12.0 * (std::isfinite(zoom) && zoom > 0 ? zoom : 1.0);
        if (!drawing.BeginConnectorEndDrag(p, tolerance)) return false;
        FullRedraw();
        return true;
    }
    default:
        return false;
    }
}

void CCadView::InvalidateConnectorOverlay(CDraw& drawing, const CRect& before) {
    // The old and the new preview, and the ports of the old and the new shape.
    CRect area = before;
    std::vector<CVector> path = drawing.ConnectorPreviewPath();
    for (const CVector& v : path) UnionPointRect(area, WorldToClient(v));
    if (!path.empty()) area = InflatedRect(area, 10, 10);
    if (!IsEmptyRect(area)) {
        AddDirtyRect(area);
        m_redraw = true;
        drawing.m_dirty = true;
        InvalidateClient(&area);
    }
}

bool CCadView::StrokeToolMove(CDraw& drawing, unsigned flags, CPoint point) {
    const bool dragEnd = drawing.IsDraggingConnectorEnd();
    const bool overlay = m_tool == kConnectorTool || dragEnd;
    if (overlay || m_connectorOverlay) {
        CFigure* const oldShape = drawing.m_hoverShape;
        const CRect before = CDraw::ConnectorPreviewRect();
        drawing.m_showPorts = overlay;
        bool changed = m_connectorOverlay != overlay;
        m_connectorOverlay = overlay;
        if (overlay) changed = drawing.HoverPorts(ClientToWorld(point)) || changed;
        if (!overlay) drawing.m_hoverShape = nullptr;
        if (changed) InvalidateFigures({oldShape, drawing.m_hoverShape});
        if (overlay && (drawing.m_connectorStarted || dragEnd)) InvalidateConnectorOverlay(drawing, before);
        if (overlay) return true;
    }
    switch (m_tool) {
    case kPenTool: {
        if (!m_penActive || !(flags & MK_LBUTTON)) return true;
        const CVector p = ClientToWorld(point);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true;
        const CVector& last = m_penPoints.back();
        if (std::fabs(last.x - p.x) < 1e-9 && std::fabs(last.y - p.y) < 1e-9) return true;
        m_penPoints.push_back(p);
        InvalidateClient(nullptr);
        return true;
    }
    case kFadeTool:
    case kRadialFadeTool: {
        if (!m_mouse.IsPressed()) return true;
        if (m_fadeLineShown) DrawFadeLine(); // the old line goes
        m_fadeLine[0] = WorldToClient(m_fadeStart);
        m_fadeLine[1] = point;
        DrawFadeLine();
        m_fadeLineShown = true;
        return true;
    }
    case kFadePathTool:
        if (m_fadePath.empty()) return true;
        m_cursorPoint = ClientToLogical(point);
        InvalidateClient(nullptr);
        return true;
    case kPinTool:
        return true;
    default:
        return false;
    }
}

void CCadView::DrawFadeLine() {
    // Drawn twice on the window, the XOR line is gone.
    auto dc = GetPreparedDC();
    CPoint ends[2] = {m_fadeLine[0], m_fadeLine[1]};
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->SetROP2(R2_NOTXORPEN);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const CPen old = dc->SelectObject(pen);
    dc->MoveTo(ends[0]);
    dc->LineTo(ends[1]);
    dc->SelectObject(old);
    dc->RestoreDC(saved);
}

bool CCadView::StrokeToolUp(CDraw& drawing, CPoint point) {
    if (drawing.IsDraggingConnectorEnd()) {
        m_mouse.SetPressed(false);
        m_connectorOverlay = false;
        if (drawing.EndConnectorEndDrag(ClientToWorld(point)) && m_markModified) m_markModified();
        FullRedraw();
        return true;
    }
    switch (m_pressTool) {
    case kPenTool: {
        m_mouse.SetPressed(false);
        if (!m_penActive) return true;
        m_penActive = false;
        const std::vector<CVector> points = std::move(m_penPoints);
        m_penPoints.clear();
        if (points.size() >= 2) {
            std::vector<PointD> centre;
            for (const CVector& v : points) centre.push_back(PointD{v.x, v.y});
            StrokeRecipeData recipe;
            recipe.path = PolylineToBezier(centre);
            recipe.width = m_pen.width;
            recipe.angle = m_pen.angle;
            recipe.hairline = m_pen.hairline;
            recipe.taper = m_pen.taper;
            recipe.smoothing = 0;
            if (!m_penNib.empty()) {
                // A nib of its own shape is swept as a tip.
                recipe.kind = StrokeRecipeData::kTip;
                recipe.tip = m_penNib;
                recipe.tipTaper = m_pen.taper;
            }
            if (drawing.AddStrokeFigure(recipe, 0xFFFFFFFFu) != nullptr && m_markModified) m_markModified();
        }
        FullRedraw();
        return true;
    }
    case kFadeTool:
    case kRadialFadeTool: {
        m_mouse.SetPressed(false);
        if (m_fadeLineShown) DrawFadeLine();
        m_fadeLineShown = false;
        if (drawing.ApplyTwoPointFade(m_pressTool == kRadialFadeTool, m_fadeStart, ClientToWorld(point)) &&
            m_markModified)
            m_markModified();
        m_tool = 5;
        m_subMode = 12;
        FullRedraw();
        return true;
    }
    case kFadePathTool:
    case kConnectorTool:
    case kPinTool:
        m_mouse.SetPressed(false);
        return true;
    default:
        return false;
    }
}

bool CCadView::StrokeToolKey(unsigned key) {
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    if (m_tool == kFadePathTool) {
        FinishFadePath(key == VK_RETURN);
        return true;
    }
    if (m_tool == kConnectorTool && key == VK_ESCAPE) {
        if (CDraw* drawing = GetDrawing(); drawing != nullptr && drawing->m_connectorStarted) {
            drawing->m_connectorStarted = false;
            FullRedraw();
        }
        return false;
    }
    return false;
}

void CCadView::FinishFadePath(bool apply) {
    CDraw* drawing = GetDrawing();
    const std::vector<CVector> path = std::move(m_fadePath);
    m_fadePath.clear();
    if (apply && drawing != nullptr && drawing->ApplyFadePath(path) && m_markModified) m_markModified();
    m_tool = 5;
    m_subMode = 12;
    FullRedraw();
}

// ---- The live pen stroke ---------------------------------------------------------------

void CCadView::DrawPenStroke(CDC* dc) {
    if (dc == nullptr || m_penPoints.size() < 2) return;
    const OutlineSet outline = BuildPenOutline(m_penPoints, true);
    std::vector<CPoint> points;
    std::vector<int> counts;
    for (const std::vector<PointD>& polygon : outline) {
        if (polygon.size() < 3) continue;
        for (const PointD& p : polygon) points.push_back(CVector(p.x, p.y, 0, 1).ToScreenPoint());
        counts.push_back(static_cast<int>(polygon.size()));
    }
    if (counts.empty()) return;
    CBrush brush;
    brush.CreateSolidBrush(kPenStrokeColour);
    const CBrush oldBrush = dc->SelectObject(brush);
    const CPen oldPen = dc->SelectObject(CPen::Stock(NULL_PEN));
    const int oldMode = dc->SetPolyFillMode(WINDING);
    dc->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
    dc->SetPolyFillMode(oldMode);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
