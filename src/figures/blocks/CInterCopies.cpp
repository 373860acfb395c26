// The block walkers of CInter: scaled, rotated and mirrored copies of the
// members of a block. Each member is copied into a new figure of its class and
// the copy is transformed as a whole through the transform builder, so its
// mesh, control points and reference point move together; the source block
// and its members are only read.

#include <cmath>

#include "figures/base/CInter.h"
#include "geometry/finite.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/CTVector.h"

namespace {
constexpr double kSmallestStep = 1e-6;
constexpr double kTwoPi = 6.28318530717958;

enum class MemberKind { Other, Line, Rectangle, Circle, Curve, Block };

// The member's class by its exact name; a name its object does not carry out
// counts as another class. ("CTextCad" joins the list with the text figure.)
MemberKind KindOf(const CFigure& figure) {
    const std::string& name = figure.GetClassNameRef();
    if (name == "CLine") return dynamic_cast<const CLine*>(&figure) ? MemberKind::Line : MemberKind::Other;
    if (name == "CRectangle")
        return dynamic_cast<const CRectangle*>(&figure) ? MemberKind::Rectangle : MemberKind::Other;
    if (name == "CCercle") return dynamic_cast<const CCercle*>(&figure) ? MemberKind::Circle : MemberKind::Other;
    if (name == "CBezier") return dynamic_cast<const CBezier*>(&figure) ? MemberKind::Curve : MemberKind::Other;
    if (name == "CLibS") return dynamic_cast<const CLibS*>(&figure) ? MemberKind::Block : MemberKind::Other;
    return MemberKind::Other;
}

// A new figure of the member's class filled from it by that class's copy;
// rectangles as plain lines when asked. Null for the other classes and blocks.
std::unique_ptr<CFigure> CopyMember(const CFigure& member, MemberKind kind, bool rectangleAsLine) {
    switch (kind) {
    case MemberKind::Line:
        return CLine::PlainCopyOf(static_cast<const CLine&>(member));
    case MemberKind::Rectangle: {
        if (rectangleAsLine) return CLine::PlainCopyOf(static_cast<const CLine&>(member));
        auto copy = std::make_unique<CRectangle>();
        *copy = static_cast<const CRectangle&>(member);
        return copy;
    }
    case MemberKind::Circle: {
        auto copy = std::make_unique<CCercle>();
        CCercle::CopyCircle(*copy, static_cast<const CCercle&>(member));
        return copy;
    }
    case MemberKind::Curve: {
        auto copy = std::make_unique<CBezier>();
        copy->CopyFrom(member);
        return copy;
    }
    default:
        return nullptr;
    }
}

// Queues a transform on the builder between a push and a pop of the
// transform pair, applies it to a figure and refreshes it.
template <typename Queue> void TransformFigure(CFigure& figure, Queue queue) {
    CTVector builder;
    builder.PushTransform();
    builder.IdentityTransform();
    queue(builder);
    builder.Apply();
    figure.ApplyTransform();
    builder.PopTransform();
    figure.Refresh();
}

// A block carrying the source's figure part (style, layer, boxes), no names
// and no members.
std::unique_ptr<CLibS> BlockWithAttributesOf(const CLibS& source) {
    auto block = std::make_unique<CLibS>();
    block->CFigure::CopyFrom(source);
    return block;
}

std::unique_ptr<CLibS> ScaledCopy(const CLibS& block, const CVector& point, double factor, const CVector& centre) {
    std::unique_ptr<CLibS> result = BlockWithAttributesOf(block);
    std::vector<std::unique_ptr<CFigure>> copies;
    for (int i = 0; i < const_cast<CLibS&>(block).ChildCount(); ++i) {
        const CFigure* member = block.Child(i);
        const MemberKind kind = KindOf(*member);
        if (kind == MemberKind::Block) {
            copies.push_back(ScaledCopy(static_cast<const CLibS&>(*member), point, factor, centre));
            continue;
        }
        std::unique_ptr<CFigure> copy = CopyMember(*member, kind, false);
        if (!copy) continue;
        copy->SetReferencePoint(point);
        TransformFigure(*copy, [&](CTVector& t) {
            t.Translate(CVector::Negate(centre));
            t.Scale(factor, factor, factor);
            t.Translate(centre);
        });
        copies.push_back(std::move(copy));
    }
    result->AdoptChildren(std::move(copies));
    return result;
}

// One rotation step of the series: a turn by the angle about the reference
// point, or (keeping the orientation) the move that turn gives the centre.
struct RotationStep {
    CVector reference;
    CVector centre;
    double angle;
    bool keepOrientation;

