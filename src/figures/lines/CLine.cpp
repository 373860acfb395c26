/*
 * Builds, edits, stores, cuts and paints a figure made of line segments. Two points are gathered
 * by the input methods, moved into the outline lists (segment starts in one, segment ends in the
 * other) by RegenerateOutline and turned into a vertex and edge mesh. A line made from points, or
 * read as a plain chain, keeps only a compact block of points until its mesh is needed, and the
 * input lists may in turn be just a count of that block's first points. Whatever frees or changes
 * the block must therefore first make what still depends on it. Drawing, saving and cutting out
 * work from the outline and mesh, or straight from the block.
 */
#include "figures/lines/CLine.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <list>
#include <new>
#include <typeinfo>

#include "geometry/finite.h"
#include "figures/base/FileVersionScope.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/dimensions/CDimParts.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/observer_events.h"
#include "geometry/ViewState.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"
#include "platform/render/IRenderer.h"

// ---- Construction and copies -------------------------------------------------

namespace {
// A version of the file format whose mesh records store vertex ids.
constexpr int kChainRecordVersion = 2;
} // namespace

// One heap block holds this header, then count points, then count parameters if hasParams, then 2
// * count texture values if hasTex. With 3 points and both flags that is 3 points, 3 floats and 6
// floats. The accessors work the places out from count and the flags, so these must not change
// once the block is allocated. The alignment keeps the header's size a multiple of 8, as the
// points start right behind it.
struct alignas(8) CLine::PendingChain {
    std::uint32_t count;
    bool read;      // made as reading its record makes it
    bool hasParams; // parameters of their own, not the indices
    bool hasTex;    // texture coordinates other than zero
    CVector4* Points() { return reinterpret_cast<CVector4*>(this + 1); }
    const CVector4* Points() const { return reinterpret_cast<const CVector4*>(this + 1); }
    float* Params() { return reinterpret_cast<float*>(Points() + count); }
    const float* Params() const { return reinterpret_cast<const float*>(Points() + count); }
    // The texture values move up to the place of the parameters when there are none. Use this only
    // when hasTex is set, since otherwise it points to the end of the block.
    float* Tex() { return Params() + (hasParams ? count : 0); }
    const float* Tex() const { return Params() + (hasParams ? count : 0); }
    static std::size_t Bytes(std::size_t count, bool params, bool tex) {
        return sizeof(PendingChain) + count * sizeof(CVector4) + (params ? count : 0) * sizeof(float) +
               (tex ? 2 * count : 0) * sizeof(float);
    }
};


// The tagged constructor does the shared work without a mesh object; this one then adds the mesh
// object.
CLine::CLine() : CLine(WithoutMeshObject{}) {
    EnsureMeshObject();
}

CLine::CLine(WithoutMeshObject) : CFigure(WithoutMeshObject{}) {
    m_className = "CLine";
    // Under perspective a default point is not (0, 0, 0, 1): the last input
    // takes the default of the line's construction, as it always had.
    if (GetViewState().Perspective) Input().lastInput = CVector();
}

// The writable input state, allocated on first use so that a line never edited carries none.
// Inputs that are still a count of chain points are turned into lists first, or the new state
// would lack them.
CLine::InputState& CLine::Input() {
    if (m_inputChainPoints != 0) [[unlikely]]
        MakeInputFromChain();
    if (!m_input) m_input = std::make_unique<InputState>();
    return *m_input;
}

// The reading counterpart of Input: a line without input state gets a shared empty one instead of
// an allocation.
const CLine::InputState& CLine::InputOrDefault() const {
    // Made from what the line holds: reading it does not change the line.
    if (m_inputChainPoints != 0) [[unlikely]]
        const_cast<CLine*>(this)->MakeInputFromChain();
    if (m_input) return *m_input;
    static const InputState none;
    return none;
}

// Copies the first m_inputChainPoints points of the chain into the first inputs and replaces any
// input state there was. The second inputs stay empty, which matches InputChainPoints: it gives a
// count only when the second outline list is empty. The count is zeroed, so this happens once, and
// without a chain the state is simply empty.
void CLine::MakeInputFromChain() {
    const std::size_t n = m_chain ? std::min<std::size_t>(m_inputChainPoints, m_chain->count) : 0;
    m_inputChainPoints = 0;
    auto input = std::make_unique<InputState>();
    if (n != 0) input->firstInputs.assign(m_chain->Points(), m_chain->Points() + n);
    m_input = std::move(input);
}

// When neither line has input state nothing is allocated. If only this line has some, it is
// overwritten with the empty default.
void CLine::CopyInputFrom(const CLine& other) {
    if (&other == this || (!HasInputState() && !other.HasInputState())) return;
    Input() = other.InputOrDefault();
}

// Holds the segment as a two-point chain. Only p1 goes into the outline list; the second list is
// left empty and p2 is found in the chain and the box.
CLine::CLine(const CVector& p1, const CVector& p2) : CLine() {
    OutlineList() = {p1};
    m_outline2.clear();
    m_box.Reset();
    m_box.Update(p1);
    m_box.Update(p2);
    // The segment's mesh (parameters 0 and 1) is made when first asked for.
    PendingChain& chain = HoldChain(2, false, false, false);
    chain.Points()[0] = p1;
    chain.Points()[1] = p2;
}

