// In-place editing: the shared editor, how a text takes it (loading its
// content) and gives it up (keeping its content), how an edit starts, ends
// and is cancelled, and how the frame grows to the typed content.

#include <algorithm>
#include <cmath>
#include <utility>

#include "figures/text/CTextCad.h"
#include "figures/text/TextCold.h"
#include "geometry/perf_log.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

namespace {

TextEditorWindow* ExistingEditor() {
    TextEditorHost* host = SharedTextEditorState().host;
    return host != nullptr ? host->ExistingEditor() : nullptr;
}

// Device pixels of the host per logical unit of its prepared device context.
double HostPixelsPerLogical() {
    TextEditorHost* host = SharedTextEditorState().host;
    if (host == nullptr) return 1.0;
    const std::unique_ptr<CDC> dc = host->PreparedDC();
    if (!dc) return 1.0;
    // The long probe keeps the fraction that integer device points would lose: at 0.0264 pixels
    // per unit it measures 264 and gives 0.0264, where a single unit would come out as 0. A zero
    // length falls back to 1.
    CPoint p[2] = {{0, 0}, {10000, 0}};
    dc->LPtoDP(p, 2);
    const double d = std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y)) / 10000.0;
    return d > 0 ? d : 1.0;
}

void RunOkButton() {
    if (CTextCad* text = SharedTextEditorState().okTarget) text->EndEdit();
}

} // namespace

// The old owner is released while the old host is still in the state, because saving its content
// goes through that host's editor. Only then is the state reset, which also drops the owner and
// the button's target.
void CTextCad::SetParentWindow(TextEditorHost* host) {
    TextEditorState& state = SharedTextEditorState();
    if (state.host == host) return;
    if (state.owner != nullptr) state.owner->ReleaseEditor();
    state = TextEditorState{};
    state.host = host;
}

TextEditorHost* CTextCad::ParentWindow() {
    return SharedTextEditorState().host;
}

TextEditorWindow* CTextCad::SharedEditor() {
    return ExistingEditor();
}

CTextCad* CTextCad::ActiveText() {
    return SharedTextEditorState().owner;
}

// Both tests are needed: acquireRich records the owner before it asks the host for an editor, and
// the host may have none to give.
bool CTextCad::OwnsEditor() const {
    return SharedTextEditorState().owner == this && ExistingEditor() != nullptr;
}

// True while the owned editor is on the screen. m_editing is a separate flag, set slightly earlier
// at the start of an edit, and the two can differ for a moment.
bool CTextCad::IsEditing() const {
    return OwnsEditor() && ExistingEditor()->IsVisible();
}

TextEditorWindow* CTextCad::OwnEditor() const {
    return OwnsEditor() ? ExistingEditor() : nullptr;
}

void CTextCad::RequestRedraw() {
    if (TextEditorHost* host = SharedTextEditorState().host) host->FullRedraw();
}

// Makes this text the owner of the shared editor and loads its content, or returns null if there
// is no host or editor. Pending content wins over the stored snapshot; a text with neither gets an
// empty document.
TextEditorWindow* CTextCad::acquireRich() {
    TextEditorState& state = SharedTextEditorState();
    if (state.host == nullptr) return nullptr;
    // The present owner gets its editor back without a reload. Other methods call this freely in
    // mid-edit, and a reload would throw away what has been typed.
    if (state.owner == this)
        if (TextEditorWindow* editor = state.host->ExistingEditor()) return editor;
    PerfScope scope("text.acquire");
    // The previous owner must copy its content out before the document is overwritten below.
    if (state.owner != nullptr && state.owner != this) state.owner->ReleaseEditor();
    // Set before any loading, since LoadPendingContent reaches the editor through OwnEditor, which
    // answers only to the owner.
    state.owner = this;
    TextEditorWindow* editor = state.host->Editor();
    if (editor == nullptr) return nullptr;
    SetEditorDpiZoom(editor, 1);
    editor->SetEscapeCallback([this] { CancelEdit(); });
    if (HasPendingContent()) {
        LoadPendingContent();
        return editor;
    }
    RichTextDocument& doc = editor->Document();
    doc.SetWindowText("");
    if (m_hasRichContent && m_cold && !m_cold->rtf.empty()) {
        doc.LoadSnapshot(m_cold->rtf);
        RestoreCharSizes(doc, m_cold->charSizes);
    }
    doc.SetSel(-1, -1);
    return editor;
}

