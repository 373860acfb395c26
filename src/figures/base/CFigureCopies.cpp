// Transformed copies of a figure for the copy commands: moved, offset and
// mirrored copies, linear and angular arrays and the rotated outline copies.
// Every copy is a new figure that the caller owns; all but the rotated
// outline copies are clones, so they keep the class of the figure.

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "figures/base/CFigure.h"
#include "geometry/CRay.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"

namespace {
constexpr double kShortestAxis = 1e-9;
constexpr double kSmallestStep = 1e-6;
constexpr double kPi = 3.14159265358979;

// Queues steps on the transform builder between a push and a pop of the
// transform pair, then applies them to figures.
class CopyTransform {
public:
    CopyTransform() {
        m_builder.PushTransform();
        m_builder.IdentityTransform();
    }
    ~CopyTransform() { m_builder.PopTransform(); }
    CopyTransform(const CopyTransform&) = delete;
    CopyTransform& operator=(const CopyTransform&) = delete;
    CTVector* operator->() { return &m_builder; }
    // Composes the queued steps and moves the figure's mesh and reference point.
    void ApplyTo(CFigure& figure) {
        m_builder.Apply();
        figure.ApplyTransform();
    }

private:
    CTVector m_builder;
};

CVector PlaneAxis(int axis) {
    CVector v;
    if (axis == 0)
        v.SetToPlaneU();
    else if (axis == 1)
        v.SetToPlaneV();
    else
        v.SetToPlaneNormal();
    return v;
}

// p turned about r by alpha in the work plane, keeping its plane distance
// from r; z stays as it was.
CVector TurnAbout(const CVector& p, const CVector& r, double alpha) {
    const CVector d = CVector::Sub(p, r);
    CVector turned = CVector::Add(r, CVector::FromPolar(CVector::Length(d, false), d.Angle(false) + alpha, false));
    turned.z = p.z;
    return turned;
}
} // namespace

std::unique_ptr<CFigure> CFigure::CloneMovedBy(CVector from, CVector to) const {
    std::unique_ptr<CFigure> copy = Clone();
    copy->Move(CVector::Sub(to, from));
    copy->Refresh();
    return copy;
}

std::unique_ptr<CFigure> CFigure::OffsetCopyThrough(CDC* /*dc*/, CVector point) {
    const float distance = DistanceTo(point);
    std::unique_ptr<CFigure> copy = Clone();
    copy->m_groupSelected = 0;
    OffsetInto(distance, copy.get());
    copy->Refresh();
    return copy;
}

std::unique_ptr<CFigure> CFigure::MirrorCopyOf(CDC* /*dc*/, CFigure* other) {
    // The mirror line is the edge last hit on this figure: hit points 0 and 2.
    if (!other || RareOrDefault().hitPoints.size() < 3) return nullptr;
    const CVector a = RareOrDefault().hitPoints[0];
    const CVector b = RareOrDefault().hitPoints[2];
    if (CVector::Length3(CVector::Sub(b, a)) < kShortestAxis) return nullptr;
    other->Refresh();
    Rare().endA = a;
    Rare().endB = b;
    const CVector centre = other->GetCenter();
    CRay axis(a, b, false);
    const CVector foot = axis.ClosestPoint(centre);
    CVector normal = CVector::Sub(centre, foot);
    const double distance = CVector::Length(normal, false);
    if (distance < kShortestAxis) {
        // The centre lies on the line: its normal within the work plane.
        normal = PlaneAxis(2).Cross(CVector::Sub(b, a));
        normal = normal.Divide(CVector::Length3(normal));
    } else {
        normal = normal.Divide(distance);
    }
    std::unique_ptr<CFigure> copy = other->Clone();
    {
        CopyTransform t;
        t->Translate(CVector::Negate(foot));
        t->Reflect(normal);
        t->Translate(foot);
        t.ApplyTo(*copy);
    }
    ResetRare(&RareMembers::hitPoints);
    copy->Refresh();
    return copy;
}

std::unique_ptr<CFigure> CFigure::MirrorPositionCopy(CFigure* figure) {
    if (!figure || RareOrDefault().hitPoints.size() < 3) return nullptr;
    const CVector a = RareOrDefault().hitPoints[0];
    const CVector b = RareOrDefault().hitPoints[2];
    if (CVector::Length3(CVector::Sub(b, a)) < kShortestAxis) return nullptr;
    figure->Refresh();
    Rare().endA = a;
    Rare().endB = b;
    const CVector centre = figure->GetCenter();
    CRay axis(a, b, false);
    const CVector shift = CVector::Scale(CVector::Sub(centre, axis.ClosestPoint(centre)), 2);
    // Moved so that its centre lands on the centre's mirror image; not flipped.
    std::unique_ptr<CFigure> copy = figure->Clone();
    {
        CopyTransform t;
        t->Translate(CVector::Negate(shift));
        t.ApplyTo(*copy);
    }
    copy->Refresh();
    ResetRare(&RareMembers::hitPoints);
    return copy;
}

