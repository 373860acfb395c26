/*
 * Checks the perf log by what it returns, what its counter table holds and what it writes to a
 * file. The fixture gives a test its own temporary directory, cleared environment variables and,
 * through TurnOn, a clock that moves by hand, so times can be compared exactly. The log reads its
 * variables once, on first use, and keeps them until ResetPerfLog, so a test must set them after a
 * reset and before the first call. The two real clock tests set the path themselves and leave the
 * fake clock out.
 */
#include "geometry/perf_log.h"

#include "geometry/perf_names.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::int64_t g_nowNs = 0;
std::int64_t FakeClock() {
    return g_nowNs;
}
// The cast drops any fraction of a nanosecond; 1.25 ms moves the clock by 1250000.
void AdvanceMs(double ms) {
    g_nowNs += static_cast<std::int64_t>(ms * 1e6);
}

class PerfLogTest : public testing::Test {
protected:
    void SetUp() override {
        Clear();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvo_perf_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Names the file without creating it, so a test can use its existence as proof that
        // something was written.
        m_log = m_dir / "perf.log";
    }
    void TearDown() override {
        Clear();
        fs::remove_all(m_dir);
    }
    static void Clear() {
        ::unsetenv("ORVOCAD_PERF_LOG");
        ::unsetenv("ORVOCAD_PERF_REPEAT");
        ::unsetenv("ORVOCAD_PERF_SLOW_MS");
        // Comes after the variables are unset, so the next read of the environment finds none of
        // them.
        ResetPerfLog();
        g_nowNs = 0;
    }
    // Switches the log on into the test's file, with the test clock.
    void TurnOn() {
        ::setenv("ORVOCAD_PERF_LOG", m_log.c_str(), 1);
        SetPerfClockForTesting(&FakeClock);
    }
    // Opens the file anew on each call and gives an empty string when there is no file.
    std::string Contents() const {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Returns the counter's running total and not the time of this run: 1.25 ms and then 2.5 ms
    // under one name return 1.25 and 3.75. With the log off it returns 0.
    static double RunCounted(const char* name, double ms) {
        ProfileScope scope;
        ProfileScopeBegin(scope, name);
        AdvanceMs(ms);
        return ProfileScopeEnd(scope);
    }

    fs::path m_dir;
    fs::path m_log;
};

} // namespace

TEST_F(PerfLogTest, UnsetOrEmptyTurnsEverythingOff) {
    // The unset case must come first, since the second pass sets the variable and nothing in the
    // loop unsets it. The cast gives both list elements one type.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ResetPerfLog();
        if (value) ::setenv("ORVOCAD_PERF_LOG", value, 1);
        EXPECT_EQ(PerfLogPath(), nullptr);
        { PerfScope section("view.save"); }
        EXPECT_EQ(RunCounted(perf_names::kMeshSave, 2.0), 0.0);
        EXPECT_EQ(FindPerfCounter(perf_names::kMeshSave).count, 0);
        PerfLogLine("x=%d", 1);
        PerfLogSums();
    }
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(PerfLogTest, ThePathIsReadOnce) {
    TurnOn();
    ASSERT_NE(PerfLogPath(), nullptr);
    EXPECT_EQ(std::string(PerfLogPath()), m_log.string());
    ::unsetenv("ORVOCAD_PERF_LOG");
    // Still the old path: the call before unsetenv fixed it until the next reset.
    ASSERT_NE(PerfLogPath(), nullptr);
    EXPECT_EQ(std::string(PerfLogPath()), m_log.string());
    EXPECT_FALSE(fs::exists(m_log)); // nothing written yet, nothing made
}

TEST_F(PerfLogTest, ASectionWritesOneLineHoweverItIsLeft) {
    TurnOn();
    {
        PerfScope section("view.save");
        AdvanceMs(1.5);
    }
    // The section's destructor runs during unwinding, so its line is written before the handler is
    // entered. Two decimals turn 12.346 into 12.35.
    try {
        PerfScope section("view.open");
        AdvanceMs(12.346);
        throw std::runtime_error("bad file");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Contents(), "section=view.save ms=1.50\nsection=view.open ms=12.35\n");
}

