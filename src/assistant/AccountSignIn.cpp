/*
 * Signs the user in to an AI provider's website through the browser and keeps the access and
 * refresh tokens usable afterwards. SignInWithBrowser listens on a local port, opens the website's
 * page, waits for the browser to come back with a code and trades that code for tokens.
 * GetAccountToken later hands out the stored access token, or renews it through
 * RefreshAccountToken shortly before it runs out. Tokens go to the secret store and the expiry
 * time to the AI settings, both under AiSettingsMutex. Where both locks are needed,
 * AccountTokenMutex is taken first.
 */
#include "assistant/AccountSignIn.h"

#include "assistant/AiConfig.h"
#include "platform/format.h"
#include "platform/https.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kTokenPath = "/api/app/token";
// Five minutes for the whole sign-in, five seconds for reading one connection's request.
constexpr std::int64_t kWaitMs = 300000;
constexpr std::int64_t kConnectionMs = 5000;
constexpr std::size_t kMaxRequestHead = 8 * 1024;
// Seconds of life an access token must have left to be handed out, so that it does not run out
// during the request it is used for.
constexpr std::int64_t kRefreshMargin = 120;

const char* const kSignedInPage =
    "<html><body style=\"font-family:Segoe UI,sans-serif;margin:48px\"><h2>Signed in</h2><p>You can close this tab "
    "and go back to OrvoCAD.</p></body></html>";
const char* const kCancelledPage =
    "<html><body style=\"font-family:Segoe UI,sans-serif;margin:48px\"><h2>Sign-in cancelled</h2></body></html>";

// Guards both replacement clocks. They are called with the lock held, so a replacement must not
// call SetClocks or read the time through this file's functions.
std::mutex g_clockMutex;
std::function<std::int64_t()> g_monotonicMs; // guarded by g_clockMutex
std::function<std::int64_t()> g_nowSeconds;

// For timeouts: the steady clock does not jump when the computer's time is set.
std::int64_t MonotonicMs() {
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_monotonicMs) return g_monotonicMs();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// For expiry times, which are stored and compared in later runs and so need the wall clock.
std::int64_t NowSeconds() {
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_nowSeconds) return g_nowSeconds();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A whole number of seconds from a JSON number, kept within a century so
// that hostile values stay sane.
std::int64_t WholeSeconds(double value, std::int64_t fallback) {
    // NaN and infinity have no whole number, and casting a double beyond the integer's range is
    // undefined, hence the checks before the cast. Fractions are cut: 3599.9 gives 3599.
    if (!std::isfinite(value)) return fallback;
    // About 3.16 billion seconds. Stored expiry times pass through here as well, and present-day
    // Unix times of some 1.7 billion fit below it.
    constexpr double kLimit = 100.0 * 366 * 24 * 3600;
    if (value > kLimit) value = kLimit;
    if (value < -kLimit) value = -kLimit;
    return static_cast<std::int64_t>(value);
}

std::string HostName() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? std::string("computer") : host.toStdString();
}

std::string ComputeDeviceId() {
    std::string machine = QSysInfo::machineUniqueId().toStdString();
    // Without a machine id the host's name identifies the computer, so renaming the computer then
    // changes the device id.
    if (machine.empty()) machine = "pc:" + HostName();
    return Sha256Base64Url(machine);
}

