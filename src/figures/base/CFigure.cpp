// The figure object: construction, the live figure set, destruction and
// unlinking, the plain accessors and the base behaviour of the hooks.
#include "figures/base/CFigure.h"

#include "figures/constraints/CConstraint.h"
#include "geometry/ViewState.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "mesh/ElementPool.h"
#include "platform/gdi/CDC.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

// The live figures by serial: an open-addressed table. Serials come in
// order, so the figures of one read fill neighbouring slots, and making or
// destroying a figure costs no allocation of its own.
class LiveFigureTable {
public:
    // The pair must not be in the table already: nothing here looks for it, and a second entry
    // would be counted twice and outlive one Erase.
    void Insert(std::uint64_t serial, const CFigure* figure) {
        // Live and erased slots together fill at most half the table, so a probe meets an empty
        // slot and ends. With 64 slots the 32nd entry still fits (32 * 2 = 64); the 33rd gives 66
        // and rehashes. A table without slots rehashes on its first entry.
        if ((m_count + m_tombstones + 1) * 2 > m_slots.size()) Rehash();
        std::size_t at = Home(serial);
        while (m_slots[at].figure != nullptr && m_slots[at].figure != Tombstone())
            at = Next(at);
        if (m_slots[at].figure == Tombstone()) --m_tombstones;
        m_slots[at] = {serial, figure};
        ++m_count;
    }
    // The slot becomes a tombstone and not an empty slot: an entry that stepped over it when it
    // was inserted would otherwise no longer be found, as Find stops at the first empty slot.
    void Erase(std::uint64_t serial, const CFigure* figure) {
        const std::size_t at = Find(serial, figure);
        if (at == kNone) return;
        m_slots[at].figure = Tombstone();
        --m_count;
        ++m_tombstones;
    }
    bool Contains(std::uint64_t serial, const CFigure* figure) const { return Find(serial, figure) != kNone; }
    std::size_t Size() const { return m_count; }

private:
    // A null figure marks a slot unused since the last rehash, the tombstone an erased one;
    // anything else is a live figure. An erased slot keeps its old serial.
    struct Slot {
        std::uint64_t serial = 0;
        const CFigure* figure = nullptr;
    };
    static constexpr std::size_t kNone = ~std::size_t{0};
    // Only compared, never dereferenced. It differs from null so that probes go on past it.
    static const CFigure* Tombstone() { return reinterpret_cast<const CFigure*>(alignof(CFigure)); }
    // Runs of 64 serials keep neighbouring slots; the runs themselves are
    // spread over the table, so figures that live long leave no long run
    // for later serials to step over.
    std::size_t Home(std::uint64_t serial) const {
        // Serials 128 to 191 share one run number and differ in their low six bits, so they start
        // in neighbouring slots. In a table of 64 slots the mask leaves just those bits: serial
        // 130 starts at slot 2.
        const std::uint64_t run = ((serial >> 6) * 0x9E3779B97F4A7C15ull) >> 20;
        return static_cast<std::size_t>((run << 6) | (serial & 63)) & (m_slots.size() - 1);
    }
    // The mask wraps the last slot round to slot 0. It works as a remainder because Rehash makes
    // the slot count a power of two.
    std::size_t Next(std::size_t at) const { return (at + 1) & (m_slots.size() - 1); }
    std::size_t Find(std::uint64_t serial, const CFigure* figure) const {
        // An empty table has no slot to probe. Null and the tombstone are refused because they
        // stand in slots as marks, and an erased slot still carries its serial.
        if (m_slots.empty() || figure == nullptr || figure == Tombstone()) return kNone;
        for (std::size_t at = Home(serial);; at = Next(at)) {
            const Slot& slot = m_slots[at];
            if (slot.figure == nullptr) return kNone;
            if (slot.serial == serial && slot.figure == figure) return at;
        }
    }
    // The new size follows the live count alone, so a table full of tombstones is cleaned without
    // growing: 10 live and 22 erased entries in 64 slots need 44 and stay at 64. The counts start
    // again from 0 because Insert counts each entry anew, and there is room enough that it does
    // not rehash again meanwhile.
    void Rehash() {
        std::size_t size = 64;
        while (size < (m_count + 1) * 4) size *= 2;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        m_count = 0;
        m_tombstones = 0;
        for (const Slot& slot : old)
            if (slot.figure != nullptr && slot.figure != Tombstone()) Insert(slot.serial, slot.figure);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    std::size_t m_tombstones = 0;
};

// Never destroyed: figures that die during exit (statics of other files)
// still find it.
LiveFigureTable& LiveSet() {
    static auto* live = new LiveFigureTable;
    return *live;
}

// Serials are never reused, not even by the test reset.
std::uint64_t NextFigureSerial() {
    // The first serial is 1, so 0 belongs to no figure. Neither the counter nor the live table
    // takes a lock: two threads must not make or destroy figures at the same time.
    static std::uint64_t counter = 0;
    return ++counter;
}

CDC*& DrawDCState() {
    static CDC* dc = nullptr;
    return dc;
}

} // namespace

