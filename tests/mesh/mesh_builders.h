#pragma once
// Small meshes for the mesh tests.

#include <initializer_list>
#include <utility>
#include <vector>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

// Stores a vertex at (x, y) with a new id and the given curve parameter.
inline CVertex* AddPoint(CMesh& mesh, double x, double y, float param = 0) {
    return mesh.AddVertex(new CVertex(CVector(x, y, 0), param, 0, -1));
}

// A polyline through the points; curve parameters 0, 1, 2, ...
inline std::vector<CVertex*> AddChain(CMesh& mesh, std::initializer_list<std::pair<double, double>> points,
                                      bool closed = false) {
    std::vector<CVertex*> vertices;
    float param = 0;
    for (const auto& [x, y] : points)
        vertices.push_back(AddPoint(mesh, x, y, param++));
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        new CEdge(vertices[i], vertices[i + 1]);
    if (closed) new CEdge(vertices.back(), vertices.front());
    return vertices;
}

// The indices of the triangles on the edge, as a list to compare.
inline std::vector<int> TriangleIndicesOf(const CEdge& edge) {
    const auto indices = edge.TriangleIndices();
    return {indices.begin(), indices.end()};
}

#include "geometry/CTVector.h"

// Identity view and camera matrices with the start extents: one drawing unit
// per pixel, screen x = x + 550 and screen y = -y - 425.
inline void UseIdentityView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

// The identity view zoomed in: k pixels per drawing unit about the same origin.
inline void UseZoomedView(double k) {
    UseIdentityView();
    CTVector builder;
    builder.Scale(1 / k, 1 / k, 1);
    builder.Apply();
}