// The visitor gets a copy of each format and returns true to have its changes merged in. Returning
// false leaves the character as it is, so a visitor can also just read.
void CTextCad::ForEachCharacter(RichTextDocument& doc, const std::function<bool(int, CharFormat&)>& visit) {
    // Read and written in bulk: one format per character, changes applied
    // by runs; the selection is not touched.
    std::vector<CharFormat> formats = doc.GetCharFormats();
    bool changed = false;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        CharFormat f = formats[i];
        if (!visit(static_cast<int>(i), f)) continue;
        formats[i] = MergedCharFormat(formats[i], f);
        changed = true;
    }
    if (changed) doc.SetCharFormats(formats);
}

std::vector<CharSize> CTextCad::ReadCharSizes(RichTextDocument& doc) {
    // One slot per character of the document; the visitor's index runs over the formats, so this
    // relies on there being no more formats than characters.
    std::vector<CharSize> sizes(static_cast<std::size_t>(std::max(0, doc.GetTextLength())));
    ForEachCharacter(doc, [&](int i, CharFormat& f) {
        sizes[static_cast<std::size_t>(i)] = {f.yHeight, f.yOffset};
        return false;
    });
    return sizes;
}

void CTextCad::RestoreCharSizes(RichTextDocument& doc, const std::vector<CharSize>& sizes) {
    // Sizes are matched by position, so a different length makes the whole list meaningless: 12
    // sizes for 11 characters restore nothing.
    if (doc.GetTextLength() != static_cast<int>(sizes.size())) return;
    ForEachCharacter(doc, [&](int i, CharFormat& f) {
        const CharSize& size = sizes[static_cast<std::size_t>(i)];
        if (f.yHeight == size.height && f.yOffset == size.offset) return false;
        f.dwMask = CFM_SIZE | CFM_OFFSET;
        f.yHeight = size.height;
        f.yOffset = size.offset;
        return true;
    });
}

// Saves the content where acquireRich will find it again, then gives up ownership. A running edit
// ends here without CommitEditor, so the frame does not grow to the typed text.
void CTextCad::ReleaseEditor() {
    TextEditorState& state = SharedTextEditorState();
    if (state.owner != this) return;
    if (TextEditorWindow* editor = OwnEditor()) {
        if (m_editing) {
            HideEditor();
            ClearLayoutCurrent();
        }
        TextCold& cold = Cold();
        cold.rtf = GetRtf();
        cold.charSizes = ReadCharSizes(editor->Document());
        editor->Show(false);
    }
    if (state.host != nullptr) state.host->HideOkButton();
    // Cleared last: OwnEditor, GetRtf and HideEditor above all depend on this text still being the
    // owner.
    state.owner = nullptr;
}

void CTextCad::ApplyEditorDefaults() {
    TextEditorWindow* editor = OwnEditor();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    ParaFormat para;
    para.cbSize = 188;
    para.dwMask = PFM_ALL2;
    para.dxOffset = 50;
    int start = 0, end = 0;
    // A paragraph format applies to the selection, so everything is selected for a moment and the
    // user's selection is put back.
    doc.GetSel(start, end);
    doc.SetSel(0, -1);
    doc.SetParaFormat(para);
    doc.SetSel(start, end);
    CharFormat f;
    f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
    // Heights are in twips, twentieths of a point, so this is 10 points.
    f.yHeight = 200;
    f.bCharSet = DEFAULT_CHARSET;
    f.bPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    f.SetFace("Tahoma");
    doc.SetDefaultCharFormat(f);
}

