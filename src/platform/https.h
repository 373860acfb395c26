#pragma once
// Blocking HTTPS requests over libcurl: one easy handle per call, nothing
// shared between calls, so any thread may call them at once. Certificates and
// host names are always verified. Failures are texts, never exceptions.
//
// Plain http goes only to this computer (127.0.0.1, ::1 or localhost): a key
// or token never travels unencrypted over a network.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// Starts libcurl once; main calls it before any thread starts (the requests
// call it too, for programs that did not).
void HttpsStartUp();

// True for "127.0.0.1", "::1", "[::1]" and "localhost" (any case).
bool IsLoopbackHost(const std::string& host);

// Splits an endpoint address: "https://" (port 443, secure) or "http://"
// (port 80, not secure); without a scheme the https defaults hold. host is the
// text up to the first ':' or '/', left as it was when the rest is empty; a
// ':' before any '/' gives the port (its leading digits, 0 without any).
void SplitUrl(const std::string& url, std::string& host, int& port, bool& secure);

// A header value as it may be sent: control characters (CR and LF above all,
// which would start a header of their own) left out.
std::string CleanHeaderValue(const std::string& value);

// Sends one POST and returns the HTTP status, or 0 when no answer arrived.
// headers: extra request header lines, each ending in CR LF (a lone CR or LF
// inside a line is dropped, so no line can add a header). The answer's
// bytes, of any status, are appended to response. error is set only when no
// answer arrived ("could not reach the server", "network error %lu" with
// libcurl's code, "the server's certificate could not be verified",
// "refusing to send a key over plain http", "the answer is too big" for
// answers over 64 MiB); a failure while reading the answer ends it quietly.
// Redirects are not followed (they would resend the key elsewhere).
int HttpsPost(const std::string& host, int port, const std::string& path, const std::string& headers,
              const std::string& body, std::string& response, std::string& error, bool secure);

// Receives each piece of a body in order (at most 64 KiB); false stops the
// transfer (a sink may set its own error text first).
using HttpsSink = std::function<bool(const unsigned char* bytes, unsigned count)>;

// Fetches an http(s) address into sink: true when the status was 200 and the
// whole body reached the sink. contentLength (optional) gets the answer's
// Content-Length, 0 without one, whatever the status; it is filled when the
// head ends, so the sink sees it from the first piece on. Errors: "bad address",
// "no network", "no connection", "the server answered %lu", "the connection
// was lost", "stopped", the sink's own text. Follows at most 5 redirects, to
// https only.
bool HttpsGet(const std::string& address, const HttpsSink& sink, std::string& error,
              std::uint64_t* contentLength = nullptr);

// Makes every running and later request stop (at shutdown); false lets them run.
void HttpsAbortAll(bool abort);

// While the scope lives, the requests of this thread stop as soon as the flag
// is set (within about a second): a worker's owner ends the worker's
// transfer without touching other threads'.
class HttpsThreadStop {
public:
    explicit HttpsThreadStop(const std::atomic<bool>* flag);
    ~HttpsThreadStop();
    HttpsThreadStop(const HttpsThreadStop&) = delete;
    HttpsThreadStop& operator=(const HttpsThreadStop&) = delete;

private:
    const std::atomic<bool>* m_previous;
};
// The flag of this thread's scope is set (false without one).
bool HttpsThreadStopRequested();

// For tests only: trust this CA file instead of the system's, and shorten the
// time limits (0 restores the defaults).
namespace HttpsTesting {
void TrustCaFile(const std::string& pemPath);
void SetTimeLimits(long connectMs, long stallSeconds);
} // namespace HttpsTesting
