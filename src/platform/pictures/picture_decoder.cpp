#include "platform/pictures/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstring>
#include <unistd.h>

#include "platform/input_file.h"

namespace {

// What 2^26 pixels take in Qt's widest image format (8 bytes a pixel), in MB.
// Qt's own default is lower, which would refuse pictures the program accepts.
constexpr int kAllocationLimitMb = static_cast<int>(kMaxPicturePixels * 8 / (1024 * 1024));

bool Decode(QIODevice& device, DecodedPicture& out) {
    out = DecodedPicture();
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    QImageReader reader(&device);
    reader.setAutoTransform(false);
    // Refuse an oversized picture from its header, before anything is decoded.
    const QSize announced = reader.size();
    if (announced.isValid() &&
        static_cast<std::int64_t>(announced.width()) * announced.height() > kMaxPicturePixels)
        return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false; // the first frame
    const std::int64_t w = image.width();
    const std::int64_t h = image.height();
    if (w <= 0 || h <= 0 || w * h > kMaxPicturePixels) return false;
    if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return false;
    out.pixels.resize(static_cast<std::size_t>(w * h));
    for (std::int64_t y = 0; y < h; ++y)
        std::memcpy(out.pixels.data() + y * w, image.constScanLine(static_cast<int>(y)),
                    static_cast<std::size_t>(w) * 4);
    out.width = static_cast<std::int32_t>(w);
    out.height = static_cast<std::int32_t>(h);
    return true;
}

} // namespace

bool DecodePictureFile(const std::u16string& path, DecodedPicture& out) {
    out = DecodedPicture();
    // Regular files only: a device, pipe or folder fails before anything blocks.
    InputFile input;
    if (!input.Open(path)) return false;
    QFile file;
    const int fd = input.Release();
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return Decode(file, out);
}

bool DecodePictureBytes(const std::uint8_t* data, std::size_t size, DecodedPicture& out) {
    out = DecodedPicture();
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    return Decode(buffer, out);
}
