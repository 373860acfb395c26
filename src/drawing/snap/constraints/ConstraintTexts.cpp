// The words that show a constraint: its kind's word and label, the line of
// the Properties dialog's list and the side panel's row and tooltip. Nothing
// is cached: every text is built from the constraint's present fields.

#include <cctype>
#include <cmath>

#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/format.h"

namespace {

// The Windows-1252 middle dot between the panel row's two phrases.
constexpr char kDot[] = " \xB7 ";

// Also true for connectors and dimensions, so callers deal with those kinds before they ask.
bool IsEdgeKind(int kind) {
    return kind != kPoint && kind != kDistance;
}

bool IsOneEdgeKind(int kind) {
    // These kinds read one edge, on figure A, so the texts leave out figure B's parameter.
    return kind == kHorizontal || kind == kVertical;
}

bool IsDimensionKind(int kind) {
    return kind == kDimensionPoint || kind == kDimensionCircle || kind == kDimensionAngle;
}

std::string NameBy(const FigureNamer& namer, const CFigure* figure) {
    // An empty namer falls back to the figure's own name or its class word.
    return namer ? namer(figure) : ConstraintFigureName(figure);
}

// "floating" for a free end, else the shape's port name.
std::string PortWord(CFigure* shape, float parameter) {
    // The cut at -2.5 lies between whole values: -3 reads as floating, while -2 still goes to the
    // shape for a port name.
    if (parameter < -2.5f || shape == nullptr) return "floating";
    return shape->GetPortName(parameter);
}

// Part word of the figure at a rounded parameter.
std::string PartAt(const CFigure* figure, float parameter, bool edge) {
    return ConstraintPartName(figure, ParamToRoundedInt(parameter), edge);
}

} // namespace

std::string CConstraint::KindName() const {
    switch (m_kind) {
    case kPoint: return "Point";
    case kVector: return "Vector";
    case kHorizontal: return "Horizontal";
    case kVertical: return "Vertical";
    case kPerpendicular: return "Perpendicular";
    case kAngle:
        // Only an exact zero reads as parallel. The right angle needs a tolerance because a float
        // cannot hold a quarter turn exactly: the nearest float is off by about 4e-8, well inside
        // 1e-4. An angle of 0.00001 is still called "Angle".
        if (m_angle == 0.0f) return "Parallel";
        if (std::fabs(static_cast<double>(m_angle) - 1.570796326794895) < 1e-4) return "Perpendicular";
        return "Angle";
    case kColinear: return "Colinear";
    case kEqual: return "Equal";
    case kDistance: return "Distance";
    case kConnector: return "Connector";
    case kDimensionPoint:
    case kDimensionCircle:
    case kDimensionAngle: return "Dimension";
    default: return "Constraint";
    }
}

std::string CConstraint::GetLabel() const {
    // A name given to the constraint wins; otherwise the kind and the serial make one, such as
    // "Distance 4".
    if (!m_name.empty()) return m_name;
    return Format("%s %d", KindName().c_str(), m_serial);
}

std::string CConstraint::SecondFigureName() const {
    return ConstraintFigureName(m_figureB);
}

