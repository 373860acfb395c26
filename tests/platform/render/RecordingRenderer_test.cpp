/*
 * Checks that drawing calls recorded as items and played back later give exactly the pixels of the
 * same calls made directly. Each comparison draws on two equal white 64 by 64 surfaces, one direct
 * and one played, and compares the finished images. A recorder is first reset to the mapping in
 * force, then each item is bracketed by BeginItem and EndItem, which yields a span to replay. The
 * playing renderer must be given the same mapping before the replay. Other tests cover items that
 * are refused, short outlines that are copied, and a player that joins strokes across spans.
 */
#include "platform/render/RecordingRenderer.h"

#include "platform/gdi/CDC.h"
#include "platform/render/D2DRenderer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using vrk::D2DRenderer;
using vrk::IRenderer;
using vrk::RecordingRenderer;

namespace {

// One drawing surface with a renderer bound to it and drawing already begun. Members are destroyed
// in reverse order, so the renderer goes before the device context and the context before the
// bitmap it has selected.
struct Pass {
    CBitmap bitmap;
    CDC dc;
    D2DRenderer r;
    Pass() {
        bitmap.CreateCompatibleBitmap(nullptr, 64, 64);
        bitmap.Image()->fill(0xFFFFFFFFu);
        dc.SelectObject(bitmap);
        const CRect rect{0, 0, 64, 64};
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(r.BindDC(&dc, &rect));
        EXPECT_TRUE(r.BeginDraw());
        r.SetAntialias(false);
    }
    // Drawing must end before the pixels are read, so call this once, after the last stroke. The
    // copy is deep and stays valid after the pass is gone.
    QImage Finish() {
        r.EndDraw();
        return bitmap.Image()->copy();
    }
};

// Scales by 1.1 and flips y: the point (5, 5) lands at (7.8, 55.2). The fractional results make
// rounding differences between the two ways of drawing show up in the pixels.
Matrix2D Mapping() {
    Matrix2D m;
    m.m11 = 1.1;
    m.m22 = -1.1; // y up, as the view maps drawings
    m.dx = 2.3;
    m.dy = 60.7;
    return m;
}

// A width of 0 asks for a hairline, and an empty dash list for a solid line.
PaintStyle Pen(double width, std::vector<double> dashes = {}) {
    PaintStyle p;
    p.width = width;
    p.hairline = width == 0;
    p.colour = RgbaColor().Set(0.8f, 0.1f, 0.2f, 1.0f);
    p.dashes = std::move(dashes);
    return p;
}

FillStyle Fill(float alpha = 1.0f) {
    return FillStyle{0, RgbaColor().Set(0.1f, 0.6f, 0.3f, alpha)};
}

// Points step 2 to the right, and the odd ones are raised by 7: Zigzag(4, 10, 30) gives (10, 30),
// (12, 37), (14, 30), (16, 37).
PathGeometry Zigzag(int points, double x0, double y0) {
    PathGeometry path;
    path.MoveTo({x0, y0});
    for (int i = 1; i < points; ++i)
        path.LineTo({x0 + 2.0 * i, y0 + (i % 2 ? 7.0 : 0.0)});
    return path;
}

// The calls a figure makes, with the paths it keeps.
struct Drawing {
    PathGeometry kept = Zigzag(30, 3, 5);   // kept by address
    PathGeometry outline = Zigzag(4, 10, 30); // short: taken by value
    // The function refers back to the object that holds it, so a Drawing must not be copied or
    // moved once this is set.
    std::function<void(IRenderer&)> draw;
};

} // namespace