// Leaves the live table and the serial counter alone, so figures that still exist stay registered.
void ResetFigureState() {
    DrawDCState() = nullptr;
}

LayerRecord CFigure::ActiveLayerCopy() {
    LayerRecord layer;
    layer.active = true;
    layer.hidden = false;
    return layer;
}

void* CFigure::operator new(std::size_t size) {
    return AllocateSized(size);
}

// The destructor is virtual, so a delete through a CFigure pointer passes the size of the most
// derived class, the same size operator new was given for that block.
void CFigure::operator delete(void* block, std::size_t size) {
    FreeSized(block, size);
}

// The delegated constructor takes the serial and registers the figure. Once it has finished, the
// language runs the destructor if making the mesh throws, so no dead entry stays in the live
// table.
CFigure::CFigure() : CFigure(WithoutMeshObject{}) {
    EnsureMeshObject();
}

// The explicit m_mesh() overrides the member's default initializer, which would make a mesh; the
// pointer starts null and EnsureMeshObject or AskForMesh fills it later.
CFigure::CFigure(WithoutMeshObject) : m_serial(NextFigureSerial()), m_mesh() {
    LiveSet().Insert(m_serial, this);
    // Under perspective a default point is not (0, 0, 0, 1): the members get
    // the defaults of the figure's construction, as they always had.
    if (GetViewState().Perspective) MakeColdPartsNow();
}

// Both bases are default-constructed and not copied, so the new figure starts without the source's
// observers.
CFigure::CFigure(const CFigure& source) : CObserver(), CSubject(), m_serial(NextFigureSerial()) {
    LiveSet().Insert(m_serial, this);
    if (GetViewState().Perspective) MakeColdPartsNow();
    // Named with its class because the subclass part does not exist yet at this point; a subclass
    // has to copy its own fields in its own constructor.
    CFigure::CopyFrom(source);
}

// Under perspective a default point is not (0, 0, 0, 1): the cold parts are
// made with the figure, so that their points take the defaults of the
// figure's construction, as they always had.
void CFigure::MakeColdPartsNow() {
    // With m_rare present from the start, zero hit points and tags go straight into it; the count
    // and the shared tag pointer stay unused for such a figure.
    m_rare = std::make_unique<RareMembers>();
    m_frame = std::make_unique<FrameCache>();
    m_frame->grips = std::make_unique<std::array<CVector, 9>>();
}

