// Surfaces sampled again: smoothing at new counts, volumes from surfaces,
// and the older builders that sample a sphere or a box into a given mesh.

#include "figures/surfaces/SurfaceSmoothing.h"

#include "figures/camera/CCAM.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/outlines/FillPixelPool.h"
#include "figures/surfaces/SurfaceBuilding.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// 2^24, or 16,777,216 samples: counts of 255 x 255 x 255 give 256 cubed and just fit.
constexpr std::int64_t kMaxSamples = std::int64_t{1} << 24;

// count + 1 values from a to b, both ends exact; the vector only grows.
void FillParams(std::vector<double>& params, int count, double a, double b) {
    // A lower count leaves old values past index count, so the vector's size does not tell the
    // current sample count.
    if (params.size() < static_cast<std::size_t>(count) + 1)
        params.resize(static_cast<std::size_t>(count) + 1);
    FillUniform(a, b, count + 1, params);
    // Writes the last value outright so that rounding in the spacing cannot miss b. With count 0
    // the single sample is a.
    params[static_cast<std::size_t>(count)] = count > 0 ? b : a;
}

// A zero, NaN or infinite length gives the zero vector instead of a division by it; the cross
// product vanishes wherever du or dv does, or where they are parallel.
CVector UnitOrZero(const CVector& v) {
    const double length = CVector::Length3(v);
    if (!(length > 0) || !std::isfinite(length)) return CVector(0, 0, 0, 1);
    return CVector(v.x / length, v.y / length, v.z / length, 1.0);
}

// The sample (k, j, i) by the kernel: the volume point and the first layer's
// normal du x dv.
CVertex* EvaluateSample(const CBezier& s, int k, int j, int i) {
    // k, j and i index the u, v and w parameters, which must be filled that far beforehand. The
    // normal depends on u and v alone, so it is the same at every w. The caller receives a newly
    // allocated vertex.
    const double u = s.uParams[static_cast<std::size_t>(k)], v = s.vParams[static_cast<std::size_t>(j)];
    const double w = s.wParams[static_cast<std::size_t>(i)];
    const CVector du = EvaluateNurbsSurfaceDerivative(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                      s.vControlCount, u, v, s.uKnots, s.vKnots, true, false);
    const CVector dv = EvaluateNurbsSurfaceDerivative(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                      s.vControlCount, u, v, s.uKnots, s.vKnots, false, true);
    const CVector p =
        EvaluateNurbsVolumePoint(s.uDegree, s.vDegree, s.wDegree, s.controlGrid, s.uControlCount,
                                 s.vControlCount, s.wControlCount, u, v, w, s.uKnots, s.vKnots, s.wKnots);
    auto* vertex = new CVertex(p, static_cast<float>(u), static_cast<float>(v), -1);
    vertex->SetNormal(UnitOrZero(du.Cross(dv)));
    return vertex;
}

// The face at w index 0 of the surface's samples into the target mesh, from
// its vertex counter and edge counter on.
void SampleFirstFaceInto(const CBezier& s, CMesh& target) {
    const int U = s.uSampleCount, V = s.vSampleCount;
    // Both counters are read before anything is added, so vertices already in the target keep
    // their ids and the new cells refer only to the new vertices.
    const int firstVertex = target.GetVertexCount();
    const int firstEdge = target.GetEdgeCount();
    // v is the outer loop, so a row is U + 1 ids long: with U = 5, sample k = 2, j = 3 becomes
    // firstVertex + 20. MakeFaceCells gets the same U + 1 as its row stride and would join the
    // wrong vertices with another.
    for (int j = 0; j <= V; ++j)
        for (int k = 0; k <= U; ++k)
            target.SetVertex(firstVertex + k + (U + 1) * j, EvaluateSample(s, k, j, 0));
    MakeFaceCells(target, U, V, firstVertex, U + 1, firstEdge);
}

// The older builders' shading record: the constant grey, (0.1, 0, 0), the
// diffuse setting, the fill colour and a 255th of it, the start-up eye.
void FillOlderShading(CBezier& s, bool withSpecular) {
    const LightSettings& light = SurfaceLight();
    const CCVector fill =
        CCVector::FromColorRef(SurfaceShadeColour(s.IsFilled() != 0, s.GetColourSet().fill));
    LightingRecord& shading = s.Shading();
    shading.firstValue = static_cast<float>(s.GetExportStyle().opacity);
    // Without withSpecular the exponent already in the record stays.
    if (withSpecular) shading.specularExponent = light.glossiness;
    // The program keeps no separate start-up camera: the process camera is the one made at start-up.
    shading.eyePosition = ProcessCamera().GetPosition();
    shading.lightPosition = light.lightPosition;
    shading.colour1 = CCVector(0.5, 0.5, 0.5);
    shading.colour2 = CCVector(255 * 0.1 / 255.0, 0, 0);
    shading.colour3 = CCVector(light.diffuse[0], light.diffuse[1], light.diffuse[2]);
    shading.colour4 = fill;
    shading.colour6 = CCVector(fill.red / 255.0, fill.green / 255.0, fill.blue / 255.0);
}

