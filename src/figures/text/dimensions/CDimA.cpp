#include "figures/text/dimensions/CDimA.h"

#include <cmath>
#include <utility>

#include "figures/circles/CircleArcs.h"
#include "geometry/CRay.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/format.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kSixteenthPi = 0.19634954084936188;
constexpr double kMarkLength = 20.0; // view pixels

// The class-wide values of the fillet and chamfer commands.
double g_filletRadius = 0.0;
double g_chamferDistance = 0.0;

// Asks for the memory of an object that is read a while later.
void Prefetch(const void* object, std::size_t size) {
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t at = 0; at < size; at += 64)
        __builtin_prefetch(bytes + at);
}

// The fields of a picked figure that the end of a fillet or chamfer reads
// through pointers, reached for prefetching only.
struct PickedFields : CFigure {
    static constexpr auto kOutline = &PickedFields::m_outlineList;
};

// How many vertices at each end of a picked figure's vertex table are asked
// for: those of the first and the last edge of a line.
constexpr int kEndVertices = 2;
// How many outline points at each end are asked for ahead of the cut.
constexpr std::size_t kEndOutlinePoints = 4;

CVector Polar(const CVector& from, double length, double angle) {
    CVector p = from;
    p.x = from.x + length * std::cos(angle);
    p.y = from.y + length * std::sin(angle);
    return p;
}

} // namespace

CVector FootOnLine(CVector a, CVector b, CVector p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double dd = dx * dx + dy * dy;
    if (!(dd > 0.0)) return p;
    const double s = ((p.x - a.x) * dx + (p.y - a.y) * dy) / dd;
    CVector foot = p;
    foot.x = a.x + s * dx;
    foot.y = a.y + s * dy;
    return foot;
}

CDimA::CDimA() {
    m_className = kClassName;
}

CDimA::~CDimA() = default;

CDimA::Parts& CDimA::P() {
    if (!m_parts) m_parts = std::make_unique<Parts>();
    return *m_parts;
}

std::unique_ptr<CFigure> CDimA::ReadFigure(ByteReader& file, CDC* dc) {
    auto dimension = std::make_unique<CDimA>();
    if (!dimension->ReadBlock(file, dc)) return nullptr;
    dimension->m_className = kClassName;
    return dimension;
}

std::unique_ptr<CFigure> CDimA::Clone() const {
    // A copy that keeps the class its record is stored under (the figure
    // part carries the class name), so that undo snapshots, the clipboard
    // and the file agree; the work state of fillet and chamfer stays behind.
    auto copy = std::make_unique<CDimA>();
    copy->DeepCopy(*this);
    return copy;
}

// ---- Picks and class-wide values ------------------------------------------------------

void CDimA::AddPickedLine(const std::vector<CVector>& hitRecord, CFigure* figure) {
    if (m_picks.empty()) m_picks.reserve(2 * hitRecord.size()); // room for both picks at once
    m_picks.insert(m_picks.end(), hitRecord.begin(), hitRecord.end());
    m_pickedFigures[m_nextPick] = figure;
    if (++m_nextPick > 1) m_nextPick = 0;
    if (figure != nullptr) Prefetch(figure, sizeof(CFigure));
}

void CDimA::AddRefPoints(std::vector<CVector> points) {
    m_refPoints.insert(m_refPoints.end(), points.begin(), points.end());
}

void CDimA::ResetParts() {
    Parts& parts = P();
    parts.arc.SetFullCircle();
    parts.extLine1.ResetInput();
    parts.extLine2.ResetInput();
    parts.arrowhead1.ResetInput();
    parts.arrowhead2.ResetInput();
    parts.valueText.SetOutline({}, {});
}

double CDimA::SetFilletRadius(double radius) {
    g_filletRadius = radius;
    return radius;
}

double CDimA::SetChamferDistance(double distance) {
    g_chamferDistance = distance;
    return distance;
}

double CDimA::FilletRadius() {
    return g_filletRadius;
}

double CDimA::ChamferDistance() {
    return g_chamferDistance;
}

// ---- Fillet and chamfer ---------------------------------------------------------------

bool CDimA::Corner(CVector& corner, CVector& u1, CVector& u2) const {
    if (m_picks.size() < 8) return false;
    const std::size_t h = m_picks.size() / 2;
    CRay line1(m_picks[0], m_picks[2], false);
    CRay line2(m_picks[h], m_picks[h + 2], false);
    corner = line1.ClosestApproach(line2);
    if (corner.x == CRay::kNoMeeting) return false;
    const CVector f1 = FootOnLine(m_picks[0], m_picks[2], m_picks[1]);
    const CVector f2 = FootOnLine(m_picks[h], m_picks[h + 2], m_picks[h + 1]);
    u1 = CVector::Sub(f1, corner);
    u2 = CVector::Sub(f2, corner);
    return true;
}

