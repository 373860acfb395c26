/*
 * Runs three self-test cases, two on textures and one on text size, and holds the picture, folder
 * and save helpers they need. A texture case makes a TextureSandbox first, writes a computed
 * picture into it, gives that to the view as a user would, and then checks the figure's texture
 * name, its tiling and the screen. SaveAndReopen sends the drawing through a file and hands back a
 * newly read figure, so figure pointers taken before the call must not be used after it. The two
 * functions at the end only register the cases.
 */
#include "selftest/cases/TextureCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/base/NativeFileScope.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "geometry/images/CImageFile.h"
#include "platform/bytes.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "platform/rich_text.h"
#include "platform/text.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "ui/CModernSwatches.h"
#include "view/CCadView.h"
#include "view/UserTextures.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kTexture = "Texture";
// Both colours are far apart in red and in blue, which is what lets the screen check tell them
// apart by those two channels alone.
constexpr std::uint32_t kCheckerBlue = 0xFF2050C0u; // red 32, green 80, blue 192
constexpr std::uint32_t kCheckerRed = 0xFFD03020u;  // red 208, green 48, blue 32

// The protected record of the rarely set members, read through a member
// pointer named by a derived class (never made).
struct RareReader : CFigure {
    static std::string TextureOf(const CFigure& figure) {
        // Named through RareReader, the protected function is accessible, yet the pointer's type
        // belongs to the class that declares it, so it can be applied to a plain CFigure. A direct
        // call on the figure would not compile here.
        return (figure.*(&RareReader::RareOrDefault))().fillImageFile;
    }
};

CFigure* AddBox(Ctx& ctx, double x1, double y1, double x2, double y2) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(x1, y1), MakeVector(x2, y2));
    return ctx.add(box, true);
}

// Two names are equal when neither sorts before the other. The length test comes first and spares
// both comparisons for names of different length.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !LessNoCase(a, b) && !LessNoCase(b, a);
}

// "/tmp/a/b.png" gives "/tmp/a". A name without a slash gives an empty string, and so does a file
// directly under the root.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// ---- "taddtexture" --------------------------------------------------------------------------

