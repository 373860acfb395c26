#include "figures/images/CImage.h"

#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "geometry/identity_view.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/render/IRenderer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A 3 x 2 picture: first row red, green, blue; second row white, black and
// half-transparent grey.
const std::vector<std::uint32_t> kPixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                            0xFFFFFFFFu, 0xFF000000u, 0x80808080u};

struct Corner {
    double x, y, u, v;
};

// Vertex positions and texture coordinates in id order.
std::vector<Corner> Corners(const CMesh& mesh) {
    // z and null vertices are left out; a correct image quad gives four entries.
    std::vector<Corner> out;
    for (const auto& [id, v] : mesh.VertexMap())
        if (v) out.push_back({v->m_position.x, v->m_position.y, v->m_texU, v->m_texV});
    return out;
}

// Records what an image asks of the renderer.
struct ImageRenderer : vrk::IRenderer {
    std::vector<vrk::PixelSource> bitmaps;
    // Running totals over all draws on one renderer, so a test compares them before and after a
    // draw. fills counts plain path fills and not bitmap fills; dots counts rectangles as well as
    // dots.
    int fills = 0, strokes = 0, dots = 0;
    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D&) override {}
    void PushTransform() override {}
    void PopTransform() override {}
    void StrokePolyline(const PointD*, std::size_t, const PaintStyle&) override {}
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawRectangle(const RectD&, const FillStyle&, const PaintStyle*) override { ++dots; }
    void DrawDot(const PointD&, const RgbaColor&) override { ++dots; }
    void FillPath(const PathGeometry&, const FillStyle&) override { ++fills; }
    void StrokePath(const PathGeometry&, const PaintStyle&) override { ++strokes; }
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
    void FillPathWithBitmap(const PathGeometry&, const vrk::PixelSource& source, const Matrix2D&, int,
                            float) override {
        bitmaps.push_back(source);
    }
};

class CImageTest : public testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        ASSERT_TRUE(dir.isValid());
        // The image wraps kPixels without copying it; 12 is the row length in bytes, 3 pixels of 4
        // bytes. ARGB32 keeps colour and alpha independent and PNG is lossless, so the same six
        // values, the half-transparent one included, can be expected after decoding.
        QImage picture(reinterpret_cast<const uchar*>(kPixels.data()), 3, 2, 12, QImage::Format_ARGB32);
        picturePath = dir.filePath("three_by_two.png").toStdString();
        ASSERT_TRUE(picture.save(QString::fromStdString(picturePath)));
        // Keeps the text of each box and answers OK, so that a test can count the boxes and look
        // for the path in them.
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            return kAnswerOk;
        });
    }
    // The dialog answers with the path (empty: Cancel).
    void Answer(std::string path) {
        // The answerer outlives this call, so it holds the path by value. It stays in force for
        // later dialogs until another Answer replaces it, and each request is kept for inspection.
        SetOpenFileAnswerer([this, path](const OpenFileRequest& request, std::string& out) {
            requests.push_back(request);
            out = path;
            return !path.empty();
        });
    }
    // The working image dragged from a to b and given the picture.
    void Place(CImage& image, const CVector& a, const CVector& b) {
        // A failed ASSERT_TRUE ends this helper but not the test that called it. One call adds one
        // entry to requests.
        ASSERT_TRUE(image.SetCorners(a, b));
        Answer(picturePath);
        ASSERT_TRUE(image.PlaceFromFileDialog(nullptr));
    }
    // The directory and the picture in it are deleted together with the fixture, so each test
    // writes and reads files of its own.
    QTemporaryDir dir;
    std::string picturePath;
    std::vector<std::string> boxes;
    std::vector<OpenFileRequest> requests;
};

} // namespace

