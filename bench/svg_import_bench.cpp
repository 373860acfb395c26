// SVG import.
// - Scanning and parsing a generated 50 MB file (groups of paths with long
//   path data, rectangles, circles, texts) through actions that do nothing
//   (goal: at least 200 MB/s), beside a memcpy of the same bytes.
// - ParseSvgPathData of 10^6 commands (goal: within 0.1 s), beside reading
//   the same numbers with ParseSvgNumberList.
// - Importing the program's own SVG of 10^5 lines into a drawing (goal:
//   within 1 s), beside building that file.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/SvgExport.h"
#include "drawing/exchange/SvgImport.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "formats/svg/SvgGeometry.h"
#include "formats/svg/SvgXml.h"

namespace {

// Generates SVG text in memory and times the program's SVG code on it, with each timed loop
// starting only after its input has been built. One generated file feeds both the scanner and the
// plain copy, and one path string feeds both the path parser and the number reader, so each pair
// compares work on identical bytes. The import and the export likewise use the same line pattern.
// The sizes pass through BenchSize; the cast to size_t comes before the shift, so 50 gives
// 52,428,800 bytes and larger values do not overflow an int.
constexpr std::size_t kFileBytes = static_cast<std::size_t>(BenchSize(50)) << 20;
constexpr int kCommands = BenchSize(1000000);
constexpr int kLines = BenchSize(100000);

// The opening M counts as the first command and the loop adds commands - 1 more; the closing Z
// comes on top. Equal arguments give equal text. With seed 3, i = 4 gives x = 151 and y = 367,
// hence " L 151.4 367".
std::string PathData(int commands, int seed) {
    std::string d = "M 0 0";
    d.reserve(static_cast<std::size_t>(commands) * 14);
    for (int i = 1; i < commands; ++i) {
        const int x = (i * 37 + seed) % 1000, y = (i * 91 + seed) % 1000;
        // The cases mix absolute and relative commands, spaces and commas, and one to seven
        // numbers per command, so that no single form dominates the parse.
        switch (i % 4) {
        case 0: d += " L " + std::to_string(x) + "." + std::to_string(i % 10) + " " + std::to_string(y); break;
        case 1: d += " c 1.5,2 3,4 " + std::to_string(x % 50) + "," + std::to_string(y % 50); break;
        case 2: d += " H " + std::to_string(x); break;
        default: d += " a 5 5 0 0 1 " + std::to_string(x % 20) + " -" + std::to_string(y % 20); break;
        }
    }
    return d + " Z";
}

std::string BigFile() {
    std::string text = "<?xml version=\"1.0\"?>\n<!-- generated -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">\n";
    text.reserve(kFileBytes + 4096);
    int group = 0;
    // The size is tested only between whole groups, so every element is closed and the text ends
    // at or above kFileBytes.
    while (text.size() < kFileBytes) {
        text += "<g inkscape:groupmode=\"layer\" inkscape:label=\"L" + std::to_string(group % 7) +
                "\" transform=\"translate(1,2)\">\n";
        for (int i = 0; i < 40; ++i) {
            // The seed shifts with group and row, so neighbouring paths carry different numbers.
            text += "  <path style=\"fill:none;stroke:#000000;stroke-width:0.5\" d=\"" + PathData(60, group + i) +
                    "\"/>\n";
            text += "  <rect x=\"" + std::to_string(i) + "\" y=\"3\" width=\"10\" height=\"20\" fill=\"#aabbcc\"/>\n";
            text += "  <circle cx=\"5\" cy=\"6\" r=\"7\" style=\"fill:red\"/>\n";
            // The entity and the nested tspan make the parser decode text and handle mixed
            // content.
            text += "  <text x=\"1\" y=\"2\">Room &amp; hall <tspan dy=\"12\">B</tspan></text>\n";
        }
        text += "</g>\n";
        ++group;
    }
    return text + "</svg>\n";
}

class NoActions : public SvgXmlHandler {
public:
    // Gives the callbacks a visible result; a new handler for each pass keeps it a count for one
    // parse.
    std::size_t elements = 0;
    void StartElement(const std::string&, const std::vector<SvgAttribute>&) override { ++elements; }
    void CharacterData(const std::string&) override {}
    void EndElement(const std::string&) override {}
    void Error(const std::string&) override {}
};

// Built on the first call and kept for the whole run; callers fetch it before their loops, which
// keeps the generation out of the timings.
const std::string& File() {
    static const std::string file = BigFile();
    return file;
}

void BM_ParseSvgXml(benchmark::State& state) {
    const std::string& file = File();
    for (auto _ : state) {
        NoActions actions;
        benchmark::DoNotOptimize(SvgParse(file, actions));
        benchmark::DoNotOptimize(actions.elements);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ParseSvgXml)->Unit(benchmark::kMillisecond);

void BM_CopySvgFile(benchmark::State& state) {
    const std::string& file = File();
    // Allocated and filled before the loop, so the timed copies write to memory already touched.
    std::string copy(file.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopySvgFile)->Unit(benchmark::kMillisecond);

void BM_ParseSvgPathData(benchmark::State& state) {
    const std::string d = PathData(kCommands, 3);
    for (auto _ : state) benchmark::DoNotOptimize(ParseSvgPathData(d));
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ParseSvgPathData)->Unit(benchmark::kMillisecond);

void BM_ReadSvgPathNumbers(benchmark::State& state) {
    // Must keep the same count and seed as BM_ParseSvgPathData, or the two times no longer
    // compare.
    const std::string d = PathData(kCommands, 3);
    for (auto _ : state) benchmark::DoNotOptimize(ParseSvgNumberList(d));
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ReadSvgPathNumbers)->Unit(benchmark::kMillisecond);

std::string OwnFile() {
    RegisterFigureTypes();
    CDraw drawing;
    for (int i = 0; i < kLines; ++i) {
        const double x = (i * 13) % 2000, y = (i * 7) % 1500;
        drawing.AddFigure(new CLine(CVector(x, y, 0), CVector(x + 10 + i % 30, y + 5, 0)));
    }
    return BuildSvg(drawing);
}

void BM_ImportOwnSvg(benchmark::State& state) {
    const std::string file = OwnFile();
    for (auto _ : state) {
        // Making and freeing the drawing stay outside the timing, and each import starts with an
        // empty drawing.
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        state.ResumeTiming();
        std::string message;
        benchmark::DoNotOptimize(ImportSvg(*drawing, nullptr, file, message));
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportOwnSvg)->Unit(benchmark::kMillisecond);

void BM_BuildOwnSvg(benchmark::State& state) {
    RegisterFigureTypes();
    CDraw drawing;
    for (int i = 0; i < kLines; ++i) {
        // The same formula as in OwnFile; change both together, or the export no longer writes the
        // drawing that the import reads.
        const double x = (i * 13) % 2000, y = (i * 7) % 1500;
        drawing.AddFigure(new CLine(CVector(x, y, 0), CVector(x + 10 + i % 30, y + 5, 0)));
    }
    for (auto _ : state) benchmark::DoNotOptimize(BuildSvg(drawing));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BuildOwnSvg)->Unit(benchmark::kMillisecond);

} // namespace
