#include "platform/loopback_http.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

const char* const kHttpForbidden = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const char* const kHttpNoContent = "HTTP/1.1 204 No Content\r\nAllow: POST\r\nConnection: close\r\n\r\n";
const char* const kHttpMethodNotAllowed =
    "HTTP/1.1 405 Method Not Allowed\r\nAllow: POST\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const char* const kHttpAccepted = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

namespace {

const char* const kHttpBadRequest =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const char* const kHttpTooLarge =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const char* const kHttpHeadersTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits only, at most 19 of them and no more than int64 holds; -1 otherwise.
std::int64_t ParseLength(std::string_view text) {
    // Nineteen digits are at most 9999999999999999999, which still fits in 64 unsigned bits, so
    // the sum below cannot wrap before it is compared with INT64_MAX.
    if (!AllDigits(text) || text.size() > 19) return -1;
    std::uint64_t value = 0;
    for (char c : text)
        value = value * 10 + std::uint64_t(c - '0');
    return value > std::uint64_t(INT64_MAX) ? -1 : std::int64_t(value);
}

bool IsLoopbackName(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// Splits "name[:port]" (the name may be a bracketed address); false when the
// text has no such form.
bool SplitHostPort(std::string_view text, std::string_view& name, std::string_view& port, bool& hasPort) {
    std::size_t colon;
    // A bracketed address has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:8080" gives "[::1]" and "8080", while "[::1]x" is refused.
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        name = text.substr(0, close + 1);
        std::string_view rest = text.substr(close + 1);
        if (rest.empty()) {
            hasPort = false;
            return true;
        }
        if (rest.front() != ':') return false;
        port = rest.substr(1);
        hasPort = true;
        return true;
    }
    // A bare "::1" is cut at its first colon, which leaves an empty name that the loopback check
    // then refuses.
    colon = text.find(':');
    if (colon == std::string_view::npos) {
        name = text;
        hasPort = false;
        return true;
    }
    name = text.substr(0, colon);
    port = text.substr(colon + 1);
    hasPort = true;
    return true;
}

// Host: a loopback name with the server's port or none.
bool HostAllowed(std::string_view value, int serverPort) {
    // The name and port views point into this copy, so it has to live until the last check.
    std::string host = Lower(value);
    std::string_view name, port;
    bool hasPort = false;
    if (!SplitHostPort(host, name, port, hasPort) || !IsLoopbackName(name)) return false;
    if (!hasPort) return true;
    // An empty or malformed port such as in "localhost:" gives -1, which matches no server port.
    std::int64_t number = ParseLength(port);
    return number == serverPort;
}

// Origin: http or https on a loopback name, any port.
bool OriginAllowed(std::string_view value) {
    std::string origin = Lower(value);
    std::string_view rest(origin);
    // An origin without one of these schemes, such as the "null" browsers send for opaque origins,
    // is refused.
    if (rest.substr(0, 7) == "http://")
        rest.remove_prefix(7);
    else if (rest.substr(0, 8) == "https://")
        rest.remove_prefix(8);
    else
        return false;
    std::string_view name, port;
    bool hasPort = false;
    if (!SplitHostPort(rest, name, port, hasPort) || !IsLoopbackName(name)) return false;
    return !hasPort || (AllDigits(port) && port.size() <= 5);
}

HttpRequestFrame Respond(const char* response) {
    HttpRequestFrame frame;
    frame.status = HttpRequestFrame::Status::Respond;
    frame.response = response;
    return frame;
}

// The steady clock keeps deadlines right when the system time is changed.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::string HttpOkJson(const std::string& reply) {
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ";
    response += std::to_string(reply.size());
    response += "\r\nConnection: close\r\n\r\n";
    response += reply;
    return response;
}

