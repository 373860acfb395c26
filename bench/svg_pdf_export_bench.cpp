// The SVG and PDF exports of whole drawings. End to end, a generated DXF
// file (bench/dxf_mix_file.h) read with the DXF reader, then the PDF export:
// the peers' mix without texts (half lines, a fifth circles, a tenth each
// arcs, closed polylines and lines in the texts' place) of 10^4 entities
// (goal: within 0.1 s and a file of at most 2 MB) and of 10^5 (goal: within
// 1 s; the peak resident size is reported); 10^5 lines (goal: within 0.2 s
// and a file of at most 1.5 MB, its content streams deflated).
// End to end is file to file: the DXF file read with ImportDxfFile, the PDF
// written with ExportPdf through the atomic writer (which syncs it to the
// disk); beside it the same from text to bytes in memory, and the export
// alone of the same drawing, read before the timing.
// SVG of 10^5 lines on 200 layers (goal: within 1.5 times the same on one
// layer). A drawing tiled over 50 x 50 pages (goal: the file at most its
// content plus 2 KB a page).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "bench_size.h"
#include "dxf_mix_file.h"
#include "mixed_figures.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/lines/CLine.h"

namespace {

std::unique_ptr<CDraw> Mixed(int count) {
    auto draw = std::make_unique<CDraw>();
    for (int i = 0; i < count; ++i)
        draw->AddOwnedFigure(MixedFigure(i));
    return draw;
}

// Lines, spread over the given number of layers.
std::unique_ptr<CDraw> Lines(int count, int layers) {
    auto draw = std::make_unique<CDraw>();
    for (int i = 0; i < count; ++i) {
        const CVector a = MixedAt(i);
        auto line = std::make_unique<CLine>(a, CVector(a.x + 8.125, a.y + 5.5, 0));
        if (layers > 1) {
            LayerRecord layer;
            layer.name = "Layer " + std::to_string(i % layers);
            layer.hidden = false;
            line->SetLayer(layer);
        }
        draw->AddOwnedFigure(std::move(line));
    }
    return draw;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void RunPdf(benchmark::State& state, CDraw& draw, int figures) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = BuildPdf(draw);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.SetItemsProcessed(state.iterations() * figures);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}

// The drawing of a DXF file's text, as File > Import makes it.
std::unique_ptr<CDraw> Imported(const std::string& file) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    auto draw = std::make_unique<CDraw>();
    std::string messages;
    ImportDxf(*draw, nullptr, file, false, messages);
    return draw;
}

// A private folder under the temporary one for the files of one run,
// removed with what it holds when the run ends.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvo_pdf_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Reading the DXF file and exporting what it made to a PDF file, each
// iteration into a new drawing; with files off, the same from the text in
// memory to the bytes in memory (the work without the disk's).
void RunDxfToPdf(benchmark::State& state, const std::string& text, int figures, bool files) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    const BenchFolder folder;
    const std::string dxf = folder.path + "/mix.dxf", pdf = folder.path + "/mix.pdf";
    if (files) {
        std::ofstream(dxf, std::ios::binary) << text;
        std::error_code missing;
        if (folder.path.empty() || std::filesystem::file_size(dxf, missing) != text.size()) {
            state.SkipWithError("cannot write the DXF file");
            return;
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<CDraw> draw;
        std::string error;
        if (files) {
            draw = std::make_unique<CDraw>();
            if (!ImportDxfFile(*draw, nullptr, dxf, false, error)) error = "cannot read the DXF file";
        } else {
            draw = Imported(text);
        }
        if (error.empty() && draw->GetFigureCount() != figures) error = "not every entity came";
        if (error.empty() && files && !ExportPdf(*draw, pdf, error) && error.empty()) error = "cannot write";
        if (error.empty() && !files) {
            const std::string bytesBuilt = BuildPdf(*draw);
            bytes = bytesBuilt.size();
            benchmark::DoNotOptimize(bytesBuilt.data());
        }
        state.PauseTiming();
        draw.reset();
        state.ResumeTiming();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    if (files) {
        std::error_code missing;
        bytes = static_cast<std::size_t>(std::filesystem::file_size(pdf, missing));
    }
    state.SetItemsProcessed(state.iterations() * figures);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_DxfToPdfMixed(benchmark::State& state) {
    const int figures = BenchSize(static_cast<int>(state.range(0)));
    RunDxfToPdf(state, bench_dxf::MixFile(figures, false), figures, true);
}
BENCHMARK(BM_DxfToPdfMixed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DxfToPdfLines(benchmark::State& state) {
    const int figures = BenchSize(100000);
    RunDxfToPdf(state, bench_dxf::MixFile(figures, false, nullptr, true), figures, true);
}
BENCHMARK(BM_DxfToPdfLines)->Unit(benchmark::kMillisecond);

void BM_DxfToPdfMixedInMemory(benchmark::State& state) {
    const int figures = BenchSize(static_cast<int>(state.range(0)));
    RunDxfToPdf(state, bench_dxf::MixFile(figures, false), figures, false);
}
BENCHMARK(BM_DxfToPdfMixedInMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DxfToPdfLinesInMemory(benchmark::State& state) {
    const int figures = BenchSize(100000);
    RunDxfToPdf(state, bench_dxf::MixFile(figures, false, nullptr, true), figures, false);
}
BENCHMARK(BM_DxfToPdfLinesInMemory)->Unit(benchmark::kMillisecond);

// The export alone, of the same drawings read before the timing.
void BM_PdfMixed(benchmark::State& state) {
    const int figures = BenchSize(static_cast<int>(state.range(0)));
    const auto draw = Imported(bench_dxf::MixFile(figures, false));
    RunPdf(state, *draw, figures);
}
BENCHMARK(BM_PdfMixed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PdfLines(benchmark::State& state) {
    const int figures = BenchSize(100000);
    const auto draw = Imported(bench_dxf::MixFile(figures, false, nullptr, true));
    RunPdf(state, *draw, figures);
}
BENCHMARK(BM_PdfLines)->Unit(benchmark::kMillisecond);

// The same with the content streams written as they are (goal: the deflated
// file at most 1.5 MB).
void BM_PdfLinesUncompressed(benchmark::State& state) {
    const int figures = BenchSize(100000);
    const auto draw = Imported(bench_dxf::MixFile(figures, false, nullptr, true));
    SetPdfStreamCompression(false);
    RunPdf(state, *draw, figures);
    SetPdfStreamCompression(true);
}
BENCHMARK(BM_PdfLinesUncompressed)->Unit(benchmark::kMillisecond);

void BM_SvgLinesOnLayers(benchmark::State& state) {
    const int figures = BenchSize(100000);
    const auto draw = Lines(figures, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = BuildSvg(*draw);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.SetItemsProcessed(state.iterations() * figures);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SvgLinesOnLayers)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

// A 10 x 10 m drawing at 1 : 1 on A4 with several pages: 50 x 50 tiles.
void BM_PdfTiled(benchmark::State& state) {
    const auto draw = Mixed(BenchSize(10000));
    draw->AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(10000, 14000, 0)));
    draw->m_pageSetup.fitToPage = false;
    draw->m_pageSetup.severalPages = true;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = BuildPdf(*draw);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    draw->m_pageSetup.severalPages = false;
    const std::size_t content = BuildPdf(*draw).size();
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["one_page_MB"] = static_cast<double>(content) / 1e6;
    state.counters["extra_per_page_B"] = (static_cast<double>(bytes) - static_cast<double>(content)) / 2500.0;
}
BENCHMARK(BM_PdfTiled)->Unit(benchmark::kMillisecond);

} // namespace