// Made after construction, the members take the defaults a figure made
// without perspective had.
CFigure::RareMembers& CFigure::Rare() {
    // Whatever the figure held in short form moves in here: the counted zero hit points become
    // real ones and the shared tag becomes auxText. A reference taken from RareOrDefault before
    // this call still shows the defaults and must not be used for later reads.
    if (!m_rare) {
        m_rare = std::make_unique<RareMembers>();
        m_rare->SetPointsTo(CVector(0, 0, 0, 1));
        m_rare->hitPoints.assign(m_zeroHitPoints, CVector(0, 0, 0, 0));
        if (m_sharedAuxText != nullptr) m_rare->auxText = *m_sharedAuxText;
        // AuxText looks at this pointer first, so leaving it set would hide every later change of
        // auxText.
        m_sharedAuxText = nullptr;
    }
    return *m_rare;
}

namespace {

// The tags the circle and arc tools give, each kept once for the figures
// that hold it without cold state.
const std::string* SharedTag(const std::string& tag) {
    // Figures keep pointers to these strings, so the array is static and never changes. The match
    // is exact, letter case included.
    static const std::array<std::string, 7> tags = {"Arc",     "Circle",   "Ellipse",   "2DotArc",
                                                    "3DotArc", "3DotArc2", "2DotCircle"};
    for (const std::string& shared : tags)
        if (shared == tag) return &shared;
    return nullptr;
}

} // namespace

const std::string& CFigure::AuxText() const {
    if (m_sharedAuxText != nullptr) return *m_sharedAuxText;
    return RareOrDefault().auxText;
}

// Without cold state an empty text only clears the pointer, and a usual tag such as "Circle" only
// sets it. Any other text makes the cold state, and from then on every text, usual or empty, is
// stored there.
void CFigure::SetAuxText(std::string text) {
    if (!m_rare) {
        if (text.empty()) {
            m_sharedAuxText = nullptr;
            return;
        }
        if (const std::string* shared = SharedTag(text)) {
            m_sharedAuxText = shared;
            return;
        }
    }
    Rare().auxText = std::move(text);
}

// The points are set outright because the first call may come under perspective, when a default
// point differs. ResetRare and SetRare take these values as the defaults, so a change here changes
// what they restore and what they leave unstored.
const CFigure::RareMembers& CFigure::PlainRare() {
    static const RareMembers plain = [] {
        RareMembers members;
        members.SetPointsTo(CVector(0, 0, 0, 1));
        return members;
    }();
    return plain;
}

CFigure::RenderCache& CFigure::PaintCache() {
    if (!m_paintCache) m_paintCache = std::make_unique<RenderCache>();
    return *m_paintCache;
}

const CFigure::RenderCache& CFigure::PaintCacheOrDefault() const {
    if (m_paintCache) return *m_paintCache;
    static const RenderCache none;
    return none;
}

const CFigure::RareMembers& CFigure::RareOrDefault() const {
    if (m_rare) return *m_rare;
    if (m_zeroHitPoints == 0) return PlainRare();
    // The defaults with zero hit points, one set per count (a count fits a
    // byte), made on first use. The painting threads read them too, so a slot
    // is published once, whole, under the lock.
    static std::array<std::atomic<const RareMembers*>, 256> withHits{};
    static std::mutex making;
    std::atomic<const RareMembers*>& slot = withHits[m_zeroHitPoints];
    // The usual path takes no lock. The acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the finished members behind it.
    if (const RareMembers* members = slot.load(std::memory_order_acquire)) return *members;
    const std::lock_guard<std::mutex> lock(making);
    // Looked at again under the lock: another thread may have filled the slot between the first
    // look and the locking.
    if (const RareMembers* members = slot.load(std::memory_order_relaxed)) return *members;
    // Holds pointers so that the vector can grow without moving the members, to which references
    // have already been given out.
    static std::vector<std::unique_ptr<RareMembers>> made;
    auto members = std::make_unique<RareMembers>(PlainRare());
    members->hitPoints.assign(m_zeroHitPoints, CVector(0, 0, 0, 0));
    made.push_back(std::move(members));
    slot.store(made.back().get(), std::memory_order_release);
    return *made.back();
}