TEST_F(PerfLogTest, CountedStepsAddUpAndAreWrittenOnceThenReset) {
    TurnOn();
    EXPECT_EQ(RunCounted(perf_names::kFigureSave, 1.25), 1.25);
    EXPECT_EQ(RunCounted(perf_names::kFigureSave, 2.5), 3.75);
    EXPECT_EQ(RunCounted(perf_names::kLineSave, 0.5), 0.5);
    EXPECT_EQ(RunCounted(perf_names::kFigureSave, 0.25), 4.0);
    EXPECT_FALSE(fs::exists(m_log)); // no line per run

    PerfLogSums();
    // Sums have one decimal and follow the order in which the names first ran, here figure.save
    // and then line.save.
    EXPECT_EQ(Contents(), "sum=figure.save ms=4.0 n=3\nsum=line.save ms=0.5 n=1\n");
    PerfLogSums(); // nothing has run since
    EXPECT_EQ(Contents(), "sum=figure.save ms=4.0 n=3\nsum=line.save ms=0.5 n=1\n");

    // The reset name keeps its slot, ahead of the one that ran in between.
    RunCounted(perf_names::kMeshOpen, 1.0);
    RunCounted(perf_names::kFigureSave, 1.0);
    RunCounted(perf_names::kFigureSave, 1.0);
    PerfLogSums();
    // line.save still holds slot 1 but has not run since the last sums, so it gets no new line.
    EXPECT_EQ(Contents(), "sum=figure.save ms=4.0 n=3\nsum=line.save ms=0.5 n=1\n"
                          "sum=figure.save ms=2.0 n=2\nsum=mesh.open ms=1.0 n=1\n");
    EXPECT_EQ(PerfCounterNames()[0], perf_names::kFigureSave);
    EXPECT_EQ(PerfCounterNames()[3], nullptr);
}

TEST_F(PerfLogTest, TheSixtyFifthNameAddsIntoTheLastSlot) {
    TurnOn();
    // Static because the table keeps pointers to the names, and TearDown still resets the log
    // after the test body has ended.
    static char names[kPerfCounterSlots + 1][8];
    for (int i = 0; i <= kPerfCounterSlots; ++i)
        std::snprintf(names[i], sizeof names[i], "n%d", i);
    for (int i = 0; i < kPerfCounterSlots; ++i)
        RunCounted(names[i], 1.0);
    // The last slot already holds 1.0 from its own name, so 2.0 more makes 3.0.
    EXPECT_EQ(RunCounted(names[kPerfCounterSlots], 2.0), 3.0);
    int size = 0;
    PerfCounterRecord* table = PerfCounterTable(size);
    ASSERT_EQ(size, kPerfCounterSlots);
    EXPECT_EQ(&FindPerfCounter(names[kPerfCounterSlots]), &table[kPerfCounterSlots - 1]);
    EXPECT_EQ(table[kPerfCounterSlots - 1].count, 2);
    // A shared slot keeps the name that took it first. Comparing char pointers here compares
    // addresses, not text.
    EXPECT_EQ(PerfCounterNames()[kPerfCounterSlots - 1], names[kPerfCounterSlots - 1]);
}

TEST_F(PerfLogTest, EqualTextsAtDifferentPlacesAreTwoNames) {
    TurnOn();
    // Two arrays are distinct objects with distinct addresses, whereas equal string literals may
    // be merged into one.
    static const char first[] = "same";
    static const char second[] = "same";
    ASSERT_NE(static_cast<const void*>(first), static_cast<const void*>(second));
    RunCounted(first, 1.0);
    RunCounted(second, 1.0);
    PerfLogSums();
    EXPECT_EQ(Contents(), "sum=same ms=1.0 n=1\nsum=same ms=1.0 n=1\n");
}

TEST_F(PerfLogTest, ResettingTheCountersWritesNothing) {
    TurnOn();
    RunCounted(perf_names::kDisplayGdi, 5.0);
    ResetPerfCounters();
    PerfLogSums();
    EXPECT_FALSE(fs::exists(m_log));
    // Resetting the counters clears their values but leaves the names in their slots; ResetPerfLog
    // empties the names too.
    EXPECT_EQ(PerfCounterNames()[0], perf_names::kDisplayGdi);
}

