// The assistant's chat view and its tool calls:
// - laying out 500 items with code blocks (goal under 50 ms), beside
//   measuring the same texts' widths in one piece each;
// - laying out one word of 100,000 characters (goal under 50 ms), beside
//   measuring the word once;
// - painting a view of 1000 items while scrolling (goal under 8 ms a
//   paint), beside filling the same back buffer;
// - one tool call from a worker thread through McpServer::HandleRequest,
//   run on the user-interface thread (goal: median under 1 ms), beside the
//   same call as an MCP client sends it over the loopback socket.
#include "assistant/CChatView.h"
#include "bench_size.h"
#include "platform/https.h"
#include "scripting/McpServer.h"
#include "ui/UiPaint.h"
#include "widget_app.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// The one widget application of the benchmark program, which holds other
// files' benchmarks too.
void EnsureApplication() { WidgetApp(); }

std::wstring Answer(int i) {
    return L"## Step " + std::to_wstring(i) +
           L"\nI drew the **rectangle** and the `circle` next to it, as you asked; here is the line:\n```\nrect <0,0> <"
           L"100,50>\ncircle <150,25> 25\n```\n- check the layer\n- undo takes it back";
}

void BM_LayoutItemsWithCode(benchmark::State& state) {
    EnsureApplication();
    const ChatFonts fonts(1.0f);
    const int n = BenchSize(500);
    for (auto _ : state) {
        std::vector<ChatItem> items(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            items[static_cast<std::size_t>(i)].kind = i % 2 ? kChatAssistant : kChatUser;
            items[static_cast<std::size_t>(i)].text = Answer(i);
            LayoutChatItem(fonts, items[static_cast<std::size_t>(i)], 300);
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LayoutItemsWithCode)->Unit(benchmark::kMillisecond);

void BM_LayoutItemsBaselineMeasureTexts(benchmark::State& state) {
    EnsureApplication();
    const ChatFonts fonts(1.0f);
    const QFontMetrics fm(fonts.body);
    const int n = BenchSize(500);
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < n; ++i) total += fm.horizontalAdvance(QString::fromStdWString(Answer(i)));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LayoutItemsBaselineMeasureTexts)->Unit(benchmark::kMillisecond);

void BM_LayoutLongWord(benchmark::State& state) {
    EnsureApplication();
    const ChatFonts fonts(1.0f);
    ChatItem item;
    item.kind = kChatAssistant;
    item.text = std::wstring(static_cast<std::size_t>(BenchSize(100000)), L'x');
    for (auto _ : state) {
        LayoutChatItem(fonts, item, 300);
        benchmark::DoNotOptimize(item.segments.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(item.text.size()));
}
BENCHMARK(BM_LayoutLongWord)->Unit(benchmark::kMillisecond);

void BM_LayoutLongWordBaselineMeasureOnce(benchmark::State& state) {
    EnsureApplication();
    const ChatFonts fonts(1.0f);
    const QFontMetrics fm(fonts.body);
    const QString word(BenchSize(100000), QLatin1Char('x'));
    for (auto _ : state) benchmark::DoNotOptimize(fm.horizontalAdvance(word));
    state.SetBytesProcessed(state.iterations() * word.size());
}
BENCHMARK(BM_LayoutLongWordBaselineMeasureOnce)->Unit(benchmark::kMillisecond);

void BM_PaintWhileScrolling(benchmark::State& state) {
    EnsureApplication();
    SetDpiScaleOverride(1.0f);
    CChatView view;
    view.resize(360, 800);
    std::vector<std::pair<int, std::wstring>> items;
    for (int i = 0; i < BenchSize(1000); ++i) items.emplace_back(i % 4, Answer(i));
    view.AppendItems(items);
    QImage target(360, 800, QImage::Format_RGB32);
    view.render(&target); // the layouts are made once
    int y = 0;
    for (auto _ : state) {
        y = (y + 137) % std::max(1, view.ContentHeight());
        view.ScrollTo(y);
        view.render(&target);
    }
    state.SetItemsProcessed(state.iterations());
    SetDpiScaleOverride(0);
}
BENCHMARK(BM_PaintWhileScrolling)->Unit(benchmark::kMillisecond);

void BM_PaintBaselineFillBuffer(benchmark::State& state) {
    EnsureApplication();
    QImage image(360, 800, QImage::Format_RGB32), target(360, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter(&target).drawImage(0, 0, image);
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintBaselineFillBuffer)->Unit(benchmark::kMillisecond);

// A host whose tool answers at once: the cost measured is the hand-over.
class EchoHost : public McpToolHost {
public:
    void OnMcpToolCall(McpToolCall& call) override {
        JsonValue result = JsonValue::MakeObject();
        JsonValue content = JsonValue::MakeArray();
        JsonValue text = JsonValue::MakeObject();
        text.Set("type", JsonValue::FromText("text"));
        text.Set("text", JsonValue::FromText("ok"));
        content.Append(text);
        result.Set("content", content);
        result.Set("isError", JsonValue::FromBool(false));
        call.result = result;
    }
};

const char* const kCall =
    "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"get_selection\",\"arguments\":{}}}";

// One worker thread for the whole run, spinning between calls, so that the
// time measured is the hand-over and not a thread's start or wake-up.
void BM_ToolCallFromWorker(benchmark::State& state) {
    EnsureApplication();
    EchoHost host;
    McpServer& server = McpServer::Instance();
    server.Reset();
    server.EnsureTargetWindow(&host);
    UiThreadCalls calls;
    std::atomic<int> requested{0}, answered{0};
    std::atomic<bool> quit{false};
    std::string reply;
    std::thread worker([&] {
        int seen = 0;
        while (!quit) {
            if (requested.load() == seen) {
                std::this_thread::yield();
                continue;
            }
            ++seen;
            reply = server.HandleRequest(kCall, calls);
            answered = seen;
        }
    });
    int n = 0;
    for (auto _ : state) {
        requested = ++n;
        while (answered.load() != n) QCoreApplication::processEvents();
        benchmark::DoNotOptimize(reply);
    }
    quit = true;
    worker.join();
    server.Reset();
}
BENCHMARK(BM_ToolCallFromWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ToolCallBaselineMcpRoundTrip(benchmark::State& state) {
    EnsureApplication();
    EchoHost host;
    McpServer& server = McpServer::Instance();
    server.Reset();
    const int port = 20000 + static_cast<int>(::getpid() % 20000);
    if (!server.Start(&host, port)) {
        state.SkipWithError("the MCP server did not start");
        return;
    }
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::string reply, error;
        std::thread client([&] {
            HttpsPost("127.0.0.1", port, "/mcp", "Content-Type: application/json\r\n", kCall, reply, error, false);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        client.join();
        benchmark::DoNotOptimize(reply);
    }
    server.Reset();
}
BENCHMARK(BM_ToolCallBaselineMcpRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
