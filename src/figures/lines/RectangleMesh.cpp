/*
 * Projects the diagonal between two opposite corners onto the work plane's axes to get the other
 * two corners, then builds a closed four-edge mesh from the four and maps texture coordinates over
 * their box.
 */
#include "figures/lines/RectangleMesh.h"

#include "geometry/CAABB.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

std::array<CVector, 4> RectangleCorners(const CVector& a, const CVector& b) {
    const CVector d = CVector::Sub(b, a);
    CVector u, v;
    u.SetToPlaneU();
    v.SetToPlaneV();
    const CVector alongU = CVector::Scale(u, d.Dot(u));
    const CVector alongV = CVector::Scale(v, d.Dot(v));
    const CVector c1 = CVector::Add(a, alongU);
    return {a, c1, CVector::Add(c1, alongV), CVector::Add(a, alongV)};
}

std::array<CVector, 4> BuildRectangleMesh(const CVector& a, const CVector& b, CMesh& mesh, CAABB& box) {
    const std::array<CVector, 4> corners = RectangleCorners(a, b);
    box.Reset();
    for (const CVector& c : corners)
        box.Update(c);
    mesh.Clear();
    constexpr float kParams[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    CVertex* vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = mesh.AddVertex(new CVertex(corners[i], kParams[i], 0.0f, -1));
    for (int i = 0; i < 4; ++i)
        new CEdge(vertices[i], vertices[(i + 1) % 4]);
    // The box must already hold all four corners here, because the texture coordinates are taken
    // relative to it.
    mesh.SetTextureCoords(box);
    return corners;
}