CLine::CLine(const std::vector<CVector>& points) : CLine() {
    m_box.Reset();
    for (const CVector& p : points)
        m_box.Update(p);
    // The chain's mesh (parameter i at point i) is made when first asked for:
    // an import makes one line per entity.
    if (points.size() >= 2 && points.size() <= std::numeric_limits<std::uint32_t>::max()) {
        std::copy(points.begin(), points.end(), HoldChain(points.size(), false, false, false).Points());
        return;
    }
    // Reached with fewer than two points (or more than the chain's 32-bit count can hold): the
    // mesh is made at once. One point gives a single vertex without an edge, no points an empty
    // mesh.
    GetMesh().Clear();
    CVertex* previous = nullptr;
    for (std::size_t i = 0; i < points.size(); ++i)
        previous = AppendChainVertex(GetMesh(), previous, points[i], static_cast<float>(i));
}

// Unlike the two-point constructor this makes the mesh at once, with texture coordinates from the
// box. It leaves the line in input step 3, a finished segment, so the next button press starts a
// further one.
std::unique_ptr<CLine> CLine::FromTwoPoints(const CVector& a, const CVector& b) {
    auto line = std::make_unique<CLine>();
    line->m_outline2 = {b};
    line->m_box.Reset();
    line->m_box.Update(a);
    line->m_box.Update(b);
    line->MakeSegmentMesh(a, b, 0.0f, 1.0f);
    line->GetMesh().SetTextureCoords(line->m_box);
    line->m_outlineDirty = 1;
    line->m_inputState = 3;
    // The outline list from the mesh: [a, b].
    line->Refresh();
    return line;
}

CLine::CLine(const CLine& other) : CLine() {
    *this = other;
}

// CopyFrom alone leaves the input lists out; assignment adds them, along with the outline switch
// and the button-down flag. Clone uses CopyFrom only, so a clone does not take the source's input
// lists.
CLine& CLine::operator=(const CLine& other) {
    CopyFrom(other);
    m_outlineOn = other.m_outlineOn;
    m_buttonDownFlag = other.m_buttonDownFlag;
    CopyInputFrom(other);
    return *this;
}

// A source still holding its points as a chain is copied as a chain, so that neither line has to
// make a mesh. Any other source, a self copy, a pending build on either side or a source with clip
// figures takes the base copy.
void CLine::CopyFrom(const CFigure& source) {
    const auto* line = dynamic_cast<const CLine*>(&source);
    // (What CopyFromHolding holds: no build pending, no clip figure.)
    if (line == nullptr || line == this || line->m_chain == nullptr || !line->m_meshPending || line->m_buildPending ||
        m_buildPending || !line->GetClipFigures().empty()) {
        CFigure::CopyFrom(source);
        return;
    }
    // This line's own mesh, or the chain it waits for, goes first.
    if (m_mesh) m_mesh->Clear();
    const PendingChain& from = *line->m_chain;
    PendingChain& chain = HoldChain(from.count, from.read, from.hasParams, from.hasTex);
    // Both blocks have the same count and flags, hence the same layout, so the points, parameters
    // and texture values are copied in one go. The header is left out because HoldChain has just
    // written it.
    std::memcpy(chain.Points(), from.Points(),
                PendingChain::Bytes(from.count, from.hasParams, from.hasTex) - sizeof(PendingChain));
    CopyFromHolding(source, true);
}

CLine::~CLine() {
    m_inputChainPoints = 0; // nothing is to be made of the chain now
    DropChain();
}

// Copies the CLine part of any line, subclasses included. The class name is set after the
// assignment so that the result is a plain line whatever name the source had.
std::unique_ptr<CLine> CLine::PlainCopyOf(const CLine& other) {
    auto line = std::make_unique<CLine>();
    *line = other;
    line->m_className = "CLine";
    return line;
}

// Adds one vertex, and an edge from previous unless that is null, as for the first point. Returns
// the new vertex so that calls can be strung together, each passing on the last result.
CVertex* CLine::AppendChainVertex(CMesh& mesh, CVertex* previous, const CVector& point, float param) {
    CVertex* v = mesh.AddVertex(new CVertex(point, param, 0.0f, -1));
    if (previous != nullptr) new CEdge(previous, v, mesh.GetEdgeCount());
    return v;
}

// Replaces the whole mesh with one edge; the inner call makes the start vertex and hands it to the
// outer one.
void CLine::MakeSegmentMesh(const CVector& s, const CVector& e, float paramS, float paramE) {
    GetMesh().Clear();
    GetMesh().Reserve(2, 1);
    AppendChainVertex(GetMesh(), AppendChainVertex(GetMesh(), nullptr, s, paramS), e, paramE);
}

// ---- The mesh held as its chain of points -----------------------------------------

CLine::PendingChain& CLine::HoldChain(std::size_t count, bool read, bool params, bool tex) {
    // The old block goes first, and with it any inputs still counted in it become lists. The new
    // block's points and other values are uninitialised, so the caller must fill them before
    // anything reads the line.
    DropChain();
    void* block = ::operator new(PendingChain::Bytes(count, params, tex));
    m_chain = new (block) PendingChain{static_cast<std::uint32_t>(count), read, params, tex};
    m_meshPending = 1;
    // The chain now stands for the mesh, so the mesh object is given up; MakePendingMesh creates
    // it again.
    ReleaseMeshObject();
    // As a mesh made now would: what keeps projected outlines looks again.
    vertex_geometry::NoteChange();
    return *m_chain;
}

// Frees the block. Inputs that are only a count of its points are copied out beforehand, as they
// would be lost with it; the destructor zeroes the count to skip that copy.
void CLine::DropChain() {
    if (!m_chain) return;
    if (m_inputChainPoints != 0) MakeInputFromChain();
    m_chain->~PendingChain();
    ::operator delete(m_chain);
    m_chain = nullptr;
}

