// The view's mouse input: Qt's mouse events become the program's button and
// move handlers (client pixels, MK_ flags), which pan, or hand the current
// tool's name and the drawing point to the drawing's tool controller.
// Qt's implicit grab keeps the moves and the release with the widget that had
// the press, as a mouse capture would.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/CVector.h"
#include "geometry/observer_events.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleTracks.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/format.h"
#include "view/DynLabel.h"

#include <QMouseEvent>
#include <cstdlib>
#include <utility>

namespace {
const char kMouseEvent[] = "mouse";

unsigned FlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

CPoint PointOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return CPoint{p.x(), p.y()};
}

// While a mouse event is handled, the view knows its exact position: the
// handlers get the pixel, and the drawing point under that pixel is taken
// from the position between pixels (Qt gives fractions on scaled screens).
class ExactEventScope {
public:
    ExactEventScope(bool& exact, CPoint& pixel, CPointF& position, const QMouseEvent* event)
        : m_exact(exact), m_was(exact), m_pixel(pixel), m_wasPixel(pixel), m_position(position),
          m_wasPosition(position) {
        exact = true;
        pixel = PointOf(event);
        position = CPointF{event->position().x(), event->position().y()};
    }
    ~ExactEventScope() {
        m_exact = m_was;
        m_pixel = m_wasPixel;
        m_position = m_wasPosition;
    }
    ExactEventScope(const ExactEventScope&) = delete;
    ExactEventScope& operator=(const ExactEventScope&) = delete;

private:
    bool& m_exact;
    bool m_was;
    CPoint& m_pixel;
    CPoint m_wasPixel;
    CPointF& m_position;
    CPointF m_wasPosition;
};
} // namespace

void CCadView::SetDrawing(CDraw* drawing) {
    if (drawing == nullptr)
        SetDrawingSource(nullptr);
    else
        SetDrawingSource([drawing] { return drawing; });
}

CPoint CCadView::ClientToLogicalPoint(CPoint point) {
    auto dc = GetPreparedDC();
    dc->DPtoLP(&point);
    return point;
}

CPointF CCadView::ClientToLogicalPointF(CPoint point) {
    auto dc = GetPreparedDC();
    return dc->DPtoLPF(ExactClient(point));
}

// ---- Qt events ------------------------------------------------------------------

void CCadView::mousePressEvent(QMouseEvent* event) {
    const ExactEventScope exact(m_eventExact, m_eventPixel, m_eventPosition, event);
    const unsigned flags = FlagsOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(flags, PointOf(event));
    else if (event->button() == Qt::MiddleButton)
        OnMButtonDown(flags, PointOf(event));
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(flags, PointOf(event), event->globalPosition().toPoint());
    ShowStepPrompt();
    event->accept();
}

void CCadView::mouseMoveEvent(QMouseEvent* event) {
    const ExactEventScope exact(m_eventExact, m_eventPixel, m_eventPosition, event);
    OnMouseMove(FlagsOf(event->buttons(), event->modifiers()), PointOf(event));
    event->accept();
}

void CCadView::mouseDoubleClickEvent(QMouseEvent* event) {
    const ExactEventScope exact(m_eventExact, m_eventPixel, m_eventPosition, event);
    // Qt sends the double click in place of the second press.
    // A right double click opens no second menu.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(FlagsOf(event->buttons(), event->modifiers()), PointOf(event));
    else if (event->button() != Qt::RightButton)
        mousePressEvent(event);
    ShowStepPrompt();
    event->accept();
}

void CCadView::mouseReleaseEvent(QMouseEvent* event) {
    const ExactEventScope exact(m_eventExact, m_eventPixel, m_eventPosition, event);
    const unsigned flags = FlagsOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(flags, PointOf(event));
    else if (event->button() == Qt::MiddleButton)
        OnMButtonUp(flags, PointOf(event));
    ShowStepPrompt();
    event->accept();
}

// ---- Handlers ---------------------------------------------------------------------

