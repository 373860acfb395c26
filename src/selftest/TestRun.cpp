#include "selftest/TestRun.h"

#include <cstdlib>
#include <initializer_list>

bool IsTestRun() {
    for (const char* name : {"ORVOCAD_RUN_UI_TESTS", "ORVOCAD_RUN_RENDER_TESTS", "ORVOCAD_RUN_DXF_TESTS",
                             "ORVOCAD_RUN_PERF_TESTS", "ORVOCAD_RUN_PRINT_TESTS"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}
