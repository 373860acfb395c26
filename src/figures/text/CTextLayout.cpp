// Laying a text out: whether the last layout still serves, the layout
// shared by texts of equal content and size, a fresh layout through the
// shared editor, the anchors of the laid glyphs on the frame and the fonts
// they are drawn with.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "figures/text/TextCold.h"
#include "geometry/perf_log.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

namespace {

double Distance(const CVector& a, const CVector& b) {
    return CVector::Length(CVector::Sub(a, b), false);
}

void MixInt(std::uint64_t& key, std::int64_t v, int bytes) {
    char b[8];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<char>(static_cast<std::uint64_t>(v) >> (8 * i));
    key = TextKeyMix(key, std::string_view(b, static_cast<std::size_t>(bytes)));
}

std::int64_t LogTerm(double v, double factor) {
    const double t = std::log(v) * factor;
    return std::isfinite(t) ? std::llround(t) : 0;
}

// A new layout of the content at the size measures, fresh or shared.
void MarkLaidOut(TextLayoutCache& L, const std::string& content, double w, double h) {
    L.pixelsPer100 = L.referenceScale;
    L.laidContent = content;
    L.laidWidth = w;
    L.laidHeight = h;
    L.current = true;
    L.fonts.clear();
    L.valid = false;
    ++L.generation;
}

// The device point of a drawing point under the view probe.
void ToDevice(const Probe& probe, const CVector& v, double& x, double& y) {
    const CPoint s = v.ToScreenPoint();
    ProbeToDevice(probe, s.x, s.y, x, y);
}

} // namespace

bool CTextCad::FrameCorners(CVector& v0, CVector& v1, CVector& v3) const {
    const CMesh& mesh = GetMesh();
    if (mesh.GetVertexCount() <= 3) return false;
    const CVertex* a = mesh.GetVertex(0);
    const CVertex* b = mesh.GetVertex(1);
    const CVertex* c = mesh.GetVertex(3);
    if (a == nullptr || b == nullptr || c == nullptr) return false;
    v0 = a->GetPosition();
    v1 = b->GetPosition();
    v3 = c->GetPosition();
    return true;
}

std::uint64_t CTextCad::LayoutKey(const std::string& content, double w, double h) const {
    std::uint64_t key = kTextKeyStart;
    if (HasPendingContent()) {
        const PendingTextContent& p = *m_pending;
        key = TextKeyMix(key, "P");
        key = TextKeyMix(key, p.text);
        MixInt(key, p.numbering, 2);
        MixInt(key, p.startIndent, 4);
        MixInt(key, p.rightIndent, 4);
        MixInt(key, p.offset, 4);
        MixInt(key, p.alignment, 2);
        for (std::size_t i = 0; i < p.FormatCount(); ++i) {
            const PendingCharFormat f = p.Character(i);
            MixInt(key, f.height, 4);
            MixInt(key, f.offset, 4);
            MixInt(key, static_cast<std::int32_t>(f.colour), 4);
            MixInt(key, f.charSet, 1);
            MixInt(key, f.pitchAndFamily, 1);
            for (int k = 0; k < 31 && f.face[2 * k] != 0; ++k)
                key = TextKeyMix(key, std::string_view(reinterpret_cast<const char*>(&f.face[2 * k]), 1));
        }
    } else {
        key = TextKeyMix(key, content);
    }
    MixInt(key, LogTerm(w, 200), 8);
    MixInt(key, LogTerm(h, 200), 8);
    MixInt(key, LogTerm(Layout().referenceScale, 2000), 8);
    MixInt(key, m_scaleWithBox ? 1 : 0, 1);
    return key == 0 ? 1 : key;
}

