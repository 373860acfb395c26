#include "figures/images/CImage.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/IRenderer.h"
#include "platform/render/d2d_on_dc.h"
#include "platform/text.h"

CImage::CImage() {
    m_className = "CImage";
}

CImage::CImage(ByteReader& file, CDC* dc) : CImage() {
    OpenExtra(file, dc);
}

CImage::CImage(const CImage& other) : CImage() {
    *this = other;
}

CImage& CImage::operator=(const CImage& other) {
    if (this == &other) return *this;
    CLine::operator=(other);
    CImageFile::operator=(other);
    m_frame = other.m_frame;
    return *this;
}

CImage::~CImage() {
    // The renderer keeps a device bitmap per picture it was given.
    if (RareOrDefault().fillBitmap)
        if (vrk::D2DRenderer* renderer = GetD2DRenderer()) renderer->ForgetBitmap(RareOrDefault().fillBitmap.get());
}

// ---- Figure slots ------------------------------------------------------------------

std::unique_ptr<CFigure> CImage::Clone() const {
    auto copy = std::make_unique<CImage>();
    copy->CopyFrom(*this);
    return copy;
}

void CImage::SetFillImage(std::shared_ptr<CImageFile> image) {
    if (image)
        CImageFile::operator=(*image);
    else
        CImageFile::operator=(CImageFile());
    CFigure::SetFillImage(std::move(image));
}

void CImage::CopyFrom(const CFigure& source) {
    CFigure::CopyFrom(source);
    m_fillKind = 1;
    m_fillMapping = 1;
}

void CImage::OnCreateButtonUp(const CVector& point) {
    m_frame.OnCreateButtonUp(point);
}

void CImage::OnCreateButtonDown(const CVector& point) {
    m_frame.OnCreateButtonDown(point);
}

void CImage::Render(vrk::IRenderer* renderer) {
    if (renderer == nullptr || GetMesh().GetVertexCount() <= 2) return;
    RenderTopology(0.0);
    RenderFillD2D(renderer);
    if (!GetOutlineOn() || (m_redrawMark && IsEmbedded())) return;
    const PaintStyle paint = StrokePaintStyle();
    renderer->StrokePath(CachedStrokePath(), paint);
}

void CImage::Draw(CDC* dc) {
    if (dc == nullptr) return;
    try {
        GetMesh().Draw(dc);
        CLine::Draw(dc);
    } catch (const std::exception& e) {
        // Painting shows no box: once per image to the log.
        if (!m_drawIssueLogged) std::fprintf(stderr, "Drawing issue: %s\n", e.what());
        m_drawIssueLogged = true;
    }
}

bool CImage::DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) {
    return m_frame.DrawRubberBand(mode, dc, point);
}

bool CImage::IsSimpleLine() {
    return typeid(*this) == typeid(CImage) && GetClipFigures().empty() && IsFillReady();
}

void CImage::OpenExtra(ByteReader& file, CDC*) {
    if (!m_frame.Open(file)) {
        ResetForRead();
        return;
    }
    if (!CFigure::Open(file)) return;
    Refresh();
    m_className = "CImage";
}

void CImage::SaveExtra(ByteWriter& file, CDC*) {
    // Room for the texels and what follows them at once: growing by doubling
    // after a large picture would copy it again.
    const std::size_t texels = static_cast<std::size_t>(std::max(GetFillRows(), 0)) *
                               static_cast<std::size_t>(std::max(GetFillCols(), 0)) * sizeof(FillTexel);
    file.Reserve(texels + 4096 +
                 128 *
                     static_cast<std::size_t>(GetMesh().GetVertexCount() + m_frame.GetMesh().GetVertexCount()));
    m_frame.Save(file);
    CFigure::Save(file);
}

void CImage::AfterTransform(CDC* dc) {
    CFigure::AfterTransform(dc);
}

// ---- Placing ---------------------------------------------------------------------

void CImage::InputPointPreview(bool redraw, const CVector& point) {
    m_frame.InputPointPreview(redraw, point);
}

bool CImage::SetCorners(const CVector& a, const CVector& b) {
    m_frame.SetCorners(a, b);
    return BuildQuadMesh();
}

