/*
 * Keeps a set of child figures acting as one: edits go down to the children, then Refresh merges
 * their boxes into m_box, which hit testing, centring and dragging read afterwards. The child
 * vector and m_childCount have to change together, because Child and the record writer go by the
 * count. Save and ReadBlock mirror each other field by field and recurse through the figure
 * factory for nested blocks, with two file-wide counters tracking the nesting. Ports are numbered
 * by child position, so GetPortParameters hands out numbers that GetPortPoint and GetPortName turn
 * back into a child through PortChildIndex.
 */
#include "figures/blocks/CLibS.h"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/observer_events.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr char kClassName[] = "CLibS";
// IsPin recognises a pin by this prefix alone, and GetPortName cuts off exactly its four
// characters, so a change of length has to be made there too.
constexpr char kPinPrefix[] = "pin:";
// DistanceTo starts from this value, so a child farther away than this is never chosen.
constexpr float kNoDistance = 100000.0f;
constexpr double kCrossArm = 15.0;

// How deep the block records being read (or written) at the moment nest; a
// scope of its own keeps the count right on every way out.
int g_readDepth = 0;
int g_saveDepth = 0;

// Raises the counter for as long as the object lives. It holds a reference, and copying is deleted
// because a second destructor would lower the same counter twice. The outermost scope sees Depth()
// 1.
class DepthScope {
public:
    explicit DepthScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthScope() { --m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    int Depth() const { return m_depth; }

private:
    int& m_depth;
};

// The index of the child a port parameter names: (int)(x - 2 + 0.5) in
// float; -1 for parameters that name none (below 2, not finite, too large).
int PortChildIndex(float x, int count) {
    // The comparison is written negated so that a failed comparison also counts as no child. The
    // port -1 ends here and is left to the base class.
    if (!std::isfinite(x) || !(x >= 2.0f)) return -1;
    // Adding a half and truncating rounds to the nearest child: 5.0 gives 3.5 and so child 3,
    // while 4.4 gives 2.9 and so child 2.
    const float index = x - 2.0f + 0.5f;
    // Compared as a float before the cast, because converting a float that does not fit an int is
    // undefined. With 3 children, 5.0 gives 3.5, which is not below 3, so it names no child; with
    // none, every value is refused.
    if (!(index < static_cast<float>(count))) return -1;
    return static_cast<int>(index);
}

} // namespace

CLibS::CLibS() {
    m_className = kClassName;
}

CLibS::CLibS(std::string name) : CLibS() {
    // The name has to be copied here before the next line moves it away. An empty name leaves the
    // base name record as the default constructor set it.
    if (!name.empty()) Names().name = name;
    m_name = std::move(name);
}

CLibS::CLibS(ByteReader& file, CDC* dc) : CLibS() {
    // A constructor has no result to return, so the outcome of ReadBlock shows only in the
    // reader's failed state, which the caller has to check.
    ReadBlock(file, dc);
}

// Starts from a default block and then assigns. While this constructor runs, the virtual CopyFrom
// resolves to the one of CLibS even if a subclass is being built, so a subclass has to copy its
// own fields itself.
CLibS::CLibS(const CLibS& other) : CLibS() {
    *this = other;
}

CLibS& CLibS::operator=(const CLibS& other) {
    // Through the slot, so that a subclass's copy runs; for itself it does nothing.
    CopyFrom(other);
    return *this;
}

CLibS::~CLibS() {
    ClearChildren();
}

// ---- The children ---------------------------------------------------------------

void CLibS::AppendChildClone(const CFigure& figure) {
    // Refreshed as a part read from a file is, so that a fresh block saves
    // what its reopened record saves.
    std::unique_ptr<CFigure> copy = figure.Clone();
    copy->Refresh();
    AppendChild(std::move(copy));
}

// Marks the child as a part and stores it. The pointer must not be null, and the block's box is
// not updated here: callers add their whole batch first and then call Refresh once.
void CLibS::AppendChild(std::unique_ptr<CFigure> child) {
    child->SetEmbedded(1);
    child->SetGroupSelected(0);
    child->SetRecordFlag(1);
    m_children.push_back(std::move(child));
    ++m_childCount;
}

