// The dimension figure: construction, the record, the kind and the figure
// slots it answers as a block.

#include "figures/text/dimensions/CDim.h"

#include <cmath>

#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

namespace {
const char kClassName[] = "CDim";
// The order must follow DimKind, because KindFromName stores the index of the match as the kind.
const char* const kKindNames[] = {"DimV", "DimH", "DimF", "DimD", "DimR", "DimA", "leader", "multline"};
} // namespace

// Gives back an empty list for a null figure and for one without outlines, so callers need to test
// only the result.
std::vector<CVector> FirstPolyline(const CFigure* figure) {
    if (figure == nullptr) return {};
    OutlinePolylines lists = figure->GetOutlinePolylines();
    if (lists.empty()) return {};
    return std::move(lists.front());
}

void SetPolyline(CFigure* figure, const std::vector<CVector>& points) {
    if (figure == nullptr) return;
    figure->SetMeshFromPolylines({points});
}

// The caller owns the returned context and must be ready for null.
std::unique_ptr<CDC> LabelHostDC() {
    TextEditorHost* host = CTextCad::ParentWindow();
    return host != nullptr ? host->PreparedDC() : nullptr;
}

CDim::CDim() {
    m_className = kClassName;
}

// Each member is listed by hand, so a new one must be added here too, or undo snapshots would
// silently hold its default. The measured figures are copied as bare pointers, which is enough
// because they serve only as keys.
CDim::CDim(const CDim& other)
    : CLibS(other), m_radius(other.m_radius), m_arcCenter(other.m_arcCenter), m_arcStart(other.m_arcStart),
      m_arcEnd(other.m_arcEnd), m_arcRadius(other.m_arcRadius), m_arcCached(other.m_arcCached),
      m_dimLine(other.m_dimLine), m_extLine1(other.m_extLine1), m_extLine2(other.m_extLine2),
      m_arrow1(other.m_arrow1), m_arrow2(other.m_arrow2), m_arc(other.m_arc), m_leaderText(other.m_leaderText),
      m_valueText(other.m_valueText), m_kind(other.m_kind), m_measured1(other.m_measured1),
      m_measured2(other.m_measured2), m_picks(other.m_picks), m_measuredFigures(other.m_measuredFigures),
      m_regenerated(other.m_regenerated), m_dimDirection(other.m_dimDirection), m_lastCursor(other.m_lastCursor) {
    m_className = kClassName;
}

CDim::~CDim() = default;

std::unique_ptr<CFigure> CDim::FromStream(ByteReader& file, CDC* dc) {
    auto dim = std::make_unique<CDim>();
    // kDimMultiline is passed as the highest kind accepted, so a kind added after it needs this
    // argument changed. The kind read goes straight into the new dimension's m_kind.
    if (!dim->ReadKindAndBlock(file, dc, kDimMultiline, "A dimension", kClassName, dim->m_kind)) return nullptr;
    return dim;
}

void CDim::Save(ByteWriter& file) {
    SaveKindAndBlock(file, m_kind);
}

std::unique_ptr<CFigure> CDim::Clone() const {
    return PlainBlockCopy();
}

std::unique_ptr<CFigure> CDim::CloneForUndo() const {
    // Undo needs the full dimension with its kind, picks and arc cache, which the plain block made
    // by Clone does not carry.
    return std::make_unique<CDim>(*this);
}

void CDim::KindFromName(const std::string& name) {
    // The bound must equal the length of kKindNames.
    for (int kind = 0; kind < 8; ++kind)
        if (name == kKindNames[kind]) {
            m_kind = kind;
            return;
        }
}

void CDim::AddPicks(const std::vector<CVector>& record) {
    m_picks.insert(m_picks.end(), record.begin(), record.end());
}

void CDim::AddMeasuredPick(CFigure* figure, const std::vector<CVector>& /*record*/) {
    if (figure == nullptr) return;
    // Compares addresses only, so a figure passed over repeatedly is kept once, at its first place
    // in the list.
    for (const CFigure* known : m_measuredFigures)
        if (known == figure) return;
    m_measuredFigures.push_back(figure);
}

std::string CDim::GetValueText() const {
    // The place of the value depends on the child order the builds use: 5 after two arrows, a line
    // or arc and two extension lines, 3 after an arrow and two segments. A multiline or unset kind
    // keeps -1, and a child that is not a text gives an empty string.
    int index = -1;
    if (IsLinear() || IsAngular()) index = 5;
    else if (IsRadial() || m_kind == kDimLeader) index = 3;
    const auto* text = dynamic_cast<const CTextCad*>(Child(index));
    if (text == nullptr) return {};
    // A label read from a file holds its content until it first takes the editor.
    if (text->GetText().empty() && text->HasPendingContent()) return text->Pending()->text;
    return text->GetText();
}

void CDim::Update(const std::string&, void*) {}

CAABB CDim::CalcBoundingBox() {
    return OwnBoxKeepingMarks();
}

// More than a query: a hit also sets the select state to 1, while a miss leaves the state as it
// was.
bool CDim::HitTest(CVector point) {
    if (!CLibS::HitTest(point)) return false;
    SetSelectState(1);
    return true;
}
