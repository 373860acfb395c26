// Fill state of a figure: texture modes, the fill image and its pixels, the
// packed texture shared through the fill bitmap cache, texture coordinates and
// the texture matrix.
#include "figures/base/CFigure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>

#include "figures/base/FigureHash.h"
#include "figures/outlines/FillBitmap.h"
#include "mesh/CVertex.h"
#include "platform/text.h"

namespace {

using PackedTexels = std::vector<std::uint32_t>;

// Content hash -> packed texture, not owned. Never destroyed (exit order).
std::unordered_map<std::uint64_t, std::weak_ptr<PackedTexels>>& Cache() {
    // The map holds weak references, so an entry does not keep its texture alive; an expired entry
    // stays until BuildFillBitmap purges it or the cache is cleared.
    static auto* cache = new std::unordered_map<std::uint64_t, std::weak_ptr<PackedTexels>>;
    return *cache;
}

// Feeds the low bytes of the value, lowest first, so the result does not depend on the machine's
// byte order: 0x0102 with two bytes steps 0x02, then 0x01.
std::uint64_t HashBytes(std::uint64_t hash, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        hash = figure_hash::StepByte(hash, static_cast<std::uint8_t>(value >> (8 * i)));
    return hash;
}

// The opacity as the byte the packed texture depends on.
int OpacityByte(double opacity) {
    // Opacities that round to the same byte share one packed texture: 0.5 gives 127.5 + 0.5 = 128,
    // and a value that is not finite gives 255.
    const double o = std::clamp(PaintOpacity(opacity), 0.0, 1.0);
    return static_cast<int>(o * 255 + 0.5) & 0xFF;
}

} // namespace

// A value that is not finite counts as fully opaque. Finite values pass through even outside 0 to
// 1, so code that needs that range clamps the result itself.
double PaintOpacity(double opacity) {
    return std::isfinite(opacity) ? opacity : 1.0;
}

// Rounds half up and saturates: 127.5 gives 128, -3 gives 0 and 300 gives 255. The range is tested
// before the cast because converting a double that does not fit an int is undefined.
int ToByte(double x) {
    const double v = x + 0.5;
    if (!(v >= 1.0)) return 0; // below 1 truncates to 0; also not a number
    if (v >= 255.0) return 255;
    return static_cast<int>(v);
}

int ToByte(float x) {
    return ToByte(static_cast<double>(x));
}

std::uint32_t TexelSampler::SampleTexel(std::int32_t x, std::int32_t y) const {
    // Without a texture each sample is 0, transparent black; the test also keeps the remainder
    // below from dividing by zero.
    if (texels == nullptr || cols <= 0 || rows <= 0) return 0;
    if (wrap) {
        // The remainder takes the sign of the dividend, so negative indices need the correction: x
        // = -1 with 4 columns leaves -1, then becomes 3, the last column.
        x %= cols;
        if (x < 0) x += cols;
        y %= rows;
        if (y < 0) y += rows;
    } else {
        // Untiled textures repeat their edge texels outward.
        x = std::clamp(x, 0, cols - 1);
        y = std::clamp(y, 0, rows - 1);
    }
    return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x)];
}

std::size_t FillBitmapCacheSize() {
    // Counts expired entries too, until a purge removes them.
    return Cache().size();
}

void ClearFillBitmapCache() {
    // Only the lookup is emptied; figures hold their packed textures through shared pointers and
    // keep them.
    Cache().clear();
}

// ---- Texture modes and the fill image ----------------------------------------

void CFigure::ReloadFillImage(CDC*) {
    ReplaceFillPixels(nullptr, 0, 0, true); // the fill image stays
    // The old pixels are already gone at this point, so a figure of kind 0 or without a file name
    // ends up with no pixels.
    if (m_fillKind != 0 && !RareOrDefault().fillImageFile.empty()) LoadFillImage(RareOrDefault().fillImageFile);
}

// Loads into a new image object, so the figure's members change only once the outcome is known. On
// failure both the pixels and the fill image are dropped, so no earlier picture remains.
bool CFigure::LoadFillImage(const std::string& fileName) {
    auto image = std::make_shared<CImageFile>();
    if (!image->Load(Cp1252ToUtf16(fileName))) {
        ReplaceFillPixels(nullptr, 0, 0);
        ResetRare(&RareMembers::fillImage);
        return false;
    }
    SetFillImage(std::move(image));
    return true;
}

