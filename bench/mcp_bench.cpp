// The MCP server's hot paths: reading and writing a 10 MB JSON document of
// objects, arrays, escaped strings and numbers (goals: read under 100 ms,
// write under 50 ms; baseline a memcpy of the same bytes; freeing the read
// tree is timed apart); one tools/call
// over the loopback socket through the hand-over to the user-interface
// thread (goal: median under 1 ms), with a ping beside it that never leaves
// the accept thread; and ReadFigureIds of 1000 ids among 10^4 figures
// (goal under 10 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/mcp/McpToolRunner.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/format.h"
#include "scripting/McpServer.h"
#include "widget_app.h"

namespace {

// The text is built once, on the first call, and shared by the four JSON cases, so their
// throughputs refer to the same input. A function-local static also keeps the cost away from runs
// that filter these cases out.
const std::string& Document() {
    static const std::string text = [] {
        JsonValue list = JsonValue::MakeArray();
        std::size_t written = 0;
        for (int i = 0; written < std::size_t(BenchSize(10'000'000)); ++i) {
            JsonValue item = JsonValue::MakeObject();
            item.Set("id", JsonValue::FromInt(i));
            // One string exercises the quote, newline, tab and backslash escapes as well as a
            // two-byte UTF-8 letter. The space after \xA9 ends the hex escape; a hex digit there
            // would be taken into it.
            item.Set("name", JsonValue::FromString(Format("figure \"%d\"\n\tcaf\xC3\xA9 \\ done", i)));
            item.Set("x", JsonValue::FromDouble(1234.5678 * i));
            item.Set("y", JsonValue::FromDouble(-0.25 - i));
            JsonValue tags = JsonValue::MakeArray();
            tags.Append(JsonValue::FromText("line"));
            tags.Append(JsonValue::FromDouble(1e-7 * i));
            tags.Append(JsonValue::FromBool(i % 2 == 0));
            tags.Append(JsonValue());
            item.Set("tags", tags);
            // Each item is serialized here only to learn its length, plus one byte for the
            // separator. The loop stops after the item that reaches the target, so the text runs
            // over by less than one item, apart from the brackets.
            written += item.Serialize().size() + 1;
            list.Append(item);
        }
        return list.Serialize();
    }();
    return text;
}

void BM_JsonParse(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        JsonValue value;
        benchmark::DoNotOptimize(JsonValue::Parse(text, value));
        // Freeing the tree is not reading it.
        state.PauseTiming();
        // Left to the end of the scope, the tree would be destroyed after the clock resumes and be
        // counted as parsing.
        value = JsonValue();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonFree(benchmark::State& state) {
    for (auto _ : state) {
        // The reverse of BM_JsonParse: parsing, and on a first call building the text, happen off
        // the clock, and only the assignment that drops the tree is timed.
        state.PauseTiming();
        JsonValue value;
        JsonValue::Parse(Document(), value);
        state.ResumeTiming();
        value = JsonValue();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(Document().size()));
}
BENCHMARK(BM_JsonFree)->Unit(benchmark::kMillisecond);

void BM_JsonSerialize(benchmark::State& state) {
    JsonValue value;
    JsonValue::Parse(Document(), value);
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = value.Serialize();
        // Throughput is counted on the bytes written, not on the length of the text that was
        // parsed.
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}
BENCHMARK(BM_JsonSerialize)->Unit(benchmark::kMillisecond);

void BM_JsonMemcpyBaseline(benchmark::State& state) {
    const std::string& text = Document();
    // The vector zeroes its bytes here, so the first touch of its pages is not charged to the
    // copy.
    std::vector<char> copy(text.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler assume the copied bytes are read, so that it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_JsonMemcpyBaseline)->Unit(benchmark::kMillisecond);

// One request over a fresh connection; the answer read to its close.
std::string Exchange(int port, const std::string& request) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A failed connection leaves the answer empty, which RoundTrips reports as a missing result.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a
        // SIGPIPE that would end the program.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[8192];
        // Reads until recv returns 0 or an error; the answer's length is not parsed, so the call
        // returns only once the server closes the connection.
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, std::size_t(n));
    }
    close(fd);
    return answer;
}

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero here, which asks the kernel to pick a free one; getsockname then
    // tells which. Closing the socket releases it for the server.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// A client thread sends each request while this (the user-interface) thread
