#include "selftest/runs/FigureDump.h"

#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/text/CTextCad.h"
#include "geometry/CAABB.h"
#include "geometry/CVector.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/render/d2d_on_dc.h"
#include "platform/rich_text.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Writes "%.4f" of the value at p (room for 330 characters) and gives the
// end. Most coordinates take the integer path: the value in ten-thousandths
// rounded, which is what printf's exact rounding gives whenever the scaled
// value is not within 1e-3 of a half; the others (ties, large or not finite
// values) go through to_chars.
char* WriteCoord(char* p, double value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const double scaled = value * 10000.0;
    if (scaled > -1e11 && scaled < 1e11) {
        long long units = std::llrint(scaled); // to nearest, as printf rounds
        if (std::fabs(std::fabs(scaled - double(units)) - 0.5) > 1e-3) {
            // printf keeps the sign of a negative value that rounds to zero.
            if (units < 0 || (units == 0 && std::signbit(value))) *p++ = '-';
            if (units < 0) units = -units;
            unsigned long long whole = static_cast<unsigned long long>(units) / 10000;
            const unsigned fraction = static_cast<unsigned>(static_cast<unsigned long long>(units) % 10000);
            char digits[24];
            char* q = digits + sizeof digits;
            q -= 2;
            std::memcpy(q, kPairs + 2 * (fraction % 100), 2);
            q -= 2;
            std::memcpy(q, kPairs + 2 * (fraction / 100), 2);
            *--q = '.';
            while (whole >= 100) {
                q -= 2;
                std::memcpy(q, kPairs + 2 * (whole % 100), 2);
                whole /= 100;
            }
            if (whole >= 10) {
                q -= 2;
                std::memcpy(q, kPairs + 2 * whole, 2);
            } else {
                *--q = char('0' + whole);
            }
            const std::size_t n = std::size_t(digits + sizeof digits - q);
            std::memcpy(p, q, n);
            return p + n;
        }
    }
    const auto [end, error] = std::to_chars(p, p + 330, value, std::chars_format::fixed, 4);
    if (error == std::errc()) return end;
    const std::string text = Format("%.4f", value);
    std::memcpy(p, text.data(), std::min<std::size_t>(text.size(), 330));
    return p + std::min<std::size_t>(text.size(), 330);
}

