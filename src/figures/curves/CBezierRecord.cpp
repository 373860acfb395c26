// The curve record of the native file, block libraries, undo snapshots and the
// spill file (Save, Open, OpenLegacy), the deferred build of curves read from
// a drawing file, and whether a record leaves out the outline and the mesh.
//
// Reading checks every count before it allocates and reads the curve's fields
// into a record of their own: a damaged or cut record fails the reader and
// leaves the curve's own members untouched and its figure part as
// ResetForRead left it.
//
// The control grid: a surface holds (nu + 1)(nv + 1) grid points a layer (one
// layer, or two with a thickness) and a volume (nu + 1)(nv + 1)(nw + 1), so
// their records carry 2 in the surface or volume flag byte and the whole grid. A flag byte of 1 is the older layout of nu x nv
// points, which still reads.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "figures/base/NativeFileScope.h"
#include "geometry/finite.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "geometry/splines/BSpline.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

namespace {

constexpr std::size_t kPointSize = 32; // CVector::Write
constexpr std::int32_t kMaxRecordSamples = 1000000;
// The most u or v samples a record may announce: reading fills a parameter
// list of that many doubles, which no bytes of the record back. A curve is
// sampled at 150 points or at its flattened screen points, a surface at far
// fewer; 2^16 keeps a hostile record's lists to a megabyte.
constexpr std::int32_t kMaxRecordSampleCount = 1 << 16;
constexpr std::uint8_t kWholeGridFlag = 2;

// The curve part of the record, as read, before it goes into the curve.
struct CurveRecord {
    std::int32_t samples[3] = {};
    std::int32_t counts[3] = {};
    std::int32_t elevatedLast = 0;
    std::int32_t degrees[3] = {};
    std::int32_t knotCounts[3] = {};
    std::int32_t kind = 0;
    double range[4] = {0.0, 1.0, 0.0, 1.0};
    std::uint8_t surface = 0;
    std::uint8_t volume = 0;
    std::vector<CVector> points;
    std::vector<CVector> grid;
    std::vector<double> knots[3];
};

bool Damaged(ByteReader& file, const char* what) {
    if (file.Ok()) file.Fail(std::string("The curve record is damaged: ") + what);
    return false;
}

// The w layers of a whole grid: every layer of a volume; a surface has one,
// or two with a thickness.
std::int64_t GridLayers(bool volume, std::int32_t nw) {
    if (volume) return std::int64_t{nw} + 1;
    return nw > 0 ? 2 : 1;
}

// The number of grid points the record stores: the whole grid of a surface or
// volume written with flag 2, else nu x nv. -1 when it cannot fit in the bytes
// left (or overflows).
std::int64_t GridCount(const CurveRecord& r, std::size_t remaining) {
    const std::int64_t limit = static_cast<std::int64_t>(remaining / kPointSize);
    std::int64_t factors[3] = {1, 1, 1};
    if (r.volume == kWholeGridFlag || r.surface == kWholeGridFlag) {
        factors[0] = std::int64_t{r.counts[0]} + 1;
        factors[1] = std::int64_t{r.counts[1]} + 1;
        factors[2] = GridLayers(r.volume != 0, r.counts[2]);
    } else {
        factors[0] = r.counts[0];
        factors[1] = r.counts[1];
    }
    // A zero factor makes an empty grid, however large the others are.
    for (std::int64_t f : factors)
        if (f == 0) return 0;
    std::int64_t count = 1;
    for (std::int64_t f : factors) {
        if (count > limit / f) return -1;
        count *= f;
    }
    return count;
}

// The number of grid points the curve writes back: a surface or volume always
// writes its whole grid, whatever layout it was read from, and a curve keeps
// what it writes within a small multiple of the points its record holds. An
// older layout holds nu x nv of the (nu + 1)(nv + 1) points (at most 4 times
// as many for nu, nv >= 1); counts that announce more than kGridGrowth times
// the points held (a grid of a million points from a record of none) are
// refused, as is a grid past kMaxRecordSamples.
constexpr std::int64_t kGridGrowth = 8;

// A surface's samples come back from the mesh its record holds, or, where
// that lacks part of them, are made again from its grid. The builders sample
// a grid at under 200 times its points (a sweep of two points, 49 by 11) and
// smoothing writes every sample it makes, so samples past both the stored
// vertices and kSampleGrowth times the grid are none the program wrote: a
// record of a few points asking for millions of samples.
constexpr std::int64_t kSampleGrowth = 256;

bool SamplesInProportion(const CurveRecord& r, std::int64_t gridHeld, std::int64_t verticesHeld) {
    if (r.surface == 0) return true;
    const std::int64_t limit = std::max(verticesHeld, kSampleGrowth * (gridHeld + 1));
    std::int64_t samples = 1;
    for (std::int32_t s : r.samples) {
        if (samples > limit / (std::int64_t{s} + 1)) return false;
        samples *= std::int64_t{s} + 1;
    }
    return true;
}

bool WrittenGridFits(const CurveRecord& r, std::int64_t held) {
    if (r.surface == 0 && r.volume == 0) return true;
    std::int64_t count = 1;
    for (int i = 0; i < 2; ++i) {
        count *= std::int64_t{r.counts[i]} + 1;
        if (count > kMaxRecordSamples) return false;
    }
    count *= GridLayers(r.volume != 0, r.counts[2]);
    if (count > kMaxRecordSamples) return false;
    return count <= kGridGrowth * (held + 1);
}

bool ReadHeader(ByteReader& file, CurveRecord& r) {
    for (std::int32_t& s : r.samples)
        s = file.ReadI32();
    for (std::int32_t& c : r.counts)
        c = file.ReadI32();
    r.elevatedLast = file.ReadI32();
    for (std::int32_t& d : r.degrees)
        d = file.ReadI32();
    for (std::int32_t& k : r.knotCounts)
        k = file.ReadI32();
    r.kind = file.ReadI32();
    if (file.Failed()) return false;
    for (int i = 0; i < 3; ++i)
        if (r.samples[i] < 0 || r.counts[i] < 0 || r.degrees[i] < 0 || r.knotCounts[i] < 0)
            return Damaged(file, "it holds a negative count or degree.");
    if (r.samples[0] > kMaxRecordSampleCount || r.samples[1] > kMaxRecordSampleCount)
        return Damaged(file, "its sample count is too large.");
    return true;
}

bool ReadPointList(ByteReader& file, std::vector<CVector>& out, std::int64_t count) {
    out.resize(static_cast<std::size_t>(count), CVector(0, 0, 0, 1));
    for (CVector& p : out)
        if (!p.Read(file)) return false;
    return file.Ok();
}

// Fields 1 to 25.
bool ReadCurveFields(ByteReader& file, CurveRecord& r) {
    if (!ReadHeader(file, r)) return false;
    for (double& v : r.range)
        v = file.ReadF64();
    r.surface = file.ReadU8();
    r.volume = file.ReadU8();
    if (file.Failed()) return false;
    if (!file.CanHold(r.counts[0], kPointSize)) return Damaged(file, "its counts run past the end of the file.");
    if (!ReadPointList(file, r.points, r.counts[0])) return false;
    const std::int64_t grid = GridCount(r, file.Remaining());
    if (grid < 0) return Damaged(file, "its counts run past the end of the file.");
    if (!WrittenGridFits(r, grid)) return Damaged(file, "its grid announces more points than it holds.");
    if (!ReadPointList(file, r.grid, grid)) return false;
    for (int i = 0; i < 3; ++i) {
        if (!file.CanHold(r.knotCounts[i], sizeof(double)))
            return Damaged(file, "its counts run past the end of the file.");
        r.knots[i].resize(static_cast<std::size_t>(r.knotCounts[i]));
        for (double& k : r.knots[i])
            k = file.ReadF64();
    }
    return file.Ok();
}

// Fields 27 to 29: the deformer flag, the deformer-active byte and, with the
// flag set, the deformer record (older layout with legacy). Out: the deformer
// read, null without one; false, the reader failed, for a damaged record.
bool ReadDeformer(ByteReader& file, CBezier& curve, bool legacy, std::unique_ptr<CFFD>& out, bool& active) {
    out.reset();
    const std::uint8_t flag = file.ReadU8();
    active = file.ReadU8() != 0;
    if (file.Failed()) return false;
    if (flag == 0) return true;
    // Made without looking at the curve, which is only half read: the record
    // replaces the whole lattice.
    auto deformer = std::make_unique<CFFD>(nullptr, "2x2x2");
    deformer->target = &curve;
    const bool read = legacy ? deformer->OpenLegacy(file) : deformer->Open(file);
    if (!read || file.Failed()) {
        if (file.Ok()) file.Fail("The deformer record is damaged.");
        return false;
    }
    out = std::move(deformer);
    return true;
}

void FillParams(std::vector<double>& params, std::int32_t count, double a, double b) {
    const std::size_t least = static_cast<std::size_t>(count) + 1;
    if (params.size() < least) params.resize(least);
    FillUniform(a, b, count, params);
}

// The same list, held shared with the curves that have the same one when it
// is no longer than that (as a read curve's is).
void FillParams(SampleParams& params, std::int32_t count, double a, double b) {
    const std::size_t least = static_cast<std::size_t>(count) + 1;
    if (count < 1 || params.size() > least) {
        FillParams(static_cast<std::vector<double>&>(params), count, a, b);
        return;
    }
    params.ShareUniformKeepingLast(a, b, count);
}

} // namespace