void CCadView::OnLButtonDown(unsigned flags, CPoint point) {
    if (m_tool == ViewTool::Pan || m_spacePan) {
        m_midPan = true;
        m_midPanPoint = point;
        return;
    }
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    m_pressClient = point;
    m_pressExact = ExactClient(point);
    m_cameraDragPoint = point;
    // A band shown while the tool waited for this press is erased by its first move.
    if (!(m_pendingClick && m_tool == ViewTool::Line) && !CurveStepPending(*drawing)) m_band = 0;
    m_mouse.SetDownPointF(ClientToLogicalPointF(point));
    m_mouse.SetPressed(true);
    m_mouse.SetMoved(false);
    EnsureGeometryNear(point);
    CVector p = ClientToWorld(point);
    auto dc = GetPreparedDC();
    if (m_tool == ViewTool::TypedCommand) m_tool = ViewTool::Select;
    m_pressTool = m_tool;
    m_cutPress = false;
    if (EditToolDown(*drawing, point)) {
        // Paste, Rotate and Free Scale.
    } else if (ConstraintToolDown(*drawing, point)) {
        // Constraint picking and the distance tool.
    } else if (CopyToolDown(*drawing, flags, point)) {
        // The copy tools and the node tool.
    } else if (CutToolDown(*drawing, point)) {
        // Fillet, chamfer, trim, extend, clip and fill.
    } else if (StrokeToolDown(*drawing, point)) {
        // The pen, fades, connectors, pins and a connector's end.
    } else if (m_tool == ViewTool::Select) {
        m_subMode = 12;
        // The pressed point, snapped while snapping is on.
        float x = 0, y = 0, z = 0;
        drawing->ScreenToSnappedPoint(m_mouse.GetDownPoint(), &x, &y, &z, dc.get());
        if (CDraw::IsSnapEnabled()) p = CVector(x, y, z, 1);
        drawing->OnToolButtonDown("select", flags, p, dc.get());
    } else if (m_pendingClick) {
        // The second click of a click-and-click circle: the first click
        // point stays its centre.
    } else if (IsDrawingTool(m_tool)) {
        // The press is the figure's first point: snapped as its release is.
        if (CDraw::IsSnapEnabled()) drawing->SnapPoint(p, dc.get());
        drawing->OnToolButtonDown(ToolName(true), flags, p, dc.get());
    } else if (m_tool == ViewTool::CameraPick && m_cameraPick) {
        m_cameraPick(p);
    }
}

void CCadView::OnLButtonDblClk(unsigned flags, CPoint point) {
    // A double click ends a line drawn by clicks; its release adds nothing.
    if (EndLineClicks()) return;
    if (m_tool == ViewTool::FadePath) {
        FinishFadePath(true);
        return;
    }
    if (m_tool == ViewTool::Bezier && !m_mouse.IsPressed() && FinishSpline()) {
        m_splineEnded = true;
        return;
    }
    // A double click on a dimension with Select edits its value.
    if (m_tool == ViewTool::Select && EditableDimension() != nullptr) {
        Commands().Run(kIdDimEditValue);
        return;
    }
    if (m_tool == ViewTool::Select && !m_mouse.IsPressed()) {
        // The figure under it is edited (a text in place); no press follows.
        if (CDraw* drawing = GetDrawing()) {
            drawing->OnDoubleClick(ClientToWorld(point));
            drawing->m_dirty = true;
            InvalidateAll();
        }
        return;
    }
    OnLButtonDown(flags, point);
}

