#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for local agents: one connection at a
// time, one request per connection, every answer closes it. The framing
// refuses requests that do not come from this computer's own names (Host and
// Origin checked against the loopback names, against web pages and DNS
// rebinding), oversized headers and bodies, and malformed lengths.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// Limits of one request.
constexpr std::size_t kHttpMaxHeaderBytes = 16 * 1024;
constexpr std::size_t kHttpMaxBodyBytes = 8 * 1024 * 1024;

// What the bytes of one connection so far amount to.
struct HttpRequestFrame {
    enum class Status {
        NeedMore, // read on
        Ready,    // requestLine and body hold the request
        Respond,  // send response, then close
        Drop,     // close without an answer
    };
    Status status = Status::NeedMore;
    std::string requestLine;
    std::string body;
    std::string response;
};

// Frames the bytes received so far on a connection to the server on port;
// ended when the client has closed its side. A request whose headers ended
// but whose body was cut short is handled with the part that came.
HttpRequestFrame ScanHttpRequest(std::string_view bytes, int port, bool ended);
// The answer to a framed request: POST goes to the handler (its reply text,
// empty for "nothing to answer"; nullopt closes the connection unanswered);
// OPTIONS and other methods get their fixed answers.
using HttpPostHandler = std::function<std::optional<std::string>(const std::string& body)>;
std::optional<std::string> HttpResponseFor(const HttpRequestFrame& request, const HttpPostHandler& handler);

// The fixed answers.
extern const char* const kHttpForbidden;
extern const char* const kHttpNoContent;
extern const char* const kHttpMethodNotAllowed;
extern const char* const kHttpAccepted;
std::string HttpOkJson(const std::string& reply);

class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Binds 127.0.0.1:port and starts the accept thread; false when the port
    // cannot be bound (another socket listens there) or the socket fails.
    bool Start(int port, HttpPostHandler handler);
    // Wakes the accept thread, runs abandon (which must make any handler
    // call return soon), and joins the thread. Nothing when stopped.
    void Stop(const std::function<void()>& abandon = {});
    bool IsRunning() const { return m_thread.joinable(); }

    // A client that sends nothing for idleMs, or has not finished its
    // request after totalMs, is closed unanswered.
    void SetTimeouts(int idleMs, int totalMs) {
        m_idleMs = idleMs;
        m_totalMs = totalMs;
    }

private:
    void AcceptLoop();
    void Serve(int connection);
    bool SendAll(int connection, const std::string& bytes, double deadline);
    void Linger(int connection);

    HttpPostHandler m_handler;
    std::thread m_thread;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    int m_idleMs = 5000;
    int m_totalMs = 30000;
    std::atomic<bool> m_stopping{false};
};
