// The selection highlight of a figure on the GDI path (its state machine, the
// highlight and the frame handles) and the interactive drag step, which erases
// and redraws the figure in XOR at every mouse move.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "figures/base/FigureMoves.h"
#include "figures/base/FigureScreen.h"
#include "figures/constraints/CConstraint.h"
#include "figures/outlines/FigureOutlines.h"
#include "geometry/CTVector.h"
#include "geometry/observer_events.h"
#include "platform/gdi/CDC.h"

namespace {
// COLORREF keeps blue in the high byte and red in the low one, so 0x0000FF is pure red and
// 0xDB702A is a blue with red 0x2A, green 0x70 and blue 0xDB.
constexpr COLORREF kVertexPenColour = 0x0000FF;
constexpr COLORREF kHandleColour = 0xDB702A;
constexpr COLORREF kFrameColour = 0xEB6325;
constexpr COLORREF kWhite = 0xFFFFFF;

// The selected pen, brush and raster operation of a context, put back when
// the scope ends (in the order brush, raster operation, pen).
class DrawStateScope {
public:
    // A null context leaves m_dc null, which turns Restore and the destructor into no-ops.
    explicit DrawStateScope(CDC* dc) : m_dc(dc) {
        if (!dc) return;
        m_pen = dc->GetCurrentPen();
        m_brush = dc->GetCurrentBrush();
        m_rop = dc->GetROP2();
    }
    ~DrawStateScope() { Restore(); }
    // Puts the state back now (once).
    void Restore() {
        if (!m_dc) return;
        m_dc->SelectObject(m_brush);
        m_dc->SetROP2(m_rop);
        m_dc->SelectObject(m_pen);
        // Clearing m_dc is what makes an early Restore final: the destructor then finds nothing
        // left to put back.
        m_dc = nullptr;
    }
    // A copy would put the same state back a second time, over whatever was selected in between.
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_brush;
    int m_rop = R2_COPYPEN;
};

CPen SolidPen(int width, COLORREF colour) {
    CPen pen;
    pen.CreatePen(PS_SOLID, width, colour);
    return pen;
}

CBrush SolidBrush(COLORREF colour) {
    CBrush brush;
    brush.CreateSolidBrush(colour);
    return brush;
}

// GDI leaves out the right and bottom edge of the rectangle it is given, so the + 1 centres the
// box on c: r = 4 covers the 9 pixels from c - 4 to c + 4.
void DrawBox(CDC& dc, CPoint c, int r) {
    dc.Rectangle(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
}

void DrawRound(CDC& dc, CPoint c, int r) {
    dc.Ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
}
} // namespace

bool IsFigureHighlighted(const CFigure* figure) {
    return figure != nullptr && figure->IsHighlighted();
}

bool CFigure::IsHighlighted() const {
    return m_highlightState == 1 || m_highlightState == 2 || m_highlightState == 4;
}

// Takes one step of the state machine per call. m_selected, m_groupSelected, m_handleHit and
// m_redrawMark are its inputs and must be set beforehand. State 4 belongs to a handle drag
// (DragPreview tests for it), and state 3 is not highlighted but returns to 1 on the next
// selection.
void CFigure::UpdateHighlight(CDC* dc) {
    const bool selected = m_selected != 0;
    auto draw = [&] { DrawHighlight(dc); };
    switch (m_highlightState) {
    case 0:
        if (selected || m_groupSelected) {
            m_highlightState = 1;
            draw();
            // Cleared only after the drawing, because DrawHighlight returns at once while
            // m_selected is 0.
            m_selected = 0;
        }
        break;
    case 1:
        if (selected || m_groupSelected || m_embedded) {
            draw();
        } else if (m_handleHit) {
            m_highlightState = 4;
        } else if (m_redrawMark) {
            // DragPreview sets the mark around its redraws, so such a call uses up the mark and
            // stays in state 1 instead of dropping to 3.
            m_redrawMark = 0;
        } else {
            m_highlightState = 3;
            draw();
        }
        break;
    case 2:
        if (selected) {
            m_highlightState = 3;
            draw();
        } else if (m_handleHit) {
            m_highlightState = 4;
        } else {
            m_highlightState = 0;
            draw();
        }
        break;
    case 3:
        if (selected) {
            m_highlightState = 1;
            draw();
        }
        break;
    case 4:
        if (!selected) {
            m_highlightState = 0;
            draw();
        } else if (!m_handleHit) {
            m_highlightState = 2;
        }
        break;
    default:
        break;
    }
}

// Tells whether a call of UpdateHighlight could be left out. The cases mirror its switch and have
// to change with it: in states 1 and 2 each branch draws, moves on or consumes the mark, so they
// are never idle.
bool CFigure::HighlightAndCrossIdle() const {
    if (HandlesActive()) return false;
    if (m_embedded) return true;
    // The states of UpdateHighlight in which it does nothing.
    switch (m_highlightState) {
    case 0: return m_selected == 0 && !m_groupSelected;
    case 3: return m_selected == 0;
    case 4: return m_selected != 0 && m_handleHit;
    case 1:
    case 2: return false;
    default: return true;
    }
}

// Returns 1 when something was drawn and 0 when the figure is not selected, is suppressed or has
// no context. m_selectState picks the look: 0 gives the vertex marks, 1 the box with the frame
// handles.
int CFigure::DrawHighlight(CDC* dc) {
    if (!m_selected || m_suppressHighlight || dc == nullptr) return 0;
    m_outlineCursorB = 0;
    // Runs before the state is saved and changed, so the box is drawn with the caller's pen, brush
    // and raster operation.
    if (m_selectState == 1) m_box.Draw(dc);
    DrawStateScope restore(dc);
    // The caller may be in XOR mode, as DragPreview is; the marks have to cover what lies beneath,
    // and the scope brings the caller's mode back.
    dc->SetROP2(R2_COPYPEN);
    if (!m_groupSelected && !m_embedded) Refresh();
    dc->SelectObject(SolidPen(5, kVertexPenColour));
    dc->SelectObject(SolidBrush(kHandleColour));
    if (m_selectState == 0) {
        for (const CVector& p : OutlineList()) {
            // After the loop endA holds the last outline point; AppendEndPoints reads the same
            // field.
            Rare().endA = p;
            dc->MoveTo(p.ToScreenPoint());
        }
        GetMesh().DrawVertexMarks(dc);
    }
    dc->SelectObject(SolidPen(5, kHandleColour));
    // Frame points are drawn without being made (see DrawFrameHandles).
    if (m_selectState == 1) DrawFrameHandles(dc);
    return 1;
}

void CFigure::DrawFrameHandles(CDC* dc) {
    // Read as they are or would be made: a selection of many figures draws
    // every figure's handles, and keeping their points would cost each
    // figure more than its own data.
    thread_local std::vector<CVector> scratch;
    const std::vector<CVector>& frame = FramePointsAsMade(scratch);
    // Index 8 is the centre and index 13 the rotation handle, so fewer than 14 points cannot be
    // drawn.
    if (dc == nullptr || frame.size() <= 13) return;
    const CVector& centre = frame[8];
    std::vector<CPoint> handles;
    // The last three points are left out, since the rotation handle is drawn apart as a circle:
    // with 14 points, i runs from 0 to 10. Points that coincide with the centre, index 8 itself
    // among them, get no box.
    for (std::size_t i = 0; i + 3 < frame.size(); ++i)
        if (frame[i].Differs(centre)) handles.push_back(DevicePoint(*dc, frame[i]));
    const CPoint pivot = DevicePoint(*dc, m_refPoint);
    const CPoint rotation = DevicePoint(*dc, frame[13]);

    // The positions above are converted before this scope opens; from here on positions and sizes
    // are both device pixels.
    DevicePixelScope pixels(*dc);
    // Handles grow with the resolution but never shrink below their 96 dpi size: 144 dpi gives
    // 1.5, so a box radius of 4 becomes 6, while 72 dpi still gives 1.
    const double scale = std::max(1.0, dc->GetDeviceCaps(LOGPIXELSX) / 96.0);
    auto size = [scale](int k) { return RoundScaled(k, scale); };
    const CPen oldPen = dc->SelectObject(SolidPen(std::max(1, size(1)), kFrameColour));
    const CBrush oldBrush = dc->SelectObject(SolidBrush(kWhite));
    // The connecting line comes first, so that the white rotation handle covers its end.
    dc->MoveTo(pivot);
    dc->LineTo(rotation);
    for (const CPoint& p : handles)
        DrawBox(*dc, p, size(4));
    DrawRound(*dc, rotation, size(5));
    // A hollow brush keeps the drawing visible inside the pivot circle.
    dc->SelectObject(CBrush::Stock(HOLLOW_BRUSH));
    DrawRound(*dc, pivot, size(3));
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// The flags go first because UpdateHighlight reads them. From state 0 this ends in state 1 with
// the frame handles drawn and m_selected back at 0.
void CFigure::SelectAndHighlight(CDC* dc, CVector) {
    m_selected = 1;
    m_selectState = 1;
    UpdateHighlight(dc);
}

// Enters state 1 without drawing; the result is false in every case.
bool CFigure::MarkHighlighted() {
    m_highlightState = 1;
    return false;
}

namespace {
// A length of the drawing in whole view units (0, one device pixel, for a
// pen that comes out under half a unit).
int ViewLength(double units, double scale) {
    // Rounds halves up, so 2.5 gives 3 and 0.4 gives 0. The clamp keeps the cast within int, and
    // NaN or infinity ends as 0.
    const double v = std::floor(units * scale + 0.5);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 1e9)) : 0;
}
} // namespace