void CTextCad::LoadPendingContent() {
    TextEditorWindow* editor = OwnEditor();
    if (editor == nullptr || !m_pending) return;
    // Moved out of the member, so the pending content is loaded only once; the local pointer keeps
    // it alive until the end.
    std::unique_ptr<PendingTextContent> pending = std::move(m_pending);
    RichTextDocument& doc = editor->Document();
    doc.SetWindowText("");
    // The defaults come before the text, so that characters without a format of their own start
    // from them.
    ApplyEditorDefaults();
    doc.SetWindowText(pending->text);
    ParaFormat para;
    doc.GetParaFormat(para);
    para.wNumbering = static_cast<std::uint16_t>(pending->numbering);
    para.dxStartIndent = pending->startIndent;
    para.dxRightIndent = pending->rightIndent;
    para.dxOffset = pending->offset;
    para.wAlignment = static_cast<std::uint16_t>(pending->alignment);
    // Formats and characters may differ in number: with 5 formats for 8 characters the last three
    // keep the defaults, and surplus formats are ignored.
    const int n = std::min(doc.GetTextLength(), static_cast<int>(pending->FormatCount()));
    ForEachCharacter(doc, [&](int i, CharFormat& f) {
        if (i >= n) return false;
        pending->Character(static_cast<std::size_t>(i)).CopyTo(f);
        return true;
    });
    doc.SetSel(0, -1);
    doc.SetParaFormat(para);
    doc.SetSel(-1, -1);
    m_hasRichContent = true;
    MutableLayout().referenceScale = TextReferenceScale();
}

// While this text owns the editor the live document is the truth; otherwise it is the snapshot
// kept at release, or an empty string if there is none.
std::string CTextCad::GetRtf() {
    if (TextEditorWindow* editor = OwnEditor()) return editor->Document().SaveSnapshot();
    return m_cold ? m_cold->rtf : std::string();
}

std::string CTextCad::ContentSnapshot() const {
    if (TextEditorWindow* editor = OwnEditor()) return editor->Document().SaveSnapshot();
    return m_cold ? m_cold->rtf : std::string();
}

std::vector<CharSize> CTextCad::ContentCharSizes() const {
    if (TextEditorWindow* editor = OwnEditor()) return ReadCharSizes(editor->Document());
    return GetCharSizes();
}

void CTextCad::beginEdit() {
    if (!m_hasRichContent) return;
    PerfScope scope("text.beginEdit");
    if (!m_editing) {
        // The box scale goes in before the snapshot is taken, so a cancel returns to the scaled
        // text. Both are skipped when an edit is already running, which keeps the first snapshot
        // as the one to go back to.
        ApplyBoxScale();
        Cold().rtfBeforeEdit = GetRtf();
    }
    m_editing = true;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) {
        m_editing = false;
        return;
    }
    // Repeated here because acquireRich returns early for the present owner and then sets neither
    // the zoom nor the callback.
    SetEditorDpiZoom(editor, 1);
    editor->SetEscapeCallback([this] { CancelEdit(); });
    editor->Show(true);
    positionOkButton();
    if (TextEditorHost* host = SharedTextEditorState().host) host->HideOkButton();
    editor->SetFocus();
    editor->Invalidate();
    RequestRedraw();
}

// Takes up an edit again with a given selection. Unlike beginEdit it takes no new snapshot, so a
// cancel still goes back to the one stored earlier.
void CTextCad::ResumeEdit(int start, int end) {
    if (!m_hasRichContent) return;
    m_editing = true;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) {
        m_editing = false;
        return;
    }
    editor->Document().SetSel(start, end);
    double angle = 0;
    editor->Move(LogicalToHost(ScreenFrameRect(angle)));
    editor->Show(true);
    positionOkButton();
    if (TextEditorHost* host = SharedTextEditorState().host) host->HideOkButton();
    editor->SetFocus();
    editor->Invalidate();
}

void CTextCad::positionOkButton() {
    TextEditorState& state = SharedTextEditorState();
    TextEditorWindow* editor = OwnEditor();
    if (editor == nullptr || state.host == nullptr) return;
    const CRect r = editor->WindowRect();
    state.okTarget = this;
    // The button is 64 wide and 24 high, 4 below the editor and flush with its right edge: a
    // window ending at (400, 300) puts it at 336, 304 to 400, 328.
    state.host->PlaceOkButton({r.right - 64, r.bottom + 4, r.right, r.bottom + 28}, &RunOkButton);
}

void CTextCad::EndEdit() {
    if (!m_editing) return;
    // Commit and fit must run before HideEditor, which clears m_editing: with the flag set,
    // CommitEditor measures the window as the user sees it instead of first resizing it to the
    // frame.
    CommitEditor();
    // The request to fit holds for one edit only, so it is cleared as it is read.
    if (std::exchange(m_fitAtEditEnd, false)) FitFrameToText();
    HideEditor();
    ClearLayoutCurrent();
    RequestRedraw();
}