void CTextCad::LayOut(CDC* dc, const CRect& frame, bool zoomFollowed) {
    TextLayoutCache& L = MutableLayout();
    const double s = ScreenLengthPer100();
    if (!(L.referenceScale > 0)) L.referenceScale = TextReferenceScale();
    const double fw = std::abs(double(frame.right) - frame.left), fh = std::abs(double(frame.bottom) - frame.top);
    const double w = s > 0 ? fw / s : 0, h = s > 0 ? fh / s : 0;
    const std::string content = GetRtf();

    bool reuse = L.current && content == L.laidContent && NearlyEqualSize(L.laidWidth, w) &&
                 NearlyEqualSize(L.laidHeight, h);
    m_boxScale = 1.0;
    if (!reuse && m_scaleWithBox && L.current && content == L.laidContent && L.laidWidth > 0 && L.laidHeight > 0) {
        // The characters keep their places on the frame; their sizes follow the box.
        const double scale = std::sqrt((w / L.laidWidth) * (h / L.laidHeight));
        m_boxScale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
        reuse = true;
    } else if (!reuse && L.current && zoomFollowed) {
        L.laidContent = content;
        L.laidWidth = w;
        L.laidHeight = h;
        reuse = true;
    }
    if (reuse) {
        if (OwnsEditor()) OwnEditor()->Move(frame);
        return;
    }

    std::uint64_t key = 0;
    if (w > 0 && h > 0 && L.referenceScale > 0 && (HasPendingContent() || !content.empty()))
        key = LayoutKey(content, w, h);
    if (key != 0) {
        if (const auto shared = FindSharedLayout(key)) {
            PerfScope scope("text.lay.shared");
            L.glyphs = shared->glyphs;
            L.editorMapMode = shared->editorMapMode;
            MarkLaidOut(L, content, w, h);
            return;
        }
    }
    // A fresh layout borrows the shared editor: a text being edited in place
    // gets it back, with its selection, once the layout is done.
    CTextCad* edited = SharedTextEditorState().owner;
    int start = 0, end = 0;
    if (edited != nullptr && edited != this && edited->IsEditing() && edited->m_editing)
        edited->OwnEditor()->Document().GetSel(start, end);
    else
        edited = nullptr;
    FreshLayout(dc, frame, w, h, key);
    if (edited != nullptr) edited->ResumeEdit(start, end);
}