// Keeps no state between calls: the caller passes everything received so far, and each call parses
// it from the start. Once ended is true the answer is never NeedMore, which lets the caller's loop
// finish.
HttpRequestFrame ScanHttpRequest(std::string_view bytes, int port, bool ended) {
    HttpRequestFrame frame;
    // The 4 extra bytes leave room for the blank line after a head of exactly kHttpMaxHeaderBytes.
    // If that many bytes hold no end, the head is too long however much follows.
    std::size_t end = bytes.substr(0, kHttpMaxHeaderBytes + 4).find("\r\n\r\n");
    if (end == std::string_view::npos) {
        if (bytes.size() >= kHttpMaxHeaderBytes + 4) return Respond(kHttpHeadersTooLarge);
        frame.status = ended ? HttpRequestFrame::Status::Drop : HttpRequestFrame::Status::NeedMore;
        return frame;
    }
    std::string_view head = bytes.substr(0, end);
    std::size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    std::string_view headers =
        lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);

    int hosts = 0, origins = 0;
    bool hostOk = false, originOk = true, lengthSeen = false;
    std::int64_t length = 0;
    while (!headers.empty()) {
        std::size_t next = headers.find("\r\n");
        std::string_view line = headers.substr(0, next);
        headers = next == std::string_view::npos ? std::string_view() : headers.substr(next + 2);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = Lower(Trim(line.substr(0, colon)));
        std::string_view value = Trim(line.substr(colon + 1));
        if (name == "host") {
            ++hosts;
            hostOk = HostAllowed(value, port);
        } else if (name == "origin") {
            ++origins;
            originOk = OriginAllowed(value);
        } else if (name == "content-length") {
            std::int64_t parsed = ParseLength(value);
            // Repeated lengths are accepted when they agree; 10 followed by 20 is refused, since
            // the end of the body would be ambiguous.
            if (parsed < 0 || (lengthSeen && parsed != length)) return Respond(kHttpBadRequest);
            lengthSeen = true;
            length = parsed;
        }
    }
    // Exactly one Host is required. Origin may be missing, as with clients that are not browsers,
    // but two are refused even if the last one is allowed.
    if (hosts != 1 || !hostOk || origins > 1 || !originOk) return Respond(kHttpForbidden);
    // Decided from the head alone, before a byte of the body is waited for. length is never
    // negative here, so the cast keeps its value.
    if (std::uint64_t(length) > kHttpMaxBodyBytes) return Respond(kHttpTooLarge);

    std::size_t bodyStart = end + 4;
    std::size_t available = bytes.size() - bodyStart;
    if (available < std::size_t(length) && !ended) return frame; // NeedMore
    frame.status = HttpRequestFrame::Status::Ready;
    frame.requestLine = std::string(requestLine);
    // Bytes after the declared length are ignored, and without a Content-Length the body is empty.
    frame.body = std::string(bytes.substr(bodyStart, std::size_t(length)));
    return frame;
}

// Turns the handler's reply into an answer: none means the connection closes without one, an empty
// text gives 202, any other text goes out as JSON with 200. Without a handler a POST gets 202.
std::optional<std::string> HttpResponseFor(const HttpRequestFrame& request, const HttpPostHandler& handler) {
    const std::string& line = request.requestLine;
    // The space is part of the match, so a longer method name starting with POST does not pass.
    if (line.compare(0, 5, "POST ") == 0) {
        std::optional<std::string> reply = handler ? handler(request.body) : std::optional<std::string>("");
        if (!reply) return std::nullopt;
        return reply->empty() ? std::string(kHttpAccepted) : HttpOkJson(*reply);
    }
    if (line.compare(0, 8, "OPTIONS ") == 0) return std::string(kHttpNoContent);
    return std::string(kHttpMethodNotAllowed);
}

// ---- The server --------------------------------------------------------------------

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

bool LoopbackHttpServer::Start(int port, HttpPostHandler handler) {
    // Port 0 would let the system choose, and the Host check needs the real number.
    if (IsRunning() || port <= 0 || port > 65535) return false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) return false;
    // Lets a restart bind while old connections linger; on Linux it still
    // refuses a port another socket listens on.
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    // Non-blocking, so the write in Stop can never hang.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(fd);
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    m_listen = fd;
    m_port = port;
    m_handler = std::move(handler);
    // The thread reads these members, so they are all set before it starts.
    m_stopping = false;
    m_thread = std::thread([this] { AcceptLoop(); });
    return true;
}

