// Laying texts out and drawing them: the reuse of a layout across zooms and
// moves, the layouts and fonts texts share, the supersampling of small
// characters, the anchors on turned and mirrored frames, and the characters
// on the device context.

#include "figures/text/CTextCad.h"

#include <QImage>
#include <cmath>
#include <cstdint>

#include "figures/text/TextCaches.h"
#include "figures/text/text_fixture.h"
#include "geometry/ViewState.h"
#include "mesh/CVertex.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"

namespace {

// A device context on a white picture of its own, mapped as the view maps.
class PictureSurface : public DrawSurface {
public:
    PictureSurface() : image(800, 600, QImage::Format_RGB32) { image.fill(Qt::white); }
    QImage* SurfaceImage() override { return &image; }
    void RequestRepaint(const CRect&) override {}
    QImage image;
};

// Pixels that are not white.
int Ink(const QImage& image, const QRect& area = QRect()) {
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

// The identity view with its transform scaled by the factor.
void Zoom(double f) {
    ViewState& vs = GetViewState();
    SetIdentityMatrix(vs.Transform);
    SetIdentityMatrix(vs.InverseTransform);
    for (int i = 0; i < 3; ++i) {
        vs.Transform[i][i] = f;
        vs.InverseTransform[i][i] = 1 / f;
    }
}

CVector Vertex(CTextCad& text, int i) {
    return text.GetMesh().GetVertex(i)->GetPosition();
}

class CTextLayoutTest : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        paper = std::make_unique<CDC>(&surface, 96);
        paper->SetMapMode(MM_LOMETRIC);
    }
    // A text with content in one size, drawn once on the paper.
    std::unique_ptr<CTextCad> Laid(const std::string& content, int twips = 480, double x = 0, double y = 0,
                                   double w = 1000, double h = 300) {
        auto text = MakeText(x, y, x + w, y + h);
        text->SetText(dc.get(), content, 0);
        if (twips != 480) text->SetCharHeight(dc.get(), twips);
        text->Draw(paper.get());
        return text;
    }
    // The editor's width over the frame's device width at the layout.
    double Supersampling(CTextCad& text) {
        const double frame = CVector::Length(CVector::Sub(Vertex(text, 1), Vertex(text, 0)), false) *
                             text.Layout().referenceScale / 100 * (96 / 254.0);
        const CRect r = Editor().WindowRect();
        return (r.right - r.left) / frame;
    }

    PictureSurface surface;
    std::unique_ptr<CDC> paper;
};

TEST_F(CTextLayoutTest, DrawingLaysOutOnceAndZoomingOnlyRemakesFonts) {
    auto text = Laid("Hello");
    EXPECT_EQ(text->LayoutCount(), 1);
    EXPECT_EQ(text->LaidOutCharCount(), 5);
    EXPECT_TRUE(text->Layout().valid);
    EXPECT_GT(Ink(surface.image), 0);
    // The glyphs lie along the frame's first edge, left to right, inside it.
    const auto& glyphs = text->Layout().glyphs;
    for (std::size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].anchor.x, glyphs[i - 1].anchor.x);
    for (const LaidGlyph& g : glyphs) {
        EXPECT_GE(g.anchor.x, 0);
        EXPECT_LE(g.anchor.x, 1000);
        EXPECT_GE(g.anchor.y, 0);
        EXPECT_LE(g.anchor.y, 300);
    }
    const CVector first = glyphs[0].anchor;
    const double scale = text->Layout().fontScale;
    const double before = ScreenLengthPer100();
    text->Draw(paper.get());
    EXPECT_EQ(text->LayoutCount(), 1);

    Zoom(2);
    text->Draw(paper.get());
    EXPECT_EQ(text->LayoutCount(), 1) << "zooming makes no layout";
    const double ratio = ScreenLengthPer100() / before;
    ASSERT_NE(ratio, 1);
    EXPECT_NEAR(text->Layout().fontScale, ratio * scale, 0.02 * scale) << "the fonts follow the zoom";
    EXPECT_TRUE(text->Layout().glyphs[0].anchor.Equals(first));
    Zoom(0.5);
    text->Draw(paper.get());
    EXPECT_EQ(text->LayoutCount(), 1);
    EXPECT_TRUE(text->IsSimpleLine());
}

