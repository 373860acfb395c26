#include "scripting/McpServer.h"

#include "support/loopback_client.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kInit =
    "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"protocolVersion\":\"%s\",\"capabilities\":{\"tools\":{}},"
    "\"serverInfo\":{\"name\":\"OrvoCAD\",\"version\":\"0.9\"},\"instructions\":\"OrvoCAD is a 2D CAD "
    "program. "
    "Coordinates are drawing units (mm), y up. Draw with run_command (the app's own command language), "
    "inspect "
    "with list_objects / get_picture, change with select, set_properties and delete_objects. Every change "
    "can be "
    "undone with undo.\"}}";

std::string InitReply(const std::string& version) {
    std::string text = kInit;
    text.replace(text.find("%s"), 2, version);
    return text;
}

// A host that answers every call with its name and arguments, counting them.
class EchoHost : public McpToolHost {
public:
    void OnMcpToolCall(McpToolCall& call) override {
        ++calls;
        call.result = JsonValue::MakeObject();
        call.result.Set("tool", JsonValue::FromString(call.toolName));
        call.result.Set("args", call.arguments);
    }
    int calls = 0;
};

} // namespace

TEST(McpServerTest, AnswersTheProtocolMethods) {
    McpServer& server = McpServer::Instance();
    struct Case {
        std::string request;
        std::string reply;
    } cases[] = {
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2024-11-"
         "05\"}}",
         InitReply("2024-11-05")},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}", InitReply("2025-06-18")},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":5}}",
         InitReply("2025-06-18")},
        {"{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"ping\"}",
         "{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":{}}"},
        {"{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}", ""},
        {"{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"notifications/initialized\"}", ""},
        {"{\"id\":7,\"method\":\"nope\"}",
         "{\"jsonrpc\":\"2.0\",\"id\":7,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}"},
        {"{\"method\":\"nope\"}", ""},
        {"{\"id\":8,\"method\":\"notifications\"}",
         "{\"jsonrpc\":\"2.0\",\"id\":8,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}"},
        {"{\"id\":\"a\",\"method\":\"ping\"}", "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"result\":{}}"},
        {"{\"id\":null,\"method\":\"ping\"}", "{\"jsonrpc\":\"2.0\",\"id\":null,\"result\":{}}"},
        {"{\"id\":9,\"method\":7}",
         "{\"jsonrpc\":\"2.0\",\"id\":9,\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}"},
        {"[{\"id\":1,\"method\":\"ping\"},{\"method\":\"notifications/x\"}]",
         "[{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}]"},
        {"[{\"method\":\"notifications/x\"}]", ""},
        {"[]", ""},
        {"[1,\"x\",null]", ""},
        {"not json",
         "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"Parse error\"}}"},
        {"", "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"Parse error\"}}"},
        {std::string(10000, '['),
         "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"Parse error\"}}"},
        {"{\"id\":2,\"method\":\"ping\"} garbage", "{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{}}"},
        {"42", ""},
        {"\"ping\"", ""},
        // No target: a tool call has nothing to run it.
        {"{\"id\":4,\"method\":\"tools/call\",\"params\":{\"name\":\"undo\"}}",
         "{\"jsonrpc\":\"2.0\",\"id\":4,\"result\":null}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server.HandleRequest(c.request), c.reply) << c.request.substr(0, 80);

    JsonValue reply;
    ASSERT_TRUE(JsonValue::Parse(server.HandleRequest("{\"id\":1,\"method\":\"tools/list\"}"), reply));
    EXPECT_EQ(reply.Find("result")->Serialize(), McpServer::ListTools().Serialize());
}

TEST(McpServerTest, ToolCallsReachTheTargetWithTheirArguments) {
    EchoHost host;
    McpServer& server = McpServer::Instance();
    server.EnsureTargetWindow(&host);
    EXPECT_EQ(server.Target(), &host);
    EchoHost other;
    server.EnsureTargetWindow(&other); // only while there is none
    EXPECT_EQ(server.Target(), &host);
    struct Case {
        const char* params;
        const char* result;
    } cases[] = {
        {"{\"name\":\"select\",\"arguments\":{\"ids\":[3]}}", "{\"tool\":\"select\",\"args\":{\"ids\":[3]}}"},
        {"{\"name\":\"undo\"}", "{\"tool\":\"undo\",\"args\":{}}"},
        {"{\"name\":\"x\",\"arguments\":\"text\"}", "{\"tool\":\"x\",\"args\":\"text\"}"},
        {"{\"name\":5}", "{\"tool\":\"\",\"args\":{}}"},
        {"7", "{\"tool\":\"\",\"args\":{}}"},
    };
    for (const Case& c : cases) {
        std::string reply = server.HandleRequest(
            std::string("{\"id\":1,\"method\":\"tools/call\",\"params\":") + c.params + "}");
        EXPECT_EQ(reply, std::string("{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":") + c.result + "}")
            << c.params;
    }
    // From another thread the call waits for this thread's event loop.
    std::string reply;
    std::thread worker([&] {
        reply = server.HandleRequest("{\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"w\"}}");
    });
    while (host.calls < 6)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(reply, "{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{\"tool\":\"w\",\"args\":{}}}");
    server.ForgetTarget(&other);
    EXPECT_EQ(server.Target(), &host);
    server.ForgetTarget(&host);
    EXPECT_EQ(server.Target(), nullptr);
}

// ---- Over the loopback socket --------------------------------------------------------

namespace {

const char* const kParseError =
    "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"Parse error\"}}";
const char* const kPing = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}";
const char* const kPong = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}";

class McpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreeLoopbackPort();
        ASSERT_GT(port, 0);
        ASSERT_TRUE(McpServer::Instance().Start(&host, port));
    }
    void TearDown() override { McpServer::Instance().Reset(); }

    std::string Exchange(const std::string& request) { return LoopbackExchange(port, {request}).text; }
    std::string Post(const std::string& body, const std::string& headers = "") {
        return Exchange(McpPostRequest(port, body, headers));
    }
    std::string Ok(const std::string& reply) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
    }

    EchoHost host;
    int port = 0;
};

} // namespace

TEST_F(McpSocketTest, StartsOnceAndRestartsOnAnotherPort) {
    McpServer& server = McpServer::Instance();
    EXPECT_TRUE(server.IsRunning());
    EXPECT_EQ(server.GetPort(), port);
    EchoHost other;
    EXPECT_TRUE(server.Start(&other, port + 1)); // already running: nothing changes
    EXPECT_EQ(server.GetPort(), port);
    EXPECT_EQ(server.Target(), &host);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    server.Stop(); // nothing when stopped
    EXPECT_FALSE(LoopbackExchange(port, {McpPostRequest(port, kPing)}).connected);
    int second = FreeLoopbackPort();
    ASSERT_TRUE(server.Start(&host, second));
    port = second;
    EXPECT_EQ(Post(kPing), Ok(kPong));
}

TEST_F(McpSocketTest, APortAnotherSocketListensOnIsRefused) {
    McpServer& server = McpServer::Instance();
    server.Stop();
    // The first server holds the port; a second listener cannot take it.
    LoopbackHttpServer holder;
    ASSERT_TRUE(holder.Start(port, nullptr));
    EXPECT_FALSE(server.Start(&host, port));
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.GetPort(), port);
    holder.Stop();
}