// The count must not be negative. Counts up to 255 stay in the byte: 250 and 5 more make no cold
// state, while 250 and 6 more do, and Rare() then turns the 250 into real points before the 6 are
// appended.
void CFigure::AddZeroHitPoints(int count) {
    if (m_rare || m_zeroHitPoints + count > 255) {
        Rare().hitPoints.insert(Rare().hitPoints.end(), static_cast<std::size_t>(count), CVector(0, 0, 0, 0));
        return;
    }
    m_zeroHitPoints = static_cast<std::uint8_t>(m_zeroHitPoints + count);
}

// When only this figure has cold state it is still returned, so that the caller overwrites its old
// values with the defaults the source reads as.
CFigure::RareMembers* CFigure::RareToCopy(const CFigure& source) {
    if (!m_rare && !source.m_rare) return nullptr;
    return &Rare();
}

std::size_t CFigure::LiveFigureCount() {
    return LiveSet().Size();
}

// The pointer is compared and not followed, so it may point to a figure already destroyed.
bool CFigure::IsLive(const CFigure* figure, std::uint64_t serial) {
    return LiveSet().Contains(serial, figure);
}

void CFigure::NoteReferrer(CFigure* figure) {
    if (figure == nullptr || figure == this) return;
    // The serial is compared too: a dead figure's entry may carry the address at which this new
    // figure now lives.
    for (const Referrer& r : m_referrers)
        if (r.figure == figure && r.serial == figure->m_serial) return;
    // Drop entries of figures that died since, so the list stays as long as
    // the live links.
    std::erase_if(m_referrers, [](const Referrer& r) { return !IsLive(r.figure, r.serial); });
    m_referrers.push_back({figure, figure->m_serial});
}

// Appends without looking for a duplicate. Registering with the clip figure is what lets its
// destructor find this list and take the pointer out.
void CFigure::AddClipReference(CFigure* figure) {
    m_clipFigures.push_back(figure);
    if (figure != nullptr) figure->NoteReferrer(this);
}

CFigure::~CFigure() {
    // Goes first, so that IsLive answers false for this figure during the rest of the destruction.
    LiveSet().Erase(m_serial, this);
    FreeFrameSources(m_frameSources, m_sourceSlots);

    // Only the figures that took a pointer to this one can hold it; they are
    // visited in address order, as a walk of the live set would meet them.
    std::vector<CFigure*> holders;
    holders.reserve(m_referrers.size());
    // Tested before any use, since a holder may have died earlier; only live ones are followed
    // below.
    for (const Referrer& r : m_referrers)
        if (IsLive(r.figure, r.serial)) holders.push_back(r.figure);
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());

    for (CFigure* other : holders) {
        // Observer links and constraints are searched only for a linked figure. Clip entries need
        // no link, so they are removed below in either case.
        if (m_notifyOnMove) {
            other->Detach(this);
            std::vector<CConstraint*>& list = other->m_constraints;
            // Walks from the back, so an erase shifts only entries that were already visited.
            for (std::size_t i = list.size(); i-- > 0;) {
                CConstraint* c = list[i];
                if (c == nullptr || !c->Involves(this)) continue;
                // The last-constraint pointer and the list entry both go before the delete, so the
                // holder keeps no pointer to the freed constraint.
                if (other->m_lastConstraint == c) other->m_lastConstraint = nullptr;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                delete c;
            }
        }
        std::erase(other->m_clipFigures, this);
    }

    for (CConstraint* c : m_constraints) delete c;
    m_constraints.clear();
    m_lastConstraint = nullptr;

    FillPixelsRelease(*this);
    m_fillRows = 0;
    m_fillCols = 0;

    // The renderer keeps what it built for the figure's paths by their address.
    // The tiles' renderers keep theirs too.
    if (m_paintCache) {
        // Has to happen in the destructor body while the cache still exists: its paths are freed
        // after the body, and a later path at the same address could be taken for the old one.
        ForgetPathInRenderers(&m_paintCache->fillPath);
        ForgetPathInRenderers(&m_paintCache->strokePath);
    }
}

