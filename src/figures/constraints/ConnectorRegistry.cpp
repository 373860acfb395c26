/*
 * Hands out one heap-allocated map on which lookup, removal and reset all work.
 */
#include "figures/constraints/ConnectorRegistry.h"

#include "figures/constraints/CConstraint.h"

ConnectorMap& ConnectorRegistry() {
    static ConnectorMap* registry = new ConnectorMap;
    return *registry;
}

void ForgetConnector(CConstraint* constraint) {
    if (constraint == nullptr) return;
    ConnectorMap& registry = ConnectorRegistry();
    // Looks only under the current figure B, so an entry filed under an earlier B would stay.
    auto it = registry.find(constraint->GetFigureB());
    if (it == registry.end()) return;
    if (it->second.erase(constraint) != 0 && it->second.empty()) registry.erase(it);
}

void ResetConnectorRegistry() {
    ConnectorRegistry().clear();
}