CPen CFigure::MakeStrokePen() const {
    CPen pen;
    const double scale = CVector::ViewUnitsPerUnit();
    // A width of 0 or less is passed on unscaled.
    const int width = m_penWidth > 0 ? ViewLength(m_penWidth, scale) : m_penWidth;
    const bool userStyle = (m_penStyle & PS_STYLE_MASK) == PS_USERSTYLE;
    const int count =
        userStyle && m_dashes ? static_cast<int>(std::min<std::size_t>(m_dashes->size(), INT_MAX)) : 0;
    std::vector<std::uint32_t> dashes;
    dashes.reserve(static_cast<std::size_t>(count));
    // A dash that rounds to 0 is raised to 1, so no entry of the pattern vanishes at a small
    // scale.
    for (int i = 0; i < count; ++i)
        dashes.push_back(static_cast<std::uint32_t>(std::max(1, ViewLength((*m_dashes)[std::size_t(i)], scale))));
    // If the styled pen cannot be created, a solid one of the same width and colour takes its
    // place; dashes and any brush pattern are lost.
    if (!pen.CreatePen(m_penStyle, width, m_strokeBrush, count, count > 0 ? dashes.data() : nullptr))
        pen.CreatePen(PS_SOLID, width, m_strokeBrush.lbColor);
    return pen;
}

