/*
 * Keeps a text figure's geometry, content and cached layout consistent while it is copied,
 * transformed, hit, dragged or given a new font. The cold part and the layout are made on first
 * write, and the const readers fall back to shared defaults without allocating. One process-wide
 * state names the text that owns the shared editor, so destroying the owner, copying over it or
 * clicking beside it has to detach, hide or end that editor. Transforms carry the laid glyphs
 * along with the mesh, while CopyFrom marks the layout as not current; IsSimpleLine then tells
 * whether the cached layout can still be drawn.
 */
#include "figures/text/CTextCad.h"

#include <cmath>
#include <typeinfo>

#include "figures/text/TextCold.h"
#include "geometry/CTVector.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

// The lambda runs once, on the first call, and the font lives until the process ends. Texts with a
// shared font therefore hold its address in m_font and never own it. Height and weight follow the
// stock system font; only the face and character set are fixed here.
const CFont& ProcessTextFont() {
    static const CFont font = [] {
        LOGFONT lf;
        const CFont system = CFont::Stock(SYSTEM_FONT);
        lf.lfHeight = system.logFont.lfHeight;
        lf.lfWeight = system.logFont.lfWeight;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfFaceName = "Times New Roman";
        CFont f;
        f.CreateFontIndirect(lf);
        return f;
    }();
    return font;
}

TextEditorState& SharedTextEditorState() {
    static TextEditorState state;
    return state;
}

void ResetTextEditorState() {
    TextEditorState& state = SharedTextEditorState();
    // The editor is reachable only through the host, so its escape callback has to go before the
    // state is wiped and the host pointer is lost.
    if (state.host != nullptr)
        if (TextEditorWindow* editor = state.host->ExistingEditor()) editor->SetEscapeCallback(nullptr);
    state = TextEditorState{};
}

bool IsTextEditing(const CTextCad* text) {
    return text != nullptr && text->IsEditing();
}

CTextCad::CTextCad() {
    m_className = "CTextCad";
    m_font = &ProcessTextFont();
    m_fontShared = true;
    m_strokeRgb = 0;
    m_outlineOn = true;
}

// The unique_ptr members cannot be copied by default, so they start empty and the assignment below
// makes this text's own copies.
CTextCad::CTextCad(const CTextCad& other) : CLine(other) {
    m_className = "CTextCad";
    *this = other;
}

CTextCad& CTextCad::operator=(const CTextCad& other) {
    if (this == &other) return *this;
    CLine::operator=(other);
    m_text = other.m_text;
    m_pending = other.m_pending ? std::make_unique<PendingTextContent>(*other.m_pending) : nullptr;
    // The layout is copied with its current flag, so the new text can draw it without laying out
    // again. CopyFrom differs: it takes no layout and clears the flag of the one already here.
    m_layout = other.m_layout ? std::make_unique<TextLayoutCache>(*other.m_layout) : nullptr;
    if (const TextCold* from = other.m_cold.get()) {
        TextCold& to = Cold();
        if (from->frame)
            Frame() = *from->frame;
        else
            to.frame.reset();
        to.heightVector = from->heightVector;
        to.frameDiagonal = from->frameDiagonal;
        to.rtf = from->rtf;
        to.charSizes = from->charSizes;
        to.rtfBeforeEdit = from->rtfBeforeEdit;
    } else if (m_cold) {
        // A fresh cold part drops the old frame, snapshot and own font in one step. m_font may
        // have pointed into the old part, so the font block has to stay after this line: each of
        // its branches sets m_font anew.
        m_cold = std::make_unique<TextCold>();
    }
    // Each text owns the fonts it uses: a font of the other's own is copied
    // into this text's own object.
    m_fontShared = other.m_fontShared;
    if (other.m_fontShared) {
        m_font = &ProcessTextFont();
    } else if (other.m_font != nullptr) {
        Cold().ownFont = *other.m_font;
        Cold().hasOwnFont = true;
        m_font = &Cold().ownFont;
    } else {
        m_font = nullptr;
    }
    m_boxScale = other.m_boxScale;
    m_refHeightPixels = other.m_refHeightPixels;
    m_invZoom = other.m_invZoom;
    m_frameSide = other.m_frameSide;
    m_hasRichContent = other.m_hasRichContent;
    m_editing = false; // only the editor's owner edits
    m_scaleWithBox = other.m_scaleWithBox;
    return *this;
}

