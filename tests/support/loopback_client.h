#pragma once
// A plain HTTP client for tests of the loopback server: a free port, and one
// exchange that sends a request (in pieces when asked) and reads until the
// server closes, with a time limit.

#include <string>
#include <vector>

// A port on 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort();

struct LoopbackReply {
    bool connected = false;
    bool closedByServer = false; // false: the time limit ran out first
    std::string text;
};

// Sends the pieces one after another (pauseMs between them) and reads the
// answer until the server closes the connection or timeoutMs pass.
LoopbackReply LoopbackExchange(int port, const std::vector<std::string>& pieces, int timeoutMs = 10000,
                               int pauseMs = 0);
// A POST of the body to /mcp with a loopback Host and the extra header lines
// (each ending in CR LF).
std::string McpPostRequest(int port, const std::string& body, const std::string& extraHeaders = "");
// The body of an HTTP answer (after the blank line), empty when there is none.
std::string HttpBody(const std::string& response);
