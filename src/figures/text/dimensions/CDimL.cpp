/*
 * Builds and places a linear dimension whose arrows stand outside the measured span. The press and
 * the release record the two measured points and drive an input line that serves as the preview;
 * Regenerate then turns them, once, into seven children in a fixed order. From then on
 * DrawRubberBand slides the dimension line, arrows, tails and value with the cursor and redraws
 * the extension lines back to the measured points. The flag m_regenerated decides which of the two
 * previews runs, and the child indices used while sliding depend on the order set in the build.
 */
#include "figures/text/dimensions/CDimL.h"

#include <cmath>

#include "figures/text/dimensions/CDim.h"
#include "platform/bytes.h"
#include "platform/format.h"

namespace {
const char kClassName[] = "CDimL";

CVector Flat(CVector p) {
    return CVector(p.x, p.y, 0, 1);
}
CVector Plus(CVector p, double dx, double dy) {
    return CVector(p.x + dx, p.y + dy, 0, 1);
}
} // namespace

CDimL::CDimL() {
    m_className = kClassName;
}

CDimL::CDimL(const CDimL& other)
    : CLibS(other), m_inputLine(other.m_inputLine), m_extLine1(other.m_extLine1), m_extLine2(other.m_extLine2),
      m_tail1(other.m_tail1), m_tail2(other.m_tail2), m_arrow1(other.m_arrow1), m_arrow2(other.m_arrow2),
      m_valueText(other.m_valueText), m_kind(other.m_kind), m_measured1(other.m_measured1),
      m_measured2(other.m_measured2), m_regenerated(other.m_regenerated), m_pressed(other.m_pressed),
      m_released(other.m_released), m_dimDirection(other.m_dimDirection), m_lastCursor(other.m_lastCursor) {
    m_className = kClassName;
}

CDimL::~CDimL() = default;

std::unique_ptr<CFigure> CDimL::FromStream(ByteReader& file, CDC* dc) {
    auto dim = std::make_unique<CDimL>();
    // The kind is read straight into the new object, which is discarded when the read fails.
    if (!dim->ReadKindAndBlock(file, dc, 2, "An outer-arrow dimension", kClassName, dim->m_kind)) return nullptr;
    return dim;
}

void CDimL::Save(ByteWriter& file) {
    SaveKindAndBlock(file, m_kind);
}

std::unique_ptr<CFigure> CDimL::Clone() const {
    return PlainBlockCopy();
}

std::unique_ptr<CFigure> CDimL::CloneForUndo() const {
    // Unlike Clone, this keeps the full type with its kind, measured points and build state.
    return std::make_unique<CDimL>(*this);
}

void CDimL::SetKind(const std::string& name) {
    if (name == "DimL") m_kind = 0;
    else if (name == "DimLH") m_kind = 1;
    else if (name == "DimLV") m_kind = 2;
}

CAABB CDimL::CalcBoundingBox() {
    return OwnBoxKeepingMarks();
}

void CDimL::OnCreateButtonDown(const CVector& point) {
    m_measured1 = Flat(point);
    // Regenerate needs this flag and its counterpart from the release, since the points themselves
    // cannot show whether they were set.
    m_pressed = true;
    m_inputLine.OnCreateButtonDown(point);
}

void CDimL::OnCreateButtonUp(const CVector& point) {
    m_measured2 = Flat(point);
    m_released = true;
    m_inputLine.OnCreateButtonUp(point);
}

