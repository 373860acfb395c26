/*
 * Makes a closed four-sided figure from two opposite corners and handles its input, record, rubber
 * band and grid. InputPoint collects the corners and sets the dirty mark, without which
 * RebuildOutline does nothing; RebuildOutline then derives mesh, box and both outline lists from
 * the newest pair. The band works from the end points alone, so it can follow the pointer before
 * any outline exists.
 */
#include "figures/lines/CRectangle.h"

#include <cmath>
#include <cstdint>

#include "figures/lines/RectangleMesh.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

CRectangle::CRectangle() {
    m_recordWord = 0;
    m_fillRgb = 0;
    m_filled = 0;
    m_className = "CRectangle";
}

CRectangle::CRectangle(const CVector& p1, const CVector& p2) : CRectangle() {
    Input().firstInputs.push_back(p1);
    Input().secondInputs.push_back(p2);
    // RebuildOutline returns at once unless this is set.
    m_outlineDirty = 1;
    RebuildOutline();
}

CRectangle::CRectangle(const CRectangle& other) : CRectangle() {
    *this = other;
}

CRectangle& CRectangle::operator=(const CRectangle& other) {
    CLine::operator=(other);
    m_kind = other.m_kind;
    m_bandCorners = other.m_bandCorners;
    return *this;
}

CRectangle::~CRectangle() = default;

std::unique_ptr<CFigure> CRectangle::Clone() const {
    auto copy = std::make_unique<CRectangle>();
    copy->CopyFrom(*this);
    return copy;
}

void CRectangle::SetTag(std::string) {}

void CRectangle::SetKind(int kind) {
    if (kind == 0) m_kind = 1;
    if (kind == 1) m_kind = 0;
}

void CRectangle::SetCorners(const CVector& a, const CVector& b) {
    // Assigning instead of appending drops corners entered earlier, so the lists hold exactly this
    // pair.
    Input().firstInputs = {a};
    Input().secondInputs = {b};
    m_outlineDirty = 1;
    RebuildOutline();
}

bool CRectangle::RebuildOutline() {
    const InputState& input = InputOrDefault();
    if (!m_outlineDirty || input.firstInputs.empty() || input.secondInputs.empty()) return false;
    const std::array<CVector, 4> c =
        BuildRectangleMesh(input.firstInputs.back(), input.secondInputs.back(), GetMesh(), m_box.Edit());
    // Entry i of the two lists holds the start and end of side i; the last pair, c[3] to c[0],
    // closes the figure.
    OutlineList() = {c[0], c[1], c[2], c[3]};
    m_outline2 = {c[1], c[2], c[3], c[0]};
    return true;
}

void CRectangle::InputPoint(const CVector& point) {
    // Each call withdraws the mark, so a completed rectangle has to be rebuilt before the next
    // point is fed in.
    m_outlineDirty = 0;
    if (m_inputState == 1) {
        Rare().endA = point;
        // Without a press the point just moves endA; the step stays 1 and the gates and redraw
        // mark are left as they are.
        if (!m_buttonDownFlag) return;
        Input().firstInputs.push_back(point);
        m_inputState = 2;
    } else if (m_inputState == 2) {
        Rare().endB = point;
        if (m_buttonUpFlag) {
            Input().secondInputs.push_back(point);
            m_outlineDirty = 1;
            // Back to step 1, not 3 as in the quick line, so the next press starts a separate
            // rectangle.
            m_inputState = 1;
        }
    } else {
        return;
    }
    m_buttonUpFlag = 0;
    m_redrawMark = 0;
    m_buttonDownFlag = 0;
}

void CRectangle::InputPointPreview(bool redraw, const CVector& point) {
    m_redrawMark = redraw ? 1 : 0;
    m_selected = 0;
    InputPoint(point);
}

// ---- Record --------------------------------------------------------------------

bool CRectangle::Open(ByteReader& file) {
    // Kept in a local until the line record has been read, so a failure there leaves m_kind alone.
    // The kind must be read first, as Save writes it first.
    const std::int32_t kind = file.ReadI32();
    if (!file.Ok()) {
        ResetForRead();
        return false;
    }
    if (!CLine::Open(file)) return false;
    m_kind = kind;
    // Set after the base call, which names the figure "CLine" on success.
    m_className = "CRectangle";
    return true;
}

bool CRectangle::OpenLegacy(ByteReader& file) {
    if (!file.Skip(4)) {
        ResetForRead();
        return false;
    }
    return CLine::OpenLegacy(file);
}

void CRectangle::Save(ByteWriter& file) {
    file.WriteI32(m_kind);
    CLine::Save(file);
}

// ---- Drawing -------------------------------------------------------------------