CTextCad::~CTextCad() {
    TextEditorState& state = SharedTextEditorState();
    // The OK button's target is a separate pointer and may name this text even when another one
    // owns the editor, so it is cleared before the early return.
    if (state.okTarget == this) state.okTarget = nullptr;
    if (state.owner != this) return;
    if (state.host != nullptr) {
        if (TextEditorWindow* editor = state.host->ExistingEditor()) {
            // Focus goes back to the host while the editor is still visible, so that keyboard
            // input does not stay with a hidden window. The callback is dropped as well, because
            // it must not run for a text that no longer exists.
            if (editor->HasFocus()) state.host->FocusHost();
            editor->Show(false);
            editor->SetEscapeCallback(nullptr);
        }
        state.host->HideOkButton();
    }
    state.owner = nullptr;
}

CTextCad::TextCold& CTextCad::Cold() {
    if (!m_cold) m_cold = std::make_unique<TextCold>();
    return *m_cold;
}

// Never null: a text without a frame gets an empty one here, and a cold part with it. Code that
// only wants to know whether a frame exists must look at the cold part instead, as Clone does.
CRectangle& CTextCad::Frame() {
    TextCold& cold = Cold();
    if (!cold.frame) cold.frame = std::make_unique<CRectangle>();
    return *cold.frame;
}

CVector CTextCad::GetHeightVector() const {
    return m_cold ? m_cold->heightVector : CVector();
}

CVector CTextCad::GetFrameDiagonal() const {
    return m_cold ? m_cold->frameDiagonal : CVector();
}

const std::vector<CharSize>& CTextCad::GetCharSizes() const {
    static const std::vector<CharSize> none;
    return m_cold ? m_cold->charSizes : none;
}

// The returned reference may be the defaults object shared by all texts without a layout. Writers
// go through MutableLayout, which makes the text's own.
const TextLayoutCache& CTextCad::Layout() const {
    static const TextLayoutCache defaults;
    return m_layout ? *m_layout : defaults;
}

TextLayoutCache& CTextCad::MutableLayout() {
    if (!m_layout) m_layout = std::make_unique<TextLayoutCache>();
    return *m_layout;
}

void CTextCad::ClearLayoutCurrent() {
    if (m_layout) m_layout->current = false;
}

// The result is exactly a CTextCad. CopyFrom at the end repeats the content and sizing fields but
// does not touch the rectangle frame, so the frame has to be copied here.
std::unique_ptr<CFigure> CTextCad::Clone() const {
    auto copy = std::make_unique<CTextCad>();
    if (m_cold && m_cold->frame) copy->Frame().CopyFrom(*m_cold->frame);
    copy->m_text = m_text;
    copy->GetMesh().AssignFrom(GetMesh());
    if (HasPendingContent()) {
        copy->m_pending = std::make_unique<PendingTextContent>(*m_pending);
    } else if (m_hasRichContent) {
        // The source's own content, never the editor taken from an edit.
        copy->Cold().rtf = ContentSnapshot();
        copy->Cold().charSizes = ContentCharSizes();
        copy->m_hasRichContent = true;
    }
    copy->m_opacity = m_opacity;
    if (m_cold) copy->Cold().heightVector = m_cold->heightVector;
    copy->m_refHeightPixels = m_refHeightPixels;
    copy->m_scaleWithBox = m_scaleWithBox;
    copy->m_frameSide = m_frameSide;
    copy->m_boxScale = m_boxScale;
    copy->CopyFrom(*this);
    return copy;
}