TEST_F(PerfLogTest, OtherLinesShareTheFileInFlushOrder) {
    TurnOn();
    PerfLogLine("circle NURBS fast vs old: largest difference %.3g", 0.00012345);
    {
        PerfScope section("draw.select");
        // Too short to show in two decimals, yet the section still gets its line, with 0.00.
        AdvanceMs(0.004);
    }
    PerfLogLine("display_ms=%.2f pass=%d figures=%d d2d=%d", 3.0, 0, 12, 1);
    EXPECT_EQ(Contents(), "circle NURBS fast vs old: largest difference 0.000123\n"
                          "section=draw.select ms=0.00\n"
                          "display_ms=3.00 pass=0 figures=12 d2d=1\n");
}

TEST_F(PerfLogTest, AnUnwritablePathTurnsTheLogOffQuietly) {
    // One path has no parent directory, the other is itself a directory; neither can be opened as
    // a file for writing.
    for (const fs::path& bad : {m_dir / "missing" / "perf.log", m_dir}) {
        ResetPerfLog();
        ::setenv("ORVOCAD_PERF_LOG", bad.c_str(), 1);
        // The path is not tried until something is written, so it still counts as set here. The
        // section below makes the first write, which fails and turns the log off.
        ASSERT_NE(PerfLogPath(), nullptr);
        { PerfScope section("view.save"); }
        EXPECT_EQ(PerfLogPath(), nullptr);
        EXPECT_EQ(RunCounted(perf_names::kMeshSave, 1.0), 0.0);
        PerfLogLine("after=%d", 1);
        PerfLogSums();
    }
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(PerfLogTest, NumbersUseADecimalPointWhateverTheLocale) {
    TurnOn();
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the query returned.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    RunCounted(perf_names::kTextKey, 1.25);
    PerfLogSums();
    std::setlocale(LC_ALL, saved.c_str());
    // 1.25 is an exact tie in binary and rounds to the even digit, giving 1.2; the German locale
    // would print a comma.
    EXPECT_EQ(Contents(), "sum=text.key ms=1.2 n=1\n");
}

TEST_F(PerfLogTest, TheRealClockNeverRunsBackwards) {
    ::setenv("ORVOCAD_PERF_LOG", m_log.c_str(), 1);
    ProfileScope scope;
    ProfileScopeBegin(scope, perf_names::kCurveBuild);
    EXPECT_GE(ProfileScopeEnd(scope), 0.0);
    // Tells a recorded run of zero length from a log that is off, which would also return 0.
    EXPECT_EQ(FindPerfCounter(perf_names::kCurveBuild).count, 1);
}

TEST_F(PerfLogTest, TheRealClockAgreesWithTheMonotonicClock) {
    ::setenv("ORVOCAD_PERF_LOG", m_log.c_str(), 1);
    ASSERT_NE(PerfLogPath(), nullptr);
    // The step lies inside the monotonic span, which is at least 5 ms long.
    const std::int64_t before = PerfClockNs();
    ProfileScope scope;
    ProfileScopeBegin(scope, perf_names::kCurveBuild);
    // Spins until 5 ms have passed, so the step has a known least length.
    while (PerfClockNs() - before < 5000000) {
    }
    const double ms = ProfileScopeEnd(scope);
    const double spanMs = static_cast<double>(PerfClockNs() - before) / 1e6;
    // The step starts a little after the first reading, so the 2 percent, 0.1 ms here, must cover
    // that gap as well as clock error.
    EXPECT_GE(ms, 5.0 * 0.98);
    EXPECT_LE(ms, spanMs * 1.02);
}

TEST_F(PerfLogTest, ASiteKeepsItsCounterUntilTheTableForgetsItsNames) {
    static PerfCounterSite site(perf_names::kTextBuild);
    TurnOn();
    auto runAtSite = [](double ms) {
        ProfileScopeGuard guard(site);
        AdvanceMs(ms);
    };
    RunCounted(perf_names::kTextKey, 1.0);
    runAtSite(2.0);
    runAtSite(0.5);
    EXPECT_EQ(RunCounted(perf_names::kTextBuild, 1.0), 3.5); // the name and its site share one counter
    EXPECT_EQ(PerfCounterNames()[1], perf_names::kTextBuild);
    EXPECT_EQ(FindPerfCounter(perf_names::kTextBuild).count, 3);

    // A new table: the site takes the slot its next run finds, and runs with
    // the log off change nothing.
    Clear();
    runAtSite(4.0);
    EXPECT_EQ(PerfCounterNames()[0], nullptr);
    // The run above happened with the path unset, so another reset is needed before the log will
    // read the new one.
    ResetPerfLog();
    TurnOn();
    RunCounted(perf_names::kMeshOpen, 1.0);
    RunCounted(perf_names::kTextKey, 1.0);
    // Two other names now hold slots 0 and 1. A site still using its old slot 1 would add its 0.5
    // to text.key.
    runAtSite(0.5);
    PerfLogSums();
    EXPECT_EQ(Contents(), "sum=mesh.open ms=1.0 n=1\nsum=text.key ms=1.0 n=1\nsum=text.build ms=0.5 n=1\n");
}

TEST_F(PerfLogTest, StepsThatShareABoundaryShareItsReading) {
    static PerfCounterSite outerSite(perf_names::kDisplayGdi);
    static PerfCounterSite innerSite(perf_names::kDisplayGdiText);
    static PerfCounterSite firstSite(perf_names::kDisplayFlush);
    static PerfCounterSite secondSite(perf_names::kDisplayD2d);
    // Static so that the clock lambda needs no capture and converts to a plain function pointer.
    static int reads = 0;
    reads = 0;
    TurnOn();
    SetPerfClockForTesting([] {
        ++reads;
        return g_nowNs;
    });
    {
        ProfileScopeGuard outer(outerSite);
        ProfileScopeGuard inner(innerSite, outer);
        AdvanceMs(3.0);
    }
    // Inner starts with outer's reading and outer ends with inner's, so two nested steps take two
    // readings instead of four.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayGdi).total, 3.0);
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayGdiText).total, 3.0);

    reads = 0;
    try {
        ProfileScopeGuard step(firstSite);
        AdvanceMs(1.0);
        step.Next(secondSite);
        AdvanceMs(2.0);
        step.Next(outerSite);
        AdvanceMs(0.5);
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    // One reading at the start, one per Next and one when the exception destroys the guard; three
    // separate steps would take six.
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayFlush).total, 1.0);
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayD2d).total, 2.0);
    // 3.0 from the nested block above plus 0.5 from the step cut short by the exception.
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayGdi).total, 3.5);
    EXPECT_EQ(FindPerfCounter(perf_names::kDisplayGdi).count, 2);
    // The inner step ended first and took its slot first.
    EXPECT_EQ(PerfCounterNames()[0], perf_names::kDisplayGdiText);
}

