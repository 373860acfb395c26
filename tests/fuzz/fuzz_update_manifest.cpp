// An update manifest as the check reads it. The first byte says whether
// local addresses are allowed.
//
// What must hold: a refused manifest leaves the record as it was and gives
// one of the five texts; an accepted one has valid versions, a digest of 64
// lower-case digits and an address the rules take, and its version compares
// equal to itself and consistently with the running copy's.

#include "fuzz/fuzz_check.h"
#include "update/UpdateManifest.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool allowLocal = in.Byte() & 1;
    const std::vector<std::uint8_t> rest = in.RestBytes();
    const std::string text(rest.begin(), rest.end());
    UpdateManifest out;
    out.notes = "before";
    std::string error;
    if (!ParseUpdateManifest(text, out, error, allowLocal)) {
        FUZZ_CHECK(out.notes == "before" && out.version.empty());
        FUZZ_CHECK(error.rfind("latest.json", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(IsValidVersionText(out.version));
    FUZZ_CHECK(out.minimumVersion.empty() || IsValidVersionText(out.minimumVersion));
    FUZZ_CHECK(out.sha256.size() == 64);
    for (char c : out.sha256)
        FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    FUZZ_CHECK(out.url.rfind("https://", 0) == 0 || (allowLocal && IsLocalHttpUrl(out.url)));
    FUZZ_CHECK(CompareVersions(out.version, out.version) == 0);
    const std::string installed = InstalledVersion();
    FUZZ_CHECK(CompareVersions(out.version, installed) == -CompareVersions(installed, out.version));
    return 0;
}
