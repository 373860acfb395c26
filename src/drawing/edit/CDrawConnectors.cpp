// The connector tool: clicks that place a connector's two ends on ports,
// shapes or free points, the ports shown under the cursor, the preview, the
// drag of a selected connector's end, junction dots, line heads, and pins
// added to blocks.
//
// A connector is a line marked as one; each end tied to a shape or another
// connector is a "Connector" constraint held in the line's own list, so the
// line's "create" entry keeps them (undo takes them away with the line, redo
// ties it again) and a deleted shape only loses its end.

#include "drawing/CDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drawing/OutlineGeometry.h"
#include "drawing/display/PageFrame.h"
#include "drawing/snap/constraints/ConnectorRoute.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/camera/CCAM.h"
#include "figures/constraints/CConstraint.h"
#include "platform/gdi/CDC.h"

namespace {

// COLORREF holds its bytes as 0x00BBGGRR, so this is red 0, green 0x78, blue 0xD7, a blue;
// kPortColour read the same way is a green.
constexpr COLORREF kPreviewColour = 0xD77800;
constexpr COLORREF kPortColour = 0x46AA00;
constexpr float kFloating = -3.0f; // a floating end: where the shape's outline faces the other end
constexpr float kNoPort = -2.0f;

// z is not looked at; the click and the drop both set it to 0 on the routed path before a line
// gets it.
bool Finite(const CVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The reach grows with the zoom scale: 0.5 gives 6 and 2 gives 24. A scale that is zero, negative
// or not finite counts as 1, so the tolerance stays a positive number.
double PickTolerance() {
    const double zoom = GetZoomScale();
    return 12.0 * (std::isfinite(zoom) && zoom > 0 ? zoom : 1.0);
}

// The figures of the list but one (the connector whose end is dragged).
std::vector<CFigure*> WithoutFigure(const std::vector<CFigure*>& figures, int count, const CFigure* left) {
    std::vector<CFigure*> kept;
    // A negative count cast to size_t would ask for an enormous block, so it is clamped here; the
    // loop below then does not run at all.
    kept.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (figures[static_cast<std::size_t>(i)] != left) kept.push_back(figures[static_cast<std::size_t>(i)]);
    return kept;
}

// The defaults describe a free end: no figure, parameter -1, and the point alone says where it
// lies.
struct ResolvedEnd {
    CFigure* figure = nullptr;
    float parameter = -1.0f;
    CVector point;
};

// An end at the point as a click of the tool places it: a port (a shape's
// centre floats), else a shape holding the point (floating), else free.
ResolvedEnd ResolveEnd(const std::vector<CFigure*>& figures, int count, const CVector& point) {
    ResolvedEnd end;
    end.point = CVector(point.x, point.y, 0, 1);
    float t = -1.0f;
    const double tolerance = PickTolerance();
    if (CFigure* found = FindPortFigure(figures, count, point, tolerance, &t)) {
        end.figure = found;
        // A negative t on a shape is its centre, which becomes a floating end. A connector keeps
        // the t it was hit at, since it has no floating ends.
        end.parameter = !found->IsConnectorLine() && t < 0 ? kFloating : t;
    } else if (CFigure* shape = FindShapeAt(figures, count, point, 0.0)) {
        end.figure = shape;
        end.parameter = kFloating;
    }
    // A floating end keeps the clicked point, as its place on the outline depends on the other
    // end. Any other tied end snaps to its port; if the port point is not finite, the figure stays
    // tied and the clicked point is kept.
    if (end.figure != nullptr && end.parameter > -2.5f) {
        const CVector p = end.figure->GetPortPoint(end.parameter);
        if (Finite(p)) end.point = CVector(p.x, p.y, 0, 1);
    }
    return end;
}

// The shape routing avoids for an end: none for a free end or one on a connector.
CFigure* RoutedShape(CFigure* figure) {
    return figure != nullptr && !figure->IsConnectorLine() ? figure : nullptr;
}

// Gives the place routing starts from. A floating end (-3) is asked for as -1, and the fallback
// serves both a free end and a figure whose port point is not finite.
CVector PortPointOf(CFigure* figure, float parameter, const CVector& fallback) {
    if (figure == nullptr) return fallback;
    const CVector p = figure->GetPortPoint(parameter < -1.5f ? -1.0f : parameter);
    return Finite(p) ? CVector(p.x, p.y, 0, 1) : fallback;
}

// An empty path passes this test, so callers that need a line check for at least two points
// themselves.
bool AllFinite(const std::vector<CVector>& path) {
    return std::all_of(path.begin(), path.end(), Finite);
}

// A device-pixel disc ring of radius 5 (Ellipse x-5, y-5 to x+6, y+6).
void PortRing(CDC* dc, CPoint d, COLORREF ring, int width, const CBrush& fill) {
    CPen pen;
    pen.CreatePen(PS_SOLID, width, ring);
    // The old pen and brush are selected again before the local pen ends, so the device context
    // does not keep a pen that is gone.
    const CPen oldPen = dc->SelectObject(pen);
    const CBrush oldBrush = dc->SelectObject(fill);
    dc->Ellipse(d.x - 5, d.y - 5, d.x + 6, d.y + 6);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

} // namespace

CRect& CDraw::ConnectorPreviewRect() {
    // The static makes this one rectangle for all drawings. DrawConnectorPorts rewrites it at
    // every call, and it is empty when no preview was drawn.
    static CRect rect;
    return rect;
}

// The first click stores its end in slot 0 and returns; the second builds the line, ties it and
// records it. Two clicks inside one shape away from its ports both resolve to kFloating, which
// counts as the same port, so they make nothing either.
void CDraw::OnConnectorClick(CVector point, int kind) {
    if (!Finite(point)) return;
    const ResolvedEnd end = ResolveEnd(m_figures.Items(), m_figureCount, point);
    if (!m_connectorStarted) {
        m_connectorEnds[0] = end.figure;
        m_connectorParams[0] = end.parameter;
        m_connectorPoints[0] = end.point;
        // The routing style is fixed by the first click, with every kind other than 1 taken as 0;
        // the kind passed with the second click is not read.
        m_connectorKind = kind == 1 ? 1 : 0;
        m_connectorCursor = end.point;
        m_connectorStarted = true;
        m_dirty = true;
        return;
    }
    // Cleared before any check, so a second click that makes nothing still ends the gesture and
    // the next click starts a new one.
    m_connectorStarted = false;
    m_dirty = true;
    CFigure* figures[2] = {m_connectorEnds[0], end.figure};
    float params[2] = {m_connectorParams[0], end.parameter};
    CVector points[2] = {m_connectorPoints[0], end.point};
    // The start's shape may have gone meanwhile.
    if (figures[0] != nullptr && !FigureListContains(m_figures.Items(), m_figureCount, figures[0])) figures[0] = nullptr;
    // One port clicked twice would join the port to itself: nothing is made.
    if (figures[1] != nullptr && figures[1] == figures[0] && params[1] == params[0]) return;
    const int style = m_connectorKind;
    // The start is asked for its port point again, because its shape may have moved since the
    // first click. If that shape is gone, the stored point is used.
    for (int k = 0; k < 2; ++k) points[k] = PortPointOf(figures[k], params[k], points[k]);
    ConnectorRoute::Path path = ConnectorRoute::Build(RoutedShape(figures[0]), params[0], points[0],
                                                      RoutedShape(figures[1]), params[1], points[1], style);
    for (CVector& p : path) p.z = 0.0;
    if (path.size() < 2 || !AllFinite(path)) return;
    const CVector& a = path.front();
    const CVector& b = path.back();
    // Only a two-point path with coinciding ends is dropped. A longer path that returns to its
    // start has length and is kept.
    if (std::hypot(b.x - a.x, b.y - a.y) < 1e-9 && path.size() == 2) return; // nothing to join
    // Reached only once the path is known to be usable, so a rejected click does not end a move in
    // progress.
    EndMove();
    auto line = std::make_unique<CLine>(path);
    line->SetConnectorLine(true);
    line->SetFilled(0);
    line->Refresh();
    // The unique_ptr is moved away on the next line, so the constraints below need this plain
    // pointer; it is used only after AddOwnedFigure has accepted the line.
    CLine* made = line.get();
    if (AddOwnedFigure(std::move(line)) == nullptr) return;
    for (int k = 0; k < 2; ++k) {
        if (figures[k] == nullptr) continue;
        // Figure A is what the end is tied to, figure B the connector, and k the end: 0 for the
        // start, 1 for the finish. EndConnectorEndDrag relies on this layout to find the
        // constraint of one end.
        auto* c = new CConstraint(figures[k], made);
        c->MakeConnector(figures[k], params[k], made, k, style);
        made->AppendConstraint(c);
        c->Enforce();
    }
    made->Refresh();
    m_connectorEnds[0] = nullptr;
}

// Returns true when the hovered shape or port changed. The cursor is stored in either case, so the
// loose end of the preview can move while the result is false.
bool CDraw::HoverPorts(CVector point) {
    if (!Finite(point)) return false;
    m_connectorCursor = CVector(point.x, point.y, 0, 1);
    CFigure* const oldShape = m_hoverShape;
    const float oldParam = m_portParam;
    float t = kNoPort;
    std::vector<CFigure*> others;
    // During an end drag the dragged connector is left out of the search, otherwise its end would
    // find the connector itself under the cursor.
    const bool exclude = m_dragConnector != nullptr;
    if (exclude) others = WithoutFigure(m_figures.Items(), m_figureCount, m_dragConnector);
    const std::vector<CFigure*>& list = exclude ? others : m_figures.Items();
    const int count = exclude ? static_cast<int>(others.size()) : m_figureCount;
    if (CFigure* found = FindPortFigure(list, count, point, PickTolerance(), &t)) {
        m_portFigure = found;
        m_portParam = t;
        // A port within the tolerance decides the hovered shape even when the cursor lies just
        // outside the outline; without a port the shape must hold the point, with tolerance 0.
        m_hoverShape = found;
    } else {
        m_portFigure = nullptr;
        m_portParam = kNoPort;
        m_hoverShape = FindShapeAt(list, count, point, 0.0);
    }
    return m_hoverShape != oldShape || m_portParam != oldParam;
}

std::vector<CVector> CDraw::ConnectorPreviewPath() const {
    if (!m_showPorts || (!m_connectorStarted && m_dragConnector == nullptr)) return {};
    // Slot 0 holds the fixed end in both gestures: the first click of the tool, or the end that
    // stays during a drag. It is looked up in the list before use, as the figure may have been
    // deleted since.
    CFigure* from = m_connectorEnds[0];
    if (from != nullptr && !FigureListContains(m_figures.Items(), m_figureCount, from)) from = nullptr;
    const CVector start = PortPointOf(from, m_connectorParams[0], m_connectorPoints[0]);
    CFigure* to = m_portFigure != nullptr && m_portFigure != from && m_portFigure != m_dragConnector ? m_portFigure
                                                                                                      : nullptr;
    // The centre of a shape becomes floating here as in ResolveEnd, so preview and click route
    // alike. Without a target this may hold kNoPort, which is why the call below passes -1 in that
    // case.
    const float toParam = to != nullptr && !to->IsConnectorLine() && m_portParam < 0 ? kFloating : m_portParam;
    const CVector end = to != nullptr ? PortPointOf(to, toParam, m_connectorCursor) : m_connectorCursor;
    ConnectorRoute::Path path = ConnectorRoute::Build(RoutedShape(from), m_connectorParams[0], start,
                                                      RoutedShape(to), to != nullptr ? toParam : -1.0f, end,
                                                      m_connectorKind);
    if (!AllFinite(path)) return {};
    return path;
}

void CDraw::DrawConnectorPorts(CDC* dc) {
    CRect& previewRect = ConnectorPreviewRect();
    // Emptied before the first return, so a paint without a preview does not leave the rectangle
    // of an earlier one.
    previewRect = CRect{};
    if (dc == nullptr) return;
    // Device points of drawing points, taken before the pixel mode.
    const auto device = [dc](const CVector& v) {
        CPoint p = v.ToScreenPoint();
        dc->LPtoDP(&p);
        return p;
    };
    std::vector<CPoint> preview;
    for (const CVector& v : ConnectorPreviewPath()) preview.push_back(device(v));
    std::vector<CPoint> ends;
    // The end rings of a connector appear when it is the sole selection and no connector gesture
    // runs; during a gesture the preview takes their place.
    if (!m_connectorStarted && m_dragConnector == nullptr && m_selection.size() == 1 &&
        m_selection.front() != nullptr && m_selection.front()->IsConnectorLine() &&
        FigureListContains(m_figures.Items(), m_figureCount, m_selection.front())) {
        const OutlinePolylines outline = m_selection.front()->GetOutlinePolylines();
        if (!outline.empty() && outline.front().size() >= 2) {
            ends.push_back(device(outline.front().front()));
            ends.push_back(device(outline.front().back()));
        }
    }
    struct Port {
        CPoint at;
        bool hovered;
    };
    std::vector<Port> ports;
    if (m_showPorts && m_hoverShape != nullptr && FigureListContains(m_figures.Items(), m_figureCount, m_hoverShape)) {
        for (float t : m_hoverShape->GetPortParameters()) {
            const CVector p = m_hoverShape->GetPortPoint(t);
            // The comparison is exact: a port is filled only if m_portParam holds the very value
            // listed here.
            if (Finite(p)) ports.push_back(Port{device(p), m_portFigure == m_hoverShape && t == m_portParam});
        }
    }
    if (preview.size() < 2 && ends.empty() && ports.empty()) return;

    // All points are in device pixels by now. Converting after this line would go through the
    // pixel mapping and misplace them.
    PixelModeScope pixels(dc);
    if (preview.size() >= 2) {
        CPen dashed;
        // The width stays 1 because GDI draws a PS_DASH pen wider than that as a solid line.
        dashed.CreatePen(PS_DASH, 1, kPreviewColour);
        const CPen old = dc->SelectObject(dashed);
        dc->Polyline(preview.data(), static_cast<int>(preview.size()));
        dc->SelectObject(old);
        // Starts from the first point rather than from zeros, which would stretch the bounds to
        // the window's corner.
        CRect bounds{preview.front().x, preview.front().y, preview.front().x, preview.front().y};
        for (const CPoint& p : preview) {
            bounds.left = std::min(bounds.left, p.x);
            bounds.top = std::min(bounds.top, p.y);
            bounds.right = std::max(bounds.right, p.x);
            bounds.bottom = std::max(bounds.bottom, p.y);
        }
        // Eight pixels are added on each side: a preview from (100, 50) to (160, 90) gives 92, 42,
        // 168, 98.
        previewRect = CRect{bounds.left - 8, bounds.top - 8, bounds.right + 8, bounds.bottom + 8};
    }
    CBrush white;
    white.CreateSolidBrush(0xFFFFFF);
    for (const CPoint& p : ends) PortRing(dc, p, kPreviewColour, 2, white);
    CBrush green;
    green.CreateSolidBrush(kPortColour);
    // The null brush leaves the figure visible through ports that are not hovered.
    const CBrush hollow = CBrush::Stock(NULL_BRUSH);
    for (const Port& port : ports) PortRing(dc, port.at, kPortColour, 2, port.hovered ? green : hollow);
}

// A dot marks where a connector ends part-way along another connector. The points are collected
// first, so a drawing without junctions does not switch to pixel mode.
void CDraw::DrawJunctionDots(CDC* dc) {
    if (dc == nullptr) return;
    std::vector<CPoint> dots;
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* owner = m_figures[static_cast<std::size_t>(i)];
        if (owner == nullptr || owner->GetConstraints().empty()) continue;
        for (const CConstraint* c : owner->GetConstraints()) {
            if (c == nullptr || !c->IsConnector() || c->GetFigureA() == nullptr ||
                !c->GetFigureA()->IsConnectorLine())
                continue;
            const float t = c->m_paramA;
            // A tie at either tip of the other connector gets no dot: 0.5 does, 0 and 1 do not.
            // Written as a negation, the test also turns away NaN.
            if (!(t > 0.001f && t < 0.999f)) continue;
            const CVector p = c->GetFigureA()->GetPortPoint(t);
            if (!Finite(p)) continue;
            CPoint d = p.ToScreenPoint();
            dc->LPtoDP(&d);
            dots.push_back(d);
        }
    }
    if (dots.empty()) return;
    PixelModeScope pixels(dc);
    CBrush black;
    black.CreateSolidBrush(0x000000);
    const CPen oldPen = dc->SelectObject(CPen::Stock(NULL_PEN));
    const CBrush oldBrush = dc->SelectObject(black);
    for (const CPoint& d : dots) dc->Ellipse(d.x - 4, d.y - 4, d.x + 5, d.y + 5);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

bool CDraw::SetConnectorHead(bool end, int kind) {
    // Checked before ChangeWithSnapshots, so a kind outside 0 to 6 changes nothing and takes no
    // snapshot.
    if (kind < 0 || kind > 6) return false;
    return ChangeWithSnapshots(ListedSelection(), [&](CFigure* figure) {
        if (end)
            figure->SetEndHead(kind);
        else
            figure->SetStartHead(kind);
    });
}

// ---- The end drag -------------------------------------------------------------------

bool CDraw::BeginConnectorEndDrag(CVector point, double tolerance) {
    if (m_selection.size() != 1 || !Finite(point)) return false;
    CFigure* line = m_selection.front();
    if (line == nullptr || !line->IsConnectorLine() || !FigureListContains(m_figures.Items(), m_figureCount, line))
        return false;
    const OutlinePolylines outline = line->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 2) return false;
    const CVector& first = outline.front().front();
    const CVector& last = outline.front().back();
    const double toFirst = std::hypot(point.x - first.x, point.y - first.y);
    const double toLast = std::hypot(point.x - last.x, point.y - last.y);
    // The negated comparison also refuses a distance or tolerance that is NaN.
    if (!(std::min(toFirst, toLast) <= tolerance)) return false;
    // On a tie, as when both ends meet in one point, the start is taken.
    const int end = toLast < toFirst ? 1 : 0;
    CFigure* ends[2] = {nullptr, nullptr};
    float params[2] = {-1.0f, -1.0f};
    int style = 0;
    FindConnectorEnds(this, line, ends, params, &style);
    EndMove();
    m_dragConnector = line;
    m_dragConnectorEnd = end;
    // The state before the drag is kept here, with the line's constraints, and becomes the undo
    // entry only if the drop succeeds.
    m_dragConnectorMemento = std::make_unique<CMemento>(line, true);
    StoreConstraintsForMemento(m_dragConnectorMemento.get(), line);
    // The preview runs from the end that stays.
    m_connectorEnds[0] = ends[1 - end];
    // When the start is dragged, the finish (index 1) goes into slot 0, so the preview then runs
    // against the line's own direction.
    m_connectorParams[0] = params[1 - end];
    m_connectorPoints[0] = end == 0 ? last : first;
    m_connectorKind = style == 1 ? 1 : 0;
    m_connectorCursor = point;
    m_showPorts = true;
    return true;
}

void CDraw::DragConnectorEnd(CVector point) {
    if (m_dragConnector == nullptr) return;
    // The line itself is not touched while dragging; only the hover state and the preview's cursor
    // change, and EndConnectorEndDrag does the edit.
    HoverPorts(point);
}

bool CDraw::EndConnectorEndDrag(CVector point) {
    CFigure* line = m_dragConnector;
    const int which = m_dragConnectorEnd;
    // The gesture's state moves into locals and is reset before any check, so each early return
    // below leaves no drag behind and discards the snapshot.
    std::unique_ptr<CMemento> before = std::move(m_dragConnectorMemento);
    m_dragConnector = nullptr;
    m_dragConnectorEnd = -1;
    m_connectorEnds[0] = nullptr;
    m_showPorts = false;
    m_hoverShape = nullptr;
    m_portFigure = nullptr;
    m_portParam = kNoPort;
    m_dirty = true;
    if (line == nullptr || !before || (which != 0 && which != 1) || !Finite(point) ||
        !FigureListContains(m_figures.Items(), m_figureCount, line))
        return false;
    CFigure* ends[2] = {nullptr, nullptr};
    float params[2] = {-1.0f, -1.0f};
    int style = 0;
    FindConnectorEnds(this, line, ends, params, &style);
    const OutlinePolylines outline = line->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 2) return false;
    CVector points[2] = {outline.front().front(), outline.front().back()};

