/*
 * Runs the URL splitter and the blocking POST and GET calls against small local servers, so that
 * real connections, certificates and broken answers are covered. The fixture starts one TLS server
 * for the suite, and its set-up makes the client trust that server's authority before a test runs.
 * POST reports through a status, a response string and an error string, while GET hands the body
 * to a sink piece by piece and returns a bool. The trusted authority, the time limits and the
 * abort switch are global state, so each change must be undone before the next test.
 */
#include "platform/https.h"

#include "support/local_servers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace {

struct SplitCase {
    const char* url;
    const char* host;
    int port;
    bool secure;
};

TEST(SplitUrl, TakesHostPortAndScheme) {
    // A missing scheme counts as secure, and the port then defaults to 443, or to 80 for http. A
    // colon after the first slash belongs to the path, so "/path:99" leaves 443 in place. A colon
    // with no digits gives port 0. With no host in the text, the caller's host stays, but port and
    // scheme are still set.
    const SplitCase cases[] = {
        {"https://api.example.com", "api.example.com", 443, true},
        {"http://relay.example.com/v1", "relay.example.com", 80, false},
        {"relay.example.com:8443/v1/messages", "relay.example.com", 8443, true},
        {"https://relay.example.com/path:99", "relay.example.com", 443, true},
        {"https://host:", "host", 0, true},
        {"http://127.0.0.1:8080", "127.0.0.1", 8080, false},
        {"https://", "kept", 443, true},
        {"", "kept", 443, true},
    };
    for (const SplitCase& c : cases) {
        // The starting values differ from the results expected for port and, in most cases,
        // scheme, so a field left unwritten shows up. The host "kept" is what the last two cases
        // look for.
        std::string host = "kept";
        int port = -1;
        bool secure = false;
        SplitUrl(c.url, host, port, secure);
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(secure, c.secure) << c.url;
    }
}

// One TLS server and its authority for the whole suite.
class HttpsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_certs = new TestCertificates();
        // The server is given the certificates object, so that is created first and deleted last.
        s_server = new TestServer(s_certs);
    }
    static void TearDownTestSuite() {
        delete s_server;
        delete s_certs;
        s_server = nullptr;
        s_certs = nullptr;
    }
    void SetUp() override {
        // A skip raised here keeps the test body from running, yet TearDown still runs. On a
        // machine without the tools the suite is therefore skipped, not failed.
        if (!s_certs->Ok() || s_server->Port() == 0) GTEST_SKIP() << "openssl or python3 is missing";
        HttpsTesting::TrustCaFile(s_certs->CaFile());
    }
    void TearDown() override {
        // Both settings outlive the fixture object. Without this, a test that trusts the other
        // authority or shortens the limits would affect the ones after it.
        HttpsTesting::TrustCaFile("");
        HttpsTesting::SetTimeLimits(0, 0);
    }
    static int Post(const std::string& path, const std::string& headers, const std::string& body,
                    std::string& response, std::string& error) {
        // The final true asks for TLS; tests of plain http call HttpsPost directly.
        return HttpsPost("127.0.0.1", s_server->Port(), path, headers, body, response, error, true);
    }
    static TestCertificates* s_certs;
    static TestServer* s_server;
};
TestCertificates* HttpsTest::s_certs = nullptr;
TestServer* HttpsTest::s_server = nullptr;