std::string ConstraintFigureName(const CFigure* figure) {
    if (figure == nullptr) return {};
    // The qualified call reads CFigure's own GetName even if a derived class overrides it.
    std::string name = figure->CFigure::GetName();
    if (!name.empty()) return name;
    name = figure->GetClassName();
    // The class prefix goes only when something is left after it: "CLine" becomes "line", and a
    // bare "C" becomes "c".
    if (name.size() > 1 && name[0] == 'C') name.erase(0, 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string ConstraintPartName(const CFigure* figure, int index, bool edge) {
    if (figure == nullptr) return {};
    // Only the count and the first and last positions (id order) count.
    long long n = 0;
    CVector first, last;
    for (const auto& [id, vertex] : figure->GetMesh().VertexMap()) {
        if (vertex == nullptr) continue;
        if (n == 0) first = vertex->GetPosition();
        last = vertex->GetPosition();
        ++n;
    }
    if (n == 0) return {};
    // The outline counts as closed when its first and last vertices coincide in x and y; z is not
    // compared. Two vertices at one spot still count as an open line.
    const bool closed = n > 2 && std::fabs(first.x - last.x) < 1e-9 && std::fabs(first.y - last.y) < 1e-9;
    // Indices start at 0 but are shown from 1. Widening before the addition keeps the largest int
    // from overflowing.
    const long long shown = static_cast<long long>(index) + 1;
    // With at most two vertices there is no second edge to tell apart, so the part stays empty and
    // callers drop it.
    if (edge) return n > 2 ? Format("edge %lld", shown) : std::string();
    // In an open path of four vertices, index 0 is "start", 1 is "node 2", and 3 or more is "end".
    // A closed outline has no ends, so its index 0 is "node 1".
    if (!closed && n >= 2) {
        if (index == 0) return "start";
        if (index >= n - 1) return "end";
    }
    return Format("node %lld", shown);
}

std::string ConstraintNamedPart(const FigureNamer& namer, const CFigure* figure, float parameter, bool edge) {
    std::string text = NameBy(namer, figure);
    const std::string word = PartAt(figure, parameter, edge);
    // An empty part word leaves the bare name, without empty brackets.
    if (!word.empty()) text += " (" + word + ")";
    return text;
}

// Takes no namer and prints parameters without adding one: parameter 0 reads "edge 0" here but
// "edge 1" in the panel row.
std::string CConstraint::Describe() const {
    const std::string label = GetLabel();
    const std::string nameA = ConstraintFigureName(m_figureA);
    const std::string nameB = ConstraintFigureName(m_figureB);
    switch (m_kind) {
    case kDimensionAngle:
        return Format("%s: %s on %s (edge %d-%d)", label.c_str(), nameB.c_str(), nameA.c_str(),
                      ParamToRoundedInt(m_paramA), ParamToRoundedInt(m_paramB));
    case kDimensionCircle: return Format("%s: %s on %s", label.c_str(), nameB.c_str(), nameA.c_str());
    case kDimensionPoint:
        return Format("%s: %s %s on %s (node %d)", label.c_str(), nameB.c_str(), m_paramB < 0.5f ? "start" : "end",
                      nameA.c_str(), ParamToRoundedInt(m_paramA));
    case kConnector:
        // Only a parameter of exactly 0 names the line's start; the other connector texts use the
        // same test.
        return Format("%s: %s %s on %s (%s)", label.c_str(), nameB.c_str(), m_paramB == 0.0f ? "start" : "end",
                      nameA.c_str(), PortWord(m_figureA, m_paramA).c_str());
    default: break;
    }
    const char* word = IsEdgeKind(m_kind) ? "edge" : "node";
    std::string text = label + ": " + Format("%s (%s %d)", nameA.c_str(), word, ParamToInt(m_paramA));
    if (!IsOneEdgeKind(m_kind)) text += Format(" to %s (%s %d)", nameB.c_str(), word, ParamToInt(m_paramB));
    if (m_kind == kDistance) text += Format(", %.1f apart", static_cast<double>(m_value));
    return text;
}

void CConstraint::DescribeFrom(const CFigure* viewpoint, const FigureNamer& namer, std::string& what,
                               std::string& text) const {
    what.clear();
    text.clear();
    // For connectors and dimensions, a viewpoint other than figure B gets the wording for figure
    // A's side.
    const bool fromB = viewpoint == m_figureB;
    if (m_kind == kConnector) {
        const std::string port = PortWord(m_figureA, m_paramA);
        const char* end = m_paramB != 0.0f ? "end" : "start";
        if (fromB) {
            what = "on " + NameBy(namer, m_figureA);
            text = std::string("its ") + end + " at " + port;
        } else {
            const std::string nameB = NameBy(namer, m_figureB);
            what = "with " + nameB;
            text = nameB + " " + end + " at " + port;
        }
        return;
    }
    if (IsDimensionKind(m_kind)) {
        if (fromB) {
            what = "on " + NameBy(namer, m_figureA);
            text = "the dimension follows it";
        } else {
            what = "with " + NameBy(namer, m_figureB);
            text = "the dimension follows this";
        }
        return;
    }
    // Figure B is named as the one that moves, whichever side the text is told from.
    const std::string mover = "moves " + (fromB ? std::string("this") : NameBy(namer, m_figureB));
    const bool edge = IsEdgeKind(m_kind);
    // With both ends on one figure there is no other figure to name. An equal constraint on edges
    // 0 and 2 of a figure, seen from that figure, gives "edge 1 to edge 3", the dot, then "moves
    // this".
    if (IsOneEdgeKind(m_kind) || m_figureA == m_figureB) {
        what = "on this object";
        const std::string p1 = PartAt(m_figureA, m_paramA, edge);
        const std::string p2 = IsOneEdgeKind(m_kind) ? std::string() : PartAt(m_figureA, m_paramB, edge);
        // Whether a part is empty depends on the figure's vertex count, not on the index, so an
        // empty first part means the second is empty too.
        if (p1.empty()) {
            text = mover;
            return;
        }
        text = p1;
        if (!p2.empty()) text += " to " + p2;
        text += kDot + mover;
        return;
    }
    const bool fromA = viewpoint == m_figureA;
    // The viewpoint's part comes first, so figure and parameter must be swapped together; mixing
    // them would look up one figure's index in the other's mesh.
    const CFigure* self = fromA ? m_figureA : m_figureB;
    const CFigure* other = fromA ? m_figureB : m_figureA;
    const float selfParam = fromA ? m_paramA : m_paramB;
    const float otherParam = fromA ? m_paramB : m_paramA;
    what = "with " + NameBy(namer, other);
    const std::string ps = PartAt(self, selfParam, edge);
    const std::string po = PartAt(other, otherParam, edge);
    if (ps.empty() && po.empty()) {
        text = mover;
        return;
    }
    // When just one part is empty, a pronoun stands in, as in "edge 2 to it".
    text = (ps.empty() ? std::string("this") : ps) + " to " + (po.empty() ? std::string("it") : po) + kDot + mover;
}

// Has no viewpoint, so both figures are named instead of "this" or "it".
std::string CConstraint::DescribeForPanel(const FigureNamer& namer) const {
    std::string text = GetLabel() + ": ";
    const std::string nameA = NameBy(namer, m_figureA);
    const std::string nameB = NameBy(namer, m_figureB);
    if (m_kind == kConnector) {
        const char* end = m_paramB != 0.0f ? "end" : "start";
        return text + nameB + " " + end + " on " + nameA + " (" + PortWord(m_figureA, m_paramA) + ")";
    }
    if (IsDimensionKind(m_kind)) return text + nameB + " on " + nameA;
    const bool edge = IsEdgeKind(m_kind);
    // This form ends without the mover phrase, which is added only when two different figures are
    // involved.
    if (IsOneEdgeKind(m_kind) || m_figureA == m_figureB) {
        text += "on " + nameA;
        const std::string p1 = PartAt(m_figureA, m_paramA, edge);
        const std::string p2 = IsOneEdgeKind(m_kind) ? std::string() : PartAt(m_figureA, m_paramB, edge);
        if (!p1.empty()) text += " (" + p1 + (p2.empty() ? std::string() : " and " + p2) + ")";
        return text;
    }
    // A distance from a line's start to index 1 of a closed rectangle reads "between line (start)
    // and rectangle (node 2), 25.0 apart; moves rectangle".
    text += "between " + ConstraintNamedPart(namer, m_figureA, m_paramA, edge) + " and " +
            ConstraintNamedPart(namer, m_figureB, m_paramB, edge);
    if (m_kind == kDistance) text += Format(", %.1f apart", static_cast<double>(m_value));
    return text + "; moves " + nameB;
}