TEST_F(McpSocketTest, AnswersByMethodAndFramesPiecesAndCase) {
    const std::string hostLine = "Host: localhost:" + std::to_string(port) + "\r\n";
    struct Case {
        std::string request;
        std::string answer;
    } cases[] = {
        {"GET /mcp HTTP/1.1\r\n" + hostLine + "\r\n", kHttpMethodNotAllowed},
        {"HEAD /mcp HTTP/1.1\r\n" + hostLine + "\r\n", kHttpMethodNotAllowed},
        {"post /mcp HTTP/1.1\r\n" + hostLine + "Content-Length: 2\r\n\r\n{}", kHttpMethodNotAllowed},
        {"OPTIONS /mcp HTTP/1.1\r\n" + hostLine + "\r\n", kHttpNoContent},
        {"POST /any/path?x HTTP/1.1\r\nHOST: LOCALHOST\r\nCONTENT-LENGTH: " +
             std::to_string(std::string(kPing).size()) + "\r\n\r\n" + kPing,
         Ok(kPong)},
        {McpPostRequest(port, "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}"),
         kHttpAccepted},
        {McpPostRequest(port, "{broken"), Ok(kParseError)},
        {"POST / HTTP/1.1\r\n" + hostLine + "\r\n", Ok(kParseError)},
        {McpPostRequest(port, std::string(10000, '[')), Ok(kParseError)},
        {McpPostRequest(port, "\xff\xfe{\"id\":1}"), Ok(kParseError)},
        {McpPostRequest(port, "[5,{\"id\":1,\"method\":\"ping\"}]"), Ok(std::string("[") + kPong + "]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exchange(c.request), c.answer) << c.request.substr(0, 60);

    // Headers and body in pieces.
    std::string request = McpPostRequest(port, kPing);
    LoopbackReply pieces = LoopbackExchange(
        port, {request.substr(0, 10), request.substr(10, 30), request.substr(40, 20), request.substr(60)},
        10000, 30);
    EXPECT_EQ(pieces.text, Ok(kPong));
}

TEST_F(McpSocketTest, RefusesForeignHostsOriginsAndBadLengthsWithoutRunningAnything) {
    const std::string call =
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"x\"}}";
    const std::string length = "Content-Length: " + std::to_string(call.size()) + "\r\n";
    const std::string port_ = std::to_string(port);
    struct Case {
        std::string headers;
        const char* answer;
    } cases[] = {
        {"Host: 127.0.0.1:" + port_ + "\r\nOrigin: http://evil.example\r\n" + length, kHttpForbidden},
        {"Host: 127.0.0.1:" + port_ + "\r\nOrigin: null\r\n" + length, kHttpForbidden},
        {"Host: 127.0.0.1:" + port_ + "\r\nOrigin: https://evil.example:443\r\n" + length, kHttpForbidden},
        {"Host: 127.0.0.1:" + port_ + "\r\nOrigin: http://localhost.evil.example\r\n" + length,
         kHttpForbidden},
        {"Host: evil.example:" + port_ + "\r\n" + length, kHttpForbidden},
        {"Host: 127.0.0.1:" + std::to_string(port + 1) + "\r\n" + length, kHttpForbidden},
        {length, kHttpForbidden},
        {"Host: 127.0.0.1\r\nHost: evil.example\r\n" + length, kHttpForbidden},
        {"Host: 127.0.0.1:" + port_ + "\r\nContent-Length: 9437184\r\n",
         "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"Host: 127.0.0.1:" + port_ + "\r\nContent-Length: -1\r\n",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"Host: 127.0.0.1:" + port_ + "\r\nContent-Length: +5\r\n",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"Host: 127.0.0.1:" + port_ + "\r\nContent-Length: 18446744073709551621\r\n",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"Host: 127.0.0.1:" + port_ + "\r\nContent-Length: 10000000000000000000\r\n",
         "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exchange("POST /mcp HTTP/1.1\r\n" + c.headers + "\r\n" + call), c.answer) << c.headers;
    // A header block past its limit.
    EXPECT_EQ(
        Exchange("POST /mcp HTTP/1.1\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n"),
        "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(McpServer::Instance().WaitingToolCalls(), 0);

    // The loopback names, with the port or none, in any case, and local origins pass.
    for (const std::string& hostName :
         std::vector<std::string>{"127.0.0.1", "LocalHost:" + port_, "[::1]", "[::1]:" + port_}) {
        std::string reply = Exchange("POST /mcp HTTP/1.1\r\nHost: " + hostName +
                                     "\r\nOrigin: http://localhost:3000\r\nContent-Length: " +
                                     std::to_string(std::string(kPing).size()) + "\r\n\r\n" + kPing);
        EXPECT_EQ(reply, Ok(kPong)) << hostName;
    }
}

TEST_F(McpSocketTest, ACutOrSilentClientIsClosedAndTheNextServed) {
    // Closed before the end of the headers: no answer.
    LoopbackReply cut = LoopbackExchange(port, {"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n"}, 200);
    EXPECT_TRUE(cut.connected);
    // A client that says nothing is closed after the idle time, unanswered,
    // while the next one waits in the backlog and is then served.
    LoopbackReply silent;
    std::thread quiet([&] { silent = LoopbackExchange(port, {""}, 8000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Post(kPing), Ok(kPong));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    quiet.join();
    EXPECT_TRUE(silent.closedByServer);
    EXPECT_EQ(silent.text, "");
    EXPECT_GT(waited, 4.0);
    EXPECT_LT(waited, 7.5);
}

TEST_F(McpSocketTest, StopAbandonsAWaitingToolCallAtOnce) {
    // The call waits for this thread, which does not pump until Stop is done.
    LoopbackReply reply;
    std::thread client([&] {
        reply = LoopbackExchange(
            port, {McpPostRequest(port, "{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"x\"}}")});
    });
    for (int i = 0; i < 500 && McpServer::Instance().WaitingToolCalls() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(McpServer::Instance().WaitingToolCalls(), 1);
    auto start = std::chrono::steady_clock::now();
    McpServer::Instance().Stop();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    client.join();
    EXPECT_LT(took, 1.0);
    EXPECT_TRUE(reply.closedByServer);
    EXPECT_EQ(reply.text, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(McpServer::Instance().WaitingToolCalls(), 0);

    // Calls after a restart run again.
    ASSERT_TRUE(McpServer::Instance().Start(&host, port));
    std::thread again([&] {
        reply = LoopbackExchange(
            port, {McpPostRequest(port, "{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"y\"}}")});
    });
    while (host.calls == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    again.join();
    EXPECT_EQ(HttpBody(reply.text), "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"tool\":\"y\",\"args\":{}}}");
}
