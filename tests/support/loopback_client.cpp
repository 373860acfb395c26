#include "support/loopback_client.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
} // namespace

int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    int port = 0;
    // Binding to port 0 makes the kernel pick a free one. The result is 0 if that fails, and
    // another process may take the port once it is closed here.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

LoopbackReply LoopbackExchange(int port, const std::vector<std::string>& pieces, int timeoutMs, int pauseMs) {
    LoopbackReply reply;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return reply;
    }
    reply.connected = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        std::size_t sent = 0;
        while (sent < pieces[i].size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would
            // end the test program. After an error the answer is still read, since a server may
            // reply before it has taken the whole request.
            ssize_t n = send(fd, pieces[i].data() + sent, pieces[i].size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
    }
    // The clock starts after the last piece, so pauses do not use it up: three pieces with pauseMs
    // 200 sleep 400 ms first. The deadline is fixed, so a server that trickles bytes cannot extend
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[65536];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waitFor{fd, POLLIN, 0};
        if (poll(&waitFor, 1, int(left.count())) <= 0) break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // A receive error, such as a connection reset, counts as closed by the server too.
        if (n <= 0) {
            reply.closedByServer = true;
            break;
        }
        reply.text.append(buffer, std::size_t(n));
    }
    close(fd);
    return reply;
}

std::string McpPostRequest(int port, const std::string& body, const std::string& extraHeaders) {
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

std::string HttpBody(const std::string& response) {
    // For "HTTP/1.1 200 OK", a blank line and "hi", the match is at 15 and the body starts at 19.
    std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}