void AddTextureCase(Ctx& ctx) {
    // Made before the import, so the texture is saved in the private folder; being a local, it
    // puts the old folder back on each of the early returns below.
    TextureSandbox sandbox(ctx.frame);
    if (!sandbox.Ok()) {
        ctx.fail("no private folder for the textures");
        return;
    }
    const std::string big = sandbox.File("orvocad_big_texture.png");
    const std::string small = sandbox.File("orvocad_small_texture.png");
    // The two sizes lie on either side of the 512 pixels expected as the longest side of a saved
    // texture: 1200 x 800 has to shrink, 64 x 64 has to stay as it is.
    if (!WriteCheckerPicture(big, 1200, 800) || !WriteCheckerPicture(small, 64, 64)) {
        ctx.fail("could not write the test images");
        return;
    }
    CFigure* rect = AddBox(ctx, -150, -100, 150, 100);
    // The click goes to the middle of the rectangle's left edge. The texture command and the
    // import below work on the selection, so the case ends here if the click selects nothing.
    if (!ctx.clickSelect(-150, 0, 1)) return;
    if (!ctx.enabled(kIdTextureAddFromFile)) {
        ctx.fail("Format > Texture > Add Texture from File is disabled");
        return;
    }
    const std::string m = ctx.view->AddTextureFromFile(big, true);
    if (m.empty()) {
        ctx.fail("AddTextureFromFile failed");
        return;
    }
    if (!EqualsNoCase(FolderOf(m), sandbox.userTextures))
        ctx.fail(Format("saved in %s, want %s", FolderOf(m).c_str(), sandbox.userTextures.c_str()));
    int w = 0, h = 0;
    // The longer side goes from 1200 to 512, and the other follows in proportion: 800 x 512 / 1200
    // = 341.3, kept as 341.
    if (!PictureSize(m, w, h))
        ctx.fail("the saved texture can't be read");
    else if (w != 512 || h != 341)
        ctx.fail(Format("saved texture is %d x %d, want 512 x 341", w, h));
    // The length is tested first because size() - 4 would wrap round to a huge number for a
    // shorter name, and substr would throw.
    if (m.size() < 4 || !EqualsNoCase(m.substr(m.size() - 4), ".png")) ctx.fail("not saved as PNG");
    CModernSwatches* strip = ctx.frame ? ctx.frame->Swatches() : nullptr;
    if (!strip || !strip->HasTextureChip(m)) ctx.fail("the new texture is not a chip on the texture bar");
    if (TextureNameOf(rect) != m) ctx.fail(Format("the rectangle's texture is '%s'", TextureNameOf(rect).c_str()));
    if (!rect->IsTextureTiled() || !ctx.checked(kIdTextureTile)) ctx.fail("the added texture is not tiled");
    ctx.deselect();
    ctx.drawing->m_dirty = true;
    ctx.redraw();
    int red = 0, blue = 0;
    // The 25 samples lie at x = -91, -44, 3, 50, 97 and y = -59, -28, 3, 34, 65, well inside the
    // rectangle and away from its outline.
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const COLORREF c = ctx.screenPixel(47 * i + 3, 31 * j + 3);
            const int r = GetRValue(c), b = GetBValue(c);
            // A red square (208 red, 32 blue) counts as red and a blue one (32 red, 192 blue) as
            // blue. White has both channels at 255 and counts as neither, so an untextured white
            // rectangle gives 0 and 0.
            if (r > 150 && b < 100) ++red;
            if (b > 150 && r < 100) ++blue;
        }
    if (red < 3 || blue < 3)
        ctx.fail(Format("texture not seen inside the rectangle (%d red, %d blue of 25 samples)", red, blue));
    ctx.expectPixels({}, Box{-160, -110, 160, 110});
    // From here on rect is out of use: the call deletes the figures of the drawing and f is the
    // one read from the file.
    CFigure* f = SaveAndReopen(ctx, sandbox.folder);
    if (!f) {
        ctx.fail("not one figure after Save and Open");
        return;
    }
    // The picture may be null; the sizes then read 0 x 0 in the message instead of being taken
    // through a null pointer.
    const std::shared_ptr<CImageFile> fill = f->GetFillBitmap();
    const int fw = fill ? fill->width : 0, fh = fill ? fill->height : 0;
    if (!f->HasTexture() || !fill || fw != 512 || fh != 341)
        ctx.fail(Format("after Save and Open: texture %dx%d", fw, fh));
    if (!f->IsTextureTiled()) ctx.fail("not tiled after Save and Open");
    // The reopened figure is not selected, and the Tile command needs a selection. The figure came
    // back tiled, so running the command once turns tiling off.
    if (!ctx.clickSelect(-150, 0, 1)) return;
    ctx.command(kIdTextureTile, "Format > Texture > Tile");
    if (ctx.count() > 0 && ctx.figure(0)->IsTextureTiled()) ctx.fail("Tile off did not stretch it");
    // The second round trip covers the other state: a reader that set every texture to tiled would
    // pass the first one and fail here.
    CFigure* g = SaveAndReopen(ctx, sandbox.folder);
    if (!g || g->IsTextureTiled() || !g->HasTexture())
        ctx.fail("a stretched texture opened tiled (or without its texture)");
    std::string error;
    const std::string n2 = ImportTextureImage(big, error);
    // Importing the same source again must not reuse the first file's name. Case is ignored, so
    // two names that differ in capitals alone count as the same.
    if (n2.empty() || EqualsNoCase(n2, m)) ctx.fail("a second copy did not get its own name");
    const std::string n3 = ImportTextureImage(small, error);
    // Cleared because PictureSize is not reached when the import gives no name; the message would
    // otherwise show the 512 x 341 left from the first picture.
    w = h = 0;
    if (n3.empty() || !PictureSize(n3, w, h) || w != 64 || h != 64)
        ctx.fail(Format("small image saved as %d x %d, want 64 x 64", w, h));
}