// Gives the held points without making the mesh. The pointer is null and count 0 when no chain is
// waiting, and it is valid only until the chain is dropped or replaced.
const CVector4* CLine::PendingMeshPoints(std::size_t& count) const {
    count = m_meshPending && m_chain ? m_chain->count : 0;
    return count != 0 ? m_chain->Points() : nullptr;
}

// Gives up the waiting points without making a mesh of them; inputs that depend on them are still
// kept by DropChain.
void CLine::DropPendingMesh() {
    m_meshPending = 0;
    DropChain();
}

// Moves the held points in place, by the given matrix or, when matrix is null, by the current
// transform. Returns false when no chain is held, having changed nothing, so that the caller can
// move the geometry another way.
bool CLine::TransformWaitingPoints(const double (*matrix)[4][4]) {
    if (!m_chain) return false;
    // Making the mesh first would make list A and the input state of the
    // points as they were.
    if (m_outlinePending) MakePendingOutline();
    if (m_inputChainPoints != 0) MakeInputFromChain();
    CVector4* points = m_chain->Points();
    for (std::size_t i = 0; i < m_chain->count; ++i) {
        if (matrix)
            points[i].MulMatrixProjective(*matrix, points[i]);
        else
            points[i].MulTransformProjective(points[i]);
    }
    // As moved vertices would: what keeps projected outlines looks again.
    vertex_geometry::NoteChange();
    return true;
}

// Without stored parameters the index is the parameter: point 2 has 2.0. An index past the end, or
// no chain, gives 0.
float CLine::PendingMeshParam(std::size_t i) const {
    // As MakePendingMesh gives it (a read chain's record holds the same).
    if (!m_chain || i >= m_chain->count) return 0.0f;
    return m_chain->hasParams ? m_chain->Params()[i] : static_cast<float>(i);
}

// Needs a held chain, as m_chain is used unchecked. A null parameter pointer stands for the
// indices and a null texture pointer for zeros.
void CLine::WriteChainRecord(ByteWriter& file) const {
    CMesh::Chain chain;
    chain.points = m_chain->Points();
    chain.count = m_chain->count;
    chain.params = m_chain->hasParams ? m_chain->Params() : nullptr;
    chain.tex = m_chain->hasTex ? m_chain->Tex() : nullptr;
    CMesh::WriteChainRecord(chain, file);
}

// Turns the chain into a real mesh and then frees it. The two branches differ because a chain that
// came from a record must give the mesh that reading the record gives, while one from a
// constructor is built vertex by vertex.
void CLine::MakePendingMesh() {
    m_meshPending = 0;
    if (!m_chain) return;
    EnsureMeshObject();
    CMesh& mesh = *m_mesh;
    if (m_chain->read) {
        // Exactly what reading the record made: the record read again.
        ByteWriter record;
        WriteChainRecord(record);
        // Set for this block only, so that the bytes just written are read back under the version
        // they were written for, not that of a file being opened meanwhile.
        const FileVersionScope version(kChainRecordVersion);
        ByteReader reader(record.Data());
        mesh.Open(reader);
    } else {
        // What the constructors made.
        const std::size_t n = m_chain->count;
        // Chains are made with two points or more, so n - 1 edges cannot wrap below zero.
        mesh.Clear();
        mesh.Reserve(n, n - 1);
        CVertex* previous = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            const float param = m_chain->hasParams ? m_chain->Params()[i] : static_cast<float>(i);
            previous = AppendChainVertex(mesh, previous, m_chain->Points()[i], param);
            if (m_chain->hasTex) {
                previous->m_texU = m_chain->Tex()[2 * i];
                previous->m_texV = m_chain->Tex()[2 * i + 1];
            }
        }
    }
    DropChain();
}

// Replaces whatever the line was waiting for by the mesh in the record. A pending outline is
// dropped rather than made, since it would describe the old points.
void CLine::OpenMeshRecord(ByteReader& file) {
    if (m_meshPending) {
        if (m_outlinePending) DropOutline();
        if (m_mesh) m_mesh->StopWaiting();
        DropChain();
        m_meshPending = 0;
    }
    // A plain line's record that is only its chain of points is held as
    // those points (its subclasses keep their meshes as they read them).
    if (typeid(*this) == typeid(CLine) && file.Ok() && file.Remaining() >= 12) {
        // Looks ahead: the rest of the data is taken as a span and the position put back at once.
        // If the record turns out not to be a chain, the base reader starts from the same byte.
        const std::size_t at = file.Position();
        const std::size_t available = file.Remaining();
        const std::uint8_t* bytes = file.TakeSpan(available);
        file.Seek(at);
        const std::size_t n = bytes != nullptr ? CMesh::ChainRecordCount(bytes, available) : 0;
        if (n >= 2) {
            // Parameters equal to the indices and texture coordinates that are all zero need no
            // storage, so the block gets room only for those that differ.
            bool indexParams = true, zeroTex = true;
            CMesh::ChainRecordKinds(bytes, n, indexParams, zeroTex);
            PendingChain& chain = HoldChain(n, true, !indexParams, !zeroTex);
            CMesh::DecodeChainRecord(bytes, n, chain.Points(), chain.hasParams ? chain.Params() : nullptr,
                                     chain.hasTex ? chain.Tex() : nullptr);
            // The chain was decoded from the span, not through the reader, so the reader is moved
            // past the record by hand for what follows it.
            file.Skip(CMesh::ChainRecordBytes(n));
            return;
        }
    }
    CFigure::OpenMeshRecord(file);
}