// Runs after FillOlderShading, since the mesh is given the address of the surface's shading record
// and is then queued. The fill pixels count as a picture only when they exist and both dimensions
// are positive; otherwise the texture is null with size 0 x 0.
void HandToRenderer(CBezier& s, CMesh& target) {
    const FillPixelArray* pixels = s.GetFillPixels();
    const bool picture = pixels != nullptr && !pixels->empty() && s.GetFillRows() > 0 && s.GetFillCols() > 0;
    target.SetTexture(picture ? reinterpret_cast<const float*>(pixels->data()) : nullptr,
                      picture ? s.GetFillCols() : 0, picture ? s.GetFillRows() : 0, &s.Shading());
    target.QueueForSoftwareRender();
}

} // namespace

// A count of -1 keeps the surface's current one, and anything lower is refused. The limit applies
// to the vertices, one more than the count in each direction: 256 x 255 x 255 gives 16,842,752 and
// is refused.
bool SmoothingCountsFit(const CBezier& surface, int u, int v, int w) {
    for (int count : {u, v, w})
        if (count < -1) return false;
    const std::int64_t U = u == -1 ? surface.uSampleCount : u;
    const std::int64_t V = v == -1 ? surface.vSampleCount : v;
    const std::int64_t W = w == -1 ? surface.wSampleCount : w;
    // Catches a negative count taken over from the surface itself through -1.
    if (U < 0 || V < 0 || W < 0) return false;
    return (U + 1) * (V + 1) * (W + 1) <= kMaxSamples;
}

// Resamples in place: new counts, parameters for them, then vertices and cells. Both refusals come
// before the mesh is cleared, so a false return leaves the old mesh standing.
bool SmoothSurface(CBezier* surface, int u, int v, int w) {
    if (surface == nullptr || !SmoothingCountsFit(*surface, u, v, w)) return false;
    CBezier& s = *surface;
    s.EnsureSurfaceParams();
    // Saved before the overwrite so that the second check can put the old counts back.
    const std::int32_t kept[3] = {s.uSampleCount, s.vSampleCount, s.wSampleCount};
    if (u != -1) s.uSampleCount = u;
    if (v != -1) s.vSampleCount = v;
    if (w != -1) s.wSampleCount = w;
    FillParams(s.uParams, s.uSampleCount, s.uMin, s.uMax);
    FillParams(s.vParams, s.vSampleCount, s.vMin, s.vMax);
    FillParams(s.wParams, s.wSampleCount, s.vMin, s.vMax);
    if (!s.SurfaceSamplesFit()) {
        s.uSampleCount = kept[0], s.vSampleCount = kept[1], s.wSampleCount = kept[2];
        return false;
    }
    CMesh& mesh = s.GetMesh();
    // The old vertices and cells go first, then the samples are evaluated, and only then the
    // cells, which are laid over those samples.
    mesh.Clear();
    s.EvaluateSurfaceVertices(false, true);
    MakeSurfaceCells(mesh, s.uSampleCount, s.vSampleCount, s.wSampleCount);
    s.Refresh();
    if (s.hasDeformer && s.deformer) {
        // The new vertices in the surface's own box, one entry each in id order.
        CFFD& d = *s.deformer;
        // Sized before the loop, which writes only into existing entries and stops when they run
        // out. n advances only for vertices that exist, so gaps in the ids leave no holes in the
        // coordinates.
        d.SizeLocalCoordinates();
        const CAABB box = s.GetBoundingBox();
        std::size_t n = 0;
        for (const auto& [id, vertex] : mesh.VertexMap()) {
            if (vertex == nullptr) continue;
            if (n >= d.localCoords.size()) break;
            d.localCoords[n++] = CFFD::LocalCoordinate(box, vertex->GetPosition());
        }
    }
    return true;
}