void CCadView::OnMouseMove(unsigned flags, CPoint point) {
    if (m_midPan) {
        if (flags & (MK_LBUTTON | MK_MBUTTON)) {
            PanDragStep(CSize(point.x - m_midPanPoint.x, point.y - m_midPanPoint.y));
            m_midPanPoint = point;
        } else {
            EndPanDrag();
        }
        return;
    }
    if (m_tool == ViewTool::Pan || m_spacePan)
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->unsetCursor();
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    // A paint still due would wipe the band and the snap marks this move
    // draws: it goes first. (A dimension in the making is a figure the
    // paint draws; a drag of the selection is painted by its steps.)
    const bool toolBand = m_tool == ViewTool::Select
                              ? drawing->IsFrameSelecting()
                              : m_mouse.IsPressed() || m_pendingClick || CurveStepPending(*drawing);
    const bool drawsBand = toolBand && !m_fastDrag && !IsDimensionTool(m_tool) && !drawing->IsPlacingDimension();
    if (drawsBand && m_invalidValid) viewport()->repaint();
    CVector p = ClientToWorld(point);
    NotifyObservers(kMouseEvent, &p);
    {
        auto dc = GetPreparedDC();
        drawing->TrackSnap(p, dc.get());
    }
    m_mouse.SetLastPointF(ClientToLogicalPointF(point));
    if (StrokeToolMove(*drawing, flags, point)) return;
    // A dimension being placed follows the cursor until the next click.
    // So does the last step of a curve given by clicks: its band shows the figure.
    if (!m_mouse.IsPressed() && !m_pendingClick && !drawing->IsPlacingDimension() && !CurveStepPending(*drawing))
        return;
    if (m_mouse.IsPressed() && IsCameraTool(m_pressTool)) {
        CameraDragStep(point);
        return;
    }
    if (m_mouse.IsPressed() && (EditToolMove(*drawing, flags, point) || CopyToolMove(*drawing, point))) return;
    if (m_mouse.IsPressed() && m_pendingClick && m_tool == ViewTool::Line &&
        (std::abs(point.x - m_pressClient.x) > kClickSlop || std::abs(point.y - m_pressClient.y) > kClickSlop))
        LineDragFromPendingClick(*drawing, flags);
    // A click of the pen is no drag: moves that stay within the click slop
    // of the press leave the handles alone (mirroring them about the press
    // point would loop the curve back).
    if (m_tool == ViewTool::Bezier && m_mouse.IsPressed() && !m_mouse.IsMoved() &&
        std::abs(point.x - m_pressClient.x) <= kClickSlop && std::abs(point.y - m_pressClient.y) <= kClickSlop)
        return;
    const char* name = ToolName();
    if (name == nullptr) return;
    // Ctrl makes a corner: the last handle and anchor follow, nothing is mirrored.
    if (m_tool == ViewTool::Bezier && (flags & MK_CONTROL)) name = "BezierFree";
    if (m_fastDrag) {
        FastDragStep(point);
        return;
    }
    // A press on a big selection drags it as a picture from the first move.
    if (m_tool == ViewTool::Select && drawing->m_lastHit && !drawing->IsFrameSelecting() &&
        !m_mouse.IsMoved() && BeginFastDrag(drawing)) {
        m_mouse.SetMoved(true);
        FastDragStep(point);
        return;
    }
    auto dc = GetPreparedDC();
    m_band = drawing->OnToolMouseMove(name, m_band != 0, dc.get(), p) ? 1 : 0;
    if (m_mouse.IsPressed() || m_pendingClick) m_mouse.SetMoved(true);
    // A dimension whose parts moved is drawn again (a band is drawn in XOR).
    if (IsDimensionTool(m_tool) && drawing->m_dirty) InvalidateAll();
    // The radius beside the cursor while a circle is drawn.
    if (m_tool == ViewTool::Circle && drawing->m_toolPreview)
        ShowDynLabel(Format("R %.1f", drawing->m_toolCircle.GetRadius()), point);
    // The sweep beside the centre while an arc is swept from its centre.
    if ((m_tool == ViewTool::ArcFromCenter || m_tool == ViewTool::ArcStartCenterEnd) &&
        drawing->m_toolPreview)
        ShowDynLabel(ArcAngleReadout(drawing->m_toolArc), WorldToClient(drawing->m_toolArc.GetCentre()));
}