bool CImage::BuildQuadMesh() {
    if (!m_frame.RebuildOutline()) return false;
    const CAABB box = m_frame.GetBoundingBox();
    const std::vector<CVector>& corners = m_frame.GetOutlineA();
    if (corners.size() < 4) return false;
    GetMesh().Clear();
    CVertex* first = nullptr;
    CVertex* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        const CVector uv = box.ToUnit(corners[i]);
        auto* vertex = new CVertex(corners[i], 0.0f, 0.0f, -1);
        vertex->m_texU = static_cast<float>(uv.x);
        vertex->m_texV = static_cast<float>(uv.y);
        GetMesh().AddVertex(vertex);
        if (previous != nullptr) new CEdge(previous, vertex);
        if (first == nullptr) first = vertex;
        previous = vertex;
    }
    new CEdge(previous, first);
    OutlineList() = m_frame.GetOutlineA();
    m_outline2 = m_frame.GetOutlineB();
    Refresh();
    GetMesh().SetTextureCoords(box);
    m_filled = 1;
    return true;
}

std::vector<FileDialogFilter> PictureFileFilters() {
    return {
        {"All images", "*.png;*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff;*.ico"},
        {"PNG Files (*.png)", "*.png"},
        {"JPEG Files (*.jpg, *.jpeg)", "*.jpg;*.jpeg"},
        {"Bitmap Files (*.bmp, *.dib)", "*.bmp;*.dib"},
        {"GIF Files (*.gif)", "*.gif"},
        {"TIFF Files (*.tif, *.tiff)", "*.tif;*.tiff"},
        {"Icon Files (*.ico)", "*.ico"},
        {"All Files (*.*)", "*.*"},
    };
}

bool CImage::PlaceFromFileDialog(CDC* dc) {
    OpenFileRequest request;
    request.filters = PictureFileFilters();
    request.filterIndex = 1;
    std::string path;
    if (!ShowOpenFileDialog(request, path)) return false;
    Rare().fillImageFile = path;
    m_fillKind = 1;
    m_fillMapping = 1;
    if (!LoadFillImage(path)) {
        ResetRare(&RareMembers::fillImageFile);
        ShowMessageBox(Format("The picture \"%s\" could not be read.", path.c_str()));
        return false;
    }
    Draw(dc);
    return true;
}

void CImage::TakePicture(std::shared_ptr<CImageFile> picture, std::string path) {
    Rare().fillImageFile = std::move(path);
    m_fillKind = 1;
    m_fillMapping = 1;
    SetFillImage(std::move(picture));
}

void CImage::ResetWorking() {
    ReplaceFillPixels(nullptr, 0, 0);
    m_frame.ResetInput();
}

const CImageFile& CImage::GetPicture() {
    const std::shared_ptr<CImageFile> picture = GetFillBitmap();
    if (picture && (picture->width != width || picture->height != height)) CImageFile::operator=(*picture);
    return *this;
}

std::unique_ptr<CFigure> CImage::ReadFigure(ByteReader& file, CDC* dc) {
    return std::make_unique<CImage>(file, dc);
}

void CImage::WriteFigure(CFigure& figure, ByteWriter& file, CDC* dc) {
    figure.SaveExtra(file, dc);
}

// ---- DIB headers -------------------------------------------------------------------

BITMAPINFO MakeBitmapInfoHeader(std::int32_t width, std::int32_t height, int planes, int bitsPerPixel) {
    BITMAPINFO info;
    BITMAPINFOHEADER& h = info.bmiHeader;
    const int bits = planes * bitsPerPixel;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = static_cast<std::uint16_t>(planes);
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biCompression = BI_RGB;
    const std::int64_t rowBytes = ((static_cast<std::int64_t>(bits) * width + 31) / 32) * 4;
    h.biSizeImage = static_cast<std::uint32_t>(rowBytes * height);
    if (bits <= 8) {
        const int tableBits = bits <= 1 ? 1 : bits <= 4 ? 4 : 8;
        info.bmiColors.assign(std::size_t{1} << tableBits, RGBQUAD());
    }
    return info;
}

BITMAPINFO MakeBitmapInfoHeader(const CBitmap& bitmap, bool thirtyTwo) {
    const CSize size = bitmap.GetSize();
    return MakeBitmapInfoHeader(size.cx, size.cy, 1, thirtyTwo ? 32 : bitmap.GetBitsPixel());
}