// Turns the given surface into a box volume about the origin, then adds only its face at w index 0
// to the target. The parameter ranges and sample counts are read after the box is built.
void BuildSampleBoxMesh(CBezier* surface, CMesh* target) {
    if (surface == nullptr || target == nullptr) return;
    target->SetSelectionMode(0);
    surface->BuildBoxVolume(CVector(0, 0, 0, 1), 10.0f);
    FillParams(surface->uParams, surface->uSampleCount, surface->uMin, surface->uMax);
    FillParams(surface->vParams, surface->vSampleCount, surface->vMin, surface->vMax);
    SampleFirstFaceInto(*surface, *target);
    FillOlderShading(*surface, false);
    HandToRenderer(*surface, *target);
}

namespace {

// A null target returns before the surface is touched. Otherwise the surface itself becomes the
// sphere, and its samples are added to the target.
void OlderSphere(CBezier& s, CMesh* target, CVector centre, float radius, int U, int V) {
    if (target == nullptr) return;
    s.EnsureGridSize(2500);
    s.EnsureSurfaceParams();
    target->SetSelectionMode(0);
    s.BuildSphereSurface(centre, radius);
    // Set after the sphere is built, so these counts hold whatever the build left. W = 0 means one
    // layer, and the w parameters below get the single value 0, which EvaluateSample reads.
    s.uSampleCount = U, s.vSampleCount = V, s.wSampleCount = 0;
    FillParams(s.uParams, U, s.uMin, s.uMax);
    FillParams(s.vParams, V, s.vMin, s.vMax);
    FillParams(s.wParams, 0, 0.0, 1.0);
    SampleFirstFaceInto(s, *target);
    FillOlderShading(s, false);
    HandToRenderer(s, *target);
}

} // namespace

// 5 x 8 cells of radius 3: 6 x 9 = 54 vertices and 80 triangles, added after whatever the target
// already holds.
void CBezier::BuildSphereMesh(CMesh* target, CVector centre) {
    OlderSphere(*this, target, centre, 3.0f, 5, 8);
}

void CBezier::BuildOriginSphereMesh(CMesh* target) {
    // Numbered from 0: the target is expected empty.
    if (target != nullptr && (target->GetVertexCount() != 0 || target->GetEdgeCount() != 0)) return;
    // 3 x 3 cells take vertex ids 0 to 15.
    OlderSphere(*this, target, CVector(0, 0, 0, 1), 10.0f, 3, 3);
}