void CBezier::Save(ByteWriter& file) {
    ProfileScopeGuard scope(perf_names::kBezierSave);
    // A record that carries the outline and the mesh carries them built.
    if (m_buildPending && !OmitsOutlineOnSave()) BuildOnFirstAsk();
    const bool wholeGrid = isSurface || isVolume;
    for (std::int32_t v : {uSampleCount, vSampleCount, wSampleCount, uControlCount, vControlCount, wControlCount,
                           elevatedLast, uDegree, vDegree, wDegree, static_cast<std::int32_t>(uKnots.size()),
                           static_cast<std::int32_t>(SurfaceKnots(vKnots).size()),
                           static_cast<std::int32_t>(SurfaceKnots(wKnots).size()),
                           storedKind})
        file.WriteI32(v);
    for (double v : {uMin, uMax, vMin, vMax})
        file.WriteF64(v);
    file.WriteU8(isSurface ? kWholeGridFlag : 0);
    file.WriteU8(isVolume ? kWholeGridFlag : 0);

    const CVector blank;
    const std::int64_t nu = std::max<std::int32_t>(uControlCount, 0);
    for (std::int64_t i = 0; i < nu; ++i)
        (static_cast<std::size_t>(i) < controlPolygon.size() ? controlPolygon[static_cast<std::size_t>(i)] : blank)
            .Write(file);
    std::int64_t grid = 0;
    const std::int64_t nv = std::max<std::int32_t>(vControlCount, 0);
    const std::int64_t nw = std::max<std::int32_t>(wControlCount, 0);
    if (wholeGrid)
        grid = (nu + 1) * (nv + 1) * GridLayers(isVolume, static_cast<std::int32_t>(nw));
    else
        grid = nu * nv;
    for (std::int64_t i = 0; i < grid; ++i)
        (static_cast<std::size_t>(i) < controlGrid.size() ? controlGrid[static_cast<std::size_t>(i)] : blank)
            .Write(file);
    for (const std::vector<double>* knots :
         {static_cast<const std::vector<double>*>(&uKnots), &SurfaceKnots(vKnots), &SurfaceKnots(wKnots)})
        for (double k : *knots)
            file.WriteF64(k);
    CFigure::Save(file);
    const bool withDeformer = hasDeformer && deformer != nullptr;
    file.WriteU8(withDeformer ? 1 : 0);
    file.WriteU8(withDeformer && deformerHoldsShape ? 1 : 0);
    if (withDeformer) deformer->Save(file);
}

