// The side panel's library grid with a library of 300 items, every cell on
// show (a panel tall enough for the whole grid):
// - the first paint, which draws every item's preview from the library file
//   (goal under 1 s), beside reading the library's items once;
// - a repaint after, from the kept previews and cell pictures (goal under
//   8 ms), beside filling the same picture; and the same for the panel at a
//   screen's height, which shows the first rows of the grid. Like the panel's
//   own paint, each repaints the whole panel: the paint is not cut to the
//   region a window system exposes, only its copy to the screen is. Both
//   report the bytes the cell pictures hold.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CRectangle.h"
#include "panel_frame.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

const int kItems = BenchSize(30000) / 100; // 300, 3 in the smoke run

// A library file of kItems blocks, each of four rectangles, in a folder of
// its own that is the user library folder while the case runs.
struct LibraryFolder {
    std::string folder;
    std::string path;
    std::vector<std::string> names;
    LibraryFolder() {
        folder = (std::filesystem::temp_directory_path() / "orvo_library_grid_bench").string();
        std::filesystem::create_directories(folder);
        setenv("ORVOCAD_USER_LIBRARY_DIR", folder.c_str(), 1);
        std::vector<std::unique_ptr<CFigure>> owned;
        std::vector<CFigure*> items;
        for (int i = 0; i < kItems; ++i) {
            names.push_back("Item " + std::to_string(i + 1));
            auto block = std::make_unique<CLibS>(names.back());
            for (int k = 0; k < 4; ++k) {
                CRectangle part(CVector(k * 3.0, i % 7, 0), CVector(k * 3.0 + 2 + i % 5, 10 + k, 0));
                block->AddChild(&part);
            }
            block->SetName(names.back());
            items.push_back(block.get());
            owned.push_back(std::move(block));
        }
        CDraw writer;
        ByteWriter file;
        writer.WriteLibrary(nullptr, file, items);
        std::string error;
        path = folder + "/Grid.ovd";
        WriteFileAtomically(path, file.Data(), error);
    }
    ~LibraryFolder() {
        unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The frame of the panel benches with a view, which the previews need.
class ViewFrame : public DrawingFrame {
public:
    explicit ViewFrame(CDraw* drawing) : DrawingFrame(drawing) {}
    CCadView* ActiveView() const override { return m_view; }
    CCadView* m_view = nullptr;
};

struct GridOnFrame {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp;
    LibraryFolder library;
    CDraw drawing;
    ViewFrame frame{&drawing};
    CModernPanel* panel = nullptr;
    QImage image;

    explicit GridOnFrame(bool whole = true) {
        frame.resize(1200, 900);
        frame.m_view = new CCadView(&frame);
        frame.m_view->HoldTimers(true);
        frame.m_view->SetDrawing(&drawing);
        frame.m_view->setGeometry(0, 0, 900, 900);
        panel = new CModernPanel(&frame);
        // Tall enough for every cell of the grid.
        const int height = whole ? 400 + (kItems / 3 + 1) * 110 : 1000;
        panel->setGeometry(900, 0, panel->CalcFixedLayout().width(), height);
        panel->m_library = "Grid";
        panel->m_libraryItems = library.names;
        panel->Layout();
        image = QImage(panel->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void Paint() {
        QPainter dc(&image);
        dc.fillRect(image.rect(), ToGdiColor(GetUiTheme().window));
        panel->PaintBackground(dc);
    }
};

void BM_LibraryGridFirstPaint300(benchmark::State& state) {
    GridOnFrame grid;
    for (auto _ : state) {
        grid.panel->m_previews.clear();
        grid.Paint();
    }
    std::size_t drawn = 0;
    for (const auto& [key, preview] : grid.panel->m_previews)
        drawn += !preview.isNull() && key.size() > 2 && key.compare(key.size() - 2, 2, "|l") == 0 ? 1 : 0;
    if (drawn != std::size_t(kItems)) state.SkipWithError("not every cell got its preview");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_LibraryGridFirstPaint300)->Unit(benchmark::kMillisecond);

void BM_Baseline_LoadLibrary300(benchmark::State& state) {
    GridOnFrame grid;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CFigure>> items;
        std::string message;
        grid.drawing.LoadLibrary(nullptr, grid.library.path, items, message);
        benchmark::DoNotOptimize(items.size());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Baseline_LoadLibrary300)->Unit(benchmark::kMillisecond);

void BM_LibraryGridRepaint300(benchmark::State& state) {
    GridOnFrame grid;
    grid.Paint();
    for (auto _ : state) grid.Paint();
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["cell_picture_bytes"] = double(grid.panel->LibraryCellPictureBytes());
}
BENCHMARK(BM_LibraryGridRepaint300)->Unit(benchmark::kMillisecond);

void BM_LibraryGridRepaintShown(benchmark::State& state) {
    GridOnFrame grid(false);
    grid.Paint();
    for (auto _ : state) grid.Paint();
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["cell_picture_bytes"] = double(grid.panel->LibraryCellPictureBytes());
}
BENCHMARK(BM_LibraryGridRepaintShown)->Unit(benchmark::kMillisecond);

void BM_Baseline_FillLibraryGridPicture(benchmark::State& state) {
    GridOnFrame grid;
    for (auto _ : state) {
        QPainter dc(&grid.image);
        dc.fillRect(grid.image.rect(), ToGdiColor(GetUiTheme().window));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Baseline_FillLibraryGridPicture)->Unit(benchmark::kMillisecond);

} // namespace
