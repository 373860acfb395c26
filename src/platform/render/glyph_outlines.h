#pragma once
// Glyph outlines as closed point loops (what text-to-curves, printing and
// mirrored texts draw), and the process-wide cache of font faces that the
// outlines and the renderer's glyph runs share. No Qt in this header.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/IRenderer.h"

namespace vrk {

// A closed loop: the last point joins the first.
using PointLoop = std::vector<PointD>;

// Collects the figures of one glyph outline as loops, flattening cubic
// segments into at least 2 and at most 64 points each.
class LoopSink {
public:
    struct Bezier {
        PointD c1, c2, end;
    };
    // A tolerance at or below 0.05 counts as 0.05.
    explicit LoopSink(double tolerance);
    void BeginFigure(const PointD& start);
    void AddLines(const PointD* points, std::size_t count);
    void AddBeziers(const Bezier* segments, std::size_t count);
    // Drops a last point that repeats the first (within 1e-6).
    void EndFigure();
    void Clear();
    const std::vector<PointLoop>& Loops() const { return m_loops; }
    double Tolerance() const { return m_tolerance; }

private:
    std::vector<PointLoop> m_loops;
    double m_tolerance;
    PointD m_current{0, 0};
};

struct FontFace; // a face at the layout em size (font_face_qt.h)
struct FontFaceDeleter {
    void operator()(FontFace* face) const;
};
using FontFacePtr = std::unique_ptr<FontFace, FontFaceDeleter>;

// The face for a family, weight and style, looked up once per key
// ("family|weight|i" or "|n") for the process: the family when the program's
// face table or the installed families know it, else Arial's stand-in.
// Null when no face can be made.
const FontFace* FindFontFace(const std::wstring& family, std::uint32_t weight, bool italic);
// The face of a family the table or the installed families know; null for
// an empty family, one of 32 or more characters, or one they do not know.
FontFacePtr FontFaceFromGdi(const std::wstring& family, std::uint32_t weight, bool italic);
// How many keys FindFontFace has looked up (each once).
std::size_t FontFaceLookups();
// Forgets every face (the test support starts each test without any).
void ResetFontFaceCache();

// One entry of loops per record (device points through the record's
// transform); spaces, line breaks, NUL and sizes not above 0 give none, as
// does a glyph without a face or outline. False when no outline source exists.
bool GlyphRunsToLoops(const GlyphRecord* records, std::size_t count, double tolerance,
                      std::vector<std::vector<PointLoop>>& out);

} // namespace vrk