void CDimA::PrefetchPicked(int level) const {
    for (const CFigure* figure : m_pickedFigures) {
        if (figure == nullptr) continue;
        // A mesh still waiting to be made is not made here: nothing to fetch.
        const CMesh& mesh = figure->MeshAsItStands();
        switch (level) {
        case 0: {
            Prefetch(&mesh, sizeof(CMesh));
            const std::vector<CVector>& outline = figure->*PickedFields::kOutline;
            // The cut reads the outline's ends: a long outline's middle is left alone.
            const std::size_t n = outline.size();
            if (n <= 2 * kEndOutlinePoints) {
                if (n != 0) PrefetchRange(outline.data(), outline.data() + n);
            } else {
                PrefetchRange(outline.data(), outline.data() + kEndOutlinePoints);
                PrefetchRange(outline.data() + (n - kEndOutlinePoints), outline.data() + n);
            }
            figure->PrefetchRefreshState();
            break;
        }
        case 1:
            mesh.EdgeMap().PrefetchEndSlots(1);
            mesh.VertexMap().PrefetchEndSlots(static_cast<std::size_t>(kEndVertices));
            break;
        default: {
            const int edges = mesh.GetEdgeCount();
            for (int id : {0, edges - 1})
                if (const CEdge* edge = mesh.GetEdge(id)) Prefetch(edge, sizeof(CEdge));
            const int vertices = static_cast<int>(mesh.VertexMap().size());
            for (int id = 0; id < vertices; ++id) {
                if (id == kEndVertices && vertices > 2 * kEndVertices) id = vertices - kEndVertices;
                if (const CVertex* vertex = mesh.GetVertex(id)) Prefetch(vertex, sizeof(CVertex));
            }
            break;
        }
        }
    }
}

void CDimA::PrefetchStep(const void* work, int step) {
    static_cast<const CDimA*>(work)->PrefetchPicked(step);
}

template <typename Extend> void CDimA::AdjustPicked(Extend extend) {
    CFigure* first = m_pickedFigures[0];
    CFigure* second = m_pickedFigures[1];
    if (first == second) {
        if (first != nullptr) first->RemoveLooseVertices();
        return;
    }
    for (CFigure* figure : {first, second}) {
        if (figure == nullptr) continue;
        extend(figure->GetMesh());
        figure->Refresh();
    }
}

namespace {
// Shortens an open end edge of the mesh that runs through the point: its
// free end, when it lies on the corner's side of the point, moves to the
// point. True when an end moved.
bool TrimEndsTo(CMesh& mesh, const CVector& point, const CVector& corner) {
    bool moved = false;
    for (const auto& [edgeId, freeEnd] : {std::pair{0, 0}, std::pair{mesh.GetEdgeCount() - 1, 1}}) {
        CEdge* edge = mesh.GetEdge(edgeId);
        if (!edge || !edge->GetStart() || !edge->GetEnd()) continue;
        CVertex* end = edge->GetVertex(freeEnd);
        // Only a free end: a loop, or a vertex the chain goes on from, stays.
        if (!(freeEnd == 0 ? end->Predecessors().empty() : end->Successors().empty())) continue;
        const CVector e = end->GetPosition();
        const CVector o = edge->GetPoint(freeEnd == 0 ? 1 : 0);
        const double dx = e.x - o.x, dy = e.y - o.y, dz = e.z - o.z;
        const double length2 = dx * dx + dy * dy + dz * dz;
        if (!(length2 > 0.0)) continue;
        const double px = point.x - o.x, py = point.y - o.y, pz = point.z - o.z;
        const double s = (px * dx + py * dy + pz * dz) / length2;
        if (!(s > 0.0 && s < 1.0)) continue; // the point is not inside this edge
        const double ox = px - s * dx, oy = py - s * dy, oz = pz - s * dz;
        if (ox * ox + oy * oy + oz * oz > 1e-12 * length2) continue; // off the edge's line
        const double side = (e.x - point.x) * (corner.x - point.x) + (e.y - point.y) * (corner.y - point.y) +
                            (e.z - point.z) * (corner.z - point.z);
        if (!(side > 0.0)) continue; // the end is on the kept side
        end->SetPosition(point);
        moved = true;
    }
    return moved;
}
} // namespace

