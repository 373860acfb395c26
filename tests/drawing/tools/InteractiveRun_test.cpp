/*
 * Checks how two environment variables decide whether a run is interactive, and that the answer is
 * cached. A non-empty value in either, even "0", makes it non-interactive. ResetInteractiveRun
 * drops the cached answer, so it must come after the variables are set.
 */
#include "drawing/tools/InteractiveRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the test and puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : m_name(name) {
        // Copied at once, because setenv may invalidate the pointer getenv returned. An empty
        // optional means the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(InteractiveRunTest, SelfTestVariablesMakeTheRunNonInteractive) {
    const struct {
        const char* ui;
        const char* render;
        bool interactive;
    } cases[] = {
        {nullptr, nullptr, true}, {"", "", true}, {"1", nullptr, false}, {nullptr, "yes", false}, {"0", "", false},
    };
    for (const auto& c : cases) {
        EnvScope ui("ORVOCAD_RUN_UI_TESTS", c.ui);
        EnvScope render("ORVOCAD_RUN_RENDER_TESTS", c.render);
        ResetInteractiveRun();
        EXPECT_EQ(IsInteractiveRun(), c.interactive) << (c.ui ? c.ui : "-") << " " << (c.render ? c.render : "-");
    }
}

TEST(InteractiveRunTest, TheFirstAnswerIsKept) {
    EnvScope render("ORVOCAD_RUN_RENDER_TESTS", nullptr);
    EnvScope ui("ORVOCAD_RUN_UI_TESTS", nullptr);
    ResetInteractiveRun();
    EXPECT_TRUE(IsInteractiveRun());
    // Destroyed before the outer scope on the same variable, so the values are put back in reverse
    // order.
    EnvScope later("ORVOCAD_RUN_UI_TESTS", "1");
    EXPECT_TRUE(IsInteractiveRun());
    ResetInteractiveRun();
    EXPECT_FALSE(IsInteractiveRun());
}

} // namespace