// Tells how many input points can be left as a count of the chain's first points, or 0 when real
// lists are needed. An outline of 2 points equal to the first 2 of a 3-point chain gives 2; one
// differing coordinate, a non-empty second list or existing input state gives 0.
std::uint32_t CLine::InputChainPoints() const {
    if (m_input || !m_meshPending || !m_chain || !m_outline2.empty() || m_outlinePending) return 0;
    const std::vector<CVector>& a = m_outlineList;
    if (a.empty() || a.size() > m_chain->count) return 0;
    const CVector4* points = m_chain->Points();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i].x, points[i].x) || !SameBits(a[i].y, points[i].y) || !SameBits(a[i].z, points[i].z) ||
            !SameBits(a[i].w, points[i].w))
            return 0;
    return static_cast<std::uint32_t>(a.size());
}

// A waiting chain is written straight from its block, so saving does not make the mesh.
void CLine::SaveMeshRecord(ByteWriter& file) {
    if (m_meshPending && m_chain)
        WriteChainRecord(file);
    else
        CFigure::SaveMeshRecord(file);
}

// ---- Figure slots ---------------------------------------------------------------

void CLine::Update(const std::string& name, void* data) {
    CFigure::Update(name, data);
    if (name != events::kTransparency || data == nullptr) return;
    // The event data is an array of pointers whose first entry points to the opacity. It is
    // clamped to 0..1: 1.5 becomes 1, and a negative value or NaN becomes 0.
    const float* value = static_cast<const float*>(static_cast<void**>(data)[0]);
    if (value == nullptr) return;
    // Again after the hook, so the stored opacity is the one the event gave.
    m_opacity = *value > 0.0f ? std::fmin(*value, 1.0f) : 0.0f;
}

void CLine::AddPoint(const CVector& point) {
    // The positions are copied out before the mesh is cleared further down. The outline is
    // replaced by them plus the new point, and the mesh is rebuilt from that outline.
    const std::list<CVector> positions = GetMesh().GetVertexPositions();
    OutlineList().assign(positions.begin(), positions.end());
    OutlineList().push_back(point);
    for (const CVector& p : OutlineList())
        m_box.Update(p);
    GetMesh().Clear();
    // Parameters here run up to 1 instead of counting points: three points get 1/3, 2/3 and 1.
    const float n = static_cast<float>(OutlineList().size());
    CVertex* previous = nullptr;
    for (std::size_t i = 0; i < OutlineList().size(); ++i)
        previous = AppendChainVertex(GetMesh(), previous, OutlineList()[i], static_cast<float>(i + 1) / n);
}

std::unique_ptr<CFigure> CLine::Clone() const {
    auto copy = std::make_unique<CLine>();
    copy->CopyFrom(*this);
    return copy;
}

void CLine::Tessellate(CDC*) {}

// Mirrors the other figure's centre in the line through endA and endB. With endA (0, 0), endB (10,
// 0) and centre (3, 4), t is 30 / 100 = 0.3 and the result (6, 0) - (3, 4) = (3, -4). When both
// ends coincide there is no axis and the centre comes back unchanged.
CVector CLine::ReflectCenter(CFigure* other) {
    if (other == nullptr) return CVector();
    const CVector c = other->GetCenter();
    const CVector u = CVector::Sub(c, RareOrDefault().endA);
    const CVector v = CVector::Sub(RareOrDefault().endB, RareOrDefault().endA);
    const double vv = v.Dot(v);
    if (vv == 0.0) return c;
    const double t = u.Dot(v) / vv;
    CVector r = CVector::Sub(CVector::Add(RareOrDefault().endA, CVector::Scale(v, 2.0 * t)), u);
    r.w = RareOrDefault().endA.w;
    return r;
}

// The flag must be set before InputPoint, which reads it to tell a release from a plain move and
// then decides on the step.
void CLine::OnCreateButtonUp(const CVector& point) {
    m_buttonUpFlag = 1;
    InputPoint(point);
}

void CLine::OnCreateButtonDown(const CVector& point) {
    m_buttonDownFlag = 1;
    InputPoint(point);
}

void CLine::DrawPreviewSegment(CDC* dc, const CVector& a, const CVector& b) {
    CFigure::DrawSegment(dc, a, b);
}

bool CLine::StrokesOutline() {
    return m_outlineOn;
}

bool CLine::IsSimpleLine() {
    // Exact types are compared, so a class derived from one of these does not count as plain; it
    // may draw something more.
    const std::type_info& type = typeid(*this);
    const bool plain = type == typeid(CLine) || type == typeid(CRectangle) || type == typeid(CQLine) ||
                       type == typeid(CDimArrow);
    return plain && GetClipFigures().empty() && IsFillReady();
}

// A textured fill goes through the process-wide fill pixel pool and bitmap
// cache; everything else the renderer draws for a line is the line's own.
// Dimension arrows draw more than their outline and stay on the
// user-interface thread.
bool CLine::PaintsOffUiThread() {
    const std::type_info& type = typeid(*this);
    const bool plain = type == typeid(CLine) || type == typeid(CRectangle) || type == typeid(CQLine);
    return plain && IsSimpleLine() && !IsBuildPending() && RareOrDefault().fillImageFile.empty();
}

// Sends both outline lists to every observer, not just the one attached, as an array of two
// pointers: starts first, ends second.
void CLine::Attach(CObserver* observer) {
    CFigure::Attach(observer);
    void* lists[2] = {&OutlineList(), &m_outline2};
    // By index: a receiver may attach further observers.
    for (std::size_t i = 0; i < observers.size(); ++i)
        if (observers[i] != nullptr) observers[i]->Update(events::kVertices, lists);
}

// ---- Input -----------------------------------------------------------------------