void CDimA::TrimPicked(const CVector& corner, const CVector& a, const CVector& b) {
    if (m_picks.size() < 8 || m_pickedFigures[0] == m_pickedFigures[1]) return;
    const std::size_t h = m_picks.size() / 2;
    for (int ring = 0; ring < 2; ++ring) {
        CFigure* figure = m_pickedFigures[ring];
        if (figure == nullptr) continue;
        const CVector& p = m_picks[ring == 0 ? 0 : h];
        const CVector& q = m_picks[ring == 0 ? 2 : h + 2];
        // Each line is cut at the new part's end that lies on it.
        const auto off = [&](const CVector& v) {
            const CVector foot = FootOnLine(p, q, v);
            return std::hypot(foot.x - v.x, foot.y - v.y);
        };
        const CVector& end = off(a) <= off(b) ? a : b;
        if (TrimEndsTo(figure->GetMesh(), end, corner)) figure->Refresh();
    }
}

bool CDimA::MakeFillet(CFigure* curve) {
    auto* arc = dynamic_cast<CCercle*>(curve);
    // A radius of 0 would make an arc of no size at the corner.
    if (arc == nullptr || !(g_filletRadius > 0.0) || !std::isfinite(g_filletRadius)) return false;
    CVector x, u1, u2;
    if (!Corner(x, u1, u2)) return false;
    PrefetchPicked(0);

    const float radius = static_cast<float>(g_filletRadius);
    const float half = static_cast<float>((u1.Angle(false) - u2.Angle(false)) / 2.0);
    float t = radius / std::tan(half);
    if (t < 0.0f) {
        std::swap(u1, u2);
        t = -t;
    }
    const double l1 = CVector::Length(u1, false);
    const double l2 = CVector::Length(u2, false);
    if (!(l1 > 0.0) || !(l2 > 0.0) || !std::isfinite(t)) return false; // a pick on the corner has no side
    const CVector t1 = CVector::Add(x, CVector::Scale(u1, t / l1));
    const CVector t2 = CVector::Add(x, CVector::Scale(u2, t / l2));
    const CVector centre =
        CVector::Add(t1, CVector::FromPolar(radius, CVector::Sub(t1, x).Angle(false) - kHalfPi, false));

    CVector radiusVector = CVector::Sub(t2, x);
    arc->SetRadiusVector(radiusVector);
    const double startAngle = std::atan2(t1.y - centre.y, t1.x - centre.x);
    double sweep = std::atan2(t2.y - centre.y, t2.x - centre.x) - startAngle;
    while (sweep > kPi) sweep -= kTwoPi;
    while (sweep <= -kPi) sweep += kTwoPi;
    // Tagged "Arc"; sampled, outlined and meshed by its first build, as circles are.
    // The picked figures' memory is asked for a level at a time while it is laid out.
    if (!MakeArcCurveDeferred(arc, centre, t1, sweep, ArcLayoutPause{&CDimA::PrefetchStep, this}, startAngle))
        return false;
    // The chord from t1 to t2, its ends as a mesh's vertices hold them (no
    // caches), without making the mesh.
    const CVector from(t1.x, t1.y, t1.z, t1.w);
    const CVector to(t2.x, t2.y, t2.z, t2.w);
    AdjustPicked([&](CMesh& mesh) { mesh.ExtendToSegment(from, to); });
    TrimPicked(x, t1, t2);
    return true;
}

std::unique_ptr<CLine> CDimA::MakeChamfer() {
    if (!(g_chamferDistance > 0.0) || !std::isfinite(g_chamferDistance)) return nullptr;
    CVector x, u1, u2;
    if (!Corner(x, u1, u2)) return nullptr;
    PrefetchPicked(0);
    const double l1 = CVector::Length(u1, false);
    const double l2 = CVector::Length(u2, false);
    if (!(l1 > 0.0) || !(l2 > 0.0)) return nullptr;
    CVector p1 = CVector::Add(x, CVector::Scale(u1, g_chamferDistance / l1));
    CVector p2 = CVector::Add(x, CVector::Scale(u2, g_chamferDistance / l2));
    // The corner stays on the right of the line's direction.
    const CVector n = CVector::Sub(p2, p1);
    const CVector o = CVector::Sub(x, p1);
    if (n.Cross(o).z > 0.0) std::swap(p1, p2);

    PrefetchPicked(1);
    auto line = std::make_unique<CLine>();
    line->SetOutline({p1}, {p2});
    PrefetchPicked(2);
    line->RebuildMesh();
    const bool oneFigure = m_pickedFigures[0] == m_pickedFigures[1];
    const CMesh& chord = line->GetMesh(); // the chord from p1 to p2
    AdjustPicked([&](CMesh& mesh) { mesh.ExtendTo(chord); });
    if (oneFigure) return nullptr;
    TrimPicked(x, p1, p2);
    return line;
}

