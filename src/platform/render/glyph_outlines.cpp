/*
 * Turns the characters of glyph records into closed point loops and keeps the process's cache of
 * font faces. For each record GlyphRunsToLoops gets a face from FindFontFace, feeds its Qt
 * outline, scaled to the record's size, through a LoopSink that flattens the curves, and maps the
 * loops with the record's transform. FindFontFace tries FontFaceFromGdi and then a fallback, and
 * stores the result under a mutex. The cache owns the faces, so a returned pointer is good only
 * until ResetFontFaceCache.
 */
#include "platform/render/glyph_outlines.h"

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/font_faces.h"
#include "platform/render/font_face_qt.h"
#include "platform/text.h"

namespace vrk {

// ---- The flattening sink ------------------------------------------------------------

LoopSink::LoopSink(double tolerance) : m_tolerance(tolerance > 0.05 ? tolerance : 0.05) {}

void LoopSink::BeginFigure(const PointD& start) {
    m_loops.emplace_back();
    m_loops.back().push_back(start);
    m_current = start;
}

void LoopSink::AddLines(const PointD* points, std::size_t count) {
    if (m_loops.empty() || points == nullptr) return;
    PointLoop& loop = m_loops.back();
    for (std::size_t i = 0; i < count; ++i) loop.push_back(points[i]);
    // A curve that follows starts from here, as a Bezier carries no start point of its own.
    if (count > 0) m_current = points[count - 1];
}

void LoopSink::AddBeziers(const Bezier* segments, std::size_t count) {
    if (m_loops.empty() || segments == nullptr) return;
    PointLoop& loop = m_loops.back();
    for (std::size_t i = 0; i < count; ++i) {
        const Bezier& b = segments[i];
        const PointD p0 = m_current;
        // The length of the control polygon, which is never shorter than the curve and needs no
        // integration.
        const double length = std::hypot(b.c1.x - p0.x, b.c1.y - p0.y) + std::hypot(b.c2.x - b.c1.x, b.c2.y - b.c1.y) +
                              std::hypot(b.end.x - b.c2.x, b.end.y - b.c2.y);
        // Points grow with the square root of the length: length 25 at tolerance 0.25 gives
        // sqrt(100) = 10 steps, and four times the length gives 20.
        const double steps = std::ceil(std::sqrt(length / m_tolerance));
        // Tested before the cast, because converting a NaN or an infinity to int is undefined.
        const int k = std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 2.0, 64.0)) : 2;
        // Starts at 1 because the start point is already in the loop. At j = k, t is exactly 1, so
        // the last point is the segment's end without rounding error, which helps EndFigure
        // recognise a closed figure.
        for (int j = 1; j <= k; ++j) {
            const double t = double(j) / k, s = 1 - t;
            const double a = s * s * s, bb = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
            loop.push_back({a * p0.x + bb * b.c1.x + c * b.c2.x + d * b.end.x,
                            a * p0.y + bb * b.c1.y + c * b.c2.y + d * b.end.y});
        }
        m_current = b.end;
    }
}

void LoopSink::EndFigure() {
    if (m_loops.empty()) return;
    PointLoop& loop = m_loops.back();
    // The size test keeps a figure of one point, whose front and back are the same element, from
    // being emptied.
    if (loop.size() >= 2 && std::fabs(loop.front().x - loop.back().x) < 1e-6 &&
        std::fabs(loop.front().y - loop.back().y) < 1e-6)
        loop.pop_back();
}

void LoopSink::Clear() {
    m_loops.clear();
}

// ---- Faces ------------------------------------------------------------------------------

namespace {

struct FaceCache {
    std::mutex lock;
    std::map<std::wstring, FontFacePtr> faces; // null: none could be made
    // Counts keys added to the map, not calls.
    std::size_t lookups = 0;
};

FaceCache& Faces() {
    static FaceCache cache;
    return cache;
}

std::string ToCp1252(const std::wstring& family) {
    return Utf8ToCp1252(QString::fromStdWString(family).toStdString());
}

FontFacePtr MakeFace(const std::string& installedFamily, std::uint32_t weight, bool italic) {
    QFont font(QString::fromStdString(Cp1252ToUtf8(installedFamily)));
    // Capped while still unsigned: 4000000000 would turn negative as an int and end up as weight 1
    // instead of 1000. A weight of 0 becomes 1.
    font.setWeight(QFont::Weight(std::clamp<int>(int(std::min<std::uint32_t>(weight, 1000)), 1, 1000)));
    font.setItalic(italic);
    font.setPixelSize(int(kFaceEm));
    // Outlines are scaled from this one size to all others, so they must not be fitted to its
    // pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return nullptr;
    return FontFacePtr(new FontFace{raw});
}

bool KnownFamily(const std::string& family) {
    if (family.empty()) return false;
    for (const FontSubstitution& row : FontSubstitutions())
        if (QString::fromLatin1(row.face).compare(QString::fromStdString(Cp1252ToUtf8(family)),
                                                  Qt::CaseInsensitive) == 0)
            return true;
    // InstalledFontFace may answer with another name; only an unchanged one counts as installed.
    // This comparison heeds letter case, unlike the table's.
    return InstalledFontFace(family) == family;
}

} // namespace

