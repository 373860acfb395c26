// The installer's download: 64 MiB over the loopback from a server thread of
// this program, through the file sink that writes, hashes and counts it into
// the private update folder, then checks the digest and renames the file.
// The baseline writes and hashes the same bytes in the same pieces into the
// same folder, without a network; the download should cost within 1.5x of
// it. "peak_rss_growth_MiB" shows that memory stays flat (the body is never
// held whole).
#include "bench_size.h"
#include "update/UpdateCheck.h"
#include "update/UpdateDownload.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::size_t kBytes = std::size_t(BenchSize(64 * 1024 * 1024));
constexpr std::size_t kPiece = 65536;

const std::vector<unsigned char>& Body() {
    static const std::vector<unsigned char> body = [] {
        std::vector<unsigned char> b(kBytes);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>((i * 131) >> 7);
        return b;
    }();
    return body;
}

std::string BodyDigest() {
    Sha256Hasher h;
    h.Add(Body().data(), Body().size());
    return h.FinishHex();
}

// The update folder in a temporary cache folder of the run's own.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/orvo_update_bench_XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        setenv("XDG_CACHE_HOME", pattern, 1);
        return UpdateFolder();
    }();
    return folder;
}

// One answer per connection: the head with a Content-Length, then the body.
class LoopbackServer {
public:
    LoopbackServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/OrvoCAD-Setup-9.9.run"; }

private:
    void Serve() {
        while (!m_stop) {
            const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, std::size_t(n));
            }
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Body().size()) +
                                     "\r\nConnection: close\r\n\r\n";
            bool ok = ::send(c, head.data(), head.size(), MSG_NOSIGNAL) == ssize_t(head.size());
            for (std::size_t at = 0; ok && at < Body().size(); at += kPiece) {
                const std::size_t n = std::min(kPiece, Body().size() - at);
                ok = ::send(c, Body().data() + at, n, MSG_NOSIGNAL) == ssize_t(n);
            }
            ::close(c);
        }
    }
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

long PeakRssKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_DownloadOverLoopback(benchmark::State& state) {
    const std::string& folder = Folder();
    LoopbackServer server;
    UpdateDownloadTask task;
    task.manifest.version = "9.9";
    task.manifest.url = server.Url();
    task.manifest.sha256 = BodyDigest();
    const long before = PeakRssKiB();
    for (auto _ : state) {
        const UpdateDownloadResult r = DownloadUpdate(task);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
    state.counters["peak_rss_growth_MiB"] = double(PeakRssKiB() - before) / 1024;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Body().size()));
    ::unlink((folder + "/" + InstallerFileName("9.9")).c_str());
}
BENCHMARK(BM_DownloadOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same pieces written and hashed, the file closed and
// renamed, without the network.
void BM_WriteAndHashAlone(benchmark::State& state) {
    const std::string& folder = Folder();
    const std::string part = folder + "/baseline.part", final = folder + "/baseline";
    const std::string digest = BodyDigest();
    for (auto _ : state) {
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        Sha256Hasher hasher;
        for (std::size_t at = 0; at < Body().size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, Body().size() - at);
            if (::write(fd, Body().data() + at, n) != ssize_t(n)) std::abort();
            hasher.Add(Body().data() + at, n);
        }
        ::close(fd);
        if (hasher.FinishHex() != digest || std::rename(part.c_str(), final.c_str()) != 0) std::abort();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Body().size()));
    ::unlink(final.c_str());
}
BENCHMARK(BM_WriteAndHashAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
