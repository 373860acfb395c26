// Drawing a text on a device context: keeping the shared editor placed and
// zoomed over the text that owns it, setting the editor up for a text that
// never had content, and the plain-string output after the text dialog.

#include <algorithm>
#include <cmath>

#include "figures/camera/CCAM.h"
#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "figures/text/TextCold.h"
#include "geometry/CTVector.h"
#include "geometry/perf_log.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/text_dialog.h"
#include "platform/text_editor.h"

namespace {

// The screen length of a drawing vector: the distance between its screen
// point and the origin's.
double ScreenLengthOf(const CVector& v) {
    // Taking away the origin's screen point cancels the pan of the view and leaves a pure length:
    // screen points (130, 40) and (100, 0) give 30 and 40, so 50.
    const CPoint a = v.ToScreenPoint();
    const CPoint o = CVector(0, 0, 0).ToScreenPoint();
    const double dx = double(a.x) - o.x, dy = double(a.y) - o.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Device y grows downward while the logical y of a frame grows upward, so a converted frame may
// arrive with top and bottom exchanged: {10, 200, 110, 150} becomes {10, 150, 110, 200}.
CRect Normalized(CRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

} // namespace

void CTextCad::Draw(CDC* dc) {
    draw3D(dc);
}

// Gives the upright screen rectangle of a possibly rotated frame and, through angle, the rotation
// in radians that was taken out. Too few vertices give an empty rectangle.
CRect CTextCad::ScreenFrameRect(double& angle) {
    angle = 0;
    const CVertex* v0 = GetMesh().GetVertex(0);
    const CVertex* v1 = GetMesh().GetVertex(1);
    if (v0 == nullptr || v1 == nullptr || GetMesh().GetVertex(2) == nullptr) return {};
    const CPoint s0 = v0->GetPosition().ToScreenPoint();
    const CPoint s1 = v1->GetPosition().ToScreenPoint();
    angle = -CVector(double(s1.x) - s0.x, double(s1.y) - s0.y, 0).Angle(false);
    // The frame turned back to upright on the screen, about the box centre.
    CLine upright;
    // The rotation is done on a copy, so asking for the rectangle never turns the figure itself.
    upright.CopyFrom(*this);
    upright.SetReferencePoint(m_box.Center());
    if (angle != 0) upright.Rotate(static_cast<float>(angle), 3);
    const CVertex* a = upright.GetMesh().GetVertex(0);
    const CVertex* c = upright.GetMesh().GetVertex(2);
    if (a == nullptr || c == nullptr) return {};
    // Vertices 0 and 2 are opposite corners, enough for an upright box. Taking minimum and maximum
    // makes the result independent of mirroring: (10, 20) and (110, 70) give left 10, top 70,
    // right 110, bottom 20.
    const CPoint p = a->GetPosition().ToScreenPoint(), q = c->GetPosition().ToScreenPoint();
    // Logical y points up: top is the larger y.
    return {std::min(p.x, q.x), std::max(p.y, q.y), std::max(p.x, q.x), std::min(p.y, q.y)};
}

CRect CTextCad::LogicalToHost(const CRect& logical) {
    // Without a host there is no device to convert for, and the rectangle goes back as it came,
    // not even normalized.
    TextEditorHost* host = SharedTextEditorState().host;
    if (host == nullptr) return logical;
    CRect r = logical;
    if (auto dc = host->PreparedDC()) dc->LPtoDP(&r);
    return Normalized(r);
}

// Each draw first brings the shared editor in line with this text, in one of three ways: follow a
// changed zoom, follow the frame at the same zoom, or set the editor up for a text without
// content. Only then is anything painted, and the laid text only if the editor is not showing it.
void CTextCad::draw3D(CDC* dc) {
    PerfScope scope("text.draw3D");
    m_outlineOn = true;
    const float zoom = GetZoomScale();
    float invZoom = zoom != 0 ? 1.0f / zoom : 1.0f;
    double angle = 0;
    const CRect frame = ScreenFrameRect(angle);
    const bool hasContent = m_hasRichContent || HasPendingContent();
    bool zoomFollowed = false;
    bool initialised = false;

    // The exact comparison works because m_invZoom was stored from this same expression, so an
    // unchanged zoom compares equal. IsEditing implies that this text owns an existing editor,
    // which is why OwnEditor is used without a null test.
    if (hasContent && invZoom != m_invZoom && IsEditing()) {
        // The zoom changed during the edit: the editor follows the frame and
        // every character keeps its size on the screen, relative to the others.
        TextEditorWindow* editor = OwnEditor();
        RichTextDocument& doc = editor->Document();
        editor->Show(true);
        editor->Move(LogicalToHost(frame));
        // With a reference height of 40 and a present one of 60 the ratio is 1.5, and a character
        // of 480 becomes 720. A missing reference, a zero or a non-finite ratio leaves the sizes
        // alone.
        const double now = ScreenLengthOf(GetHeightVector());
        const double ratio = m_refHeightPixels > 0 ? now / m_refHeightPixels : 1.0;
        if (ratio > 0 && std::isfinite(ratio) && ratio != 1.0)
            ForEachCharacter(doc, [ratio](int, CharFormat& f) {
                f.dwMask = CFM_SIZE;
                f.yHeight = static_cast<std::int32_t>(f.yHeight * ratio);
                return true;
            });
        // The present height becomes the new reference, otherwise the next zoom step would apply
        // this ratio a second time.
        if (now > 0) m_refHeightPixels = static_cast<float>(now);
        doc.SetSel(-1, -1);
        editor->Invalidate();
        // IsEditing looks at ownership and visibility, not at m_editing, so the editor can be
        // visible with no edit running. It is hidden again here, and the laid text is then drawn
        // in this same pass.
        if (!m_editing)
            editor->Show(false);
        else
            positionOkButton();
        MutableLayout().referenceScale = ScreenLengthPer100();
        zoomFollowed = true;
    } else if (hasContent && IsEditing()) {
        TextEditorWindow* editor = OwnEditor();
        editor->Move(LogicalToHost(frame));
        editor->SetFocus();
        if (m_editing) positionOkButton();
    } else if (!hasContent && SharedTextEditorState().host != nullptr) {
        PerfScope init("text.init");
        // If no editor can be had, InitEditor leaves m_hasRichContent false, the block below is
        // skipped and the next draw tries again.
        InitEditor(LogicalToHost(frame));
        if (TextEditorWindow* editor = OwnEditor(); editor != nullptr && m_hasRichContent) {
            RichTextDocument& doc = editor->Document();
            doc.SetSel(0, -1);
            doc.SetParaFormat(DefaultTextParagraph());
            doc.SetSel(-1, -1);
            doc.SetDefaultCharFormat(DefaultTextCharacters("Segoe UI", 480));
            Cold().heightVector = CVector(480, 0, 0);
            m_refHeightPixels = static_cast<float>(ScreenLengthOf(Cold().heightVector));
            editor->SetFocus();
            invZoom = 1.0f;
            // Cleared before beginEdit, which applies the box scale and keeps the snapshot for a
            // cancel only when no edit is marked as running.
            m_editing = false;
            if (doc.GetTextLength() == 0)
                beginEdit();
            else
                editor->Show(false);
            MutableLayout().referenceScale = TextReferenceScale();
            initialised = true;
        }
    }

    if (dc != nullptr && IsFigureHighlighted(this)) DrawHighlight(dc);
    // Asked again here because the branches above may have shown or hidden the editor.
    const bool editing = IsEditing();
    // While the editor shows the text, nothing more is drawn.
    if (!editing && dc != nullptr) DrawLaidText(dc, frame, angle, zoomFollowed);
    // A zoom change outside an edit is deliberately not recorded: the first draw of a later edit
    // still sees the difference and rescales the characters.
    if (initialised || zoomFollowed || editing) m_invZoom = invZoom;
}

void CTextCad::DrawLaidText(CDC* dc, const CRect& frame, double angle, bool zoomFollowed) {
    CVector v0, v1, v3;
    if (!FrameCorners(v0, v1, v3)) return;
    CRect device = frame;
    dc->LPtoDP(&device);
    // The layout takes a device rectangle, and it can end without a current result or without
    // glyphs; then nothing is painted and the map mode is still untouched.
    LayOut(dc, Normalized(device), zoomFollowed);
    const TextLayoutCache& L = Layout();
    if (!L.current || L.glyphs.empty()) return;

    // Three points, the origin and 1000 units along each axis, capture a whole mapping. This one
    // must be taken before SetMapMode and the editor's after it, since the two are compared to
    // carry positions across.
    Probe viewProbe{CPoint{0, 0}, CPoint{1000, 0}, CPoint{0, 1000}};
    dc->LPtoDP(viewProbe.data(), 3);
    const int oldMode = dc->SetMapMode(L.editorMapMode);
    Probe editorProbe{CPoint{0, 0}, CPoint{1000, 0}, CPoint{0, 1000}};
    dc->LPtoDP(editorProbe.data(), 3);

    MapAnchors(viewProbe, editorProbe);
    // Fonts take their rotation in tenths of a degree: an angle of -pi/6 gives 300.
    const double tenths = -angle * 1800 / 3.14159265358979;
    BuildGlyphFonts(tenths);

    // A frame whose orientation on the screen is the opposite of the one it
    // had at its first layout is mirrored: its glyphs are drawn as outlines.
    double d[3][2];
    const CVector* corners[3] = {&v0, &v1, &v3};
    for (int i = 0; i < 3; ++i) {
        const CPoint s = corners[i]->ToScreenPoint();
        ProbeToDevice(viewProbe, s.x, s.y, d[i][0], d[i][1]);
    }
    // The cross product of the two frame edges in device space; only its sign counts. Edges (100,
    // 0) and (0, -50) give -5000, which a m_frameSide of -1 turns positive, so the text is not
    // mirrored.
    const double m = ((d[1][0] - d[0][0]) * (d[2][1] - d[0][1]) - (d[1][1] - d[0][1]) * (d[2][0] - d[0][0])) *
                     m_frameSide;
    MutableLayout().drawnMirrored = m < 0;
    if (m < 0) {
        DrawGlyphOutlines(dc, viewProbe, editorProbe);
    } else {
        const CFont oldFont = dc->GetCurrentFont();
        // The output points are baseline positions, so characters of different sizes in one line
        // stand on a common line.
        const unsigned oldAlign = dc->SetTextAlign(TA_BASELINE);
        const int oldBk = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldText = dc->GetTextColor(), oldBkColour = dc->GetBkColor();
        for (std::size_t i = 0; i < L.glyphs.size() && i < L.fonts.size(); ++i) {
            const LaidGlyph& g = L.glyphs[i];
            // Line breaks, spaces and NUL leave no ink.
            if (g.ch == 0 || g.ch == ' ' || g.ch == '\r' || g.ch == '\n' || !L.fonts[i]) continue;
            dc->SelectObject(*L.fonts[i]);
            dc->SetTextColor(g.colour);
            dc->SetBkColor(g.colour);
            dc->TextOut(g.outputPoint.x, g.outputPoint.y, std::string(1, g.ch));
        }
        dc->SelectObject(oldFont);
        dc->SetTextAlign(oldAlign);
        dc->SetBkMode(oldBk);
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBkColour);
    }
    // SetMapMode returns 0 on failure, when there is no earlier mode to put back. This comes after
    // the painting because the output points belong to the editor's mode.
    if (oldMode != 0) dc->SetMapMode(oldMode);
}

// acquireRich makes this text the owner, first letting the previous owner save its content, so the
// document can be emptied here. The flag is set last, only once an editor is really there.
void CTextCad::InitEditor(const CRect& rect) {
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return; // nothing before there is a view
    editor->Document().SetWindowText("");
    editor->Move(rect);
    SetEditorDpiZoom(editor, 1);
    m_hasRichContent = true;
}

// Stores the string and turns the frame into an upright rectangle over the refreshed box. Painting
// is optional: with a null dc the text and the frame are updated all the same.
void CTextCad::ApplyPlainText(const std::string& text, CDC* dc) {
    m_text = text;
    Refresh();
    const CAABB box = m_box;
    const CVector lo = box.min, hi = box.max;
    if (dc != nullptr) {
        CTVector builder;
        // Camera and transform are saved and set to identity while the box is converted and
        // painted. Both must be popped in reverse order, so no return may be added in between.
        builder.PushCamera();
        builder.IdentityCamera();
        builder.ResetCamera();
        builder.ApplyCompose();
        builder.PushTransform();
        builder.IdentityTransform();
        builder.Apply();
        const CPoint a = lo.ToScreenPoint(), b = hi.ToScreenPoint();
        CRect r{a.x, a.y, b.x, b.y};
        CBrush white;
        white.CreateSolidBrush(0xFFFFFF);
        const CBrush oldBrush = dc->SelectObject(white);
        dc->Rectangle(CRect{r.left - 5, r.top + 5, r.right + 5, r.bottom - 5});
        if (m_font != nullptr) {
            const CFont oldFont = dc->SelectObject(*m_font);
            dc->DrawText(m_text, &r, DT_WORDBREAK | DT_NOCLIP);
            dc->SelectObject(oldFont);
        } else {
            dc->DrawText(m_text, &r, DT_WORDBREAK | DT_NOCLIP);
        }
        dc->SelectObject(oldBrush);
        builder.PopTransform();
        builder.PopCamera();
    }
    Frame() = CRectangle(lo, hi);
    GetMesh().Assign(Frame().GetMesh());
    m_outlineOn = false;
    m_fillKeyColor = 0xFFFFFF;
}

void CTextCad::EditContent(CDC* dc) {
    // The dialog works on a copy, so a dialog that reports false leaves the text and its frame
    // unchanged.
    std::string text = m_text;
    if (ShowTextDialog(text)) ApplyPlainText(text, dc);
}
