// Labels: short texts at a point (dimension values and their labels), set up
// in one character format with the frame measured around the string.

#include <algorithm>
#include <cmath>

#include "figures/camera/CCAM.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "figures/text/TextCold.h"
#include "platform/gdi/CDC.h"
#include "platform/text_dialog.h"
#include "platform/text_editor.h"

namespace {

// The length is measured between the screen images of v and of the drawing's origin, so it follows
// the current view.
double ScreenLengthOf(const CVector& v) {
    const CPoint a = v.ToScreenPoint();
    const CPoint o = CVector(0, 0, 0).ToScreenPoint();
    return std::hypot(double(a.x) - o.x, double(a.y) - o.y);
}

} // namespace

void CTextCad::DrawLabel(CDC* dc, const CVector& point, const std::string& text, const CharFormat* format) {
    // Stored before dc is tested: without a dc the call still records the text but leaves frame
    // and editor alone.
    m_text = text;
    const CharFormat labelFormat = DefaultTextCharacters("Tahoma", 200);
    const CharFormat& f = format != nullptr ? *format : labelFormat;
    if (dc == nullptr) return;

    // The string measured in the format's font, moved to the point and
    // given its margin.
    CFont font;
    font.CreateFontIndirect(LogFontFromCharFormat(f));
    const CFont oldFont = dc->SelectObject(font);
    dc->SetTextAlign(TA_BASELINE);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(labelFormat.crTextColor);
    dc->SetTextColor(labelFormat.crTextColor);
    CBrush brush;
    brush.CreateSolidBrush(labelFormat.crTextColor);
    const CBrush oldBrush = dc->SelectObject(brush);
    CRect m{0, 0, 0, 0};
    // DT_CALCRECT only measures the string into m; nothing is painted.
    dc->DrawText(text, &m, DT_CALCRECT);
    dc->DPtoLP(&m);
    const CPoint at = point.ToScreenPoint();
    // A string of 120 by 30 at (400, 300) gives left 350, top 290, right 570, bottom 340.
    m = {m.left + at.x - 50, m.top + at.y - 10, m.right + at.x + 50, m.bottom + at.y + 10};
    dc->SelectObject(oldFont);
    dc->SelectObject(oldBrush);

    const CVector a = CVector::FromScreenPoint(CPoint{m.left, m.top});
    const CVector b = CVector::FromScreenPoint(CPoint{m.right, m.bottom});
    // The corners are sorted with the larger y on top, whichever way the screen axes run, and
    // share one z so that the frame stays flat.
    const CVector topLeft(float(std::min(a.x, b.x)), float(std::max(a.y, b.y)), float(a.z));
    const CVector bottomRight(float(std::max(a.x, b.x)), float(std::min(a.y, b.y)), float(a.z));
    Frame() = CRectangle(topLeft, bottomRight);
    UpdateFrame();

    double angle = 0;
    const CRect editorRect = LogicalToHost(ScreenFrameRect(angle));
    // Runs only for the first content. Later calls keep the default format and reference height
    // and just replace the string below.
    if (!m_hasRichContent) {
        InitEditor(editorRect);
        if (TextEditorWindow* editor = OwnEditor()) {
            RichTextDocument& doc = editor->Document();
            doc.SetDefaultCharFormat(labelFormat);
            Cold().heightVector = CVector(200, 0, 0);
            // Needs heightVector set first: it is the screen length of 200 drawing units in the
            // view of this moment.
            m_refHeightPixels = static_cast<float>(ScreenLengthOf(Cold().heightVector));
            doc.SetSel(0, -1);
            doc.SetParaFormat(DefaultTextParagraph());
        }
    }
    if (TextEditorWindow* editor = acquireRich()) {
        RichTextDocument& doc = editor->Document();
        doc.SetSel(0, -1);
        doc.ReplaceSel(text);
        doc.SetSel(-1, -1);
    }
    HideEditor();
    const float zoom = GetZoomScale();
    // A zoom of 2 gives 0.5; a zoom of 0 gives 1 instead of a division by zero.
    m_invZoom = zoom != 0 ? 1.0f / zoom : 1.0f;
}

// The dialog edits a copy, so cancelling leaves m_text and the drawing unchanged. The label is
// redrawn without a format, and so measured in the default one.
void CTextCad::EditLabelText(CDC* dc, const CVector& point) {
    std::string text = m_text;
    if (!ShowTextDialog(text)) return;
    m_text = text;
    DrawLabel(dc, point, text);
}
