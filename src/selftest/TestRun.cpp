/*
 * Reads the environment variables that switch the self-test runs on and builds paths inside a
 * run's folder.
 */
#include "selftest/TestRun.h"

#include <cstdlib>
#include <initializer_list>

std::string RunVariable(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset name, and a std::string must not be built from null.
    return value ? std::string(value) : std::string();
}

bool IsTestRun() {
    for (const char* name : {"ORVOCAD_RUN_UI_TESTS", "ORVOCAD_RUN_RENDER_TESTS", "ORVOCAD_RUN_DXF_TESTS",
                             "ORVOCAD_RUN_PERF_TESTS", "ORVOCAD_RUN_PRINT_TESTS"}) {
        if (!RunVariable(name).empty()) return true;
    }
    return false;
}

std::string RunFile(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}
