// The installer's record "install.json" as the installed-copy test reads it.
//
// What must hold: a refused record leaves the outputs as they were; an
// accepted one names an absolute folder without a NUL, and reads the same
// again. The record's version is empty or a valid version text.

#include "fuzz/fuzz_check.h"
#include "update/UpdateCheck.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string version = InstallRecordVersion(text);
    FUZZ_CHECK(version.empty() || IsValidVersionText(version));
    bool perUser = true;
    std::string folder = "before";
    if (!ParseInstallRecord(text, perUser, folder)) {
        FUZZ_CHECK(perUser && folder == "before");
        return 0;
    }
    FUZZ_CHECK(!folder.empty() && folder[0] == '/' && folder.find('\0') == std::string::npos);
    bool again = !perUser;
    std::string second;
    FUZZ_CHECK(ParseInstallRecord(text, again, second) && again == perUser && second == folder);
    return 0;
}