// The figures are stored as they come, without the Refresh of their own that AppendChildClone
// gives a clone; only the block's box is rebuilt.
int CLibS::AdoptChildren(std::vector<std::unique_ptr<CFigure>> figures) {
    m_children.reserve(m_children.size() + figures.size());
    for (auto& figure : figures)
        if (figure) AppendChild(std::move(figure));
    Refresh();
    return m_childCount;
}

int CLibS::AddChild(const CFigure* figure) {
    if (figure == nullptr) return m_childCount;
    AppendChildClone(*figure);
    Refresh();
    return m_childCount;
}

int CLibS::AddChildren(const std::vector<CFigure*>& figures) {
    m_children.reserve(m_children.size() + figures.size());
    for (const CFigure* figure : figures)
        if (figure != nullptr) AppendChildClone(*figure);
    Refresh();
    return m_childCount;
}

// The bound is m_childCount, not the vector's size, so the two must agree for the access to stay
// in range.
CFigure* CLibS::Child(int index) const {
    if (index < 0 || index >= m_childCount) return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

// Leaves m_box alone: it still covers the deleted children until Refresh runs.
void CLibS::ClearChildren() {
    m_children.clear();
    m_childCount = 0;
}

// The other block must not be this one, since the children are cleared before the source is read;
// CopyFrom checks that first. The clones go straight into the vector rather than through
// AppendChild, so their marks are whatever Clone gave them.
void CLibS::DeepCopy(const CLibS& other) {
    m_children.clear();
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        m_children.push_back(child->Clone());
    m_childCount = other.m_childCount;
    // Called with its class name on purpose: the virtual call would land in CLibS::CopyFrom, which
    // calls DeepCopy again without end.
    CFigure::CopyFrom(other);
    // The names are in the record: a snapshot or clipboard copy writes the same one.
    m_name = other.m_name;
    m_secondName = other.m_secondName;
}

std::vector<std::unique_ptr<CFigure>> CLibS::CopyChildrenOut() const {
    std::vector<std::unique_ptr<CFigure>> out;
    out.reserve(m_children.size());
    for (const auto& child : m_children) {
        std::unique_ptr<CFigure> copy = child->Clone();
        // Takes back the embedded mark and record flag that AppendChild sets, so that the copy can
        // stand in a drawing by itself.
        copy->SetGroupSelected(0);
        copy->SetEmbedded(0);
        copy->SetRecordFlag(0);
        copy->AfterAssignOutline();
        out.push_back(std::move(copy));
    }
    return out;
}

void CLibS::AddPin(const CVector& point, const std::string& name) {
    const double arm = 4.0;
    const CVector& p = point;
    const CVector ends[4] = {CVector(p.x + arm, p.y, p.z), CVector(p.x - arm, p.y, p.z), CVector(p.x, p.y + arm, p.z),
                             CVector(p.x, p.y - arm, p.z)};
    // Seven segments: out to each arm's end and back to the centre.
    std::vector<CVector> starts, stops;
    // For a pin at (10, 10) the arms end at (14, 10), (6, 10), (10, 14) and (10, 6). The path
    // begins at the centre, and GetPortPoint takes a child's first outline point as the port's
    // position.
    for (int k = 0; k < 4; ++k) {
        starts.push_back(p);
        stops.push_back(ends[k]);
        // The fourth arm is not walked back, as nothing follows it: four ways out and three ways
        // back make the seven segments.
        if (k < 3) {
            starts.push_back(ends[k]);
            stops.push_back(p);
        }
    }
    CLine pin;
    pin.AssignOutline(std::move(starts), std::move(stops));
    pin.RebuildMesh();
    pin.Refresh();
    pin.SetFilled(0);
    pin.SetName(kPinPrefix + name);
    pin.SetLayer(m_layer);
    // The pin is a local variable; AddChild stores a clone, so nothing refers to it after the
    // return.
    AddChild(&pin);
    Refresh();
    NotifyMoved();
}

bool CLibS::IsPin(const CFigure* child) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: "pin:A" passes, "xpin:A" does not.
    return child != nullptr && child->GetNameRecord().name.rfind(kPinPrefix, 0) == 0;
}

// ---- The record -----------------------------------------------------------------