bool CDimL::Regenerate(CDC* dc) {
    if (m_regenerated) return true;
    // Set before anything else, so a second call returns at once and never adds the children
    // twice.
    m_regenerated = true;
    if (!m_pressed || !m_released) return false;
    const CVector p0 = m_measured1;
    const CVector e = m_measured2;
    CVector p1 = e;
    // The second end is projected onto the measuring axis. From (0, 0) to (40, 30), kind 1 ends at
    // (40, 0) with length 40, kind 0 at (0, 30) with length 30, and kind 2 keeps the release point
    // with length 50.
    if (m_kind == 1) p1.y = p0.y;
    if (m_kind == 0) p1.x = p0.x;
    SetPolyline(&m_inputLine, {p0, p1});
    const double dx = p1.x - p0.x, dy = p1.y - p0.y, length = std::hypot(dx, dy);
    m_valueText.SetValue("linear-meter", dc, CVector((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, 0, 1),
                         static_cast<float>(length));
    m_dimDirection = CVector(dx, dy, 0, 0);
    // Along the segment (x when it has no length); extension lines to its left.
    const double ux = length >= 1e-9 ? dx / length : 1, uy = length >= 1e-9 ? dy / length : 0;
    const double nx = -uy, ny = ux;
    SetPolyline(&m_extLine1, {p0, Plus(p0, 100 * nx, 100 * ny)});
    SetPolyline(&m_extLine2, {p1, Plus(p1, 100 * nx, 100 * ny)});
    // The tips sit on the ends and point at each other, so the arrow bodies and the tails lie
    // outside. For ends (0, 0) and (40, 0) the tails start at (-60, 0) and (100, 0).
    m_arrow1.Place(false, p0, CVector(ux, uy, 0), 1.0f, false);
    m_arrow2.Place(false, p1, CVector(-ux, -uy, 0), 1.0f, false);
    SetPolyline(&m_tail1, {Plus(p0, -60 * ux, -60 * uy), p0});
    SetPolyline(&m_tail2, {Plus(p1, 60 * ux, 60 * uy), p1});
    // For these kinds p1 may differ from the release point, so the near end of the second
    // extension line is pulled back to it. In the kind 1 case of (40, 30), the vertex (40, 0)
    // moves there and (40, 100) stays.
    if (m_kind == 0 || m_kind == 1) m_extLine2.MoveNearestVertexTo(e);
    ClearChildren();
    AddChildren({&m_extLine1, &m_arrow1, &m_tail1, &m_tail2, &m_arrow2, &m_extLine2, &m_valueText});
    return true;
}

bool CDimL::DrawRubberBand(unsigned mode, CDC* dc, const CVector& at) {
    const CVector p = Flat(at);
    if (!m_regenerated) {
        m_inputLine.InputPointPreview(true, p);
        m_lastCursor = p;
        return m_inputLine.DrawRubberBand(mode, dc, p);
    }
    if (ChildCount() < 7) return true;
    CAABB tails = Child(2)->CalcBoundingBox();
    tails.Merge(Child(3)->CalcBoundingBox());
    // The middle of both tails marks where the dimension line is now. Kinds 0 and 1 move it onto
    // the cursor outright, so they do not depend on m_lastCursor; kind 2 adds up cursor steps and
    // does.
    const CVector q = tails.Center();
    CVector d(0, 0, 0, 0);
    if (m_kind == 1) {
        d.y = p.y - q.y;
    } else if (m_kind == 0) {
        d.x = p.x - q.x;
    } else {
        const double dx = m_dimDirection.x, dy = m_dimDirection.y, d2 = dx * dx + dy * dy;
        if (d2 >= 1e-18) {
            const double mx = p.x - m_lastCursor.x, my = p.y - m_lastCursor.y;
            // Removes the part of the step along the segment, leaving the movement across it.
            const double along = (mx * dx + my * dy) / d2;
            d.x = mx - along * dx;
            d.y = my - along * dy;
        }
    }
    // Children 0 and 5, the extension lines, are left out because they are redrawn below from
    // fixed starting points.
    for (const int i : {1, 4, 2, 3, 6}) Child(i)->Move(d);
    // The extension lines from the measured points to 30 beyond the tips.
    const int lines[2] = {0, 5}, arrows[2] = {1, 4};
    const CVector measured[2] = {m_measured1, m_measured2};
    for (int k = 0; k < 2; ++k) {
        const std::vector<CVector> arrow = FirstPolyline(Child(arrows[k]));
        if (arrow.size() < 2) continue;
        const CVector tip = arrow[1];
        const double tx = tip.x - measured[k].x, ty = tip.y - measured[k].y, t = std::hypot(tx, ty);
        // A measured point at (0, 0) and a tip at (0, 50) give a line ending at (0, 80). When the
        // two coincide there is no direction to extend in, and the line ends on the tip.
        const CVector end = t >= 1e-9 ? Plus(tip, tx / t * 30, ty / t * 30) : Flat(tip);
        SetPolyline(Child(lines[k]), {measured[k], end});
    }
    Refresh();
    m_lastCursor = p;
    return true;
}