// Closes a socket descriptor when the holder goes.
struct Socket {
    // The value -1 means no socket. The struct must not be copied, as both copies would close the
    // same descriptor.
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Listens on 127.0.0.1 on a port the system picks; false when that fails.
bool OpenListener(Socket& listener, int& port) {
    listener.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener.fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Bound to the loopback address, so other computers cannot connect to the port.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Port 0 lets the system choose; getsockname then writes the chosen port into the address.
    // After a failure the descriptor is closed by its holder.
    if (::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.fd, 4) != 0 ||
        ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port = ntohs(address.sin_port);
    return port != 0;
}

// Reads one connection's request line (within 5 s and 8 KiB), answers it and
// closes it. Returns what the request was.
SignInRequest ServeConnection(int fd, const std::string& state) {
    std::string received;
    const std::int64_t until = MonotonicMs() + kConnectionMs;
    char piece[2048];
    // Ends at the first line break, past the size limit, at the time limit, or when the browser
    // closes or fails. Whatever has arrived by then is judged by ReadSignInRequest, so an
    // incomplete request still gets an answer.
    while (received.find("\r\n") == std::string::npos && received.size() <= kMaxRequestHead) {
        const std::int64_t left = until - MonotonicMs();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        received.append(piece, static_cast<std::size_t>(n));
    }
    const SignInRequest request = ReadSignInRequest(received, state);
    const std::string answer = SignInAnswer(request.kind);
    std::size_t sent = 0;
    while (sent < answer.size()) {
        // One send may take just part of the answer, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a connection the browser has closed into an error instead of a signal
        // that would end the program.
        const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    // Read what else the browser sent before closing, so that it gets the
    // page rather than a reset.
    ::shutdown(fd, SHUT_WR);
    // Lasts half a second at most and ends sooner when the browser closes its side. The descriptor
    // itself is closed by the caller's holder.
    const std::int64_t drainUntil = MonotonicMs() + 500;
    while (MonotonicMs() < drainUntil) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (::recv(fd, piece, sizeof piece, 0) <= 0) break;
    }
    return request;
}

void OpenInBrowser(const std::string& url) {
    // With this variable set, the address is written to the named file and no browser opens, even
    // if the file cannot be written.
    if (const char* file = std::getenv("ORVOCAD_SIGNIN_URL_FILE"); file && *file) {
        if (FILE* f = std::fopen(file, "wb")) {
            std::fwrite(url.data(), 1, url.size(), f);
            std::fclose(f);
        }
        return;
    }
    const QUrl address(QString::fromStdString(url));
    QCoreApplication* app = QCoreApplication::instance();
    // The desktop services belong on the application's main thread. A call from another thread is
    // queued there, and this function returns before the browser has opened.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [address] { QDesktopServices::openUrl(address); }, Qt::QueuedConnection);
    } else {
        QDesktopServices::openUrl(address);
    }
}

// A missing token and one that is not a string both read as empty.
std::string TokenOf(const JsonValue& answer, const char* name) {
    const JsonValue* token = answer.Find(name);
    return token && token->type == JsonValue::kString ? token->text : std::string();
}

} // namespace

std::mutex& AccountTokenMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string RelaySiteAddress(const std::string& provider) {
    // The general "site" setting wins over the provider's own.
    std::string site;
    GetAiSetting(site, "site");
    if (site.empty()) GetProviderSetting(site, provider, "site");
    // Trailing slashes go, those of a bare scheme stay.
    while (!site.empty() && site.back() == '/' && !(site.size() >= 3 && site.compare(site.size() - 3, 3, "://") == 0))
        site.pop_back();
    return site;
}