bool CLibS::CheckStorable(int depth, std::string* error) const {
    // The outermost block counts as depth 1, just as in ReadBlock, so 100 nested levels pass on
    // both sides and the 101st is refused on both.
    if (depth > kMaxDepth) {
        if (error) *error = Format("Blocks nested deeper than %d levels cannot be stored.", kMaxDepth);
        return false;
    }
    for (const auto& child : m_children) {
        const std::string name = child->GetClassName();
        // The lookup goes by the class name the child carries, not by its C++ type, because Save
        // finds the type code by that same name.
        if (RegisteredFigureCode(name) < 0) {
            if (error) *error = Format("A block part of the class %s cannot be stored: the class has no type code.", name.c_str());
            return false;
        }
        // The cast also matches classes derived from the block, while the typeid test below
        // singles out plain ones; a derived block under its own registered name therefore passes
        // and has its children checked too.
        const auto* block = dynamic_cast<const CLibS*>(child.get());
        // A plain block carrying another class's name would come back as that
        // class from records it never wrote.
        if (block != nullptr && typeid(*block) == typeid(CLibS) && name != kClassName) {
            if (error)
                *error = Format("A block part named as the class %s is a plain block and cannot be stored as one.",
                                name.c_str());
            return false;
        }
        // The first failure ends the walk, so the error describes the first part found that cannot
        // be stored.
        if (block != nullptr && !block->CheckStorable(depth + 1, error)) return false;
    }
    return true;
}

bool CLibS::CanSave(std::string* error) const {
    return CheckStorable(1, error);
}

void CLibS::Save(ByteWriter& file) {
    ProfileScopeGuard scope(perf_names::kBlockSave);
    // The whole tree is checked once, by the outermost block, before a byte is written.
    if (g_saveDepth == 0) {
        // Nested blocks arrive here again through WriteFigureRecord with the counter above 0 and
        // skip the check; otherwise each level would walk its whole subtree again.
        std::string error;
        if (!CanSave(&error)) {
            file.Fail(std::move(error));
            return;
        }
    }
    // Has to follow the check above, which recognises the outermost block by a counter of 0.
    DepthScope depth(g_saveDepth);
    CDC* dc = CFigure::GetDrawDC();
    // The reader takes exactly this many parts, so the count must match the loop that follows.
    file.WriteI32(m_childCount);
    for (const auto& child : m_children) {
        const int code = RegisteredFigureCode(child->GetClassName());
        file.WriteI32(code);
        WriteFigureRecord(code, *child, file, dc);
    }
    file.WriteString(m_name);
    file.WriteString(m_secondName);
    // The block's own figure record goes last, where ReadBlock expects it. The class name in the
    // call keeps it from being dispatched back to this method.
    CFigure::Save(file);
}

bool CLibS::ReadBlock(ByteReader& file, CDC* dc) {
    ProfileScopeGuard scope(perf_names::kBlockOpen);
    // Taken before the first test, so that every early return below lowers the counter again.
    DepthScope depth(g_readDepth);
    if (file.Failed()) return false;
    if (depth.Depth() > kMaxDepth) {
        file.Fail(Format("The blocks are nested deeper than %d levels.", kMaxDepth));
        return false;
    }
    const std::int32_t count = file.ReadI32();
    if (file.Failed()) return false;
    // Every part takes at least its four-byte type code.
    if (count < 0 || !file.CanHold(count, 4)) {
        file.Fail(Format("A block of %d parts does not fit in the %zu bytes left of the record.", count,
                         file.Remaining()));
        return false;
    }
    // Only reached with a checked count: 10 parts need at least 40 bytes left in the record, so a
    // damaged count cannot ask for a huge allocation, nor a negative one turn into an enormous
    // unsigned size.
    m_children.reserve(m_children.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t code = file.ReadI32();
        if (file.Failed()) return false;
        // A nested block comes back into ReadBlock from here through the factory, which is how the
        // depth counter rises.
        std::unique_ptr<CFigure> child = ReadFigureOfType(code, file, dc);
        if (!child) return false;
        m_children.push_back(std::move(child));
        // Counted part by part rather than set from the record, so a block whose reading stops
        // halfway still has a count that matches its children.
        ++m_childCount;
    }
    m_name = file.ReadString();
    m_secondName = file.ReadString();
    if (file.Failed()) return false;
    if (!CFigure::Open(file)) return false;
    // Runs after the base record is read, so that the box comes from the children actually loaded.
    Refresh();
    // Set last, so it overrides any class name taken on during the read. ReadKindAndBlock
    // therefore sets a subclass's name only after this method has returned.
    m_className = kClassName;
    return true;
}

