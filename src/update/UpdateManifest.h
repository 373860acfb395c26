#pragma once
// The update manifest "latest.json": its record, the checks every manifest
// passes, version texts, the running copy's version and how two versions
// compare. Plain functions without state, safe on any thread.

#include <string>

struct UpdateManifest {
    std::string version;         // Windows-1252
    std::string minimumVersion;  // empty, or a version text
    std::string url;             // the installer's address (UTF-8, as the network takes it)
    std::string sha256;          // 64 lower-case hexadecimal digits
    std::string date;            // kept; nothing shows it
    std::string notes;           // shown when the update is offered
};

// Reads the manifest's JSON text. False with one of the five error texts
// and out untouched when a check fails. allowLocal lets the installer's
// address be plain http on the loopback (the address came from the
// environment's override, for tests).
bool ParseUpdateManifest(const std::string& text, UpdateManifest& out, std::string& error, bool allowLocal);
// 1 to 32 characters of digits and single dots, neither first nor last.
bool IsValidVersionText(const std::string& text);
// Begins with "http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:"
// or "http://localhost/" (case-sensitive).
bool IsLocalHttpUrl(const std::string& url);
// -1 when a is older, 1 when newer, 0 when equal: dotted numbers compared
// component by component, missing ones 0, at most eight.
int CompareVersions(const std::string& a, const std::string& b);
// The running copy's version, major.minor.build as the build gives it.
std::string InstalledVersion();
