// The view's stroke, fade, pen, connector and pin commands and their tools:
// the calligraphic pen draws a live stroke and adds it on release; the
// two-point fades take a drag; the fade along a curve takes clicks ended by
// Enter or a double click; the connector tool shows the ports under the
// cursor and places connectors by two clicks; the Select tool drags an end
// of the one selected connector; the pin tool asks for a name and adds a pin
// to the selected block.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/camera/CCAM.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/PointPath.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/view_rects.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// Bounds the nib taken from a selected shape. UpdatePenPieces makes a hull of twice the nib's
// points for each segment, so this number also bounds the work done per mouse move.
constexpr int kNibLimit = 64;
// Colours the live stroke only; the figure added on release gets its colour from the argument to
// AddStrokeFigure.
constexpr COLORREF kPenStrokeColour = RGB(40, 40, 48);
} // namespace

// Reads the saved pen on first use and not again, so later calls cannot overwrite settings changed
// in the dialog. Code that reads m_pen from a command or a press calls this first.
void CCadView::LoadPen() {
    if (m_penLoaded) return;
    m_pen = CalligraphyPen::Load();
    m_penLoaded = true;
}

void CCadView::RegisterStrokeCommands() {
    CommandRegistry& commands = Commands();
    // A drawing operation on the selection; a change marks the document and redraws.
    const auto edit = [&](unsigned id, bool (CDraw::*run)()) {
        // The handler runs long after this function has returned, so it copies `run` and `this`
        // and holds no reference to the locals here.
        commands.AddHandler(
            CommandLevel::View, id,
            [this, run] {
                CDraw* drawing = GetDrawing();
                // A null drawing or an operation that returns false leaves the document unmarked
                // and skips the redraw.
                if (drawing == nullptr || !(drawing->*run)()) return;
                if (m_markModified) m_markModified();
                FullRedraw();
            },
            this);
    };
    // Gives 0 without a drawing, so the update handlers that copy it disable their commands then
    // too.
    const auto selected = [this] {
        const CDraw* drawing = GetDrawing();
        return drawing != nullptr ? drawing->GetSelectedCount() : 0;
    };

    // Strokes.
    edit(kIdShapeStrokeToOutline, &CDraw::StrokeToOutline);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdShapeStrokeToOutline,
        [selected](CommandUpdate& ui) { ui.Enable(selected() > 0); }, this);
    edit(kIdShapeEditStrokePath, &CDraw::EditStrokePath);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdShapeEditStrokePath,
        [this](CommandUpdate& ui) {
            CDraw* drawing = GetDrawing();
            ui.Enable(drawing != nullptr && drawing->CanEditStrokePath());
        },
        this);
    // One handler serves both ids of the range; the id that arrives decides whether the swept
    // shape turns.
    commands.AddHandler(
        CommandLevel::View, kIdShapeSweepAlongPath, kIdShapeSweepAlongPathTurning,
        [this](unsigned id) {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr || !drawing->SweepAlongPath(id == kIdShapeSweepAlongPathTurning)) return;
            if (m_markModified) m_markModified();
            FullRedraw();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdShapeSweepAlongPath, kIdShapeSweepAlongPathTurning,
        [selected](CommandUpdate& ui) { ui.Enable(selected() == 2); }, this);

    // The pen.
    commands.AddHandler(
        CommandLevel::View, kIdDrawCalligraphicPen,
        [this] {
            LoadPen();
            // The nib is chosen anew each time the command runs. Unless exactly one figure with a
            // closed outline is selected it stays empty, and the pen's own rectangle is used
            // instead.
            m_penNib.clear();
            CDraw* drawing = GetDrawing();
            if (drawing != nullptr && drawing->GetSelectedCount() == 1 && drawing->GetFirstSelected() != nullptr) {
                const OutlinePolylines outline = drawing->GetFirstSelected()->GetOutlinePolylines();
                // A closed loop repeats its first point at the end, so a triangle has 4 points; 3
                // or fewer enclose no area. Only the first outline is used as the nib.
                if (!outline.empty() && outline.front().size() > 3) {
                    const OutlinePoints& loop = outline.front();
                    if (std::fabs(loop.front().x - loop.back().x) <= 1e-6 &&
                        std::fabs(loop.front().y - loop.back().y) <= 1e-6) {
                        std::vector<PointD> points;
                        for (const CVector& p : loop) points.push_back(PointD{p.x, p.y});
                        // The nib has to be relative to its centre, because UpdatePenPieces adds
                        // its points to each pen position as offsets.
                        m_penNib = SamplePathAroundCentre(points, kNibLimit);
                    }
                }
            }
            m_tool = ViewTool::Pen;
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdDrawCalligraphicPenSettings,
        [this] {
            LoadPen();
            // The dialog edits a copy, so Cancel leaves both m_pen and the saved settings as they
            // were.
            CalligraphyPen pen = m_pen;
            if (!m_askPenSettings || !m_askPenSettings(pen)) return;
            m_pen = pen;
            CalligraphyPen::Save(m_pen);
            m_tool = ViewTool::Pen;
        },
        this);

    // Fades.
    commands.AddHandler(CommandLevel::View, kIdModifyFade, [this] { m_tool = ViewTool::Fade; }, this);
    commands.AddHandler(
        CommandLevel::View, kIdModifyRadialFade, [this] { m_tool = ViewTool::RadialFade; }, this);
    commands.AddHandler(
        CommandLevel::View, kIdModifyFadeAlongCurve,
        [this] {
            // Points left from an earlier, unfinished path would otherwise become the start of the
            // new one.
            m_fadePath.clear();
            m_tool = ViewTool::FadePath;
        },
        this);
    edit(kIdModifyRemoveFade, &CDraw::RemoveFade);
    edit(kIdModifyFadeAlongOutline, &CDraw::FadeAlongOutline);

    // Connectors, pins and heads.
    for (unsigned id : {kIdDrawStraightConnector, kIdDrawElbowConnector}) {
        const int elbow = id == kIdDrawElbowConnector ? 1 : 0;
        commands.AddHandler(
            CommandLevel::View, id,
            [this, elbow] {
                m_tool = ViewTool::Connector;
                m_elbowConnector = elbow;
                // Choosing either connector command drops a half-placed connector, so the next
                // click counts as a first click.
                if (CDraw* drawing = GetDrawing()) drawing->m_connectorStarted = false;
            },
            this);
        commands.AddUpdateHandler(
            CommandLevel::View, id,
            [this, elbow](CommandUpdate& ui) {
                ui.SetRadio(m_tool == ViewTool::Connector && m_elbowConnector == elbow);
            },
            this);
    }
    commands.AddHandler(
        CommandLevel::View, kIdDrawAddPin,
        [this, selected] {
            // With nothing selected the current tool stays, since a pin needs a block to belong
            // to.
            if (selected() > 0) m_tool = ViewTool::Pin;
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdDrawAddPin,
        [this](CommandUpdate& ui) {
            const CDraw* drawing = GetDrawing();
            const CFigure* first = drawing != nullptr ? drawing->GetFirstSelected() : nullptr;
            ui.Enable(first != nullptr && first->GetClassNameRef() == "CLibS");
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdConnectorHeadFirst, kIdConnectorHeadLast,
        [this](unsigned id) {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr) return;
            // The range holds two groups of four: offsets 0 to 3 set the start head, 4 to 7 the
            // end head, and the remainder is the head kind. Offset 6 gives 6 / 4 = 1, the end, and
            // 6 % 4 = 2, kind 2. The update handler below decodes its id the same way, so the two
            // must change together.
            const unsigned n = id - kIdConnectorHeadFirst;
            if (drawing->SetConnectorHead(n / 4 == 1, static_cast<int>(n % 4)) && m_markModified) m_markModified();
            FullRedraw();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdConnectorHeadFirst, kIdConnectorHeadLast,
        [this](CommandUpdate& ui) {
            const CDraw* drawing = GetDrawing();
            const CFigure* first = drawing != nullptr ? drawing->GetFirstSelected() : nullptr;
            ui.Enable(first != nullptr);
            // Must come before the head is read: without a selection there is no figure to ask.
            if (first == nullptr) return;
            const unsigned n = ui.Id() - kIdConnectorHeadFirst;
            const int kind = n / 4 == 1 ? first->GetEndHead() : first->GetStartHead();
            ui.SetRadio(kind == static_cast<int>(n % 4));
        },
        this);
}

// ---- Mouse and keys -----------------------------------------------------------------

bool CCadView::StrokeToolDown(CDraw& drawing, CPoint point) {
    const CVector p = ClientToWorld(point);
    // True means the press is used up here; false leaves it to the caller, as for a Select press
    // that misses a connector end.
    switch (m_tool) {
    case ViewTool::Pen:
        LoadPen();
        // The stroke starts with a single point, which StrokeToolMove relies on when it reads
        // back(). DrawPenStroke shows nothing until there is a second one.
        m_penPoints.assign(1, p);
        // The cached pieces must go with the old points. UpdatePenPieces compares only where
        // pieces end, so a new stroke that shared its second point with the old one would keep a
        // piece with the wrong start.
        m_penPieces.clear();
        m_penPieceEnds.clear();
        m_penActive = true;
        return true;
    case ViewTool::Fade:
    case ViewTool::RadialFade:
        m_fadeStart = p;
        // No line is on the window yet; were this still true, the first move would draw a stray
        // line while trying to erase one.
        m_fadeLineShown = false;
        return true;
    case ViewTool::FadePath: {
        // This path is kept in logical coordinates, unlike the pen and two-point fade tools, which
        // keep world coordinates.
        const CVector logical = ClientToLogical(point);
        m_fadePath.push_back(logical);
        m_cursorPoint = logical;
        InvalidateClient(nullptr);
        return true;
    }
    case ViewTool::Connector:
        drawing.OnConnectorClick(p, m_elbowConnector);
        // While the connector still waits for its second click the document is not marked as
        // changed.
        if (m_markModified && !drawing.m_connectorStarted) m_markModified();
        FullRedraw();
        return true;
    case ViewTool::Pin: {
        std::string name;
        const bool answered = m_askPinName && m_askPinName(name);
        // The dialog took the release: the press ends here.
        m_mouse.SetPressed(false);
        // The command places at most one pin: the view returns to Select whether the dialog was
        // answered or cancelled.
        m_tool = ViewTool::Select;
        if (answered && drawing.OnPinClick(p, name) && m_markModified) m_markModified();
        FullRedraw();
        return true;
    }
    case ViewTool::Select: {
        const double zoom = GetZoomScale();
        // The grab distance follows the zoom scale: a scale of 0.5 gives 6, and a zero, negative
        // or non-finite scale falls back to 12.
        const double tolerance = 12.0 * (std::isfinite(zoom) && zoom > 0 ? zoom : 1.0);
        if (!drawing.BeginConnectorEndDrag(p, tolerance)) return false;
        FullRedraw();
        return true;
    }
    default:
        return false;
    }
}

// Repaints only what the connector preview touches. The caller reads `before` ahead of updating
// the hover, so the old preview is erased along with the new one being drawn.
void CCadView::InvalidateConnectorOverlay(CDraw& drawing, const CRect& before) {
    // The old and the new preview, and the ports of the old and the new shape.
    CRect area = before;
    std::vector<CVector> path = drawing.ConnectorPreviewPath();
    for (const CVector& v : path) UnionPointRect(area, WorldToClient(v));
    // The margin of 10 is added only when there is a new path; with an empty path the old
    // rectangle alone is repainted.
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
    const bool overlay = m_tool == ViewTool::Connector || dragEnd;
    // The second test gives one more pass after the overlay has ended, which hides the ports and
    // forgets the hovered shape. That pass does not return here, so the current tool still gets
    // its move.
    if (overlay || m_connectorOverlay) {
        CFigure* const oldShape = drawing.m_hoverShape;
        const CRect before = CDraw::ConnectorPreviewRect();
        drawing.m_showPorts = overlay;
        bool changed = m_connectorOverlay != overlay;
        m_connectorOverlay = overlay;
        // HoverPorts stands on the left of `||` so that it runs on every overlay move; on the
        // right it would be skipped whenever `changed` was already true.
        if (overlay) changed = drawing.HoverPorts(ClientToWorld(point)) || changed;
        if (!overlay) drawing.m_hoverShape = nullptr;
        // Both shapes are repainted, the old one to lose its ports and the new one to show them.
        // Either entry can be null.
        if (changed) InvalidateFigures({oldShape, drawing.m_hoverShape});
        if (overlay && (drawing.m_connectorStarted || dragEnd)) InvalidateConnectorOverlay(drawing, before);
        if (overlay) return true;
    }
    switch (m_tool) {
    case ViewTool::Pen: {
        // The move counts as handled even without a stroke, so no other tool reacts to it while
        // the pen is chosen.
        if (!m_penActive || !(flags & MK_LBUTTON)) return true;
        const CVector p = ClientToWorld(point);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true;
        const CVector& last = m_penPoints.back();
        // Repeated positions are dropped, as they would add segments of no length to the preview
        // and to the curve fit on release.
        if (std::fabs(last.x - p.x) < 1e-9 && std::fabs(last.y - p.y) < 1e-9) return true;
        m_penPoints.push_back(p);
        InvalidateClient(nullptr);
        return true;
    }
    case ViewTool::Fade:
    case ViewTool::RadialFade: {
        if (!m_mouse.IsPressed()) return true;
        // Erasing needs the very end points that were drawn, so it has to happen before m_fadeLine
        // is overwritten.
        if (m_fadeLineShown) DrawFadeLine(); // the old line goes
        // The start is kept in world coordinates and converted on each move, so it stays on its
        // spot in the drawing if the view changes during the drag.
        m_fadeLine[0] = WorldToClient(m_fadeStart);
        m_fadeLine[1] = point;
        DrawFadeLine();
        m_fadeLineShown = true;
        return true;
    }
    case ViewTool::FadePath:
        if (m_fadePath.empty()) return true;
        m_cursorPoint = ClientToLogical(point);
        InvalidateClient(nullptr);
        return true;
    case ViewTool::Pin:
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
    // m_fadeLine holds client pixels, so the prepared mapping is switched off for this line and
    // brought back by RestoreDC.
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    // With a black pen this mode inverts the pixels beneath, so a second pass over the same line
    // restores them.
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
    // Tested ahead of the switch, because such a drag runs under the Select tool, which the switch
    // leaves to the caller.
    if (drawing.IsDraggingConnectorEnd()) {
        m_mouse.SetPressed(false);
        m_connectorOverlay = false;
        // A click on the end leaves it as it is.
        if (m_lastClick)
            drawing.CancelConnectorEndDrag();
        else if (drawing.EndConnectorEndDrag(ClientToWorld(point)) && m_markModified)
            m_markModified();
        FullRedraw();
        return true;
    }
    // The tool of the press decides, not m_tool: a pin press has already set m_tool back to Select
    // by the time of the release.
    switch (m_pressTool) {
    case ViewTool::Pen: {
        m_mouse.SetPressed(false);
        if (!m_penActive) return true;
        m_penActive = false;
        const std::vector<CVector> points = std::move(m_penPoints);
        // A moved-from vector has no guaranteed content. Emptying it also makes DrawPenStroke stop
        // showing the live stroke.
        m_penPoints.clear();
        // A click without a drag leaves one point and adds no figure.
        if (points.size() >= 2) {
            std::vector<PointD> centre;
            for (const CVector& v : points) centre.push_back(PointD{v.x, v.y});
            StrokeRecipeData recipe;
            // The figure keeps a fitted curve of the centre line plus the pen's values, not the
            // hull pieces that were shown during the drag.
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
        // The tool stays Pen, so strokes can follow one another; the fades below return to Select
        // after one use.
        FullRedraw();
        return true;
    }
    case ViewTool::Fade:
    case ViewTool::RadialFade: {
        m_mouse.SetPressed(false);
        // The line is erased while its stored ends still match what is on the window, before the
        // fade changes the drawing.
        if (m_fadeLineShown) DrawFadeLine();
        m_fadeLineShown = false;
        if (drawing.ApplyTwoPointFade(m_pressTool == ViewTool::RadialFade, m_fadeStart,
                                      ClientToWorld(point)) &&
            m_markModified)
            m_markModified();
        m_tool = ViewTool::Select;
        m_subMode = 12;
        FullRedraw();
        return true;
    }
    case ViewTool::FadePath:
    case ViewTool::Connector:
    case ViewTool::Pin:
        // These tools do their work on the press, so the release only ends it.
        m_mouse.SetPressed(false);
        return true;
    default:
        return false;
    }
}

// Returns true only when the key ended a fade path. Escape also drops a half-placed connector, yet
// returns false so that the caller can still act on the key.
bool CCadView::StrokeToolKey(unsigned key) {
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    if (m_tool == ViewTool::FadePath) {
        FinishFadePath(key == VK_RETURN);
        return true;
    }
    if (m_tool == ViewTool::Connector && key == VK_ESCAPE) {
        if (CDraw* drawing = GetDrawing(); drawing != nullptr && drawing->m_connectorStarted) {
            drawing->m_connectorStarted = false;
            FullRedraw();
        }
        return false;
    }
    return false;
}

// Ends the path for Enter (apply) and Escape alike. The points are taken out and the tool returns
// to Select in both cases; the document is marked only if ApplyFadePath reports success.
void CCadView::FinishFadePath(bool apply) {
    CDraw* drawing = GetDrawing();
    const std::vector<CVector> path = std::move(m_fadePath);
    m_fadePath.clear();
    if (apply && drawing != nullptr && drawing->ApplyFadePath(path) && m_markModified) m_markModified();
    m_tool = ViewTool::Select;
    m_subMode = 12;
    FullRedraw();
}

// ---- The live pen stroke ---------------------------------------------------------------

namespace {
// The convex hull of the points (Andrew's monotone chain), counter-clockwise.
std::vector<PointD> Hull(std::vector<PointD> points) {
    // The chain needs the points from left to right, with ties in x ordered by y.
    std::sort(points.begin(), points.end(),
              [](const PointD& a, const PointD& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    // Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Zero means the three lie on
    // one line.
    const auto cross = [](const PointD& o, const PointD& a, const PointD& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The lower and the upper chain hold at most all the points each, so twice the count is
    // enough.
    std::vector<PointD> hull(2 * points.size());
    std::size_t k = 0;
    // Builds the lower chain, removing the last point while it makes no left turn; `<= 0` also
    // removes duplicates and points along an edge. For the unit square, (0,1) goes when (1,0)
    // arrives, leaving (0,0), (1,0), (1,1).
    for (const PointD& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // Walks back for the upper chain. It begins at the last point but one, as the last already
    // ends the lower chain, and `lower` keeps that chain from being popped. The square continues
    // with (0,1) and then (0,0).
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The walk ends on the starting point again, so the repeat is cut off: the square keeps 4 of 5
    // entries. Points exactly on one line leave only 2.
    hull.resize(k - 1);
    return hull;
}
} // namespace

// Brings the cached pieces in step with m_penPoints, one convex piece per segment. Since a drag
// only appends points, a move normally builds just the newest pieces.
void CCadView::UpdatePenPieces() {
    // Pieces stay while the points they were made from do; a piece starts at
    // the end of the one before it, and the press empties them.
    std::size_t kept = 0;
    // Piece k ends at point k + 1. With 5 points and 3 matching pieces, `kept` becomes 3 and only
    // the segment from point 3 to point 4 is built.
    while (kept < m_penPieces.size() && kept + 1 < m_penPoints.size() &&
           m_penPieceEnds[kept].x == m_penPoints[kept + 1].x && m_penPieceEnds[kept].y == m_penPoints[kept + 1].y)
        ++kept;
    m_penPieces.resize(kept);
    m_penPieceEnds.resize(kept);
    // The nib around its centre: the pen's own rectangle (width by its
    // thinnest line, turned by its angle), or the chosen shape.
    std::vector<PointD> nib = m_penNib;
    if (nib.empty()) {
        // The pen angle is in degrees, while cos and sin take radians.
        const double a = m_pen.angle * 3.14159265358979 / 180.0;
        const double ux = std::cos(a) * m_pen.width / 2, uy = std::sin(a) * m_pen.width / 2;
        // The hairline is a fraction of the width, and a negative one counts as 0. Width 10,
        // hairline 0.2 and angle 0 give u = (5, 0) and v = (0, 1), so the corners are (5, 1), (-5,
        // 1), (-5, -1) and (5, -1).
        const double thin = std::max(m_pen.hairline * m_pen.width, 0.0) / 2;
        const double vx = -std::sin(a) * thin, vy = std::cos(a) * thin;
        nib = {{ux + vx, uy + vy}, {-ux + vx, -uy + vy}, {-ux - vx, -uy - vy}, {ux - vx, uy - vy}};
    }
    for (std::size_t i = kept; i + 1 < m_penPoints.size(); ++i) {
        const CVector& a = m_penPoints[i];
        const CVector& b = m_penPoints[i + 1];
        std::vector<PointD> corners;
        corners.reserve(2 * nib.size());
        // A convex nib moved along a straight line covers exactly the hull of its two end
        // positions, so both copies go into one point set.
        for (const PointD& n : nib) {
            corners.push_back(PointD{a.x + n.x, a.y + n.y});
            corners.push_back(PointD{b.x + n.x, b.y + n.y});
        }
        m_penPieces.push_back(Hull(std::move(corners)));
        // Pushed together with its piece, because the two lists are matched by index.
        m_penPieceEnds.push_back(b);
    }
}

// ---- The live pen stroke ---------------------------------------------------------------

void CCadView::DrawPenStroke(CDC* dc) {
    if (dc == nullptr || m_penPoints.size() < 2) return;
    // Each segment's sweep filled in one call: overlapping pieces of one
    // colour show as their union, without computing it on every move.
    UpdatePenPieces();
    std::vector<CPoint> points;
    std::vector<int> counts;
    for (const std::vector<PointD>& polygon : m_penPieces) {
        // A nib without thickness moved along its own line gives a hull of 2 points, which has no
        // area to fill. Skipping it before either list grows keeps the counts in step with the
        // points.
        if (polygon.size() < 3) continue;
        for (const PointD& p : polygon) points.push_back(CVector(p.x, p.y, 0, 1).ToScreenPoint());
        counts.push_back(static_cast<int>(polygon.size()));
    }
    if (counts.empty()) return;
    CBrush brush;
    brush.CreateSolidBrush(kPenStrokeColour);
    const CBrush oldBrush = dc->SelectObject(brush);
    // Without a pen the pieces get no outlines, so their seams do not show inside the stroke.
    const CPen oldPen = dc->SelectObject(CPen::Stock(NULL_PEN));
    // Hull turns all pieces the same way, so winding fill keeps overlaps solid; alternate fill
    // would leave holes where two pieces overlap.
    const int oldMode = dc->SetPolyFillMode(WINDING);
    dc->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
    dc->SetPolyFillMode(oldMode);
    // The old pen and brush go back before `brush` is destroyed at the end of the function.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
