// What the exports read of a text: its characters and one character format
// without moving the shared editor, the corner its text starts from, and its
// own DXF entity (TEXT for one line, MTEXT for more).

#include <cmath>

#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "figures/text/TextCold.h"
#include "formats/dxf/DxfWriter.h"
#include "mesh/CVertex.h"
#include "platform/text_editor.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr std::size_t kMTextPiece = 250;
} // namespace

void CTextCad::GetExportContent(std::string& text, CharFormat& format) {
    if (TextEditorWindow* editor = OwnEditor(); editor != nullptr && m_hasRichContent) {
        text = editor->Document().GetWindowText();
        GetSelectionCharFormat(format);
        return;
    }
    if (m_hasRichContent && m_cold && RichTextDocument::ReadSnapshotEnd(m_cold->rtf, text, format)) return;
    format = DefaultTextCharacters("Segoe UI", 480);
    if (HasPendingContent()) {
        // Never in the editor: the record's characters and its first format.
        text = m_pending->text;
        if (m_pending->FormatCount() > 0) m_pending->Character(0).CopyTo(format);
        return;
    }
    text = m_text;
}

bool CTextCad::GetExportCorner(CVector& corner, double& angle) const {
    corner = CVector(0, 0, 0);
    angle = 0;
    const CMesh& mesh = GetMesh();
    const CVertex* v[4] = {mesh.GetVertex(0), mesh.GetVertex(1), mesh.GetVertex(2), mesh.GetVertex(3)};
    if (v[0] != nullptr) corner = v[0]->GetPosition();
    if (mesh.GetVertexCount() < 4 || v[1] == nullptr || v[2] == nullptr || v[3] == nullptr || v[0] == nullptr)
        return false;
    const CVector p0 = v[0]->GetPosition(), p1 = v[1]->GetPosition();
    angle = std::atan2(p1.y - p0.y, p1.x - p0.x);
    if (std::fabs(angle) < 1e-6) angle = 0;
    const double c = std::cos(angle), s = std::sin(angle);
    // The lower-left corner in the text's own axes: the least sum of the
    // coordinates along and across the baseline, the first on ties. They are
    // taken from the first corner, so that far from the origin the text's own
    // size is not lost in the sums.
    double best = 0;
    for (int i = 0; i < 4; ++i) {
        const CVector p = v[i]->GetPosition();
        const double x = p.x - p0.x, y = p.y - p0.y;
        const double key = (x * c + y * s) + (-x * s + y * c);
        if (i == 0 || key < best) {
            best = key;
            corner = p;
        }
    }
    return true;
}

std::string CTextCad::MTextLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\P";
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += "\\P";
        } else {
            out += text[i];
        }
    }
    return out;
}

void CTextCad::ExportDxf(DxfWriter& dxf) {
    std::string t;
    CharFormat format;
    GetExportContent(t, format);
    const double h = format.yHeight / 4.4;
    const std::string style = DxfSanitizeName(format.Face(), "Arial");
    CVector p;
    double a = 0;
    GetExportCorner(p, a);
    double degrees = a * 180 / kPi;
    if (degrees < 0) degrees += 360;
    const bool multiline = t.find_first_of("\r\n") != std::string::npos;
    if (multiline) {
        DxfWriteEntityHeader(dxf, "MTEXT", GetLayerRef(), "AcDbMText");
        DxfWritePoint(dxf, 10, p.x, p.y, p.z);
        DxfWriteReal(dxf, 40, h);
        DxfWriteInt(dxf, 71, 7);
        if (degrees != 0) DxfWriteReal(dxf, 50, degrees);
        const std::string converted = MTextLineBreaks(t);
        std::size_t at = 0;
        for (; converted.size() - at > kMTextPiece; at += kMTextPiece)
            DxfWriteGroup(dxf, 3, std::string_view(converted).substr(at, kMTextPiece));
        DxfWriteGroup(dxf, 1, std::string_view(converted).substr(at));
        DxfWriteGroup(dxf, 7, style);
        return;
    }
    DxfWriteEntityHeader(dxf, "TEXT", GetLayerRef(), "AcDbText");
    DxfWritePoint(dxf, 10, p.x, p.y, p.z);
    DxfWriteReal(dxf, 40, h);
    if (degrees != 0) DxfWriteReal(dxf, 50, degrees);
    DxfWriteGroup(dxf, 1, t);
    DxfWriteGroup(dxf, 7, style);
    DxfWriteString(dxf, 100, "AcDbText");
}