// Makes the surface a volume sampled at 16 x 16 x 3 = 768 points. When it is one already, the
// conversion is skipped and only the counts and the two screen point buffers are set again.
void MakeVolumeFromSurface(CBezier* surface, CDC* /*dc*/) {
    if (surface == nullptr) return;
    CBezier& s = *surface;
    s.EnsureGridSize(2500);
    s.EnsureSurfaceParams();
    s.uSampleCount = 15, s.vSampleCount = 15, s.wSampleCount = 2;
    const int U = 15, V = 15, W = 2;
    if (!s.isVolume) {
        s.ApplyOutlineToMesh(s.GetOutlineA(), s.GetOutlineB());
        s.evalPoints.assign(static_cast<std::size_t>((U + 1) * (V + 1) * (W + 1)), CVector());
        FillParams(s.uParams, U, s.uMin, s.uMax);
        FillParams(s.vParams, V, s.vMin, s.vMax);
        FillParams(s.wParams, W, s.vMin, s.vMax);
        const int nu = s.uControlCount, nv = s.vControlCount, nw = s.wControlCount;
        s.sampleBegin = 0;
        // The control counts are highest indices, so nu + uDegree is the knot just before the last
        // of a full vector. With nu = 3, degree 3 and clamped knots from 0 to 1 that is knot 6,
        // value 1, and sampleEnd becomes 15. An index outside the knots gives 0.
        const std::int64_t knot = std::int64_t{nu} + s.uDegree;
        const double end = knot >= 0 && knot < static_cast<std::int64_t>(s.uKnots.size())
                               ? s.uKnots[static_cast<std::size_t>(knot)] * U
                               : 0.0;
        // The bound keeps the cast to 32 bits defined; a non-finite or huge value becomes 0.
        s.sampleEnd = std::isfinite(end) && std::fabs(end) < 1e6 ? static_cast<std::int32_t>(end) : 0;
        // With nu = nv = 3 and nw = 1 a layer has 16 points and the grid needs 32.
        const std::int64_t layer = (std::int64_t{nu} + 1) * (std::int64_t{nv} + 1);
        const std::int64_t points = layer * (std::int64_t{nw} + 1);
        const bool grid =
            nu >= 0 && nv >= 0 && nw >= 0 && points <= static_cast<std::int64_t>(s.controlGrid.size());
        // The test above ensures the grid is already long enough, so this only cuts off surplus
        // points.
        if (grid) s.controlGrid.resize(static_cast<std::size_t>(points));
        if (grid && s.volumeGridPending) {
            // A clamped vector needs nw + wDegree + 2 knots: 4 for nw = 1 and degree 1.
            const std::size_t least =
                static_cast<std::size_t>(nw) + static_cast<std::size_t>(std::max(s.wDegree, 0)) + 2;
            if (s.wKnots.size() < least) s.wKnots.resize(least);
            MakeClampedKnots(nw, s.wDegree, s.wKnots, 0.0, 1.0);
            // Each further layer copies layer 0 and is raised 50 in z per step, so layer 2 lies
            // 100 above it. Clearing volumeGridPending afterwards keeps a later call from
            // overwriting the layers.
            for (std::int64_t i = 1; i <= nw; ++i)
                for (std::int64_t p = 0; p < layer; ++p) {
                    CVector& point = s.controlGrid[static_cast<std::size_t>(layer * i + p)];
                    point = s.controlGrid[static_cast<std::size_t>(p)];
                    point.z += 50.0 * static_cast<double>(i);
                }
            s.volumeGridPending = false;
        }
        s.EnsureGridSize(2500);
        s.EnsureSurfaceParams();
        s.isVolume = true;
        s.isSurface = false;
        // The samples, and the volume's six faces over them as its mesh.
        CMesh& mesh = s.GetMesh();
        mesh.Clear();
        // Vertex ids run from 0 because the mesh was just cleared, so an id doubles as the index
        // into evalPoints. A missing vertex leaves its default point there.
        if (s.EvaluateSurfaceVertices(false, true)) {
            for (int id = 0; id < (U + 1) * (V + 1) * (W + 1); ++id)
                if (const CVertex* vertex = mesh.GetVertex(id))
                    s.evalPoints[static_cast<std::size_t>(id)] = vertex->GetPosition();
            MakeSurfaceCells(mesh, U, V, W);
            mesh.QueueForSoftwareRender();
        }
        s.Refresh();
    }
    // Both ends are included: 0 to 15 spans 16 samples, which makes 3 x 16 x 16 = 768 screen
    // points. The clamp keeps the buffer size from going negative or past a full row.
    const std::int64_t span =
        std::clamp<std::int64_t>(std::int64_t{s.sampleEnd} - s.sampleBegin + 1, 0, U + 1);
    const std::size_t screenPoints = static_cast<std::size_t>((W + 1) * (V + 1) * span);
    s.volumePoints1.assign(screenPoints, CPoint{0, 0});
    s.volumePoints2.assign(screenPoints, CPoint{0, 0});
}

// Re-evaluates one sample and writes it into a vertex the mesh already has; it creates none. The
// task is owned here and freed on return, and the result is 0 on every path, so it does not tell
// whether a vertex was updated.
int EvaluateSurfaceVertexTask(std::unique_ptr<SurfaceVertexTask> task) {
    if (task == nullptr || task->surface == nullptr) return 0;
    CBezier& s = *task->surface;
    s.EnsureSurfaceParams();
    const int i = task->i, j = task->j;
    if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= s.uParams.size() ||
        static_cast<std::size_t>(j) >= s.vParams.size())
        return 0;
    const double u = s.uParams[static_cast<std::size_t>(i)], v = s.vParams[static_cast<std::size_t>(j)];
    const CVector du = EvaluateNurbsSurfaceDerivative(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                      s.vControlCount, u, v, s.uKnots, s.vKnots, true, false);
    const CVector dv = EvaluateNurbsSurfaceDerivative(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                      s.vControlCount, u, v, s.uKnots, s.vKnots, false, true);
    const CVector p = EvaluateNurbsSurfacePoint(s.uDegree, s.vDegree, s.controlGrid, s.uControlCount,
                                                s.vControlCount, u, v, s.uKnots, s.vKnots);
    // The numbering of the first layer, u fastest: with uSampleCount 15, i = 2 and j = 3 give id
    // 50. It is computed in 64 bits and compared with INT32_MAX before narrowing.
    const std::int64_t id = (std::int64_t{s.uSampleCount} + 1) * j + i;
    CVertex* vertex = id <= INT32_MAX ? s.GetMesh().GetVertex(static_cast<int>(id)) : nullptr;
    if (vertex == nullptr) return 0;
    vertex->SetPosition(p);
    vertex->SetNormal(UnitOrZero(du.Cross(dv)));
    vertex->SetCurveParam(static_cast<float>(u));
    vertex->m_secondParam = static_cast<float>(v);
    return 0;
}
