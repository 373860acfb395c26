// The deformer record, written after its target's curve record: kind name,
// the target's sample counts, last indices and degrees, the lattice points,
// the three knot vectors (y and z with one spare double each), the local
// coordinates and the figure part.
//
// The readers check every count before they allocate and read into a record
// of their own: a damaged or cut record fails the reader and changes nothing
// of the deformer's lattice.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "platform/bytes.h"

namespace {

constexpr std::size_t kPointSize = 32; // CVector::Write

struct LatticeRecord {
    std::string kind;
    std::int32_t su = 0, sv = 0;
    std::int32_t last[3] = {1, 1, 1};
    std::int32_t degree[3] = {1, 1, 1};
    std::int64_t points = 0;
    std::vector<CVector> lattice;
    std::vector<double> knots[3];
    std::vector<CVector> local;
};

bool Damaged(ByteReader& file, const char* what) {
    if (file.Ok()) file.Fail(std::string("The deformer record is damaged: ") + what);
    return false;
}

// Fields 1 to 10 with their checks, and the sizes of what follows.
bool ReadCounts(ByteReader& file, LatticeRecord& r) {
    const std::int32_t length = file.ReadI32();
    if (file.Failed()) return false;
    if (length < 0 || !file.CanHold(length, 1)) return Damaged(file, "its kind name runs past the end of the file.");
    r.kind.resize(static_cast<std::size_t>(length));
    file.ReadBytes(r.kind.data(), r.kind.size());
    r.su = file.ReadI32();
    r.sv = file.ReadI32();
    for (std::int32_t& n : r.last)
        n = file.ReadI32();
    for (std::int32_t& d : r.degree)
        d = file.ReadI32();
    if (file.Failed()) return false;
    if (r.su < 0 || r.sv < 0) return Damaged(file, "it holds a negative sample count.");
    std::int64_t points = 1;
    for (int a = 0; a < 3; ++a) {
        if (r.last[a] < 1) return Damaged(file, "a lattice axis has fewer than two points.");
        if (r.degree[a] < 1 || r.degree[a] > r.last[a]) return Damaged(file, "a lattice degree is out of range.");
        points *= std::int64_t{r.last[a]} + 1;
        if (points > CFFD::kMaxLatticePoints) return Damaged(file, "it announces too many lattice points.");
    }
    r.points = points;
    return true;
}

bool ReadPoints(ByteReader& file, std::vector<CVector>& out, std::int64_t count) {
    if (!file.CanHold(count, kPointSize)) return Damaged(file, "its counts run past the end of the file.");
    out.resize(static_cast<std::size_t>(count), CVector(0, 0, 0, 1));
    for (CVector& p : out)
        if (!p.Read(file)) return false;
    return file.Ok();
}

// The knot lists: x holds n + d + 2 values, y and z one spare double more.
bool ReadKnots(ByteReader& file, LatticeRecord& r, bool keep) {
    for (int a = 0; a < 3; ++a) {
        const std::int64_t count = std::int64_t{r.last[a]} + r.degree[a] + 2;
        const std::int64_t stored = count + (a == 0 ? 0 : 1);
        if (!file.CanHold(stored, sizeof(double))) return Damaged(file, "its counts run past the end of the file.");
        if (!keep) {
            file.Skip(static_cast<std::size_t>(stored) * sizeof(double));
            continue;
        }
        r.knots[a].resize(static_cast<std::size_t>(count));
        for (double& k : r.knots[a])
            k = file.ReadF64();
        if (a != 0) file.ReadF64();
    }
    return file.Ok();
}

bool ReadLocal(ByteReader& file, LatticeRecord& r) {
    const std::int64_t count = (std::int64_t{r.su} + 1) * (std::int64_t{r.sv} + 1);
    if (!file.CanHold(count, kPointSize)) return Damaged(file, "its counts run past the end of the file.");
    return ReadPoints(file, r.local, count);
}

} // namespace

