// Copies of figures: what travels with CopyFrom (and so with Clone, the copy
// constructor and AssignFrom), Append, the style copies, and the one place
// where a figure's fill pixels change.
#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"
#include "mesh/NotedGeometry.h"

namespace {

// The cold members that both the full copy and the style copy take: the
// fade and the drag.
template <class Members>
void CopyFadeAndDrag(Members& to, const Members& from) {
    to.fadeStart = from.fadeStart;
    to.fadeEnd = from.fadeEnd;
    to.fadeValue = from.fadeValue;
    to.fadeOpacity = from.fadeOpacity;
    to.fadeGuide = from.fadeGuide;
    to.dragEnd = from.dragEnd;
    to.dragVector = from.dragVector;
}

} // namespace

// What travels, in this order: marks and record words; id, layer, names,
// class name and text; style; drag and parameters; opacity and fade; fill
// settings (the fill parameter and the record's highlight flag too: both are
// in the record, so a copy writes the same record); outline lists; fill rule, stroke recipe and heads; clip figures,
// frame points and boxes; fill pixels; the mesh (a deep copy). Everything else
// stays: reference points, selection, hit and input state, handles, caches,
// constraints, links, observers and the serial.
void CFigure::CopyFrom(const CFigure& source) {
    CopyFromHolding(source, false);
}

void CFigure::CopyFromHolding(const CFigure& source, bool holdsWaitingMesh) {
    if (&source == this) return;
    CopyAllButGeometry(source);
    if (holdsWaitingMesh && source.m_meshPending && !source.m_buildPending && !m_buildPending &&
        m_clipFigures.empty()) {
        // What Assign would leave of this mesh before its elements (the
        // source's mesh holds none: it waits, or it is a new one), the
        // elements left to wait.
        m_outline2 = source.m_outline2;
        if (source.m_mesh && !source.m_mesh->IsFresh()) EnsureMeshObject();
        if (m_mesh) m_mesh->AssignEmpty(source.m_mesh ? *source.m_mesh : EmptyMesh());
        m_meshPending = 1;
        if (source.m_outlinePending) {
            DeferOutline();
        } else {
            DropOutline();
            m_outlineList = source.m_outlineList;
        }
        ReleaseMeshObject();
        // As a mesh assigned now would: what keeps projected outlines looks again.
        vertex_geometry::NoteChange();
        return;
    }
    OutlineList() = source.OutlineList();
    m_outline2 = source.m_outline2;
    GetMesh().Clear();
    GetMesh().Assign(source.GetMesh());
}

void CFigure::TakeGeometry(CFigure& source) {
    if (&source == this) return;
    TakeGeometry(source, source.GetMesh().CanHandOver());
}

void CFigure::TakeGeometry(CFigure& source, bool handOver) {
    if (&source == this) return;
    OutlineList() = std::move(source.OutlineList());
    m_outline2 = std::move(source.m_outline2);
    source.OutlineList().clear();
    source.m_outline2.clear();
    GetMesh().Clear();
    GetMesh().AssignTaking(source.GetMesh(), handOver);
}

void CFigure::CopyWithoutGeometry(const CFigure& source) {
    if (&source == this) return;
    CopyAllButGeometry(source);
    OutlineList().clear();
    m_outline2.clear();
    GetMesh().AssignEmpty(source.GetMesh());
}

void CFigure::CopyAllButGeometry(const CFigure& source) {
    m_embedded = source.m_embedded;
    m_recordWord = source.m_recordWord;
    m_savedFlag = source.m_savedFlag;
    m_filled = source.m_filled;

    m_id = source.m_id;
    m_className = source.m_className;
    m_groupSelected = source.m_groupSelected;

    CopyPenAndColours(source);

    // The cold members that travel, only where either figure has them.
    if (RareMembers* rare = RareToCopy(source)) {
        const RareMembers& from = source.Rare();
        rare->auxText = source.AuxText();
        rare->names = from.names;
        rare->params = from.params;
        rare->fillImageFile = from.fillImageFile;
        CopyFadeAndDrag(*rare, from);
    } else {
        m_sharedAuxText = source.m_sharedAuxText;
    }

    m_picked = source.m_picked;
    m_opacity = source.m_opacity;
    m_rotation = source.m_rotation;
    m_fadeKind = source.m_fadeKind;

    m_ignoreHandles = source.m_ignoreHandles;
    m_fillMapping = source.m_fillMapping;
    m_fillKind = source.m_fillKind;
    m_fillParam = source.m_fillParam;
    m_layer = source.m_layer;
    m_highlightState = source.m_highlightState;
    m_suppressHighlight = source.m_suppressHighlight;

    m_fillRule = source.m_fillRule;
    m_strokeRecipe.Assign(source.m_strokeRecipe);
    m_isConnector = source.m_isConnector;
    m_startHead = source.m_startHead;
    m_hidden = source.m_hidden;
    m_locked = source.m_locked;
    m_endHead = source.m_endHead;

    m_clipFigures.clear();
    for (CFigure* clip : source.m_clipFigures) AddClipReference(clip);
    // Frame points exist where a figure made or is to make them.
    if (m_frame || m_gripsPending || source.m_frame || source.m_gripsPending) FramePoints() = source.FramePoints();
    if (m_frame || source.m_frame) FrameBox() = source.GetFrameBox();
    m_box = source.m_box;

    // A source without pixels leaves none here either: the copy shows what
    // the source shows.
    CopyFillPixelsFrom(source);
}

std::unique_ptr<CFigure> CFigure::Clone() const {
    auto copy = std::make_unique<CFigure>();
    copy->CopyFrom(*this);
    return copy;
}