// Returns a block even when the record was damaged; the reader's failed state tells the two cases
// apart.
std::unique_ptr<CFigure> CLibS::ReadFigure(ByteReader& file, CDC* dc) {
    return std::make_unique<CLibS>(file, dc);
}

void CLibS::WriteFigure(CFigure& figure, ByteWriter& file, CDC*) {
    figure.Save(file);
}

void CLibS::ExportDxf(DxfWriter& dxf) {
    // The name is looked up by this object's address, so a clone of a defined block is not found
    // under it.
    if (const std::string* blockName = DxfHandleRegistry::Instance().FindBlockName(this)) {
        DxfWriteEntityHeader(dxf, "INSERT", m_layer, "AcDbBlockReference");
        DxfWriteGroup(dxf, 2, *blockName);
        // Inserted at the origin because the children's coordinates already hold their place in
        // the drawing; any other point would shift them a second time.
        DxfWritePoint(dxf, 10, 0.0, 0.0, 0.0);
        return;
    }
    for (const auto& child : m_children)
        child->ExportDxf(dxf);
}

// ---- Figure slots -----------------------------------------------------------------

void CLibS::Update(const std::string& name, void* data) {
    if (name == events::kTransparency)
        for (const auto& child : m_children)
            child->Update(name, data);
    CFigure::Update(name, data);
}

// Distances may be negative, so magnitudes are compared but the signed value is returned. For
// children at 5, -3 and 3 the best goes 5, then -3, then 3, since an equal magnitude replaces the
// earlier one.
float CLibS::DistanceTo(CVector point) {
    float best = kNoDistance;
    for (const auto& child : m_children) {
        const float d = child->DistanceTo(point);
        if (std::fabs(d) <= std::fabs(best)) best = d;
    }
    return best;
}

void CLibS::OffsetInto(float distance, CFigure* target) {
    if (target == nullptr) return;
    // With 3 children here and 5 in the target, only pairs 0 to 2 are handled. Children are
    // matched by position alone, so both blocks need the same order.
    const int count = std::min(m_childCount, target->ChildCount());
    for (int i = 0; i < count; ++i)
        m_children[static_cast<std::size_t>(i)]->OffsetInto(distance, target->ChildAt(i));
}

void CLibS::ApplyTransform() {
    // Each part's outline follows its vertices, as a move's does: the outline
    // is what the record saves.
    for (const auto& child : m_children) {
        child->ApplyTransform();
        child->Refresh();
    }
}

void CLibS::SetBoundingBox(CAABB box) {
    for (const auto& child : m_children)
        child->SetBoundingBox(box);
}

std::unique_ptr<CFigure> CLibS::Clone() const {
    auto copy = std::make_unique<CLibS>();
    copy->DeepCopy(*this);
    return copy;
}

bool CLibS::ReadKindAndBlock(ByteReader& file, CDC* dc, int lastKind, const char* what, const char* className,
                             std::int32_t& kind) {
    kind = file.ReadI32();
    if (file.Failed()) return false;
    if (kind < 0 || kind > lastKind) {
        file.Fail(Format("%s record holds the unknown kind %d.", what, kind));
        return false;
    }
    // ReadBlock resets the class name at its end, so the caller's name can only be set after it.
    if (!ReadBlock(file, dc)) return false;
    m_className = className;
    return true;
}

void CLibS::SaveKindAndBlock(ByteWriter& file, std::int32_t kind) {
    file.WriteI32(kind);
    // Named explicitly so that a subclass can call this from its own Save without ending up in
    // that Save again.
    CLibS::Save(file);
}