// ---- "textureundo" --------------------------------------------------------------------------

void TextureUndoCase(Ctx& ctx) {
    TextureSandbox sandbox(ctx.frame);
    const std::string p = sandbox.File("orvocad_undo_texture.png");
    CImageFile image;
    const std::vector<std::uint32_t> blue(32 * 32, kCheckerBlue);
    image.SetPixels(32, 32, blue.data());
    // Ok() is asked before Save: without a private folder, File() would give a path directly under
    // the root, and the short circuit keeps it from being written.
    if (!sandbox.Ok() || !image.Save(Cp1252ToUtf16(p))) {
        ctx.fail("could not write the test image");
        return;
    }
    CFigure* rect = AddBox(ctx, -150, -100, 150, 100);
    if (!ctx.clickSelect(-150, 0, 1)) return;
    // A known step placed just before the texture. As a COLORREF the number is red 220, green 40,
    // blue 40. If Undo went one step too far, this red would be lost, and the fill check at the
    // end would show it.
    ctx.drawing->SetSelectionColour(ctx.dc, true, 0x2828DC);
    ctx.view->ApplyTexture(p);
    PumpMessages(60);
    if (TextureNameOf(rect).empty()) {
        ctx.fail("no texture after the chip");
        return;
    }
    ctx.command(kIdEditUndo, "Undo");
    // Checked before figure(0) is taken, since an Undo that reached back to the adding of the
    // rectangle would leave the drawing empty.
    if (ctx.count() == 0) {
        ctx.fail("the rectangle is gone after Undo");
        return;
    }
    // The figure is asked for again instead of going through rect, so the checks look at what the
    // drawing holds after Undo.
    CFigure* f = ctx.figure(0);
    if (const std::string name = TextureNameOf(f); !name.empty())
        ctx.fail("still textured after Undo: '" + name + "'");
    // The mask drops the top byte, leaving blue, green and red to be compared.
    if (const COLORREF fill = f->GetColourSet().fill & 0xFFFFFF; fill != 0x2828DC)
        ctx.fail(Format("fill %06x after Undo, want the red it had", unsigned(fill)));
    ctx.deselect();
}

// ---- "text72" -------------------------------------------------------------------------------

void Text72Case(Ctx& ctx) {
    auto* text = new CTextCad();
    // Down and up at opposite corners create a text frame as a mouse drag would, here 100 units
    // wide and 40 high.
    text->OnCreateButtonDown(MakeVector(-150, 80));
    text->OnCreateButtonUp(MakeVector(-50, 40));
    text->UpdateFrame();
    if (!ctx.drawing->AddFigure(text)) {
        // A text the drawing refuses still belongs to this function, so it is deleted here; after
        // a successful add it must not be.
        delete text;
        ctx.fail("the text could not be added");
        return;
    }
    text->SetText(ctx.dc, "Kitchen", 0);
    ctx.redraw();
    const Box b0 = FigureBoxOf(text);
    CharFormat format;
    format.dwMask = CFM_SIZE;
    // The height is in twentieths of a point: 1440 / 20 = 72 pt. The mask names the size alone, so
    // the other fields of the format are not applied.
    format.yHeight = 1440;
    text->ApplyCharFormat(ctx.dc, format);
    ctx.redraw();
    const Box b1 = FigureBoxOf(text);
    QFont face(QStringLiteral("Segoe UI"));
    // 72 pt at 96 dots per inch is 96 pixels, so Qt's width for the word can serve as an
    // independent measure of the room it needs.
    face.setPixelSize(96);
    const double width = QFontMetricsF(face).horizontalAdvance(QStringLiteral("Kitchen"));
    // Screen pixels per drawing unit, measured over 100 units. With 2 pixels to a unit, a word 340
    // pixels wide needs 170 units. A scale of 0 gives a need of 0 instead of a division by zero.
    const double scale = std::abs(ctx.toClient(100, 0).x - ctx.toClient(0, 0).x) / 100.0;
    const double need = scale > 0 ? width / scale : 0;
    // The frame must reach 70 % of the estimate, which leaves room for differences between fonts,
    // and must have grown by more than a fifth. For a need of 170 units and an old width of 100,
    // that means at least 119 and more than 120.
    if (b1.width() < 0.7 * need || b1.width() <= 1.2 * b0.width())
        ctx.fail(Format("frame %.0f wide (was %.0f), the word needs about %.0f", b1.width(), b0.width(), need));
    // The frame has to grow to the right: its left edge may shift by 2 units at most.
    if (std::abs(b1.minX - b0.minX) > 2)
        ctx.fail(Format("the frame's left edge moved from %.0f to %.0f", b0.minX, b1.minX));
}
} // namespace