void CFigure::SetFillImage(std::shared_ptr<CImageFile> image) {
    // The image is stored before its pixels are read, because SetFillPixelsFromImage recognises
    // the figure's own image by its address.
    Rare().fillImage = std::move(image);
    if (RareOrDefault().fillImage)
        SetFillPixelsFromImage(*RareOrDefault().fillImage);
    else
        ReplaceFillPixels(nullptr, 0, 0);
}

void CFigure::SetFillPixelsFromImage(const CImageFile& image) {
    // True when the pixels come from the figure's own fill image; passed on, it lets that image
    // stay while the pixels are replaced.
    const bool fromFillImage = RareOrDefault().fillImage.get() == &image;
    const std::int64_t cols = image.width;
    const std::int64_t rows = image.height;
    // The product is taken in 64 bits, so large dimensions do not wrap. An image with fewer pixels
    // than its dimensions promise counts as no image.
    if (cols <= 0 || rows <= 0 || image.pixels.size() < static_cast<std::size_t>(cols * rows)) {
        ReplaceFillPixels(nullptr, 0, 0, fromFillImage);
        return;
    }
    const std::size_t n = static_cast<std::size_t>(cols * rows);
    auto texels = std::make_unique<FillPixelArray>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = image.pixels[i];
        FillTexel& t = (*texels)[i];
        // Channels keep the 0 to 255 scale as floats, unpacked from words with alpha on top:
        // 0x80FF0000 gives a = 128, r = 255, g = 0 and b = 0.
        t.r = static_cast<float>((p >> 16) & 0xFFu);
        t.g = static_cast<float>((p >> 8) & 0xFFu);
        t.b = static_cast<float>(p & 0xFFu);
        t.a = static_cast<float>(p >> 24);
    }
    ReplaceFillPixels(std::move(texels), static_cast<int>(rows), static_cast<int>(cols), fromFillImage);
}

void CFigure::SetFillImageFile(std::string fileName, CDC* dc) {
    m_filled = 1;
    Rare().fillImageFile = std::move(fileName);
    m_fillMapping = 1;
    // The kind must be set before the reload, which loads nothing while it is 0.
    m_fillKind = 1;
    if (!RareOrDefault().fillImageFile.empty()) ReloadFillImage(dc);
    // Usable coordinates are kept; only a mesh without them is mapped afresh over the figure's
    // box.
    if (!HasTextureCoords()) {
        Refresh();
        GetMesh().SetTextureCoords(m_box);
    }
}

void CFigure::SetFillMapping(bool tile) {
    // 0 means tiled: the sampler wraps and the matrix fixes the texel size. With 1 the picture
    // follows the vertices' coordinates and its edges are clamped.
    m_fillMapping = tile ? 0 : 1;
}

// Indices 0 to 3 become kinds 1 to 4 and index 4 becomes kind 0; an index outside that range gives
// kind 1. GetFillKindIndex is the inverse and must change together with this table.
CFigure* CFigure::SetFillKind(int menuIndex) {
    static constexpr int kKindOfIndex[] = {1, 2, 3, 4, 0};
    m_fillKind = menuIndex >= 0 && menuIndex <= 4 ? kKindOfIndex[menuIndex] : 1;
    return this;
}

int CFigure::GetFillKindIndex() const {
    switch (m_fillKind) {
    case 0:
        return 4;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        // Kind 1 and values outside 0 to 4 both report index 0.
        return 0;
    }
}

void CFigure::SetImageFillFromBitmap(CDC* dc, const CBitmap& bitmap, std::string path, bool tile,
                                     COLORREF colour, double opacity) {
    m_opacity = opacity;
    m_filled = 1;
    Rare().fillImageFile = std::move(path);
    m_fillKind = 1;
    m_fillMapping = tile ? 0 : 1;
    // The colour here goes to the key colour and leaves m_fillRgb alone, which is the colour that
    // kinds 3 and 4 mix into the texture.
    m_fillKeyColor = colour;
    SetFillPixelsFromBitmap(dc, bitmap);
}

void CFigure::SetFillKindAndColor(int uiIndex, COLORREF colour) {
    SetFillKind(uiIndex);
    m_fillRgb = colour;
}