// Clears the group mark on the block alone while Refresh runs, then puts it back. The base
// versions and the direct write to m_selectState are needed because the block's own setters would
// pass the values on to every child.
CAABB CLibS::OwnBoxKeepingMarks() {
    const std::uint8_t grouped = IsGroupSelected();
    const int state = GetSelectState();
    CFigure::SetGroupSelected(0);
    Refresh();
    CFigure::SetGroupSelected(grouped);
    m_selectState = state;
    return m_box;
}

std::unique_ptr<CFigure> CLibS::PlainBlockCopy() const {
    auto copy = std::make_unique<CLibS>();
    copy->DeepCopy(*this);
    // CheckStorable refuses a plain block nested under any other class name, so the copy has to
    // carry this one whatever its source was called.
    copy->m_className = kClassName;
    return copy;
}

void CLibS::CenterAt(CVector target) {
    // Measured from m_box, which therefore has to be current. With the box centred at (10, 10) and
    // the target (15, 10), a child centred at (8, 10) goes to (13, 10), so the children keep their
    // arrangement.
    const CVector delta = CVector::Sub(target, m_box.Center());
    for (const auto& child : m_children) {
        const CAABB box = child->CalcBoundingBox();
        child->CenterAt(CVector::Add(box.Center(), delta));
    }
    CFigure::CenterAt(target);
    NotifyMoved();
}

void CLibS::BeginEditAt(const CVector& point) {
    for (const auto& child : m_children)
        child->BeginEditAt(point);
}

CFigure* CLibS::ScaleCopyInto(double, CFigure*) {
    return nullptr;
}

void CLibS::Scale(float factor, int axis) {
    for (const auto& child : m_children) {
        child->Scale(factor, axis);
        // The children are brought up to date before the block's Refresh below asks them for their
        // boxes.
        child->Refresh();
    }
    Refresh();
    NotifyMoved();
}

void CLibS::Rotate(float angle, int axis) {
    for (const auto& child : m_children) {
        // Every child gets the block's pivot before it turns; otherwise each would turn about its
        // own and the arrangement would fall apart.
        child->SetReferencePoint(m_refPoint);
        child->Rotate(angle, axis);
    }
    Refresh();
    NotifyMoved();
}

void CLibS::Mirror(bool vertical, CVector point) {
    for (const auto& child : m_children)
        child->Mirror(vertical, point);
    Refresh();
    NotifyMoved();
}

void CLibS::Move(CVector delta) {
    for (const auto& child : m_children) {
        child->Move(delta);
        child->Refresh();
    }
    Refresh();
    NotifyMoved();
}

void CLibS::ScaleByHandle(int axis, CVector from, CVector to) {
    for (const auto& child : m_children)
        child->ScaleByHandle(axis, from, to);
    // The base step is left out while the block is group-selected; RotateToward and ReshapeOutline
    // follow the same rule.
    if (!m_groupSelected) CFigure::ScaleByHandle(axis, from, to);
    NotifyMoved();
}

// Computes the union afresh and leaves m_box alone; Refresh is what stores it.
CAABB CLibS::CalcBoundingBox() {
    CAABB box;
    for (const auto& child : m_children)
        box.Merge(child->CalcBoundingBox());
    return box;
}

void CLibS::SetFillImageFile(std::string fileName, CDC* dc) {
    for (const auto& child : m_children)
        child->SetFillImageFile(fileName, dc);
    // The name is moved only here, after the loop has given each child its copy.
    CFigure::SetFillImageFile(std::move(fileName), dc);
}

void CLibS::SetFillMapping(bool tile) {
    for (const auto& child : m_children)
        child->SetFillMapping(tile);
    CFigure::SetFillMapping(tile);
}

CFigure* CLibS::SetFillKind(int menuIndex) {
    for (const auto& child : m_children)
        child->SetFillKind(menuIndex);
    // The children's results are dropped; the caller gets the base answer for the block.
    return CFigure::SetFillKind(menuIndex);
}

void CLibS::CopyFrom(const CFigure& source) {
    if (const auto* block = dynamic_cast<const CLibS*>(&source)) {
        // Without this test, copying a block onto itself would delete the children that are about
        // to be cloned.
        if (block == this) return;
        ClearChildren();
        DeepCopy(*block);
        return;
    }
    // A source that is not a block has no children to offer, so the ones held here stay.
    CFigure::CopyFrom(source);
}