// Any figure can be the source, but one that is not a text gives only its line part and leaves the
// words, editor and layout alone.
void CTextCad::CopyFrom(const CFigure& source) {
    CLine::CopyFrom(source);
    const auto* text = dynamic_cast<const CTextCad*>(&source);
    if (text == nullptr || text == this) return;
    // The content this text shows in the editor is replaced: the editor
    // lets it go without keeping it, and loads the new content when taken.
    TextEditorState& state = SharedTextEditorState();
    if (state.owner == this) {
        HideEditor();
        state.owner = nullptr;
    }
    m_text = text->m_text;
    m_pending = text->HasPendingContent() ? std::make_unique<PendingTextContent>(*text->m_pending) : nullptr;
    // The content ends up in one home only. Pending content wins and leaves this flag false; the
    // snapshot and its character sizes are taken only when the source has nothing pending.
    m_hasRichContent = false;
    if (!m_pending && text->m_hasRichContent) {
        Cold().rtf = text->ContentSnapshot();
        Cold().charSizes = text->ContentCharSizes();
        m_hasRichContent = true;
    }
    // A cold part is made only if one of the two texts has one. When just this text has it, the
    // source's default vector replaces the old height.
    if (text->m_cold || m_cold) Cold().heightVector = text->GetHeightVector();
    m_refHeightPixels = text->m_refHeightPixels;
    m_invZoom = text->m_invZoom;
    m_scaleWithBox = text->m_scaleWithBox;
    m_frameSide = text->m_frameSide;
    m_boxScale = text->m_boxScale;
    ClearLayoutCurrent();
}

// Pending content never equals loaded content, even with the same words, because both texts must
// be in the same state. The snapshots are compared last, so they are not built once a cheaper
// field differs.
bool CTextCad::SameContentAs(CFigure& other) {
    auto* text = dynamic_cast<CTextCad*>(&other);
    if (text == nullptr) return false;
    return m_text == text->m_text && m_refHeightPixels == text->m_refHeightPixels &&
           m_scaleWithBox == text->m_scaleWithBox && m_frameSide == text->m_frameSide &&
           m_boxScale == text->m_boxScale && HasPendingContent() == text->HasPendingContent() &&
           (!HasPendingContent() ||
            (m_pending->text == text->m_pending->text && m_pending->formatBytes == text->m_pending->formatBytes)) &&
           ContentSnapshot() == text->ContentSnapshot();
}

std::unique_ptr<CFigure> CTextCad::ReadFigure(ByteReader& file, CDC* dc) {
    return FromStream(file, dc);
}

void CTextCad::WriteFigure(CFigure& figure, ByteWriter& file, CDC*) {
    figure.Save(file);
}

// ---- Frame and geometry ---------------------------------------------------------

void CTextCad::OnCreateButtonDown(const CVector& point) {
    Frame().OnCreateButtonDown(point);
}

void CTextCad::OnCreateButtonUp(const CVector& point) {
    Frame().OnCreateButtonUp(point);
}

bool CTextCad::DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) {
    return Frame().DrawRubberBand(mode, dc, point);
}

void CTextCad::PreviewFramePoint(std::uint8_t flag, const CVector& point) {
    Frame().InputPointPreview(flag != 0, point);
}

// Order matters: the outline is rebuilt first, then the text's mesh and outline lists are copied
// from it, and Refresh runs on the new geometry. frameDiagonal comes from vertices 0 and 1, the
// ends of the baseline, so it is read only after the mesh has been replaced.
int CTextCad::UpdateFrame() {
    CRectangle& frame = Frame();
    frame.RebuildOutline();
    GetMesh().Assign(frame.GetMesh());
    OutlineList() = frame.GetOutlineA();
    m_outline2 = frame.GetOutlineB();
    Refresh();
    Cold().frameDiagonal = CVector::Sub(GetMesh().PointAt(1), GetMesh().PointAt(0));
    return 1;
}

CTextCad* CTextCad::ResetFrame() {
    Frame().ResetInput();
    OutlineList().clear();
    m_outline2.clear();
    return this;
}

void CTextCad::ApplyTransform() {
    CLine::ApplyTransform();
    // Anchors and origin go through the same transform as the mesh. If the origin stayed behind,
    // IsSimpleLine would find it away from vertex 0 and refuse the layout after every move.
    if (m_layout && m_layout->valid) {
        for (LaidGlyph& glyph : m_layout->glyphs) glyph.anchor.MulTransformProjective(glyph.anchor);
        m_layout->origin.MulTransformProjective(m_layout->origin);
        m_layout->moved = true;
    }
}

// The frame is turned as well as the mesh, because UpdateFrame copies the frame's mesh over the
// text's and would otherwise undo the rotation.
void CTextCad::RotateToward(int axis, CVector unused, CVector target) {
    CLine::RotateToward(axis, unused, target);
    Frame().RotateToward(axis, unused, target);
    Refresh();
}

void CTextCad::AfterTransform(CDC* dc) {
    CFigure::AfterTransform(dc);
}

