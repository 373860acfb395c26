#pragma once
// The picture placed in a drawing: a line figure whose geometry is a textured
// quad (four vertices at the corners of the placement rectangle, each with
// texture coordinates) and whose picture is its own picture fill (fill kind 1,
// stretched), so it is painted by the figures' fill machinery and travels in
// the figure record as fill pixels.
//
// The frame, an embedded rectangle, takes the mouse input while the image is
// being placed. The CImageFile part holds a copy of the picture for export
// and tests; a placed image (a copy of the image tool's working image) has an
// empty one and a default frame: its picture is its fill pixels, its
// geometry its mesh.

#include <memory>
#include <string>
#include <vector>

#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/images/CImageFile.h"
#include "platform/file_dialog.h"
#include "platform/gdi/gdi_types.h"

class ByteReader;
class ByteWriter;
class CDC;

class CImage : public CLine, public CImageFile {
public:
    // A line with an empty picture and a default frame; class name "CImage".
    CImage();
    // As the default constructor, then OpenExtra: the drawing's reader of
    // type code 7. A damaged record leaves the reader failed.
    CImage(ByteReader& file, CDC* dc);
    CImage(const CImage& other);
    // The line part, the picture part, then the frame.
    CImage& operator=(const CImage& other);
    // Device resources the renderer keeps for this image's picture are dropped.
    ~CImage() override;

    // ---- Figure slots -------------------------------------------------------

    // 13. A new image copying this one (CopyFrom): mesh and pooled pixels.
    std::unique_ptr<CFigure> Clone() const override;
    // 29. The picture part becomes a copy of the picture, then the base (the
    // picture becomes the fill pixels).
    void SetFillImage(std::shared_ptr<CImageFile> image) override;
    // 38. The base copy, then fill kind 1 and stretched mapping; the frame and
    // the picture part are not copied.
    void CopyFrom(const CFigure& source) override;
    // 79 and 125. To the frame.
    void OnCreateButtonUp(const CVector& point) override;
    void OnCreateButtonDown(const CVector& point) override;
    // 87. The picture through the renderer, filled whatever the filled flag
    // and redraw mark, then the outline when it is stroked; never a dot.
    void Render(vrk::IRenderer* renderer) override;
    // 88. The quad's edges with the context's pen, then the line drawing. A
    // failure goes to standard error once per image ("Drawing issue").
    void Draw(CDC* dc) override;
    // 89. The frame's rubber band.
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    // 90. Exactly an image, without clip figures, with a fill the renderer can draw.
    bool IsSimpleLine() override;
    // 104. The frame's record (kind and line record), then the base figure
    // record, then a refresh; class name "CImage". The picture part stays empty.
    void OpenExtra(ByteReader& file, CDC* dc) override;
    // 107. The frame's record, then the base figure record (not the line's).
    void SaveExtra(ByteWriter& file, CDC* dc) override;
    // 123. The base hook (nothing).
    void AfterTransform(CDC* dc) override;

    // ---- Placing ------------------------------------------------------------

    // The frame's preview step (mouse moves while the image tool drags).
    void InputPointPreview(bool redraw, const CVector& point);
    // The frame through the two corners, then BuildQuadMesh.
    bool SetCorners(const CVector& a, const CVector& b);
    // The quad from the frame's rebuilt outline: four vertices with texture
    // coordinates from the frame's box (the picture upright, its first row
    // along the top edge), four edges, filled. False, nothing changed, when no
    // corners were set since the frame was last cleared.
    bool BuildQuadMesh();
    // Asks for the picture file and loads it as the picture fill, then draws
    // the image. False for Cancel, and for a file that holds no picture
    // (reported, naming the file): no image without pixels is placed.
    bool PlaceFromFileDialog(CDC* dc);
    // The picture becomes the image's fill (kind 1, stretched) as the file
    // at path: its pixels as given, the file not read again.
    void TakePicture(std::shared_ptr<CImageFile> picture, std::string path);
    // The working image after a placement: the pixels go back to the pool and
    // the frame's input is cleared.
    void ResetWorking();
    // The picture part, made again from the fill pixels when their size differs.
    const CImageFile& GetPicture();
    const CRectangle& GetFrame() const { return m_frame; }

    // The factory's reader and writer of type code 7 (the SaveExtra layout).
    static std::unique_ptr<CFigure> ReadFigure(ByteReader& file, CDC* dc);
    static void WriteFigure(CFigure& figure, ByteWriter& file, CDC* dc);

private:
    CRectangle m_frame;
    bool m_drawIssueLogged = false;
};

// The file types of the picture dialog, in order.
std::vector<FileDialogFilter> PictureFileFilters();

// A header for a DIB of the size with planes x bitsPerPixel bits per pixel,
// followed by a zeroed colour table of 2^b entries (b the bit count rounded up
// to 1, 4 or 8; none for more than 8 bits); biSizeImage the padded rows times
// the height, the other fields 0.
BITMAPINFO MakeBitmapInfoHeader(std::int32_t width, std::int32_t height, int planes, int bitsPerPixel);
// The same for the bitmap: 32 bits when thirtyTwo is set, else its own.
BITMAPINFO MakeBitmapInfoHeader(const CBitmap& bitmap, bool thirtyTwo);