// ---- Hooks with nothing to do in the base -------------------------------------

bool CFigure::Regenerate(CDC*) {
    return false;
}

void CFigure::AddPoint(const CVector&) {}

int CFigure::AddClipFigure(CFigure* figure) {
    if (std::find(m_clipFigures.begin(), m_clipFigures.end(), figure) == m_clipFigures.end())
        AddClipReference(figure);
    return 0;
}

std::unique_ptr<CFigure> CFigure::TrimAtPoints(std::vector<CVector>) {
    return nullptr;
}

void CFigure::BeginEditAt(const CVector&) {}

void CFigure::EditContent(CDC*) {}

void CFigure::MoveControls(const CVector&) {}

std::unique_ptr<std::vector<CVector>> CFigure::SampleCurve() {
    return nullptr;
}

void CFigure::OnOpacityChanged() {}

void CFigure::RebuildCurve() {}

void CFigure::Tessellate(CDC*) {}

void CFigure::IntHook(int) {}

CPoint CFigure::TextAction1(CDC*) {
    return {};
}

CPoint CFigure::TextAction2(CDC*) {
    return {};
}

CPoint CFigure::TextAction3(CDC*) {
    return {};
}

CPoint CFigure::ApplyFont(CDC*, const LOGFONT&, COLORREF, const CharFormat&) {
    return {};
}

void CFigure::PairHook(int, int) {}

CPoint CFigure::OnTextCommand(const std::string&, CDC*) {
    return {};
}

CPoint CFigure::OnTextNewLine(CDC*) {
    return {};
}

CPoint CFigure::OnTextBackspace(CDC*) {
    return {};
}

CPoint CFigure::OnTextChar(int) {
    return {};
}

void CFigure::ApplyValue(double) {}

void CFigure::SetTag(std::string) {}

void CFigure::ChildrenHook() {}

CVector CFigure::ReflectCenter(CFigure*) {
    return CVector();
}

void CFigure::OnCreateButtonUp(const CVector&) {}

void CFigure::DrawSegment(CDC* dc, const CVector& a, const CVector& b) {
    if (dc == nullptr) return;
    dc->MoveTo(a.ToScreenPoint());
    dc->LineTo(b.ToScreenPoint());
}

void CFigure::DrawPreviewSegment(CDC*, const CVector&, const CVector&) {}

void CFigure::Render(vrk::IRenderer*) {}

void CFigure::Draw(CDC*) {}

bool CFigure::DrawRubberBand(unsigned, CDC*, const CVector&) {
    return true;
}

bool CFigure::IsSimpleLine() {
    return false;
}

bool CFigure::PaintsOffUiThread() {
    return false;
}

CAABB CFigure::GetBoundingBox() {
    return m_box;
}

bool CFigure::OmitsOutlineOnSave() {
    return false;
}

// An override has to clear the mark as well; while it is set, GetMesh takes the slow way through
// AskForMesh on every call.
void CFigure::Build(CDC*) {
    m_buildPending = 0;
}

// Leaves the pending mark set, so a base figure hands out its mesh as it stands until Build runs.
void CFigure::BuildOnFirstAsk() {}

void CFigure::MakePendingMesh() {
    m_meshPending = 0;
}

const CVector4* CFigure::PendingMeshPoints(std::size_t& count) const {
    count = 0;
    return nullptr;
}

bool CFigure::HasPendingMeshPoints() const {
    std::size_t count = 0;
    return PendingMeshPoints(count) != nullptr;
}

void CFigure::MakePendingOutline() {
    // Cleared before the points are asked for: OutlineList() calls this method while the mark is
    // set, so an override that reads the list would otherwise recurse.
    m_outlinePending = 0;
    std::size_t count = 0;
    const CVector4* points = PendingMeshPoints(count);
    if (points != nullptr)
        m_outlineList.assign(points, points + count);
    else
        m_outlineList.clear();
}