// Every call that can be kept plays back into the same pixels as drawn
// directly, transforms, layers and the transform the calls read included.
TEST(RecordingRendererTest, PlayedCallsDrawWhatDirectCallsDraw) {
    Drawing d;
    d.draw = [&d](IRenderer& r) {
        const PointD poly[] = {{5, 5}, {30, 12}, {40, 40}, {12, 44}};
        r.StrokePath(d.outline, Pen(0));
        r.StrokePath(d.kept, Pen(2, {3, 1}));
        r.FillPath(d.kept, Fill());
        r.StrokePolyline(poly, 4, Pen(1.5));
        const PaintStyle pen = Pen(1);
        r.FillPolygon(poly, 4, Fill(0.5f), &pen);
        r.FillPolygon(poly, 1, Fill(), nullptr);
        r.StrokeBezier(poly, 4, Pen(0));
        r.DrawEllipse(RectD().Set(20, 20, 35, 30), Fill(), &pen);
        r.DrawRectangle(RectD().Set(40, 5, 50, 15), Fill(), nullptr);
        r.DrawDot({50, 50}, Pen(0).colour);
        r.PushOpacity(0.4f);
        r.DrawRectangle(RectD().Set(30, 30, 55, 45), Fill(), nullptr);
        r.PopOpacity();
        r.PushGradientOpacity({0, 0}, {50, 0}, 1.0f, 0.2f, false);
        r.StrokePolyline(poly, 4, Pen(3));
        r.PopOpacity();
        r.SetOutlinesOff(true);
        r.StrokePolyline(poly, 3, Pen(1));
        r.SetOutlinesOff(false);
        r.PushTransform();
        // The new transform is built from the one read back, so a recorder that answered wrongly
        // here would shift the dashed line.
        Matrix2D shifted = r.GetTransform();
        shifted.dx += 7.25;
        r.SetTransform(shifted);
        r.StrokeDashedPolyline(poly, 4, Pen(1, {2, 2}));
        r.PopTransform();
        r.SetAntialias(true);
        r.StrokePolyline(poly, 2, Pen(1));
        r.SetAntialias(false);
        // What the figure reads back decides what it draws.
        if (r.GetTransform().dx == static_cast<double>(static_cast<float>(Mapping().dx)))
            r.DrawRectangle(RectD().Set(1, 50, 4, 53), Fill(), nullptr);
    };

    Pass direct;
    direct.r.SetTransform(Mapping());
    d.draw(direct.r);

    RecordingRenderer recorder;
    // The recorder has no renderer to ask, so GetTransform depends on the mapping given here. The
    // value 2.3 is not exact in single precision: a recorder returning the plain double would skip
    // the figure's last rectangle, while a renderer returning the rounded value draws it.
    recorder.Reset(Mapping());
    // Names the path whose address may be recorded; it has to stay alive and unchanged until the
    // replay.
    recorder.BeginItem(&d.kept, nullptr);
    d.draw(recorder);
    RecordingRenderer::Span span;
    ASSERT_TRUE(recorder.EndItem(&span));
    EXPECT_GT(span.last, span.first);
    Pass played;
    played.r.SetTransform(Mapping());
    recorder.Replay(span, played.r);

    const QImage a = direct.Finish();
    const QImage b = played.Finish();
    EXPECT_TRUE(a == b);
    // Two blank images would also be equal, so more than 200 of the 4096 pixels must have been
    // painted.
    int painted = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            painted += a.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(painted, 200);
}