TEST_F(HttpsTest, PostSendsBodyHeadersAndAgent) {
    std::string response, error;
    const int status = Post("/echo", "Content-Type: application/json\r\nX-Api-Key: k1\r\n", "{\"a\":1}", response,
                            error);
    ASSERT_EQ(status, 200) << error;
    EXPECT_TRUE(error.empty());
    const QJsonObject echo = QJsonDocument::fromJson(QByteArray::fromStdString(response)).object();
    EXPECT_EQ(echo["method"].toString(), "POST");
    EXPECT_EQ(echo["body"].toString(), "{\"a\":1}");
    const QJsonObject headers = echo["headers"].toObject();
    EXPECT_EQ(headers["user-agent"].toString(), "OrvoCAD");
    EXPECT_EQ(headers["content-type"].toString(), "application/json");
    EXPECT_EQ(headers["x-api-key"].toString(), "k1");
    EXPECT_FALSE(headers.contains("expect"));

    // A lone line feed or carriage return inside a line starts no header.
    response.clear();
    // Only the pair "\r\n" ends a header line. The lone "\n" is dropped and its two sides join, so
    // "k2\nX-Evil: 1" arrives as the single value "k2X-Evil: 1", and "a\rb" as "ab".
    ASSERT_EQ(Post("/echo", "X-Api-Key: k2\nX-Evil: 1\r\nX-Two: a\rb\r\n", "", response, error), 200) << error;
    const QJsonObject injected =
        QJsonDocument::fromJson(QByteArray::fromStdString(response)).object()["headers"].toObject();
    EXPECT_EQ(injected["x-api-key"].toString(), "k2X-Evil: 1");
    EXPECT_EQ(injected["x-two"].toString(), "ab");
    EXPECT_FALSE(injected.contains("x-evil"));
    // Tab is the one control character that survives here. The literal is split because a hex
    // escape takes every hex digit that follows, so "\x01d" would be read as one character.
    EXPECT_EQ(CleanHeaderValue("a\r\nb\tc\x7f\x01" "d"), "ab\tcd");
}

TEST_F(HttpsTest, PostKeepsErrorStatusesWithTheirBodies) {
    for (int code : {404, 500}) {
        // An HTTP error status is still a completed exchange: the code is returned, the body is
        // kept and the error string is not written to.
        std::string response, error = "untouched";
        EXPECT_EQ(Post("/status/" + std::to_string(code), "", "x", response, error), code);
        EXPECT_EQ(response, "page " + std::to_string(code));
        EXPECT_EQ(error, "untouched");
    }
}

TEST_F(HttpsTest, PostDoesNotFollowRedirects) {
    std::string response, error;
    // The 302 comes back to the caller with its own body, so the key header is not sent on to the
    // redirect target.
    EXPECT_EQ(Post("/redirect", "X-Api-Key: secret\r\n", "x", response, error), 302);
    EXPECT_EQ(response, "moved");
}

TEST_F(HttpsTest, PostFailuresGiveStatusZeroAndText) {
    std::string response, error;
    // Status 0 means that no usable answer came, and the reason is then in the error text. A
    // closed port and an unknown host name give different numbers in it.
    EXPECT_EQ(HttpsPost("127.0.0.1", ClosedLoopbackPort(), "/echo", "", "x", response, error, true), 0);
    EXPECT_EQ(error, "network error 7");

    error.clear();
    EXPECT_EQ(HttpsPost("no-such-host.invalid", 443, "/echo", "", "x", response, error, true), 0);
    EXPECT_EQ(error, "network error 6");

    error.clear();
    EXPECT_EQ(HttpsPost("", 443, "/echo", "", "x", response, error, true), 0);
    EXPECT_EQ(error, "could not reach the server");

    error.clear();
    EXPECT_EQ(HttpsPost("api.example.com", 80, "/v1", "X-Api-Key: k\r\n", "x", response, error, false), 0);
    EXPECT_EQ(error, "refusing to send a key over plain http");
    // The response is not cleared between the four calls, so this covers all of them.
    EXPECT_TRUE(response.empty());
}

TEST_F(HttpsTest, PostRefusesACertificateOfAnotherAuthority) {
    HttpsTesting::TrustCaFile(s_certs->OtherCaFile());
    std::string response, error;
    EXPECT_EQ(Post("/echo", "", "x", response, error), 0);
    EXPECT_EQ(error, "the server's certificate could not be verified");
    EXPECT_TRUE(response.empty());
}

TEST_F(HttpsTest, PostTimesOutOnASilentServer) {
    HttpsTesting::SetTimeLimits(2000, 1);
    std::string response, error;
    EXPECT_EQ(Post("/slow", "", "x", response, error), 0);
    EXPECT_EQ(error, "network error 28");
}

