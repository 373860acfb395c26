/*
 * Builds small drawings from a table of rows, saves each one as a file and logs how it went.
 * MakeTestDrawingsIfRequested takes the folder from the environment and hands it to
 * MakeTestDrawings, which creates the two checker bitmaps once and runs the rows through
 * MakeTestDrawing. The rows share the open document's own drawing, which is cleared before each
 * row and once more at the end, so nothing it held before survives. One prepared device context of
 * the view serves the fills, the text and the captures. Pictures of figures pass from
 * SaveFiguresBmp, which draws into a CaptureDC, to WriteBmpFile.
 */
#include "selftest/TestDrawings.h"

#include "app/CCadDoc.h"
#include "drawing/CDraw.h"
#include "drawing/file/DrawingFiles.h"
#include "figures/blocks/CLibS.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "geometry/images/CImageFile.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <QDir>
#include <QString>

#include <cstring>
#include <exception>
#include <memory>

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;

// Reads the path as UTF-8, which is how QString takes a std::string, and gives the UTF-16 form
// that CImageFile is called with.
std::u16string U16(const std::string& path) {
    return QString::fromStdString(path).toStdU16String();
}

// The image file round trip of the folder's checker texture.
std::string ImageRoundTrip(const std::string& folder) {
    CImageFile a, b;
    // The steps form a chain in which each runs only after the one before it succeeded, so a 0 in
    // the log can also mean "not tried". Without a readable texture file the line shows load=0
    // save=0 reload=0 identical=0.
    const bool load = a.Load(U16(RunFile(folder, "texture_checker.png")));
    const std::string roundTrip = RunFile(folder, "texture_roundtrip.png");
    const bool save = load && a.Save(U16(roundTrip));
    const bool reload = save && b.Load(U16(roundTrip));
    // Size is compared along with the pixels, because equal pixel data alone would not tell a 64 x
    // 32 picture from a 32 x 64 one.
    const bool identical = reload && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    const bool alpha = load && a.HasTransparency();
    return Format("image file round trip: load=%d save=%d reload=%d identical=%d size=%dx%d alpha=%d\r\n",
                  load ? 1 : 0, save ? 1 : 0, reload ? 1 : 0, identical ? 1 : 0, a.width, a.height,
                  alpha ? 1 : 0);
}

std::string BaseName(const std::string& path) {
    // Cuts the last four characters, so the path must end in an extension as long as ".kdw":
    // "out/text_move.kdw" gives "out/text_move", to which "_before.bmp" and the like are added.
    return path.substr(0, path.size() - 4);
}