std::vector<std::uint32_t> CheckerPixels(int width, int height) {
    std::vector<std::uint32_t> pixels;
    // Returns before the casts below, where a negative size would turn into a huge unsigned one.
    if (width <= 0 || height <= 0) return pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    // Whole-number division makes the squares: x = 39 is in column 0 and x = 40 in column 1, so
    // pixel (40, 0) has the odd sum 1 and is red, while (40, 40) has 2 and is blue.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((x / 40 + y / 40) % 2 == 0 ? kCheckerBlue : kCheckerRed);
    return pixels;
}

bool WriteCheckerPicture(const std::string& path, int width, int height) {
    const std::vector<std::uint32_t> pixels = CheckerPixels(width, height);
    CImageFile image;
    image.SetPixels(width, height, pixels.data());
    return !image.IsEmpty() && image.Save(Cp1252ToUtf16(path));
}

bool PictureSize(const std::string& path, int& width, int& height) {
    // Cleared before the load, so a caller that reuses its variables never reads the size of an
    // earlier picture after a failure.
    width = height = 0;
    CImageFile image;
    if (!image.Load(Cp1252ToUtf16(path))) return false;
    width = image.width;
    height = image.height;
    return true;
}

std::string TextureNameOf(const CFigure* figure) {
    return figure ? RareReader::TextureOf(*figure) : std::string();
}

// The override in force is read in the initialiser list, before the body replaces it; the
// destructor gives that value back.
TextureSandbox::TextureSandbox(CMainFrame* frame)
    : m_frame(frame), m_dir(std::make_unique<QTemporaryDir>()), m_previous(UserTextureFolderOverride()) {
    if (m_dir->isValid()) {
        // The system call needs the path in the file system's encoding, while the folder member is
        // kept in code page 1252 like the other paths here. It stays empty when the mode can't be
        // set, and Ok() is then false.
        const QByteArray path = QFile::encodeName(m_dir->path());
        // QTemporaryDir makes it 0700; checked, since the cases write into it.
        if (::chmod(path.constData(), 0700) == 0) folder = Utf8ToCp1252(path.toStdString());
    }
    if (folder.empty()) return;
    userTextures = folder + "/orvocad_user_textures";
    // The override is set before the strip reloads, as the reload is what makes the strip look in
    // the new folder.
    SetUserTextureFolderOverride(userTextures);
    if (m_frame && m_frame->Swatches()) m_frame->Swatches()->ReloadTextures();
}

TextureSandbox::~TextureSandbox() {
    // Mirrors the early return of the constructor: without a folder no override was set, so there
    // is none to take back.
    if (folder.empty()) return;
    // The order matters: first the old folder is put back, then the strip reads it, and the
    // temporary folder goes last, when m_dir is destroyed after this body.
    SetUserTextureFolderOverride(m_previous);
    if (m_frame && m_frame->Swatches()) m_frame->Swatches()->ReloadTextures();
    // QTemporaryDir removes the folder with everything inside.
}

