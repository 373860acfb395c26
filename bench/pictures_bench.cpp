// Pictures: decoding a 4096 x 4096 JPEG and PNG, reading a 4096 x 4096 24-bit
// .bmp texture, and saving and opening an image record that carries a
// 2048 x 2048 picture (64 MiB of texels) at the native file's 500 MB/s goal,
// beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/images/CImage.h"
#include "geometry/images/CImageFile.h"
#include "geometry/images/CImagex.h"
#include "platform/bytes.h"

namespace {

// Sides shrink by ten in the sanitizer build (a hundredth of the pixels).
constexpr int Side(int n) {
    // BenchSize(100) serves as a probe: a result other than 100 means that sizes are being
    // reduced. Integer division then turns 4096 into 409 and 2048 into 204.
    return BenchSize(100) == 100 ? n : n / 10;
}
constexpr int kPictureSide = Side(4096);
constexpr int kTextureSide = Side(2048);

// A picture with detail, so that the encoders have work to do.
QImage Sample(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // Each channel wraps at 256. At x = 40, y = 100 red is 280 & 0xFF = 24, green is 300 &
        // 0xFF = 44 and blue is 40 ^ 100 = 76, giving 0xFF182C4C.
        for (int x = 0; x < side; ++x)
            row[x] = 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
                     static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 |
                     static_cast<std::uint32_t>((x ^ y) & 0xFF);
    }
    return image;
}

struct PictureFiles {
    QTemporaryDir dir;
    std::u16string jpeg, png, bmp;
    PictureFiles() {
        // One sample feeds all three encoders, so the loading cases work on the same picture. The
        // folder is declared before the paths and exists by the time they are formed.
        const QImage image = Sample(kPictureSide);
        jpeg = dir.filePath("p.jpg").toStdU16String();
        png = dir.filePath("p.png").toStdU16String();
        bmp = dir.filePath("p.bmp").toStdU16String();
        image.save(QString::fromStdU16String(jpeg), "JPEG");
        image.save(QString::fromStdU16String(png), "PNG");
        // Three bytes a pixel, the depth BM_ReadBmpTexture assumes when it counts its bytes.
        image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdU16String(bmp), "BMP");
    }
};

PictureFiles& Files() {
    // Built on the first call and shared afterwards. Callers ask for it before their timed loop
    // starts, so making and encoding the sample is not measured.
    static auto* files = new PictureFiles();
    return *files;
}

void Load(benchmark::State& state, const std::u16string& path) {
    for (auto _ : state) {
        CImageFile image;
        // SkipWithError does not leave the loop body: the line below still runs once, and then the
        // loop ends with the benchmark marked as failed.
        if (!image.Load(path)) state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{kPictureSide} * kPictureSide);
}

void BM_LoadJpeg(benchmark::State& state) {
    Load(state, Files().jpeg);
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);

void BM_LoadPng(benchmark::State& state) {
    Load(state, Files().png);
}
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);

void BM_ReadBmpTexture(benchmark::State& state) {
    const std::string name = QString::fromStdU16String(Files().bmp).toStdString();
    for (auto _ : state) {
        CImagex texture;
        if (!texture.ReadBitmapFile(name)) state.SkipWithError("the texture did not read");
        benchmark::DoNotOptimize(texture.GetBits());
    }
    // Counts the pixel rows without the file's headers. DIB rows are padded to four bytes: 4096
    // pixels take 12288 bytes and need no padding, while 409 pixels take 1227 and are padded to
    // 1228.
    state.SetBytesProcessed(state.iterations() * DibStride(kPictureSide, 24) * kPictureSide);
}
BENCHMARK(BM_ReadBmpTexture)->Unit(benchmark::kMillisecond);

// ---- The image record ----------------------------------------------------------

std::unique_ptr<CImage> TexturedImage() {
    // BM_OpenImageRecord relies on this call as well, since it registers nothing itself before
    // ReadFigureOfType.
    RegisterFigureTypes();
    // At 32 bits a pixel QImage rows have no padding, so constBits can be handed over as one run
    // of side x side values.
    const QImage sample = Sample(kTextureSide).convertToFormat(QImage::Format_ARGB32);
    auto picture = std::make_shared<CImageFile>();
    picture->SetPixels(kTextureSide, kTextureSide,
                       reinterpret_cast<const std::uint32_t*>(sample.constBits()));
    auto image = std::make_unique<CImage>();
    image->SetCorners(CVector(0, 0, 0), CVector(200, 200, 0));
    image->SetFillKind(0); // Normal: the record carries the picture
    image->SetFillImage(picture);
    return image;
}

std::vector<std::uint8_t> Record(CImage& image) {
    // A new writer for each record, so the growth of its buffer is part of the measured save.
    ByteWriter w;
    image.SaveExtra(w, nullptr);
    return w.Take();
}

void BM_SaveImageRecord(benchmark::State& state) {
    const std::unique_ptr<CImage> image = TexturedImage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> record = Record(*image);
        bytes = record.size();
        benchmark::DoNotOptimize(record.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SaveImageRecord)->Unit(benchmark::kMillisecond);

void BM_OpenImageRecord(benchmark::State& state) {
    // The inner block frees the figure and its picture once the bytes are taken, leaving just the
    // record in memory while reading is timed.
    std::vector<std::uint8_t> record;
    {
        const std::unique_ptr<CImage> image = TexturedImage();
        record = Record(*image);
    }
    for (auto _ : state) {
        // Reading starts again from the first byte on each pass. The record has to outlive the
        // reader.
        ByteReader in(record);
        std::unique_ptr<CFigure> back = ReadFigureOfType(kFigureImage, in, nullptr);
        if (!back) state.SkipWithError("the record did not read");
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(record.size()));
}
BENCHMARK(BM_OpenImageRecord)->Unit(benchmark::kMillisecond);

// The baseline: a memcpy of as many bytes as the record holds.
void BM_CopyImageRecordBytes(benchmark::State& state) {
    // 16 bytes a texel: 2048 x 2048 x 16 = 67108864 bytes, the 64 MiB of the full size, plus 4096
    // more. The cast comes first so that the product is formed in size_t.
    const std::size_t bytes = static_cast<std::size_t>(kTextureSide) * kTextureSide * 16 + 4096;
    // Both vectors are filled here, so their pages have already been touched before the copy is
    // timed.
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CopyImageRecordBytes)->Unit(benchmark::kMillisecond);

} // namespace