// Unlike MakeStrokePen this keeps fractions: 1.3 units at scale 2 give a width of 2.6 here and 3
// there. A pen without PS_GEOMETRIC is a hairline of width 0, whatever m_penWidth holds.
PaintStyle CFigure::StrokePaintStyle() const {
    PaintStyle style;
    style.colour = RgbaColor::FromColorRef(m_strokeBrush.lbColor);
    style.hairline = (m_penStyle & PS_GEOMETRIC) == 0;
    const double scale = CVector::ViewUnitsPerUnit();
    style.width = style.hairline ? 0.0 : m_penWidth * scale;
    BuildDashPattern(style.dashes);
    for (double& d : style.dashes)
        d *= scale;
    return style;
}

CVector CFigure::DragMove(const CVector& delta) const {
    if (!m_picked) return delta;
    // Only along the drag vector: the projection of the pointer's move.
    const CVector& d = RareOrDefault().dragVector;
    const double h = std::sqrt(d.x * d.x + d.y * d.y);
    // A drag vector without length gives no direction, so the figure stays put; the negated test
    // also catches NaN.
    if (!(h > 0)) return CVector(0, 0, 0, 1);
    // Signed length of the projection: delta (3, 4) on drag vector (2, 0) gives 6 / 2 = 3, a move
    // of (3, 0). For delta (-3, 4) it is -3, so the vector is reversed and the length made
    // positive, giving (-3, 0).
    const double l = (delta.x * d.x + delta.y * d.y) / h;
    const CVector direction = l >= 0 ? d : CVector(-d.x, -d.y, -d.z, d.w);
    return CVector::FromPolar(std::fabs(l), direction.Angle(true), true);
}

