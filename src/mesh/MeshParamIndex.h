#pragma once

#include <cstdint>
#include <unordered_map>

class CVertex;

// The first vertex of each parameter, valid while the vertex table's stamp
// and the vertices' parameter epoch are those it was built under.
class MeshParamIndex {
public:
    std::uint64_t tableStamp = 0;
    std::uint64_t paramEpoch = 0;
    std::unordered_map<float, CVertex*> firstByParam;
};