TEST_F(CImageTest, TheQuadIsUprightWhicheverWayTheFrameWasDragged) {
    const CVector lowLeft(10, 20, 0), highRight(40, 60, 0), lowRight(40, 20, 0), highLeft(10, 60, 0);
    // Both diagonals in both directions; the four drags span the same rectangle and must give the
    // same quad.
    const std::pair<CVector, CVector> drags[] = {
        {lowLeft, highRight}, {highRight, lowLeft}, {highLeft, lowRight}, {lowRight, highLeft}};
    for (const auto& [a, b] : drags) {
        CImage image;
        EXPECT_FALSE(image.BuildQuadMesh()); // no corners yet: nothing changes
        ASSERT_TRUE(image.SetCorners(a, b));
        EXPECT_EQ(image.GetClassName(), "CImage");
        EXPECT_EQ(image.IsFilled(), 1);
        const std::vector<Corner> corners = Corners(image.GetMesh());
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_EQ(image.GetMesh().GetEdgeCount(), 4);
        for (const Corner& c : corners) {
            // u grows to the right, v from the top edge (largest y) down.
            EXPECT_FLOAT_EQ(c.u, static_cast<float>((c.x - 10) / 30)) << c.x << "," << c.y;
            // The top right corner (40, 60) gets u = 30 / 30 = 1 and v = 1 - 40 / 40 = 0. The
            // lower left (10, 20) gets u = 0 and v = 1, so the first picture row lies along the
            // top edge.
            EXPECT_FLOAT_EQ(c.v, static_cast<float>(1 - (c.y - 20) / 40)) << c.x << "," << c.y;
        }
    }
}

TEST_F(CImageTest, TheRecordCarriesFrameThenFigureRecordAndReadsBack) {
    CImage working;
    Place(working, CVector(0, 0, 0), CVector(30, 20, 0));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filterIndex, 1);
    ASSERT_EQ(requests[0].filters.size(), 8u);
    EXPECT_EQ(requests[0].filters[0].patterns, "*.png;*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff;*.ico");
    EXPECT_EQ(requests[0].filters[7].description, "All Files (*.*)");
    EXPECT_EQ(working.GetPicture().GetWidth(), 3);

    // The drawing's copy: a default frame, an empty picture part.
    CImage placed;
    // CopyFrom carries the mesh and the fill over but not the frame or the picture part. Plain
    // assignment copies those too, as the clone test shows.
    placed.CopyFrom(working);
    ByteWriter out;
    ASSERT_TRUE(WriteFigureWithCode(placed, out, nullptr));
    const std::vector<std::uint8_t>& bytes = out.Data();

    ByteWriter expectedHead;
    expectedHead.WriteI32(kFigureImage);
    CRectangle frame = placed.GetFrame();
    frame.Save(expectedHead);
    // Ends the test on a record that is too short, since the comparison after it reads as many
    // bytes as the expected head has.
    ASSERT_GT(bytes.size(), expectedHead.Size());
    EXPECT_TRUE(std::equal(expectedHead.Data().begin(), expectedHead.Data().end(), bytes.begin()));
    // The figure record after it: the base record, not the line's.
    ByteWriter base;
    // The qualified name bypasses the override and writes the base record alone.
    placed.CFigure::Save(base);
    // Head and base record together account for the full length, so nothing may stand between them
    // or follow them.
    EXPECT_EQ(bytes.size(), expectedHead.Size() + base.Size());
    EXPECT_TRUE(std::equal(base.Data().begin(), base.Data().end(), bytes.begin() + expectedHead.Size()));
    // Its fill block: rows 2, cols 3, six texels first row first, the file name.
    EXPECT_EQ(placed.GetFillKindIndex(), 0); // kind 1, Normal
    EXPECT_FALSE(placed.IsTextureTiled());
    ByteWriter fill;
    fill.WriteI32(2);
    fill.WriteI32(3);
    for (std::uint32_t p : kPixels) {
        // Each texel becomes four floats in the order red, green, blue, alpha, on a scale of 0 to
        // 255 and not 0 to 1: 0xFFFF0000 gives 255, 0, 0, 255 and 0x80808080 gives four times 128.
        fill.WriteF32(static_cast<float>((p >> 16) & 0xFF));
        fill.WriteF32(static_cast<float>((p >> 8) & 0xFF));
        fill.WriteF32(static_cast<float>(p & 0xFF));
        fill.WriteF32(static_cast<float>(p >> 24));
    }
    fill.WriteString(picturePath);
    // Looks for the block anywhere in the record, so its content and order are fixed here but its
    // offset is not.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), fill.Data().begin(), fill.Data().end()), bytes.end());

    ByteReader in(bytes.data(), bytes.size());
    // The type code is read by the caller, and ReadFigureOfType goes on from the byte after it.
    // AtEnd below then shows that reading took up exactly what writing had put out.
    const std::int32_t code = in.ReadI32();
    ASSERT_EQ(code, kFigureImage);
    std::unique_ptr<CFigure> back = ReadFigureOfType(code, in, nullptr);
    ASSERT_TRUE(back) << in.Error();
    EXPECT_TRUE(in.AtEnd());
    auto* image = dynamic_cast<CImage*>(back.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetClassName(), "CImage");
    const std::vector<Corner> a = Corners(placed.GetMesh()), b = Corners(image->GetMesh());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].u, b[i].u);
        EXPECT_EQ(a[i].v, b[i].v);
    }
    EXPECT_EQ(image->GetFillRows(), 2);
    EXPECT_EQ(image->GetFillCols(), 3);
    EXPECT_EQ(image->GetFillPixels(), placed.GetFillPixels()); // equal texels share one pooled array
    EXPECT_TRUE(image->IsEmpty());                             // the picture part stays empty
    // The picture is available although the picture part is empty, so here it comes from the fill
    // pixels that the record carried.
    EXPECT_EQ(image->GetPicture().pixels, kPixels);

    // Cut anywhere, the record fails the read and gives no figure.
    for (std::size_t cut : {std::size_t{4}, expectedHead.Size(), bytes.size() - 1}) {
        // The three cuts leave the bare type code, the code with a complete frame but no figure
        // record, and a record that lacks its last byte. The code itself can be read in each case,
        // so the failure must come from the figure's own reading.
        ByteReader part(bytes.data(), cut);
        part.ReadI32();
        EXPECT_EQ(ReadFigureOfType(kFigureImage, part, nullptr), nullptr) << cut;
        EXPECT_TRUE(part.Failed()) << cut;
    }
}