void CFigure::DeferOutline() {
    // The swap frees the storage, which clear() would keep. The mark is set only when there are
    // points to make the list from later; otherwise the list is simply empty.
    std::vector<CVector>().swap(m_outlineList);
    m_outlinePending = HasPendingMeshPoints() ? 1 : 0;
}

bool CFigure::TransformWaitingPoints(const double (*)[4][4]) {
    return false;
}

void CFigure::TransformMesh(const double (*matrix)[4][4]) {
    // The waiting points stand for the mesh only once the build is done. While a build is pending,
    // GetMesh below runs it first and the resulting vertices are transformed.
    if (m_meshPending && !m_buildPending && TransformWaitingPoints(matrix)) return;
    if (matrix)
        GetMesh().TransformVertices(*matrix);
    else
        GetMesh().TransformVertices();
}

void CFigure::DropPendingMesh() {
    m_meshPending = 0;
}

float CFigure::PendingMeshParam(std::size_t) const {
    return 0.0f;
}

namespace {
// The mesh calls back through these with the owner it was given as an untyped pointer. That owner
// must be passed as a CFigure pointer, as AskForMesh does with this; a pointer to another base or
// subclass could be cast back to a wrong address.
const CMesh::WaitingSource kWaitingMesh{
    [](void* owner) { static_cast<CFigure*>(owner)->SettleMesh(); },
    [](const void* owner, std::size_t& count) { return static_cast<const CFigure*>(owner)->WaitingMeshPoints(count); },
    [](const void* owner, std::size_t i) { return static_cast<const CFigure*>(owner)->PendingMeshParam(i); },
    [](void* owner) { static_cast<CFigure*>(owner)->ForgoPendingMesh(); }};
} // namespace

void CFigure::AskForMesh() {
    // The build comes first because it may itself leave a mesh pending, which the lines below then
    // deal with.
    if (m_buildPending) BuildOnFirstAsk();
    EnsureMeshObject();
    // The pending mark stays set while the mesh waits, so GetMesh comes here on each call and
    // leaves again at once.
    if (!m_meshPending || m_mesh->IsWaiting()) return;
    // The samples stay as they are while the mesh waits for them (what
    // changes them makes the mesh first, see SettleMesh).
    std::size_t count = 0;
    if (WaitingMeshPoints(count) != nullptr)
        m_mesh->WaitFor(this, kWaitingMesh);
    else
        SettleMesh();
}

void CFigure::ReleaseMeshObject() {
    if (!m_meshPending || !m_mesh) return;
    // Made again as a new mesh: only one as new goes.
    if (m_mesh->IsFresh()) m_mesh.reset();
}

const CMesh& CFigure::EmptyMesh() {
    static const CMesh empty;
    return empty;
}

bool CFigure::NeedsBuild() {
    return false;
}

bool CFigure::BuildsOffUiThread() {
    return false;
}

bool CFigure::IsPlainText() {
    return false;
}

void CFigure::DrawSelection(CDC*) {}

bool CFigure::SelectionPassIdle() const {
    return false;
}

bool CFigure::IsComposite() {
    return false;
}

int CFigure::ChildCount() {
    return 0;
}

CFigure* CFigure::ChildAt(int) {
    return nullptr;
}

void CFigure::RenderOverlay(vrk::IRenderer*) {}

void CFigure::OpenExtra(ByteReader&, CDC*) {}

void CFigure::SaveExtra(ByteWriter&, CDC*) {}

void CFigure::ExportDxf(DxfWriter&) {}

void CFigure::AfterAssignOutline() {}

std::vector<std::unique_ptr<CFigure>> CFigure::IntersectSegment(const CVector&, const CVector&) {
    return {};
}

void CFigure::AfterTransform(CDC*) {}

void CFigure::OnCreateButtonDown(const CVector& point) {
    Rare().endA = point;
}