void CTextCad::FreshLayout(CDC* dc, const CRect& frame, double w, double h, std::uint64_t key) {
    PerfScope scope("text.layout");
    TextLayoutCache& L = MutableLayout();
    const double s = ScreenLengthPer100();
    const double ratio = s > 0 ? L.referenceScale / s : 1.0;
    TextEditorWindow* editor = acquireRich();
    if (editor == nullptr) return;
    RichTextDocument& doc = editor->Document();
    doc.SetSel(0, -1);
    const std::string text = doc.GetSelText();
    const std::size_t n = text.size();
    L.glyphs.assign(n, LaidGlyph{});
    const std::vector<CharFormat> formats = doc.GetCharFormats();
    std::vector<CharSize> sizes(n);
    std::int32_t maxHeight = 0;
    int minHeight = 0;
    const int dpi = ScreenDpiY();
    for (std::size_t i = 0; i < n; ++i) {
        const CharFormat f = i < formats.size() ? formats[i] : CharFormat{};
        LOGFONT lf = LogFontFromCharFormat(f);
        if (dpi != 96) {
            lf.lfHeight = static_cast<int>(std::lround(double(lf.lfHeight) * 96 / dpi));
            lf.lfWidth = static_cast<int>(std::lround(double(lf.lfWidth) * 96 / dpi));
        }
        LaidGlyph& g = L.glyphs[i];
        g.font = lf;
        // The font's whole pixels would make small texts a pixel off at the
        // reference scale, a large part of their size.
        g.height = double(f.yHeight) * 96 / 1440 * 96 / dpi;
        g.colour = f.crTextColor & 0xFFFFFF;
        g.ch = text[i];
        sizes[i] = {f.yHeight, f.yOffset};
        maxHeight = std::max(maxHeight, f.yHeight);
        const int a = static_cast<int>(std::min<long long>(std::llabs(lf.lfHeight), INT32_MAX));
        if (a > 0 && (minHeight == 0 || a < minHeight)) minHeight = a;
    }

    // The editor is as wide as the frame is on the device at the reference
    // scale, so that the characters fill the frame as the editor shows them.
    double wT = 0, hT = 0;
    CVector v0, v1, v3;
    if (FrameCorners(v0, v1, v3)) {
        const double d = TextLayoutPixelsPerUnit();
        wT = Distance(v1, v0) * L.referenceScale / 100 * d;
        hT = Distance(v3, v0) * L.referenceScale / 100 * d;
    }
    if (!(wT > 0) || !(hT > 0) || !std::isfinite(wT) || !std::isfinite(hT)) {
        wT = std::abs(double(frame.right) - frame.left) * ratio;
        hT = std::abs(double(frame.bottom) - frame.top) * ratio;
    }
    if (!std::isfinite(wT)) wT = 1;
    if (!std::isfinite(hT)) hT = 1;

    // Small characters are laid out larger, so that their places keep
    // fractions of a pixel.
    int k = 1;
    if (minHeight > 0 && minHeight < 64) k = (minHeight + 63) / minHeight;
    while (k > 1 && (wT * k > 30000 || hT * k > 30000)) --k;
    k = std::min(k, 32);
    while (k > 1 && static_cast<long long>(maxHeight) * k > 30000) --k;
    SetEditorDpiZoom(editor, 1);

    {
        PerfScope move("text.lay.move");
        const int W = std::max(1, static_cast<int>(std::min(std::lround(wT * k), 1L << 20)));
        const int H = std::max(1, static_cast<int>(std::min(std::lround(hT * k), 1L << 20)));
        const CRect r = editor->WindowRect();
        if (std::abs(r.right - r.left) != W || std::abs(r.bottom - r.top) != H) editor->Resize(W, H);
    }
    // Heights and offsets a record gives may be any 32-bit value: scaled wide
    // and held to what the record's fields take.
    const auto scaledField = [](int num, std::int32_t value) {
        return static_cast<std::int32_t>(
            std::clamp<long long>(static_cast<long long>(num) * value, INT32_MIN, INT32_MAX));
    };
    auto scaleSizes = [&](int num) {
        std::vector<CharFormat> scaled = formats;
        for (std::size_t i = 0; i < scaled.size() && i < n; ++i) {
            scaled[i].dwMask = CFM_ALL_KNOWN;
            scaled[i].yHeight = scaledField(num, sizes[i].height);
            scaled[i].yOffset = scaledField(num, sizes[i].offset);
        }
        doc.SetCharFormats(scaled);
    };
    if (k > 1) scaleSizes(k);

    PerfScope rest("text.lay.rest");
    L.editorMapMode = MM_TEXT;
    std::vector<double> lineHeights(static_cast<std::size_t>(std::max(0, doc.GetLineCount())) + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int line = std::max(0, doc.LineFromChar(static_cast<int>(i)));
        if (static_cast<std::size_t>(line) >= lineHeights.size()) lineHeights.resize(static_cast<std::size_t>(line) + 1, 0);
        const LaidGlyph& g = L.glyphs[i];
        const double height = g.height > 0 && g.font.lfHeight < 0 ? -g.height : double(g.font.lfHeight);
        lineHeights[static_cast<std::size_t>(line)] =
            std::min(lineHeights[static_cast<std::size_t>(line)], height);
        L.glyphs[i].line = line;
    }
    for (std::size_t i = 0; i < n; ++i) {
        LaidGlyph& g = L.glyphs[i];
        CPoint p = doc.PosFromChar(static_cast<int>(i));
        // From the formatting rectangle to the client area, then from the
        // top of the line to its baseline.
        p.x += kEditorInsetX;
        p.y += kEditorInsetY;
        p.y = static_cast<int>(std::clamp<double>(
            std::llround(p.y + 1 - lineHeights[static_cast<std::size_t>(g.line)] * k), INT_MIN, INT_MAX));
        g.editorPoint = p;
    }
    // The baseline points as drawing lengths along the frame's edges: the
    // editor's pixels are the frame's device pixels at the reference scale.
    const double perPixel =
        L.referenceScale > 0 ? 100.0 / (L.referenceScale * TextLayoutPixelsPerUnit()) : 0.0;
    for (LaidGlyph& g : L.glyphs)
        g.offset = CVector(g.editorPoint.x * perPixel / k, g.editorPoint.y * perPixel / k, 0, 0);
    if (k > 1) {
        doc.SetCharFormats(formats);
        doc.SetSel(-1, -1);
    }

    // What was laid out is the editor's content now (a pending record was
    // loaded into it), the same bytes the text keeps when it gives the editor up.
    MarkLaidOut(L, GetRtf(), w, h);
    if (key != 0) {
        auto shared = std::make_shared<SharedLayout>();
        shared->glyphs = L.glyphs;
        shared->editorMapMode = L.editorMapMode;
        StoreSharedLayout(key, std::move(shared));
    }
}