std::shared_ptr<CImageFile> CFigure::GetFillBitmap() {
    const FillPixelArray* pixels = GetFillPixels();
    const int rows = GetFillRows();
    const int cols = GetFillCols();
    if (pixels == nullptr || rows <= 0 || cols <= 0) return nullptr;
    // The stored image is reused when its size matches the pixels; otherwise the float pixels are
    // rounded and packed into a new one.
    if (RareOrDefault().fillImage && RareOrDefault().fillImage->width == cols && RareOrDefault().fillImage->height == rows) return RareOrDefault().fillImage;
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    PackedTexels words(n);
    for (std::size_t i = 0; i < n; ++i) {
        const FillTexel& t = (*pixels)[i];
        words[i] = static_cast<std::uint32_t>(ToByte(t.a)) << 24 |
                   static_cast<std::uint32_t>(ToByte(t.r)) << 16 |
                   static_cast<std::uint32_t>(ToByte(t.g)) << 8 | static_cast<std::uint32_t>(ToByte(t.b));
    }
    auto image = std::make_shared<CImageFile>();
    image->SetPixels(cols, rows, words.data());
    // Storing the packed image lets the next call return it without packing again.
    Rare().fillImage = image;
    return image;
}

// ---- Readiness and texture coordinates ----------------------------------------

bool CFigure::HasTextureCoords() const {
    // The limits start inverted, so the first vertex sets all four.
    double minU = 1e30, minV = 1e30, maxU = -1e30, maxV = -1e30;
    int count = 0;
    for (const auto& [id, v] : GetMesh().VertexMap()) {
        if (v == nullptr) continue;
        ++count;
        minU = std::min<double>(minU, v->m_texU);
        maxU = std::max<double>(maxU, v->m_texU);
        minV = std::min<double>(minV, v->m_texV);
        maxV = std::max<double>(maxV, v->m_texV);
    }
    // A spread in both directions does not prove a usable mapping: vertices at (0,0), (0.5,0.5)
    // and (1,1) pass here but lie on one line, and TextureToScreenMatrix then refuses them.
    return count >= 3 && maxU - minU > 1e-6 && maxV - minV > 1e-6;
}

// A figure with no image file, or of kind 0, has no texture to wait for and is ready at once.
// Otherwise it needs a kind from 1 to 4, pixels and usable texture coordinates.
bool CFigure::IsFillReady() const {
    if (RareOrDefault().fillImageFile.empty()) return true;
    if (m_fillKind == 0) return true;
    if (m_fillKind < 1 || m_fillKind > 4 || GetFillPixels() == nullptr || GetFillCols() < 1 ||
        GetFillRows() < 1)
        return false;
    return HasTextureCoords();
}

void CFigure::RefreshFrame(bool withTextureCoords) {
    // A group-selected figure keeps its present outline and frame box; only the coordinates and
    // handles are renewed.
    if (m_groupSelected == 0) {
        const auto positions = GetMesh().GetVertexPositions();
        m_outline2.assign(positions.begin(), positions.end());
        // With an empty mesh the old frame box stays, and neither coordinates nor handles are
        // touched.
        if (m_outline2.empty()) return;
        m_frameBox.Reset();
        for (const CVector& p : m_outline2)
            m_frameBox.Update(p);
    }
    // Follows the box update, since the coordinates are relative to the frame box.
    if (withTextureCoords) GetMesh().SetTextureCoords(m_frameBox);
    UpdateFrameHandles();
}

// ---- The packed texture --------------------------------------------------------

