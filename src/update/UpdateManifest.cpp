/*
 * Turns the text of latest.json into a checked UpdateManifest and orders version texts.
 * ParseUpdateManifest reads the fields, runs them through the version, digest and address checks,
 * and fills out only after the last check, so a failure leaves no half-written record.
 * DownloadUpdate calls IsValidVersionText as well, and relies on the digest having been
 * lower-cased here.
 */
#include "update/UpdateManifest.h"

#include "scripting/JsonValue.h"

#include <cctype>
#include <cstdlib>

#ifndef ORVOCAD_VERSION
// Used when the build gives no version; CompareVersions ranks it below "0.0.1".
#define ORVOCAD_VERSION "0.0.0"
#endif

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool IsValidVersionText(const std::string& text) {
    // With the first and last characters known not to be dots, only doubled dots and foreign
    // characters are left to find: "1.2.3" passes, "1..2" stops at index 1.
    if (text.empty() || text.size() > 32 || text.front() == '.' || text.back() == '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (text[i + 1] == '.') return false; // the last is no dot, so i + 1 is inside
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool IsLocalHttpUrl(const std::string& url) {
    // Each prefix ends in ':' or '/', so a longer host name that merely begins with localhost does
    // not match.
    for (const char* prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (StartsWith(url, prefix)) return true;
    return false;
}

bool ParseUpdateManifest(const std::string& text, UpdateManifest& out, std::string& error, bool allowLocal) {
    JsonValue root;
    if (!JsonValue::Parse(text, root) || root.type != JsonValue::kObject) {
        error = "latest.json is not JSON";
        return false;
    }
    const std::string version = root.GetString("version", "");
    const std::string url = root.GetString("url", "");
    std::string sha256 = root.GetString("sha256", "");
    const std::string minimum = root.GetString("minimum_version", "");
    if (!IsValidVersionText(version)) {
        error = "latest.json has no valid \"version\"";
        return false;
    }
    if (!minimum.empty() && !IsValidVersionText(minimum)) {
        error = "latest.json has a bad \"minimum_version\"";
        return false;
    }
    bool hex = sha256.size() == 64;
    // Lower-cases in place while checking; one bad character clears hex for good, and a wrong
    // length has cleared it already.
    for (char& c : sha256) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        hex &= (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    }
    if (!hex) {
        error = "latest.json has no valid \"sha256\"";
        return false;
    }
    if (!StartsWith(url, "https://") && !(allowLocal && IsLocalHttpUrl(url))) {
        error = "latest.json's \"url\" is not https";
        return false;
    }
    out.version = Utf8ToCString(version);
    out.minimumVersion = Utf8ToCString(minimum);
    out.url = url;
    out.sha256 = sha256;
    out.date = Utf8ToCString(root.GetString("date", ""));
    out.notes = Utf8ToCString(root.GetString("notes", ""));
    return true;
}

int CompareVersions(const std::string& a, const std::string& b) {
    // A read position per text; -1 once past its last component.
    long long pos[2] = {0, 0};
    const std::string* texts[2] = {&a, &b};
    for (int round = 0; round < 8; ++round) {
        unsigned long component[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const std::string& text = *texts[k];
            if (pos[k] < 0 || std::size_t(pos[k]) >= text.size()) {
                pos[k] = -1;
                continue;
            }
            // strtoul stops at the dot, so components compare as numbers: "1.10" is newer than
            // "1.9" because 10 > 9. A text that has ended keeps 0, which makes "1.2" equal to
            // "1.2.0".
            component[k] = std::strtoul(text.c_str() + pos[k], nullptr, 10);
            const std::size_t dot = text.find('.', std::size_t(pos[k]));
            pos[k] = dot == std::string::npos ? -1 : static_cast<long long>(dot + 1);
        }
        if (component[0] != component[1]) return component[0] < component[1] ? -1 : 1;
        if (pos[0] < 0 && pos[1] < 0) break;
    }
    return 0;
}

std::string InstalledVersion() {
    return ORVOCAD_VERSION;
}