// More than a query: a miss clears the selection and, if this text owns the editor, ends the edit
// or hides the editor. Another text's editor is left alone. When the line test already hits, the
// selection fields stay as that test left them.
bool CTextCad::HitTest(CVector point) {
    Refresh();
    if (CLine::HitTest(point)) return true;
    const CAABB& box = m_box;
    // The point is moved to the box's top depth, so that x and y decide the box test and a click
    // anywhere inside the frame counts.
    point.z = box.max.z;
    if (box.Contains(point)) {
        m_selected = 1;
        m_selectState = 1;
        SetReferencePoint(box.Center());
        return true;
    }
    if (OwnsEditor()) {
        if (m_editing)
            EndEdit();
        else
            OwnEditor()->Show(false);
    }
    m_selected = 0;
    m_selectState = 3;
    return false;
}

// The same test and the same effect on the editor as HitTest, but the selection fields are not set
// here.
bool CTextCad::HitTestOutline(CVector point) {
    Refresh();
    if (CLine::HitTestOutline(point)) return true;
    const CAABB& box = m_box;
    point.z = box.max.z;
    if (box.Contains(point)) return true;
    if (OwnsEditor()) {
        if (m_editing)
            EndEdit();
        else
            OwnEditor()->Show(false);
    }
    return false;
}

void CTextCad::BeginEditAt(const CVector& point) {
    if (HitTestOutline(point) && m_hasRichContent) beginEdit();
}

CPoint CTextCad::ApplyFont(CDC*, const LOGFONT&, COLORREF, const CharFormat& format) {
    if (m_hasRichContent) {
        if (TextEditorWindow* editor = acquireRich()) {
            RichTextDocument& doc = editor->Document();
            int start = 0, end = 0;
            doc.GetSel(start, end);
            // A hidden editor formats the whole text, whatever was selected. A visible one keeps a
            // real selection, but a bare caret goes to the end. With 12 characters, hidden gives 0
            // to 12, and a visible caret at 5 gives 12 to 12.
            if (start == end || !editor->IsVisible()) {
                const int n = doc.GetTextLength();
                if (editor->IsVisible())
                    doc.SetSel(n, n);
                else
                    doc.SetSel(0, n);
            }
            doc.SetSelectionCharFormat(format);
        }
    }
    // This runs even for a text without content. The size is mapped to the screen as a vector
    // along x, and subtracting the mapped origin removes the view's offset. If the size lands at
    // (312, 416) and the origin at (300, 400), the differences are 12 and 16 and the reference
    // height is 20 pixels, also in a rotated view.
    Cold().heightVector = CVector(format.yHeight, 0, 0, 1);
    const CPoint a = Cold().heightVector.ToScreenPoint();
    const CPoint o = CVector(0, 0, 0).ToScreenPoint();
    const double dx = double(a.x) - o.x, dy = double(a.y) - o.y;
    m_refHeightPixels = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    return {0, 0};
}

void CTextCad::SetStrokeColor(COLORREF colour) {
    SetColors(nullptr, colour, m_fillRgb);
}

void CTextCad::SetFillColor(CDC*, COLORREF) {}

