/*
 * Checks account sign-in, first its text helpers alone and then whole sign-ins against a TLS relay
 * on this computer. In the whole sign-ins a worker thread runs SignInWithBrowser and writes the
 * page's address to a file. The test reads that file, plays the browser and sends the callback to
 * the listener's port. The thread then exchanges the code for tokens, and the test joins it before
 * it looks at the result, the settings file and the secret store. Time comes from two clocks held
 * in static atomics, so timeouts and expiry are reached by adding to a number. Answers scripted
 * for the relay must be queued before the request that is to meet them.
 */
#include "assistant/AccountSignIn.h"

#include "assistant/AiConfig.h"
#include "platform/https.h"
#include "support/local_servers.h"
#include "support/loopback_client.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A file that is missing or cannot be opened reads as an empty string. Start relies on this while
// it polls for the address file.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The result of Parse is dropped, so text that is not JSON is noticed only by the later checks on
// the value.
JsonValue Parsed(const std::string& text) {
    JsonValue v;
    JsonValue::Parse(text, v);
    return v;
}

// The names come in the order they stand in the object, so comparing the list also fixes the order
// of the members.
std::vector<std::string> Keys(const JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& m : object.members) keys.push_back(m.first);
    return keys;
}

TEST(AccountSignInHelpers, EncodingsAndDigests) {
    const auto b64 = [](const std::string& s) {
        return Base64UrlEncode(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    // No padding is written. "f" is 0x66, whose bits 011001 and 10 filled up to 100000 are 25 and
    // 32, which gives "Zg" without "==".
    EXPECT_EQ(b64(""), "");
    EXPECT_EQ(b64("f"), "Zg");
    EXPECT_EQ(b64("fo"), "Zm8");
    EXPECT_EQ(b64("foo"), "Zm9v");
    // These bytes reach both letters that differ from plain base64: 0xFB 0xFF splits into 62, 63
    // and 60, written as "-", "_" and "8".
    EXPECT_EQ(b64("\xfb\xff"), "-_8");
    // RFC 7636's own example of an S256 challenge.
    EXPECT_EQ(Sha256Base64Url("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // The length is the number of bits divided by 6, rounded up: 32 bytes are 256 bits and give 43
    // letters, 16 bytes are 128 bits and give 22.
    EXPECT_EQ(RandomBase64Url(32).size(), 43u);
    EXPECT_EQ(RandomBase64Url(16).size(), 22u);
    EXPECT_NE(RandomBase64Url(16), RandomBase64Url(16));
    // Unlike the random strings, the device id must be the same at each call, because the token
    // requests carry it.
    EXPECT_EQ(DeviceId().size(), 43u);
    EXPECT_EQ(DeviceId(), DeviceId());

    // Escapes are made per byte, so the two UTF-8 bytes of the last letter become two escapes.
    EXPECT_EQ(UrlEncode("aZ09-_.~ /:\xc3\xbc"), "aZ09-_.~%20%2F%3A%C3%BC");
    // A plus reads as a blank and %2B as a plus. An escape cut short, here "%4" at the end, stays
    // as it was typed.
    EXPECT_EQ(UrlDecode("%2B+x%41%4"), "+ xA%4");
    EXPECT_EQ(UrlDecode("%zz%"), "%zz%");
    // The first of two equal names wins, so "a" is 1. A name without "=", a name with nothing
    // after it and an absent name give the same empty string, so the caller cannot tell them
    // apart.
    const std::string query = "a=1&b=x%2By+z&a=2&flag&=e&c=";
    EXPECT_EQ(QueryParam(query, "a"), "1");
    EXPECT_EQ(QueryParam(query, "b"), "x+y z");
    EXPECT_EQ(QueryParam(query, "flag"), "");
    EXPECT_EQ(QueryParam(query, "c"), "");
    EXPECT_EQ(QueryParam(query, "d"), "");
    EXPECT_EQ(QueryParam("a%3D=1", "a="), ""); // keys are compared undecoded
    // These statuses mean that the website refused the account itself. RefreshFailures shows the
    // consequence: a 401 forgets the account, a 500 keeps it.
    EXPECT_TRUE(IsRejectionStatus(400) && IsRejectionStatus(401) && IsRejectionStatus(403));
    EXPECT_FALSE(IsRejectionStatus(404) || IsRejectionStatus(500) || IsRejectionStatus(0));
}

TEST(AccountSignInHelpers, RequestsTheListenerMeets) {
    using K = SignInRequest::Kind;
    // Each row is the raw text received so far and what it must be read as; the expected state is
    // "S" throughout. The last two rows show that size decides first: 9000 letters are too large
    // whether or not the request line is complete.
    const struct {
        std::string received;
        K kind;
        std::string value;
    } cases[] = {
        {"GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", K::NotFound, ""},
        {"GET /callback?state=S&code=c1 HTTP/1.1\r\n", K::Code, "c1"},
        {"GET /callbackxyz?code=c2&state=S HTTP/1.1\r\n", K::Code, "c2"}, // only 9 letters compared
        {"GET /callback?state=S&code=%2Bc+3 HTTP/1.1", K::Code, "+c 3"}, // no line end yet
        {"GET /callback?state=T&code=c1 HTTP/1.1\r\n", K::NotFound, ""},  // wrong state
        {"GET /callback?state=S&code= HTTP/1.1\r\n", K::NotFound, ""},    // empty code, no error
        {"GET /callback?error=access_denied&state=T HTTP/1.1\r\n", K::NotFound, ""}, // needs the state too
        {"GET /callback?error=access_denied HTTP/1.1\r\n", K::NotFound, ""},
        {"GET /callback?error=access%0D%0Adenied&state=S HTTP/1.1\r\n", K::Cancelled, "accessdenied"},
        {"GET /callback?state=S&state=T&code=c HTTP/1.1\r\n", K::Code, "c"}, // first value counts
        {"GET/callback?state=S&code=c\r\n", K::NotFound, ""},               // no blank: no target
        {"GET /callback?state=S&code=c\r\n", K::NotFound, ""},              // one blank: no target
        {"", K::NotFound, ""},
        {"GET /callback?state=S&code=" + std::string(9000, 'c'), K::TooLarge, ""},
        {"GET /callback?state=S&code=" + std::string(9000, 'c') + " HTTP/1.1\r\n", K::TooLarge, ""},
    };
    for (const auto& c : cases) {
        const SignInRequest r = ReadSignInRequest(c.received, "S");
        // Two rows hold 9000 letters, so a failure prints just the first 80.
        EXPECT_EQ(r.kind, c.kind) << c.received.substr(0, 80);
        EXPECT_EQ(r.value, c.value) << c.received.substr(0, 80);
    }
    for (K kind : {K::Code, K::Cancelled}) {
        const std::string answer = SignInAnswer(kind);
        // The body starts after the blank line, 4 characters past the match. The length starts 16
        // characters past the header's name, and stoul stops at the line end behind the digits.
        const std::size_t body = answer.find("\r\n\r\n") + 4;
        const std::size_t at = answer.find("Content-Length: ") + 16;
        EXPECT_EQ(std::stoul(answer.substr(at)), answer.size() - body);
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with this prefix. The checks below use the same form.
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", 0), 0u);
    }
    EXPECT_EQ(SignInAnswer(K::NotFound), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(SignInAnswer(K::TooLarge).rfind("HTTP/1.1 400 ", 0), 0u);
}

// The fake relay over TLS, the settings in a temporary folder, the sign-in
// page's address written to a file (the test is the browser), and clocks the
// test moves. The tokens go to the private file, or to the keyring when the
// tests run inside tests/tools/with_private_keyring.sh.
class SignInTest : public testing::Test {
protected:
    // One relay serves the whole suite, so its request count runs on from test to test and must be
    // compared as a difference.
    static void SetUpTestSuite() {
        s_certs = new TestCertificates();
        s_relay = new TestServer(s_certs);
    }
    static void TearDownTestSuite() {
        // The relay was given the certificates, so it goes first.
        delete s_relay;
        delete s_certs;
    }
    // Folders, trust and clocks must be in place before the site is stored, because SetAiSetting
    // writes into the folder set here. A skip leaves before any of that, yet TearDown still runs
    // after it.
    void SetUp() override {
        if (!s_certs->Ok() || s_relay->Port() == 0) GTEST_SKIP() << "openssl or python3 is missing";
        HttpsTesting::TrustCaFile(s_certs->CaFile());
        std::filesystem::create_directories(m_dir.Path() / "bin");
        AiConfigTesting::SetFolders(m_dir.File("bin"), Config());
        AiConfigTesting::ForgetProviders();
        setenv("ORVOCAD_SIGNIN_URL_FILE", UrlFile().c_str(), 1);
        // The counters are static and keep the last test's jumps, so they are set back here.
        s_skipMs = 0;
        // A fixed start lets the tests write expiry times as plain numbers: a token good for 3600
        // s expires at 1800003600.
        s_now = 1'800'000'000;
        // The first clock gives milliseconds for the waits. It keeps running in real time, with
        // s_skipMs added on top. The second gives seconds for token expiry and stands still until
        // a test moves it.
        AccountSignInTesting::SetClocks(
            [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count() +
                       s_skipMs.load();
            },
            [] { return s_now.load(); });
        // The slash at the end stays in the settings file but must not be doubled in the sign-in
        // page's address. The first sign-in test checks both.
        ASSERT_TRUE(SetAiSetting("site", Site() + "/"));
    }
    void TearDown() override {
        // The private keyring outlives the test.
        for (const char* provider : {"relay", "other", "b"}) {
            // Any new provider name that a test stores tokens for has to join this list, or its
            // secrets reach the next test.
            ForgetAiSecret(provider, kAiSecretAccessToken);
            ForgetAiSecret(provider, kAiSecretRefreshToken);
        }
        HttpsTesting::TrustCaFile("");
        AiConfigTesting::SetFolders("", "");
        AiConfigTesting::ForgetProviders();
        AccountSignInTesting::SetClocks(nullptr, nullptr);
        // The environment belongs to the whole process, so the variable would otherwise point
        // later tests into a deleted folder.
        unsetenv("ORVOCAD_SIGNIN_URL_FILE");
    }
    std::string Config() const { return m_dir.File("config"); }
    std::string UrlFile() const { return m_dir.File("signin-url.txt"); }
    std::string SettingsText() const { return ReadText(Config() + "/ai_settings.json"); }
    // There is no slash at the end, so the result serves as a prefix, and its length cuts a full
    // address down to its path.
    static std::string Site() { return "https://127.0.0.1:" + std::to_string(s_relay->Port()); }

    // The body arrives in pieces, and returning true asks for the next one. The error is dropped,
    // so a failed request shows up in the checks on the text.
    static std::string Get(const std::string& path) {
        std::string text, error;
        HttpsGet(s_relay->Url(path), [&text](const unsigned char* b, unsigned n) {
            text.append(reinterpret_cast<const char*>(b), n);
            return true;
        }, error);
        return text;
    }
    // Queues one answer for the token requests. With none queued the relay answers by itself, with
    // at-1 for a code and at-refreshed for a refresh.
    static void Script(int status, const std::string& body) {
        JsonValue s = JsonValue::MakeObject();
        s.Set("status", JsonValue::FromInt(status));
        s.Set("body", JsonValue::FromString(body));
        s.Set("path", JsonValue::FromText("/api/app/token"));
        std::string response, error;
        ASSERT_EQ(HttpsPost("127.0.0.1", s_relay->Port(), "/script", "", s.Serialize(), response, error, true), 200)
            << error;
    }
    static JsonValue LastTokenRequest() { return Parsed(Get("/last?path=/api/app/token")); }
    // The count covers the relay's whole life; take it before and after a step and compare.
    static int TokenRequests() { return static_cast<int>(LastTokenRequest().GetNumber("count", 0)); }

    // Starts a sign-in on its own thread and waits for the page's address.
    void Start() {
        // An address left from an earlier round would end the wait below at once, with the wrong
        // port and state.
        std::filesystem::remove(UrlFile());
        m_done = false;
        // m_done is atomic because tests look at it while the thread runs. m_ok is plain and is
        // read only after the join in Finish.
        m_thread = std::thread([this] {
            m_ok = SignInWithBrowser("relay", m_error);
            m_done = true;
        });
        // Waits at most 500 times 10 ms, about 5 s. If no address came, the searches below work on
        // empty text and leave m_port at 0.
        for (int i = 0; i < 500 && ReadText(UrlFile()).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_url = ReadText(UrlFile());
        const std::string query = m_url.substr(m_url.find('?') + 1);
        const std::string redirect = QueryParam(query, "redirect_uri");
        m_port = std::atoi(redirect.substr(redirect.rfind(':') + 1).c_str());
        m_state = QueryParam(query, "state");
    }
    // Each Start needs one Finish. Assigning to or destroying a std::thread that was not joined
    // ends the program.
    bool Finish() {
        m_thread.join();
        return m_ok;
    }
    // The browser: one request to the listener, its whole answer.
    std::string Browse(const std::string& target) {
        return LoopbackExchange(m_port, {"GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"}).text;
    }
    // The browser after the user signed in at the relay.
    std::string SignInAtTheRelay() {
        // Get wants a path on the relay, so the site is cut off the front. The relay's page is
        // JSON whose "callback" is the address a real browser would be sent to; just its path and
        // query go to the listener.
        const JsonValue page = Parsed(Get(m_url.substr(Site().size())));
        const std::string callback = page.GetString("callback", "");
        return Browse(callback.substr(callback.find("/callback")));
    }

    static TestCertificates* s_certs;
    static TestServer* s_relay;
    static std::atomic<std::int64_t> s_skipMs;
    static std::atomic<std::int64_t> s_now;
    TempFolder m_dir;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    bool m_ok = false;
    std::string m_error, m_url, m_state;
    int m_port = 0;
};
TestCertificates* SignInTest::s_certs = nullptr;
TestServer* SignInTest::s_relay = nullptr;
std::atomic<std::int64_t> SignInTest::s_skipMs{0};
std::atomic<std::int64_t> SignInTest::s_now{0};

TEST_F(SignInTest, TheBrowserSignsInAndTheTokensAreStored) {
    Start();
    ASSERT_NE(m_port, 0) << m_url;
    EXPECT_EQ(m_url.rfind(Site() + "/app/signin?redirect_uri=http%3A%2F%2F127.0.0.1%3A", 0), 0u) << m_url;
    EXPECT_NE(m_url.find("%2Fcallback&state=" + m_state + "&code_challenge="), std::string::npos);
    EXPECT_NE(m_url.find("&code_challenge_method=S256&device_name=OrvoCAD%20on%20"), std::string::npos);
    // 22 letters are 16 random bytes in base64url.
    EXPECT_EQ(m_state.size(), 22u);
    EXPECT_NE(m_url.back(), '\n'); // written without a line end

    // Other requests, wrong states and a silent client leave the wait going.
    EXPECT_EQ(Browse("/favicon.ico").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
    EXPECT_EQ(Browse("/callback?state=wrong&code=c").rfind("HTTP/1.1 404 ", 0), 0u);
    EXPECT_EQ(Browse("/callback?state=wrong&error=access_denied").rfind("HTTP/1.1 404 ", 0), 0u);
    // The state is right here, but an empty code is no answer either, so the listener goes on
    // waiting.
    EXPECT_EQ(Browse("/callback?state=" + m_state + "&code=").rfind("HTTP/1.1 404 ", 0), 0u);
    // This request never ends its line, so it can be refused only for its size.
    const LoopbackReply big = LoopbackExchange(m_port, {"GET /" + std::string(9000, 'x')});
    EXPECT_EQ(big.text.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u);
    {
        // Connects and sends nothing, as a browser's spare connection may do.
        const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(m_port));
        ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Gives the listener time to take the connection before the clock jumps, so that the jump
        // falls into this client's wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        s_skipMs += 6000; // the silent client's 5 s are up
        // An answer to the next client proves that the silent one no longer holds up the listener.
        // The 6 s jump is far below the 300 s allowed for the whole sign-in.
        const LoopbackReply after = LoopbackExchange(m_port, {"GET /x HTTP/1.1\r\n\r\n"});
        EXPECT_EQ(after.text.rfind("HTTP/1.1 404 ", 0), 0u);
        ::close(silent);
    }
    EXPECT_FALSE(m_done);

    const std::string page = SignInAtTheRelay();
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(page.find("<h2>Signed in</h2>"), std::string::npos);
    ASSERT_TRUE(Finish()) << m_error;

    // The exchange: the relay checked the verifier against the challenge.
    const JsonValue request = LastTokenRequest();
    // The relay reports the request body as a string inside its own JSON, so it is parsed a second
    // time.
    const JsonValue body = Parsed(request.GetString("body", ""));
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"code", "code_verifier", "redirect_uri", "device_id"}));
    EXPECT_EQ(body.GetString("device_id", ""), DeviceId());
    EXPECT_EQ(request.Find("headers")->GetString("x-orvocad-client", ""), "0.9");
    EXPECT_EQ(request.Find("headers")->GetString("content-type", ""), "application/json");
    EXPECT_EQ(request.GetString("path", ""), "/api/app/token");

    // The tokens are in the store; the settings hold only the expiry.
    EXPECT_EQ(SettingsText(), "{\"site\":\"" + Site() + "/\",\"accounts\":{\"relay\":{\"expires_at\":1800003600}}}");
    EXPECT_TRUE(HasAccount("relay"));
    std::string error;
    // The token still has 3600 s left, so it comes from the store without a refresh.
    EXPECT_EQ(GetAccountToken("relay", error), "at-1");
    EXPECT_EQ(error, "");
    EXPECT_EQ(LoadAiSecret("relay", kAiSecretRefreshToken), "rt-1");
}

TEST_F(SignInTest, CancellingAndTimingOutStoreNothing) {
    Start();
    const std::string page = Browse("/callback?error=access_denied&state=" + m_state);
    EXPECT_NE(page.find("<h2>Sign-in cancelled</h2>"), std::string::npos);
    EXPECT_FALSE(Finish());
    EXPECT_EQ(m_error, "sign-in cancelled (access_denied)");

    Start();
    m_error.clear();
    // Shows that the sign-in is really waiting before the clock is moved past the limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(m_done);
    // One millisecond over the five minutes that a sign-in waits.
    s_skipMs += 300'001;
    EXPECT_FALSE(Finish());
    EXPECT_EQ(m_error, "no answer from the sign-in page (timed out)");
    EXPECT_FALSE(HasAccount("relay"));
    EXPECT_EQ(SettingsText().find("accounts"), std::string::npos);
    EXPECT_EQ(LoadAiSecret("relay", kAiSecretAccessToken), "");
}

TEST_F(SignInTest, AFailedExchangeStoresNothing) {
    // The rows fix where the error text is taken from: the message inside "error", then
    // "error_description", then "error" itself as a string, and the HTTP status if none is there.
    // A 200 fails too when its access token is absent or not a string.
    const struct {
        int status;
        std::string body;
        std::string error;
    } cases[] = {
        {400, "{\"error\":{\"message\":\"the code has expired\"}}", "the code has expired"},
        {400, "{\"error\":\"invalid_grant\",\"error_description\":\"bad verifier\"}", "bad verifier"},
        {403, "{\"error\":\"invalid_grant\"}", "invalid_grant"},
        {500, "<html>oops</html>", "HTTP 500"},
        {502, "{\"error\":{}}", "HTTP 502"},
        {200, "{\"refresh_token\":\"r\"}", "the website gave no token"},
        {200, "{\"access_token\":7}", "the website gave no token"},
        {200, "not json", "HTTP 200"},
    };
    for (const auto& c : cases) {
        // The exchange follows the callback at once, so the answer must be queued before the
        // browser comes back.
        Script(c.status, c.body);
        Start();
        SignInAtTheRelay();
        m_error.clear();
        EXPECT_FALSE(Finish());
        EXPECT_EQ(m_error, c.error) << c.body;
    }
    EXPECT_FALSE(HasAccount("relay"));
    EXPECT_EQ(SettingsText().find("accounts"), std::string::npos);
}

TEST_F(SignInTest, TokensAreRefreshedWithin120Seconds) {
    // With the clock at 1,800,000,000 this token has 121 s left and is still handed out. One
    // second later 120 are left, and that already calls for a refresh.
    StoreAccountTokens("relay", Parsed("{\"access_token\":\"a1\",\"refresh_token\":\"r1\",\"expires_in\":121}"));
    const int before = TokenRequests();
    std::string error;
    EXPECT_EQ(GetAccountToken("relay", error), "a1");
    EXPECT_EQ(TokenRequests(), before);
    s_now += 1; // 120 s left
    Script(200, "{\"access_token\":\"a2\"}");
    EXPECT_EQ(GetAccountToken("relay", error), "a2");
    EXPECT_EQ(error, "");
    EXPECT_EQ(TokenRequests(), before + 1);
    const JsonValue body = Parsed(LastTokenRequest().GetString("body", ""));
    EXPECT_EQ(body.Serialize(),
              "{\"grant_type\":\"refresh_token\",\"refresh_token\":\"r1\",\"device_id\":\"" + DeviceId() + "\"}");
    // No refresh token in the answer: the stored one stays; no expires_in: an hour.
    EXPECT_EQ(LoadAiSecret("relay", kAiSecretRefreshToken), "r1");
    // The clock stands at 1,800,000,001 by now, so the new expiry is 1,800,003,601.
    EXPECT_EQ(ReadAccount("relay").GetNumber("expires_at", 0), static_cast<double>(s_now.load() + 3600));

    ExpireAccountToken("relay");
    // The default of -1 tells a stored 0 from a missing member: expiring keeps the account and
    // just sets its time to 0.
    EXPECT_EQ(ReadAccount("relay").GetNumber("expires_at", -1), 0.0);
    EXPECT_EQ(GetAccountToken("relay", error), "at-refreshed"); // the relay's own answer
}

TEST_F(SignInTest, RefreshFailures) {
    // A second account, to show at the end that a rejection removes only the one it was meant for.
    StoreAccountTokens("other", Parsed("{\"access_token\":\"o\",\"refresh_token\":\"ro\"}"));
    // A life of 0 s makes the token due at once, so every call below has to ask the relay.
    StoreAccountTokens("relay", Parsed("{\"access_token\":\"a1\",\"refresh_token\":\"r1\",\"expires_in\":0}"));
    std::string error;
    Script(500, "busy");
    EXPECT_EQ(GetAccountToken("relay", error), "");
    EXPECT_EQ(error, "AI needs the internet: HTTP 500");
    EXPECT_TRUE(HasAccount("relay")); // kept: a later call tries again

    // Nothing listens on this port, so the request fails without any HTTP status. That is treated
    // like the 500: the account stays.
    ASSERT_TRUE(SetAiSetting("site", "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort())));
    error.clear();
    EXPECT_EQ(GetAccountToken("relay", error), "");
    EXPECT_EQ(error.rfind("AI needs the internet: network error ", 0), 0u) << error;
    EXPECT_TRUE(HasAccount("relay"));
    ASSERT_TRUE(SetAiSetting("site", Site()));

    // A rejection forgets the account, so the next turn signs in anew.
    Script(401, "{\"error\":\"invalid_grant\"}");
    error.clear();
    EXPECT_EQ(GetAccountToken("relay", error), "");
    EXPECT_EQ(error, "invalid_grant");
    EXPECT_FALSE(HasAccount("relay"));
    EXPECT_EQ(LoadAiSecret("relay", kAiSecretRefreshToken), "");
    EXPECT_TRUE(HasAccount("other"));
    EXPECT_NE(SettingsText().find("\"accounts\":{\"other\":"), std::string::npos);
}

TEST_F(SignInTest, AccountsWithoutARefreshTokenAndSignOut) {
    // An expired access token without a refresh token counts as no account.
    StoreAccountTokens("relay", Parsed("{\"access_token\":\"a1\",\"expires_in\":600}"));
    EXPECT_TRUE(HasAccount("relay"));
    // 100 of the 600 s are left, which is inside the 120 s margin, so the token already counts as
    // expired.
    s_now += 500;
    EXPECT_FALSE(HasAccount("relay"));
    std::string error;
    // Having no account is not an error: the token and the error text are both empty.
    EXPECT_EQ(GetAccountToken("relay", error), "");
    EXPECT_EQ(error, "");

    // Expiring a provider without an account writes nothing; signing it out
    // rewrites the same settings.
    StoreAccountTokens("b", Parsed("{\"access_token\":\"b1\",\"refresh_token\":\"rb\"}"));
    const std::string settings = SettingsText();
    const auto written = std::filesystem::last_write_time(Config() + "/ai_settings.json");
    // Sets the times far enough apart that a rewrite would show in the file's time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ExpireAccountToken("nobody");
    EXPECT_EQ(std::filesystem::last_write_time(Config() + "/ai_settings.json"), written);
    SignOutAccount("nobody");
    EXPECT_EQ(SettingsText(), settings);
    SignOutAccount("relay");
    // The account b was stored at 1,800,000,500 without expires_in, so its hour ends at
    // 1,800,004,100.
    EXPECT_EQ(SettingsText(), "{\"site\":\"" + Site() + "/\",\"accounts\":{\"b\":{\"expires_at\":1800004100}}}");
    EXPECT_EQ(LoadAiSecret("relay", kAiSecretAccessToken), "");
    EXPECT_EQ(LoadAiSecret("b", kAiSecretAccessToken), "b1");
}

TEST_F(SignInTest, SiteAddresses) {
    // From the provider's record when the settings name none; a path part stays
    // in the page's address, the token requests go to the host's root.
    std::ofstream(m_dir.File("bin/ai_providers.json"))
        << "{\"providers\":[{\"name\":\"relay\",\"kind\":\"relay\",\"site\":\"" + Site() + "/eu//\"}]}";
    // The record was just written, so what was read before must be dropped. The unnamed stream
    // above closed the file at the end of its statement.
    AiConfigTesting::ForgetProviders();
    ASSERT_TRUE(SetAiSetting("site", ""));
    // Both slashes at the end of "/eu//" are cut.
    EXPECT_EQ(RelaySiteAddress("relay"), Site() + "/eu");
    Start();
    EXPECT_EQ(m_url.rfind(Site() + "/eu/app/signin?", 0), 0u) << m_url;
    // The relay serves its page at the root, so "/eu" is cut off along with the host.
    // SignInAtTheRelay cuts only the host and would not do here.
    const JsonValue page = Parsed(Get(m_url.substr((Site() + "/eu").size())));
    const std::string callback = page.GetString("callback", "");
    Browse(callback.substr(callback.find("/callback")));
    EXPECT_TRUE(Finish()) << m_error;
    EXPECT_EQ(LastTokenRequest().GetString("path", ""), "/api/app/token");

    // No site at all; a plain http site elsewhere than this computer.
    AiConfigTesting::ForgetProviders();
    std::filesystem::remove(m_dir.File("bin/ai_providers.json"));
    std::string error;
    // Called on the test's own thread, so it has to fail before it starts to wait for a browser.
    EXPECT_FALSE(SignInWithBrowser("relay", error));
    EXPECT_EQ(error, "no website address for sign-in (\"site\" in ai_providers.json)");
    ASSERT_TRUE(SetAiSetting("site", "http://relay.example.com"));
    error.clear();
    EXPECT_FALSE(SignInWithBrowser("relay", error));
    EXPECT_EQ(error, "refusing to sign in over plain http");
    ASSERT_TRUE(SetAiSetting("site", "https://"));
    // A bare scheme keeps its slashes; the missing host is noticed only when something is to be
    // sent.
    EXPECT_EQ(RelaySiteAddress("relay"), "https://");
    JsonValue answer;
    error.clear();
    EXPECT_FALSE(PostRelayJson(RelaySiteAddress("relay"), "/api/app/token", JsonValue::MakeObject(), answer, error));
    EXPECT_EQ(error, "no website address for sign-in");
}

} // namespace