    void Queue(CTVector& t) const {
        if (keepOrientation) {
            const double c = std::cos(angle), s = std::sin(angle);
            const double dx = centre.x - reference.x, dy = centre.y - reference.y;
            t.Translate(CVector(reference.x + c * dx - s * dy - centre.x, reference.y + s * dx + c * dy - centre.y, 0));
            return;
        }
        t.Translate(CVector::Negate(reference));
        t.RotateZ(angle);
        t.Translate(reference);
    }
};

// Copy n of every copied member goes into out[n], in member order.
void RotatedCopies(CDC* dc, const CLibS& block, const std::vector<RotationStep>& steps,
                   std::vector<std::vector<std::unique_ptr<CFigure>>>& out) {
    for (int i = 0; i < const_cast<CLibS&>(block).ChildCount(); ++i) {
        const CFigure* member = block.Child(i);
        const MemberKind kind = KindOf(*member);
        if (kind == MemberKind::Block) {
            std::vector<std::vector<std::unique_ptr<CFigure>>> nested(steps.size());
            RotatedCopies(dc, static_cast<const CLibS&>(*member), steps, nested);
            for (std::size_t n = 0; n < steps.size(); ++n) {
                auto copy = std::make_unique<CLibS>();
                copy->AdoptChildren(std::move(nested[n]));
                if (dc != nullptr) copy->Draw(dc);
                out[n].push_back(std::move(copy));
            }
            continue;
        }
        if (kind == MemberKind::Other) continue;
        for (std::size_t n = 0; n < steps.size(); ++n) {
            std::unique_ptr<CFigure> copy = CopyMember(*member, kind, true);
            copy->SetReferencePoint(steps[n].reference);
            TransformFigure(*copy, [&](CTVector& t) { steps[n].Queue(t); });
            out[n].push_back(std::move(copy));
        }
    }
}

// One edge of a path: its start and end.
struct Edge {
    CVector start;
    CVector end;
};

// Edge i runs from entry i of the first list to entry i of the second, the
// second's last entry repeating; edges of no length are left out.
std::vector<Edge> EdgesOf(const CFigure& path) {
    std::vector<Edge> edges;
    const std::vector<CVector>& a = path.GetOutlineA();
    const std::vector<CVector>& b = path.GetOutlineB();
    if (b.empty()) return edges;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CVector& end = b[std::min(i, b.size() - 1)];
        if (!IsFinitePoint(a[i]) || !IsFinitePoint(end)) continue;
        if (CVector::Length3(CVector::Sub(end, a[i])) <= 0.0) continue;
        edges.push_back({a[i], end});
    }
    return edges;
}

// The point of the edge's unbounded line nearest to the point.
CVector FootOn(const Edge& edge, const CVector& point) {
    const CVector d = CVector::Sub(edge.end, edge.start);
    const double t = CVector::Sub(point, edge.start).Dot(d) / d.Dot(d);
    return CVector::Add(edge.start, CVector::Scale(d, t));
}

// The reflection in the edge's line that turns the point over it: false when
// the point lies on the line (no side to turn from).
bool QueueReflection(CTVector& t, const Edge& edge, const CVector& point) {
    const CVector foot = FootOn(edge, point);
    CVector normal = CVector::Sub(point, foot);
    const double length = CVector::Length3(normal);
    if (!(length > 1e-12)) return false;
    normal = CVector::Scale(normal, 1.0 / length);
    t.Translate(CVector::Negate(foot));
    t.Reflect(normal);
    t.Translate(foot);
    return true;
}

// The move that puts the point on its mirror image in the edge's line.
void QueueShift(CTVector& t, const Edge& edge, const CVector& point) {
    const CVector foot = FootOn(edge, point);
    t.Translate(CVector::Scale(CVector::Sub(foot, point), 2.0));
}