void AppendInt(std::string& out, long long value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void AppendCoord(std::string& out, double value) {
    char buffer[340];
    out.append(buffer, WriteCoord(buffer, value));
}

// Writes "(x,y)", after a ';' when asked, at p (room for 700 characters).
char* WritePoint(char* p, const CVector& point, bool separated) {
    if (separated) *p++ = ';';
    *p++ = '(';
    p = WriteCoord(p, point.x);
    *p++ = ',';
    p = WriteCoord(p, point.y);
    *p++ = ')';
    return p;
}

void AppendPoint(std::string& out, const CVector& point) {
    char buffer[700];
    out.append(buffer, WritePoint(buffer, point, false));
}

void AppendHead(std::string& out, CFigure& figure, int depth) {
    out.append(std::size_t(2 * std::max(depth, 0)), ' ');
    out += "FIG ";
    out += figure.GetClassNameRef();
    out += " type=";
    // The type label is the circles' tag ("Arc" for arcs); other figures
    // carry none.
    if (const auto* circle = dynamic_cast<const CCercle*>(&figure)) out += circle->GetTag();
    const LayerRecord layer = figure.GetLayerRecord();
    out += " layer=";
    out += layer.name;
    out += layer.active ? " on=1" : " on=0";
    out += layer.hidden ? " clear=1" : " clear=0";
    out += figure.IsFilled() ? " filled=1" : " filled=0";
}

// The corner of the four frame vertices (ids 0 to 3) that comes first along
// the text's direction, and the direction in degrees; false unless the mesh
// holds all four.
bool TextAnchor(const CMesh& mesh, CVector& anchor, double& degrees) {
    CVertex* corners[4];
    for (int id = 0; id < 4; ++id)
        if ((corners[id] = mesh.GetVertex(id)) == nullptr) return false;
    const CVector p0 = corners[0]->GetPosition(), p1 = corners[1]->GetPosition();
    const double a = std::atan2(p1.y - p0.y, p1.x - p0.x);
    const double c = std::cos(a), s = std::sin(a);
    double best = 1e300;
    for (CVertex* corner : corners) {
        const CVector p = corner->GetPosition();
        const double key = p.x * c + p.y * s - p.x * s + p.y * c;
        if (key < best) {
            best = key;
            anchor = p;
        }
    }
    degrees = a * 180 / 3.141592653589793;
    return true;
}

// What CTextCad::GetSelectionCharFormat gives for a text that is not being
// edited (the format at the end of its content), read from the text's own
// snapshot and exact character sizes where it has them: taking the shared
// editor from its owner and loading it costs some 0.1 ms a text. The
// editor's owner, pending content and a last line that is empty go through
// the editor.
void TextEndFormat(CTextCad& text, CharFormat& out) {
    const TextEditorState& editor = SharedTextEditorState();
    if (!text.HasRichContent() || editor.host == nullptr) return;
    if (editor.owner != &text && !text.HasPendingContent()) {
        const std::string snapshot = text.GetRtf();
        std::string content;
        CharFormat end;
        if (!snapshot.empty() && RichTextDocument::ReadSnapshotEnd(snapshot, content, end) &&
            !content.empty() && (content.size() < 2 || content.compare(content.size() - 2, 2, "\r\n") != 0)) {
            // One character a paragraph break, as the document counts them.
            std::size_t length = content.size();
            for (std::size_t at = content.find("\r\n"); at != std::string::npos;
                 at = content.find("\r\n", at + 2))
                --length;
            const std::vector<CharSize>& sizes = text.GetCharSizes();
            if (sizes.size() == length) {
                end.yHeight = sizes.back().height;
                end.yOffset = sizes.back().offset;
            }
            out = end;
            return;
        }
    }
    text.GetSelectionCharFormat(out);
}

void AppendText(std::string& out, CTextCad& text) {
    out += " text=\"";
    for (const char c : text.GetText()) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    out += '"';
    CharFormat format;
    TextEndFormat(text, format);
    out += " height=";
    AppendCoord(out, format.yHeight / 4.4);
    out += " face=";
    out += format.Face();
    const CMesh& mesh = text.GetMesh();
    if (mesh.GetVertexCount() > 0) {
        for (auto it = mesh.VertexBegin(); it != mesh.VertexEnd(); ++it) {
            if (it->second == nullptr) continue;
            out += " pos=";
            AppendPoint(out, it->second->GetPosition());
            break;
        }
    }
    CVector anchor;
    double degrees = 0;
    if (mesh.GetVertexCount() >= 4 && TextAnchor(mesh, anchor, degrees)) {
        out += " anchor=";
        AppendPoint(out, anchor);
        out += Format(" rot=%.2f", degrees);
    }
    out += '\n';
}

void AppendMesh(std::string& out, const CMesh& mesh) {
    const int count = mesh.GetVertexCount();
    out += " nodes=";
    AppendInt(out, count);
    out += " edges=";
    AppendInt(out, mesh.GetEdgeCount());
    out += " pts=";
    // The points go out in chunks, not one append each.
    char chunk[16384];
    char* p = chunk;
    int k = 0;
    for (auto it = mesh.VertexBegin(); it != mesh.VertexEnd() && k < count; ++it) {
        if (it->second == nullptr) continue;
        if (chunk + sizeof chunk - p < 700) {
            out.append(chunk, p);
            p = chunk;
        }
        p = WritePoint(p, it->second->GetPosition(), k++ > 0);
    }
    out.append(chunk, p);
}

} // namespace

std::string FormatCoord(double value) {
    std::string out;
    AppendCoord(out, value);
    return out;
}

std::string FormatPoint(const CVector& point) {
    std::string out;
    AppendPoint(out, point);
    return out;
}

void DumpFigure(CFigure* figure, std::string& out, int depth) {
    if (figure == nullptr) return;
    AppendHead(out, *figure, depth);
    if (auto* text = dynamic_cast<CTextCad*>(figure)) {
        AppendText(out, *text);
        return;
    }
    if (auto* block = dynamic_cast<CLibS*>(figure)) {
        out += " name=";
        out += block->GetName().c_str(); // as "%s" writes it
        out += " children=";
        AppendInt(out, block->ChildCount());
        out += " center=";
        AppendPoint(out, block->GetCenter());
        out += '\n';
        for (int i = 0; i < block->ChildCount(); ++i)
            DumpFigure(block->ChildAt(i), out, depth + 1);
        return;
    }
    if (auto* circle = dynamic_cast<CCercle*>(figure)) {
        out += " center=";
        AppendPoint(out, circle->GetCentre());
        out += " radius=";
        AppendCoord(out, double(circle->GetRadius()));
    }
    if (auto* curve = dynamic_cast<CBezier*>(figure)) {
        out += " deg=";
        AppendInt(out, curve->uDegree);
        out += " cps=";
        AppendInt(out, curve->ControlPointCount());
    }
    AppendMesh(out, figure->GetMesh());
    out += '\n';
}

