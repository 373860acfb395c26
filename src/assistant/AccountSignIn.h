#pragma once
// The relay provider's account. The user signs in once in the web browser:
// an authorization code with a PKCE challenge (S256) and a state check, whose
// answer reaches a one-shot listener on 127.0.0.1 and is exchanged for tokens
// with JSON requests to the relay's "/api/app/token". The tokens live in the
// secret store (keyring or private file), their expiry in the "accounts"
// object of ai_settings.json; the access token is renewed with the refresh
// token within 120 s of its expiry. Texts are UTF-8; provider is the lower-case
// provider name, which keys its account.

#include "scripting/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// The whole browser sign-in: true when tokens were stored. Blocks up to 300 s
// while the user signs in, plus the token request.
bool SignInWithBrowser(const std::string& provider, std::string& error);
// A usable access token, refreshed when needed; empty when there is none
// (error set only when a refresh failed).
std::string GetAccountToken(const std::string& provider, std::string& error);
// The account holds a refresh token, or an access token that has not expired.
bool HasAccount(const std::string& provider);
// Makes the next GetAccountToken refresh (after the relay answered 401).
void ExpireAccountToken(const std::string& provider);
// Forgets the provider's account and its tokens.
void SignOutAccount(const std::string& provider);
// Held by GetAccountToken for its whole run; taken before AiSettingsMutex.
std::mutex& AccountTokenMutex();

// The parts of the sign-in.
std::string RelaySiteAddress(const std::string& provider);
// The account object with its tokens, or an empty object.
JsonValue ReadAccount(const std::string& provider);
void StoreAccountTokens(const std::string& provider, const JsonValue& answer);
bool RefreshAccountToken(const std::string& provider, const std::string& refreshToken, JsonValue& answer,
                         std::string& error, bool& rejected);
bool PostRelayJson(const std::string& site, const std::string& path, const JsonValue& body, JsonValue& answer,
                   std::string& error, int* status = nullptr);
bool IsRejectionStatus(int status);
// SHA-256 of the machine's id (else "pc:" + the host name), base64url: 43 characters.
std::string DeviceId();
std::string Base64UrlEncode(const unsigned char* bytes, std::size_t length);
std::string RandomBase64Url(std::size_t byteCount);
std::string Sha256Base64Url(const std::string& text);
std::string UrlEncode(const std::string& text);
std::string UrlDecode(const std::string& text);
std::string QueryParam(const std::string& query, const std::string& name);

// What the listener makes of the bytes one connection sent.
struct SignInRequest {
    enum class Kind {
        NotFound,  // anything else: 404, the wait goes on
        Code,      // a callback with the right state and a code
        Cancelled, // a callback with "error": the sign-in ends
        TooLarge,  // no request line within 8 KiB: 400
    };
    Kind kind = Kind::NotFound;
    std::string value; // the code, or the "error" value
};
SignInRequest ReadSignInRequest(const std::string& received, const std::string& state);
// The full answer the listener sends for it.
std::string SignInAnswer(SignInRequest::Kind kind);

// For tests: the clocks the sign-in reads (null: the real ones), a
// monotonic one in milliseconds and the time in seconds since 1970.
namespace AccountSignInTesting {
void SetClocks(std::function<std::int64_t()> monotonicMs, std::function<std::int64_t()> nowSeconds);
} // namespace AccountSignInTesting
