// Outlines, grips and frames of a figure: the outline list rebuilt from the
// mesh, the box, grips, frame points and frame handles derived from it, the
// outline polylines, the mesh rebuilt from point lists, the reset before a
// record is read, the sliding of outline points, and the fade settings that
// are stored relative to the box.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "figures/base/CFigure.h"
#include "figures/base/FigureTransformState.h"
#include "figures/outlines/FigureOutlines.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "mesh/ElementPool.h"
#include "platform/gdi/CDC.h"

namespace {
// Corners of a box in frame-point order: the z = min z face, then the other.
constexpr int kFrameCorners[8] = {0, 1, 3, 2, 4, 5, 7, 6};

CVector Middle(const CVector& a, const CVector& b) {
    return CVector((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// Grips 0, 2, 4, 6 at the corners of the box's z = min z face, grip 8 at its
// centre; the odd grips stay as they are.
void SetBoxGrips(std::array<CVector, 9>& grips, const CAABB& box) {
    grips[0] = box.Corner(0);
    grips[2] = box.Corner(1);
    grips[4] = box.Corner(2);
    grips[6] = box.Corner(3);
    grips[8] = box.Center();
}

// The sixteen frame points of a box; point 13 is the caller's.
void FillFrame(std::vector<CVector>& frame, const CAABB& box, const CVector& centre, const CVector& point13) {
    // Every point is set, in order, so none is made only to be overwritten.
    frame.clear();
    frame.reserve(16);
    for (int i = 0; i < 8; ++i)
        frame.push_back(box.Corner(kFrameCorners[i]));
    frame.push_back(centre);
    for (int i = 0; i < 4; ++i)
        frame.push_back(Middle(frame[i], frame[(i + 1) % 4]));
    frame.push_back(point13);
    frame.push_back(CVector::Add(centre, CVector(0, 100, 0)));
    frame.push_back(CVector::Add(centre, CVector(0, 0, 100)));
}

// The drawing point under the pixel 100 pixels right of the point's pixel.
CVector RotationHandlePoint(const CVector& refPoint) {
    CPoint pivot = refPoint.ToScreenPoint();
    pivot.x += 100; // the pixel is at most 2^26 from the origin, so this cannot overflow
    return CVector::FromScreenPoint(pivot);
}

// Whether the source holds the box's corners, bit for bit.
bool SourceIsBox(const double lo[3], const double hi[3], const CAABB& box) {
    const double corners[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    return std::memcmp(lo, corners, 3 * sizeof(double)) == 0 && std::memcmp(hi, corners + 3, 3 * sizeof(double)) == 0;
}

CAABB SourceBox(const double lo[3], const double hi[3]) {
    CAABB box;
    box.min.x = lo[0];
    box.min.y = lo[1];
    box.min.z = lo[2];
    box.max.x = hi[0];
    box.max.y = hi[1];
    box.max.z = hi[2];
    return box;
}

// A box fraction of v along one axis; 0 for an axis without extent.
double Fraction(double v, double lo, double extent) {
    if (!(std::fabs(extent) > 1e-9)) return 0;
    const double f = (v - lo) / extent;
    return std::isfinite(f) ? f : 0;
}

// (x, y) as fractions of the box's width and height from its lower corner.
CVector ToBoxFraction(const CAABB& box, const CVector& p) {
    return CVector(Fraction(p.x, box.min.x, box.max.x - box.min.x),
                   Fraction(p.y, box.min.y, box.max.y - box.min.y), 0, 1);
}

CVector FromBoxFraction(const CAABB& box, const CVector& f) {
    return CVector(box.min.x + f.x * (box.max.x - box.min.x), box.min.y + f.y * (box.max.y - box.min.y), 0, 1);
}

float ClampOpacity(float v) {
    if (!(v > 0)) return 0; // below 0, and not a number
    return v > 1 ? 1 : v;
}
} // namespace

void CFigure::Refresh() {
    if (m_meshPending && !m_buildPending) [[unlikely]] {
        // The outline and box the pending mesh's vertices would give, read
        // from the points it is to be made of; the outline waits for them.
        std::size_t count = 0;
        const CVector4* points = PendingMeshPoints(count);
        if (points == nullptr || count == 0) return;
        if (!m_groupSelected) {
            m_box.Reset();
            for (std::size_t i = 0; i < count; ++i)
                m_box.Update(points[i]);
            DeferOutline();
        }
        DeferGrips();
        return;
    }
    if (!m_groupSelected) {
        // A mesh without vertices leaves the outline, the box and the grips as
        // they are: figures handed an outline without a mesh keep it.
        const auto& vertices = GetMesh().VertexMap();
        if (std::none_of(vertices.begin(), vertices.end(), [](const auto& entry) { return entry.second != nullptr; }))
            return;
        // Rebuilt in place: a figure moved again and again keeps its buffer.
        // The positions, one a vertex record, are asked for well ahead.
        OutlineList().clear();
        OutlineList().reserve(vertices.size());
        m_box.Reset();
        constexpr int kVerticesAhead = 32;
        vertices.ForEachAhead<kVerticesAhead>(
            [this](int, const CVertex* vertex) {
                if (!vertex) return;
                OutlineList().push_back(vertex->m_position);
                m_box.Update(OutlineList().back());
            },
            [](const CVertex* vertex) { __builtin_prefetch(&vertex->m_position); },
            [](const CVertex*) {});
    }
    // A figure moved many times between two looks at its handles (a drag,
    // a constraint wave) makes its grips and frame points once, when used.
    DeferGrips();
}

namespace {
const std::array<CVector, 9>& PlainGrips() {
    static const std::array<CVector, 9> plain = [] {
        std::array<CVector, 9> grips;
        grips.fill(CVector(0, 0, 0, 1));
        return grips;
    }();
    return plain;
}
} // namespace

std::array<CVector, 9>& CFigure::FrameCache::Grips() {
    if (!grips) grips = std::make_unique<std::array<CVector, 9>>(PlainGrips());
    return *grips;
}

const std::array<CVector, 9>& CFigure::FrameCache::GripsOrDefault() const {
    return grips ? *grips : PlainGrips();
}

CFigure::FrameCache& CFigure::Frame() const {
    if (!m_frame) m_frame = std::make_unique<FrameCache>();
    return *m_frame;
}

const CFigure::FrameCache& CFigure::FrameOrDefault() const {
    if (m_frame) return *m_frame;
    static const FrameCache plain;
    return plain;
}

CFigure::FrameSource* CFigure::NewFrameSources(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<FrameSource>);
    auto* sources = static_cast<FrameSource*>(AllocateSized(count * sizeof(FrameSource)));
    for (std::size_t i = 0; i < count; ++i)
        new (sources + i) FrameSource();
    return sources;
}

void CFigure::FreeFrameSources(FrameSource* sources, std::size_t count) {
    if (sources != nullptr) FreeSized(sources, count * sizeof(FrameSource));
}

void CFigure::ShiftFrameToCopy() {
    if (m_gripsPending) {
        // The current source becomes the copy's; the next goes into the other slot.
        if (m_sourceSlots < 2) {
            FrameSource* both = NewFrameSources(2);
            both[0] = m_frameSources[0];
            FreeFrameSources(m_frameSources, m_sourceSlots);
            m_frameSources = both;
            m_sourceSlots = 2;
        }
        m_sourceSlot ^= 1;
        m_copyPending = 1;
    } else if (m_frame && !m_frame->framePoints.empty()) {
        // The new points go into the copy's old buffer, so nothing is copied.
        m_frame->framePointsCopy.swap(m_frame->framePoints);
        m_copyPending = 0;
    }
}

CVector CFigure::UpdateGrips() {
    ShiftFrameToCopy();
    m_gripsPending = 0;
    FrameCache& frame = Frame();
    std::array<CVector, 9>& grips = frame.Grips();
    SetBoxGrips(grips, m_box);
    FillFrame(frame.framePoints, m_box, grips[8], RotationHandlePoint(m_refPoint));
    return frame.framePoints[15];
}

void CFigure::PrefetchRefreshState() const {
    if (m_frameSources) {
        const char* sources = reinterpret_cast<const char*>(m_frameSources);
        const std::size_t bytes = m_sourceSlots * sizeof(FrameSource);
        for (std::size_t at = 0; at < bytes; at += 64)
            __builtin_prefetch(sources + at);
        __builtin_prefetch(sources + bytes - 1);
    }
}

void CFigure::DeferGrips() {
    ShiftFrameToCopy();
    if (!m_frameSources) {
        m_frameSources = NewFrameSources(1);
        m_sourceSlots = 1;
    }
    FrameSource& source = m_frameSources[m_sourceSlot];
    source.lo[0] = m_box.min.x;
    source.lo[1] = m_box.min.y;
    source.lo[2] = m_box.min.z;
    source.hi[0] = m_box.max.x;
    source.hi[1] = m_box.max.y;
    source.hi[2] = m_box.max.z;
    // Taken now: the pixel depends on the view at the time of the update.
    source.point13 = RotationHandlePoint(m_refPoint);
    m_gripsPending = 1;
}

void CFigure::ResolveGrips() const {
    m_gripsPending = 0;
    const FrameSource& source = m_frameSources[m_sourceSlot];
    const CAABB box = SourceBox(source.lo, source.hi);
    FrameCache& frame = Frame();
    std::array<CVector, 9>& grips = frame.Grips();
    SetBoxGrips(grips, box);
    FillFrame(frame.framePoints, box, grips[8], source.point13);
}

const std::vector<CVector>& CFigure::FramePointsAsMade(std::vector<CVector>& scratch) const {
    if (!m_gripsPending) return FrameOrDefault().framePoints;
    // What ResolveGrips makes: the centre grip is the box's centre.
    const FrameSource& source = m_frameSources[m_sourceSlot];
    const CAABB box = SourceBox(source.lo, source.hi);
    FillFrame(scratch, box, box.Center(), source.point13);
    return scratch;
}

void CFigure::ResolveFrameCopy() const {
    m_copyPending = 0;
    const FrameSource& source = m_frameSources[m_sourceSlot ^ 1u];
    const CAABB box = SourceBox(source.lo, source.hi);
    FillFrame(Frame().framePointsCopy, box, box.Center(), source.point13);
}

void CFigure::UpdateFrameHandles() {
    FrameCache& frame = Frame();
    // Grips waiting to be made from this very box stay waiting: what would
    // be written over them below is what they will be made of.
    const bool waitingForBox =
        m_gripsPending &&
        SourceIsBox(m_frameSources[m_sourceSlot].lo, m_frameSources[m_sourceSlot].hi, frame.frameBox);
    if (m_gripsPending && !waitingForBox) ResolveGrips(); // the frame points stay; grips are overwritten below
    ResetRare(&RareMembers::frameHandles);
    if (!waitingForBox) SetBoxGrips(frame.Grips(), frame.frameBox);
    FillFrame(Rare().frameHandles, frame.frameBox, frame.frameBox.Center(),
              CVector::Add(m_refPoint, CVector(100, 0, 0)));
}

void CFigure::SetFramePoints(std::vector<CVector> points) {
    // Nine points are needed to fill the grips; a shorter list changes nothing.
    if (points.size() < 9) return;
    m_gripsPending = 0; // every point a deferred update would make is replaced here
    FrameCache& frame = Frame();
    frame.framePoints = std::move(points);
    for (int i = 0; i < 9; ++i)
        frame.Grips()[i] = frame.framePoints[i];
}

// The centre grip is the centre of the box a deferred update took: read
// from there, it makes no grips or frame points for a figure that has none.
CVector CFigure::GetCenter() {
    Refresh();
    if (!m_gripsPending) return Grips()[8];
    const FrameSource& source = m_frameSources[m_sourceSlot];
    return SourceBox(source.lo, source.hi).Center();
}

void CFigure::PublishCenter() const {
    if (!m_gripsPending) {
        SharedCenter() = Grips()[8];
        return;
    }
    const FrameSource& source = m_frameSources[m_sourceSlot];
    SharedCenter() = SourceBox(source.lo, source.hi).Center();
}

bool CFigure::IsNearBounds(const CVector& point) {
    Refresh();
    CAABB grown = m_box;
    grown.Inflate(100);
    return grown.Contains(point);
}

void CFigure::SetMeshFrom(const CMesh& mesh) {
    if (&mesh != &GetMesh()) GetMesh().Assign(mesh);
    Refresh();
    AfterAssignOutline();
}

OutlinePolylines CFigure::GetOutlinePolylines() const {
    // The chain a pending mesh would give, without making the mesh.
    if (m_meshPending && !m_buildPending) {
        std::size_t count = 0;
        const CVector4* points = PendingMeshPoints(count);
        OutlinePolylines lists;
        if (points != nullptr && count >= 2) lists.emplace_back(points, points + count);
        return lists;
    }
    return MeshOutlinePolylines(GetMesh());
}

void CFigure::SetMeshFromPolylines(const OutlinePolylines& lists) {
    GetMesh().Clear();
    std::size_t points = 0;
    for (const OutlinePoints& list : lists) points += list.size();
    GetMesh().Reserve(points, points);
    bool built = false;
    for (const OutlinePoints& list : lists) {
        std::size_t n = list.size();
        const bool closed = n > 3 && std::fabs(list.front().x - list.back().x) < 1e-6 &&
                            std::fabs(list.front().y - list.back().y) < 1e-6;
        if (closed) --n;
        if (n <= 1) continue;
        CVertex* first = nullptr;
        CVertex* previous = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            // The curve parameter is the point's place in its list, as a line
            // made from points has it, so parameter operations work on it.
            CVertex* v = GetMesh().AppendVertex(new CVertex(list[i], static_cast<float>(i), 0, -1));
            if (previous)
                GetMesh().AppendEdge(previous, v);
            else
                first = v;
            previous = v;
        }
        if (closed) GetMesh().AppendEdge(previous, first);
        built = true;
    }
    if (!built) {
        // Nothing was built: the outline goes with the mesh.
        OutlineList().clear();
        m_outline2.clear();
    }
    Refresh();
}

void CFigure::ResetForRead() {
    m_suppressHighlight = 0;
    m_embedded = 0;
    m_traceOn = 0;
    m_pivotShown = 0;
    m_filled = 0;
    m_savedFlag = 0;
    m_groupSelected = 0;
    m_selected = 0;
    m_hoverHighlight = 0;
    m_handleHover = 0;
    m_picked = 0;
    m_ignoreHandles = 0;
    ResetRare(&RareMembers::dimFlagA);
    ResetRare(&RareMembers::dimFlagB);
    m_dashes.reset();
    m_layer.name.clear();
    m_layer.active = true;
    m_layer.hidden = false;
    m_id.clear();
    m_outlineDirty = 0;
    m_buttonUpFlag = 0;
    m_buttonDownFlag = 0;
    m_inputState = 1;
    m_penWidth = 1;
    m_penStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT;
    m_strokeBrush = LOGBRUSH{BS_SOLID, 0x020F0F0F, 0};
    m_fillRgb = 0;
    ResetRare(&RareMembers::dragVector);
    ResetRare(&RareMembers::prevRefPoint);
    ResetRare(&RareMembers::endA);
    ResetRare(&RareMembers::endB);
    m_recordWord = 1;
    m_highlightState = 0;
    m_handleState = 0;
    if (m_frame || m_gripsPending) FramePoints().clear(); // none made: none to clear
    OutlineList().clear();
    m_outline2.clear();
    m_outlineCursorA = OutlineList().size();
    m_outlineCursorB = 0;
    ResetRare(&RareMembers::textSize);
    m_opacity = 1.0;
    m_fadeKind = 2;
    ResetRare(&RareMembers::fadeValue);
    ResetRare(&RareMembers::fadeOpacity);
    m_rotation = 0.0;
    ResetRare(&RareMembers::fillImageFile);
    m_fillMapping = 1;
    m_fillKind = 0;
    m_curveMark = 0;
    // Back to the pool: only forgetting the array would leak its reference.
    ReplaceFillPixels(nullptr, 0, 0);
    m_box.Reset();
    // A figure made to be read without its mesh object makes none here.
    if (m_mesh || m_buildPending || m_meshPending) GetMesh().Clear();
}

void CFigure::SlideOutlinePoints(CDC* dc, const CVector& p, const CVector& q) {
    CPen oldPen;
    CBrush oldBrush;
    if (dc) {
        const std::uint32_t dashCount =
            (m_penStyle & PS_STYLE_MASK) == PS_USERSTYLE && m_dashes ? static_cast<std::uint32_t>(m_dashes->size()) : 0;
        CPen pen;
        if (!pen.CreatePen(m_penStyle, m_penWidth, m_strokeBrush, static_cast<int>(dashCount),
                           dashCount ? m_dashes->data() : nullptr))
            pen.CreatePen(PS_SOLID, m_penWidth, m_strokeBrush.lbColor & 0xFFFFFF);
        CBrush brush;
        brush.CreateSolidBrush(m_fillRgb);
        oldPen = dc->SelectObject(pen);
        oldBrush = dc->SelectObject(brush);
    }
    Rare().prevOutline = OutlineList();
    Rare().prevOutline2 = m_outline2;
    const double step = CVector::Length3(CVector::Sub(q, p));
    // Moves a by the step along the line to b: toward b when q is nearer to b than p is.
    auto slide = [&](CVector& a, const CVector& b) {
        const CVector d = CVector::Sub(b, a);
        const double length = CVector::Length3(d);
        if (!(length > 0) || !std::isfinite(length)) return;
        const bool toward = CVector::Length3(CVector::Sub(q, b)) < CVector::Length3(CVector::Sub(p, b));
        const double k = (toward ? step : -step) / length;
        a = CVector::Add(a, CVector::Scale(d, k));
        AfterTransform(dc);
    };
    const std::size_t n = std::min(OutlineList().size(), m_outline2.size());
    for (std::size_t i = 0; i < n; ++i) {
        const CVector a = OutlineList()[i];
        const CVector b = m_outline2[i];
        if (CVector::IsNearOnScreen(a, p) || RareOrDefault().dimFlagB) slide(OutlineList()[i], b);
        if (CVector::IsNearOnScreen(b, p) || RareOrDefault().dimFlagA) slide(m_outline2[i], a);
    }
    if (dc) {
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
}

CVector CFigure::SplitMeshAt(const CVector& point) {
    m_outlineCursorB = 0;
    GetMesh().SplitAt(point);
    return point;
}

void CFigure::AssignOutline(std::vector<CVector> listA, std::vector<CVector> listB) {
    OutlineList() = std::move(listA);
    m_outline2 = std::move(listB);
    Refresh();
    AfterAssignOutline();
}

void CFigure::SetReferencePoint(CVector point) {
    Rare().prevRefPoint = m_refPoint;
    m_refPoint = point;
    // Made when first used: a group selection sets every member's.
    DeferGrips();
}

void CFigure::SetTwoPointFade(bool radial, const CVector& start, const CVector& end, float opacity) {
    if (!(m_box.max.x - m_box.min.x > 1e-9) || !(m_box.max.y - m_box.min.y > 1e-9)) Refresh();
    m_fadeKind = radial ? 0 : 1;
    Rare().fadeStart = ToBoxFraction(m_box, start);
    Rare().fadeEnd = ToBoxFraction(m_box, end);
    ResetRare(&RareMembers::fadeValue);
    Rare().fadeOpacity = ClampOpacity(opacity);
}

void CFigure::SetOutlineFade(float opacity) {
    m_fadeKind = 3;
    Rare().fadeOpacity = ClampOpacity(opacity);
}

void CFigure::SetGuideFade(const std::vector<CVector>& points, float opacity) {
    ResetRare(&RareMembers::fadeGuide);
    for (const CVector& p : points)
        Rare().fadeGuide.push_back(ToBoxFraction(m_box, p));
    m_fadeKind = RareOrDefault().fadeGuide.size() >= 2 ? 4 : 2;
    Rare().fadeOpacity = ClampOpacity(opacity);
}

bool CFigure::GetFadePoints(CVector& start, CVector& end) const {
    if (m_fadeKind == 2 || m_fadeKind == 3 || m_fadeKind == 4) return false;
    start = FromBoxFraction(m_box, RareOrDefault().fadeStart);
    end = FromBoxFraction(m_box, RareOrDefault().fadeEnd);
    return true;
}

void CFigure::RefreshAndRecentre() {
    Refresh();
    const CAABB box = GetBoundingBox();
    if (!box.IsEmpty()) SetReferencePoint(box.Center());
}