double CLine::ScreenDistance(CVector a, CVector b) {
    // The points are taken by value because they are converted to screen coordinates in place.
    a.WorldToScreenInPlace();
    b.WorldToScreenInPlace();
    return CVector::Length3(CVector::Sub(a, b));
}

void CLine::ClearInputGates() {
    m_buttonUpFlag = 0;
    m_redrawMark = 0;
    m_buttonDownFlag = 0;
}

// Handles the steps in which a start point is awaited: 1 for a fresh line, 3 after a finished
// segment. In step 1 moves already carry endA along, but only a button press records it and goes
// on to step 2. In step 3 a press within 10 screen units of the last input starts from endB
// itself, so the segments join without a gap.
void CLine::InputFirstPoint(const CVector& point, const CVector& lastInput) {
    if (m_inputState == 1) {
        Rare().endA = point;
    } else if (m_inputState == 3) {
        // A click near the last end continues exactly from it.
        if (m_buttonDownFlag) Rare().endA = ScreenDistance(point, lastInput) > 10.0 ? point : Rare().endB;
    } else {
        return;
    }
    if (!m_buttonDownFlag) return;
    Input().firstInputs.push_back(RareOrDefault().endA);
    ClearInputGates();
    m_inputState = 2;
}

// Feeds one mouse position into the input steps. A press at A and a release at B give first inputs
// [A], second inputs [B] and step 3. The button flags tell presses and releases from moves and are
// cleared once used, so one press is not taken twice.
void CLine::InputPoint(const CVector& point) {
    if (m_inputState != 2) {
        InputFirstPoint(point, InputOrDefault().lastInput);
        return;
    }
    // In step 2 endB follows the mouse; only a release records it and marks the outline as out of
    // date.
    Rare().endB = point;
    if (m_buttonUpFlag) {
        Input().secondInputs.push_back(RareOrDefault().endB);
        Input().lastInput = point;
        m_outlineDirty = 1;
        m_inputState = 3;
    }
    ClearInputGates();
}

void CLine::InputPointPreview(bool redraw, const CVector& point) {
    m_redrawMark = redraw ? 1 : 0;
    InputPoint(point);
}

// Brings the last input pair into the outline and the mesh. True means the outline was started
// anew; false means either that there was nothing to do or that the segment was added to the
// existing chain.
bool CLine::RegenerateOutline() {
    const InputState& input = InputOrDefault();
    if (!m_outlineDirty || input.firstInputs.empty() || input.secondInputs.empty()) return false;
    const CVector s = input.firstInputs.back();
    const CVector e = input.secondInputs.back();
    if (!OutlineList().empty() && !m_outline2.empty() && CVector::IsNearOnScreen(m_outline2.back(), s)) {
        // The new start lies on the last end, so the chain is extended by one vertex only. With
        // one segment there, the lists grow to two entries and the new vertex gets parameter 2,
        // after 0 and 1.
        OutlineList().push_back(s);
        m_outline2.push_back(e);
        m_box.Update(s);
        m_box.Update(e);
        CVertex* last = nullptr; // the vertex with the largest id
        for (const auto& [id, vertex] : GetMesh().VertexMap())
            if (vertex != nullptr) last = vertex;
        AppendChainVertex(GetMesh(), last, e, static_cast<float>(OutlineList().size()));
        GetMesh().SetTextureCoords(m_box);
        Refresh();
        return false;
    }
    // A segment that does not join on replaces the outline but keeps counting parameters by
    // inputs: the third input pair gets 2 and 3. With an empty outline it gets 0 and 1.
    const bool restart = !OutlineList().empty();
    const float first = restart ? static_cast<float>(input.firstInputs.size() - 1) : 0.0f;
    const float second = restart ? static_cast<float>(input.firstInputs.size()) : 1.0f;
    OutlineList() = {s};
    m_outline2 = {e};
    m_box.Reset();
    m_box.Update(s);
    m_box.Update(e);
    MakeSegmentMesh(s, e, first, second);
    GetMesh().SetTextureCoords(m_box);
    Refresh();
    return true;
}

// Clears the outline and goes back to step 1, leaving the mesh and the recorded inputs. ResetInput
// is the other half: it clears those and the two ends, but neither the outline nor the step.
void CLine::RestartInput() {
    OutlineList().clear();
    m_outline2.clear();
    m_inputState = 1;
}

void CLine::ResetInput() {
    // Comes before the lists are cleared: inputs still counted in a held chain become lists when
    // the chain is dropped, and are then emptied below.
    GetMesh().Clear();
    if (m_input) {
        m_input->firstInputs.clear();
        m_input->secondInputs.clear();
    }
    ResetRare(&RareMembers::endA);
    ResetRare(&RareMembers::endB);
}

// Takes the input steps, ends, rubber band and both outline lists by value. The mesh and the box
// are not in the snapshot, so RestoreInput does not bring them back.
CLine::InputSnapshot CLine::SaveInput() const {
    InputSnapshot s;
    s.step = m_inputState;
    s.dirty = m_outlineDirty;
    s.upGate = m_buttonUpFlag;
    s.downGate = m_buttonDownFlag;
    s.redraw = m_redrawMark;
    s.endA = RareOrDefault().endA;
    s.endB = RareOrDefault().endB;
    s.lastInput = InputOrDefault().lastInput;
    s.bandStart = RareOrDefault().bandStart;
    s.bandEnd = RareOrDefault().bandEnd;
    s.firstInputs = InputOrDefault().firstInputs;
    s.secondInputs = InputOrDefault().secondInputs;
    s.outlineA = OutlineList();
    s.outlineB = m_outline2;
    return s;
}