// Has to be called from another thread than the server's, because it joins that one; a handler
// must not call it.
void LoopbackHttpServer::Stop(const std::function<void()>& abandon) {
    if (!m_thread.joinable()) return;
    m_stopping = true;
    char byte = 1;
    // The byte is never read back, so the pipe stays readable and ends every later poll of the
    // thread too, not just the current one.
    [[maybe_unused]] ssize_t written = write(m_wake[1], &byte, 1);
    // Runs between the stop signal and the join, so it can release a handler that is still
    // waiting; the join lasts until the handler returns.
    if (abandon) abandon();
    m_thread.join();
    // Closed only after the join, so the thread cannot poll a number the system has already given
    // to another file.
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
    m_listen = m_wake[0] = m_wake[1] = -1;
    m_handler = nullptr;
}

void LoopbackHttpServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (fds[0].revents & (POLLERR | POLLNVAL)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        // The listening socket is non-blocking: a client that left since the poll gives an error
        // here instead of a wait that Stop could not end.
        int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            int error = errno;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
                poll(fds + 1, 1, 50); // out of resources: wait a little, or for the stop
            else if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR && error != ECONNABORTED &&
                     error != EPROTO)
                return;
            continue;
        }
        // Later clients wait in the listen queue until this one is served, so the handler never
        // runs twice at once.
        Serve(connection);
        close(connection);
    }
}

void LoopbackHttpServer::Serve(int connection) {
    std::string bytes;
    bool ended = false;
    // Limits the receiving of the whole request, so a client sending a byte now and then cannot
    // hold the server for long. Sending the answer gets a fresh limit.
    const double deadline = NowMs() + m_totalMs;
    char buffer[65536];
    for (;;) {
        HttpRequestFrame frame = ScanHttpRequest(bytes, m_port, ended);
        switch (frame.status) {
        case HttpRequestFrame::Status::Drop:
            return;
        case HttpRequestFrame::Status::Respond:
            SendAll(connection, frame.response, NowMs() + m_totalMs);
            Linger(connection);
            return;
        case HttpRequestFrame::Status::Ready: {
            std::optional<std::string> response = HttpResponseFor(frame, m_handler);
            // Once a stop is under way the reply is discarded.
            if (response && !m_stopping) {
                SendAll(connection, *response, NowMs() + m_totalMs);
                shutdown(connection, SHUT_WR);
            }
            return;
        }
        case HttpRequestFrame::Status::NeedMore:
            break;
        }
        double wait = std::min<double>(m_idleMs, deadline - NowMs());
        if (wait <= 0) return;
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // The added 1 rounds up: with 0.4 ms left poll would otherwise get 0 and the loop would
        // spin until the deadline.
        int ready = poll(fds, 2, int(wait) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || fds[1].revents) return; // silent too long, or stopping
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // An end or a failed read does not return at once; one more scan decides what the bytes so
        // far amount to.
        if (n <= 0)
            ended = true;
        else
            bytes.append(buffer, std::size_t(n));
    }
}

bool LoopbackHttpServer::SendAll(int connection, const std::string& bytes, double deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a client that has gone into an error instead of a SIGPIPE that could
        // end the process. MSG_DONTWAIT makes a full socket buffer return here, so the waiting
        // happens in the poll below, where the deadline and the stop count.
        ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        double wait = deadline - NowMs();
        if (wait <= 0) return false;
        pollfd fds[2] = {{connection, POLLOUT, 0}, {m_wake[0], POLLIN, 0}};
        int ready = poll(fds, 2, int(wait) + 1);
        if (ready <= 0 || fds[1].revents) return false;
    }
    return true;
}

void LoopbackHttpServer::Linger(int connection) {
    // A refused request may still be sending its body: read it away for a
    // moment so that closing does not reset the connection under the answer.
    shutdown(connection, SHUT_WR);
    const double deadline = NowMs() + 1000;
    std::size_t drained = 0;
    char buffer[65536];
    // The reading away ends after a second, after twice the largest body, at the client's end or
    // at a stop, whichever comes first, so a refused client cannot keep others waiting.
    while (drained < 2 * kHttpMaxBodyBytes) {
        double wait = deadline - NowMs();
        if (wait <= 0) return;
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, int(wait) + 1) <= 0 || fds[1].revents) return;
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        drained += std::size_t(n);
    }
}