bool CCadView::CurveStepPending(const CDraw& drawing) const {
    switch (m_tool) {
    case ViewTool::Circle3Points:
    case ViewTool::Ellipse: return drawing.m_toolCircle.clickCount == 2;
    case ViewTool::ArcFromCenter:
    case ViewTool::Arc3Points:
    case ViewTool::ArcStartCenterEnd: return drawing.m_toolArc.clickCount == 2;
    default: return false;
    }
}

void CCadView::ShowDynLabel(const std::string& text, CPoint client) {
    if (text.empty()) {
        if (m_dynLabel) m_dynLabel->hide();
        return;
    }
    if (!m_dynLabel) m_dynLabel = std::make_unique<CDynLabel>(this);
    m_dynLabel->ShowAt(text, viewport()->mapToGlobal(QPoint(client.x + 16, client.y + 18)));
}

void CCadView::CancelPendingClick() {
    if (!m_pendingClick) return;
    m_pendingClick = false;
    ShowDynLabel({}, {});
    if (CDraw* drawing = GetDrawing()) drawing->ResetCirclePreview();
    InvalidateAll();
}

void CCadView::OnLButtonUp(unsigned flags, CPoint point) {
    if (m_midPan) {
        EndPanDrag();
        return;
    }
    // The release of a double click that ended a spline adds no point.
    if (std::exchange(m_splineEnded, false)) return;
    CDraw* drawing = GetDrawing();
    // A release without its press (the press went elsewhere) does nothing.
    if (drawing == nullptr || !m_mouse.IsPressed()) return;
    m_lastClick = std::abs(point.x - m_pressClient.x) <= kClickSlop && std::abs(point.y - m_pressClient.y) <= kClickSlop;
    m_band = 0;
    m_mouse.SetPressed(false);
    if (m_tool == ViewTool::Line && m_pressTool == ViewTool::Line && (m_pendingClick || m_lastClick)) {
        LineClickUp(*drawing, flags, point);
        return;
    }
    // The circle and the two-point curves take a click and a click as they take a drag.
    const bool twoClicks =
        m_tool == ViewTool::Circle || m_tool == ViewTool::Circle2Points || m_tool == ViewTool::Arc2Points;
    if (twoClicks && m_pressTool == m_tool) {
        if (m_pendingClick) {
            // The second click: near the first it cancels the circle.
            if (std::abs(point.x - m_pendingPoint.x) <= kClickSlop &&
                std::abs(point.y - m_pendingPoint.y) <= kClickSlop) {
                CancelPendingClick();
                drawing->TakeToolStarted();
                return;
            }
            m_pendingClick = false;
        } else if (m_lastClick) {
            // A click: the circle waits for its second click.
            m_pendingClick = true;
            m_pendingPoint = point;
            return;
        }
    }
    ShowDynLabel({}, {});
    if (EditToolUp(*drawing) || CopyToolUp(*drawing, point) || CutToolUp(*drawing)) return;
    if (StrokeToolUp(*drawing, point)) {
        drawing->TakeToolStarted();
        return;
    }
    // A click with the Text tool makes a frame of one line at the press,
    // which fits the text once it is typed.
    const bool textClick = m_tool == ViewTool::Text && m_pressTool == ViewTool::Text && m_lastClick;
    if (textClick) {
        point = CPoint{m_pressClient.x + kTextClickWidth, m_pressClient.y + kTextClickHeight};
        m_lastClick = false;
    }
    CVector p = ClientToWorld(point);
    const char* name = ToolName();
    EndFastDrag(drawing);
    if (name != nullptr) {
        auto dc = GetPreparedDC();
        if (m_tool == ViewTool::Rectangle || m_tool == ViewTool::FreeRectangle)
            drawing->m_toolVariant = m_tool == ViewTool::Rectangle ? "stricte" : "free";
        if (CDraw::IsSnapEnabled()) drawing->SnapPoint(p, dc.get());
        drawing->OnToolButtonUp(name, flags, p, dc.get(), m_lastClick);
        if (auto* text = dynamic_cast<CTextCad*>(drawing->m_activeText); textClick && text != nullptr)
            text->FitFrameWhenEditEnds();
        // The gesture ends here, never at the press: that would end a drag.
        if (m_tool == ViewTool::Select) ShareSelectionFrame(true);
    }
    drawing->TakeToolStarted();
    InvalidateAll();
}

