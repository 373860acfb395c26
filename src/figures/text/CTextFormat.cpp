// The operations through which the program sets and reads a text's content
// and format. Each works on the text's content in the shared editor (taking
// it first); all but SetScaleWithBox and SetAlignmentByName do nothing before
// the content first reached the editor. While the text is edited in place
// formats go to the user's selection; otherwise to the whole text, and the
// editor ends hidden.

#include <cmath>

#include "figures/text/CTextCad.h"
#include "figures/text/TextCold.h"
#include "platform/text_editor.h"

// Draw runs before m_hasRichContent is tested, so content that reaches the editor during that
// drawing is already covered. A markLength of zero or less leaves the new text unmarked.
void CTextCad::SetText(CDC* dc, const std::string& text, int markLength) {
    Draw(dc);
    if (!m_hasRichContent) return;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    m_text = text;
    doc.SetWindowText(text);
    if (markLength > 0) {
        doc.SetSel(0, markLength);
        CharFormat f;
        // The mask names the fields that take effect: only colour and boldness change, so face and
        // size stay as they were. As a COLORREF, 200 is a dark red, since the low byte holds red.
        f.dwMask = CFM_COLOR | CFM_BOLD;
        f.dwEffects = CFE_BOLD;
        f.crTextColor = 200;
        doc.SetSelectionCharFormat(f);
        doc.SetSel(-1, -1);
    }
    HideEditor();
}

void CTextCad::SetCharHeight(CDC* dc, int height) {
    Draw(dc);
    if (!m_hasRichContent) return;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    doc.SetSel(0, -1);
    CharFormat f;
    f.dwMask = CFM_SIZE;
    f.yHeight = height;
    doc.SetSelectionCharFormat(f);
    doc.SetSel(-1, -1);
    // A LayOut that follows a zoom accepts changed content with the old glyph places as long as
    // the layout counts as current, so the new height would not move the glyphs without this.
    ClearLayoutCurrent();
    HideEditor();
}

void CTextCad::SetFaceName(CDC* dc, const std::string& face) {
    Draw(dc);
    if (!m_hasRichContent) return;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    CharFormat f;
    f.dwMask = CFM_FACE;
    f.SetFace(face);
    doc.SetSel(0, -1);
    doc.SetSelectionCharFormat(f);
    doc.SetSel(-1, -1);
    HideEditor();
}

// Decides for its callers whether the user is editing this text. The Draw is skipped then, and
// editing is set before any return, so it can be read even when the result is null.
TextEditorWindow* CTextCad::FormatEditor(CDC* dc, bool& editing) {
    editing = m_editing && IsEditing();
    if (!editing) Draw(dc);
    if (!m_hasRichContent) return nullptr;
    return acquireRich();
}

void CTextCad::ApplyCharFormat(CDC* dc, const CharFormat& format) {
    bool editing = false;
    TextEditorWindow* editor = FormatEditor(dc, editing);
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    CharFormat f = format;
    f.cbSize = 60;
    int start = 0, end = 0;
    doc.GetSel(start, end);
    // A real selection made during editing is formatted alone. A bare caret counts as the whole
    // text: with the caret at 5, everything is selected and formatted, and the caret is then put
    // back to 5.
    if (!editing || start == end) doc.SetSel(0, -1);
    doc.SetSelectionCharFormat(f);
    if (editing) {
        if (start == end) doc.SetSel(start, end);
        editor->SetFocus();
        editor->Invalidate();
        // Editing goes on in the visible editor, so the steps below that drop the layout, commit
        // and hide are only for a text that is not being edited.
        return;
    }
    doc.SetSel(-1, -1);
    ClearLayoutCurrent();
    CommitEditor();
    HideEditor();
}

void CTextCad::SetParagraphAlignment(CDC* dc, int alignment) {
    bool editing = false;
    TextEditorWindow* editor = FormatEditor(dc, editing);
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    ParaFormat p;
    p.dwMask = PFM_ALIGNMENT;
    p.wAlignment = static_cast<std::uint16_t>(alignment);
    // During editing the selection stays as it is, even a bare caret, because a paragraph format
    // reaches the whole paragraph that the caret stands in.
    if (!editing) doc.SetSel(0, -1);
    doc.SetParaFormat(p);
    if (editing) {
        editor->SetFocus();
        editor->Invalidate();
        return;
    }
    doc.SetSel(-1, -1);
    ClearLayoutCurrent();
    HideEditor();
}

// Works on whatever is selected in the editor and neither draws nor changes the selection. Names
// match exactly, in lower case; another name returns before anything is written.
void CTextCad::SetAlignmentByName(const std::string& name) {
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    ParaFormat p;
    doc.GetParaFormat(p);
    // GetParaFormat filled the whole record. Narrowing the mask after it keeps indents and
    // numbering from being written back along with the alignment.
    p.dwMask = PFM_ALIGNMENT;
    if (name == "left") p.wAlignment = PFA_LEFT;
    else if (name == "right") p.wAlignment = PFA_RIGHT;
    else if (name == "center") p.wAlignment = PFA_CENTER;
    else if (name == "justify") p.wAlignment = PFA_JUSTIFY;
    else return; // no other name is ever passed
    doc.SetParaFormat(p);
}