// Blocks its thread until the browser answers, the thread is asked to stop or five minutes pass.
// The tokens are stored before it returns true.
bool SignInWithBrowser(const std::string& provider, std::string& error) {
    const std::string site = RelaySiteAddress(provider);
    if (site.empty()) {
        error = "no website address for sign-in (\"site\" in ai_providers.json)";
        return false;
    }
    // The page goes to the browser over https only (http only on this computer).
    std::string host;
    int sitePort = 0;
    bool secure = true;
    SplitUrl(site, host, sitePort, secure);
    if (!secure && !IsLoopbackHost(host)) {
        error = "refusing to sign in over plain http";
        return false;
    }
    // An address without a scheme gets https.
    const std::string pageBase = site.rfind("https://", 0) == 0 || site.rfind("http://", 0) == 0 ? site
                                                                                                : "https://" + site;
    Socket listener;
    int port = 0;
    if (!OpenListener(listener, port)) {
        error = "could not open a local port for the sign-in";
        return false;
    }
    // The same text goes into the page's address and into the token request below, so that the
    // website can compare the two.
    const std::string redirect = Format("http://127.0.0.1:%d/callback", port);
    // The verifier stays in the program until the code is exchanged; the browser sees just its
    // SHA-256 hash, the challenge. Someone who picks up the code alone cannot show the matching
    // verifier. The 32 random bytes make 43 characters, the 16 of the state 22.
    const std::string verifier = RandomBase64Url(32);
    const std::string state = RandomBase64Url(16);
    const std::string challenge = Sha256Base64Url(verifier);
    OpenInBrowser(pageBase + "/app/signin?redirect_uri=" + UrlEncode(redirect) + "&state=" + state +
                  "&code_challenge=" + challenge + "&code_challenge_method=S256" +
                  "&device_name=" + UrlEncode("OrvoCAD on " + HostName()));

    std::string code;
    bool cancelled = false;
    const std::int64_t deadline = MonotonicMs() + kWaitMs;
    // Requests that are neither a code nor a cancellation, such as a browser asking for an icon,
    // are answered and the wait goes on.
    while (code.empty() && !cancelled && MonotonicMs() < deadline) {
        if (HttpsThreadStopRequested()) {
            error = "stopped";
            cancelled = true;
            break;
        }
        pollfd p{listener.fd, POLLIN, 0};
        // Waits a second at most, so that a stop request is noticed soon even when nobody
        // connects.
        const int ready = ::poll(&p, 1, 1000);
        if (ready <= 0) continue;
        Socket connection;
        connection.fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection.fd < 0) continue;
        const SignInRequest request = ServeConnection(connection.fd, state);
        if (request.kind == SignInRequest::Kind::Code) {
            code = request.value;
        } else if (request.kind == SignInRequest::Kind::Cancelled) {
            error = "sign-in cancelled (" + request.value + ")";
            cancelled = true;
        }
    }
    ::close(listener.fd);
    // The holder's destructor would otherwise close the number a second time, when it may already
    // belong to another file or socket.
    listener.fd = -1;
    if (code.empty()) {
        // A stop or a cancellation has already put its own reason in error.
        if (error.empty()) error = "no answer from the sign-in page (timed out)";
        return false;
    }

    // The code is worth nothing by itself: this request trades it, together with the verifier, for
    // the tokens.
    JsonValue body = JsonValue::MakeObject();
    body.Set("code", JsonValue::FromString(code));
    body.Set("code_verifier", JsonValue::FromString(verifier));
    body.Set("redirect_uri", JsonValue::FromString(redirect));
    body.Set("device_id", JsonValue::FromString(DeviceId()));
    JsonValue answer;
    if (!PostRelayJson(site, kTokenPath, body, answer, error)) return false;
    if (TokenOf(answer, "access_token").empty()) {
        error = "the website gave no token";
        return false;
    }
    StoreAccountTokens(provider, answer);
    return true;
}

std::string GetAccountToken(const std::string& provider, std::string& error) {
    // Held during the refresh as well. A second thread waits here and then finds the new token
    // stored, instead of sending the same refresh token again. The mutex is not recursive, so a
    // caller must not hold it already.
    std::lock_guard<std::mutex> lock(AccountTokenMutex());
    const JsonValue account = ReadAccount(provider);
    const std::string access = account.GetString("access_token", "");
    const std::string refresh = account.GetString("refresh_token", "");
    const std::int64_t expiresAt = WholeSeconds(account.GetNumber("expires_at", 0), 0);
    // With 130 seconds left the token is returned; with exactly 120 it is renewed. A missing
    // expiry time reads as 0 and also leads to a renewal.
    if (!access.empty() && expiresAt - NowSeconds() > kRefreshMargin) return access;
    // Nothing to renew with: the result is empty and error stays as it was, which tells this case
    // from a failed refresh.
    if (refresh.empty()) return std::string();
    JsonValue answer;
    bool rejected = false;
    if (RefreshAccountToken(provider, refresh, answer, error, rejected)) return TokenOf(answer, "access_token");
    // After a rejection the account is already signed out, and the website's own message is passed
    // on without the prefix.
    if (!rejected) error = "AI needs the internet: " + error;
    return std::string();
}

// Answers from stored data without asking the website. A refresh token counts whatever its age,
// since its validity shows when it is used.
bool HasAccount(const std::string& provider) {
    const JsonValue account = ReadAccount(provider);
    if (!account.GetString("refresh_token", "").empty()) return true;
    // An access token alone counts only while it can still be used.
    return !account.GetString("access_token", "").empty() &&
           WholeSeconds(account.GetNumber("expires_at", 0), 0) - NowSeconds() > kRefreshMargin;
}