TEST_F(PerfLogTest, ReadsTheRepeatCountAndTheSlowThreshold) {
    struct Case {
        const char* repeat;
        const char* slow;
        int wantRepeat;
        double wantSlow;
    };
    // Negative or unreadable repeat counts give 0 and one too large stops at INT_MAX. The
    // threshold may be negative, but text that is no finite number gives 1000.
    const Case cases[] = {
        {nullptr, nullptr, 0, 1000.0}, {"", "", 0, 1000.0},      {"3", "250", 3, 250.0},
        {"-2", "0.5", 0, 0.5},         {"x", "fast", 0, 1000.0}, {"99999999999", "-1", INT_MAX, -1.0},
        {"+-3", "nan", 0, 1000.0},     {"4", "inf", 4, 1000.0},  {"1", "+-5", 1, 1000.0},
    };
    for (const Case& c : cases) {
        ResetPerfLog();
        if (c.repeat)
            ::setenv("ORVOCAD_PERF_REPEAT", c.repeat, 1);
        else
            ::unsetenv("ORVOCAD_PERF_REPEAT");
        if (c.slow)
            ::setenv("ORVOCAD_PERF_SLOW_MS", c.slow, 1);
        else
            ::unsetenv("ORVOCAD_PERF_SLOW_MS");
        EXPECT_EQ(PerfRepeatCount(), c.wantRepeat) << (c.repeat ? c.repeat : "unset");
        EXPECT_EQ(PerfSlowMs(), c.wantSlow) << (c.slow ? c.slow : "unset");
        ::setenv("ORVOCAD_PERF_REPEAT", "7", 1); // read once
        EXPECT_EQ(PerfRepeatCount(), c.wantRepeat);
    }
}