// One row's drawing written to path; false with the reason in text.
bool MakeTestDrawing(CCadView& view, CDraw& drawing, CDC* dc, const CBitmap& opaque,
                     const CBitmap& transparent, const TestDrawingRow& row, const std::string& folder,
                     const std::string& path, std::string& text) {
    // Starting from an empty drawing keeps the rows independent: figures left by a row that failed
    // or threw halfway do not reach the next file.
    drawing.Clear();
    const std::string textureFile = RunFile(folder, "texture_checker.png");
    if (row.image) {
        auto image = std::make_unique<CImage>();
        if (!image->SetCorners(CVector(-150, -100, 0), CVector(150, 100, 0))) {
            text = "image quad not built";
            return false;
        }
        // A transparent row has a fixed opacity of 0.6 and its opacity column is not used; the
        // other rows take the column, for instance 0.5 for image_decal.kdw.
        image->SetImageFillFromBitmap(dc, row.transparent ? transparent : opaque, "generated:checker64",
                                      row.tile, kWhite, row.transparent ? 0.6 : row.opacity);
        // The mode comes after the image fill because it changes a fill that has to be there
        // already. With blend 0 this call is skipped, and the row's colour column then has no
        // effect.
        if (row.blend != 0) image->SetFillKindAndColor(row.blend, row.colour);
        drawing.AddOwnedFigure(std::move(image));
    }
    if (row.frame) drawing.AddFigure(new CRectangle(CVector(-170, -120, 0), CVector(170, 120, 0)));
    // Textures 1 and 3 build the same rectangle from the texture file; 3 then turns the fill
    // mapping on as well.
    if (row.texture == 1 || row.texture == 3) {
        auto rect = std::make_unique<CRectangle>(CVector(-150, -100, 0), CVector(150, 100, 0));
        rect->SetFillImageFile(textureFile, dc);
        if (row.texture == 3) rect->SetFillMapping(true);
        drawing.AddOwnedFigure(std::move(rect));
    }
    if (row.texture == 2) {
        auto image = std::make_unique<CImage>();
        image->SetCorners(CVector(-150, -100, 0), CVector(150, 100, 0));
        image->SetFillImageFile(textureFile, dc);
        // Size, transparency and the saved copy are all taken while the image is still held here;
        // once it is moved into the drawing, the local pointer is null.
        const CImageFile& picture = image->GetPicture();
        const bool saved = picture.Save(U16(RunFile(folder, "image_shape_saved.png")));
        text = Format("shape as image file: %dx%d alpha=%d saved=%d", picture.GetWidth(), picture.GetHeight(),
                      picture.HasTransparency() ? 1 : 0, saved ? 1 : 0);
        drawing.AddOwnedFigure(std::move(image));
    }
    if (row.block) {
        auto block = std::make_unique<CLibS>();
        // Two rectangles 140 wide with a gap of 20 between them, together covering the same 300 x
        // 200 area as the image rows. Refresh follows after both children are in.
        CRectangle left(CVector(-150, -100, 0), CVector(-10, 100, 0));
        CRectangle right(CVector(10, -100, 0), CVector(150, 100, 0));
        block->AddChild(&left);
        block->AddChild(&right);
        block->Refresh();
        drawing.AddOwnedFigure(std::move(block));
    }
    if (row.text) {
        for (int i = 0; i < row.count; ++i) {
            double cx = 0, cy = 0, hw = 150, hh = 80;
            // Several texts go on a grid of 8 columns, 110 apart across and 90 apart down, with
            // boxes of 100 x 80 so that neighbours stay 10 apart. Figure 11 is in column 3 of row
            // 1: cx = 3 * 110 - 400 = -70 and cy = 200 - 90 = 110. A single text keeps the larger
            // 300 x 160 box around the origin.
            if (row.count >= 2) {
                cx = (i % 8) * 110 - 400;
                cy = 200 - (i / 8) * 90;
                hw = 50;
                hh = 40;
            }
            auto* figure = new CTextCad();
            // The box is made the way a user drags it, with a press at one corner and a release at
            // the opposite one; for a single text these are (-150, 80) and (150, -80).
            figure->OnCreateButtonDown(CVector(cx - hw, cy + hh, 0));
            figure->OnCreateButtonUp(CVector(cx + hw, cy - hh, 0));
            figure->UpdateFrame();
            drawing.AddFigure(figure);
            figure->SetText(dc, "OrvoCAD text\r\nDirect2D test 0123", 7);
            const std::string base = BaseName(path);
            if (row.curves) {
                // The text has to be pictured before its outlines replace it, since DeleteFigure
                // below destroys the figure.
                SaveFigureBmp(view, dc, figure, base + "_text.bmp");
                std::vector<std::unique_ptr<CLine>> outlines = figure->GetOutlines(dc);
                std::vector<CFigure*> added;
                for (std::unique_ptr<CLine>& outline : outlines) {
                    // The drawing takes over each outline, and the pointer it returns is kept for
                    // the picture. An outline it answers with null is left out of both the picture
                    // and the count.
                    CFigure* line = drawing.AddOwnedFigure(std::move(outline));
                    if (line) added.push_back(line);
                }
                SaveFiguresBmp(view, dc, added, base + "_curves.bmp");
                // With the text gone, the saved file holds just the curves. The continue then
                // skips the transforms, so rotation, scale, mirror and move have no effect in a
                // row with curves set.
                DeleteFigure(drawing, figure);
                text = Format("curve figures=%d", int(added.size()));
                continue;
            }
            // Set before the transforms, because it decides how the Scale call below treats the
            // characters. text_scale_rewrap.kdw and text_scale_chars.kdw both scale by 1.5 and
            // differ in this flag alone.
            if (row.scaleChars) figure->SetScaleWithBox(true);
            if (row.rotation != 0 || row.scale != 0 || row.move != 0 || row.mirror) {
                SaveFigureBmp(view, dc, figure, base + "_before.bmp");
                // Read after the first picture and again after the second, so layouts made while
                // drawing the transformed text count in the "after" number.
                const int before = figure->LayoutCount();
                // The reference point is moved to the text's own centre ahead of Rotate and Scale,
                // so that they work about the centre.
                figure->SetReferencePoint(figure->GetCenter());
                // The table holds degrees and the call gets radians: 30 becomes 30 * pi / 180,
                // about 0.5236. A zero in the rotation, scale or move column means that the step
                // is skipped.
                if (row.rotation != 0) figure->Rotate(float(row.rotation * 3.14159265358979 / 180), 0);
                if (row.scale != 0) figure->Scale(float(row.scale), 0);
                // A mirror is a scale by -1, with 1 as the second argument where the plain scale
                // passes 0.
                if (row.mirror) figure->Scale(-1.0f, 1);
                if (row.move != 0) figure->Move(CVector(row.move, 0, 0, 0));
                SaveFigureBmp(view, dc, figure, base + "_after.bmp");
                text = Format("layouts before=%d after=%d", before, figure->LayoutCount());
            }
        }
    }
    std::string error;
    // A failed save replaces a text that an earlier branch may have set, so the log then shows the
    // failure and not, say, the layout counts.
    if (!SaveDrawingFile(drawing, dc, path, error)) {
        text = "cannot open file";
        return false;
    }
    return true;
}
} // namespace