    // Without the line itself in the list, its end cannot be tied to its own course.
    const std::vector<CFigure*> others = WithoutFigure(m_figures.Items(), m_figureCount, line);
    ResolvedEnd dropped = ResolveEnd(others, static_cast<int>(others.size()), point);
    // Tied to the same port as the other end: the dropped end stays free.
    if (dropped.figure != nullptr && dropped.figure == ends[1 - which] && dropped.parameter == params[1 - which])
        dropped = ResolvedEnd{nullptr, -1.0f, CVector(point.x, point.y, 0, 1)};
    // Only the dropped end is replaced; the other keeps its figure and parameter, and both then go
    // through the same routing as a new connector.
    ends[which] = dropped.figure;
    params[which] = dropped.parameter;
    points[which] = dropped.point;
    for (int k = 0; k < 2; ++k) points[k] = PortPointOf(ends[k], params[k], points[k]);
    ConnectorRoute::Path path = ConnectorRoute::Build(RoutedShape(ends[0]), params[0], points[0],
                                                      RoutedShape(ends[1]), params[1], points[1], style);
    for (CVector& p : path) p.z = 0.0;
    // Up to here the line is unchanged, so a path that cannot be used leaves the connector as it
    // was, with no undo entry.
    if (path.size() < 2 || !AllFinite(path)) return false;