bool CBezier::Open(ByteReader& file) {
    ProfileScopeGuard scope(perf_names::kBezierOpen);
    CurveRecord r;
    if (!ReadCurveFields(file, r)) {
        ResetForRead();
        GetMesh().Clear();
        return false;
    }
    if (!CFigure::Open(file)) return false;
    std::unique_ptr<CFFD> readDeformer;
    bool active = false;
    bool read = ReadDeformer(file, *this, false, readDeformer, active);
    if (read && !SamplesInProportion(r, static_cast<std::int64_t>(r.grid.size()), MeshAsItStands().GetVertexCount()))
        read = Damaged(file, "its sample count is out of proportion to its grid.");
    if (!read) {
        ResetForRead();
        GetMesh().Clear();
        return false;
    }

    uSampleCount = r.samples[0], vSampleCount = r.samples[1], wSampleCount = r.samples[2];
    uControlCount = r.counts[0], vControlCount = r.counts[1], wControlCount = r.counts[2];
    elevatedLast = r.elevatedLast;
    uDegree = r.degrees[0], vDegree = r.degrees[1], wDegree = r.degrees[2];
    storedKind = r.kind;
    uMin = r.range[0], uMax = r.range[1], vMin = r.range[2], vMax = r.range[3];
    isSurface = r.surface != 0;
    isVolume = r.volume != 0;
    controlPolygon = r.points;
    controlPoints = std::move(r.points);
    controlGrid = std::move(r.grid);
    if (isSurface || isVolume) EnsureGridSize(2500);
    uKnots = std::move(r.knots[0]);
    vKnots = std::move(r.knots[1]);
    wKnots = std::move(r.knots[2]);
    HoldPlainKnotsShort();
    FillParams(uParams, uSampleCount, uMin, uMax);
    FillParams(vParams, vSampleCount, vMin, vMax);
    deformer = std::move(readDeformer);
    hasDeformer = deformer != nullptr;
    deformerHoldsShape = hasDeformer && active;
    // A bent surface's shape is its mesh; a damaged one is taken from the
    // grid again, as a surface without a lattice is.
    if (deformerHoldsShape && isSurface)
        for (const auto& [id, vertex] : MeshAsItStands().VertexMap())
            if (vertex && !IsFinitePoint(vertex->GetPosition())) {
                deformerHoldsShape = false;
                break;
            }
    samplePoints.clear();
    evalPoints.clear();
    if (isSurface) {
        RestoreSurfaceCells();
        GetMesh().QueueForSoftwareRender();
    }

    rasterDirty = false;
    Refresh();
    m_className = "CBezier";
    DeferBuildWhenOutlineOmitted();
    return true;
}

