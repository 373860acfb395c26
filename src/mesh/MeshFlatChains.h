#pragma once
// A flat copy of a mesh's edge chains, x and y of each vertex in chain order:
// what the inside test of a long outline reads instead of the slot, edge and
// vertex record of every edge. The mesh keeps one (see CMesh::FlatChains);
// it is valid while the mesh's tables and the vertex geometry epoch are as
// they were when it was keyed.

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // Whether the mesh was tested once as it is: a copy is only worth
    // making for a second test.
    bool tested = false;
    // The chains' points one after another (count of them, in a block of
    // room for capacity, left unset past count); chain i ends at ends[i].
    std::unique_ptr<Point[]> points;
    std::size_t count = 0;
    std::size_t capacity = 0;
    std::vector<std::size_t> ends;

    // Room for n points, those held kept.
    void Reserve(std::size_t n) {
        if (n <= capacity) return;
        std::unique_ptr<Point[]> grown(new Point[n]);
        for (std::size_t i = 0; i < count; ++i)
            grown[i] = points[i];
        points = std::move(grown);
        capacity = n;
    }
};