TEST_F(CImageTest, ACloneIsAnImageSharingThePooledPixels) {
    CImage image;
    Place(image, CVector(0, 0, 0), CVector(30, 20, 0));
    std::unique_ptr<CFigure> clone = image.Clone();
    ASSERT_NE(dynamic_cast<CImage*>(clone.get()), nullptr);
    EXPECT_EQ(clone->GetClassName(), "CImage");
    EXPECT_EQ(FigureTypeCode(clone.get()), kFigureImage);
    // Pointer equality: the clone refers to the same pooled array instead of holding six texels of
    // its own.
    EXPECT_EQ(clone->GetFillPixels(), image.GetFillPixels());
    EXPECT_EQ(Corners(clone->GetMesh()).size(), 4u);
    // Assignment copies the picture part and the frame too.
    CImage assigned;
    assigned = image;
    // pixels is the picture part, which the CopyFrom of the record test leaves empty.
    EXPECT_EQ(assigned.pixels, kPixels);
    EXPECT_EQ(assigned.GetFrame().GetOutlineA().size(), 4u);
    EXPECT_EQ(assigned.GetFillPixels(), image.GetFillPixels());
}

TEST_F(CImageTest, AnImageInsideABlockRoundTrips) {
    CImage image;
    Place(image, CVector(0, 0, 0), CVector(30, 20, 0));
    CLibS block("Logo");
    block.AddChild(&image);
    ByteWriter out;
    ASSERT_TRUE(WriteFigureWithCode(block, out, nullptr));
    ByteReader in(out.Data().data(), out.Data().size());
    // The reader is passed by reference and arguments are evaluated before the function's body
    // runs, so the type code is consumed before the figure is read.
    std::unique_ptr<CFigure> back = ReadFigureOfType(in.ReadI32(), in, nullptr);
    ASSERT_TRUE(back) << in.Error();
    ASSERT_EQ(back->ChildCount(), 1);
    CFigure* child = back->ChildAt(0);
    // The child has to come back as a CImage; its type must survive the nesting, not just its quad
    // and fill.
    ASSERT_NE(dynamic_cast<CImage*>(child), nullptr);
    EXPECT_EQ(child->GetFillPixels(), image.GetFillPixels());
    EXPECT_EQ(Corners(child->GetMesh()).size(), 4u);
}

