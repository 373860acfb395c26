// Transform handles of a figure: the handle test, the pivot and rotation
// handle drawn in XOR, the handle machine of the Rotate and Scale tools, the
// frame scaling and the grip marks.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "figures/base/FigureScreen.h"
#include "geometry/CTVector.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr COLORREF kHandleColour = 0xDB702A;
// Pixels: the pivot circle, the rotation handle circle and the hover distance.
constexpr int kPivotRadius = 13;
constexpr int kRotationRadius = 17;
constexpr double kHoverPixels = 10.0;
// Half sizes of the grip marks: outline points and frame points.
constexpr int kGripHalf = 2;
constexpr int kFrameGripHalf = 3;

enum HandleMode { kCorner = 0, kScaleY = 1, kScaleX = 2, kRotation = 4, kPivot = 5 };

void DrawCircle(CDC& dc, CPoint c, int r) {
    dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
}

// One picture of the pivot handles: the pivot circle (geometric pen, current
// brush), the hollow rotation circle and the link between them, each with its
// own pen; the context's pen and brush are put back after each.
void DrawPivotPicture(CDC& dc, const CVector& pivot, const CVector& handle) {
    const CPoint p = pivot.ToScreenPoint();
    const CPoint h = handle.ToScreenPoint();
    dc.MoveTo(p);

    CPen pivotPen;
    pivotPen.CreatePen(PS_GEOMETRIC | PS_SOLID, 5, LOGBRUSH{BS_SOLID, kHandleColour, 0});
    CPen oldPen = dc.SelectObject(pivotPen);
    DrawCircle(dc, p, kPivotRadius);
    dc.SelectObject(oldPen);

    CPen rotationPen;
    rotationPen.CreatePen(PS_SOLID, 4, kHandleColour);
    oldPen = dc.SelectObject(rotationPen);
    const CBrush oldBrush = dc.SelectObject(CBrush::Stock(HOLLOW_BRUSH));
    DrawCircle(dc, h, kRotationRadius);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    CPen linkPen;
    linkPen.CreatePen(PS_SOLID, 3, kHandleColour);
    oldPen = dc.SelectObject(linkPen);
    dc.MoveTo(p);
    dc.LineTo(h);
    dc.SelectObject(oldPen);
}

// The handle pair that makes ScaleByHandle scale by the ratio of the
// pointer's distances from the pivot after a step and before it, the same
// along both axes of the frame. None for a step to the pivot or from it,
// which has no ratio: the figure never flattens.
std::optional<std::pair<CVector, CVector>> UniformScaleStep(const std::vector<CVector>& frame, CVector pivot,
                                                            CVector from, CVector to) {
    if (frame.size() < 13) return std::nullopt;
    const CVector c = frame[8];
    const CVector ex = CVector::Sub(frame[10], c);
    const CVector ey = CVector::Sub(frame[9], c);
    // Distances in the frame's plane: a pointer's point carries the screen's
    // depth, which is no distance.
    const auto inPlane = [&](const CVector& p) {
        const CVector v = CVector::Sub(p, pivot);
        const double u = v.Dot(ex) / CVector::Length3(ex);
        const double w = v.Dot(ey) / CVector::Length3(ey);
        return std::sqrt(u * u + w * w);
    };
    const double before = inPlane(from);
    const double k = inPlane(to) / before;
    if (!(before > 0.0) || !(k > 1e-6) || !std::isfinite(k)) return std::nullopt;
    const CVector half = CVector::Add(ex, ey);
    return std::pair{CVector::Add(c, half), CVector::Add(c, CVector::Scale(half, k))};
}

// A square centred on the pixel (Rectangle leaves out its right and bottom edges).
void DrawSquare(CDC& dc, CPoint c, int half) {
    dc.Rectangle(c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
}
} // namespace

bool CFigure::HitHandle(CVector point) {
    // The grips and frame points are made only where a handle is hit: a
    // click with many figures selected tests every one of them.
    if (m_groupSelected || m_embedded)
        DeferGrips();
    else
        Refresh();
    thread_local std::vector<CVector> scratch;
    const std::vector<CVector>& frame = FramePointsAsMade(scratch);
    if (frame.empty()) return false;
    if (HandleSuppression() != 0 || m_picked) {
        m_handleHit = 0;
        return false;
    }

    auto nearFrame = [&](std::size_t index) {
        return index < frame.size() && CVector::IsNearOnScreen(point, frame[index]);
    };
    std::optional<int> mode;
    if (OutlineListSize() == 2) {
        // A line: the middles of its box edges come first.
        if (nearFrame(11) || nearFrame(9))
            mode = kScaleY;
        else if (nearFrame(10) || nearFrame(12))
            mode = kScaleX;
        else
            m_selectState = 1;
    }
    for (int corner = 0; !mode && corner < 8; ++corner)
        if (CVector::IsNearOnScreen(point, m_box.Corner(corner))) mode = kCorner;
    const struct {
        std::size_t index;
        int mode;
    } handles[] = {{14, kScaleY}, {9, kScaleY}, {11, kScaleY}, {10, kScaleX}, {12, kScaleX}, {13, kRotation}};
    for (const auto& h : handles)
        if (!mode && nearFrame(h.index)) mode = h.mode;
    if (!mode && CVector::IsNearOnScreen(point, m_refPoint)) mode = kPivot;

    if (!mode) {
        m_handleHit = 0;
        return false;
    }
    m_transformMode = *mode;
    m_handleHit = 1;
    return true;
}

