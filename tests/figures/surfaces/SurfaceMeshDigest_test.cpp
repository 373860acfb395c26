// The exact meshes of the surface builders, element by element: every bit of
// every vertex, edge and triangle and of their links, folded into one digest
// per case. The surfaces are built from values that need no transcendental
// function, so the digests do not depend on the platform's maths library.

#include "figures/surfaces/SurfaceSmoothing.h"

#include "figures/surfaces/SurfaceSettings.h"
#include "figures/surfaces/surface_bands.h"
#include "geometry/identity_view.h"
#include "geometry/splines/BSpline.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A running 64-bit hash in the manner of FNV-1a: a byte is xored in, then the whole is multiplied.
// The result depends on the order of the values as well as on the values, so meshes can be
// compared only when they are walked the same way.
class Digest {
public:
    void Add(std::uint64_t value) {
        // Bytes are taken lowest first by shifting, so the digest does not depend on the byte
        // order of the machine.
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xff;
            m_hash *= 0x100000001b3ULL;
        }
    }
    // Widened with its sign, so -2 goes in as 0xfffffffffffffffe and stays apart from ids of zero
    // and up.
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    // The bits count, not the value: 0.0 and -0.0 compare equal but give different digests.
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(float value) { Add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
    void Add(const CVector& v) {
        Add(v.x), Add(v.y), Add(v.z), Add(v.w);
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ULL;
};

// The mark for no vertex is -2, which differs from the -1 that new vertices are constructed with
// further down.
int IdOf(const CVertex* vertex) {
    return vertex != nullptr ? vertex->m_id : -2;
}

// Counts come first, then vertices, edges and triangles with their links to each other. Adding a
// field or changing the order changes the recorded digests even when the meshes stay the same.
std::uint64_t MeshDigest(const CMesh& mesh) {
    Digest d;
    d.Add(mesh.GetVertexCount()), d.Add(mesh.GetEdgeCount()), d.Add(mesh.GetTriangleCount());
    d.Add(mesh.GetNewEdgeIds());
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        // The key goes in before the null test, so an empty entry still leaves a trace. The
        // vertex's own id follows, so a vertex filed under the wrong key shows too.
        d.Add(id);
        if (vertex == nullptr) continue;
        d.Add(vertex->m_id);
        d.Add(vertex->GetPosition()), d.Add(vertex->GetNormal());
        d.Add(vertex->CurveParam()), d.Add(vertex->m_secondParam);
        d.Add(vertex->m_linkCount), d.Add(vertex->EdgeCounter()), d.Add(vertex->EdgeCount());
        // An address would differ from run to run, so the link back to the mesh goes in as yes or
        // no.
        d.Add(vertex->GetMesh() == &mesh ? 1 : 0);
        for (const auto& [edgeId, edge] : vertex->EdgeMap()) {
            d.Add(edgeId);
            d.Add(edge != nullptr ? edge->GetId() : -2);
        }
        for (const CTriangle* triangle : vertex->Triangles())
            d.Add(triangle != nullptr ? triangle->GetIndex() : -2);
    }
    for (const auto& [id, edge] : mesh.EdgeMap()) {
        d.Add(id);
        if (edge == nullptr) continue;
        d.Add(edge->GetId()), d.Add(IdOf(edge->GetStart())), d.Add(IdOf(edge->GetEnd()));
        d.Add(edge->GetMesh() == &mesh ? 1 : 0);
        d.Add(edge->TriangleCount());
        for (int index : edge->TriangleIndices())
            d.Add(index);
    }
    for (const CTriangle* triangle : mesh.Triangles()) {
        if (triangle == nullptr) {
            d.Add(-3);
            continue;
        }
        d.Add(triangle->GetIndex());
        for (int i = 0; i < 3; ++i)
            d.Add(IdOf(triangle->GetVertex(i))), d.Add(triangle->GetEdgeId(i));
        d.Add(triangle->Centroid());
        d.Add(triangle->GetMesh() == &mesh ? 1 : 0);
    }
    d.Add(mesh.Bounds().Corner(0)), d.Add(mesh.Bounds().Corner(7));
    return d.Value();
}

