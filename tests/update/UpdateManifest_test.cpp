/*
 * Checks version texts, their comparison and the parsing of the update manifest. Manifest()
 * assembles a JSON text from the members a case wants to vary; ParseUpdateManifest reads it into a
 * record that was marked beforehand, so a refusal can be seen to leave that record alone. Tables
 * hold the cases, and the expected error tells which check refused the text.
 */
#include "update/UpdateManifest.h"

#include <gtest/gtest.h>

namespace {

// The parentheses matter: braces would make a string of two characters instead of 64 times 'a'.
const std::string kDigest(64, 'a');

// The version goes in without added quotes, so a case can pass the JSON number 2 as well as the
// string "2.0"; the other arguments are quoted here.
std::string Manifest(const std::string& version, const std::string& url, const std::string& sha,
                     const std::string& minimum = "") {
    return "{\"version\":" + version + ",\"url\":\"" + url + "\",\"sha256\":\"" + sha +
           "\",\"minimum_version\":\"" + minimum + "\",\"date\":\"2026-12-01\",\"notes\":\"Caf\xC3\xA9\"}";
}

} // namespace

TEST(UpdateVersionsTest, VersionTextsAndComparison) {
    struct {
        const char* text;
        bool valid;
    } texts[] = {{"2", true},     {"1.4", true},   {"1.4.10", true}, {"", false},      {".1", false},
                 {"1.", false},   {"1..2", false}, {"1.2a", false},  {"1.2-beta", false}};
    for (const auto& c : texts)
        EXPECT_EQ(IsValidVersionText(c.text), c.valid) << c.text;
    EXPECT_TRUE(IsValidVersionText(std::string(32, '1')));
    EXPECT_FALSE(IsValidVersionText(std::string(33, '1')));

    // Parts compare as numbers, so 1.10 is above 1.9, and a missing part counts as 0. The fourth
    // pair differs in its ninth part alone and is expected to be equal.
    struct {
        const char* a;
        const char* b;
        int result;
    } pairs[] = {{"1.2", "1.2.0", 0},
                 {"1.10", "1.9", 1},
                 {"1.9", "1.10", -1},
                 {"1.2.3.4.5.6.7.8.9", "1.2.3.4.5.6.7.8.1", 0},
                 {"0.0.0", "0.0.1", -1},
                 {"2", "10", -1}};
    for (const auto& c : pairs)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " " << c.b;
    EXPECT_TRUE(IsValidVersionText(InstalledVersion()));
}

TEST(UpdateManifestTest, ChecksEveryMemberAndLeavesTheRecordOnFailure) {
    const std::string https = "https://example.org/OrvoCAD-Setup-2.0.run";
    // The digest ending in g has the right length but is not hexadecimal. The bare localhost
    // address has neither port nor path and is refused even with allowLocal set.
    struct {
        std::string text;
        bool allowLocal;
        const char* error; // null: accepted
    } cases[] = {
        {Manifest("\"2.0\"", https, kDigest), false, nullptr},
        {Manifest("\"2.0\"", https, std::string(64, 'A')), false, nullptr},
        {"[1]", false, "latest.json is not JSON"},
        {"{\"version\":", false, "latest.json is not JSON"},
        {Manifest("2", https, kDigest), false, "latest.json has no valid \"version\""},
        {Manifest("\"2.0\"", https, kDigest, "1..0"), false, "latest.json has a bad \"minimum_version\""},
        {Manifest("\"2.0\"", https, std::string(63, 'a')), false, "latest.json has no valid \"sha256\""},
        {Manifest("\"2.0\"", https, std::string(65, 'a')), false, "latest.json has no valid \"sha256\""},
        {Manifest("\"2.0\"", https, std::string(63, 'a') + "g"), false, "latest.json has no valid \"sha256\""},
        {Manifest("\"2.0\"", "HTTPS://example.org/x", kDigest), false, "latest.json's \"url\" is not https"},
        {Manifest("\"2.0\"", "http://localhost:8080/x.run", kDigest), true, nullptr},
        {Manifest("\"2.0\"", "http://localhost:8080/x.run", kDigest), false, "latest.json's \"url\" is not https"},
        {Manifest("\"2.0\"", "http://localhost", kDigest), true, "latest.json's \"url\" is not https"},
        {Manifest("\"2.0\"", "http://example.org/x.run", kDigest), true, "latest.json's \"url\" is not https"},
    };
    for (const auto& c : cases) {
        UpdateManifest out;
        out.version = "untouched";
        std::string error;
        const bool ok = ParseUpdateManifest(c.text, out, error, c.allowLocal);
        EXPECT_EQ(ok, c.error == nullptr) << c.text;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.text;
            EXPECT_EQ(out.version, "untouched");
            EXPECT_TRUE(out.url.empty() && out.sha256.empty());
        } else {
            EXPECT_EQ(out.version, "2.0");
            // The second case passes 64 capital A's, so the digest must come out in lower case.
            EXPECT_EQ(out.sha256, kDigest);
            EXPECT_EQ(out.date, "2026-12-01");
            EXPECT_EQ(out.notes, "Caf\xE9"); // Windows-1252
        }
    }
    EXPECT_TRUE(IsLocalHttpUrl("http://127.0.0.1/x"));
    // Begins with the same characters as the local address above, so a plain prefix comparison
    // would let it through.
    EXPECT_FALSE(IsLocalHttpUrl("http://127.0.0.10/x"));
}
