/*
 * Makes blocking requests through libcurl: a POST that gathers the answer in a string, and a GET
 * that passes the body to a sink piece by piece. Both check their target before any network
 * access, then run a fresh easy handle on the calling thread. During the transfer libcurl calls
 * the header, body and progress functions, which share one Transfer on the requester's stack. That
 * record and libcurl's result code together decide the return value and the error text. Two stop
 * flags, one for the process and one for the thread, are polled throughout.
 */
#include "platform/https.h"

#include "platform/format.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// Applied twice: libcurl refuses a larger announced length, and OnPostBody counts the bytes that
// arrive, since an answer may announce no length.
constexpr std::size_t kMaxPostAnswer = 64u * 1024 * 1024;
constexpr long kPiece = 64 * 1024;

std::atomic<bool> g_abort{false};
// Borrowed, not owned: the flag must outlive the HttpsThreadStop that set it.
thread_local const std::atomic<bool>* t_stop = nullptr;
std::mutex g_testMutex;
std::string g_testCa;            // guarded by g_testMutex
std::atomic<long> g_connectMs{0}; // 0: the request's own limit
std::atomic<long> g_stallSeconds{0};

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

// What the header and body callbacks learn of one transfer.
struct Transfer {
    long status = 0;            // of the last response whose head ended
    bool headDone = false;      // a final head arrived: body bytes may follow
    std::uint64_t contentLength = 0;
    std::uint64_t pendingLength = 0; // Content-Length of the head being read
    // POST
    std::string* response = nullptr;
    bool tooBig = false;
    // GET
    const HttpsSink* sink = nullptr;
    std::uint64_t* lengthOut = nullptr; // the caller's, filled when the head ends
    bool sinkRefused = false;
    bool wrongStatus = false;
};

// The prefix must be in lower case, as only the text is folded. The text has no terminating zero,
// so n bounds the reading.
bool StartsWithNoCase(const char* text, std::size_t n, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= n || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Gets one header line per call. Returning any count other than n would make libcurl end the
// transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (StartsWithNoCase(data, n, "http/")) {
        // A new response head (after a redirect or 100 Continue).
        t->headDone = false;
        // Without this, a redirect's length would be carried over to a final response that
        // announces none.
        t->pendingLength = 0;
        std::size_t i = 0;
        while (i < n && data[i] != ' ') ++i;
        long code = 0;
        while (i < n && data[i] == ' ') ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(data[i]))) code = code * 10 + (data[i++] - '0');
        // Stored before the head ends, so that the blank line can tell an interim 1xx head from a
        // final one.
        t->status = code;
    } else if (StartsWithNoCase(data, n, "content-length:")) {
        std::uint64_t v = 0;
        // Starts after the 15 characters of "content-length:"; "Content-Length: 1200" gives 1200.
        for (std::size_t i = 15; i < n; ++i) {
            const char c = data[i];
            if (c == ' ' || c == '\t') continue;
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            // Stops while v * 10 + 9 still fits in 64 bits, so the next step cannot wrap round.
            if (v > (UINT64_MAX - 9) / 10) break;
            v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
        t->pendingLength = v;
    } else if (n <= 2 && (n == 0 || data[0] == '\r' || data[0] == '\n')) {
        // A 100 Continue leaves headDone false, because the real head is still to come. A
        // redirect's head does count, until the next status line clears it.
        if (t->status >= 200 || t->status == 0) {
            t->headDone = true;
            t->contentLength = t->pendingLength;
            if (t->lengthOut) *t->lengthOut = t->contentLength;
        }
    }
    return n;
}

size_t OnPostBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->response->size() + n > kMaxPostAnswer) {
        // The short count makes libcurl fail with a plain write error; the flag tells HttpsPost
        // the real reason.
        t->tooBig = true;
        return 0;
    }
    t->response->append(data, n);
    return n;
}

size_t OnGetBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Tested before the sink is called, so the text of an error page never reaches the caller's
    // data.
    if (t->status != 200) {
        t->wrongStatus = true;
        return 0;
    }
    // An empty piece is no failure: 0 equals the count given, so libcurl carries on.
    if (n == 0) return 0;
    if (!(*t->sink)(reinterpret_cast<const unsigned char*>(data), static_cast<unsigned>(n))) {
        t->sinkRefused = true;
        return 0;
    }
    return n;
}

// A nonzero result ends the transfer with CURLE_ABORTED_BY_CALLBACK. libcurl also calls this while
// no data moves, so a stalled request can be stopped.
int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return g_abort.load() || HttpsThreadStopRequested() ? 1 : 0;
}