// Writes the drawing to memory, the bytes to a file and back, and replaces the figures by what the
// bytes hold. The file is removed after reading, so a case can call this again with the same
// folder, as the texture case does.
CFigure* SaveAndReopen(Ctx& ctx, const std::string& folder) {
    const std::string path = folder + "/orvocad_texture_test.ovd";
    const std::string native = Cp1252ToUtf8(path);
    bool ok = false;
    ByteWriter writer;
    {
        NativeFileScope scope;
        ok = ctx.drawing->WriteDrawing(ctx.dc, writer);
    }
    const std::vector<std::uint8_t> bytes = writer.Take();
    // Created exclusively: never over a file or through a link.
    const int fd = ok ? ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600) : -1;
    // One write call has to take all the bytes; a short count is treated as a failure.
    ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (fd >= 0) ::close(fd);
    std::vector<std::uint8_t> read;
    if (ok) {
        std::error_code error;
        const auto size = std::filesystem::file_size(native, error);
        // When the size can't be read, the file is not opened and the buffer stays empty, so the
        // test below fails on the descriptor.
        const int in = error ? -1 : ::open(native.c_str(), O_RDONLY | O_NOFOLLOW);
        read.resize(std::size_t(error ? 0 : size));
        ok = in >= 0 && ::read(in, read.data(), read.size()) == ssize_t(read.size());
        if (in >= 0) ::close(in);
    }
    ::unlink(native.c_str());
    // Nothing has been deleted up to this point, so a failure of the file steps leaves the drawing
    // with its figures.
    if (!ok) {
        ctx.fail("the drawing could not be written or read back");
        return nullptr;
    }
    ctx.deselect();
    // Takes the last figure each time, so the indexes of those still waiting do not shift.
    while (ctx.count() > 0)
        DeleteFigure(*ctx.drawing, ctx.figure(ctx.count() - 1));
    {
        NativeFileScope scope;
        ByteReader reader(read);
        ok = ctx.drawing->ReadDrawing(ctx.dc, reader);
    }
    // Done before the result is tested: the old figures are gone even if reading failed, and the
    // screen has to show that.
    ctx.drawing->m_dirty = true;
    ctx.redraw();
    if (!ok) {
        ctx.fail("the drawing could not be written or read back");
        return nullptr;
    }
    // A count other than one gives null without a failure message from here, so the caller has to
    // report it.
    return ctx.count() == 1 ? ctx.figure(0) : nullptr;
}

void TextureCases(std::vector<Case>& cases) {
    Add(cases, kTexture, "Add Texture from File", nullptr,
        "a 1200 x 800 image is saved as a 512 x 341 PNG in the user's texture folder, is a chip on the texture bar, "
        "and the selected rectangle gets it tiled; Tile off stretches it; both modes and the pixels come back after "
        "Save and Open; a second copy gets its own name; a small image keeps its size",
        [](Ctx& ctx, const Shape&) { AddTextureCase(ctx); }, "taddtexture");
}

// These bodies need no Shape, so the lambdas drop it. The last argument is the case's key, and the
// text case goes under the menu "Text" instead of "Texture".
void GuideBugCases(std::vector<Case>& cases) {
    Add(cases, kTexture, "Texture chip, then Undo", nullptr,
        "a red rectangle gets a texture (as from a chip on the texture bar); Undo takes the texture off and the "
        "rectangle stays red (Undo used to undo the step before)",
        [](Ctx& ctx, const Shape&) { TextureUndoCase(ctx); }, "textureundo");
    Add(cases, "Text", "72 pt word fits its frame", nullptr,
        "a 100-unit wide text 'Kitchen' set to 72 pt: its frame widens so the word stays on one line (it was cut "
        "as 'Kitch' / 'en')",
        [](Ctx& ctx, const Shape&) { Text72Case(ctx); }, "text72");
}