// The table is built at the first call and lives until the program ends, so the reference stays
// valid. The values are positional: a field added to TestDrawingRow anywhere but at the end shifts
// the columns after it, and many of the types convert silently. Names must be unique, since they
// become file names, and must end in a four-character extension for BaseName.
const std::vector<TestDrawingRow>& TestDrawingRows() {
    // name, tile, transparent, image, frame, blend, colour, opacity, block, text, count,
    // rotation, scale, scale chars, mirror, move, curves, texture
    static const std::vector<TestDrawingRow> rows = {
        {"image_stretch.kdw", false, false, true, true, 0, kWhite, 1, false, false, 1, 0, 0, false, false, 0,
         false, 0},
        {"image_stretch_transparent.kdw", false, true, true, true, 0, kWhite, 1, false, false, 1, 0, 0, false,
         false, 0, false, 0},
        {"image_tile.kdw", true, false, true, true, 0, kWhite, 1, false, false, 1, 0, 0, false, false, 0,
         false, 0},
        {"image_tile_transparent.kdw", true, true, true, true, 0, kWhite, 1, false, false, 1, 0, 0, false,
         false, 0, false, 0},
        {"image_only.kdw", false, false, true, false, 0, kWhite, 1, false, false, 1, 0, 0, false, false, 0,
         false, 0},
        {"frame_only.kdw", false, false, false, true, 0, kWhite, 1, false, false, 1, 0, 0, false, false, 0,
         false, 0},
        {"image_replace.kdw", false, false, true, true, 1, kWhite, 1, false, false, 1, 0, 0, false, false, 0,
         false, 0},
        {"image_decal.kdw", false, false, true, true, 2, kWhite, 0.5, false, false, 1, 0, 0, false, false, 0,
         false, 0},
        {"image_multiply.kdw", false, false, true, true, 3, 0x00A0FF, 1, false, false, 1, 0, 0, false, false,
         0, false, 0},
        {"image_backcolor.kdw", false, false, true, true, 4, 0xC85A28, 0.5, false, false, 1, 0, 0, false,
         false, 0, false, 0},
        {"block.kdw", false, false, false, false, 0, kWhite, 1, true, false, 1, 0, 0, false, false, 0, false,
         0},
        {"text.kdw", false, false, false, true, 0, kWhite, 1, false, true, 1, 0, 0, false, false, 0, false,
         0},
        {"text_rotated.kdw", false, false, false, false, 0, kWhite, 1, false, true, 1, 30, 0, false, false, 0,
         false, 0},
        {"text_scale_rewrap.kdw", false, false, false, false, 0, kWhite, 1, false, true, 1, 0, 1.5, false,
         false, 0, false, 0},
        {"text_scale_chars.kdw", false, false, false, false, 0, kWhite, 1, false, true, 1, 0, 1.5, true,
         false, 0, false, 0},
        {"text_mirror.kdw", false, false, false, false, 0, kWhite, 1, false, true, 1, 0, 0, false, true, 0,
         false, 0},
        {"text_move.kdw", false, false, false, false, 0, kWhite, 1, false, true, 1, 0, 0, false, false, 120,
         false, 0},
        {"text_curves.kdw", false, false, false, false, 0, kWhite, 1, false, true, 1, 0, 0, false, false, 0,
         true, 0},
        {"rect_textured.kdw", false, false, false, false, 0, kWhite, 1, false, false, 1, 0, 0, false, false,
         0, false, 1},
        {"rect_textured_tiled.kdw", false, false, false, false, 0, kWhite, 1, false, false, 1, 0, 0, false,
         false, 0, false, 3},
        {"image_from_png.kdw", false, false, false, false, 0, kWhite, 1, false, false, 1, 0, 0, false, false,
         0, false, 2},
        {"text_many.kdw", false, false, false, false, 0, kWhite, 1, false, true, 40, 0, 0, false, false, 0,
         false, 0},
    };
    return rows;
}

