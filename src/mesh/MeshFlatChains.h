#pragma once
// A flat copy of a mesh's edge chains, x and y of each vertex in chain order:
// what the inside test of a long outline reads instead of the slot, edge and
// vertex record of every edge. The mesh keeps one (see CMesh::FlatChains);
// it is valid while the mesh's tables and the vertex geometry epoch are as
// they were when it was filled.

#include <cstddef>
#include <cstdint>
#include <vector>

struct MeshGeometryKey {
    std::uint64_t edgeStamp = 0;
    std::uint64_t vertexStamp = 0;
    std::uint64_t geometryEpoch = 0;
    bool operator==(const MeshGeometryKey&) const = default;
};

struct MeshFlatChains {
    struct Point {
        double x;
        double y;
    };
    MeshGeometryKey key;
    bool filled = false;
    // The chains' points one after another; chain i ends at ends[i].
    std::vector<Point> points;
    std::vector<std::size_t> ends;
};