// ---- Lines by clicks ---------------------------------------------------------------------
// A click starts a segment that follows the cursor; the next click ends it
// and starts the next one there. A click on the last point, a double or
// right click, Enter or Esc end the chain. A drag is the drag it always was.

void CCadView::LineClickUp(CDraw& drawing, unsigned flags, CPoint point) {
    if (!m_pendingClick) {
        // The first click: the press is the segment's start and stays open.
        m_pendingClick = true;
        m_pendingPoint = point;
        return;
    }
    if (std::abs(point.x - m_pendingPoint.x) <= kClickSlop && std::abs(point.y - m_pendingPoint.y) <= kClickSlop) {
        EndLineClicks();
        return;
    }
    auto dc = GetPreparedDC();
    if (m_band != 0) drawing.m_toolPolyline.EraseRubberBand(dc.get());
    m_band = 0;
    CVector p = ClientToWorld(point);
    if (CDraw::IsSnapEnabled()) drawing.SnapPoint(p, dc.get());
    drawing.OnToolButtonUp(ToolName(), flags, p, dc.get(), false);
    drawing.TakeToolStarted();
    // The next segment starts where this one ended.
    drawing.OnToolButtonDown(ToolName(true), flags, p, dc.get());
    m_pendingPoint = point;
    drawing.m_dirty = true;
    InvalidateAll();
}

void CCadView::LineDragFromPendingClick(CDraw& drawing, unsigned flags) {
    // The press after a click became a drag: the click is forgotten and the
    // drag starts at its own press, where the press was between pixels.
    auto dc = GetPreparedDC();
    if (m_band != 0) drawing.m_toolPolyline.EraseRubberBand(dc.get());
    m_band = 0;
    m_pendingClick = false;
    drawing.CancelToolPress();
    drawing.OnToolButtonDown(ToolName(true), flags, ClientToWorldF(m_pressExact), dc.get());
}

bool CCadView::EndLineClicks() {
    if (!m_pendingClick || m_tool != ViewTool::Line) return false;
    CDraw* drawing = GetDrawing();
    if (drawing != nullptr) {
        auto dc = GetPreparedDC();
        if (m_band != 0) drawing->m_toolPolyline.EraseRubberBand(dc.get());
    }
    m_band = 0;
    m_mouse.SetPressed(false);
    CancelPendingClick();
    if (drawing != nullptr) {
        drawing->ResetToolWorking();
        drawing->TakeToolStarted();
        drawing->m_dirty = true;
    }
    return true;
}

void CCadView::OnMButtonDown(unsigned /*flags*/, CPoint point) {
    m_midPan = true;
    m_midPanPoint = point;
}

void CCadView::OnMButtonUp(unsigned /*flags*/, CPoint /*point*/) {
    EndPanDrag();
}

void CCadView::PanDragStep(CSize offset) {
    if (offset.cx == 0 && offset.cy == 0) return;
    if (!PanByScroll(offset)) PanBy(offset);
    m_panMoved = true;
}

void CCadView::EndPanDrag() {
    m_midPan = false;
    if (!std::exchange(m_panMoved, false)) return;
    if (CDraw* drawing = GetDrawing()) drawing->m_dirty = true;
    InvalidateAll();
}

// ---- Selection gestures and commands -------------------------------------------------