int CFigure::RemoveClipFigure(CFigure* figure) {
    std::erase(m_clipFigures, figure);
    return 0;
}

// ---- Plain operations --------------------------------------------------------

void CFigure::MarkSelected() {
    m_selected = 1;
    m_selectState = 1;
}

void CFigure::MarkVertexSelected() {
    m_selected = 1;
    m_selectState = 0;
    m_handleHit = 0;
}

void CFigure::MarkVertexSelectedWithId(int) {
    MarkVertexSelected();
}

void CFigure::SetPreviewShown(std::uint8_t shown) {
    m_redrawMark = shown;
    m_selected = 0;
}

int CFigure::SetSpan(float a, float b) {
    Rare().spanA = a;
    Rare().spanB = b;
    return 4;
}

void CFigure::SetReferenceRay(const CVector& start, const CVector& end) {
    Rare().refRay.Set(start, end);
}

void CFigure::SetDrawDC(CDC* dc) {
    DrawDCState() = dc;
}

CDC* CFigure::GetDrawDC() {
    return DrawDCState();
}

void CFigure::ExtendTo(CFigure* other) {
    if (other == nullptr || other == this) return;
    GetMesh().ExtendTo(other->GetMesh());
}

// Asking for the mesh may run a pending build, but a mesh that waits for its samples is answered
// from those samples, so no vertices are made for this call.
std::vector<CVector> CFigure::GetVertexPositions() const {
    const CMesh& mesh = GetMesh();
    // A mesh whose elements wait: the points they are to be made at.
    std::size_t count = 0;
    const CVector4* points = mesh.IsWaiting() ? WaitingMeshPoints(count) : nullptr;
    if (points != nullptr) return {points, points + count};
    std::vector<CVector> positions;
    for (const auto& [id, vertex] : mesh.VertexMap()) positions.push_back(vertex->GetPosition());
    return positions;
}

CVector CFigure::GetMeshVertexPosition(int id) const {
    return GetMesh().GetVertexPosition(id);
}

CVector CFigure::GetLastVertexPosition() const {
    // The map is walked in id order, so the final step leaves the largest id; a mesh without
    // vertices leaves -1, which is then asked for.
    int last = -1;
    for (const auto& [id, vertex] : GetMesh().VertexMap()) last = id;
    return GetMesh().GetVertexPosition(last);
}

void CFigure::SetVertexPosition(const CVector& position, int id) {
    if (CVertex* vertex = GetMesh().GetVertex(id)) vertex->SetPosition(position);
}

void CFigure::MarkEdge(float edgeId) {
    // Truncation of a value outside the int range would be undefined.
    if (!(edgeId > -2147483648.0f && edgeId < 2147483648.0f)) return;
    GetMesh().MarkEdge(static_cast<int>(edgeId));
}

void CFigure::MarkVertex(int id) {
    if (GetMesh().GetVertex(id) != nullptr) GetMesh().MarkVertex(id);
}

void CFigure::RemoveLooseVertices() {
    GetMesh().RemoveLooseVertices();
}

void CFigure::ConnectNear(const std::vector<CVector>& points) {
    if (points.size() < 2) return;
    GetMesh().ConnectNear(points);
}

bool CFigure::PickEdge(const CVector& point, int& edgeId) {
    CVector foot;
    CVector hit;
    float param = 0.0f;
    if (!GetMesh().NearestEdge(point, foot, param, hit)) return false;
    // The z coordinate of the hit carries the edge id. The bounds are exact in a double, so every
    // int passes, the smallest included, and a value that is not a number fails. Nothing is marked
    // or written before this test, so a miss leaves the figure's marks and edgeId alone.
    if (!(hit.z > -2147483649.0 && hit.z < 2147483648.0)) return false;
    m_selected = 1;
    m_selectState = 0;
    m_handleHit = 0;
    edgeId = static_cast<int>(hit.z);
    return true;
}