// The source's outline polylines under each edge's transform, as the target's
// mesh; edges the queue refuses add nothing.
template <typename Queue> void CopyAcrossPath(CFigure* path, CFigure* source, CFigure* target, Queue queue) {
    OutlinePolylines pieces;
    const OutlinePolylines polylines = source->GetOutlinePolylines();
    for (const Edge& edge : EdgesOf(*path)) {
        CTVector builder;
        builder.PushTransform();
        builder.IdentityTransform();
        if (queue(builder, edge)) {
            builder.Apply();
            for (const OutlinePoints& polyline : polylines) {
                OutlinePoints moved;
                moved.reserve(polyline.size());
                for (const CVector& p : polyline) {
                    CVector q = p;
                    q.MulTransformProjective(q);
                    moved.push_back(q);
                }
                pieces.push_back(std::move(moved));
            }
        }
        builder.PopTransform();
    }
    target->SetMeshFromPolylines(pieces);
}

std::unique_ptr<CLibS> MirroredCopy(CFigure* path, const CLibS& block, const std::vector<Edge>& edges) {
    auto result = std::make_unique<CLibS>();
    std::vector<std::unique_ptr<CFigure>> copies;
    for (int i = 0; i < const_cast<CLibS&>(block).ChildCount(); ++i) {
        const CFigure* member = block.Child(i);
        const MemberKind kind = KindOf(*member);
        if (kind == MemberKind::Block) {
            copies.push_back(MirroredCopy(path, static_cast<const CLibS&>(*member), edges));
            continue;
        }
        if (kind == MemberKind::Other || member->GetOutlineA().empty()) continue;
        // Each member turns over about the foot of its own first outline point.
        const CVector reference = member->GetOutlineA().front();
        for (const Edge& edge : edges) {
            std::unique_ptr<CFigure> copy = CopyMember(*member, kind, false);
            bool turned = false;
            TransformFigure(*copy, [&](CTVector& t) { turned = QueueReflection(t, edge, reference); });
            if (turned) copies.push_back(std::move(copy));
        }
    }
    result->AdoptChildren(std::move(copies));
    return result;
}

} // namespace

std::unique_ptr<CLibS> CInter::ScaledBlockCopy(CVector point, float factor, CLibS* block) {
    if (block == nullptr || !std::isfinite(factor) || !IsFinitePoint(point)) return nullptr;
    const CVector centre = block->GetBoundingBox().Center();
    return ScaledCopy(*block, point, factor, centre);
}

std::vector<std::unique_ptr<CLibS>> CInter::RotatedBlockCopies(CDC* dc, CVector reference, CVector target,
                                                               bool keepOrientation, CLibS* block) {
    std::vector<std::unique_ptr<CLibS>> blocks;
    if (block == nullptr || !IsFinitePoint(reference) || !IsFinitePoint(target) || block->GetBoundingBox().IsEmpty())
        return blocks;
    const CVector centre = block->GetBoundingBox().Center();
    const double step = CVector::Sub(target, reference).Angle(false) - CVector::Sub(centre, reference).Angle(false);
    if (!(std::fabs(step) >= kSmallestStep)) return blocks;
    std::vector<RotationStep> steps;
    const double limit = kTwoPi + std::fabs(step);
    for (double angle = step; std::fabs(angle) < limit; angle += step)
        steps.push_back({reference, centre, angle, keepOrientation});
    std::vector<std::vector<std::unique_ptr<CFigure>>> copies(steps.size());
    RotatedCopies(dc, *block, steps, copies);
    blocks.reserve(steps.size());
    for (auto& members : copies) {
        auto result = std::make_unique<CLibS>();
        result->AdoptChildren(std::move(members));
        blocks.push_back(std::move(result));
    }
    return blocks;
}

void CInter::MirrorCopyAcrossPath(CFigure* path, CFigure* source, CFigure* target) {
    if (path == nullptr || source == nullptr || target == nullptr) return;
    const std::vector<CVector>& first = source->GetOutlineA();
    const bool hasReference = !first.empty();
    const CVector reference = hasReference ? first.front() : CVector();
    CopyAcrossPath(path, source, target, [&](CTVector& t, const Edge& edge) {
        return hasReference && QueueReflection(t, edge, reference);
    });
}

void CInter::ShiftCopyAcrossPath(CFigure* path, CFigure* source, CFigure* target) {
    if (path == nullptr || source == nullptr || target == nullptr) return;
    const CVector centre = source->GetCenter();
    CopyAcrossPath(path, source, target, [&](CTVector& t, const Edge& edge) {
        QueueShift(t, edge, centre);
        return true;
    });
}

std::unique_ptr<CLibS> CInter::MirroredBlockCopy(CFigure* path, CLibS* block) {
    if (path == nullptr || block == nullptr) return nullptr;
    return MirroredCopy(path, *block, EdgesOf(*path));
}