void CBezier::DeferBuildWhenOutlineOmitted() {
    if (MeshAsItStands().GetVertexCount() != 0 || !OmitsOutlineOnSave()) return;
    // A plain curve from a drawing file: built later, framed and hit-tested
    // by its control points until then.
    m_buildPending = 1;
    BoxControlPoints();
    FrameBox() = m_box;
    // The grips and frame points on that box, made when first used; the
    // frame handles are made by the fill that reads them (RefreshFrame).
    DeferGrips();
}

void CBezier::DeferBuild() {
    m_buildPending = 1;
    BoxControlPoints();
    // Made, as a refresh makes them, when first used.
    DeferGrips();
}

void CBezier::BoxControlPoints() {
    m_box.Reset();
    for (const CVector& p : controlPoints)
        m_box.Update(p);
}

bool CBezier::OpenLegacy(ByteReader& file) {
    Init();
    CurveRecord r;
    if (!ReadHeader(file, r)) {
        ResetForRead();
        return false;
    }
    file.Skip(4 * sizeof(double) + 2); // the ranges and the two flags (the kind is read)
    const bool fits = file.Ok() && file.CanHold(r.counts[0], kPointSize) &&
                      file.CanHold(std::int64_t{r.counts[0]} * r.counts[1], kPointSize);
    if (!fits) return Damaged(file, "its counts run past the end of the file.");
    file.Skip((static_cast<std::size_t>(r.counts[0]) +
               static_cast<std::size_t>(std::int64_t{r.counts[0]} * r.counts[1])) *
              kPointSize);
    for (std::int32_t k : r.knotCounts) {
        if (!file.CanHold(k, sizeof(double))) return Damaged(file, "its counts run past the end of the file.");
        file.Skip(static_cast<std::size_t>(k) * sizeof(double));
    }
    if (file.Failed()) return false;
    if (!CFigure::OpenLegacy(file)) return false;
    std::unique_ptr<CFFD> readDeformer;
    bool active = false;
    if (!ReadDeformer(file, *this, true, readDeformer, active)) {
        ResetForRead();
        GetMesh().Clear();
        return false;
    }
    deformer = std::move(readDeformer);
    hasDeformer = deformer != nullptr;
    deformerHoldsShape = hasDeformer && active;
    uSampleCount = r.samples[0], vSampleCount = r.samples[1], wSampleCount = r.samples[2];
    uControlCount = r.counts[0], vControlCount = r.counts[1], wControlCount = r.counts[2];
    elevatedLast = r.elevatedLast;
    uDegree = r.degrees[0], vDegree = r.degrees[1], wDegree = r.degrees[2];
    return true;
}

std::unique_ptr<CBezier> CBezier::FromStream(ByteReader& file) {
    // Open replaces the knot vectors and the control polygon: a new curve
    // need not size them first.
    std::unique_ptr<CBezier> curve(new CBezier(ForReading{}));
    if (!curve->Open(file)) return nullptr;
    return curve;
}

bool CBezier::OmitsOutlineOnSave() {
    if (NativeFileDepth() <= 0) return false;
    const std::type_info& type = typeid(*this);
    if (type != typeid(CBezier) && m_className != "CCercle") return false;
    return !isSurface && !isVolume && !hasDeformer && GetClipFigures().empty() && RareOrDefault().fillImageFile.empty() &&
           GetConstraints().empty() && m_notifyOnMove == 0 && controlPoints.size() >= 2;
}