void CTextCad::CancelEdit() {
    if (!m_editing) return;
    if (m_hasRichContent)
        if (TextEditorWindow* editor = acquireRich()) {
            const std::string before = m_cold ? m_cold->rtfBeforeEdit : std::string();
            // Only the content goes back; neither CommitEditor nor FitFrameToText runs on this
            // path, so the frame is not adapted to discarded typing.
            editor->Document().LoadSnapshot(before);
        }
    HideEditor();
    RequestRedraw();
}

void CTextCad::HideEditor() {
    TextEditorState& state = SharedTextEditorState();
    if (TextEditorWindow* editor = OwnEditor()) {
        // The focus moves to the host first, so that the keyboard is not left with a hidden
        // window. Ownership and content stay, and a later edit can go on without loading.
        if (editor->HasFocus() && state.host != nullptr) state.host->FocusHost();
        editor->Show(false);
    }
    if (state.owner == this && state.host != nullptr) state.host->HideOkButton();
    m_editing = false;
}

// Grows the frame until the widest word and the last line fit, first in width and then in height;
// it never shrinks it. Returns true if the frame changed. Text that scales with its box is left
// alone.
bool CTextCad::CommitEditor() {
    if (!m_hasRichContent || m_scaleWithBox) return false;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return false;
    RichTextDocument& doc = editor->Document();
    if (!m_editing) {
        // The hidden editor may have any size: it takes the frame's.
        SetEditorDpiZoom(editor, 1);
        double s = Layout().referenceScale;
        // Written as a negation so that a NaN scale is replaced as well as a zero or negative one.
        if (!(s > 0)) s = TextReferenceScale();
        const CVertex* v0 = GetMesh().GetVertex(0);
        const CVertex* v1 = GetMesh().GetVertex(1);
        const CVertex* v3 = GetMesh().GetVertex(3);
        if (v0 != nullptr && v1 != nullptr && v3 != nullptr) {
            // Screen lengths are logical units of the view; the editor's
            // window counts device pixels.
            const double k = s / 100 * HostPixelsPerLogical();
            const CVector c0 = v0->GetPosition();
            const long w = std::lround(CVector::Length(CVector::Sub(v1->GetPosition(), c0), false) * k);
            const long h = std::lround(CVector::Length(CVector::Sub(v3->GetPosition(), c0), false) * k);
            const CRect r = editor->WindowRect();
            if (w > 0 && h > 0 && (std::abs(r.right - r.left) != w || std::abs(r.bottom - r.top) != h))
                editor->Resize(static_cast<int>(w), static_cast<int>(h));
        }
    }
    CRect client = editor->ClientRect();
    const CRect format = editor->FormattingRect();
    const int n = doc.GetTextLength();
    if (n <= 0 || client.bottom - client.top <= 4) return false;
    auto posOfLast = [&] {
        // The position is that of the last character's top, which is why a line height is added
        // before it is compared with the window.
        CPoint p = doc.PosFromChar(n - 1);
        p.x += format.left;
        p.y += format.top;
        return p;
    };
    CPoint p = posOfLast();
    int start = 0, end = 0;
    // The format can only be read from a selection, so the last character is selected briefly and
    // the old selection restored.
    doc.GetSel(start, end);
    doc.SetSel(n - 1, n);
    CharFormat last;
    doc.GetSelectionCharFormat(last);
    doc.SetSel(start, end);

    int num = 0, den = 0;
    doc.GetZoom(num, den);
    const bool zoomed = num > 0 && den > 0;
    // 1440 twips make an inch of 96 pixels, and 1.35 allows for line spacing: 200 twips are 13.33
    // pixels and give a line of 18, or 27 at a zoom of 3 to 2.
    double lineHeight = last.yHeight / 1440.0 * 96 * 1.35;
    if (zoomed) lineHeight = lineHeight * num / den;

    // The widest word in the last character's font.
    LOGFONT lf;
    lf.lfHeight = -static_cast<int>(std::lround(last.yHeight * 96.0 / 1440.0));
    lf.lfWeight = (last.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (last.dwEffects & CFE_ITALIC) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = last.Face();
    CFont font;
    font.CreateFontIndirect(lf);
    CDC measure;
    const CFont oldFont = measure.SelectObject(font);
    long widest = 0;
    const std::string text = doc.GetWindowText();
    std::size_t i = 0;
    // Only unbroken words count, since the editor can wrap at the gaps between them but a word
    // wider than the window needs a wider frame.
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && !(text[j] == ' ' || text[j] == '\r' || text[j] == '\n' || text[j] == '\t')) ++j;
        if (j > i) widest = std::max<long>(widest, measure.GetTextExtent(text.substr(i, j - i)).cx);
        i = j;
    }
    measure.SelectObject(oldFont);
    // The font was made without the zoom, so the measured width is scaled afterwards: 100 at 3 to
    // 2 becomes 150.
    if (zoomed) widest = static_cast<long>(std::lround(double(widest) * num / den));

    const int clientWidth = client.right - client.left;
    // What the client area has beyond the formatting area: a client width of 300 with formatting
    // from 5 to 290 leaves 15. A word of 200 then needs 200 + 15 + 8 = 223.
    int margins = clientWidth + format.left - format.right;
    if (margins < 1) margins = 0;
    const long needed = widest + margins + 8;
    bool changed = false;
    // Scaling about the top-left corner keeps the start of the text in place. Drawing y points up,
    // so the top is the largest y; the refresh makes the box current first.
    auto topLeftPivot = [&] {
        Refresh();
        const CAABB& box = m_box;
        SetReferencePoint(CVector(box.min.x, box.max.y, 0));
    };
    if (widest > 0 && clientWidth < needed && clientWidth > 0) {
        const double k = double(needed) / clientWidth;
        topLeftPivot();
        Scale(static_cast<float>(k), 1);
        Refresh();
        const CRect r = editor->WindowRect();
        editor->Resize(static_cast<int>(std::abs(r.right - r.left) * k + 0.5), std::abs(r.bottom - r.top));
        // A wider window wraps differently, so the client area and the last character's position
        // must be read again before the height is judged.
        client = editor->ClientRect();
        p = posOfLast();
        ClearLayoutCurrent();
        NotifyMoved();
        changed = true;
    }
    const int clientHeight = client.bottom - client.top;
    const double bottom = p.y + lineHeight + 4;
    // One pixel of overrun is tolerated. A last character at 190 with a line of 18 gives 212; in a
    // client height of 200 the frame grows by 1.06.
    if (bottom <= clientHeight + 1) return changed;
    const double k = bottom / clientHeight;
    topLeftPivot();
    Scale(static_cast<float>(k), 2);
    Refresh();
    ClearLayoutCurrent();
    NotifyMoved();
    return true;
}