namespace {

// A closed polygon of screen points, inside a path when it is to be filled.
void DrawClosed(CDC& dc, const std::array<CPoint, 4>& p, bool filled) {
    // Between BeginPath and EndPath the lines are recorded, not drawn, so a filled band shows its
    // interior without a stroked edge.
    if (filled) dc.BeginPath();
    dc.MoveTo(p[0]);
    // Runs to 4 so that index 4 % 4 = 0 draws the closing side.
    for (int i = 1; i <= 4; ++i)
        dc.LineTo(p[i % 4]);
    if (filled) {
        dc.EndPath();
        dc.FillPath();
    }
}

std::array<CPoint, 4> ScreenCorners(const std::array<CVector, 4>& c) {
    return {c[0].ToScreenPoint(), c[1].ToScreenPoint(), c[2].ToScreenPoint(), c[3].ToScreenPoint()};
}

// The screen-aligned rectangle from a to b.
std::array<CPoint, 4> ScreenBox(CPoint a, CPoint b) {
    // Corners (10,20) and (50,60) give (10,20), (50,20), (50,60), (10,60).
    return {a, CPoint{b.x, a.y}, b, CPoint{a.x, b.y}};
}

} // namespace

bool CRectangle::DrawRubberBand(unsigned mode, CDC* dc, const CVector&) {
    const bool filled = m_filled != 0;
    if (m_kind == 1) {
        const std::array<CVector, 4> corners = RectangleCorners(RareOrDefault().endA, RareOrDefault().endB);
        if (dc != nullptr) {
            BandScope scope(*dc, *this);
            // In the XOR mode drawing the same shape twice restores the pixels, so the old band
            // must be repeated with the corners and fill state it was drawn with, which is why the
            // corners are kept.
            if (mode != 0) DrawClosed(*dc, ScreenCorners(m_bandCorners), filled);
            DrawClosed(*dc, ScreenCorners(corners), filled);
        }
        m_bandCorners = corners;
        return true;
    }
    if (dc != nullptr) {
        BandScope scope(*dc, *this);
        const CPoint a = RareOrDefault().endA.ToScreenPoint();
        // Only the moving corner is remembered here; erasing relies on endA being the same as when
        // the band was drawn.
        if (mode != 0) DrawClosed(*dc, ScreenBox(a, RareOrDefault().bandEnd.ToScreenPoint()), filled);
        DrawClosed(*dc, ScreenBox(a, RareOrDefault().endB.ToScreenPoint()), filled);
    }
    Rare().bandEnd = Rare().endB;
    return true;
}

void CRectangle::AppendEndPoints() {
    const CPoint a = RareOrDefault().endA.ToScreenPoint();
    const CPoint b = RareOrDefault().endB.ToScreenPoint();
    // The two missing corners are formed in screen coordinates and converted back, so the sides
    // follow the screen, not the work plane's axes.
    const CVector right = CVector::FromScreenPoint(CPoint{b.x, a.y});
    const CVector left = CVector::FromScreenPoint(CPoint{a.x, b.y});
    OutlineList() = {RareOrDefault().endA, right, RareOrDefault().endB, left};
    m_outline2 = {right, RareOrDefault().endB, left, RareOrDefault().endA};
}

void CRectangle::DrawGrid(CDC* dc, float spacing) {
    // The four corners are read by index below, so an outline with fewer points is turned away
    // here.
    if (dc == nullptr || !std::isfinite(spacing) || !(spacing > 0.0f) || OutlineList().size() < 4) return;
    const double w = m_box.max.x - m_box.min.x;
    const double h = m_box.max.y - m_box.min.y;
    CVector u, v;
    u.SetToPlaneU();
    v.SetToPlaneV();
    u = CVector::Scale(u, spacing);
    v = CVector::Scale(v, spacing);
    const std::array<CVector, 4> c = {OutlineList()[0], OutlineList()[1], OutlineList()[2], OutlineList()[3]};
    auto mid = [](const CVector& a, const CVector& b) { return CVector::Scale(CVector::Add(a, b), 0.5); };
    // A grid of more lines than any screen shows is not drawn at all.
    constexpr double kMaxLinesPerSide = 1e6;
    auto drawFamily = [&](CVector from, CVector to, double extent, const CVector& step) {
        const double half = (extent / spacing) / 2.0;
        // Written as a negated comparison so that a NaN is refused too, before the conversion to
        // an integer.
        if (!(half < kMaxLinesPerSide)) return;
        // Extent 10 at spacing 2 gives half 2.5 and n 2: offsets 0 and 2 one way, 0 and -2 the
        // other. An extent below twice the spacing gives no lines.
        const std::int64_t n = half > 0.0 ? static_cast<std::int64_t>(half) : 0;
        for (int sign : {1, -1}) {
            CVector a = from, b = to;
            const CVector d = CVector::Scale(step, sign);
            for (std::int64_t i = 0; i < n; ++i) {
                dc->MoveTo(a.ToScreenPoint());
                dc->LineTo(b.ToScreenPoint());
                a = CVector::Add(a, d);
                b = CVector::Add(b, d);
            }
        }
    };
    // Each family starts from the line joining the middles of two opposite sides and is shifted by
    // one plane step per line.
    drawFamily(mid(c[0], c[1]), mid(c[2], c[3]), w, u);
    drawFamily(mid(c[0], c[3]), mid(c[1], c[2]), h, v);
}