void CFigure::BuildFillBitmap() {
    // Works in three stages, cheapest first: a quick key shows whether this figure's texture is
    // still current, a content hash looks for an equal texture packed earlier, and only then are
    // the pixels packed. Without pixels n is 0 and the result is an empty texture.
    const FillPixelArray* pixels = GetFillPixels();
    const std::int32_t rows = GetFillRows();
    const std::int32_t cols = GetFillCols();
    const std::int32_t kind = m_fillKind;
    const int opacityByte = OpacityByte(m_opacity);
    const std::size_t n = pixels != nullptr && rows > 0 && cols > 0
                              ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)
                              : 0;

    // The fill revision stands for the pixels: a new array at a freed address
    // still gets a new key.
    std::uint64_t quick = figure_hash::kOffsetBasis;
    quick = figure_hash::Step(quick, static_cast<std::uint64_t>(GetFillRevision()));
    quick = figure_hash::Step(quick, cols);
    quick = figure_hash::Step(quick, rows);
    quick = figure_hash::Step(quick, kind);
    quick = figure_hash::Step(quick, static_cast<std::uint64_t>(m_fillRgb & 0xFFFFFFu));
    quick = figure_hash::Step(quick, static_cast<std::uint64_t>(opacityByte));
    // A matching key is not enough: the texture must also exist and have the expected number of
    // texels.
    if (quick == RareOrDefault().fillQuickKey && RareOrDefault().fillBitmap && RareOrDefault().fillBitmap->size() == n) return;
    Rare().fillQuickKey = quick;

    // This key leaves out the revision and uses the pixels themselves, so two figures that loaded
    // the same picture with the same settings arrive at the same texture.
    std::uint64_t hash = figure_hash::kOffsetBasis;
    hash = HashBytes(hash, static_cast<std::uint32_t>(cols), 4);
    hash = HashBytes(hash, static_cast<std::uint32_t>(rows), 4);
    hash = HashBytes(hash, static_cast<std::uint32_t>(kind), 4);
    hash = HashBytes(hash, m_fillRgb, 4);
    hash = HashBytes(hash, static_cast<std::uint64_t>(opacityByte), 8);
    if (n > 0) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(pixels->data());
        // Each texel takes 16 bytes, hence two steps of 8. The copy through memcpy reads the
        // floats' bits without breaking the aliasing rules.
        for (std::size_t i = 0; i < n * 2; ++i) { // two floats a word
            std::uint64_t word;
            std::memcpy(&word, bytes + i * 8, 8);
            hash = figure_hash::Step(hash, word);
        }
    }

    auto& cache = Cache();
    if (auto it = cache.find(hash); it != cache.end()) {
        // The lock yields null when the last owner has gone; the code then packs again and
        // overwrites the dead entry.
        if (std::shared_ptr<PackedTexels> shared = it->second.lock(); shared && shared->size() == n) {
            Rare().fillBitmap = std::move(shared);
            Rare().fillBitmapHash = hash;
            return;
        }
    }

    auto packed = std::make_shared<PackedTexels>(n);
    // A picture whose alpha is zero throughout is treated as having no alpha and packed opaque; a
    // single texel above 0.5 makes the stored alpha count.
    bool hasAlpha = false;
    for (std::size_t i = 0; i < n && !hasAlpha; ++i)
        hasAlpha = (*pixels)[i].a > 0.5f;
    const float o = static_cast<float>(std::clamp(PaintOpacity(m_opacity), 0.0, 1.0));
    // The fill colour has red in its low byte, while the packed words have blue there, so the
    // channels are split here and reassembled in the other order.
    const float fr = static_cast<float>(m_fillRgb & 0xFFu);
    const float fg = static_cast<float>((m_fillRgb >> 8) & 0xFFu);
    const float fb = static_cast<float>((m_fillRgb >> 16) & 0xFFu);
    for (std::size_t i = 0; i < n; ++i) {
        FillTexel t = (*pixels)[i];
        // Kind 1 keeps the picture's alpha. Its opacity is not packed in; FillAlphaBlend applies
        // it when drawing.
        int alpha = hasAlpha ? ToByte(t.a) : 255;
        switch (kind) {
        case 2:
            alpha = 255;
            break;
        case 3:
            // Kind 3 moves each channel towards the fill colour by the opacity: with o = 0.25, a
            // red of 200 and a fill red of 100 give 150 + 25 = 175.
            t.r = (1 - o) * t.r + o * fr;
            t.g = (1 - o) * t.g + o * fg;
            t.b = (1 - o) * t.b + o * fb;
            alpha = 255;
            break;
        case 4:
            // Kind 4 multiplies the two colours: 128 with 128 gives about 64, and a white fill
            // colour leaves the picture unchanged.
            t.r = t.r / 255 * fr / 255 * 255;
            t.g = t.g / 255 * fg / 255 * 255;
            t.b = t.b / 255 * fb / 255 * 255;
            alpha = 255;
            break;
        default:
            break;
        }
        (*packed)[i] = static_cast<std::uint32_t>(alpha) << 24 |
                       static_cast<std::uint32_t>(ToByte(t.r)) << 16 |
                       static_cast<std::uint32_t>(ToByte(t.g)) << 8 | static_cast<std::uint32_t>(ToByte(t.b));
    }
    Rare().fillBitmap = packed;
    Rare().fillBitmapHash = hash;
    cache[hash] = packed;
    // Scanning the whole map is put off until it has grown past the limit. Live entries survive
    // the purge, so the map can stay above it.
    if (cache.size() > kFillBitmapCachePurgeAbove)
        std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
}