void FontFaceDeleter::operator()(FontFace* face) const {
    // Deleted here because the header only declares FontFace, and deleting needs the complete
    // type.
    delete face;
}

FontFacePtr FontFaceFromGdi(const std::wstring& family, std::uint32_t weight, bool italic) {
    // A GDI face name holds 32 characters including its terminator.
    if (family.empty() || family.size() > 31) return nullptr;
    const std::string name = ToCp1252(family);
    if (!KnownFamily(name)) return nullptr;
    return MakeFace(InstalledFontFace(name), weight, italic);
}

const FontFace* FindFontFace(const std::wstring& family, std::uint32_t weight, bool italic) {
    FaceCache& cache = Faces();
    // Held while the face is made, so two threads cannot make the same one. The mutex is not
    // recursive: nothing called below may come back to FindFontFace or FontFaceLookups.
    std::lock_guard<std::mutex> guard(cache.lock);
    const std::wstring key = family + L"|" + std::to_wstring(weight) + (italic ? L"|i" : L"|n");
    // Inserts a null entry for a new key. A key already there is answered as it is, even when
    // null, so a face that could not be made is not tried again.
    auto [it, made] = cache.faces.try_emplace(key);
    if (!made) return it->second.get();
    ++cache.lookups;
    FontFacePtr face = FontFaceFromGdi(family, weight, italic);
    if (!face) {
        // The installed families, then Arial's stand-in.
        const std::string name = ToCp1252(family);
        // Names over 31 characters, which FontFaceFromGdi refuses, also come here, and an
        // installed one still gets its own face.
        const bool installed = !name.empty() && InstalledFontFace(name) == name;
        face = MakeFace(installed ? name : InstalledFontFace("Arial"), weight, italic);
    }
    it->second = std::move(face);
    return it->second.get();
}

std::size_t FontFaceLookups() {
    FaceCache& cache = Faces();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.lookups;
}

void ResetFontFaceCache() {
    FaceCache& cache = Faces();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.faces.clear();
    cache.lookups = 0;
}

// ---- Outlines ---------------------------------------------------------------------------

bool GlyphRunsToLoops(const GlyphRecord* records, std::size_t count, double tolerance,
                      std::vector<std::vector<PointLoop>>& out) {
    // Sized first so that out[i] belongs to records[i]; a skipped record leaves its entry empty.
    out.assign(count, {});
    if (records == nullptr) return true;
    LoopSink sink(tolerance);
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphRecord& r = records[i];
        const char16_t ch = r.character;
        // Written as !(size > 0) so that a NaN is skipped as well.
        if (ch == 0 || ch == 0x20 || ch == 0x0D || ch == 0x0A || !(r.size > 0) || !std::isfinite(r.size)) continue;
        const FontFace* face = FindFontFace(r.family, r.weight, r.italic);
        if (face == nullptr) continue;
        const QList<quint32> indexes = face->raw.glyphIndexesForString(QString(QChar(ch)));
        if (indexes.size() != 1) continue;
        const QPainterPath path = face->raw.pathForGlyph(indexes[0]);
        // The face's outline is at its own em size; the record's em scales it.
        const double s = r.size / kFaceEm;
        sink.Clear();
        bool open = false;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            const PointD p{el.x * s, el.y * s};
            if (el.isMoveTo()) {
                if (open) sink.EndFigure();
                sink.BeginFigure(p);
                open = true;
            } else if (el.isLineTo()) {
                if (open) sink.AddLines(&p, 1);
            } else if (el.isCurveTo() && e + 2 < path.elementCount()) {
                // Qt stores a cubic as three elements: the CurveTo itself is the first control
                // point, and two data elements hold the second and the end. Hence the bounds test
                // above and the extra step of 2.
                const QPainterPath::Element c2 = path.elementAt(e + 1), end = path.elementAt(e + 2);
                const LoopSink::Bezier b{p, {c2.x * s, c2.y * s}, {end.x * s, end.y * s}};
                if (open) sink.AddBeziers(&b, 1);
                e += 2;
            }
        }
        if (open) sink.EndFigure();
        const Matrix2D& t = r.transform;
        for (const PointLoop& loop : sink.Loops()) {
            // Fewer than three points enclose no area.
            if (loop.size() < 3) continue;
            PointLoop mapped;
            mapped.reserve(loop.size());
            for (const PointD& p : loop)
                mapped.push_back({p.x * t.m11 + p.y * t.m21 + t.dx, p.x * t.m12 + p.y * t.m22 + t.dy});
            out[i].push_back(std::move(mapped));
        }
    }
    return true;
}

} // namespace vrk