void CLibS::SetSelectState(int state) {
    for (const auto& child : m_children)
        child->SetSelectState(state);
    CFigure::SetSelectState(state);
}

bool CLibS::HitTestOutline(CVector point) {
    for (const auto& child : m_children)
        if (child->HitTestOutline(point)) return true;
    return false;
}

void CLibS::SetEmbedded(int embedded) {
    for (const auto& child : m_children)
        child->SetEmbedded(embedded);
    CFigure::SetEmbedded(embedded);
}

void CLibS::SetTransformMode(unsigned mode) {
    for (const auto& child : m_children)
        child->SetTransformMode(mode);
    CFigure::SetTransformMode(mode);
}

void CLibS::SetIgnoreHandles(std::uint8_t ignore) {
    for (const auto& child : m_children)
        child->SetIgnoreHandles(ignore);
    CFigure::SetIgnoreHandles(ignore);
}

bool CLibS::MeasureAngleAt(CVector) {
    return false;
}

void CLibS::SetPicked(int picked) {
    for (const auto& child : m_children)
        child->SetPicked(picked);
    CFigure::SetPicked(picked);
}

std::vector<CVector> CLibS::HitInfoAt(CVector point) {
    for (const auto& child : m_children) {
        std::vector<CVector> hits = child->HitInfoAt(point);
        if (!hits.empty()) return hits;
    }
    return {};
}

void CLibS::SetDragVector(CVector start, CVector end) {
    for (const auto& child : m_children)
        child->SetDragVector(start, end);
    CFigure::SetDragVector(start, end);
}

void CLibS::SetFramePoints(std::vector<CVector> points) {
    FramePoints().clear();
    for (const auto& child : m_children)
        child->SetFramePoints(points);
    std::array<CVector, 9>& grips = Grips();
    // Of 12 points the first 9 become grips; with only 4, the remaining grips keep their earlier
    // values.
    const std::size_t count = std::min(points.size(), grips.size());
    for (std::size_t i = 0; i < count; ++i)
        grips[i] = points[i];
    CFigure::SetFramePoints(std::move(points));
}

void CLibS::ChildrenHook() {
    for (const auto& child : m_children)
        child->ChildrenHook();
    CFigure::ChildrenHook();
}

void CLibS::SetColorCmyk(std::uint32_t mask, std::uint32_t cmyk) {
    for (const auto& child : m_children)
        child->SetColorCmyk(mask, cmyk);
    CFigure::SetColorCmyk(mask, cmyk);
}

void CLibS::SetColorByLayer(std::uint32_t flags) {
    for (const auto& child : m_children)
        child->SetColorByLayer(flags);
    CFigure::SetColorByLayer(flags);
}

void CLibS::SetColors(CDC* dc, COLORREF stroke, COLORREF fill) {
    for (const auto& child : m_children)
        child->SetColors(dc, stroke, fill);
    CFigure::SetColors(dc, stroke, fill);
}

void CLibS::SetStrokeColor(COLORREF colour) {
    for (const auto& child : m_children)
        child->SetStrokeColor(colour);
    CFigure::SetStrokeColor(colour);
}

void CLibS::SetFillColor(CDC* dc, COLORREF colour) {
    for (const auto& child : m_children)
        child->SetFillColor(dc, colour);
    CFigure::SetFillColor(dc, colour);
}

void CLibS::DrawTransformHandles(CDC* dc, CVector unused, CVector pivot) {
    CFigure::DrawTransformHandles(dc, unused, pivot);
    // Runs after the base call, so the children receive the reference point as that call left it.
    for (const auto& child : m_children)
        child->SetReferencePoint(m_refPoint);
}

void CLibS::SetTransformHandles(std::uint8_t on) {
    for (const auto& child : m_children)
        child->SetTransformHandles(on);
    CFigure::SetTransformHandles(on);
}

void CLibS::Refresh() {
    // Merge only widens a box, so without the reset the block would keep its old extent after a
    // child shrank or moved away.
    m_box.Reset();
    for (const auto& child : m_children)
        m_box.Merge(child->CalcBoundingBox());
    UpdateGrips();
}