TEST_F(HttpsTest, PostEndsAnAnswerOver64MiB) {
    std::string response, error;
    // 65 MiB is one MiB over the limit. The part already received is not handed out, and the
    // status is 0 even though the server had begun to answer.
    EXPECT_EQ(Post("/bytes/" + std::to_string(65 * 1024 * 1024), "", "x", response, error), 0);
    EXPECT_EQ(error, "the answer is too big");
    EXPECT_TRUE(response.empty());
}

TEST_F(HttpsTest, PostReturnsWhatArrivedWhenTheAnswerIsCut) {
    std::string response, error;
    // A cut connection is no error for POST once a status has arrived: the caller gets 200 and a
    // short body, and must notice the loss from the content. GET reports the same path as "the
    // connection was lost".
    EXPECT_EQ(Post("/cut", "", "x", response, error), 200);
    EXPECT_EQ(response, "0123456789");
    EXPECT_TRUE(error.empty());
}

TEST_F(HttpsTest, PlainPostToThisComputerIsAllowed) {
    // With no certificates the server speaks plain http.
    TestServer plain(nullptr);
    ASSERT_NE(plain.Port(), 0);
    std::string response, error;
    EXPECT_EQ(HttpsPost("localhost", plain.Port(), "/echo", "", "hi", response, error, false), 200) << error;
}

// A sink that keeps every piece.
struct Collect {
    std::string bytes;
    int calls = 0;
    // The returned function holds a pointer to this object, so the Collect must stay alive and in
    // place until the request ends.
    HttpsSink Sink() {
        return [this](const unsigned char* b, unsigned n) {
            bytes.append(reinterpret_cast<const char*>(b), n);
            ++calls;
            return true;
        };
    }
};

TEST_F(HttpsTest, GetStreamsPiecesInOrder) {
    const std::size_t n = 1000000;
    Collect c;
    std::string error;
    // The odd starting value shows that the length is really written.
    std::uint64_t length = 7;
    ASSERT_TRUE(HttpsGet(s_server->Url("/bytes/" + std::to_string(n)), c.Sink(), error, &length)) << error;
    EXPECT_EQ(length, n);
    ASSERT_EQ(c.bytes.size(), n);
    EXPECT_GT(c.calls, 1);
    bool inOrder = true;
    // The server sends bytes that count from 0 to 255 and start again, so byte 256 is 0. The cast
    // is needed because a signed char would turn 128 and above negative. The loop stops at the
    // first mismatch.
    for (std::size_t i = 0; i < n && inOrder; ++i) inOrder = static_cast<unsigned char>(c.bytes[i]) == i % 256;
    EXPECT_TRUE(inOrder);
}

TEST_F(HttpsTest, GetSendsUpdaterAgentAndNoCache) {
    Collect c;
    std::string error;
    ASSERT_TRUE(HttpsGet(s_server->Url("/echo?x=1"), c.Sink(), error)) << error;
    const QJsonObject echo = QJsonDocument::fromJson(QByteArray::fromStdString(c.bytes)).object();
    EXPECT_EQ(echo["path"].toString(), "/echo?x=1");
    EXPECT_EQ(echo["headers"].toObject()["user-agent"].toString(), "OrvoCAD-Updater");
    EXPECT_EQ(echo["headers"].toObject()["cache-control"].toString(), "no-cache");
}

TEST_F(HttpsTest, GetOfAnErrorStatusKeepsLengthAndSkipsTheSink) {
    Collect c;
    std::string error;
    std::uint64_t length = 0;
    // The body of an error page never reaches the sink, so a caller can't store it as the wanted
    // data, but its length is still reported.
    EXPECT_FALSE(HttpsGet(s_server->Url("/status/404"), c.Sink(), error, &length));
    EXPECT_EQ(error, "the server answered 404");
    EXPECT_EQ(length, 8u); // "page 404"
    EXPECT_EQ(c.calls, 0);
}

