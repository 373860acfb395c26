// Text figures: the editor handed over between texts, folding the box scale
// into the characters, and the records of many never-edited texts.
//
// Goals: a hand-over of a 1000-character text of mixed formats under 10 ms
// (baseline: saving and loading its snapshot alone); ApplyBoxScale of 1000
// characters under 5 ms; writing and reading 10^4 texts of 100 characters
// within 1.5 times the same for 10^4 lines of the same meshes; beside that,
// the floor of moving the texts' record bytes alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "widget_app.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"

namespace {

// A text of n characters in words of varied size, colour and weight.
std::unique_ptr<CTextCad> MixedText(OffscreenTextEditorHost& host, int n) {
    auto text = std::make_unique<CTextCad>();
    text->OnCreateButtonDown(CVector(0, 0, 0));
    text->OnCreateButtonUp(CVector(3000, 2000, 0));
    text->UpdateFrame();
    const auto dc = host.PreparedDC();
    std::string content;
    for (int i = 0; i < n; ++i) content += (i % 9 == 8) ? ' ' : static_cast<char>('a' + i % 26);
    text->SetText(dc.get(), content, 0);
    RichTextDocument& doc = host.OffscreenEditor()->Document();
    for (int i = 0; i + 9 <= n; i += 9) {
        doc.SetSel(i, i + 9);
        CharFormat f;
        f.dwMask = CFM_SIZE | CFM_COLOR | CFM_BOLD;
        f.yHeight = 215 + 20 * (i % 7);
        f.crTextColor = static_cast<COLORREF>(i * 2654435761u) & 0xFFFFFF;
        f.dwEffects = (i % 2) ? CFE_BOLD : 0;
        doc.SetSelectionCharFormat(f);
    }
    doc.SetSel(-1, -1);
    return text;
}

void BM_TextHandOver(benchmark::State& state) {
    WidgetApp();
    OffscreenTextEditorHost host(4000, 3000);
    CTextCad::SetParentWindow(&host);
    auto a = MixedText(host, 1000);
    auto b = MixedText(host, 1000);
    for (auto _ : state) {
        // b takes the editor from a, then a takes it back.
        benchmark::DoNotOptimize(b->GetEditorText());
        benchmark::DoNotOptimize(a->GetEditorText());
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("per item: one hand-over of 1000 characters");
    CTextCad::SetParentWindow(nullptr);
}
BENCHMARK(BM_TextHandOver)->Unit(benchmark::kMillisecond);

void BM_TextSnapshotBaseline(benchmark::State& state) {
    WidgetApp();
    OffscreenTextEditorHost host(4000, 3000);
    CTextCad::SetParentWindow(&host);
    auto a = MixedText(host, 1000);
    RichTextDocument& doc = host.OffscreenEditor()->Document();
    for (auto _ : state) {
        const std::string snapshot = doc.SaveSnapshot();
        doc.LoadSnapshot(snapshot);
    }
    state.SetItemsProcessed(state.iterations());
    CTextCad::SetParentWindow(nullptr);
}
BENCHMARK(BM_TextSnapshotBaseline)->Unit(benchmark::kMillisecond);

void BM_TextApplyBoxScale(benchmark::State& state) {
    WidgetApp();
    OffscreenTextEditorHost host(4000, 3000);
    CTextCad::SetParentWindow(&host);
    auto a = MixedText(host, 1000);
    a->SetScaleWithBox(true);
    bool up = true;
    for (auto _ : state) {
        a->SetBoxScale(up ? 2.0 : 0.5);
        up = !up;
        a->ApplyBoxScale();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    CTextCad::SetParentWindow(nullptr);
}
BENCHMARK(BM_TextApplyBoxScale)->Unit(benchmark::kMillisecond);

// 10^4 records written and read: texts of 100 characters never edited (their
// content as read), or lines of the same frame meshes.
std::vector<std::uint8_t> NeverEditedRecord() {
    WidgetApp();
    OffscreenTextEditorHost host;
    CTextCad::SetParentWindow(&host);
    auto text = MixedText(host, 100);
    ByteWriter w;
    text->Save(w);
    CTextCad::SetParentWindow(nullptr);
    return w.Take();
}

void BM_TextRecords(benchmark::State& state) {
    const std::vector<std::uint8_t> record = NeverEditedRecord();
    std::vector<std::unique_ptr<CTextCad>> texts;
    for (int i = 0; i < 10000; ++i) {
        ByteReader r(record);
        texts.push_back(CTextCad::FromStream(r, nullptr));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Sized once, as the drawing's writer sizes its buffer.
        ByteWriter w;
        w.Reserve(texts.size() * (record.size() + 64));
        for (auto& text : texts) text->Save(w);
        ByteReader r(w.Data());
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(CTextCad::FromStream(r, nullptr));
        bytes = w.Size();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TextRecords)->Unit(benchmark::kMillisecond);

// The floor under the text records: only their bytes moved, written into a
// buffer sized once and each record's 82-byte character formats copied out
// into storage of its own, as a read text must keep them.
void BM_TextRecordBytesBaseline(benchmark::State& state) {
    const std::vector<std::uint8_t> record = NeverEditedRecord();
    const std::size_t formats = 100 * 82; // one format per character
    for (auto _ : state) {
        ByteWriter w;
        w.Reserve(10000 * (record.size() + 64));
        for (int i = 0; i < 10000; ++i) w.WriteBytes(record.data(), record.size());
        const std::uint8_t* at = w.Data().data();
        for (int i = 0; i < 10000; ++i, at += record.size()) {
            std::vector<std::uint8_t> kept(at + record.size() - formats, at + record.size());
            benchmark::DoNotOptimize(kept.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TextRecordBytesBaseline)->Unit(benchmark::kMillisecond);

void BM_LineRecordsBaseline(benchmark::State& state) {
    const std::vector<std::uint8_t> record = NeverEditedRecord();
    ByteReader first(record);
    auto text = CTextCad::FromStream(first, nullptr);
    std::vector<std::unique_ptr<CLine>> lines;
    for (int i = 0; i < 10000; ++i) {
        auto line = std::make_unique<CLine>();
        line->GetMesh().Assign(text->GetMesh());
        line->Refresh();
        lines.push_back(std::move(line));
    }
    std::size_t lineSize = 0;
    {
        ByteWriter one;
        lines.front()->Save(one);
        lineSize = one.Size();
    }
    for (auto _ : state) {
        ByteWriter w;
        w.Reserve(lines.size() * (lineSize + 64));
        for (auto& line : lines) line->Save(w);
        ByteReader r(w.Data());
        for (int i = 0; i < 10000; ++i) {
            CLine line;
            line.Open(r);
            benchmark::DoNotOptimize(line);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LineRecordsBaseline)->Unit(benchmark::kMillisecond);

} // namespace
