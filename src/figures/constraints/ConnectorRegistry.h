#pragma once
// The connector registry: for each connector line (figure B of "Connector"
// constraints), the set of the connector constraints whose B it is. The
// connector routing adds a constraint when it applies one and reads the set to
// find which shape and port hold each end of the line; a dying connector
// constraint takes itself out, and the line's entry goes with its last one.
// The registry owns nothing and is not saved.

#include <map>
#include <set>

class CConstraint;
class CFigure;

using ConnectorMap = std::map<CFigure*, std::set<CConstraint*>>;

// The process-wide registry, made empty on first use and never destroyed
// (constraints may die during exit).
ConnectorMap& ConnectorRegistry();
// Takes the constraint out of its line's set, erasing the entry when that
// leaves the set empty.
void ForgetConnector(CConstraint* constraint);
// Empties the registry (tests).
void ResetConnectorRegistry();