TEST_F(CTextLayoutTest, EqualTextsShareALayoutWithTheirOwnAnchors) {
    auto a = Laid("Shared", 480, 0, 0);
    EXPECT_EQ(SharedLayoutCount(), 1u);
    auto b = Laid("Shared", 480, 0, -500);
    EXPECT_EQ(SharedLayoutCount(), 1u) << "the second text found the first one's layout";
    EXPECT_EQ(b->LayoutCount(), 1);
    ASSERT_EQ(b->LaidOutCharCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const CVector pa = a->Layout().glyphs[i].anchor, pb = b->Layout().glyphs[i].anchor;
        EXPECT_NEAR(pa.x, pb.x, 1e-6);
        EXPECT_NEAR(pa.y - pb.y, 500, 3);
    }
    // Another format is another content: a layout of its own.
    auto c = Laid("Shared", 600, 0, -1000);
    EXPECT_EQ(SharedLayoutCount(), 2u);
}

TEST_F(CTextLayoutTest, ResizingLaysOutAgainUnlessCharactersScaleWithTheBox) {
    struct Case {
        bool withBox;
        double factor;
        bool again;
    };
    for (const Case& c : {Case{false, 1.004, false}, Case{false, 1.1, true}, Case{true, 2.0, false}}) {
        auto text = Laid("Box");
        text->SetScaleWithBox(c.withBox);
        text->Draw(paper.get());
        const int before = text->LayoutCount();
        // The frame grows about its first corner.
        text->SetReferencePoint(Vertex(*text, 0));
        text->Scale(static_cast<float>(c.factor), 0);
        text->Draw(paper.get());
        EXPECT_EQ(text->LayoutCount(), before + (c.again ? 1 : 0)) << c.withBox << " " << c.factor;
        if (c.withBox) {
            EXPECT_NEAR(text->GetBoxScale(), c.factor, 0.02);
        }
    }
}

TEST_F(CTextLayoutTest, SmallCharactersAreLaidOutSupersampledWithinBounds) {
    struct Case {
        std::vector<int> twips; // one character each
        double width;
        int k;
    };
    // 105 twips are 7 pixels: (7 + 63) / 7 = 10; a 9000-twip character
    // brings it down to 3; a frame of 30000 / 7 pixels (14000 units at the
    // reference scale, 0.293 pixels a unit) to 7; 64 pixels need none.
    for (const Case& c :
         {Case{{105}, 1000, 10}, Case{{105, 9000}, 1000, 3}, Case{{105}, 14000, 7}, Case{{960}, 1000, 1}}) {
        auto text = MakeText(0, 0, c.width, 300);
        text->SetText(dc.get(), std::string(c.twips.size(), 'x'), 0);
        for (std::size_t i = 0; i < c.twips.size(); ++i) {
            Doc().SetSel(static_cast<int>(i), static_cast<int>(i) + 1);
            CharFormat f;
            f.dwMask = CFM_SIZE;
            f.yHeight = c.twips[i];
            Doc().SetSelectionCharFormat(f);
        }
        Doc().SetSel(-1, -1);
        text->Draw(paper.get());
        ASSERT_EQ(text->LayoutCount(), 1);
        EXPECT_NEAR(Supersampling(*text), c.k, 0.05 * c.k) << c.twips.size() << " " << c.width;
        // The sizes are the recorded ones again.
        Doc().SetSel(0, 1);
        CharFormat f;
        Doc().GetSelectionCharFormat(f);
        EXPECT_EQ(f.yHeight, c.twips[0]);
    }
}

