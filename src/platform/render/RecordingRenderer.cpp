/*
 * Turns drawing calls into flat arrays and plays them back by index. Between BeginItem and EndItem
 * each drawing call either appends a small record to m_calls, with its points, style or other
 * arguments in side arrays, or refuses the item. EndItem then hands out the item's range of
 * records or cuts the arrays back to where the item began. Replay and Player send such ranges
 * through PlayCall, Player gathering short outlines into batches on the way. The ranges are plain
 * indices, so they hold only until the next Reset. The transform is tracked apart from the records
 * and follows calls made outside items too.
 */
#include "platform/render/RecordingRenderer.h"

#include "platform/render/D2DRenderer.h"

#include <bit>
#include <cmath>

namespace vrk {

namespace {

// The fields stay doubles but hold float values: 0.1 comes back as about 0.1000000015.
Matrix2D InSinglePrecision(const Matrix2D& m) {
    Matrix2D r;
    r.m11 = float(m.m11);
    r.m12 = float(m.m12);
    r.m21 = float(m.m21);
    r.m22 = float(m.m22);
    r.dx = float(m.dx);
    r.dy = float(m.dy);
    return r;
}

} // namespace

void RecordingRenderer::Reset(const Matrix2D& m) {
    m_calls.clear();
    // Only the count goes to zero. The PaintStyle objects stay in m_styles so that AddStyle can
    // overwrite them and reuse their dash vectors.
    m_styleCount = 0;
    m_points.clear();
    m_kinds.clear();
    m_coords.clear();
    m_data.clear();
    m_inItem = false;
    m_replayable = true;
    m_stack.clear();
    m_transform = InSinglePrecision(m);
}

// The sizes noted here are what EndItem cuts back to if the item is refused. Setting m_replayable
// also wipes out a refusal made before the item began. The transform and its stack are not noted:
// they run on from one item to the next.
void RecordingRenderer::BeginItem(const PathGeometry* kept1, const PathGeometry* kept2) {
    m_itemFirst = static_cast<std::uint32_t>(m_calls.size());
    m_itemStyles = m_styleCount;
    m_itemPoints = m_points.size();
    m_itemKinds = m_kinds.size();
    m_itemCoords = m_coords.size();
    m_itemData = m_data.size();
    m_kept1 = kept1;
    m_kept2 = kept2;
    m_inItem = true;
    m_replayable = true;
}

bool RecordingRenderer::EndItem(Span* span) {
    m_inItem = false;
    if (!m_replayable) {
        // Its calls are of no use: the item is drawn directly.
        m_calls.resize(m_itemFirst);
        // Lowering the count is enough, as slots past it are free for reuse. A style shared with
        // the item before lies below m_itemStyles and so survives.
        m_styleCount = m_itemStyles;
        m_points.resize(m_itemPoints);
        m_kinds.resize(m_itemKinds);
        m_coords.resize(m_itemCoords);
        m_data.resize(m_itemData);
        return false;
    }
    // The end is exclusive, so an item that recorded nothing gives first == last and still counts
    // as replayable.
    if (span) *span = Span{m_itemFirst, static_cast<std::uint32_t>(m_calls.size())};
    return true;
}

// The reference holds until the next Add, which may move m_calls. AddData, AddStyle and AddPoints
// grow other arrays, so callers may go on filling the call after using them.
RecordingRenderer::Call& RecordingRenderer::Add(Op op) {
    Call& call = m_calls.emplace_back();
    call.op = op;
    return call;
}

RecordingRenderer::CallData& RecordingRenderer::AddData(Call& call) {
    call.data = static_cast<std::uint32_t>(m_data.size());
    return m_data.emplace_back();
}

namespace {

bool Finite(const PointD& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Bits rather than ==, so 0.0 and -0.0 count as different, while a NaN matches a NaN of the same
// bits.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Equal to the bit: a style kept once stands for both.
bool SameStyle(const PaintStyle& a, const PaintStyle& b) {
    if (!SameBits(a.width, b.width) || a.hairline != b.hairline || !SameBits(a.colour.r, b.colour.r) ||
        !SameBits(a.colour.g, b.colour.g) || !SameBits(a.colour.b, b.colour.b) ||
        !SameBits(a.colour.a, b.colour.a) || a.dashes.size() != b.dashes.size())
        return false;
    for (std::size_t i = 0; i < a.dashes.size(); ++i)
        if (!SameBits(a.dashes[i], b.dashes[i])) return false;
    return true;
}

} // namespace

// Only the last style is compared, so pens A, A, B, A take three slots with indices 0, 0, 1, 2. A
// null style becomes kNone, which PlayCall turns back into a null pointer.
std::uint32_t RecordingRenderer::AddStyle(const PaintStyle* style) {
    if (!style) return kNone;
    // Runs of figures share their pen.
    if (m_styleCount > 0 && SameStyle(m_styles[m_styleCount - 1], *style)) return m_styleCount - 1;
    // After three styles and a Reset, m_styleCount is 0 and the size 3, so the next three new
    // styles overwrite slots 0 to 2 before the array grows again.
    if (m_styleCount == m_styles.size())
        m_styles.push_back(*style);
    else
        m_styles[m_styleCount] = *style; // reuses the dash storage
    return m_styleCount++;
}

std::uint32_t RecordingRenderer::AddPoints(const PointD* points, std::size_t count) {
    const auto first = static_cast<std::uint32_t>(m_points.size());
    if (points && count > 0) m_points.insert(m_points.end(), points, points + count);
    return first;
}

RecordingRenderer::Call& RecordingRenderer::AddWithPoints(Op op, const PointD* points, std::size_t count,
                                                          const PaintStyle* style) {
    const std::uint32_t first = AddPoints(points, count);
    const std::uint32_t kept = AddStyle(style);
    Call& c = Add(op);
    c.first = first;
    // A null array is kept as no points whatever count came with it, so that playing never reads
    // points that were not stored.
    c.count = static_cast<std::uint32_t>(points ? count : 0);
    c.style = kept;
    return c;
}

void RecordingRenderer::AddShape(Op op, const RectD& box, const FillStyle& fill, const PaintStyle* pen) {
    Call& c = Add(op);
    CallData& d = AddData(c);
    d.box = box;
    d.fill = fill;
    c.style = AddStyle(pen);
}

// Compares addresses, not contents. A null kept path matches nothing, since a reference has no
// null address. On a mismatch the whole item is refused, not just this call.
bool RecordingRenderer::Kept(const PathGeometry& path) {
    if (&path == m_kept1 || &path == m_kept2) return true;
    Refuse();
    return false;
}

void RecordingRenderer::Replay(const Span& span, IRenderer& to) const {
    for (std::uint32_t i = span.first; i < span.last; ++i)
        PlayCall(i, to);
}

// A run may go on from one span into the next, because m_from, m_style and m_pieces outlive the
// call. With outlines of styles 2, 2, 3 and then a fill, the first two go out together when style
// 3 arrives and the third goes out before the fill. The pieces held back are indices into the
// recording, which must not be reset or destroyed before Flush.
void RecordingRenderer::Player::Play(const RecordingRenderer& from, const Span& span) {
    for (std::uint32_t i = span.first; i < span.last; ++i) {
        const Call& c = from.m_calls[i];
        if (c.op == Op::kStrokeCopiedPath) {
            // Style indices mean something only within one recording, so both must match. Flush
            // has to come before the assignments, as it draws with the old recording and style.
            if (m_from != &from || m_style != c.style) {
                Flush();
                m_from = &from;
                m_style = c.style;
            }
            m_pieces.push_back(SinglePathPiece{c.first, c.count, c.data});
            continue;
        }
        // Held outlines go first, or a call such as SetTransform would act on outlines recorded
        // before it.
        Flush();
        from.PlayCall(i, m_to);
    }
}

void RecordingRenderer::Player::Flush() {
    if (m_pieces.empty()) return;
    m_to.StrokeSinglePaths(m_from->m_kinds.data(), m_from->m_coords.data(), m_pieces.data(), m_pieces.size(),
                           m_from->m_styles[m_style]);
    m_pieces.clear();
    // The next outline then starts a new run and sets both the recording and the style afresh.
    m_from = nullptr;
}

// Undoes the packing of the recording methods, so each case must read the fields its method
// filled. The cases that dereference style belong to methods that take it by reference and so have
// stored one.
void RecordingRenderer::PlayCall(std::uint32_t i, IRenderer& to) const {
    const Call& c = m_calls[i];
    const PaintStyle* style = c.style == kNone ? nullptr : &m_styles[c.style];
    // A short outline's data field counts its coordinates instead.
    const CallData* d = c.data == kNone || c.op == Op::kStrokeCopiedPath ? nullptr : &m_data[c.data];
    const bool withPoints = c.op == Op::kStrokePolyline || c.op == Op::kFillPolygon ||
                            c.op == Op::kStrokeBezier || c.op == Op::kStrokeDashedPolyline;
    const PointD* points = withPoints && c.count > 0 ? m_points.data() + c.first : nullptr;
    switch (c.op) {
    case Op::kClear: to.Clear(d->fill.colour); break;
    case Op::kSetTransform: to.SetTransform(d->matrix); break;
    case Op::kPushTransform: to.PushTransform(); break;
    case Op::kPopTransform: to.PopTransform(); break;
    case Op::kStrokePolyline: to.StrokePolyline(points, c.count, *style); break;
    case Op::kFillPolygon: to.FillPolygon(points, c.count, d->fill, style); break;
    case Op::kStrokeBezier: to.StrokeBezier(points, c.count, *style); break;
    case Op::kEllipse: to.DrawEllipse(d->box, d->fill, style); break;
    case Op::kRectangle: to.DrawRectangle(d->box, d->fill, style); break;
    case Op::kDot: to.DrawDot(PointD{d->box.left, d->box.top}, d->fill.colour); break;
    case Op::kFillPath: to.FillPath(*d->path, d->fill); break;
    case Op::kStrokePath: to.StrokePath(*d->path, *style); break;
    case Op::kAntialias: to.SetAntialias(c.flag); break;
    case Op::kPushOpacity: to.PushOpacity(d->f1); break;
    case Op::kPopOpacity: to.PopOpacity(); break;
    case Op::kPushGradientOpacity:
        to.PushGradientOpacity(PointD{d->box.left, d->box.top}, PointD{d->box.right, d->box.bottom}, d->f1,
                               d->f2, c.flag);
        break;
    case Op::kOutlinesOff: to.SetOutlinesOff(c.flag); break;
    case Op::kStrokeDashedPolyline: to.StrokeDashedPolyline(points, c.count, *style); break;
    case Op::kStrokeCopiedPath: {
        const SinglePathPiece piece{c.first, c.count, c.data};
        to.StrokeSinglePaths(m_kinds.data(), m_coords.data(), &piece, 1, *style);
        break;
    }
    }
}

// Passes belong to the renderer played into, so a call inside an item refuses it. Outside one the
// refusal has no effect, as BeginItem clears it.
bool RecordingRenderer::BeginDraw() {
    Refuse();
    return true;
}

bool RecordingRenderer::EndDraw() {
    Refuse();
    return true;
}

void RecordingRenderer::Clear(const RgbaColor& colour) {
    if (!Recording()) return;
    Call& c = Add(Op::kClear);
    AddData(c).fill.colour = colour;
}

void RecordingRenderer::SetTransform(const Matrix2D& m) {
    // Tracked before the Recording() test, so GetTransform stays right outside items and after a
    // refusal. The record below keeps the matrix in full precision and leaves any rounding to the
    // renderer played into.
    m_transform = InSinglePrecision(m);
    if (!Recording()) return;
    Call& c = Add(Op::kSetTransform);
    AddData(c).matrix = m;
}

void RecordingRenderer::PushTransform() {
    m_stack.push_back(m_transform);
    if (Recording()) Add(Op::kPushTransform);
}

void RecordingRenderer::PopTransform() {
    // Popping an empty stack leaves the transform alone. The call is recorded all the same, since
    // the target's own stack may hold pushes from before the replay.
    if (!m_stack.empty()) {
        m_transform = m_stack.back();
        m_stack.pop_back();
    }
    if (Recording()) Add(Op::kPopTransform);
}

void RecordingRenderer::StrokePolyline(const PointD* points, std::size_t count, const PaintStyle& pen) {
    if (Recording()) AddWithPoints(Op::kStrokePolyline, points, count, &pen);
}

void RecordingRenderer::FillPolygon(const PointD* points, std::size_t count, const FillStyle& fill,
                                    const PaintStyle* pen) {
    if (!Recording()) return;
    Call& c = AddWithPoints(Op::kFillPolygon, points, count, pen);
    AddData(c).fill = fill;
}

void RecordingRenderer::StrokeBezier(const PointD* points, std::size_t count, const PaintStyle& pen) {
    if (Recording()) AddWithPoints(Op::kStrokeBezier, points, count, &pen);
}

void RecordingRenderer::DrawEllipse(const RectD& box, const FillStyle& fill, const PaintStyle* pen) {
    if (Recording()) AddShape(Op::kEllipse, box, fill, pen);
}

void RecordingRenderer::DrawRectangle(const RectD& box, const FillStyle& fill, const PaintStyle* pen) {
    if (Recording()) AddShape(Op::kRectangle, box, fill, pen);
}

void RecordingRenderer::DrawDot(const PointD& at, const RgbaColor& colour) {
    if (!Recording()) return;
    Call& c = Add(Op::kDot);
    CallData& d = AddData(c);
    // The dot's centre travels in the box's left and top; right and bottom are not read for it.
    d.box.left = at.x;
    d.box.top = at.y;
    d.fill.colour = colour;
}

void RecordingRenderer::FillPath(const PathGeometry& path, const FillStyle& fill) {
    if (!Recording() || !Kept(path)) return;
    Call& c = Add(Op::kFillPath);
    CallData& d = AddData(c);
    // Only the address is kept, so the path must stay alive and unchanged until the last replay.
    d.path = &path;
    d.fill = fill;
}

// Paths of 1 to 16 segments are copied and need not be kept ones. Empty and longer paths are
// recorded by address and must pass Kept. A move, a curve and a close give three kinds and 2 + 6 +
// 0 = 8 floats.
void RecordingRenderer::StrokePath(const PathGeometry& path, const PaintStyle& style) {
    if (!Recording()) return;
    if (!path.segments.empty() && path.segments.size() <= kMaxUnkeptStrokeSegments) {
        // Not drawn at all when not finite.
        for (const PathSegment& segment : path.segments)
            if (segment.kind != kPathClose && !(Finite(segment.p0) && Finite(segment.p1) && Finite(segment.p2)))
                return;
        Call& c = Add(Op::kStrokeCopiedPath);
        c.first = static_cast<std::uint32_t>(m_kinds.size());
        c.count = static_cast<std::uint32_t>(path.segments.size());
        c.data = static_cast<std::uint32_t>(m_coords.size());
        for (const PathSegment& segment : path.segments) {
            auto add = [this](const PointD& p) {
                m_coords.push_back(static_cast<float>(p.x));
                m_coords.push_back(static_cast<float>(p.y));
            };
            // The number of floats added for each kind must match what StrokeSinglePaths reads for
            // it, or every later point of the outline would shift.
            switch (segment.kind) {
            case kPathMoveTo:
            case kPathLineTo:
                add(segment.p0);
                break;
            case kPathBezierTo:
                add(segment.p0);
                add(segment.p1);
                add(segment.p2);
                break;
            default:
                break;
            }
            // Takes kPathLineTo and kPathClose as the two ends of the known kinds. An unknown kind
            // still gets an entry, so that c.count matches the kinds stored.
            const bool known = segment.kind >= kPathLineTo && segment.kind <= kPathClose;
            m_kinds.push_back(static_cast<std::uint8_t>(known ? segment.kind : 4));
        }
        c.style = AddStyle(&style);
        return;
    }
    if (!Kept(path)) return;
    Call& c = Add(Op::kStrokePath);
    AddData(c).path = &path;
    c.style = AddStyle(&style);
}

// What a drawing renderer would answer cannot be known here.
RectD RecordingRenderer::MeasureText(const std::wstring&, const TextStyle&) {
    // The caller gets a default box and carries on; its further drawing calls are dropped, as
    // Recording() is now false.
    Refuse();
    return RectD();
}

// Neither Op nor CallData has a place for text, so one text call sends the whole item to direct
// drawing.
void RecordingRenderer::DrawText(const PointD&, const std::wstring&, const TextStyle&) {
    Refuse();
}

void RecordingRenderer::FillPathWithBitmap(const PathGeometry&, const PixelSource&, const Matrix2D&, int, float) {
    Refuse();
}

void RecordingRenderer::ForgetBitmap(const void*) {
    Refuse();
}

// Answered from the tracked copy, so asking does not refuse the item.
Matrix2D RecordingRenderer::GetTransform() {
    return m_transform;
}

void RecordingRenderer::DrawGlyphRuns(const GlyphRecord*, std::size_t) {
    Refuse();
}

void RecordingRenderer::SetAntialias(bool on) {
    if (Recording()) Add(Op::kAntialias).flag = on;
}

void RecordingRenderer::PushOpacity(float opacity) {
    if (!Recording()) return;
    Call& c = Add(Op::kPushOpacity);
    AddData(c).f1 = opacity;
}

void RecordingRenderer::PopOpacity() {
    if (Recording()) Add(Op::kPopOpacity);
}

void RecordingRenderer::PushGradientOpacity(const PointD& from, const PointD& to, float opacityFrom,
                                            float opacityTo, bool radial) {
    if (!Recording()) return;
    Call& c = Add(Op::kPushGradientOpacity);
    CallData& d = AddData(c);
    // PlayCall reads the start point from left, top and the end point from right, bottom, so the
    // order here must stay as it is.
    d.box = RectD().Set(from.x, from.y, to.x, to.y);
    d.f1 = opacityFrom;
    d.f2 = opacityTo;
    c.flag = radial;
}

void RecordingRenderer::SetOutlinesOff(bool off) {
    if (Recording()) Add(Op::kOutlinesOff).flag = off;
}

// Keeps masks by owner: drawn directly.
void RecordingRenderer::PushPathFade(const void*, std::uint64_t, const PointD*, std::size_t, const RectD&, float,
                                     float) {
    // The PopOpacity that closes this layer is not recorded either, so no unmatched pop is left
    // behind.
    Refuse();
}

// Has an op of its own because its dash lengths are in world units, where those of StrokePolyline
// are in stroke widths, and because it also draws while outlines are off.
void RecordingRenderer::StrokeDashedPolyline(const PointD* points, std::size_t count, const PaintStyle& style) {
    if (Recording()) AddWithPoints(Op::kStrokeDashedPolyline, points, count, &style);
}

} // namespace vrk