TEST_F(CImageTest, IsSimpleLineNeedsAReadyPictureAndNoClipFigures) {
    CImage image;
    Place(image, CVector(0, 0, 0), CVector(30, 20, 0));
    EXPECT_TRUE(image.IsSimpleLine());
    CImage named;
    named.CopyFrom(image);
    // First the pixels are dropped, then a name is set that cannot be loaded. The figure then
    // names a picture without having one, which is not enough for IsSimpleLine.
    named.ReloadFillImage(nullptr); // the pixels go, the name stays
    named.SetFillImageFile("/no/such/picture.png", nullptr);
    EXPECT_EQ(named.GetFillPixels(), nullptr);
    EXPECT_FALSE(named.IsSimpleLine());
    CRectangle clipper(CVector(0, 0, 0), CVector(10, 10, 0));
    image.AddClipFigure(&clipper);
    EXPECT_FALSE(image.IsSimpleLine());
    // The answer turns back to true, so the clip figure alone was what had changed it.
    image.RemoveClipFigure(&clipper);
    EXPECT_TRUE(image.IsSimpleLine());
}

TEST_F(CImageTest, CancelAndUndecodablePicturesPlaceNothing) {
    CImage image;
    ASSERT_TRUE(image.SetCorners(CVector(0, 0, 0), CVector(30, 20, 0)));
    EXPECT_FALSE(image.PlaceFromFileDialog(nullptr)); // no dialog at all: Cancel
    Answer("");
    EXPECT_FALSE(image.PlaceFromFileDialog(nullptr));
    // A cancelled dialog leaves the corners in place, so the user can choose again without another
    // drag. It also shows no message, unlike a file that cannot be decoded.
    EXPECT_EQ(image.GetMesh().GetVertexCount(), 4); // the quad stays
    EXPECT_TRUE(boxes.empty());

    const std::string text = dir.filePath("notes.png").toStdString();
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes out the buffered text, so the decoder meets a file with a picture's extension
    // and unusable content rather than an empty one.
    file.close();
    for (const std::string& path : {text, dir.filePath("absent.png").toStdString()}) {
        boxes.clear();
        Answer(path);
        EXPECT_FALSE(image.PlaceFromFileDialog(nullptr)) << path;
        // One box per failed attempt, and it names the file. The list is emptied before each path
        // so that the count belongs to this attempt.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(path), std::string::npos);
        EXPECT_EQ(image.GetFillPixels(), nullptr);
    }
    // After a placement the working image gives its pixels back.
    Place(image, CVector(0, 0, 0), CVector(30, 20, 0));
    EXPECT_NE(image.GetFillPixels(), nullptr);
    // Drops the pixels and the corners of the frame, so a new drag is needed before BuildQuadMesh
    // can succeed again.
    image.ResetWorking();
    EXPECT_EQ(image.GetFillPixels(), nullptr);
    EXPECT_FALSE(image.BuildQuadMesh()); // the frame's corners are gone
}

