// The side panel's library commands:
// - "Add library from file..." on a library whose figure table fills almost
//   all of the first MiB (goal under 5 ms), as the user folder's own copy
//   (the check and the registration) and as a file elsewhere whose copy is
//   already there (the check, then both files read and compared), beside
//   reading the file alone;
// - 20 pictures of 4000 x 3000 added as items of a new library (goal within
//   1.5 times of decoding and resizing them alone), the items made without
//   the save, beside decoding and resizing the same files.
#include <QImage>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "geometry/images/CImageFile.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "ui/UiFrame.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace fs = std::filesystem;

namespace {

// A frame with a drawing, its view and the panel; the user library folder
// is a fresh temporary folder.
struct AppFirst {
    AppFirst() { WidgetApp(); }
};
struct LibraryFrame : AppFirst, QMainWindow, UiFrame {
    std::string root;
    CDraw drawing;
    CCadView* view = nullptr;
    CModernPanel* panel = nullptr;

    LibraryFrame() {
        std::string pattern = (fs::temp_directory_path() / "orvo_bench_XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fs::create_directories(root + "/user");
        ::setenv("ORVOCAD_USER_LIBRARY_DIR", (root + "/user").c_str(), 1);
        resize(1200, 900);
        view = new CCadView(this);
        view->HoldTimers(true);
        view->SetDrawingSource([this] { return &drawing; });
        view->setGeometry(0, 0, 900, 900);
        panel = new CModernPanel(this);
        panel->setGeometry(900, 0, panel->CalcFixedLayout().width(), 900);
    }
    ~LibraryFrame() override {
        ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
    std::string CommandString(unsigned) const override { return {}; }
    QWidget* ShownMenuBar() const override { return nullptr; }
    bool RunCommand(unsigned) override { return false; }
    void ShowCommandPrompt(unsigned) override {}
    CDraw* ActiveDrawing() const override { return const_cast<CDraw*>(&drawing); }
    CCadView* ActiveView() const override { return view; }
};

// A table of entries with 1000-byte names that ends just inside the first MiB.
std::vector<std::uint8_t> MiBTable() {
    const int entries = 1036; // 8 + 1036 x 1012 bytes
    ByteWriter w;
    w.WriteI32(1);
    w.WriteI32(entries);
    for (int i = 0; i < entries; ++i) {
        w.WriteI32(0);
        w.WriteI32(1000);
        for (int k = 0; k < 1000; ++k)
            w.WriteU8(std::uint8_t('a' + (i + k) % 26));
        w.WriteI32(1);
    }
    return w.Data();
}

// "Add library from file..." on the table at path (written first); copied:
// the file is opened once before, so that its copy is there already.
void OpenLibraryFile(benchmark::State& state, bool ownCopy) {
    LibraryFrame frame;
    const std::string path = ownCopy ? frame.root + "/user/Table.ovd" : frame.root + "/Table (2).ovd";
    std::string error;
    WriteFileAtomically(path, MiBTable(), error);
    if (!ownCopy)
        frame.panel->OpenLibraryFile(path, error);
    for (auto _ : state) benchmark::DoNotOptimize(frame.panel->OpenLibraryFile(path, error).size());
    if (!error.empty()) state.SkipWithError(error.c_str());
    state.SetBytesProcessed(state.iterations() * std::int64_t(fs::file_size(path)));
}
void BM_OpenLibraryFileOwnCopy(benchmark::State& state) { OpenLibraryFile(state, true); }
void BM_OpenLibraryFileCopiedBefore(benchmark::State& state) { OpenLibraryFile(state, false); }
BENCHMARK(BM_OpenLibraryFileOwnCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLibraryFileCopiedBefore)->Unit(benchmark::kMillisecond);

void BM_Baseline_ReadLibraryFile(benchmark::State& state) {
    LibraryFrame frame;
    const std::string path = frame.root + "/Table.ovd";
    std::string error;
    WriteFileAtomically(path, MiBTable(), error);
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        ReadWholeFile(path, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_Baseline_ReadLibraryFile)->Unit(benchmark::kMillisecond);

// 20 pictures of 4000 x 3000 (a smaller number of smaller ones in the smoke
// run), with some detail so that decoding has work to do.
struct Pictures {
    std::vector<std::string> paths;
    explicit Pictures(const std::string& folder) {
        const int count = BenchSize(20) >= 20 ? 20 : 2;
        const int w = BenchSize(20) >= 20 ? 4000 : 400, h = w * 3 / 4;
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) & 0x3F) * 4);
        }
        for (int i = 0; i < count; ++i) {
            paths.push_back(folder + "/picture " + std::to_string(i) + ".png");
            image.save(QString::fromStdString(paths.back()), "PNG");
        }
    }
};

void BM_AddPicturesToLibrary(benchmark::State& state) {
    LibraryFrame frame;
    const Pictures pictures(frame.root);
    const std::string library = frame.root + "/user/Photos.ovd";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove(library, ignored);
        state.ResumeTiming();
        std::vector<std::string> failures;
        benchmark::DoNotOptimize(frame.panel->AddFilesToLibrary(pictures.paths, "Photos", failures));
        if (!failures.empty()) state.SkipWithError(failures.front().c_str());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(pictures.paths.size()));
}
BENCHMARK(BM_AddPicturesToLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pictures made into items without the save: where the time of the
// command goes.
void BM_MakePictureItems(benchmark::State& state) {
    LibraryFrame frame;
    const Pictures pictures(frame.root);
    for (auto _ : state) {
        for (const std::string& path : pictures.paths) {
            std::string error;
            benchmark::DoNotOptimize(frame.panel->MakeItemFromFile(nullptr, path, error).get());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(pictures.paths.size()));
}
BENCHMARK(BM_MakePictureItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Baseline_DecodeAndResizePictures(benchmark::State& state) {
    LibraryFrame frame;
    const Pictures pictures(frame.root);
    for (auto _ : state) {
        for (const std::string& path : pictures.paths) {
            CImageFile picture;
            picture.Load(Cp1252ToUtf16(path));
            const int longest = std::max(picture.width, picture.height);
            if (longest > 2048)
                picture.Resize(int(picture.width * 2048.0 / longest + 0.5), int(picture.height * 2048.0 / longest + 0.5));
            benchmark::DoNotOptimize(picture.GetPixels());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(pictures.paths.size()));
}
BENCHMARK(BM_Baseline_DecodeAndResizePictures)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
