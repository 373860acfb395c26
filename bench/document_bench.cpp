// Saving and opening 10^5 lines through the document (an atomic write of
// the native file, a whole-file read into a fresh drawing, over an open
// drawing of as many lines and in a document that holds none), beside a plain
// write and read of the same bytes. Rates are at the wall clock's pace: the
// save's sync waits for the disk. The fresh open also reports what
// destroying the drawing it read takes (what an open over it pays).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CCadDoc.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

namespace {

const int kLines = BenchSize(100000);

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

CCadDoc& LineDocument() {
    static CCadDoc* doc = [] {
        RegisterFigureTypes();
        SetMessageBoxAnswerer([](const std::string&, int) { return int(kAnswerOk); });
        auto* d = new CCadDoc;
        for (int i = 0; i < kLines; ++i)
            d->Drawing()->AddFigure(new CLine(CVector(i, 0, 0), CVector(i, 10, 0)));
        return d;
    }();
    return *doc;
}

void BM_DocumentSave(benchmark::State& state) {
    CCadDoc& doc = LineDocument();
    std::string path = BenchFile("orvo_bench_doc.ovd");
    for (auto _ : state) {
        std::string error;
        if (!doc.Save(3, path, error))
            state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentOpen(benchmark::State& state) {
    CCadDoc& doc = LineDocument();
    std::string path = BenchFile("orvo_bench_open.ovd");
    std::string error;
    doc.Save(3, path, error);
    CCadDoc reader;
    for (auto _ : state) {
        if (!reader.OnOpenDocument(path))
            state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file opened by a document that holds no drawing yet (the program
// just started): nothing of an earlier drawing is destroyed on the way.
void BM_DocumentOpenFresh(benchmark::State& state) {
    CCadDoc& doc = LineDocument();
    std::string path = BenchFile("orvo_bench_open_fresh.ovd");
    std::string error;
    doc.Save(3, path, error);
    double destroyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto reader = std::make_unique<CCadDoc>();
        state.ResumeTiming();
        if (!reader->OnOpenDocument(path)) state.SkipWithError("open failed");
        state.PauseTiming();
        auto t0 = std::chrono::steady_clock::now();
        reader.reset();
        destroyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
    state.counters["destroy_ms"] = destroyMs / state.iterations();
    std::remove(path.c_str());
}
BENCHMARK(BM_DocumentOpenFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same bytes written with one fwrite and fsync-free
// close, and read back whole.
void BM_PlainWriteAndRead(benchmark::State& state) {
    CCadDoc& doc = LineDocument();
    std::string path = BenchFile("orvo_bench_plain.ovd");
    std::string error;
    doc.Save(3, path, error);
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, bytes, error);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        std::vector<std::uint8_t> back;
        ReadWholeFile(path, back, error);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(2 * bytes.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_PlainWriteAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
