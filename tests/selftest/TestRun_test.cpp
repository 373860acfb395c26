/*
 * Sets and clears the run variables and checks how the process then classes itself. IsTestRun
 * reads the environment at each call, whereas IsInteractiveRun keeps its first answer until
 * ResetInteractiveRun, so the tests that ask it reset before the question and once more at the
 * end.
 */
#include "selftest/TestRun.h"

#include "drawing/tools/InteractiveRun.h"
#include "selftest/env_guard.h"

#include <gtest/gtest.h>

namespace {
constexpr const char* kRunVariables[] = {"ORVOCAD_RUN_UI_TESTS",    "ORVOCAD_RUN_RENDER_TESTS",
                                         "ORVOCAD_RUN_DXF_TESTS",   "ORVOCAD_RUN_PERF_TESTS",
                                         "ORVOCAD_RUN_PRINT_TESTS", "ORVOCAD_MAKE_TEST_DRAWINGS"};

struct VariableCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> set;
    bool testRun;
    bool interactive;
};

TEST(TestRunTest, VariablesDecideTheRunKind) {
    // The two answers are independent: printing alone is a test run and still interactive, and
    // making drawings alone is interactive but no test run.
    const VariableCase cases[] = {
        {"UI and render",
         {{"ORVOCAD_RUN_UI_TESTS", "/tmp/a"}, {"ORVOCAD_RUN_RENDER_TESTS", "/tmp/b"}},
         true,
         false},
        {"drawings with DXF",
         {{"ORVOCAD_MAKE_TEST_DRAWINGS", "/tmp/a"}, {"ORVOCAD_RUN_DXF_TESTS", "/tmp/b"}},
         true,
         true},
        {"empty UI value", {{"ORVOCAD_RUN_UI_TESTS", ""}}, false, true},
        {"print alone", {{"ORVOCAD_RUN_PRINT_TESTS", "/tmp/p"}}, true, true},
        {"drawings alone", {{"ORVOCAD_MAKE_TEST_DRAWINGS", "/tmp/d"}}, false, true},
        {"nothing", {}, false, true},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnvGuard env;
        // Clears all six first, so a variable set in the shell that started the tests cannot
        // change a case.
        for (const char* name : kRunVariables)
            env.Set(name, nullptr);
        for (const auto& [name, value] : c.set)
            env.Set(name, value);
        ResetInteractiveRun();
        EXPECT_EQ(IsTestRun(), c.testRun);
        EXPECT_EQ(IsInteractiveRun(), c.interactive);
    }
    ResetInteractiveRun();
}

TEST(TestRunTest, InteractiveAnswerHoldsWhileTestRunReadsAgain) {
    EnvGuard env;
    for (const char* name : kRunVariables)
        env.Set(name, nullptr);
    ResetInteractiveRun();
    EXPECT_TRUE(IsInteractiveRun());
    // Set only after the first answer was given, so the two functions have to disagree from here
    // on.
    env.Set("ORVOCAD_RUN_UI_TESTS", "/tmp/ui");
    EXPECT_TRUE(IsInteractiveRun());
    EXPECT_TRUE(IsTestRun());
    env.Set("ORVOCAD_RUN_UI_TESTS", nullptr);
    EXPECT_FALSE(IsTestRun());
    ResetInteractiveRun();
}

TEST(TestRunTest, RunVariableIsEmptyWhenUnset) {
    EnvGuard env;
    env.Set("ORVOCAD_MAKE_TEST_DRAWINGS", nullptr);
    EXPECT_EQ(RunVariable("ORVOCAD_MAKE_TEST_DRAWINGS"), "");
    env.Set("ORVOCAD_MAKE_TEST_DRAWINGS", "/tmp/x y");
    EXPECT_EQ(RunVariable("ORVOCAD_MAKE_TEST_DRAWINGS"), "/tmp/x y");
    // The blank in the folder name has to survive unquoted.
    EXPECT_EQ(RunFile("/tmp/x y", "a.log"), "/tmp/x y/a.log");
}
} // namespace