void CFigure::AssignFrom(const CFigure& source) {
    CopyFrom(source);
}

void CFigure::Append(const CFigure& other) {
    if (&other == this) {
        // Appending to itself doubles the lists and the mesh, from a copy.
        const std::vector<CVector> outline = OutlineList(), outline2 = m_outline2, frame = FramePoints();
        const std::vector<CFigure*> clips = m_clipFigures;
        const CMesh mesh(GetMesh());
        OutlineList().insert(OutlineList().end(), outline.begin(), outline.end());
        m_outline2.insert(m_outline2.end(), outline2.begin(), outline2.end());
        for (CFigure* clip : clips) AddClipReference(clip);
        FramePoints().insert(FramePoints().end(), frame.begin(), frame.end());
        GetMesh().Append(mesh);
        return;
    }
    OutlineList().insert(OutlineList().end(), other.OutlineList().begin(), other.OutlineList().end());
    m_outline2.insert(m_outline2.end(), other.m_outline2.begin(), other.m_outline2.end());
    for (CFigure* clip : other.m_clipFigures) AddClipReference(clip);
    const std::vector<CVector>& otherFrame = other.FramePoints();
    FramePoints().insert(FramePoints().end(), otherFrame.begin(), otherFrame.end());
    m_box = other.m_box;
    FrameBox() = other.GetFrameBox();
    GetMesh().Append(other.GetMesh());
}

// Fill colour, stroke brush and its plain copy, by-layer and CMYK flags and values, the shared
// dashes, pen style and width.
void CFigure::CopyPenAndColours(const CFigure& source) {
    m_fillRgb = source.m_fillRgb;
    m_strokeBrush = source.m_strokeBrush;
    m_strokeRgb = source.m_strokeRgb;
    m_byLayerFlags = source.m_byLayerFlags;
    m_cmykFlags = source.m_cmykFlags;
    m_strokeCmyk = source.m_strokeCmyk;
    m_fillCmyk = source.m_fillCmyk;
    m_dashes = source.m_dashes;
    m_penStyle = source.m_penStyle;
    m_penWidth = source.m_penWidth;
}

void CFigure::CopyStyle(const CFigure& other) {
    m_filled = other.m_filled;
    CopyPenAndColours(other);
    m_opacity = other.m_opacity;
    m_layer = other.m_layer;
    m_fillRule = other.m_fillRule;
}

void CFigure::CopyStyleAndOutline(const CFigure& other) {
    if (&other == this) return;
    OutlineList() = other.OutlineList();
    m_outline2 = other.m_outline2;
    m_opacity = other.m_opacity;
    m_fadeKind = other.m_fadeKind;
    m_fillKind = other.m_fillKind;
    m_fillParam = other.m_fillParam;
    m_fillMapping = other.m_fillMapping;
    CopyPenAndColours(other);
    if (RareMembers* rare = RareToCopy(other)) {
        CopyFadeAndDrag(*rare, other.Rare());
    }
    m_picked = other.m_picked;
}

// ---- Fill pixels -------------------------------------------------------------------

void CFigure::SetFillPixelArray(FillPixelArray* pixels, int rows, int cols, bool fromFillImage) {
    FillPixelsRelease(*this);
    m_fillPixels = pixels;
    m_fillRows = pixels != nullptr ? rows : 0;
    m_fillCols = pixels != nullptr ? cols : 0;
    m_fillRevision = NextRevision();
    if (!fromFillImage) ResetRare(&RareMembers::fillImage);
}

namespace {

// rows x cols texels when both are positive and the product fits; else -1.
long long TexelCount(int rows, int cols) {
    if (rows <= 0 || cols <= 0) return -1;
    return static_cast<long long>(rows) * static_cast<long long>(cols);
}

} // namespace

bool CFigure::ReplaceFillPixels(std::unique_ptr<FillPixelArray> pixels, int rows, int cols, bool fromFillImage) {
    if (pixels == nullptr) {
        SetFillPixelArray(nullptr, 0, 0, fromFillImage);
        return true;
    }
    const long long n = TexelCount(rows, cols);
    if (n < 0 || pixels->size() < static_cast<unsigned long long>(n)) {
        SetFillPixelArray(nullptr, 0, 0, fromFillImage);
        return false;
    }
    SetFillPixelArray(pixels.release(), rows, cols, fromFillImage);
    FillPixelsIntern(*this);
    return true;
}

void CFigure::CopyFillPixelsFrom(const CFigure& source) {
    const long long n = TexelCount(source.m_fillRows, source.m_fillCols);
    if (source.m_fillPixels == nullptr || n < 0 || source.m_fillPixels->size() < static_cast<unsigned long long>(n)) {
        if (m_fillPixels != nullptr) SetFillPixelArray(nullptr, 0, 0, false);
        return;
    }
    m_fillKeyColor = source.m_fillKeyColor;
    if (source.m_fillPixels == m_fillPixels && m_fillRows == source.m_fillRows && m_fillCols == source.m_fillCols)
        return; // already the same pooled array
    // A pooled array is shared as it is (its content equals what a copy would
    // hold); a private one is copied and the copy interned.
    FillPixelArray* shared = FillPixelRegistry::Instance().AddReference(source.m_fillPixels);
    if (shared != nullptr) {
        SetFillPixelArray(shared, source.m_fillRows, source.m_fillCols, false);
        return;
    }
    ReplaceFillPixels(std::make_unique<FillPixelArray>(*source.m_fillPixels), source.m_fillRows, source.m_fillCols);
}