void CLibS::DrawPreviewSegment(CDC* dc, const CVector& a, const CVector& b) {
    for (const auto& child : m_children)
        child->DrawPreviewSegment(dc, a, b);
}

// Tests the outlines first and the transform handles second, and a handle hit overrides the state
// an outline hit has set: 1 stands for an outline, 2 for a handle. The block's reference point is
// moved to the handle only long enough to hand it to the children.
bool CLibS::HitTest(CVector point) {
    m_selected = 0;
    for (const auto& child : m_children) {
        if (!child->HitTestOutline(point)) continue;
        m_selected = 1;
        m_selectState = 1;
        for (const auto& other : m_children)
            other->SetSelectState(1);
        break;
    }
    // The reference point starts from the box centre each time, so a pivot left by an earlier call
    // does not carry over into the handle test.
    m_refPoint = m_box.Center();
    // An empty block has no frame whose handles could be hit.
    if (!m_box.IsEmpty() && HitHandle(point) && !IgnoresHandles()) {
        // Has to come before the loop, which passes the new m_refPoint on to every child.
        PlaceReferenceAtHandle(point);
        m_selectState = 2;
        for (const auto& child : m_children) {
            child->SetBoundingBox(m_box);
            // From here on the children follow the block's handles, not their own. The branch
            // below lifts this again once no handle is hit, unless the block is group-selected.
            child->SetIgnoreHandles(1);
            child->SetSelectState(2);
            child->SetTransformMode(static_cast<unsigned>(m_transformMode));
            child->SetReferencePoint(m_refPoint);
        }
        m_selected = 1;
    } else if (!m_groupSelected) {
        for (const auto& child : m_children)
            child->SetIgnoreHandles(0);
    }
    // The children's group mark follows the result, so a miss clears it. A block that is itself
    // part of a group selection leaves their marks alone.
    if (!m_groupSelected)
        for (const auto& child : m_children)
            child->SetGroupSelected(m_selected);
    // Only the block goes back to its centre; after a handle hit the children keep the handle's
    // point.
    m_refPoint = m_box.Center();
    return m_selected != 0;
}

void CLibS::DrawPivotCross(CDC* dc) {
    if (dc == nullptr || !HandlesActive()) return;
    // The arms are measured before the conversion to screen points: a pivot at (100, 50) gives
    // lines from (100, 35) to (100, 65) and from (85, 50) to (115, 50).
    const CVector& c = m_refPoint;
    dc->MoveTo(CVector(c.x, c.y - kCrossArm, c.z).ToScreenPoint());
    dc->LineTo(CVector(c.x, c.y + kCrossArm, c.z).ToScreenPoint());
    dc->MoveTo(CVector(c.x - kCrossArm, c.y, c.z).ToScreenPoint());
    dc->LineTo(CVector(c.x + kCrossArm, c.y, c.z).ToScreenPoint());
}

void CLibS::Draw(CDC* dc) {
    // Children are painted in list order, so later ones cover earlier ones.
    for (const auto& child : m_children)
        if (!child->IsHidden()) child->Draw(dc);
    DrawSelection(dc);
}

void CLibS::DrawSelection(CDC* dc) {
    // An embedded block leaves the highlight out, but its pivot cross is still considered on the
    // next line.
    if (!m_embedded && IsHighlighted()) DrawHighlight(dc);
    DrawPivotCross(dc);
}

std::vector<float> CLibS::GetPortParameters() {
    std::vector<float> ports;
    // The number is 2 plus the child's position among all children, not among the pins: pins at
    // positions 0 and 3 give the ports -1, 2 and 5. Removing or reordering children therefore
    // changes what a stored port number refers to.
    for (int i = 0; i < m_childCount; ++i)
        if (IsPin(Child(i))) ports.push_back(2.0f + static_cast<float>(i));
    if (ports.empty()) return CFigure::GetPortParameters();
    ports.insert(ports.begin(), -1.0f);
    return ports;
}

