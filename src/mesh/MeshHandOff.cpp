/*
 * Holds the one hand-off record and picks the format version: an open file scope outranks the
 * view, which outranks the constant.
 */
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
    if (g_handOff.fileVersionScopes > 0) return g_handOff.fileVersion;
    return g_handOff.view ? g_handOff.view->DrawingFormatVersion() : kWrittenFormatVersion;
}
