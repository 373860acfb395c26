#include "platform/loopback_http.h"

#include <gtest/gtest.h>

namespace {
using Status = HttpRequestFrame::Status;
}

TEST(LoopbackHttpTest, FramesRequestsAsTheyArrive) {
    const std::string head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:8765\r\nContent-Length: 5\r\n\r\n";
    struct Case {
        std::string bytes;
        bool ended;
        Status status;
        const char* body;
    } cases[] = {
        {"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1", false, Status::NeedMore, ""},
        {"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1", true, Status::Drop, ""},
        {head + "ab", false, Status::NeedMore, ""},
        {head + "ab", true, Status::Ready, "ab"},          // cut short: what came
        {head + "abcdefg", false, Status::Ready, "abcde"}, // what follows is ignored
        {"POST / HTTP/1.1\r\nHost: localhost\r\n\r\n", false, Status::Ready, ""},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\ncontent-length:  5 \r\n\r\nabcde", false,
         Status::Ready, "abcde"},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcde", false,
         Status::Respond, ""},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: \r\n\r\n", false, Status::Respond, ""},
        {"POST / HTTP/1.1\r\nHost: localhost:8765x\r\n\r\n", false, Status::Respond, ""},
        {"POST / HTTP/1.1\r\nHost: localhost:\r\n\r\n", false, Status::Respond, ""},
        {"POST / HTTP/1.1\r\nHost: 127.0.0.1.evil\r\n\r\n", false, Status::Respond, ""},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nOrigin: https://127.0.0.1\r\n\r\n", false, Status::Ready, ""},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nOrigin: file://\r\n\r\n", false, Status::Respond, ""},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nOrigin: http://[::1]/x\r\n\r\n", false, Status::Respond, ""},
        {"\r\n\r\n", false, Status::Respond, ""},
    };
    for (const Case& c : cases) {
        HttpRequestFrame frame = ScanHttpRequest(c.bytes, 8765, c.ended);
        EXPECT_EQ(frame.status, c.status) << c.bytes;
        if (frame.status == Status::Ready) {
            EXPECT_EQ(frame.body, c.body) << c.bytes;
        }
    }
    HttpRequestFrame frame = ScanHttpRequest(head + "abcde", 8765, false);
    EXPECT_EQ(frame.requestLine, "POST /mcp HTTP/1.1");
}

TEST(LoopbackHttpTest, ResponsesByMethod) {
    HttpRequestFrame frame;
    frame.status = Status::Ready;
    int calls = 0;
    HttpPostHandler handler = [&](const std::string& body) -> std::optional<std::string> {
        ++calls;
        if (body == "drop") return std::nullopt;
        return body == "none" ? std::string() : "{\"r\":" + body + "}";
    };
    frame.requestLine = "POST /x HTTP/1.1";
    frame.body = "1";
    EXPECT_EQ(HttpResponseFor(frame, handler),
              "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\nConnection: "
              "close\r\n\r\n{\"r\":1}");
    frame.body = "none";
    EXPECT_EQ(HttpResponseFor(frame, handler), std::string(kHttpAccepted));
    frame.body = "drop";
    EXPECT_EQ(HttpResponseFor(frame, handler), std::nullopt);
    frame.requestLine = "OPTIONS * HTTP/1.1";
    EXPECT_EQ(HttpResponseFor(frame, handler), std::string(kHttpNoContent));
    frame.requestLine = "POSTX / HTTP/1.1";
    EXPECT_EQ(HttpResponseFor(frame, handler), std::string(kHttpMethodNotAllowed));
    EXPECT_EQ(calls, 3);
}