void CFFD::Save(ByteWriter& file) {
    // A surface's counts are its target's; a curve's local coordinates are
    // its sample array's, whatever count its last build had.
    const bool surface = target != nullptr && target->isSurface;
    const std::int32_t su =
        surface ? std::max(target->uSampleCount, 0)
                : static_cast<std::int32_t>(localCoords.empty() ? 0 : localCoords.size() - 1);
    const std::int32_t sv = surface ? std::max(target->vSampleCount, 0) : 0;
    file.WriteString(kind);
    for (std::int32_t v : {su, sv, lastX, lastY, lastZ, static_cast<std::int32_t>(degreeX),
                           static_cast<std::int32_t>(degreeY), static_cast<std::int32_t>(degreeZ)})
        file.WriteI32(v);
    const std::size_t n = static_cast<std::size_t>(PointCount());
    const CVector blank;
    for (std::size_t i = 0; i < n; ++i)
        (i < latticePoints.size() ? latticePoints[i] : blank).Write(file);
    const std::int64_t counts[3] = {std::int64_t{lastX} + degreeX + 2, std::int64_t{lastY} + degreeY + 2,
                                    std::int64_t{lastZ} + degreeZ + 2};
    const std::vector<double>* lists[3] = {&knotsX, &knotsY, &knotsZ};
    for (int a = 0; a < 3; ++a) {
        for (std::int64_t i = 0; i < counts[a]; ++i)
            file.WriteF64(static_cast<std::size_t>(i) < lists[a]->size() ? (*lists[a])[static_cast<std::size_t>(i)]
                                                                         : 0.0);
        if (a != 0) file.WriteF64(0.0);
    }
    const CVector outside(-1.0, -1.0, -1.0, 1.0);
    const std::size_t local = (static_cast<std::size_t>(su) + 1) * (static_cast<std::size_t>(sv) + 1);
    for (std::size_t i = 0; i < local; ++i)
        (i < localCoords.size() ? localCoords[i] : outside).Write(file);
    CFigure::Save(file);
}

bool CFFD::Open(ByteReader& file) {
    LatticeRecord r;
    if (!ReadCounts(file, r) || !ReadPoints(file, r.lattice, r.points) || !ReadKnots(file, r, true) ||
        !ReadLocal(file, r))
        return false;
    for (const CVector& p : r.lattice)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w))
            return Damaged(file, "a lattice point is not a number.");
    for (const std::vector<double>& knots : r.knots)
        for (double k : knots)
            if (!std::isfinite(k)) return Damaged(file, "a knot is not a number.");
    if (!CFigure::Open(file)) return false;
    kind = std::move(r.kind);
    lastX = r.last[0], lastY = r.last[1], lastZ = r.last[2];
    degreeX = static_cast<std::uint32_t>(r.degree[0]);
    degreeY = static_cast<std::uint32_t>(r.degree[1]);
    degreeZ = static_cast<std::uint32_t>(r.degree[2]);
    latticePoints = std::move(r.lattice);
    knotsX = std::move(r.knots[0]);
    knotsY = std::move(r.knots[1]);
    knotsZ = std::move(r.knots[2]);
    localCoords = std::move(r.local);
    // The box the overlap test reads: the lattice as stored.
    m_box.Reset();
    for (const CVector& p : latticePoints)
        m_box.Update(p);
    BuildLatticeMesh();
    SetOutlinesToLattice();
    return true;
}

bool CFFD::OpenLegacy(ByteReader& file) {
    LatticeRecord r;
    if (!ReadCounts(file, r)) return false;
    if (!file.CanHold(r.points, kPointSize)) return Damaged(file, "its counts run past the end of the file.");
    file.Skip(static_cast<std::size_t>(r.points) * kPointSize);
    if (!ReadKnots(file, r, false) || !ReadLocal(file, r)) return false;
    if (!CFigure::OpenLegacy(file)) return false;
    // Only the counts, the degrees and the local coordinates stand: no lattice.
    kind = std::move(r.kind);
    lastX = r.last[0], lastY = r.last[1], lastZ = r.last[2];
    degreeX = static_cast<std::uint32_t>(r.degree[0]);
    degreeY = static_cast<std::uint32_t>(r.degree[1]);
    degreeZ = static_cast<std::uint32_t>(r.degree[2]);
    latticePoints.clear();
    latticeMesh.Clear();
    localCoords = std::move(r.local);
    m_box.Reset();
    OutlineList().clear();
    m_outline2.clear();
    return true;
}