std::vector<std::unique_ptr<CFigure>> CFigure::LinearArrayCopies(std::uint8_t /*unused*/, int rows, int cols,
                                                                 double colSpacing, double rowSpacing, int layers,
                                                                 double layerSpacing) const {
    std::vector<std::unique_ptr<CFigure>> copies;
    if (rows <= 0 || cols <= 0 || layers <= 0) return copies;
    const CVector u = PlaneAxis(0), v = PlaneAxis(1), n = PlaneAxis(2);
    for (int i = 0; i < layers; ++i)
        for (int j = 0; j < rows; ++j)
            for (int k = 0; k < cols; ++k) {
                if (i == 0 && j == 0 && k == 0) continue; // the place of the figure itself
                std::unique_ptr<CFigure> copy = Clone();
                copy->m_groupSelected = 0;
                {
                    CopyTransform t;
                    t->Translate(CVector::Add(CVector::Add(CVector::Scale(u, colSpacing * k),
                                                           CVector::Scale(v, rowSpacing * j)),
                                              CVector::Scale(n, layerSpacing * i)));
                    t.ApplyTo(*copy);
                    copy->Refresh();
                }
                copies.push_back(std::move(copy));
            }
    return copies;
}

std::vector<std::unique_ptr<CFigure>> CFigure::AngularArrayCopies(CDC* /*dc*/, double step, int count, int rings,
                                                                  int ringSpacing, std::uint8_t keep) const {
    std::vector<std::unique_ptr<CFigure>> copies;
    if (count <= 0 || rings <= 0) return copies;
    const CVector n = PlaneAxis(2);
    const CVector p = m_refPoint;
    const CVector q = CVector::Sub(m_box.Center(), p);
    const int plane = GetProjectionPlane();
    auto rotate = [plane](CTVector* t, double angle) {
        if (plane == 1)
            t->RotateX(angle);
        else if (plane == 2)
            t->RotateY(angle);
        else
            t->RotateZ(angle);
    };
    for (int i = 0; i < rings; ++i)
        for (int k = 1; k <= count; ++k) {
            const double theta = k * step;
            std::unique_ptr<CFigure> copy = Clone();
            copy->m_groupSelected = 0;
            {
                CopyTransform t;
                t->Translate(CVector::Negate(p));
                t->Translate(CVector::Scale(n, static_cast<double>(ringSpacing) * i));
                if (keep) {
                    // Undo the turn about the centre: the copy only travels.
                    t->Translate(CVector::Negate(q));
                    rotate(t.operator->(), -theta);
                    t->Translate(q);
                }
                rotate(t.operator->(), theta);
                t->Translate(p);
                t.ApplyTo(*copy);
            }
            copy->Refresh();
            copies.push_back(std::move(copy));
        }
    return copies;
}

std::vector<std::unique_ptr<CFigure>>& CFigure::RotateCopies(CDC* /*dc*/, CVector target,
                                                             std::vector<std::unique_ptr<CFigure>>& out,
                                                             std::uint8_t keepOrientation) {
    OutlineList() = GetVertexPositions();
    Rare().prevOutline2 = m_outline2;
    Rare().prevOutline = OutlineList();
    const std::vector<CVector>& frame = FramePoints();
    if (frame.size() < 5) return out;
    const CVector r = m_refPoint;
    const CVector h = CVector::Add(frame[0], frame[4]).Divide(2);
    const double delta = CVector::Sub(target, r).Angle(false) - CVector::Sub(h, r).Angle(false);
    // A step this small would never reach the end of the turn.
    if (!(std::fabs(delta) >= kSmallestStep)) return out;
    const double limit = 2 * kPi + std::fabs(delta);
    for (double alpha = delta; std::fabs(alpha) < limit; alpha += delta) {
        const CVector shift = CVector::CopyDiff(h, TurnAbout(h, r, alpha));
        auto place = [&](const CVector& point) {
            if (!keepOrientation) return TurnAbout(point, r, alpha);
            CVector moved = point;
            moved.x += shift.x;
            moved.y += shift.y;
            moved.z += shift.z;
            return moved;
        };
        std::vector<CVector> starts;
        std::vector<CVector> ends;
        for (std::size_t i = 0; i + 1 < OutlineList().size(); ++i) {
            starts.push_back(place(OutlineList()[i]));
            ends.push_back(place(OutlineList()[i + 1]));
        }
        auto copy = std::make_unique<CFigure>();
        copy->AssignOutline(std::move(starts), std::move(ends));
        copy->Refresh();
        out.push_back(std::move(copy));
    }
    return out;
}