void CLine::RestoreInput(const InputSnapshot& s) {
    m_inputState = s.step;
    m_outlineDirty = s.dirty;
    m_buttonUpFlag = s.upGate;
    m_buttonDownFlag = s.downGate;
    m_redrawMark = s.redraw;
    Rare().endA = s.endA;
    Rare().endB = s.endB;
    Input().lastInput = s.lastInput;
    Rare().bandStart = s.bandStart;
    Rare().bandEnd = s.bandEnd;
    Input().firstInputs = s.firstInputs;
    Input().secondInputs = s.secondInputs;
    OutlineList() = s.outlineA;
    m_outline2 = s.outlineB;
}

// Takes over mesh, outline, box, ends and inputs but not colours, fill or layer; Refresh comes
// last, when all of the geometry is in place.
void CLine::TakeGeometryOf(const CLine& other) {
    GetMesh() = other.GetMesh();
    OutlineList() = other.OutlineList();
    m_outline2 = other.m_outline2;
    m_box = other.m_box;
    Rare().endA = other.Rare().endA;
    Rare().endB = other.Rare().endB;
    CopyInputFrom(other);
    Refresh();
}

// ---- Geometry ---------------------------------------------------------------------

void CLine::RebuildMesh() {
    // Rebuilds the mesh as one open chain: the points of the first list, then the last point of
    // the second. Lists [p0, p1] and [p1, p2] give p0, p1, p2 with parameters 0, 1, 2. If either
    // list is empty the mesh stays empty. The box only grows here, so a caller wanting a tight one
    // resets it first.
    GetMesh().Clear();
    if (OutlineList().empty() || m_outline2.empty()) return;
    for (const CVector& p : OutlineList())
        m_box.Update(p);
    m_box.Update(m_outline2.back());
    CVertex* previous = nullptr;
    for (std::size_t i = 0; i < OutlineList().size(); ++i)
        previous = AppendChainVertex(GetMesh(), previous, OutlineList()[i], static_cast<float>(i));
    AppendChainVertex(GetMesh(), previous, m_outline2.back(), static_cast<float>(OutlineList().size()));
}

// Makes one filled figure without a stroke out of several closed rings, replacing the line's
// geometry. The rings share a mesh but no vertices, so they stay separate outlines.
void BuildMeshFromPolylines(CLine& line, const std::vector<std::vector<CVector>>& polylines, COLORREF colour) {
    CMesh& mesh = line.GetMesh();
    mesh.Clear();
    line.OutlineList().clear();
    line.m_outline2.clear();
    for (const std::vector<CVector>& ring : polylines) {
        const std::size_t n = ring.size();
        // Fewer than three points enclose no area, so such a ring is skipped.
        if (n <= 2) continue;
        std::vector<CVertex*> vertices;
        vertices.reserve(n);
        for (const CVector& p : ring)
            vertices.push_back(mesh.AddVertex(new CVertex(p, 0.0f, 0.0f, -1)));
        // The modulo closes the ring: three points give the edges 0-1, 1-2 and 2-0. The ring must
        // not repeat its first point at the end, or the closing edge has no length.
        for (std::size_t k = 0; k < n; ++k) {
            new CEdge(vertices[k], vertices[(k + 1) % n], mesh.GetEdgeCount());
            line.OutlineList().push_back(ring[k]);
            line.m_outline2.push_back(ring[(k + 1) % n]);
        }
    }
    line.m_filled = 1;
    line.m_fillRgb = colour;
    line.m_strokeBrush.lbColor = colour;
    line.m_outlineOn = false;
    line.Refresh();
    mesh.SetTextureCoords(line.m_box);
}

// ---- Record ---------------------------------------------------------------------

bool CLine::Open(ByteReader& file) {
    ProfileScopeGuard scope(perf_names::kLineOpen);
    if (!CFigure::Open(file)) return false;
    // Must run before Refresh and only once the base record is in, since it compares the outline
    // just read with the held chain.
    if (const std::uint32_t points = InputChainPoints()) {
        // The input lists would be the outline just read, which is the
        // chain's first points: made from those when first used.
        m_inputChainPoints = points;
    } else if (!OutlineList().empty() || !m_outline2.empty()) {
        InputState& input = Input();
        input.firstInputs.insert(input.firstInputs.end(), OutlineList().begin(), OutlineList().end());
        input.secondInputs.insert(input.secondInputs.end(), m_outline2.begin(), m_outline2.end());
    }
    // The class name is set for subclasses that come through here too, so one that needs its own
    // name must set it after this call.
    Refresh();
    m_className = "CLine";
    return true;
}

void CLine::Save(ByteWriter& file) {
    ProfileScopeGuard scope(perf_names::kLineSave);
    CFigure::Save(file);
}

// ---- DXF ------------------------------------------------------------------------

void CLine::ExportDxf(DxfWriter& dxf) {
    for (OutlinePoints& points : GetOutlinePolylines())
        DxfWritePolyline(dxf, m_layer, std::move(points));
}

// ---- Cutting out ------------------------------------------------------------------