bool CTextCad::IsSimpleLine() {
    // The exact type is compared, so a class derived from CTextCad never takes this shortcut.
    if (typeid(*this) != typeid(CTextCad)) return false;
    if (m_editing || !(m_hasRichContent || HasPendingContent()) || IsEditing()) return false;
    const TextLayoutCache& layout = Layout();
    if (!layout.current || !layout.valid || layout.glyphs.empty()) return false;
    if (GetMesh().GetVertexCount() <= 3) return false;
    const CVertex* v0 = GetMesh().GetVertex(0);
    const CVertex* v1 = GetMesh().GetVertex(1);
    const CVertex* v3 = GetMesh().GetVertex(3);
    if (v0 == nullptr || v1 == nullptr || v3 == nullptr) return false;
    const CVector p0 = v0->GetPosition(), p1 = v1->GetPosition(), p3 = v3->GetPosition();
    auto distance = [](const CVector& a, const CVector& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    // The layout must still start at frame vertex 0, within 0.001 units.
    if (distance(p0, layout.origin) > 0.001) return false;
    // Text that scales with its box needs no size check. Otherwise each side may differ by half a
    // percent from the laid-out one: for a layout 200 wide, a side of 200.8 gives 0.004 and
    // passes, while 202 gives 0.01 and asks for a new layout. Rotation keeps the lengths and so
    // keeps the layout.
    if (m_scaleWithBox || !(layout.frameWidth > 0) || !(layout.frameHeight > 0)) return true;
    return std::fabs(distance(p1, p0) / layout.frameWidth - 1) <= 0.005 &&
           std::fabs(distance(p3, p0) / layout.frameHeight - 1) <= 0.005;
}

CAABB CTextCad::GetBoundingBox() {
    // A copy is grown, so m_box keeps the plain box that the hit tests use.
    CAABB box = m_box;
    const TextLayoutCache& layout = Layout();
    if (layout.current && layout.valid && layout.pixelsPer100 > 0) {
        const double s = m_boxScale > 0 ? m_boxScale : 1.0;
        // Glyph heights are device pixels; the mapping probe turns them into
        // logical units.
        const Probe& p = layout.viewProbe;
        const double devicePerLogical = std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y)) / 1000.0;
        // Both fallbacks to 1 avoid a zero scale or a division by zero. With probe points 500
        // pixels apart the mapping is 0.5 pixels per unit; with pixelsPer100 at 100 and a box
        // scale of 1, k is 2. A glyph height of -16 then gives w = 32, and an anchor at (10, 20)
        // extends the box from (-22, -12) to (74, 84).
        const double k = 100.0 / layout.pixelsPer100 * s / (devicePerLogical > 0 ? devicePerLogical : 1.0);
        for (const LaidGlyph& glyph : layout.glyphs) {
            const double w = std::abs(glyph.font.lfHeight) * k;
            const CVector& a = glyph.anchor;
            box.Update(CVector(a.x - w, a.y - w, a.z));
            box.Update(CVector(a.x + 2 * w, a.y + 2 * w, a.z));
        }
    }
    return box;
}

void CTextCad::DrawSelection(CDC* dc) {
    if (IsFigureHighlighted(this)) DrawHighlight(dc);
}

bool CTextCad::IsPlainText() {
    return typeid(*this) == typeid(CTextCad);
}

// Each call changes the geometry by the step between the two points, so successive calls add up.
// Without a device context the figure still moves and only the outline drawing is skipped.
void CTextCad::DragPreview(int, CDC* dc, CVector from, CVector to) {
    const bool handleDrag = m_highlightState == 4 || m_selectState == 2;
    int rop = 0;
    CPen oldPen;
    CBrush oldBrush;
    if (dc != nullptr) {
        oldPen = dc->SelectObject(MakeStrokePen());
        CBrush brush;
        brush.CreateSolidBrush(m_fillRgb);
        oldBrush = dc->SelectObject(brush);
        // Drawing the same outline twice in this mode restores the picture. The first pass below
        // therefore erases the outline left by the previous step, and the pass after the change
        // shows the new one.
        rop = dc->SetROP2(R2_NOTXORPEN);
    }
    auto drawOutline = [&] {
        if (dc == nullptr) return;
        m_redrawMark = 1;
        CLine::Draw(dc);
        m_redrawMark = 0;
    };
    drawOutline();
    const CVector delta = CVector::CopyDiff(from, to);
    if (handleDrag) {
        switch (m_transformMode) {
        case 4:
            CLine::RotateToward(-1, from, to);
            break;
        case 5:
            DrawTransformHandles(dc, from, to);
            break;
        case 1:
            ScaleByHandle(2, from, to);
            break;
        case 2:
            ScaleByHandle(1, from, to);
            break;
        default:
            ScaleByHandle(-1, from, to);
            break;
        }
    } else {
        const CVector move = DragMove(delta);
        CTVector builder;
        // The shift is built from the identity on a pushed transform, so the caller's transform
        // does not mix in. ApplyTransform has to run before the pop, and it takes the laid glyphs
        // along.
        builder.PushTransform();
        builder.IdentityTransform();
        builder.Translate(move);
        builder.Apply();
        ApplyTransform();
        builder.PopTransform();
    }
    if (m_transformMode != 5 || !handleDrag) drawOutline();
    // The mode and both drawing objects go back, so later drawing on this device context is not
    // affected by the preview.
    if (dc != nullptr) {
        dc->SetROP2(rop);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
}