// One mouse move of a drag. Drawing twice with R2_NOTXORPEN restores the pixels, so the first
// drawFigure erases the figure at its old place and the one after the change shows it at the new
// place. Both must use the same pen and brush, which is why these are selected once at the top.
void CFigure::DragPreview(int, CDC* dc, CVector from, CVector to) {
    // Both flags are fixed here, before ResetHandleState runs and the geometry changes, and hold
    // for the whole step.
    const bool handleDrag = m_highlightState == 4 || m_selectState == 2;
    const bool pivotOnly = handleDrag && m_transformMode == 5;

    DrawStateScope restore(dc);
    if (dc != nullptr) {
        dc->SelectObject(MakeStrokePen());
        dc->SelectObject(SolidBrush(m_fillRgb));
        dc->SetROP2(R2_NOTXORPEN);
    }
    // Draws the figure in XOR with the redraw mark set; the mark is consumed.
    auto drawFigure = [&](bool throughHighlight) {
        if (dc == nullptr) return;
        m_redrawMark = 1;
        if (throughHighlight)
            UpdateHighlight(dc);
        else
            Draw(dc);
        m_redrawMark = 0;
    };
    auto notify = [&](CDC* context) {
        FigureMoves::Scope wave; // one wave for the whole announcement
        void* payload[2] = {static_cast<CFigure*>(this), context};
        // Linked figures hear of the move before this figure's own constraints run. The qualified
        // call below bypasses overrides of Update; payload[0] names the mover and must be a
        // CFigure pointer, since Update casts it back to one.
        NotifyObservers(events::kMove, payload);
        CFigure::Update(events::kMove, payload);
    };

    // Moving the pivot leaves the figure on the screen as it is.
    if (!pivotOnly) drawFigure(FastDrag() != 0);
    // Busy constraints are passed over when a move is announced, so the flags are cleared before
    // each step.
    for (CConstraint* c : m_constraints)
        if (c != nullptr) c->m_busy = false;
    if (HandlesActive()) ResetHandleState();
    Rare().prevOutline = OutlineList();
    Rare().prevOutline2 = m_outline2;
    m_outlineCursorB = 0;
    const CVector delta = CVector::CopyDiff(from, to);

    if (handleDrag) {
        Rare().prevOutline = OutlineList();
        Rare().prevOutline2 = m_outline2;
        // Mode 4 rotates and mode 5 moves only the pivot, returning without redraw or
        // announcement. Modes 1 and 2 reach ScaleByHandle as 2 and 1, and other modes as -1.
        switch (m_transformMode) {
        case 4:
            RotateToward(-1, from, to);
            break;
        case 5:
            DrawTransformHandles(dc, from, to);
            return;
        case 1:
            ScaleByHandle(2, from, to);
            break;
        case 2:
            ScaleByHandle(1, from, to);
            break;
        default:
            ScaleByHandle(-1, from, to);
            break;
        }
        // Announced before the redraw, so that what the constraints do to this figure is already
        // in the picture.
        notify(nullptr);
        if (!IgnoresHandles()) {
            drawFigure(false);
            return;
        }
    } else {
        Rare().prevOutline = OutlineList();
        Rare().prevOutline2 = m_outline2;
        const CVector move = DragMove(delta);
        CTVector builder;
        // The translation is built on a pushed identity and applied before TransformMesh or
        // ApplyTransform, which take no argument; the pop must come after them.
        builder.PushTransform();
        builder.IdentityTransform();
        builder.Translate(move);
        builder.Apply();
        if (!m_embedded && m_selectState == 0)
            TransformMesh();
        else
            ApplyTransform();
        builder.PopTransform();
    }

    drawFigure(FastDrag() != 0);
    // The caller's pen, brush and mode must be back before observers receive dc, or they would
    // draw in XOR.
    restore.Restore();
    notify(dc);
}