// The settings every request shares.
void CommonOptions(CURL* c, Transfer& t, const char* agent, long connectMs, long stallSeconds) {
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Loopback servers are reached directly even when the environment names a proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    const long testConnect = g_connectMs.load();
    const long testStall = g_stallSeconds.load();
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, testConnect > 0 ? testConnect : connectMs);
    // A transfer that stalls (under one byte a second) for this long ends.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, testStall > 0 ? testStall : stallSeconds);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    // Progress calls are off by default; OnProgress would never run without this.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kPiece);
    std::lock_guard<std::mutex> lock(g_testMutex);
    if (!g_testCa.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, g_testCa.c_str()); // copied by libcurl
        // Keeps the default certificate directory from being consulted beside the test file.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
}

// An unreadable CA file counts too, as nothing can be verified without it.
bool IsCertificateFailure(CURLcode rc) {
    return rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE ||
           rc == CURLE_SSL_ISSUER_ERROR || rc == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}

// "::1" becomes "[::1]"; "[::1]" and "localhost" pass unchanged.
std::string UrlHost(const std::string& host) {
    // A bare IPv6 address needs its brackets in an address.
    if (host.find(':') != std::string::npos && (host.empty() || host.front() != '[')) return "[" + host + "]";
    return host;
}

} // namespace

// Both requests call this themselves. A thread arriving during the first call waits until libcurl
// is ready.
void HttpsStartUp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsLoopbackHost(const std::string& host) {
    std::string h;
    for (char c : host) h += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return h == "127.0.0.1" || h == "localhost" || h == "::1" || h == "[::1]";
}

void SplitUrl(const std::string& url, std::string& host, int& port, bool& secure) {
    secure = true;
    port = 443;
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
        secure = false;
        port = 80;
    } else {
        rest = url;
    }
    if (rest.empty()) return;
    const std::size_t colon = rest.find(':');
    const std::size_t slash = rest.find('/');
    // npos is the largest value, so min picks the first separator present, or the whole rest when
    // there is none.
    host = rest.substr(0, std::min(colon, slash));
    // A colon after the first slash belongs to the path: "a.b/c:9" keeps the default port.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        int v = 0;
        for (std::size_t i = colon + 1; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) {
            // For 1234567 the loop stops at 123456, which HttpsPost rejects, and v cannot
            // overflow.
            if (v > 100000) break; // well past any port: stays invalid
            v = v * 10 + (rest[i] - '0');
        }
        port = v;
    }
}

// Dropping CR and LF keeps a value from starting a header line of its own: "a\r\nX: 1" becomes
// "aX: 1". Bytes from 0x80 up are kept.
std::string CleanHeaderValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) out += c;
        else if (c == '\t') out += c;
    }
    return out;
}

// Gives the HTTP status, whatever it is, or 0 with error set. The answer is appended to response,
// and text already there counts towards the size limit.
int HttpsPost(const std::string& host, int port, const std::string& path, const std::string& headers,
              const std::string& body, std::string& response, std::string& error, bool secure) {
    HttpsStartUp();
    if (!secure && !IsLoopbackHost(host)) {
        error = "refusing to send a key over plain http";
        return 0;
    }
    // These characters would move the end of the host once it is joined into the address: with
    // "a@b" the request would go to b.
    bool hostOk = !host.empty();
    for (char c : host) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '?' || c == '#' || c == '@') hostOk = false;
    }
    // A refused host or port leaves the handle null, so it shares the error path of a failed
    // curl_easy_init.
    EasyPtr easy(hostOk && port > 0 && port <= 65535 ? curl_easy_init() : nullptr);
    if (!easy) {
        error = "could not reach the server";
        return 0;
    }
    CURL* c = easy.get();
    Transfer t;
    t.response = &response;
    const std::string url = std::string(secure ? "https://" : "http://") + UrlHost(host) + ":" +
                            std::to_string(port) + (path.empty() || path[0] != '/' ? "/" : "") + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http");
    CommonOptions(c, t, "OrvoCAD", 15000, 600);
    // A redirect comes back as its 3xx status, so the headers and body go to no other host.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body must stay unchanged until the transfer ends. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxPostAnswer));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnPostBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // The caller's header lines; no "Expect: 100-continue" wait for big bodies.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    ListPtr owned(list);
    std::size_t start = 0;
    // Splits at CR LF and drops stray CR, LF and zero characters within a line. Empty lines add
    // nothing.
    while (start < headers.size()) {
        std::size_t end = headers.find("\r\n", start);
        if (end == std::string::npos) end = headers.size();
        std::string line;
        for (std::size_t i = start; i < end; ++i) {
            if (headers[i] != '\r' && headers[i] != '\n' && headers[i] != '\0') line += headers[i];
        }
        if (!line.empty()) {
            curl_slist* next = curl_slist_append(owned.get(), line.c_str());
            // Appending normally returns the same head, so ownership is released first; reset
            // alone would free the list still in use. On failure the old list stays owned.
            if (next) {
                (void)owned.release();
                owned.reset(next);
            }
        }
        start = end + 2;
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, owned.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return static_cast<int>(t.status);
    if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
        response.clear();
        error = "the answer is too big";
        return 0;
    }
    // The caller gets the status with the part of the body that arrived. A stopped request goes on
    // to the error below.
    if (t.headDone && rc != CURLE_ABORTED_BY_CALLBACK) return static_cast<int>(t.status); // cut short: quietly
    if (IsCertificateFailure(rc)) {
        error = "the server's certificate could not be verified";
    } else {
        error = Format("network error %lu", static_cast<unsigned long>(rc));
    }
    return 0;
}