// Unlike CommitEditor this can also shrink the frame, in both directions. It can grow only the
// height.
void CTextCad::FitFrameToText() {
    // Characters that scale with the box would change size instead.
    if (!m_hasRichContent || m_scaleWithBox) return;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    if (doc.GetTextLength() <= 0) return;
    const CRect window = editor->WindowRect();
    const CRect format = editor->FormattingRect();
    const int w = std::abs(window.right - window.left), h = std::abs(window.bottom - window.top);
    if (w <= 0 || h <= 0) return;
    // The text, the editor's border and insets, and a small margin.
    constexpr int kMargin = 8;
    // The window's width beyond its formatting area is added to the content: 180 of content in a
    // window of 300 with 285 for formatting needs 180 + 15 + 8 = 203, a factor of about 0.68.
    const int neededW = doc.ContentWidth() + w - (format.right - format.left) + kMargin;
    const int neededH = doc.ContentHeight() + h - (format.bottom - format.top) + kMargin;
    // A text that wraps keeps its width.
    const double kx = std::min(1.0, double(neededW) / w), ky = double(neededH) / h;
    // Changes below a thousandth are dropped, so a frame that already fits is not marked as moved.
    if (std::fabs(kx - 1) < 1e-3 && std::fabs(ky - 1) < 1e-3) return;
    Refresh();
    SetReferencePoint(CVector(m_box.min.x, m_box.max.y, 0));
    Scale(static_cast<float>(kx), 1);
    Scale(static_cast<float>(ky), 2);
    Refresh();
    // The window is scaled with the frame, so that both keep the same proportions for the next
    // layout or measurement.
    editor->Resize(static_cast<int>(std::lround(w * kx)), static_cast<int>(std::lround(h * ky)));
    ClearLayoutCurrent();
    NotifyMoved();
}