void CTextCad::MapAnchors(const Probe& viewProbe, const Probe& editorProbe) {
    TextLayoutCache& L = MutableLayout();
    CVector v0, v1, v3;
    if (!FrameCorners(v0, v1, v3)) return;
    if (L.valid && Distance(v0, L.origin) > 0.001) L.valid = false;
    const double s = ScreenLengthPer100();
    const CPoint originScreen = CVector(0, 0, 0).ToScreenPoint();
    const bool remap = !L.valid;
    if (remap) {
        if (m_frameSide == 0) {
            double d0x, d0y, d1x, d1y, d3x, d3y;
            ToDevice(viewProbe, v0, d0x, d0y);
            ToDevice(viewProbe, v1, d1x, d1y);
            ToDevice(viewProbe, v3, d3x, d3y);
            const double cross = (d1x - d0x) * (d3y - d0y) - (d1y - d0y) * (d3x - d0x);
            m_frameSide = cross < 0 ? -1 : 1;
        }
        // The lines run along the first edge from the edge that lay on top
        // on the screen at the first layout: vertex 0's, or vertex 3's for a
        // frame whose second edge ran up the screen.
        CVector ux = CVector::Sub(v1, v0), uy = CVector::Sub(v3, v0);
        const double lx = CVector::Length(ux, false), ly = CVector::Length(uy, false);
        ux = lx > 0 ? CVector::Scale(ux, 1 / lx) : CVector(0, 0, 0, 0);
        uy = ly > 0 ? CVector::Scale(uy, m_frameSide / ly) : CVector(0, 0, 0, 0);
        const CVector top = m_frameSide < 0 ? v3 : v0;
        for (LaidGlyph& g : L.glyphs)
            g.anchor = CVector::Add(top, CVector::Add(CVector::Scale(ux, g.offset.x), CVector::Scale(uy, g.offset.y)));
        L.origin = v0;
        L.valid = true;
        L.frameWidth = lx;
        L.frameHeight = ly;
        L.side = m_frameSide < 0 ? -1.0 : 1.0;
    } else if (!L.moved && L.viewProbe == viewProbe && L.editorProbe == editorProbe &&
               L.originScreen == originScreen && L.mappedScale == s) {
        // Nothing of the mapping changed: the output points serve.
        return;
    }
    for (LaidGlyph& g : L.glyphs) {
        double dx, dy, ex, ey;
        ToDevice(viewProbe, g.anchor, dx, dy);
        DeviceToProbe(editorProbe, dx, dy, ex, ey);
        g.outputPoint = CPoint{static_cast<int>(std::lround(std::clamp(ex, -1e9, 1e9))),
                               static_cast<int>(std::lround(std::clamp(ey, -1e9, 1e9)))};
    }
    L.moved = false;
    L.viewProbe = viewProbe;
    L.editorProbe = editorProbe;
    L.originScreen = originScreen;
    L.mappedScale = s;
}

void CTextCad::BuildGlyphFonts(double angleTenths) {
    TextLayoutCache& L = MutableLayout();
    double f = L.pixelsPer100 > 0 ? ScreenLengthPer100() / L.pixelsPer100 : 1.0;
    f *= m_boxScale;
    if (!std::isfinite(f)) f = 1.0;
    if (L.fonts.size() == L.glyphs.size() && L.fontAngle == angleTenths && std::fabs(L.fontScale - f) <= 1e-6) return;
    L.fonts.clear();
    L.fonts.reserve(L.glyphs.size());
    const int escapement = std::isfinite(angleTenths) ? static_cast<int>(angleTenths) : 0;
    for (const LaidGlyph& g : L.glyphs) {
        LOGFONT lf = g.font;
        const double height = g.height > 0 && lf.lfHeight < 0 ? -g.height : double(lf.lfHeight);
        lf.lfHeight = static_cast<int>(std::lround(height * f));
        lf.lfWidth = static_cast<int>(std::lround(lf.lfWidth * f));
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfOutPrecision = OUT_STROKE_PRECIS;
        lf.lfClipPrecision = CLIP_STROKE_PRECIS;
        lf.lfQuality = DRAFT_QUALITY;
        L.fonts.push_back(SharedFont(lf));
    }
    L.fontAngle = angleTenths;
    L.fontScale = f;
}
