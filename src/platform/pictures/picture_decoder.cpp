#include "platform/pictures/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "platform/input_file.h"

namespace {

// What the decoder's own buffer of the largest picture takes (4 bytes a
// pixel, ARGB32), in MB: a plug-in may allocate no more than that, which is
// below what a fill made from it keeps.
constexpr int kAllocationLimitMb = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024));

// The most pixels a byte of a compressed raster format can stand for: deflate
// shrinks at most 1032 : 1, at 8 pixels a byte (1 bit a pixel); LZW, run
// lengths and JPEG blocks stay below that.
constexpr std::int64_t kMostPixelsPerByte = 1032 * 8;
// An uncompressed BMP may lack its last row, up to this many bytes of it.
constexpr std::int64_t kMostMissingRowBytes = 4096;

std::uint32_t Le32(const QByteArray& b, int at) {
    return static_cast<std::uint8_t>(b[at]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// Whether the file's bytes can hold the pixels its header promises. Decoders
// fill what is missing (a 71-byte BMP may promise 4096 x 4096), so a promise
// the bytes cannot back is refused before anything is decoded: an
// uncompressed BMP must hold all its rows but the last (of at most 4 KB), a run-length one at
// most 256 pixels a byte, any other raster format kMostPixelsPerByte. Vector
// formats draw at any size and are not bound.
bool BytesCanHold(const QByteArray& head, std::int64_t bytes, const QByteArray& format, QSize size) {
    if (format == "svg" || format == "svgz") return true;
    const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
    if (format == "bmp" || format == "dib") {
        if (head.size() >= 34 && Le32(head, 14) >= 40) {
            const std::int64_t bits =
                static_cast<std::uint8_t>(head[28]) | static_cast<std::uint8_t>(head[29]) << 8;
            const std::uint32_t compression = Le32(head, 30);
            if (compression == 1 || compression == 2) return pixels <= 256 * bytes;
            if (compression == 0 || compression == 3 || compression == 6) {
                const std::int64_t stride = (size.width() * std::max<std::int64_t>(bits, 1) + 31) / 32 * 4;
                const std::int64_t rows = stride * size.height();
                return rows - std::min<std::int64_t>(stride, kMostMissingRowBytes) <=
                       bytes - static_cast<std::int64_t>(Le32(head, 10));
            }
        }
    }
    return pixels <= kMostPixelsPerByte * bytes;
}

bool Decode(QIODevice& device, DecodedPicture& out) {
    out = DecodedPicture();
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    const QByteArray head = device.peek(54);
    const std::int64_t bytes = device.size();
    QImageReader reader(&device);
    reader.setAutoTransform(false);
    // Refuse an oversized picture from its header, before anything is decoded.
    const QSize announced = reader.size();
    // A top-down BMP announces a negative height: its size counts all the same.
    const QSize promised(std::abs(announced.width()), std::abs(announced.height()));
    if (!promised.isEmpty() &&
        (static_cast<std::int64_t>(promised.width()) * promised.height() > kMaxPicturePixels ||
         !BytesCanHold(head, bytes, reader.format(), promised)))
        return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false; // the first frame
    const std::int64_t w = image.width();
    const std::int64_t h = image.height();
    if (w <= 0 || h <= 0 || w * h > kMaxPicturePixels) return false;
    // A format that states no size up front is held to the same bound.
    if (promised.isEmpty() && !BytesCanHold(head, bytes, reader.format(), image.size())) return false;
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

// The last small picture decoded from a file, by its bytes: a texture given
// to thousands of figures is decoded once. Keyed on the whole content, so a
// file changed on disk decodes afresh.
constexpr std::int64_t kMostCachedFileBytes = std::int64_t{1} << 20;
constexpr std::int64_t kMostCachedPixels = std::int64_t{1} << 20;

struct LastDecoded {
    std::mutex lock;
    std::vector<std::uint8_t> bytes;
    DecodedPicture picture;
};

LastDecoded& LastDecodedFile() {
    static auto* last = new LastDecoded; // never destroyed (exit order)
    return *last;
}

} // namespace

bool DecodePictureFile(const std::u16string& path, DecodedPicture& out) {
    out = DecodedPicture();
    // Regular files only: a device, pipe or folder fails before anything blocks.
    InputFile input;
    if (!input.Open(path)) return false;
    if (input.Size() > 0 && input.Size() <= kMostCachedFileBytes) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(input.Size()));
        if (input.ReadAt(0, bytes.data(), input.Size()) == input.Size()) {
            LastDecoded& last = LastDecodedFile();
            {
                const std::lock_guard<std::mutex> hold(last.lock);
                if (bytes == last.bytes) {
                    out = last.picture;
                    return true;
                }
            }
            if (!DecodePictureBytes(bytes.data(), bytes.size(), out)) return false;
            if (static_cast<std::int64_t>(out.width) * out.height <= kMostCachedPixels) {
                const std::lock_guard<std::mutex> hold(last.lock);
                last.bytes = std::move(bytes);
                last.picture = out;
            }
            return true;
        }
    }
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
