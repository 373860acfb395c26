// The colour strip, the selection bar and the texture import:
// - the strip's first layout with 12 textures of 512 x 512 PNG (goal under
//   100 ms), beside decoding the 12 files as the baseline;
// - one tick of the selection bar with 200 and with 201 selected polylines of
//   1000 points (the bounds switch from outline points to boxes above 200)
//   and with 10^4 selected lines (each under 5 ms);
// - ImportTextureImage of a 4096 x 4096 picture (within 1.2x of decoding,
//   scaling and encoding it with Qt alone).
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "geometry/images/CImageFile.h"
#include "platform/text.h"
#include "ui/CModernSwatches.h"
#include "ui/CSelectionBar.h"
#include "view/CCadView.h"
#include "view/UserTextures.h"
#include "widget_app.h"

namespace {

// A folder of n square PNG pictures of the side, noisy so they do not
// compress to nothing.
struct TextureFolder {
    QTemporaryDir dir;
    std::vector<std::string> files;
    TextureFolder(int n, int side) {
        for (int i = 0; i < n; ++i) {
            QImage image(side, side, QImage::Format_ARGB32);
            for (int y = 0; y < side; ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < side; ++x) row[x] = qRgb((x * 7 + i) & 255, (y * 13) & 255, (x ^ y) & 255);
            }
            const std::string path = dir.path().toStdString() + "/t" + std::to_string(10 + i) + ".png";
            image.save(QString::fromStdString(path));
            files.push_back(path);
        }
    }
};

void BM_StripFirstLayoutWith12Textures(benchmark::State& state) {
    WidgetApp();
    TextureFolder folder(12, 512);
    setenv("ORVOCAD_USER_TEXTURE_DIR", folder.dir.path().toUtf8().constData(), 1);
    CModernSwatches strip;
    strip.resize(1400, 36);
    for (auto _ : state) {
        strip.ReloadTextures(); // forgets the lists and lays out again, loading them
        benchmark::DoNotOptimize(strip.m_chips.size());
    }
    unsetenv("ORVOCAD_USER_TEXTURE_DIR");
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_StripFirstLayoutWith12Textures)->Unit(benchmark::kMillisecond);

void BM_Baseline_Decode12Textures(benchmark::State& state) {
    WidgetApp();
    TextureFolder folder(12, 512);
    for (auto _ : state)
        for (const std::string& file : folder.files) {
            QImage image(QString::fromStdString(file));
            benchmark::DoNotOptimize(image.bits());
        }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_Baseline_Decode12Textures)->Unit(benchmark::kMillisecond);

// A shown frame with a view over a drawing whose figures are all selected.
struct BarOverView {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp;
    CDraw drawing;
    QWidget frame;
    CCadView* view = nullptr;
    CSelectionBar* bar = nullptr;

    BarOverView(int figures, int points) {
        frame.resize(1200, 900);
        view = new CCadView(&frame);
        view->HoldTimers(true);
        view->SetDrawing(&drawing);
        view->setGeometry(0, 0, 1200, 900);
        frame.show();
        QApplication::processEvents();
        view->OnInitialUpdate();
        for (int f = 0; f < figures; ++f) {
            std::vector<CVector> chain;
            for (int p = 0; p < points; ++p) chain.emplace_back(f * 0.5 + p * 0.2, (p * 37 % 100) * 0.3 - f * 0.1, 0);
            drawing.AddOwnedFigure(std::make_unique<CLine>(chain));
        }
        for (int i = 0; i < figures; ++i) drawing.m_selection.push_back(drawing.GetFigure(i));
        SelectionBarForceShow() = true;
        bar = new CSelectionBar(&frame);
        bar->CreateBar([this] { return view; });
    }
};

void SelectionBarTick(benchmark::State& state, int figures, int points) {
    BarOverView v(figures, points);
    for (auto _ : state) {
        v.bar->UpdatePosition();
        benchmark::DoNotOptimize(v.bar->GetText().size());
    }
    state.SetItemsProcessed(state.iterations() * figures);
}
void BM_SelectionBarTick200Polylines(benchmark::State& state) { SelectionBarTick(state, BenchSize(200), 1000); }
void BM_SelectionBarTick201Polylines(benchmark::State& state) { SelectionBarTick(state, BenchSize(201), 1000); }
void BM_SelectionBarTick10000Lines(benchmark::State& state) { SelectionBarTick(state, BenchSize(10000), 2); }
BENCHMARK(BM_SelectionBarTick200Polylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionBarTick201Polylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionBarTick10000Lines)->Unit(benchmark::kMillisecond);

const int kBigSide = BenchSize(4096) < 64 ? 64 : BenchSize(4096);

void BM_ImportTexture4096(benchmark::State& state) {
    WidgetApp();
    TextureFolder source(1, kBigSide);
    QTemporaryDir target;
    setenv("ORVOCAD_USER_TEXTURE_DIR", target.path().toUtf8().constData(), 1);
    for (auto _ : state) {
        std::string error;
        const std::string stored = ImportTextureImage(source.files[0], error);
        if (stored.empty()) state.SkipWithError(error.c_str());
        state.PauseTiming();
        std::filesystem::remove(Cp1252ToUtf8(stored));
        state.ResumeTiming();
    }
    unsetenv("ORVOCAD_USER_TEXTURE_DIR");
    state.SetItemsProcessed(state.iterations() * std::int64_t(kBigSide) * kBigSide);
}
BENCHMARK(BM_ImportTexture4096)->Unit(benchmark::kMillisecond);

void BM_Baseline_QtDecodeScaleEncode4096(benchmark::State& state) {
    WidgetApp();
    TextureFolder source(1, kBigSide);
    QTemporaryDir target;
    const QString out = target.path() + "/t.png";
    for (auto _ : state) {
        QImage image(QString::fromStdString(source.files[0]));
        image = image.convertToFormat(QImage::Format_ARGB32)
                    .scaled(512, 512, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImageWriter writer(out);
        writer.write(image);
        state.PauseTiming();
        std::filesystem::remove(out.toStdString());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kBigSide) * kBigSide);
}
BENCHMARK(BM_Baseline_QtDecodeScaleEncode4096)->Unit(benchmark::kMillisecond);

} // namespace