    // One "replace" entry: undo puts the connector back with its constraints.
    EndMementoRecording();
    PushUndoEntry(std::move(before), "replace");
    ClearRedo();
    for (const auto& [owner, constraint] : ConstraintsOf(line)) {
        // Connectors tied to this line have it as figure A and are passed over; only the ties of
        // its own ends qualify.
        if (!constraint->IsConnector() || constraint->GetFigureB() != line) continue;
        // m_paramB tells the end, below 0.5 the start and otherwise the finish, so the tie of the
        // end that stayed is kept.
        if ((constraint->m_paramB < 0.5f ? 0 : 1) == which) RemoveConstraint(constraint, false);
    }
    line->SetMeshFromPolylines({path});
    line->Refresh();
    if (dropped.figure != nullptr) {
        auto* c = new CConstraint(dropped.figure, line);
        c->MakeConnector(dropped.figure, dropped.parameter, line, which, style);
        line->AppendConstraint(c);
        c->Enforce();
    } else {
        // The other end's constraint routes the line anew from its free end.
        for (const auto& [owner, constraint] : ConstraintsOf(line))
            if (constraint->IsConnector() && constraint->GetFigureB() == line) {
                // One call is enough to route the whole line. If neither end is tied, nothing
                // matches and the path set above stands.
                constraint->Enforce();
                break;
            }
    }
    line->Refresh();
    return true;
}

// ---- Pins ---------------------------------------------------------------------------

bool CDraw::OnPinClick(CVector point, const std::string& name) {
    CFigure* first = GetFirstSelected();
    if (first == nullptr || !Finite(point) || first->GetClassName() != "CLibS" ||
        !FigureListContains(m_figures.Items(), m_figureCount, first))
        return false;
    auto* block = dynamic_cast<CLibS*>(first);
    if (block == nullptr) return false;
    EndMove();
    // The snapshot is taken before AddPin, so undo brings back the block without the new pin.
    PushMemento(block);
    EndMementoRecording();
    block->AddPin(CVector(point.x, point.y, 0, 1), name);
    m_dirty = true;
    return true;
}