// Items that ask what only a drawing renderer knows, or hand over a path the
// item does not keep, are drawn directly; the items around them keep theirs.
TEST(RecordingRendererTest, ItemsThatCannotBePlayedKeepNoCalls) {
    const PathGeometry kept = Zigzag(30, 3, 5);
    // With 30 points this is too long to be copied as a short outline, and its address is never
    // given to BeginItem.
    const PathGeometry other = Zigzag(30, 3, 20);
    const PointD line[] = {{0, 0}, {10, 10}};
    struct Case {
        const char* name;
        std::function<void(IRenderer&)> call;
    } cases[] = {
        {"text measure", [](IRenderer& r) { r.MeasureText(L"A", vrk::TextStyle{}); }},
        {"text", [](IRenderer& r) { r.DrawText({0, 0}, L"A", vrk::TextStyle{}); }},
        {"glyphs", [](IRenderer& r) { r.DrawGlyphRuns(nullptr, 0); }},
        {"bitmap fill", [&kept](IRenderer& r) { r.FillPathWithBitmap(kept, vrk::PixelSource{}, Matrix2D(), 0, 1); }},
        {"path fade", [](IRenderer& r) { r.PushPathFade(nullptr, 1, nullptr, 0, RectD(), 1, 0); }},
        {"path not kept", [&other](IRenderer& r) { r.FillPath(other, Fill()); }},
        {"long outline not kept", [&other](IRenderer& r) { r.StrokePath(other, Pen(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer recorder;
        recorder.Reset(Mapping());
        RecordingRenderer::Span before, after;
        recorder.BeginItem(&kept, nullptr);
        recorder.StrokePolyline(line, 2, Pen(1));
        ASSERT_TRUE(recorder.EndItem(&before));
        // The refused call sits between two that could be kept, so both the call already recorded
        // and the one that follows must be dropped.
        recorder.BeginItem(&kept, nullptr);
        recorder.StrokePolyline(line, 2, Pen(1));
        c.call(recorder);
        recorder.FillPath(kept, Fill());
        EXPECT_FALSE(recorder.EndItem(nullptr));
        recorder.BeginItem(&kept, nullptr);
        recorder.StrokePolyline(line, 2, Pen(1, {1, 1}));
        ASSERT_TRUE(recorder.EndItem(&after));
        // The end of a span is exclusive: a single stroke makes last one more than first.
        EXPECT_EQ(before.last - before.first, 1u);
        EXPECT_EQ(after.first, before.last); // the refused item left nothing
        EXPECT_EQ(after.last - after.first, 1u);
    }
}

// A short outline is played from its copy: the figure may change its path
// after recording, as long as it changes it before the calls are played.
TEST(RecordingRendererTest, ShortOutlinesArePlayedFromTheirCopy) {
    PathGeometry outline = Zigzag(4, 10, 30);
    RecordingRenderer recorder;
    recorder.Reset(Mapping());
    // No path is named as kept, so the outline can only be played from a copy.
    recorder.BeginItem(nullptr, nullptr);
    recorder.StrokePath(outline, Pen(0));
    RecordingRenderer::Span span;
    ASSERT_TRUE(recorder.EndItem(&span));
    const PathGeometry original = outline;
    outline.Clear();
    // If the replay read the live path, it would meet a single point that is not a number instead
    // of the zigzag.
    outline.MoveTo({std::numeric_limits<double>::quiet_NaN(), 0});

    Pass direct, played;
    direct.r.SetTransform(Mapping());
    direct.r.StrokePath(original, Pen(0));
    played.r.SetTransform(Mapping());
    recorder.Replay(span, played.r);
    EXPECT_TRUE(direct.Finish() == played.Finish());
}

// A player hands runs of outlines of one pen to the renderer together; the
// pixels are those of stroking each outline in turn, whatever the pen, the
// mapping, the antialiasing and the outlines (overlapping, closed, of one
// point, not beginning with a move, not finite).
TEST(RecordingRendererTest, PlayersStrokeRunsOfOnePenAsOneCallEach) {
    Matrix2D turned = Mapping();
    // With both cross terms set, edges parallel to an axis come out slanted.
    turned.m12 = 0.4;
    turned.m21 = 0.3;
    Matrix2D unit;
    // Maps y to 64 - y at scale 1, so a pen of width 1 is exactly one pixel wide.
    unit.dy = 64;
    unit.m22 = -1;
    // At half opacity, a pixel crossed by two outlines is painted twice and ends darker than one
    // painted once. Merging overlapping outlines into a single coverage would therefore show.
    PaintStyle faint = Pen(0);
    faint.colour.a = 0.5f;
    struct Case {
        const char* name;
        Matrix2D mapping;
        bool antialias;
        std::vector<PaintStyle> pens; // taken in turn, a few outlines each
    } cases[] = {
        {"hairline", Mapping(), false, {Pen(0)}},
        {"hairline antialiased", Mapping(), true, {Pen(0)}},
        {"half transparent", Mapping(), false, {faint}},
        {"turned", turned, false, {Pen(0)}},
        {"turned antialiased", turned, true, {Pen(0)}},
        {"one pixel wide", unit, false, {Pen(1)}},
        {"wide", Mapping(), false, {Pen(3)}},
        {"dashed", Mapping(), false, {Pen(0, {3, 2})}},
        {"pens in turn", Mapping(), false, {Pen(0), Pen(2), faint, Pen(0, {1, 1})}},
    };
    std::vector<PathGeometry> outlines;
    // The lines lean the other way as i grows, from x 2 to 40 for the first to x 54.9 to 0.9 for
    // the last, so many of them cross.
    for (int i = 0; i < 24; ++i) {
        PathGeometry line;
        line.MoveTo({2.0 + i * 2.3, 3.0 + (i % 5) * 9.1});
        line.LineTo({40.0 - i * 1.7, 50.0 - (i % 7) * 5.3});
        outlines.push_back(line);
    }
    PathGeometry box;
    box.MoveTo({5, 5});
    box.LineTo({30, 5});
    box.LineTo({30, 20});
    box.LineTo({5, 20});
    box.Close();
    outlines.push_back(box);
    PathGeometry dot;
    dot.MoveTo({12, 12});
    dot.LineTo({12, 12});
    outlines.push_back(dot);
    PathGeometry lone;
    lone.MoveTo({20, 40});
    outlines.push_back(lone);
    PathGeometry noMove; // goes on from where the painter's path stands
    noMove.segments.push_back(PathSegment{kPathLineTo, {44, 8}, {}, {}});
    noMove.segments.push_back(PathSegment{kPathLineTo, {50, 30}, {}, {}});
    outlines.push_back(noMove);
    PathGeometry broken;
    broken.MoveTo({1, 1});
    broken.LineTo({std::numeric_limits<double>::quiet_NaN(), 9});
    outlines.push_back(broken);
    outlines.push_back(Zigzag(8, 6, 44));
    outlines.push_back(Zigzag(8, 7, 45));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pen changes after every four outlines. With four pens, outlines 0 to 3 take the
        // first, 4 to 7 the second, and 16 to 19 the first again; with one pen, all the outlines
        // form a single run.
        auto penOf = [&](std::size_t i) { return c.pens[(i / 4) % c.pens.size()]; };
        RecordingRenderer recorder;
        recorder.Reset(c.mapping);
        std::vector<RecordingRenderer::Span> spans;
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            // Each outline is an item of its own, so a run can only form across spans.
            recorder.BeginItem(nullptr, nullptr);
            recorder.StrokePath(outlines[i], penOf(i));
            RecordingRenderer::Span span;
            ASSERT_TRUE(recorder.EndItem(&span));
            spans.push_back(span);
        }
        Pass direct, played;
        for (Pass* pass : {&direct, &played}) {
            pass->r.SetTransform(c.mapping);
            // Replaces the setting made by the constructor, before anything is stroked.
            pass->r.SetAntialias(c.antialias);
        }
        for (std::size_t i = 0; i < outlines.size(); ++i)
            direct.r.StrokePath(outlines[i], penOf(i));
        RecordingRenderer::Player player(played.r);
        for (const RecordingRenderer::Span& span : spans)
            player.Play(recorder, span);
        // Must come before Finish, or strokes the player still holds back would miss the image.
        player.Flush();
        const QImage expected = direct.Finish();
        EXPECT_TRUE(expected == played.Finish());
        // Same size and format as the result, since images that differ in either compare unequal
        // whatever their pixels. This guards against two empty drawings passing as equal.
        QImage blank(expected.size(), expected.format());
        blank.fill(0xFFFFFFFFu);
        EXPECT_FALSE(expected == blank);
    }
}