CBitmap MakeCheckerBitmap(bool transparent) {
    BITMAPINFOHEADER header;
    header.biWidth = 64;
    // A negative height makes row 0 the top row, so words[r * 64 + c] addresses row r from above.
    // At 32 bits a row is exactly 64 words, with no padding to skip.
    header.biHeight = -64;
    header.biBitCount = 32;
    CBitmap bitmap;
    // A null bitmap stands for failure; MakeTestDrawings tests for it with IsNull before it starts
    // on the rows.
    if (!bitmap.CreateDIBSection(header) || !bitmap.Bits()) return CBitmap();
    std::uint32_t* words = bitmap.Bits();
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) {
            // The centre is the 16 x 16 block of rows and columns 24 to 39.
            const bool centre = r >= 24 && r <= 39 && c >= 24 && c <= 39;
            COLORREF colour = centre ? 0xFF00FF : CheckerColour(r, c);
            const std::uint32_t alpha = centre && transparent ? 0 : 255;
            // A COLORREF keeps red in its low byte, while the bitmap word keeps blue there, so red
            // and blue change places and green stays put. The checker's 0xDC3C1E becomes
            // 0xFF1E3CDC, and the transparent centre becomes 0x00FF00FF.
            words[r * 64 + c] =
                alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
        }
    }
    return bitmap;
}

bool SaveFiguresBmp(CCadView& view, CDC* dc, const std::vector<CFigure*>& figures, const std::string& path) {
    // Each call gets its own white capture, so pictures never build on one another. An empty list,
    // or one with nothing but null entries, still writes a file, which is plain white.
    CaptureDC capture(view, dc);
    for (CFigure* figure : figures)
        if (figure) figure->Draw(capture.DC());
    return WriteBmpFile(capture.Bitmap(), path);
}

bool SaveFigureBmp(CCadView& view, CDC* dc, CFigure* figure, const std::string& path) {
    return SaveFiguresBmp(view, dc, {figure}, path);
}