void CCadView::ShareSelectionFrame(bool enterSelect) {
    m_subMode = 12;
    m_mouse.SetPressed(false);
    m_mouse.SetMoved(false);
    CDraw* drawing = GetDrawing();
    if (!enterSelect) {
        m_frameShared = true;
    } else if (drawing != nullptr) {
        OnSelectTool();
        const std::vector<CFigure*>& selection = drawing->m_selection;
        if (selection.size() > 1) {
            CAABB box;
            for (CFigure* figure : selection) {
                if (figure == nullptr) continue;
                figure->SetGroupSelected(0);
                figure->Refresh();
                box.Merge(figure->CalcBoundingBox());
            }
            for (CFigure* figure : selection) {
                if (figure == nullptr) continue;
                figure->SetBoundingBox(box);
                figure->SetReferencePoint(box.Center());
                figure->SetGroupSelected(1);
            }
        }
    }
    if (drawing != nullptr) drawing->m_dirty = true;
    InvalidateAll();
    viewport()->repaint();
}

void CCadView::EnsureGeometryNear(CPoint point) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || drawing->m_deferredCount <= 0) return;
    CAABB box;
    box.Update(ClientToWorld(CPoint{point.x - 24, point.y - 24}));
    box.Update(ClientToWorld(CPoint{point.x + 24, point.y + 24}));
    auto dc = GetPreparedDC();
    drawing->FinishDeferredNear(dc.get(), box);
}

void CCadView::OnSelectTool() {
    m_tool = ViewTool::Select;
    m_subMode = 12;
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        drawing->FinishPendingWork(dc.get());
    }
    ShowStepPrompt();
}

void CCadView::Update(const std::string& name, void* data) {
    if (name != events::kParser || data == nullptr) return;
    void** texts = static_cast<void**>(data);
    const auto lower = [](const void* text) {
        std::string out = text != nullptr ? *static_cast<const std::string*>(text) : std::string();
        for (char& ch : out)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return out;
    };
    const std::string first = lower(texts[0]);
    const std::string second = lower(texts[1]);
    // The last word found wins.
    const std::pair<const char*, ViewTool> words[] = {{"line", ViewTool::Line},
                                                      {"rect", ViewTool::Rectangle},
                                                      {"spline", ViewTool::Bezier},
                                                      {"circle", ViewTool::Circle}};
    for (const auto& [word, tool] : words)
        if (second.find(word) != std::string::npos) m_tool = tool;
    if (first.find("command:") == std::string::npos) return;
    OnSelectTool();
    if (CDraw* drawing = GetDrawing()) drawing->m_dirty = true;
    InvalidateAll();
}

void CCadView::OnPanTool() {
    m_tool = ViewTool::Pan;
    if (CDraw* drawing = GetDrawing()) drawing->m_connectorStarted = false;
    ShowStepPrompt();
}

void CCadView::RegisterToolCommands() {
    CommandRegistry& commands = Commands();
    commands.AddHandler(CommandLevel::View, kIdEditSelect, [this] { OnSelectTool(); }, this);
    commands.AddHandler(CommandLevel::View, kIdViewPanTool, [this] { OnPanTool(); }, this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdEditSelect,
        [this](CommandUpdate& ui) { ui.SetRadio(m_tool == ViewTool::Select); }, this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdViewPanTool,
        [this](CommandUpdate& ui) { ui.SetRadio(m_tool == ViewTool::Pan); }, this);
}

void CCadView::NudgeSelection(unsigned key) {
    int code = 0;
    switch (key) {
    case VK_LEFT: code = 1; break;
    case VK_RIGHT: code = 2; break;
    case VK_UP: code = 11; break;
    case VK_DOWN: code = 12; break;
    case VK_PRIOR: code = 21; break;
    case VK_NEXT: code = 22; break;
    default: return;
    }
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    auto dc = GetPreparedDC();
    drawing->DragSelection(this, dc.get(), CVector::FromScreenPointF(m_mouse.GetDownPointF()),
                           CVector::FromScreenPointF(m_mouse.GetLastPointF()), code);
    drawing->m_dirty = true;
}