// ---- The texture matrix -------------------------------------------------------

bool CFigure::TextureToScreenMatrix(Matrix2D& out) const {
    // The vertices in id order; node edits leave gaps in the ids.
    std::vector<const CVertex*> vertices;
    // An affine map needs three point pairs, so three vertices are chosen that lie well apart in
    // texture space: the first, the one farthest from it, and the one spanning the largest
    // triangle with those two. The output is written only on success.
    vertices.reserve(GetMesh().VertexMap().size());
    for (const auto& [id, v] : GetMesh().VertexMap())
        if (v != nullptr) vertices.push_back(v);
    const std::size_t n = vertices.size();
    if (n <= 2) return false;

    const CVertex* p0 = vertices[0];
    std::size_t i1 = 0;
    double best = -1;
    for (std::size_t i = 1; i < n; ++i) {
        const double du = static_cast<double>(vertices[i]->m_texU) - p0->m_texU;
        const double dv = static_cast<double>(vertices[i]->m_texV) - p0->m_texV;
        const double d = du * du + dv * dv;
        if (d > best) {
            best = d;
            i1 = i;
        }
    }
    // The search starts at -1, so even a zero distance is accepted; the index stays 0 only if no
    // distance compares, as with coordinates that are not numbers.
    if (i1 == 0) return false;
    const double au = static_cast<double>(vertices[i1]->m_texU) - p0->m_texU;
    const double av = static_cast<double>(vertices[i1]->m_texV) - p0->m_texV;
    std::size_t i2 = 0;
    best = -1;
    for (std::size_t j = 1; j < n; ++j) {
        if (j == i1) continue;
        const double bu = static_cast<double>(vertices[j]->m_texU) - p0->m_texU;
        const double bv = static_cast<double>(vertices[j]->m_texV) - p0->m_texV;
        // Twice the area of the triangle in texture space; the larger it is, the less rounding
        // disturbs the solved matrix.
        const double cross = std::fabs(au * bv - av * bu);
        if (cross > best) {
            best = cross;
            i2 = j;
        }
    }
    // With almost no area the vertices lie on one line and do not determine a map.
    if (i2 == 0 || best < 1e-9) return false;

    const float cols = static_cast<float>(GetFillCols());
    const float rows = static_cast<float>(GetFillRows());
    double texel[6];
    double screen[6];
    const CVertex* corners[3] = {p0, vertices[i1], vertices[i2]};
    for (int k = 0; k < 3; ++k) {
        // Coordinates become texel units: u = 0.5 on 64 columns gives 32.
        texel[2 * k] = corners[k]->m_texU * cols;
        texel[2 * k + 1] = corners[k]->m_texV * rows;
        const CPoint s = corners[k]->m_position.ToScreenPoint();
        screen[2 * k] = s.x;
        screen[2 * k + 1] = s.y;
    }
    Matrix2D m;
    if (!Matrix2D::FromTriangles(std::span<const double, 6>(texel), std::span<const double, 6>(screen), m))
        return false;
    if (m_fillMapping == 0) {
        // Tiled: a texel covers 0.25 drawing units, P0's texel staying on P0.
        double x0, y0, x1, y1;
        CVector(0, 0, 0).ToScreenXY(x0, y0);
        CVector(100, 0, 0).ToScreenXY(x1, y1);
        // The screen length of 100 drawing units, divided by 100, gives screen units per drawing
        // unit.
        double scale = std::hypot(x1 - x0, y1 - y0) / 100;
        if (!(scale > 0)) scale = 1;
        const double t = 0.25 * scale;
        // Scaling each row of the matrix to length t keeps its direction, and so any rotation or
        // mirroring, and replaces only its size. At 4 screen units per drawing unit t is 1, so a
        // texel covers one screen unit.
        const double lenX = std::hypot(m.m11, m.m12);
        if (lenX > 0) {
            m.m11 *= t / lenX;
            m.m12 *= t / lenX;
        }
        const double lenY = std::hypot(m.m21, m.m22);
        if (lenY > 0) {
            m.m21 *= t / lenY;
            m.m22 *= t / lenY;
        }
        // The rescaled rows would move the picture, so the translation is solved again from the
        // first vertex.
        m.dx = screen[0] - (texel[0] * m.m11 + texel[1] * m.m21);
        m.dy = screen[1] - (texel[0] * m.m12 + texel[1] * m.m22);
    }
    out = m;
    return true;
}