// A rational cubic patch over a 7 x 6 grid: heights and weights from small
// integers.
std::unique_ptr<CBezier> RationalPatch() {
    auto s = std::make_unique<CBezier>();
    constexpr int nu = 6, nv = 5;
    s->uControlCount = nu, s->vControlCount = nv, s->wControlCount = 0;
    s->uDegree = 3, s->vDegree = 3, s->wDegree = 0;
    s->controlGrid.assign(2500, CVector(0, 0, 0, 1));
    // For example i = 1, j = 2 gives x 20, y 31, height (7 + 6) % 11 * 2.5 = 5 and weight 1 + 0.25
    // * 0 = 1. The weights run over 1, 1.25 and 1.5, all exact in binary.
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
            s->controlGrid[static_cast<std::size_t>(i + (nu + 1) * j)] =
                CVector(i * 20.0, j * 15.0 + i, ((i * 7 + j * 3) % 11) * 2.5, 1 + 0.25 * ((i + j) % 3));
    // Seven points of degree 3 need 7 + 3 + 1 = 11 knots, which is nu + 5. The lists get their
    // length here, before they are filled.
    s->uKnots.assign(nu + 5, 0.0);
    s->vKnots.assign(nv + 5, 0.0);
    MakeClampedKnots(nu, 3, s->uKnots, 0, 1);
    MakeClampedKnots(nv, 3, s->vKnots, 0, 1);
    s->wKnots = {0, 1};
    s->wParams = {0};
    s->uSampleCount = 8, s->vSampleCount = 5, s->wSampleCount = 0;
    s->Tessellate(nullptr);
    return s;
}

// A star of twelve points with integer corners, closed.
std::vector<CVector> Star() {
    const int xy[12][2] = {{100, 0}, {40, 30},  {50, 90},  {0, 45},   {-50, 90}, {-40, 30},
                           {-100, 0}, {-40, -30}, {-50, -90}, {0, -45}, {50, -90}, {40, -30}};
    std::vector<CVector> ring;
    for (const auto& p : xy)
        ring.emplace_back(p[0], p[1], 0, 1);
    ring.push_back(ring.front());
    return ring;
}

struct Case {
    const char* name;
    std::function<std::uint64_t()> build;
    std::uint64_t digest;
};

class SurfaceMeshDigestTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        ResetSurfaceSettings();
    }
    void TearDown() override { ResetSurfaceSettings(); }
};

TEST_F(SurfaceMeshDigestTest, TheBuildersMakeExactlyTheseMeshes) {
    const Case cases[] = {
        {"a rational cubic patch tessellated",
         [] { return MeshDigest(RationalPatch()->GetMesh()); }, 0x6936d2e45e70f056},
        {"the patch smoothed to 30 x 20",
         [] {
             auto s = RationalPatch();
             // This is EXPECT and not ASSERT because a fatal check returns without a value, which
             // a lambda with a result cannot do.
             EXPECT_TRUE(SmoothSurface(s.get(), 30, 20, -1));
             return MeshDigest(s->GetMesh());
         },
         0xff7813fe18a76a72},
        {"a box volume smoothed to 5 x 4 x 3, six faces",
         [] {
             CBezier box;
             box.BuildBoxVolume(CVector(0, 0, 0, 1), 10.0f);
             // The plain mesh is made before the smoothing, as RationalPatch does for the patch.
             // Unlike the patch, the box has a w direction, so it passes a count of 3 there and
             // not -1.
             box.Tessellate(nullptr);
             EXPECT_TRUE(SmoothSurface(&box, 5, 4, 3));
             return MeshDigest(box.GetMesh());
         },
         0xe8540c81509308c2},
        {"a band over a star: the bilinear grid sampled at its points",
         [] { return MeshDigest(Band(Star(), 40)->GetMesh()); }, 0x3c4d1ead94f28ab6},
        {"grid caps at both ends of the band",
         [] {
             auto s = Band(Star(), 40);
             s->BuildCaps(true, true);
             return MeshDigest(s->GetMesh());
         },
         0x101abbaca5a0f2fa},
        {"polygon caps at both ends of the band",
         [] {
             auto s = Band(Star(), 40);
             s->BuildPolygonCaps(true, true);
             return MeshDigest(s->GetMesh());
         },
         0x5e7164cf4ae11718},
        {"the sample box's face after the elements of another mesh",
         [] {
             // The target already holds two vertices and an edge, so the digest also fixes how the
             // box's elements are numbered and linked after them.
             CMesh target;
             auto* a = target.AddVertex(new CVertex(CVector(1, 2, 3, 1), 0, 0, -1));
             auto* b = target.AddVertex(new CVertex(CVector(4, 5, 6, 1), 0, 0, -1));
             new CEdge(a, b);
             CBezier box;
             BuildSampleBoxMesh(&box, &target);
             return MeshDigest(target);
         },
         0x2e91e7324bfa6276},
    };
    for (const Case& c : cases) {
        const std::uint64_t digest = c.build();
        std::ostringstream hex;
        // Padded to 16 digits, so a mismatch prints the new digest in the same form as the table's
        // entries, leading zeros included.
        hex << "0x" << std::hex << std::setw(16) << std::setfill('0') << digest;
        EXPECT_EQ(digest, c.digest) << c.name << ": " << hex.str();
    }
}

} // namespace