TEST_F(CTextLayoutTest, SharedLayoutsEmptyPastTheirLimitAndFontsShareAcrossFaceTails) {
    for (std::uint64_t key = 1; key <= kSharedLayoutLimit + 1; ++key)
        StoreSharedLayout(key, std::make_shared<SharedLayout>());
    EXPECT_EQ(SharedLayoutCount(), kSharedLayoutLimit + 1);
    StoreSharedLayout(0xABCDEF, std::make_shared<SharedLayout>());
    EXPECT_EQ(SharedLayoutCount(), 1u);

    EXPECT_EQ(TextKeyMix(kTextKeyStart, ""), 1469598103934665603ull);
    LOGFONT a;
    a.lfHeight = -16;
    a.lfFaceName = "Arial";
    LOGFONT b = a;
    b.lfFaceName = std::string("Arial\0junk", 10);
    const auto fa = SharedFont(a), fb = SharedFont(b);
    EXPECT_EQ(fa, fb) << "bytes after the face's end do not tell fonts apart";
    EXPECT_EQ(SharedFontKey(a), SharedFontKey(b));
    LOGFONT c = a;
    c.lfEscapement = 900;
    EXPECT_NE(SharedFont(c), fa);
}

TEST_F(CTextLayoutTest, TurnedTextUsesEscapementAndMirroredTextDrawsOutlines) {
    auto text = Laid("Turn");
    text->SetReferencePoint(CVector(500, 150, 0));
    // The test view shows the drawing's y downwards: a quarter turn
    // clockwise in the drawing is one counter-clockwise on the screen.
    text->Rotate(static_cast<float>(-3.14159265358979 / 2), 3);
    surface.image.fill(Qt::white);
    text->Draw(paper.get());
    EXPECT_EQ(text->LayoutCount(), 1) << "a turned text keeps its layout";
    ASSERT_FALSE(text->Layout().fonts.empty());
    EXPECT_EQ(text->Layout().fonts[0]->logFont.lfEscapement, 900);
    EXPECT_EQ(text->Layout().fonts[0]->logFont.lfOrientation, 900);

    surface.image.fill(Qt::white);
    auto mirrored = Laid("Mirror");
    const QImage upright = surface.image.copy();
    mirrored->SetReferencePoint(CVector(500, 150, 0));
    mirrored->Scale(-1, 1);
    surface.image.fill(Qt::white);
    mirrored->Draw(paper.get());
    EXPECT_EQ(mirrored->GetFrameSide(), 1) << "the side of the first layout stays";
    const int ink = Ink(surface.image);
    EXPECT_GT(ink, 0);
    // Filled outlines, in the glyphs' colour (black), mirrored: the ink is the
    // upright ink's mirror image within a few pixels.
    EXPECT_NEAR(ink, Ink(upright), Ink(upright) * 0.5);
}

TEST_F(CTextLayoutTest, RenderBuildsGlyphsOnceAndAgainAfterAMoveWithoutLayout) {
    auto text = Laid("Render");
    ASSERT_TRUE(text->IsSimpleLine());
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    ASSERT_NE(renderer, nullptr);
    surface.image.fill(Qt::white);
    ASSERT_TRUE(BeginD2DOnDC(renderer, paper.get()));
    text->Render(renderer);
    text->Render(renderer);
    EndD2DOnDC(renderer);
    EXPECT_EQ(text->GlyphBuildCount(), 1);
    EXPECT_GT(Ink(surface.image), 0);

    text->Move(CVector(100, 0, 0, 0));
    EXPECT_TRUE(text->IsSimpleLine()) << "a move keeps the layout usable";
    ASSERT_TRUE(BeginD2DOnDC(renderer, paper.get()));
    text->Render(renderer);
    EndD2DOnDC(renderer);
    EXPECT_EQ(text->GlyphBuildCount(), 2);
    EXPECT_EQ(text->LayoutCount(), 1);
}

