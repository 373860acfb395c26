// PNG export of a drawing: 10^4 lines at 1600 pixels across (the page
// hidden), and an A4 page at 150 dpi, beside encoding an image of the same
// size that nothing was drawn on (the encoder's share of the work).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui_app.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "view/ImageExport.h"

namespace {

const int kLines = BenchSize(10000);

// Lines across a 1000 x 600 field, the page shown or not.
CDraw& LineDrawing(bool showPage) {
    GuiApp();
    static CDraw* drawings[2] = {nullptr, nullptr};
    CDraw*& drawing = drawings[showPage ? 1 : 0];
    if (drawing == nullptr) {
        drawing = new CDraw;
        for (int i = 0; i < kLines; ++i) {
            const double t = double(i) / kLines;
            drawing->AddFigure(new CLine(CVector(1000 * t, 0, 0), CVector(1000 - 1000 * t, 600, 0)));
        }
        drawing->m_pageSetup.showPage = showPage; // A4 portrait when shown
    }
    return *drawing;
}

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void RunExport(benchmark::State& state, bool showPage) {
    CDraw& drawing = LineDrawing(showPage);
    const std::string path = BenchFile("orvo_bench_export.png");
    int width = 0, height = 0, dpi = 0;
    ImageExportSize(&drawing, width, height, dpi);
    for (auto _ : state) {
        std::string error;
        if (!ExportImage(&drawing, path, false, 1.0, error)) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines);
    state.counters["pixels"] = double(width) * height;
    std::remove(path.c_str());
}

void BM_ExportPng1600(benchmark::State& state) {
    RunExport(state, false);
}
BENCHMARK(BM_ExportPng1600)->Unit(benchmark::kMillisecond);

void BM_ExportPngA4At150(benchmark::State& state) {
    RunExport(state, true);
}
BENCHMARK(BM_ExportPngA4At150)->Unit(benchmark::kMillisecond);

// The baseline: a white image of the export's size encoded as PNG in memory.
void RunEncodeOnly(benchmark::State& state, bool showPage) {
    CDraw& drawing = LineDrawing(showPage);
    int width = 0, height = 0, dpi = 0;
    ImageExportSize(&drawing, width, height, dpi);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(image);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines);
}

void BM_EncodeBlankPng1600(benchmark::State& state) {
    RunEncodeOnly(state, false);
}
BENCHMARK(BM_EncodeBlankPng1600)->Unit(benchmark::kMillisecond);

void BM_EncodeBlankPngA4At150(benchmark::State& state) {
    RunEncodeOnly(state, true);
}
BENCHMARK(BM_EncodeBlankPngA4At150)->Unit(benchmark::kMillisecond);

} // namespace