// True only for a complete transfer with status 200. The sink may already have received pieces
// when this gives false, so the caller must discard them.
bool HttpsGet(const std::string& address, const HttpsSink& sink, std::string& error, std::uint64_t* contentLength) {
    HttpsStartUp();
    if (contentLength) *contentLength = 0;
    // Split and check the address before any network access.
    bool secure = false;
    {
        std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
        char* scheme = nullptr;
        char* host = nullptr;
        char* path = nullptr;
        // Without a default-scheme flag, the parser refuses an address that names no scheme.
        bool ok = u && curl_url_set(u.get(), CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
                  curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                  curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                  curl_url_get(u.get(), CURLUPART_PATH, &path, 0) == CURLUE_OK;
        if (ok) {
            const std::string s = scheme;
            secure = s == "https";
            ok = (secure || (s == "http" && IsLoopbackHost(host))) && std::string(host).size() < 256 &&
                 std::string(path).size() < 2048;
        }
        // Parts obtained before a failure are freed as well; the others are still null, which
        // curl_free accepts.
        curl_free(scheme);
        curl_free(host);
        curl_free(path);
        if (!ok) {
            error = "bad address";
            return false;
        }
    }
    EasyPtr easy(curl_easy_init());
    if (!easy) {
        error = "no network";
        return false;
    }
    CURL* c = easy.get();
    Transfer t;
    t.sink = &sink;
    t.lengthOut = contentLength; // known to the sink before the body's first piece
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    CommonOptions(c, t, "OrvoCAD-Updater", 10000, 30);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Even a request that began on loopback http may be redirected only to https.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnGetBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    ListPtr list(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

    const CURLcode rc = curl_easy_perform(c);
    if (contentLength && t.headDone) *contentLength = t.contentLength;
    // Tested first because libcurl reports a refusal only as a write error. Error text already
    // present is kept, so a sink can supply its own reason.
    if (t.sinkRefused) {
        if (error.empty()) error = "stopped";
        return false;
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        error = "stopped";
        return false;
    }
    // Comes before the result code: OnGetBody's refusal of a non-200 body also ends in a write
    // error, but the status says more.
    if (t.headDone && t.status != 200) {
        error = Format("the server answered %lu", static_cast<unsigned long>(t.status));
        return false;
    }
    if (rc == CURLE_OK) {
        if (t.status == 200) return true;
        error = Format("the server answered %lu", static_cast<unsigned long>(t.status));
        return false;
    }
    if (t.headDone) {
        error = "the connection was lost";
    } else if (IsCertificateFailure(rc)) {
        error = "the server's certificate could not be verified";
    } else if ((rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_TOO_MANY_REDIRECTS) && t.status >= 300) {
        error = Format("the server answered %lu", static_cast<unsigned long>(t.status)); // a refused redirect
    } else {
        error = "no connection";
    }
    return false;
}

// Stays in force for running and later requests on every thread until called with false.
void HttpsAbortAll(bool abort) { g_abort.store(abort); }

// Remembers the flag it replaces, so nested guards restore each other. They must end on the same
// thread in reverse order.
HttpsThreadStop::HttpsThreadStop(const std::atomic<bool>* flag) : m_previous(t_stop) { t_stop = flag; }
HttpsThreadStop::~HttpsThreadStop() { t_stop = m_previous; }
bool HttpsThreadStopRequested() { return t_stop && t_stop->load(); }

namespace HttpsTesting {
// An empty path restores the default certificates for requests set up afterwards.
void TrustCaFile(const std::string& pemPath) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_testCa = pemPath;
}
// Zero restores each request's own limit. Transfers already running keep the limits they started
// with.
void SetTimeLimits(long connectMs, long stallSeconds) {
    g_connectMs.store(connectMs);
    g_stallSeconds.store(stallSeconds);
}
} // namespace HttpsTesting