void CFigure::DrawTransformHandles(CDC* dc, CVector, CVector pivot) {
    if (m_pivotShown == 0) {
        m_pivotShown = 1;
        Refresh();
        m_refPoint = m_box.Center();
        Rare().prevRefPoint = m_refPoint;
        std::vector<CVector>& frame = FramePoints();
        if (frame.size() < 15) return; // no rotation handle to draw
        frame[14] = frame[13];
        if (dc != nullptr) DrawPivotPicture(*dc, m_refPoint, frame[13]);
        return;
    }
    Rare().prevRefPoint = m_refPoint;
    m_refPoint = pivot;
    const std::vector<CVector>& frame = FramePoints();
    if (dc == nullptr || frame.size() < 15) return;
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    DrawPivotPicture(*dc, RareOrDefault().prevRefPoint, frame[14]);
    DrawPivotPicture(*dc, m_refPoint, frame[13]);
    dc->SetROP2(oldRop);
}

void CFigure::UpdateHandleHover(CVector point) {
    m_handleHover = PixelDistance(point, m_refPoint) < kHoverPixels ? 1 : 0;
}

bool CFigure::TrackTransformHandles(CDC* dc, int axis, CVector start, CVector end, std::uint8_t scale) {
    UpdateHandleHover(start);
    const bool on = m_handlesOn != 0;
    const bool hover = m_handleHover != 0;
    auto transform = [&] {
        if (scale && axis != 1 && axis != 2 && axis != 3) {
            const std::optional<std::pair<CVector, CVector>> step =
                UniformScaleStep(FramePoints(), m_refPoint, start, end);
            if (step) ScaleByHandle(axis, step->first, step->second);
        } else if (scale)
            ScaleByHandle(axis, start, end);
        else
            RotateToward(axis, start, end);
        if (dc != nullptr) AfterTransform(dc);
        m_handleState = 3;
        return true;
    };
    switch (m_handleState) {
    case 0:
        if (on) {
            DrawTransformHandles(dc, start, end);
            m_handleState = 1;
        }
        return false;
    case 1:
        if (!on)
            m_handleState = 2;
        else if (hover)
            DrawTransformHandles(dc, start, end);
        return false;
    case 2:
        if (!on) return false;
        if (!hover) return transform();
        DrawTransformHandles(dc, start, end);
        m_handleState = 1;
        return false;
    case 3:
        if (!on) {
            m_handleState = 2;
            return false;
        }
        if (!hover) return transform();
        return false;
    default:
        return false;
    }
}

void CFigure::SetTransformHandles(std::uint8_t on) {
    m_handlesOn = on;
}

void CFigure::SetTransformMode(unsigned mode) {
    if (mode <= 2) m_transformMode = static_cast<int>(mode);
}

void CFigure::SetIgnoreHandles(std::uint8_t ignore) {
    m_ignoreHandles = ignore;
}

void CFigure::ScaleAlongFrame(CVector from, CVector to) {
    const std::vector<CVector>& frame = FramePoints();
    if (frame.size() < 9) return;
    const CVector centre = frame[8];
    const CVector side = CVector::Sub(frame[1], frame[0]);
    const double angle = std::atan2(side.y, side.x);
    // Frame point 0 in the frame turned by the side's angle, about the centre.
    const CVector corner = CVector::Sub(frame[0], centre);
    const double c = std::cos(angle), s = std::sin(angle);
    const double u = corner.x * c + corner.y * s;
    const double v = -corner.x * s + corner.y * c;
    if (u == 0 || v == 0) return;
    const double r = std::sqrt(u * u + v * v + corner.z * corner.z);
    const double d = CVector::Length3(CVector::Sub(from, to));
    const double sign =
        CVector::Length3(CVector::Sub(to, centre)) < CVector::Length3(CVector::Sub(from, centre)) ? -1.0
                                                                                                  : 1.0;
    const double k = 1.0 + sign * d / r;
    if (!std::isfinite(k)) return;
    double kx = k, ky = k, kz = k;
    switch (m_transformMode) {
    case 1:
        kx = kz = 1;
        break;
    case 2:
        ky = kz = 1;
        break;
    case 3:
        kx = ky = 1;
        break;
    default:
        break;
    }
    CTVector builder;
    builder.PushTransform();
    builder.IdentityTransform();
    builder.Translate(CVector::Negate(centre));
    builder.RotateZ(-angle);
    builder.Scale(kx, ky, kz);
    builder.RotateZ(angle);
    builder.Translate(centre);
    builder.Apply();
    ApplyTransform();
    builder.PopTransform();
    MoveControls(CVector::CopyDiff(from, to));
}

void CFigure::DrawGripMarks(CDC* dc) {
    const int oldRop = dc != nullptr ? dc->SetROP2(R2_NOTXORPEN) : 0;
    OutlineList() = GetVertexPositions();
    for (std::size_t i = 0; i + 1 < OutlineList().size(); ++i) {
        Rare().endA = OutlineList()[i];
        Rare().endB = OutlineList()[i + 1];
        if (dc == nullptr) continue;
        const CPoint a = DevicePoint(*dc, RareOrDefault().endA);
        const CPoint b = DevicePoint(*dc, RareOrDefault().endB);
        {
            DevicePixelScope squares(*dc);
            DrawSquare(*dc, a, kGripHalf);
            DrawSquare(*dc, b, kGripHalf);
        }
        DrawPreviewSegment(dc, RareOrDefault().endA, RareOrDefault().endB);
    }
    Refresh();
    if (dc == nullptr) return;
    const std::vector<CVector>& points = FramePoints();
    std::vector<CPoint> frame;
    frame.reserve(points.size());
    for (const CVector& p : points)
        frame.push_back(DevicePoint(*dc, p));
    {
        DevicePixelScope squares(*dc);
        for (const CPoint& p : frame)
            DrawSquare(*dc, p, kFrameGripHalf);
    }
    dc->SetROP2(oldRop);
}