// ---- Figure slots ---------------------------------------------------------------------

bool CDimA::Regenerate(CDC* dc) {
    // Nothing fills the reference points of a dimension read from a file.
    if (m_refPoints.size() < 5) return false;
    Parts& parts = P();
    CCercle& arc = parts.arc;
    for (std::size_t i = 0; i < 5; ++i) m_refPoints[i].WorldToScreenInPlace();
    arc.MapMeshThroughPlane();

    CVector line1, line2, meet;
    m_refPoints[0].HomogeneousCross(line1, m_refPoints[1], true);
    m_refPoints[3].HomogeneousCross(line2, m_refPoints[4], true);
    line1.HomogeneousCross(meet, line2, true);
    if (meet.w == 0.0) return false; // parallel lines
    meet.ScreenToWorldInPlace();

    m_refPoints[1].ScreenToWorldInPlace();
    m_refPoints[4].ScreenToWorldInPlace();
    arc.SetTag("Arc");
    BuildDimensionArc(&arc, meet, m_refPoints[4], m_refPoints[1]);

    // The label shows the arc's sweep, the angle it measures.
    const std::string label = Format("%.3fdeg", arc.GetSweep() * 360.0 / kTwoPi);
    arc.CalcLength();
    parts.valueText.DrawLabel(dc, arc.Grips()[8], label);

    std::vector<CVector> e = arc.GetHitInfo();
    if (e.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i) e[i].WorldToScreenInPlace();
    const double a = std::atan2(e[1].y - e[0].y, e[1].x - e[0].x);
    const double b = std::atan2(e[3].y - e[2].y, e[3].x - e[2].x);

    const CVector head1a = Polar(e[0], kMarkLength, a + kSixteenthPi);
    const CVector head1b = Polar(e[0], kMarkLength, a - kSixteenthPi);
    parts.arrowhead1.SetOutline({e[0], head1a, head1b}, {head1a, head1b, e[0]});
    parts.arrowhead1.SetModified(1);
    parts.arrowhead1.AfterAssignOutline();
    parts.extLine1.SetOutline({Polar(e[0], kMarkLength, a + kHalfPi)}, {Polar(e[0], kMarkLength, a - kHalfPi)});
    parts.extLine1.AfterAssignOutline();
    const CVector head2a = Polar(e[3], -kMarkLength, b + kSixteenthPi);
    const CVector head2b = Polar(e[3], -kMarkLength, b - kSixteenthPi);
    parts.arrowhead2.SetOutline({e[3], head2a, head2b}, {head2a, head2b, e[3]});
    parts.arrowhead2.SetModified(1);
    parts.arrowhead2.AfterAssignOutline();
    parts.extLine2.SetOutline({Polar(e[3], kMarkLength, b + kHalfPi)}, {Polar(e[3], kMarkLength, b - kHalfPi)});
    parts.extLine2.AfterAssignOutline();

    ClearChildren();
    for (CLine* line : {&parts.arrowhead1, &parts.extLine1, &parts.extLine2, &parts.arrowhead2})
        line->MapMeshThroughPlane();
    for (const CFigure* part : std::initializer_list<const CFigure*>{&parts.arrowhead1, &parts.extLine1,
                                                                      &parts.extLine2, &parts.arrowhead2, &arc,
                                                                      &parts.valueText})
        AddChild(part);
    AfterAssignOutline();
    return true;
}

void CDimA::ApplyValue(double) {}

void CDimA::OnCreateButtonUp(const CVector& point) {
    P().arc.OnCreateButtonUp(point);
}

void CDimA::OnCreateButtonDown(const CVector& point) {
    P().arc.OnCreateButtonDown(point);
}

bool CDimA::DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) {
    return P().arc.DrawRubberBand(mode, dc, point);
}

bool CDimA::HitTest(CVector point) {
    if (CFigure* label = Child(5); label != nullptr && label->HitTestOutline(point)) m_textHit = true;
    return CLibS::HitTest(point);
}

void CDimA::DragPreview(int mode, CDC* dc, CVector from, CVector to) {
    if (m_textHit) {
        if (CFigure* label = Child(5)) label->DragPreview(mode, dc, from, to);
        return;
    }
    CLibS::DragPreview(mode, dc, from, to);
}