// waits in its event loop, as the program does.
void RoundTrips(benchmark::State& state, const std::string& body) {
    WidgetApp();
    CCadApp app;
    app.InitInstance({});
    int port = FreePort();
    McpServer::Instance().Start(app.MainFrame(), port);
    const std::string request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::mutex mutex;
    std::condition_variable wake;
    // The mutex guards both counters, quit and answer. This thread raises asked and the client
    // raises answered, so equal counts mean that nothing is pending.
    int asked = 0, answered = 0;
    bool quit = false;
    std::string answer;
    // Exchange blocks until the answer is complete, and a tool call needs this thread's event loop
    // to be answered, so sending from here would wait forever.
    std::thread client([&] {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested before sleeping, so a notification sent before the
                // client gets here is not lost.
                wake.wait(lock, [&] { return quit || asked > answered; });
                if (quit) return;
            }
            // Runs without the lock; otherwise the waiting loop would block on the mutex instead
            // of processing the call that the reply depends on.
            std::string reply = Exchange(port, request);
            {
                std::lock_guard<std::mutex> lock(mutex);
                answer = std::move(reply);
                // Counted before the event is posted: woken earlier, the loop could find the
                // counts unequal and sleep again with nothing left to wake it.
                ++answered;
            }
            // Wakes the event loop below.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
    });
    std::vector<double> times;
    for (auto _ : state) {
        // The measured time spans waking the client, connecting, the server's work and waking this
        // thread again.
        double start = WallSeconds();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++asked;
        }
        wake.notify_one();
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (answered == asked) break;
            }
            // The lock is released by now. A reply that lands between the check and this call has
            // its event queued, so the wait returns at once.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        times.push_back(WallSeconds() - start);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    // The client is joined before the server stops and before the locals it captured by reference
    // go out of scope.
    client.join();
    McpServer::Instance().Stop();
    // Only the last answer is checked, once the timing is over.
    if (answer.find("\"result\"") == std::string::npos) state.SkipWithError("no result in the answer");
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper of the two middle values: with 4 times, index 2, the
    // third smallest. Seconds become milliseconds.
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2] * 1000.0;
    state.SetItemsProcessed(state.iterations());
}

void BM_McpToolCallRoundTrip(benchmark::State& state) {
    RoundTrips(
        state,
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"list_objects\"}}");
}
// This thread mostly sleeps while others work, so its CPU time would understate the round trip and
// mislead the choice of iterations.
BENCHMARK(BM_McpToolCallRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_McpPingRoundTrip(benchmark::State& state) {
    RoundTrips(state, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}");
}
BENCHMARK(BM_McpPingRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadFigureIds(benchmark::State& state) {
    WidgetApp();
    CDraw drawing;
    const int figures = BenchSize(10000);
    for (int i = 0; i < figures; ++i)
        drawing.AddFigure(new CLine(CVector(i, 0, 0), CVector(i + 1, 1, 0)));
    JsonValue arguments = JsonValue::MakeObject();
    JsonValue ids = JsonValue::MakeArray();
    // 7919 shares no factor with 10000, so the 1000 ids are distinct and scattered: 1, 7920, 5839
    // and so on. With fewer than 1000 figures, ids repeat.
    for (int i = 0; i < 1000; ++i)
        ids.Append(JsonValue::FromString(std::to_string(1 + (i * 7919) % figures)));
    arguments.Set("ids", ids);
    for (auto _ : state) {
        std::string missing;
        benchmark::DoNotOptimize(ReadFigureIds(drawing, arguments, false, missing).size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadFigureIds)->Unit(benchmark::kMillisecond);

} // namespace
