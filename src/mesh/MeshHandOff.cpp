#include "mesh/MeshHandOff.h"

namespace {
MeshHandOff g_handOff;
constexpr int kWrittenFormatVersion = 2;
} // namespace

MeshHandOff& MeshHandOffState() {
    return g_handOff;
}

void ResetMeshHandOff() {
    g_handOff = MeshHandOff{};
}

int MeshRecordVersion() {
    return g_handOff.view ? g_handOff.view->DrawingFormatVersion() : kWrittenFormatVersion;
}