namespace {

struct Projection {
    // 1.25 means a quarter of the way from point 1 to point 2, so positions on the whole polyline
    // can be compared with one number.
    double t = 0.0; // segment index plus the fraction along it
    CVector point;
};

// The point of the polyline nearest to q in x and y (the first of equals).
Projection ProjectOnPolyline(const OutlinePoints& p, const CVector& q) {
    Projection best;
    double bestDistance = 1e30;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const double dx = p[i + 1].x - p[i].x;
        const double dy = p[i + 1].y - p[i].y;
        const double length2 = dx * dx + dy * dy;
        // A segment without length would divide by zero, so its first point is used. For the
        // segment (0, 0) to (10, 0) and q (4, 3), t is 0.4, the point (4, 0) and the squared
        // distance 9.
        double t = length2 == 0.0 ? 0.0 : ((q.x - p[i].x) * dx + (q.y - p[i].y) * dy) / length2;
        t = std::clamp(t, 0.0, 1.0);
        const double fx = p[i].x + t * dx;
        const double fy = p[i].y + t * dy;
        const double d = (fx - q.x) * (fx - q.x) + (fy - q.y) * (fy - q.y);
        if (d < bestDistance) {
            bestDistance = d;
            best.t = static_cast<double>(i) + t;
            // The coordinates other than x and y come from the segment's first point; they are not
            // interpolated.
            best.point = p[i];
            best.point.x = fx;
            best.point.y = fy;
        }
    }
    return best;
}

} // namespace

// Cuts out the stretch between the points of the outline nearest to a and b and returns what is
// left as new lines; this line is not changed. The result is empty for points that are not finite
// and for an outline that is not exactly one polyline of two points or more.
std::vector<std::unique_ptr<CFigure>> CLine::IntersectSegment(const CVector& a, const CVector& b) {
    std::vector<std::unique_ptr<CFigure>> result;
    if (!IsFinitePoint(a) || !IsFinitePoint(b)) return result;
    const OutlinePolylines lists = GetOutlinePolylines();
    if (lists.size() != 1 || lists[0].size() < 2) return result;
    const OutlinePoints& p = lists[0];
    for (const CVector& q : p)
        if (!IsFinitePoint(q)) return result;
    const std::size_t n = p.size();
    // Closed means that the last point repeats the first, so at least four entries are needed for
    // a triangle.
    const bool closed = n >= 4 && CVector::Length3(CVector::Sub(p[0], p[n - 1])) < 1e-6;

    Projection pa = ProjectOnPolyline(p, a);
    Projection pb = ProjectOnPolyline(p, b);
    // Puts the cuts in outline order, so the order in which a and b are given does not matter.
    if (pa.t > pb.t) std::swap(pa, pb);
    const std::size_t ia = static_cast<std::size_t>(pa.t);
    const std::size_t ib = static_cast<std::size_t>(pb.t);

    std::vector<OutlinePoints> pieces;
    if (closed) {
        // A closed outline leaves one piece, running from the later cut over the seam to the
        // earlier one. For a square p0 to p4 cut at 0.5 and 2.5 that is the later cut, p3, p4, the
        // earlier cut. The second range starts at index 1 because p4 is p0 again.
        OutlinePoints piece{pb.point};
        piece.insert(piece.end(), p.begin() + static_cast<std::ptrdiff_t>(std::min(ib + 1, n)), p.end());
        piece.insert(piece.end(), p.begin() + 1, p.begin() + static_cast<std::ptrdiff_t>(std::min(ia + 1, n)));
        piece.push_back(pa.point);
        pieces.push_back(std::move(piece));
    } else {
        // An open outline leaves two pieces. Cutting (0, 0), (10, 0), (20, 0) at 0.5 and 1.5 gives
        // (0, 0) to (5, 0) and (15, 0) to (20, 0).
        OutlinePoints first(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min(ia + 1, n)));
        first.push_back(pa.point);
        OutlinePoints second{pb.point};
        second.insert(second.end(), p.begin() + static_cast<std::ptrdiff_t>(std::min(ib + 1, n)), p.end());
        pieces.push_back(std::move(first));
        pieces.push_back(std::move(second));
    }

    for (const OutlinePoints& raw : pieces) {
        OutlinePoints kept;
        // A cut on a vertex puts the same point in twice; repeats within 1e-6 are dropped. A piece
        // shrunk to one point is then left out, so a cut at the very end gives a single line.
        for (const CVector& q : raw)
            if (kept.empty() || CVector::Length3(CVector::Sub(q, kept.back())) > 1e-6) kept.push_back(q);
        if (kept.size() < 2) continue;
        auto line = std::make_unique<CLine>();
        line->CopyWithoutGeometry(*this); // the piece builds its own from kept
        // Always a plain line: a piece saved under a subclass's name would
        // miss that class's own record fields.
        line->m_className = "CLine";
        // Starts are all points but the last, ends all but the first, which is the form
        // RebuildMesh expects.
        line->OutlineList().assign(kept.begin(), kept.end() - 1);
        line->m_outline2.assign(kept.begin() + 1, kept.end());
        line->m_box.Reset();
        line->RebuildMesh();
        line->Refresh();
        result.push_back(std::move(line));
    }
    return result;
}

// ---- Drawing ------------------------------------------------------------------------

CLine::BandScope::BandScope(CDC& dc, const CLine& line) : m_dc(dc) {
    // Selects the stroke pen, the fill brush and the NOT-XOR mode for as long as the scope lives.
    // In that mode drawing the same segment twice restores the pixels, which is how the band is
    // erased.
    CBrush brush;
    brush.CreateSolidBrush(line.m_fillRgb);
    m_pen = dc.SelectObject(line.MakeStrokePen());
    m_brush = dc.SelectObject(brush);
    m_rop = dc.SetROP2(R2_NOTXORPEN);
}

CLine::BandScope::~BandScope() {
    m_dc.SelectObject(m_brush);
    m_dc.SetROP2(m_rop);
    m_dc.SelectObject(m_pen);
}