TEST_F(CImageTest, RenderFillsThePictureWhateverTheFlagsAndStrokesTheOutline) {
    CImage image;
    Place(image, CVector(0, 0, 0), CVector(30, 20, 0));
    // Turning the fill off must not hide the picture: the bitmap fill is expected all the same.
    image.SetFilled(0);
    ImageRenderer r;
    image.Render(&r);
    ASSERT_EQ(r.bitmaps.size(), 1u);
    EXPECT_EQ(r.bitmaps[0].width, 3);
    EXPECT_EQ(r.bitmaps[0].height, 2);
    EXPECT_EQ(r.bitmaps[0].pixels[0], 0xFFFF0000u);
    EXPECT_EQ(r.strokes, 1);
    EXPECT_EQ(r.dots, 0);
    image.SetOutlineOn(false);
    image.Render(&r);
    // The second draw adds a bitmap, while the stroke count stays at 1 because the outline is now
    // off.
    EXPECT_EQ(r.bitmaps.size(), 2u);
    EXPECT_EQ(r.strokes, 1);
    // Without pixels: the fill colour; without a quad: nothing.
    image.ResetWorking();
    // The mesh still holds the quad after ResetWorking, so there is an area to fill with the plain
    // colour.
    image.Render(&r);
    EXPECT_EQ(r.fills, 1);
    CImage empty;
    empty.Render(&r);
    // A null renderer must be accepted and draw nothing; the totals below are those from before
    // the last two calls.
    image.Render(nullptr);
    EXPECT_EQ(r.fills, 1);
    EXPECT_EQ(r.bitmaps.size(), 2u);
}

TEST(MakeBitmapInfoHeaderTest, HeaderAndZeroedTableByBitCount) {
    struct Case {
        int bits;
        std::size_t entries;
        std::uint32_t sizeImage; // a 5 x 3 bitmap
    };
    // Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits take 15 bytes, padded to
    // 16, times 3 rows gives 48; at 1 bit they fit in one byte, padded to 4, giving 12. The colour
    // table has 2 to the power of the bit count entries up to 8 bits and none above.
    for (const Case& c :
         {Case{1, 2, 12}, Case{4, 16, 12}, Case{8, 256, 24}, Case{24, 0, 48}, Case{32, 0, 60}}) {
        const BITMAPINFO info = MakeBitmapInfoHeader(5, 3, 1, c.bits);
        EXPECT_EQ(info.bmiHeader.biSize, 40u);
        EXPECT_EQ(info.bmiHeader.biWidth, 5);
        EXPECT_EQ(info.bmiHeader.biHeight, 3);
        EXPECT_EQ(info.bmiHeader.biPlanes, 1);
        EXPECT_EQ(info.bmiHeader.biBitCount, c.bits);
        EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
        EXPECT_EQ(info.bmiHeader.biSizeImage, c.sizeImage) << c.bits;
        EXPECT_EQ(info.bmiHeader.biClrUsed, 0u);
        EXPECT_EQ(info.bmiHeader.biXPelsPerMeter, 0);
        ASSERT_EQ(info.bmiColors.size(), c.entries) << c.bits;
        for (const RGBQUAD& q : info.bmiColors)
            EXPECT_EQ(q.rgbRed | q.rgbGreen | q.rgbBlue | q.rgbReserved, 0);
    }
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 7, 2));
    // The overload that takes a bitmap reads size and depth from it; with false the bitmap's own
    // depth is kept.
    const BITMAPINFO info = MakeBitmapInfoHeader(bitmap, false);
    EXPECT_EQ(info.bmiHeader.biWidth, 7);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    BITMAPINFOHEADER eight;
    eight.biWidth = 4;
    eight.biHeight = 4;
    eight.biBitCount = 8;
    CBitmap section;
    ASSERT_TRUE(section.CreateDIBSection(eight));
    EXPECT_EQ(MakeBitmapInfoHeader(section, false).bmiHeader.biBitCount, 8);
    EXPECT_EQ(MakeBitmapInfoHeader(section, false).bmiColors.size(), 256u);
    // With true the header asks for 32 bits whatever the depth of the bitmap, here 8.
    EXPECT_EQ(MakeBitmapInfoHeader(section, true).bmiHeader.biBitCount, 32);
}
