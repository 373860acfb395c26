/*
 * Writes 0xAARRGGBB pixels to a picture file, in a container chosen by the path's extension, and
 * scales such pixels. Encoding and scaling both start with ValidPicture, because the code after it
 * reads width x height pixels without further bounds checks. GIF goes through giflib into a byte
 * array and the other containers through Qt's image writer. Both write to a QSaveFile, so the
 * target is replaced only by the final commit and a failed encode leaves an existing file as it
 * was.
 */
#include "platform/pictures/picture_encoder.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/pictures/picture_decoder.h"

namespace {

bool ValidPicture(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& pixels) {
    if (w <= 0 || h <= 0) return false;
    // Widened before multiplying: 65536 x 65536 is 2^32 and would overflow 32 bits. A buffer
    // longer than needed is accepted.
    const std::int64_t n = static_cast<std::int64_t>(w) * h;
    return n <= kMaxPicturePixels && pixels.size() >= static_cast<std::size_t>(n);
}

// The pixels as an image that borrows them (valid while they live).
QImage Borrow(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& pixels) {
    // The const pointer makes Qt treat the buffer as read-only: a change to the image detaches it
    // first and leaves the caller's pixels alone.
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), w, h, static_cast<qsizetype>(w) * 4,
                  QImage::Format_ARGB32);
}

// GIF: a median-cut palette of the colours (alpha dropped), written into bytes.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    // UserData is the pointer given to EGifOpen. giflib takes a returned count other than length
    // as a write error.
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(data), length);
    return length;
}

bool EncodeGif(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& pixels, QByteArray& out) {
    if (w > 0xFFFF || h > 0xFFFF) return false; // the format's 16-bit sizes
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<GifByteType> red(n), green(n), blue(n), indexes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        // The cast keeps the low 8 bits: 0xFF336699 shifted by 16 is 0xFF33, which gives red 0x33.
        red[i] = static_cast<GifByteType>(p >> 16);
        green[i] = static_cast<GifByteType>(p >> 8);
        blue[i] = static_cast<GifByteType>(p);
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &colours, red.data(),
                          green.data(), blue.data(), indexes.data(), palette.data()) == GIF_ERROR)
        return false;
    // All 256 entries go in, whatever number the quantiser left in colours, as giflib refuses a
    // map whose size is not a power of two.
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    if (map == nullptr) return false;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
    if (gif == nullptr) {
        GifFreeMapObject(map);
        return false;
    }
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (std::int32_t y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indexes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                         w) != GIF_ERROR;
    // The screen descriptor took its own copy of the map, so this one is freed on success and
    // failure alike.
    GifFreeMapObject(map);
    // Closing also releases the handle, so it runs after a failed line too. It writes the end of
    // the file, so its failure fails the whole encode.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
    return ok;
}

const char* QtFormat(PictureContainer container) {
    switch (container) {
    case PictureContainer::Jpeg:
        return "jpeg";
    case PictureContainer::Bmp:
        return "bmp";
    case PictureContainer::Tiff:
        return "tiff";
    default:
        return "png";
    }
}

} // namespace

PictureContainer PictureContainerForPath(const std::u16string& path) {
    // The last dot counts, even one in a folder name: "a.b/pic" gives the extension "b/pic", which
    // matches nothing and ends as PNG.
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos) return PictureContainer::Png;
    const QString ext = QString::fromStdU16String(path.substr(dot + 1)).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return PictureContainer::Jpeg;
    if (ext == QLatin1String("bmp")) return PictureContainer::Bmp;
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) return PictureContainer::Tiff;
    if (ext == QLatin1String("gif")) return PictureContainer::Gif;
    return PictureContainer::Png;
}

bool EncodePictureFile(const std::u16string& path, std::int32_t w, std::int32_t h,
                       const std::vector<std::uint32_t>& pixels) {
    if (path.empty() || !ValidPicture(w, h, pixels)) return false;
    const PictureContainer container = PictureContainerForPath(path);
    QSaveFile file(QString::fromStdU16String(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (container == PictureContainer::Gif) {
        QByteArray bytes;
        if (!EncodeGif(w, h, pixels, bytes) || file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
    } else {
        QImage image = Borrow(w, h, pixels);
        // JPEG has no alpha: the colours stay as they are and the alpha goes
        // (a conversion would blend translucent pixels with black).
        if (container == PictureContainer::Jpeg) {
            image = image.copy();
            // A failure leaves a null image, which the writer below refuses, so the file is
            // cancelled there.
            if (!image.reinterpretAsFormat(QImage::Format_RGB32)) image = QImage();
        }
        QImageWriter writer(&file, QtFormat(container));
        if (!writer.write(image)) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

bool ScalePicture(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& pixels, std::int32_t newW,
                  std::int32_t newH, std::vector<std::uint32_t>& out) {
    if (!ValidPicture(w, h, pixels) || newW <= 0 || newH <= 0) return false;
    const std::int64_t n = static_cast<std::int64_t>(newW) * newH;
    if (n > kMaxPicturePixels) return false;
    // Smooth scaling blends neighbours: premultiplied, so transparent pixels
    // lend no colour.
    QImage scaled = Borrow(w, h, pixels)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(newW, newH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull() || scaled.width() != newW || scaled.height() != newH) return false;
    // Filled apart and moved at the end, so out keeps its content on failure and may be the same
    // vector as pixels.
    std::vector<std::uint32_t> result(static_cast<std::size_t>(n));
    for (std::int32_t y = 0; y < newH; ++y)
        std::memcpy(result.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(newW),
                    scaled.constScanLine(y), static_cast<std::size_t>(newW) * 4);
    out = std::move(result);
    return true;
}