CVector CLibS::GetPortPoint(float t) {
    // Any child in range is accepted, pin or not; numbers that name no child go to the base class.
    const int i = PortChildIndex(t, m_childCount);
    if (i < 0) return CFigure::GetPortPoint(t);
    CFigure* child = Child(i);
    const OutlinePolylines lists = child->GetOutlinePolylines();
    // The first outline point is the port; a child without an outline offers its centre.
    CVector point = !lists.empty() && !lists.front().empty() ? lists.front().front() : child->GetCenter();
    point.z = 0;
    return point;
}

std::string CLibS::GetPortName(float t) {
    const int i = PortChildIndex(t, m_childCount);
    if (i < 0) return CFigure::GetPortName(t);
    const std::string name = Child(i)->GetNameRecord().name;
    // Turns "pin:A1" into "pin A1". The minimum matters for children with names shorter than four
    // characters, since substr throws when the start lies past the end; such a name gives "pin "
    // alone.
    return "pin " + name.substr(std::min<std::size_t>(name.size(), 4));
}

bool CLibS::IsComposite() {
    // Compares the exact type, so a subclass answers false here unless it overrides this.
    return typeid(*this) == typeid(CLibS);
}

bool CLibS::PaintsOffUiThread() {
    return IsComposite();
}

void CLibS::AfterAssignOutline() {
    for (const auto& child : m_children)
        child->AfterAssignOutline();
    CFigure::AfterAssignOutline();
}

void CLibS::SetGroupSelected(std::uint8_t groupSelected) {
    for (const auto& child : m_children)
        child->SetGroupSelected(groupSelected);
    CFigure::SetGroupSelected(groupSelected);
}

void CLibS::BreakBetween(CVector p, CVector q) {
    for (const auto& child : m_children)
        child->BreakBetween(p, q);
}

bool CLibS::IsClosed(CVector point) {
    for (const auto& child : m_children)
        child->IsClosed(point);
    return CFigure::IsClosed(point);
}

void CLibS::AppendEndPoints() {}

void CLibS::SetReferencePoint(CVector point) {
    for (const auto& child : m_children)
        child->SetReferencePoint(point);
    CFigure::SetReferencePoint(point);
}

void CLibS::RotateToward(int axis, CVector unused, CVector target) {
    for (const auto& child : m_children)
        child->RotateToward(axis, unused, target);
    if (!m_groupSelected) CFigure::RotateToward(axis, unused, target);
}

void CLibS::ReshapeOutline(CVector point) {
    for (const auto& child : m_children) {
        child->SetReferencePoint(m_refPoint);
        child->ReshapeOutline(point);
    }
    // The base version sets the block's own point without sending it through all the children a
    // second time.
    CFigure::SetReferencePoint(m_refPoint);
    if (!m_groupSelected) CFigure::ReshapeOutline(point);
}

void CLibS::AfterTransform(CDC* dc) {
    for (const auto& child : m_children)
        child->AfterTransform(dc);
    CFigure::AfterTransform(dc);
}

void CLibS::DragPreview(int mode, CDC* dc, CVector from, CVector to) {
    // In this mode drawing the same shape twice restores the background, so the old box is erased
    // by drawing it again. Without a device context the geometry still advances and only the
    // drawing is skipped.
    const int previous = dc != nullptr ? dc->SetROP2(R2_NOTXORPEN) : 0;
    if (dc != nullptr) m_box.Draw(dc);
    for (const auto& child : m_children)
        child->DragPreview(mode, dc, from, to);
    // Must follow the children's step and precede the second drawing, so that the new box is the
    // one left on screen for the next call to erase.
    Refresh();
    // Only the outermost block hands out its box; SetBoundingBox carries it down through nested
    // blocks, which would otherwise replace it with their own.
    if (!m_embedded)
        for (const auto& child : m_children)
            child->SetBoundingBox(m_box);
    if (dc != nullptr) {
        m_box.Draw(dc);
        // SetROP2 returns 0 when it fails, in which case there is no earlier mode to restore.
        if (previous != 0) dc->SetROP2(previous);
    }
    NotifyMoved();
}

void CLibS::SetLayer(const LayerRecord& layer) {
    for (const auto& child : m_children)
        child->SetLayer(layer);
    CFigure::SetLayer(layer);
}

int CLibS::RemoveClipFigure(CFigure* figure) {
    for (const auto& child : m_children)
        child->RemoveClipFigure(figure);
    return 0;
}