// With mode other than 0 the band drawn last time is drawn again to erase it; mode 0 is for the
// first call, when there is none yet. The current ends are then stored as the band, even without a
// device context, so that the next call or EraseRubberBand finds the right segment.
bool CLine::DrawRubberBand(unsigned mode, CDC* dc, const CVector&) {
    if (dc != nullptr) {
        BandScope scope(*dc, *this);
        if (mode != 0) DrawSegment(dc, RareOrDefault().endA, RareOrDefault().bandEnd);
        DrawSegment(dc, RareOrDefault().endA, RareOrDefault().endB);
    }
    Rare().bandStart = Rare().endA;
    Rare().bandEnd = Rare().endB;
    return true;
}

// Erases by drawing the stored band once more, so it must be called once per band drawn; a second
// call would bring the band back.
void CLine::EraseRubberBand(CDC* dc) {
    if (dc == nullptr) return;
    BandScope scope(*dc, *this);
    DrawSegment(dc, RareOrDefault().endA, RareOrDefault().bandEnd);
}

// A cross reaching 15 pixels each way from the reference point, drawn with whatever pen is
// selected. The device context must not be null; the callers check it.
void CLine::DrawReferenceCross(CDC* dc) const {
    const CPoint c = m_refPoint.ToScreenPoint();
    dc->MoveTo(c.x, c.y - 15);
    dc->LineTo(c.x, c.y + 15);
    dc->MoveTo(c.x - 15, c.y);
    dc->LineTo(c.x + 15, c.y);
}

void CLine::DrawSelection(CDC* dc) {
    if (!IsEmbedded()) UpdateHighlight(dc);
    if (dc != nullptr && HandlesActive()) DrawReferenceCross(dc);
}

bool CLine::SelectionPassIdle() const {
    const std::type_info& type = typeid(*this);
    const bool plain = type == typeid(CLine) || type == typeid(CRectangle) || type == typeid(CQLine);
    return plain && HighlightAndCrossIdle();
}

void CLine::Draw(CDC* dc) {
    if (dc == nullptr) return;
    // The figure itself is never clipped: a working copy is.
    CLine copy;
    copy.CopyFrom(*this);
    const std::vector<CFigure*> clips = GetClipFigures();
    for (CFigure* clip : clips)
        copy.ClipBy(clip, false);
    if (!clips.empty()) {
        // With clip figures only the clipped fill is painted: no outline, highlight or cross. This
        // returns before a pen or brush is selected, so there is nothing to restore.
        copy.FillSolidGdi(dc, m_filled && !m_redrawMark);
        return;
    }

    CBrush brush;
    brush.CreateSolidBrush(m_fillRgb);
    const CPen previousPen = dc->SelectObject(MakeStrokePen());
    const CBrush previousBrush = dc->SelectObject(brush);

    // FillAlphaBlend is tried only when there is a fill image; if it succeeds the fill is done,
    // otherwise the scanline fills below take over.
    if (m_filled && !m_redrawMark && (RareOrDefault().fillImageFile.empty() || !FillAlphaBlend(dc))) {
        if (RareOrDefault().fillImageFile.empty()) {
            std::vector<std::vector<CPoint>> rings;
            // One ring is filled by scanlines. Two or more go to a single PolyPolygon call, so
            // that the fill rule works across them and inner rings can become holes.
            if (GetScreenRings(rings) < 2) {
                copy.FillPatternScanlines(dc, m_fillRgb, false);
            } else {
                std::vector<CPoint> points;
                std::vector<int> counts;
                for (const auto& ring : rings)
                    if (ring.size() > 2 && ring.size() <= static_cast<std::size_t>(INT_MAX)) {
                        points.insert(points.end(), ring.begin(), ring.end());
                        counts.push_back(static_cast<int>(ring.size()));
                    }
                // PolyPolygon also strokes the rings with the selected pen, hence the null pen
                // during the fill; the outline is drawn separately below.
                const CPen fillPen = dc->SelectObject(CPen::Stock(NULL_PEN));
                const int mode = dc->SetPolyFillMode(m_fillRule == 1 ? WINDING : ALTERNATE);
                if (!counts.empty()) dc->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
                dc->SetPolyFillMode(mode);
                dc->SelectObject(fillPen);
            }
        } else {
            // The working copy paints the texture, so it is given this line's refreshed frame box
            // before the scanline fills run.
            RefreshFrame(false);
            copy.FrameBox() = GetFrameBox();
            if (m_fillMapping == 0) copy.FillTextureScanlines(dc);
            copy.FillPatternScanlines(dc, m_fillRgb, true);
        }
    }
    // Drawn after the fill so that it lies on top. The redraw mark suppresses the outline only for
    // a line embedded in another figure.
    if (m_outlineOn && (!m_redrawMark || !IsEmbedded())) copy.GetMesh().Draw(dc);
    if (!IsEmbedded()) UpdateHighlight(dc);
    if (HandlesActive()) DrawReferenceCross(dc);

    dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
}

void CLine::Render(vrk::IRenderer* renderer) {
    if (renderer == nullptr) return;
    // Comes before the dot test and the painting, at the detail that suits the renderer's current
    // scale.
    RenderTopology(RendererUnitsPerPixel(renderer), true); // fills only when filled
    // A figure small enough to be painted as a dot is finished here, in the stroke colour or,
    // without an outline, in the fill colour.
    if (RenderTinyAsDot(renderer, m_outlineOn ? m_strokeBrush.lbColor : m_fillRgb)) return;
    const PaintStyle paint = StrokePaintStyle();
    if (m_filled && !m_redrawMark) RenderFillD2D(renderer);
    if (m_outlineOn && (!m_redrawMark || !IsEmbedded())) renderer->StrokePath(CachedStrokePath(), paint);
}