bool WriteBmpFile(const CBitmap& bitmap, const std::string& path) {
    const CSize size = bitmap.GetSize();
    if (size.cx <= 0 || size.cy <= 0) return false;
    // BMP rows are padded to a multiple of 4 bytes. A width of 101 needs 303 bytes and gets (303 +
    // 3) & ~3 = 304; a width of 100 needs 300 and keeps 300.
    const std::uint32_t stride = (std::uint32_t(size.cx) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = stride * std::uint32_t(size.cy);
    BITMAPINFOHEADER info;
    info.biWidth = size.cx;
    info.biHeight = size.cy; // rows from the bottom
    info.biBitCount = 24;
    info.biSizeImage = pixelBytes;
    std::vector<std::uint8_t> pixels(pixelBytes);
    // No rows read means no file; the pixels are fetched before anything is written.
    if (bitmap.GetDIBits(0, unsigned(size.cy), pixels.data(), info) == 0) return false;
    ByteWriter file;
    // The fields are written one by one in file order, not as a struct, so the compiler's padding
    // cannot get in. The first five make up 14 bytes and the next eleven 40, hence the 54 in the
    // file size and as the offset of the pixels.
    file.WriteU16(19778);
    file.WriteU32(pixelBytes + 54);
    file.WriteU16(0);
    file.WriteU16(0);
    file.WriteU32(54);
    file.WriteU32(info.biSize);
    file.WriteI32(info.biWidth);
    file.WriteI32(info.biHeight);
    file.WriteU16(info.biPlanes);
    file.WriteU16(info.biBitCount);
    file.WriteU32(info.biCompression);
    file.WriteU32(info.biSizeImage);
    file.WriteI32(0);
    file.WriteI32(0);
    file.WriteU32(0);
    file.WriteU32(0);
    file.WriteBytes(pixels.data(), pixels.size());
    std::string error;
    return WriteFileAtomically(path, file.Data().data(), file.Data().size(), error);
}

void MakeTestDrawings(CCadView& view, CDraw& drawing, const std::string& folder) {
    std::string log = ImageRoundTrip(folder);
    QDir().mkpath(QString::fromStdString(folder));
    auto dc = view.GetPreparedDC();
    const CBitmap opaque = MakeCheckerBitmap(false);
    const CBitmap transparent = MakeCheckerBitmap(true);
    if (opaque.IsNull() || transparent.IsNull()) {
        // This replaces the round trip line instead of adding to it, so the log then holds the
        // failure alone.
        log = "FAIL could not create the texture bitmap\r\n";
    } else {
        for (const TestDrawingRow& row : TestDrawingRows()) {
            const std::string path = RunFile(folder, row.name);
            std::string text;
            bool ok = false;
            // An exception costs one row and not the run: ok is still false, the message goes into
            // the log, and the loop carries on with the next row.
            try {
                ok = MakeTestDrawing(view, drawing, dc.get(), opaque, transparent, row, folder, path, text);
            } catch (const std::exception& e) {
                text = std::string("exception: ") + e.what();
            } catch (...) {
                text = "unknown exception";
            }
            // Text can follow either outcome: a good row may report its counts, and a failed one
            // its reason, as in "FAIL out/block.kdw  (cannot open file)".
            log += ok ? "OK   " : "FAIL ";
            log += path;
            if (!text.empty()) log += "  (" + text + ")";
            log += "\r\n";
        }
    }
    // The device context is given back before the log is written; the last row was its last user.
    dc.reset();
    WriteTextFile(log, RunFile(folder, "make_test_drawings.log"));
    drawing.Clear();
}

bool MakeTestDrawingsIfRequested(const SelfTestRun& run) {
    const std::string folder = RunVariable("ORVOCAD_MAKE_TEST_DRAWINGS");
    if (folder.empty()) return false;
    // Without a view or a drawing nothing is written, yet the program still closes and the answer
    // is still true, as the run was asked for.
    if (run.view && run.doc && run.doc->Drawing()) MakeTestDrawings(*run.view, *run.doc->Drawing(), folder);
    CloseAfterRun(run);
    return true;
}