TEST_F(CTextLayoutTest, GlyphRecordsTakeTheFrameAxesAndSizes) {
    auto text = Laid("ab");
    TextLayoutCache& L = text->MutableLayout();
    L.glyphs[0].font.lfHeight = 12;
    L.glyphs[1].font.lfHeight = -12;
    L.glyphs[1].height = 12;
    L.pixelsPer100 = ScreenLengthPer100();
    std::vector<vrk::GlyphRecord> records;
    text->BuildGlyphRecords(Matrix2D(), records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].size, 10, 1e-9) << "a cell height of 12";
    EXPECT_NEAR(records[1].size, 12, 1e-9) << "a character height of 12";
    EXPECT_EQ(records[0].character, u'a');
    EXPECT_EQ(records[0].family, L"Segoe UI");
    // Unturned: the glyphs' x runs along the screen's x, their y down it.
    EXPECT_NEAR(records[0].transform.m11, 1, 1e-9);
    EXPECT_NEAR(records[0].transform.m22, -1, 1e-9) << "logical y points up";

    text->SetReferencePoint(CVector(500, 150, 0));
    text->Rotate(static_cast<float>(3.14159265358979 / 6), 3);
    text->BuildGlyphRecords(Matrix2D(), records);
    ASSERT_EQ(records.size(), 2u);
    // (A sixth of a turn on the screen, clockwise as the test view shows it.)
    EXPECT_NEAR(std::atan2(records[1].transform.m12, records[1].transform.m11), -3.14159265358979 / 6, 0.01);
    EXPECT_EQ(records[0].transform.m11, records[1].transform.m11);
}

TEST_F(CTextLayoutTest, OutlinesGiveOneFigurePerInkedGlyph) {
    auto text = Laid("o o");
    const auto outlines = text->GetOutlines(paper.get());
    ASSERT_EQ(outlines.size(), 2u) << "the space gives none";
    EXPECT_GT(outlines[0]->GetMesh().GetVertexCount(), 8);
    const CAABB box = outlines[0]->CalcBoundingBox();
    EXPECT_GE(box.min.x, -1);
    EXPECT_LE(box.max.x, 1000);
    // Drawn, the outlines fill the glyphs' shapes.
    surface.image.fill(Qt::white);
    for (const auto& outline : outlines) outline->Draw(paper.get());
    EXPECT_GT(Ink(surface.image), 50);

    auto blank = Laid("   ");
    EXPECT_TRUE(blank->GetOutlines(paper.get()).empty());
    EXPECT_TRUE(text->GetOutlines(nullptr).empty());
}

TEST_F(CTextLayoutTest, ExtremeOffsetsAndHeightsOfARecordLayOutWithoutOverflow) {
    // A small character makes the layout supersample; offsets and heights
    // at the ends of the record's range are scaled wide and held to it.
    const struct {
        int height, offset;
    } cases[] = {{105, INT32_MAX}, {105, INT32_MIN}, {105, INT32_MAX / 3}, {INT32_MIN, 0}, {-INT32_MAX, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto text = MakeText(0, 0, 1000, 300);
        text->SetText(dc.get(), "xy", 0);
        Doc().SetSel(0, 1);
        CharFormat small;
        small.dwMask = CFM_SIZE;
        small.yHeight = 105;
        Doc().SetSelectionCharFormat(small);
        Doc().SetSel(1, 2);
        CharFormat f;
        f.dwMask = CFM_SIZE | CFM_OFFSET;
        f.yHeight = c.height;
        f.yOffset = c.offset;
        Doc().SetSelectionCharFormat(f);
        Doc().SetSel(-1, -1);
        text->Draw(paper.get());
        EXPECT_EQ(text->LayoutCount(), 1);
    }
}

TEST_F(CTextLayoutTest, BadInputDrawsNothingAndNeverFails) {
    // A frame without size, an empty text, a 30000-twip character.
    auto flat = Laid("Flat", 480, 0, 0, 0, 0);
    EXPECT_TRUE(flat->GetOutlines(paper.get()).empty());
    auto empty = MakeText(0, 0, 1000, 300);
    empty->SetText(dc.get(), "", 0);
    empty->Draw(paper.get());
    EXPECT_EQ(empty->LaidOutCharCount(), 0);
    auto huge = Laid("H", 30000);
    EXPECT_EQ(huge->LaidOutCharCount(), 1);
    // A view that maps everything onto one point.
    Zoom(0);
    surface.image.fill(Qt::white);
    auto point = Laid("Point");
    EXPECT_TRUE(point->GetOutlines(paper.get()).empty());
}

} // namespace
