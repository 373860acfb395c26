/*
 * Swaps the shared file version for a scope's lifetime, counting the open scopes.
 */
#include "figures/base/FileVersionScope.h"

#include "mesh/MeshHandOff.h"

namespace {
constexpr int kWrittenVersion = 2;
}

FileVersionScope::FileVersionScope(int version) {
    MeshHandOff& state = MeshHandOffState();
    m_previous = state.fileVersion;
    state.fileVersion = version;
    ++state.fileVersionScopes;
}

FileVersionScope::~FileVersionScope() {
    MeshHandOff& state = MeshHandOffState();
    if (state.fileVersionScopes > 0) --state.fileVersionScopes;
    // The last scope to close writes 2, whatever version it had saved.
    state.fileVersion = state.fileVersionScopes > 0 ? m_previous : kWrittenVersion;
}