// Only the stroke colour is used. The target depends on the editor: visible with a selection, that
// selection; visible with a caret only, the insertion point at the end; hidden, the whole text,
// whatever was selected.
void CTextCad::SetColors(CDC*, COLORREF stroke, COLORREF) {
    if (!m_hasRichContent) return;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    int start = 0, end = 0;
    doc.GetSel(start, end);
    CharFormat f;
    doc.GetSelectionCharFormat(f);
    f.dwMask = CFM_COLOR;
    f.crTextColor = stroke;
    if (start != end && editor->IsVisible()) {
        doc.SetSelectionCharFormat(f);
        return;
    }
    const int n = doc.GetTextLength();
    if (editor->IsVisible())
        doc.SetSel(n, n);
    else
        doc.SetSel(0, n);
    doc.SetSelectionCharFormat(f);
}

// With nothing selected the caret moves to the end of the text and stays there, so the format
// reported is the one at the end. On an early return out is left untouched.
void CTextCad::GetSelectionCharFormat(CharFormat& out) {
    if (!m_hasRichContent) return;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    int start = 0, end = 0;
    doc.GetSel(start, end);
    if (start == end) {
        const int n = doc.GetTextLength();
        doc.SetSel(n, n);
    }
    doc.GetSelectionCharFormat(out);
}

// Reports one format for the text: that of the selection during editing, otherwise that of the
// first character. Each pointer may be null, and on false no output has been written.
bool CTextCad::QueryFormat(std::string& face, int* height, int* effects, int* alignment) {
    if (!m_hasRichContent) return false;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return false;
    RichTextDocument& doc = editor->Document();
    const bool editing = m_editing && IsEditing();
    int start = 0, end = 0;
    doc.GetSel(start, end);
    if (!editing) doc.SetSel(0, 1);
    CharFormat f;
    doc.GetSelectionCharFormat(f);
    ParaFormat p;
    doc.GetParaFormat(p);
    if (!editing) {
        // The probe of the first character must not show, so the earlier selection returns; if it
        // was empty, the selection is dropped altogether.
        doc.SetSel(start, end);
        if (start == end) doc.SetSel(-1, -1);
    }
    face = f.Face();
    if (height != nullptr) *height = f.yHeight;
    // The low four bits are bold 1, italic 2, underline 4 and strikeout 8, so bold underlined text
    // gives 5. An alignment of 0 is reported below as 1, which is left.
    if (effects != nullptr) *effects = static_cast<int>(f.dwEffects & 0xF);
    if (alignment != nullptr) *alignment = p.wAlignment != 0 ? p.wAlignment : 1;
    return true;
}

std::string CTextCad::GetEditorText() {
    if (!m_hasRichContent) return {};
    TextEditorWindow* editor = acquireRich();
    return editor != nullptr ? editor->Document().GetWindowText() : std::string();
}

void CTextCad::SetScaleWithBox(bool on) {
    if (on == m_scaleWithBox) return;
    // Must come before the flag changes, because ApplyBoxScale does nothing while m_scaleWithBox
    // is off. Switching off thus writes the current scale into the character sizes; switching on
    // changes no size.
    ApplyBoxScale();
    m_scaleWithBox = on;
    RequestRedraw();
}

// Turns the temporary factor m_boxScale into real character heights: at 1.5 a height of 200
// becomes 300. Factors within a thousandth of 1 are ignored.
void CTextCad::ApplyBoxScale() {
    if (!m_scaleWithBox || !m_hasRichContent) return;
    const double k = m_boxScale;
    if (k > 0.999 && k < 1.001) return;
    auto scale = [k](RichTextDocument& doc) {
        ForEachCharacter(doc, [k](int, CharFormat& f) {
            f.dwMask = CFM_SIZE;
            f.yHeight = static_cast<std::int32_t>(std::lround(f.yHeight * k));
            return true;
        });
    };
    if (TextEditorWindow* editor = OwnEditor()) {
        scale(editor->Document());
    } else if (m_cold && !m_cold->rtf.empty()) {
        // The text's own content: another text's edit keeps the editor.
        RichTextDocument scratch;
        scratch.LoadSnapshot(m_cold->rtf);
        // The sizes are kept apart from the snapshot and must be back in place before scaling,
        // which multiplies the heights it finds. Both are then saved again so that they agree.
        RestoreCharSizes(scratch, m_cold->charSizes);
        scale(scratch);
        m_cold->rtf = scratch.SaveSnapshot();
        m_cold->charSizes = ReadCharSizes(scratch);
    } else if (SharedTextEditorState().host == nullptr) {
        return; // nothing to scale before there is an editor
    }
    // The heights now contain the factor. BuildGlyphFonts multiplies by m_boxScale, so leaving it
    // would scale the text twice.
    m_boxScale = 1.0;
    ClearLayoutCurrent();
}