TEST_F(HttpsTest, GetOfAnEmptyBodySucceedsWithoutTheSink) {
    Collect c;
    std::string error;
    EXPECT_TRUE(HttpsGet(s_server->Url("/empty"), c.Sink(), error)) << error;
    EXPECT_EQ(c.calls, 0);
    EXPECT_TRUE(error.empty());
}

TEST_F(HttpsTest, GetSinkRefusalKeepsTheSinksText) {
    std::string error;
    // The sink writes to the same string that is passed to HttpsGet. Text found there after a
    // refusal is kept; if it is empty, "stopped" is filled in, as the second half shows.
    const HttpsSink cancel = [&error](const unsigned char*, unsigned) {
        error = "cancelled";
        return false;
    };
    EXPECT_FALSE(HttpsGet(s_server->Url("/bytes/1000"), cancel, error));
    EXPECT_EQ(error, "cancelled");

    error.clear();
    const HttpsSink refuse = [](const unsigned char*, unsigned) { return false; };
    EXPECT_FALSE(HttpsGet(s_server->Url("/bytes/1000"), refuse, error));
    EXPECT_EQ(error, "stopped");
}

TEST_F(HttpsTest, GetFollowsHttpsRedirectsOnly) {
    Collect c;
    std::string error;
    EXPECT_TRUE(HttpsGet(s_server->Url("/redirect"), c.Sink(), error)) << error;
    // The quoted method name comes from the echo page, which proves that the redirect was followed
    // and the request remained a GET.
    EXPECT_NE(c.bytes.find("\"GET\""), std::string::npos);

    Collect refused;
    error.clear();
    // A redirect from https to http is not followed, and the 302 itself becomes the error. An
    // endless chain of redirects ends the same way.
    EXPECT_FALSE(HttpsGet(s_server->Url("/redirect-http"), refused.Sink(), error));
    EXPECT_EQ(error, "the server answered 302");
    EXPECT_EQ(refused.calls, 0);

    error.clear();
    EXPECT_FALSE(HttpsGet(s_server->Url("/redirect-loop"), refused.Sink(), error));
    EXPECT_EQ(error, "the server answered 302");
}

TEST_F(HttpsTest, GetFailures) {
    struct Case {
        // Some addresses are built at run time, so the case must own its text; a plain pointer
        // would dangle once the temporary is gone.
        std::string address;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"", "bad address"},
        {"ftp://127.0.0.1/latest.json", "bad address"},
        {"http://example.com/latest.json", "bad address"},
        {"https://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x", "no connection"},
        {"https://no-such-host.invalid/latest.json", "no connection"},
        {s_server->Url("/cut"), "the connection was lost"},
    };
    for (const Case& c : cases) {
        Collect sink;
        std::string error;
        EXPECT_FALSE(HttpsGet(c.address, sink.Sink(), error)) << c.address;
        EXPECT_EQ(error, c.error) << c.address;
    }
    // This comes after the loop because the "/cut" case needs the server's certificate to be
    // accepted.
    HttpsTesting::TrustCaFile(s_certs->OtherCaFile());
    Collect sink;
    std::string error;
    EXPECT_FALSE(HttpsGet(s_server->Url("/echo"), sink.Sink(), error));
    EXPECT_EQ(error, "the server's certificate could not be verified");
}

TEST_F(HttpsTest, GetOverPlainHttpOnThisComputer) {
    TestServer plain(nullptr);
    ASSERT_NE(plain.Port(), 0);
    Collect c;
    std::string error;
    EXPECT_TRUE(HttpsGet(plain.Url("/echo"), c.Sink(), error)) << error;
}

TEST_F(HttpsTest, AbortStopsRequests) {
    // The switch stays on until it is turned off, so it stops both requests below, not just one.
    HttpsAbortAll(true);
    std::string response, error;
    EXPECT_EQ(Post("/echo", "", "x", response, error), 0);
    Collect c;
    std::string getError;
    EXPECT_FALSE(HttpsGet(s_server->Url("/echo"), c.Sink(), getError));
    // Turned off before the last check, since a switch left on would make the requests of later
    // tests fail.
    HttpsAbortAll(false);
    EXPECT_EQ(getError, "stopped");
}

} // namespace
