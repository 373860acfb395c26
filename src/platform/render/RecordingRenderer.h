#pragma once
// A renderer that draws nothing but keeps the calls it is given, so that they
// can be played into other renderers later, in the same order with the same
// arguments. The calls are kept in items (one a figure): an item that asks the
// renderer something it cannot answer as a drawing renderer would (text
// measures), or hands it a path that may not outlive the item, is marked as
// not replayable and keeps no calls. Its transform reads back as the
// antialiased renderer's does (in single precision), so that what a figure
// decides from it is what it decides when drawn directly. Short stroked
// outlines, which that renderer takes by value and draws in single
// precision, are kept as single-precision copies (one that is not finite,
// which it would not draw, not at all), read in order when played; other
// paths by address. No Qt here.

#include "platform/render/IRenderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrk {

class RecordingRenderer final : public IRenderer {
public:
    // The calls of one item: ops [first, last).
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };

    // Forgets every item, keeping the storage for the next ones; the
    // transform goes back to `m` with an empty stack.
    void Reset(const Matrix2D& m);
    // Starts an item. Paths other than `kept1` and `kept2` (either may be
    // null) make it not replayable.
    void BeginItem(const PathGeometry* kept1, const PathGeometry* kept2);
    // Ends the item: false when it is not replayable, else its calls in `span`.
    bool EndItem(Span* span);
    // Plays the calls of a span into `to`.
    void Replay(const Span& span, IRenderer& to) const;

    // Plays spans of recordings one after another into one renderer, as
    // Replay of each in turn would, but hands a run of short outlines
    // stroked with one kept style (consecutive figures of one pen) over as
    // one StrokeSinglePaths call. What it holds back goes out before any other
    // call and on Flush, which the last span and drawing into the renderer
    // by other ways need after them.
    class Player {
    public:
        explicit Player(IRenderer& to) : m_to(to) {}
        Player(const Player&) = delete;
        Player& operator=(const Player&) = delete;

        void Play(const RecordingRenderer& from, const Span& span);
        void Flush();

    private:
        IRenderer& m_to;
        const RecordingRenderer* m_from = nullptr; // the recording of the run held back
        std::uint32_t m_style = 0;
        std::vector<SinglePathPiece> m_pieces;
    };

    bool BeginDraw() override;
    bool EndDraw() override;
    void Clear(const RgbaColor& colour) override;
    void SetTransform(const Matrix2D& m) override;
    void PushTransform() override;
    void PopTransform() override;
    void StrokePolyline(const PointD* points, std::size_t count, const PaintStyle& pen) override;
    void FillPolygon(const PointD* points, std::size_t count, const FillStyle& fill,
                     const PaintStyle* pen) override;
    void StrokeBezier(const PointD* points, std::size_t count, const PaintStyle& pen) override;
    void DrawEllipse(const RectD& box, const FillStyle& fill, const PaintStyle* pen) override;
    void DrawRectangle(const RectD& box, const FillStyle& fill, const PaintStyle* pen) override;
    void DrawDot(const PointD& at, const RgbaColor& colour) override;
    void FillPath(const PathGeometry& path, const FillStyle& fill) override;
    void StrokePath(const PathGeometry& path, const PaintStyle& style) override;
    RectD MeasureText(const std::wstring& text, const TextStyle& style) override;
    void DrawText(const PointD& at, const std::wstring& text, const TextStyle& style) override;
    void FillPathWithBitmap(const PathGeometry& path, const PixelSource& source, const Matrix2D& brushTransform,
                            int extendMode, float opacity) override;
    void ForgetBitmap(const void* owner) override;
    Matrix2D GetTransform() override;
    void DrawGlyphRuns(const GlyphRecord* glyphs, std::size_t count) override;
    void SetAntialias(bool on) override;
    void PushOpacity(float opacity) override;
    void PopOpacity() override;
    void PushGradientOpacity(const PointD& from, const PointD& to, float opacityFrom, float opacityTo,
                             bool radial) override;
    void SetOutlinesOff(bool off) override;
    void PushPathFade(const void* owner, std::uint64_t guideKey, const PointD* guide, std::size_t count,
                      const RectD& box, float opacityStart, float opacityEnd) override;
    void StrokeDashedPolyline(const PointD* points, std::size_t count, const PaintStyle& style) override;

private:
    enum class Op : std::uint8_t {
        kClear,
        kSetTransform,
        kPushTransform,
        kPopTransform,
        kStrokePolyline,
        kFillPolygon,
        kStrokeBezier,
        kEllipse,
        kRectangle,
        kDot,
        kFillPath,
        kStrokePath,
        kAntialias,
        kPushOpacity,
        kPopOpacity,
        kPushGradientOpacity,
        kOutlinesOff,
        kStrokeDashedPolyline,
        kStrokeCopiedPath, // first, count: into m_kinds; data: into m_coords
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // One call, small so that the bands read few lines a figure; what only
    // some calls take lies in m_data.
    struct Call {
        Op op = Op::kClear;
        bool flag = false;
        std::uint32_t style = kNone; // into m_styles
        std::uint32_t first = 0;     // into m_points or m_kinds
        std::uint32_t count = 0;
        std::uint32_t data = kNone; // into m_data
    };
    struct CallData {
        RectD box; // a box, a dot (left, top) or the two points of a gradient
        FillStyle fill;
        float f1 = 0.0f;
        float f2 = 0.0f;
        const PathGeometry* path = nullptr;
        Matrix2D matrix;
    };

    void PlayCall(std::uint32_t i, IRenderer& to) const;
    bool Recording() const { return m_inItem && m_replayable; }
    Call& Add(Op op);
    CallData& AddData(Call& call);
    Call& AddWithPoints(Op op, const PointD* points, std::size_t count, const PaintStyle* style);
    void AddShape(Op op, const RectD& box, const FillStyle& fill, const PaintStyle* pen);
    std::uint32_t AddStyle(const PaintStyle* style);
    std::uint32_t AddPoints(const PointD* points, std::size_t count);
    bool Kept(const PathGeometry& path);
    void Refuse() { m_replayable = false; }

    std::vector<Call> m_calls;
    std::vector<PaintStyle> m_styles;
    std::uint32_t m_styleCount = 0; // the styles in use; the rest keep their storage
    std::vector<PointD> m_points;
    // The short outlines' segment kinds and coordinates.
    std::vector<std::uint8_t> m_kinds;
    std::vector<float> m_coords;
    std::size_t m_itemKinds = 0;
    std::size_t m_itemCoords = 0;
    std::vector<CallData> m_data;
    std::uint32_t m_itemFirst = 0;
    std::uint32_t m_itemStyles = 0;
    std::size_t m_itemPoints = 0;
    std::size_t m_itemData = 0;
    const PathGeometry* m_kept1 = nullptr;
    const PathGeometry* m_kept2 = nullptr;
    bool m_inItem = false;
    bool m_replayable = true;
    Matrix2D m_transform; // in single precision, as the antialiased renderer keeps it
    std::vector<Matrix2D> m_stack;
};

} // namespace vrk