// About the bytes a figure's lines take: a head and up to 24 bytes a point.
std::size_t DumpSizeHint(CFigure* figure, int depth) {
    std::size_t bytes = 160 + 24 * std::size_t(std::max(figure->GetMesh().GetVertexCount(), 0));
    if (depth < 8 && figure->IsComposite())
        for (int i = 0; i < figure->ChildCount(); ++i)
            if (CFigure* child = figure->ChildAt(i)) bytes += DumpSizeHint(child, depth + 1);
    return bytes;
}

void DumpDrawing(CDraw* drawing, const std::string& title, std::string& out) {
    const int count = drawing->GetFigureCount();
    std::size_t hint = out.size() + title.size() + 200;
    for (int i = 0; i < count; ++i)
        if (CFigure* figure = drawing->GetFigure(i)) hint += DumpSizeHint(figure, 0);
    out.reserve(hint);
    out += title;
    out += '\n';
    // The first position of each object, and every position of the objects
    // listed more than once, so that a figure listed twice is named without
    // comparing every pair.
    std::unordered_map<const CFigure*, int> first;
    std::unordered_map<const CFigure*, std::vector<int>> repeated;
    first.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        CFigure* figure = drawing->GetFigure(i);
        DumpFigure(figure, out, 1);
        const auto [at, added] = first.emplace(figure, i);
        if (added) continue;
        std::vector<int>& earlier = repeated[figure];
        if (earlier.empty()) earlier.push_back(at->second);
        for (const int j : earlier)
            out += Format("  SAME_OBJECT_AS %d\n", j + 1);
        earlier.push_back(i);
    }
    out += "  LAYERS";
    for (const LayerRecord& layer : drawing->GetLayers())
        out += Format(" %s(on=%d,lock=%d,clear=%d,color=%d)", layer.name.c_str(), layer.active ? 1 : 0,
                      layer.locked ? 1 : 0, layer.hidden ? 1 : 0, int(layer.colourIndex));
    out += '\n';
}

void DrawEachFigure(CCadView& view, CDraw* drawing, CDC* dc, const std::string& folder,
                    const std::string& name, std::string& out) {
    const int count = drawing->GetFigureCount();
    if (count == 0) return;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    std::vector<CRect> boxes;
    boxes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        CFigure* figure = drawing->GetFigure(i);
        figure->Refresh();
        const CAABB box = figure->CalcBoundingBox();
        const CVector a = box.Corner(0), b = box.Corner(7);
        const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
        const CPoint p = WorldToClient(view, x0, y0), q = WorldToClient(view, x1, y1);
        boxes.emplace_back(std::min(p.x, q.x) - 2, std::min(p.y, q.y) - 2, std::max(p.x, q.x) + 3,
                           std::max(p.y, q.y) + 3);
    }
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    std::string picture = name;
    std::replace(picture.begin(), picture.end(), ' ', '_');
    for (const bool antialiased : {false, true}) {
        CaptureDC capture(view, dc);
        for (int i = 0; i < count; ++i)
            DrawFigureForTest(drawing->GetFigure(i), capture.DC(), antialiased, renderer);
        // The whole capture once; a figure's box is scanned row by row.
        const int width = capture.Width(), height = capture.Height();
        BITMAPINFOHEADER info;
        info.biWidth = width;
        info.biHeight = -height;
        info.biBitCount = 32;
        std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
        const bool read = capture.Bitmap().GetDIBits(0, unsigned(height), pixels.data(), info) != 0;
        int inked = 0;
        std::string blanks;
        for (int i = 0; i < count; ++i) {
            const CRect& box = boxes[std::size_t(i)];
            const int left = std::max(0, int(box.left)), right = std::min(width, int(box.right));
            const int top = std::max(0, int(box.top)), bottom = std::min(height, int(box.bottom));
            bool ink = false;
            for (int y = top; read && y < bottom && !ink; ++y)
                for (int x = left; x < right; ++x) {
                    const std::uint32_t v = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                    if (((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) < 600) {
                        ink = true;
                        break;
                    }
                }
            if (ink)
                ++inked;
            else
                blanks += Format(" %d:%s", i + 1, drawing->GetFigure(i)->GetClassNameRef().c_str());
        }
        const char* renderName = antialiased ? "d2d" : "gdi";
        out += Format("  DRAWN %s %d/%d%s%s\n", renderName, inked, count,
                      blanks.empty() ? "" : " blank:", blanks.c_str());
        SaveCapturePng(capture, RunFile(folder, "pic_" + picture + "_" + renderName + ".png"), minX, minY,
                       maxX, maxY);
    }
}