JsonValue ReadAccount(const std::string& provider) {
    std::lock_guard<std::recursive_mutex> lock(AiSettingsMutex());
    JsonValue settings;
    LoadAiSettings(settings);
    const JsonValue* accounts = settings.Find("accounts");
    const JsonValue* stored = accounts && accounts->type == JsonValue::kObject ? accounts->Find(provider) : nullptr;
    // A missing or malformed entry becomes an empty object, so callers can read members without
    // checking the type.
    JsonValue account = stored && stored->type == JsonValue::kObject ? *stored : JsonValue::MakeObject();
    // The tokens are in the secret store (an older file may still hold them).
    for (const char* kind : {kAiSecretAccessToken, kAiSecretRefreshToken}) {
        // A token from the secret store replaces one found in the settings; the kind doubles as
        // the member's name.
        const std::string token = LoadAiSecret(provider, kind);
        if (!token.empty()) account.Set(kind, JsonValue::FromString(token));
    }
    return account;
}

void StoreAccountTokens(const std::string& provider, const JsonValue& answer) {
    // Loading, changing and saving happen under one lock, or a change made by another thread in
    // between would be lost.
    std::lock_guard<std::recursive_mutex> lock(AiSettingsMutex());
    StoreAiSecret(provider, kAiSecretAccessToken, TokenOf(answer, "access_token"));
    const std::string refresh = TokenOf(answer, "refresh_token");
    // A reply without a new refresh token keeps the stored one; overwriting it with nothing would
    // force a new sign-in at the next expiry.
    if (!refresh.empty()) StoreAiSecret(provider, kAiSecretRefreshToken, refresh);
    JsonValue settings;
    LoadAiSettings(settings);
    const JsonValue* old = settings.Find("accounts");
    // The existing entries are copied and put back, so that other providers' accounts and further
    // members of this one survive.
    JsonValue accounts = old && old->type == JsonValue::kObject ? *old : JsonValue::MakeObject();
    const JsonValue* oldAccount = accounts.Find(provider);
    JsonValue account = oldAccount && oldAccount->type == JsonValue::kObject ? *oldAccount : JsonValue::MakeObject();
    // The reply gives a lifetime, the settings keep a point in time: 3600 received at 1000 is
    // stored as 4600. A reply without a lifetime counts as one hour.
    const std::int64_t expiresIn = WholeSeconds(answer.GetNumber("expires_in", 3600), 3600);
    account.Set("expires_at", JsonValue::FromDouble(static_cast<double>(NowSeconds() + expiresIn)));
    accounts.Set(provider, account);
    settings.Set("accounts", accounts);
    SaveAiSettings(settings);
}

void ExpireAccountToken(const std::string& provider) {
    std::lock_guard<std::recursive_mutex> lock(AiSettingsMutex());
    JsonValue settings;
    LoadAiSettings(settings);
    JsonValue* accounts = settings.Find("accounts");
    if (!accounts || accounts->type != JsonValue::kObject) return;
    JsonValue* account = accounts->Find(provider);
    if (!account) return;
    // The tokens stay in place; an expiry of 0 makes the next GetAccountToken renew them.
    account->Set("expires_at", JsonValue::FromInt(0));
    SaveAiSettings(settings);
}

void SignOutAccount(const std::string& provider) {
    std::lock_guard<std::recursive_mutex> lock(AiSettingsMutex());
    JsonValue settings;
    LoadAiSettings(settings);
    const JsonValue* old = settings.Find("accounts");
    JsonValue accounts = JsonValue::MakeObject();
    if (old && old->type == JsonValue::kObject) {
        // Copies the other providers' accounts into a fresh object, leaving this one out.
        for (const auto& [name, account] : old->members) {
            if (name != provider) accounts.Set(name, account);
        }
    }
    settings.Set("accounts", accounts);
    SaveAiSettings(settings);
    // The secrets are kept apart from the settings, so dropping the account entry alone would
    // leave the tokens usable by ReadAccount.
    ForgetAiSecret(provider, kAiSecretAccessToken);
    ForgetAiSecret(provider, kAiSecretRefreshToken);
}