float CFigure::GetFirstPickedParam() const {
    return GetMesh().FirstPickedParam();
}

void CFigure::SetParams(float a, float b) {
    // Emptied first, so the list holds exactly a and b however often this is called.
    ResetRare(&RareMembers::params);
    Rare().params.push_back(a);
    Rare().params.push_back(b);
}

void CFigure::IntersectHitRays(const CFigure& other, CVector& out) const {
    // Entries 0 and 2 are the ends of the line and entry 1 is not read, hence the three.
    // GetSegmentHitPoints stores a, a, b, so there the line is the first segment. Callers have to
    // compare x and y with the marker before they use the result.
    if (RareOrDefault().hitPoints.size() < 3 || other.RareOrDefault().hitPoints.size() < 3) {
        out = CVector();
        out.x = CRay::kNoMeeting;
        out.y = CRay::kNoMeeting;
        return;
    }
    CRay mine(RareOrDefault().hitPoints[0], RareOrDefault().hitPoints[2], false);
    CRay theirs(other.RareOrDefault().hitPoints[0], other.RareOrDefault().hitPoints[2], false);
    out = mine.ClosestApproach(theirs);
}

// ---- Accessors -----------------------------------------------------------------

void CFigure::SetPenWidth(double width) {
    // Tested first: every comparison with such a value is false, so it would reach the cast at the
    // end, which is undefined for it and for values outside the int range. 2.9 gives 2, and 1e12
    // gives INT_MAX.
    if (std::isnan(width))
        m_penWidth = 0;
    else if (width <= static_cast<double>(INT_MIN))
        m_penWidth = INT_MIN;
    else if (width >= static_cast<double>(INT_MAX))
        m_penWidth = INT_MAX;
    else
        m_penWidth = static_cast<int>(width);
}

void CFigure::SetDashStyle(int style) {
    m_penStyle = static_cast<std::uint32_t>(style) | PS_GEOMETRIC | PS_ENDCAP_FLAT;
}

// The parameters come in the order b, a.
void CFigure::SetDimFlags(std::uint8_t b, std::uint8_t a) {
    Rare().dimFlagB = b;
    Rare().dimFlagA = a;
}

void CFigure::SetAuxPoints(std::vector<CVector> points) {
    Rare().auxPoints = std::move(points);
}

void CFigure::AddTracePoint(std::uint8_t flag, const CVector& point) {
    m_traceOn = flag;
    RareMembers& rare = Rare();
    rare.tracePoints.push_back(point);
    // The anchor follows the newest point, not the first.
    rare.traceAnchor = point;
}

std::vector<CVector> CFigure::GetSegmentHitPoints() {
    ResetRare(&RareMembers::hitPoints);
    OutlineList() = GetVertexPositions();
    // Three vertices p0, p1, p2 give p0, p0, p1, p1, p1, p2. With fewer than two vertices the loop
    // does not run and the answer is empty.
    for (std::size_t i = 1; i < OutlineList().size(); ++i) {
        Rare().hitPoints.push_back(OutlineList()[i - 1]);
        Rare().hitPoints.push_back(OutlineList()[i - 1]);
        Rare().hitPoints.push_back(OutlineList()[i]);
    }
    return RareOrDefault().hitPoints;
}

void CFigure::TransformOutlinesAboutOrigin() {
    // OutlineList() makes a waiting list A first, so its points are mapped too. Only the two lists
    // change; the mesh vertices stay where they are.
    for (std::vector<CVector>* list : {&OutlineList(), &m_outline2})
        for (CVector& p : *list) {
            CVector mapped;
            CVector::MulTransformAboutOrigin(mapped, p);
            p = mapped;
        }
}

void CFigure::TriplePointHook(CVector, CVector, CVector) {}

std::uint32_t CFigure::GetDashCount() const {
    return m_dashes ? static_cast<std::uint32_t>(m_dashes->size()) : 0u;
}