// Trades the refresh token for new tokens and stores them. GetAccountToken calls it with
// AccountTokenMutex held, so it must not take that lock itself.
bool RefreshAccountToken(const std::string& provider, const std::string& refreshToken, JsonValue& answer,
                         std::string& error, bool& rejected) {
    rejected = false;
    JsonValue body = JsonValue::MakeObject();
    body.Set("grant_type", JsonValue::FromText("refresh_token"));
    body.Set("refresh_token", JsonValue::FromString(refreshToken));
    body.Set("device_id", JsonValue::FromString(DeviceId()));
    int status = 0;
    const bool ok = PostRelayJson(RelaySiteAddress(provider), kTokenPath, body, answer, error, &status);
    if (ok && !TokenOf(answer, "access_token").empty()) {
        StoreAccountTokens(provider, answer);
        return true;
    }
    // A refused refresh token will not work later either, so the account is signed out. Other
    // failures, such as no connection or a 503, keep it for another try.
    if (IsRejectionStatus(status)) {
        rejected = true;
        SignOutAccount(provider);
    } else if (status == 0 && error.empty()) {
        error = "the OrvoCAD website could not be reached (offline?)";
    }
    return false;
}

bool PostRelayJson(const std::string& site, const std::string& path, const JsonValue& body, JsonValue& answer,
                   std::string& error, int* status) {
    // Set before the first return, so that a caller sees 0 when no request was made.
    if (status) *status = 0;
    std::string host;
    int port = 443;
    bool secure = true;
    SplitUrl(site, host, port, secure);
    if (host.empty()) {
        error = "no website address for sign-in";
        return false;
    }
    std::string response;
    const int code = HttpsPost(host, port, path, "Content-Type: application/json\r\nX-OrvoCAD-Client: 0.9\r\n",
                               body.Serialize(), response, error, secure);
    if (status) *status = code;
    answer = JsonValue();
    // Parsed whatever the status, because an error reply can carry its reason as JSON.
    const bool parsed = JsonValue::Parse(response, answer);
    if (code == 200 && parsed) return true;
    if (parsed) {
        // Three shapes of error are understood, in this order: an object with a message, a
        // separate "error_description", and a plain string.
        const JsonValue* e = answer.Find("error");
        if (e && e->type == JsonValue::kObject) {
            error = e->GetString("message", "");
        } else if (!answer.GetString("error_description", "").empty()) {
            error = answer.GetString("error_description", "");
        } else if (e && e->type == JsonValue::kString && !e->text.empty()) {
            error = e->text;
        }
    }
    // When no reason was found, the status is the message, as in "HTTP 503".
    if (error.empty()) error = Format("HTTP %d", code);
    return false;
}

// Statuses that mean the refresh token was refused. RefreshAccountToken signs the account out on
// them, so a passing trouble such as 429 or 500 must not be added.
bool IsRejectionStatus(int status) { return status == 400 || status == 401 || status == 403; }

std::string DeviceId() {
    static const std::string id = ComputeDeviceId(); // made once, other threads wait
    return id;
}

std::string Base64UrlEncode(const unsigned char* bytes, std::size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Four characters for three bytes, rounded up and without padding: 32 bytes need (128 + 2) / 3
    // = 43.
    out.reserve((length * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes make 24 bits, read as four groups of six: 77, 97, 110 give the indexes 19,
        // 22, 5, 46 and so "TWFu".
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One left-over byte gives two characters and two give three; the missing low bits are zero.
    // The single byte 255 becomes "_w". No "=" is added, so the text fits into an address as it
    // is.
    if (length - i == 1) {
        const unsigned v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (length - i == 2) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::string RandomBase64Url(std::size_t byteCount) {
    // Rounded up to whole 32-bit words: 5 bytes take 2 words, and the spare bytes are dropped.
    std::vector<quint32> words((byteCount + 3) / 4);
    // The system generator draws on the operating system's random source; a seeded one could make
    // the state and the verifier predictable.
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    std::vector<unsigned char> bytes(byteCount);
    for (std::size_t i = 0; i < byteCount; ++i) bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    return Base64UrlEncode(bytes.data(), bytes.size());
}

std::string Sha256Base64Url(const std::string& text) {
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
    unsigned char bytes[32] = {};
    for (int i = 0; i < 32 && i < digest.size(); ++i) bytes[i] = static_cast<unsigned char>(digest[i]);
    return Base64UrlEncode(bytes, sizeof bytes);
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Without the cast a byte above 127 could be negative and be printed with leading F
        // digits. As it is, the two UTF-8 bytes of "é" become "%C3%A9".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += c;
        } else {
            out += Format("%%%02X", u);
        }
    }
    return out;
}

std::string UrlDecode(const std::string& text) {
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape counts when two hex digits follow: "%41" gives "A", while "%zz" or a "%4" at
        // the end stays as written.
        const int hi = c == '%' && i + 2 < text.size() ? hex(text[i + 1]) : -1;
        const int lo = hi >= 0 ? hex(text[i + 2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>((hi << 4) | lo);
            // Skips the two digits, so decoded text is not read again: "%2B" gives a plus sign and
            // not a space.
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string QueryParam(const std::string& query, const std::string& name) {
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        // Split before decoding, so an encoded "&" or "=" stays part of its value: in
        // "a=1&code=x%26y" the value of "code" is "x&y". The first match wins; a name without "="
        // gives the same empty text as a missing one.
        const std::string piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (piece.substr(0, equals) == name)
            return equals == std::string::npos ? std::string() : UrlDecode(piece.substr(equals + 1));
        start = end + 1;
    }
    return std::string();
}

SignInRequest ReadSignInRequest(const std::string& received, const std::string& state) {
    SignInRequest request;
    const std::size_t lineEnd = received.find("\r\n");
    // Without a line break, everything received counts as the line's length.
    if ((lineEnd == std::string::npos ? received.size() : lineEnd) > kMaxRequestHead) {
        request.kind = SignInRequest::Kind::TooLarge;
        return request;
    }
    const std::string line = received.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    // The part between the first and the last space: "GET /callback?code=x HTTP/1.1" gives
    // "/callback?code=x". A line with fewer than two spaces has no target and is turned away
    // below.
    const std::string target = first == std::string::npos || first == last ? std::string()
                                                                           : line.substr(first + 1, last - first - 1);
    if (target.compare(0, 9, "/callback") != 0) return request;
    const std::size_t question = target.find('?');
    const std::string query = question == std::string::npos ? std::string() : target.substr(question + 1);
    // Only the page this sign-in opened knows the state: anything else,
    // a cancellation included, is turned away and the wait goes on.
    if (QueryParam(query, "state") != state) return request;
    // A code takes precedence if the query carries an error as well.
    const std::string code = QueryParam(query, "code");
    if (!code.empty()) {
        request.kind = SignInRequest::Kind::Code;
        request.value = code;
        return request;
    }
    const std::string error = QueryParam(query, "error");
    if (!error.empty()) {
        request.kind = SignInRequest::Kind::Cancelled;
        // Shown to the user: printable and short.
        for (char c : error) {
            // Control characters are dropped and the text stops at 200 bytes.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && request.value.size() < 200) request.value += c;
        }
    }
    return request;
}

std::string SignInAnswer(SignInRequest::Kind kind) {
    const auto page = [](const char* html) {
        const std::string text = html;
        // The length is counted in bytes from the page itself, so the browser knows where it ends
        // and the page texts can be edited freely.
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
               std::to_string(text.size()) + "\r\n\r\n" + text;
    };
    switch (kind) {
    case SignInRequest::Kind::Code: return page(kSignedInPage);
    case SignInRequest::Kind::Cancelled: return page(kCancelledPage);
    case SignInRequest::Kind::TooLarge: return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case SignInRequest::Kind::NotFound: break;
    }
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

namespace AccountSignInTesting {
// Replaces both clocks together under one lock; empty functions bring the system's clocks back.
void SetClocks(std::function<std::int64_t()> monotonicMs, std::function<std::int64_t()> nowSeconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_monotonicMs = std::move(monotonicMs);
    g_nowSeconds = std::move(nowSeconds);
}
} // namespace AccountSignInTesting
