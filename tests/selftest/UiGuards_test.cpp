/*
 * Checks the guards that let a run of UI cases go on unattended: the progress log, the closer of
 * hung dialogs, the answerer of message boxes, the crash log and the hang watch. The dialog guards
 * work on the shared RunGuards state, which the fixture resets, and on a clock set by the test, so
 * ten seconds pass without waiting. Signals and the watchdog's records are tried in a forked
 * child; the parent judges them by the child's exit status and the log it wrote.
 */
#include "selftest/UiGuards.h"

#include "platform/dialog_answer.h"
#include "platform/message_box.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A file that cannot be opened gives an empty string, so a lacking log shows up in the checks and
// not as an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search goes on one character after the last hit, so overlapping hits count too.
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The guards' state of a case that has run for the given time, put back after.
class GuardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunGuards() = UiRunGuards();
        RunGuards().progressLogPath = folder.File("ui_cmd_progress.log");
        // The clock captures this fixture, so TearDown has to take it out before the object is
        // gone.
        SetGuardClock([this] { return now; });
    }
    void TearDown() override {
        SetGuardClock(nullptr);
        RunGuards() = UiRunGuards();
        SetMessageBoxAnswerer(nullptr);
        ResetDialogAnswer();
    }
    TempFolder folder;
    // Milliseconds, large enough that now - 10000 is still 90000: a case start of 0 means that no
    // case is running.
    std::int64_t now = 100000;
};

// ProgressCount goes up by two though only one line reaches a file, so progress stays visible when
// the log cannot be written.
TEST_F(GuardsTest, LogLinesCountAlsoWhenTheFileCannotBeOpened) {
    const int before = ProgressCount();
    AppendLogLine(RunGuards().progressLogPath, "Edit / Delete / rectangle");
    AppendLogLine(folder.File("no/such/folder/log"), "lost");
    EXPECT_EQ(ProgressCount(), before + 2);
    EXPECT_EQ(ReadAll(RunGuards().progressLogPath), "Edit / Delete / rectangle\n");
}

TEST_F(GuardsTest, TheCloserTakesEveryShownDialogAfterTenSecondsOfACase) {
    QDialog bare; // no caption, no texts
    QDialog login;
    login.setWindowTitle("Sign in");
    new QLabel("Password", &login);
    auto* secret = new QLineEdit("hunter2", &login);
    // The echo mode is what makes the report print *** for this field; the log must not hold its
    // text either.
    secret->setEchoMode(QLineEdit::Password);
    new QPushButton("OK", &login);
    bare.show();
    login.show();
    QApplication::processEvents();

    // One millisecond short of the limit, so nothing may be touched; the limit itself, 10000, is
    // already enough.
    RunGuards().caseStartMs = now - 9999;
    HungBoxTick();
    EXPECT_EQ(RunGuards().boxReport, "");

    RunGuards().caseStartMs = now - 10000;
    HungBoxTick();
    const std::string report = RunGuards().boxReport;
    // A dialog without caption or texts is still reported, with both parts empty.
    EXPECT_NE(report.find("box '': ; "), std::string::npos) << report;
    EXPECT_NE(report.find("box 'Sign in': Password | *** | OK | ; "), std::string::npos) << report;
    const std::string log = ReadAll(RunGuards().progressLogPath);
    EXPECT_NE(log.find("  closed a box: : \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    QApplication::processEvents(); // the queued reject closes them
    EXPECT_FALSE(bare.isVisible());
    EXPECT_FALSE(login.isVisible());

    // Between cases the closer does nothing.
    RunGuards().boxReport.clear();
    RunGuards().caseStartMs = 0;
    bare.show();
    HungBoxTick();
    EXPECT_EQ(RunGuards().boxReport, "");
}

TEST_F(GuardsTest, AProgramBoxIsAnsweredByTheArmedAnswerOrRecordedAtOnce) {
    SetMessageBoxAnswerer(AnswerRunMessageBox);
    RunGuards().caseStartMs = now;
    // An answer without fields suits a message box. It is used up by the first one, so the same
    // question below gets the default, No.
    ArmDialogAnswer({}, kAnswerYes, 0);
    EXPECT_EQ(ShowMessageBox("Delete the layer?", kMessageBoxYesNo, "Layers"), kAnswerYes);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_FALSE(McpAnswerDialogArmed());
    EXPECT_EQ(RunGuards().boxReport, "");

    // Nothing armed (or an answer with fields, for a dialog): recorded and
    // answered by default.
    EXPECT_EQ(ShowMessageBox("Delete the layer?", kMessageBoxYesNo, "Layers"), kAnswerNo);
    // An answer with a field is kept for a dialog: the box takes its default, OK, and the answer
    // is still armed afterwards.
    ArmDialogAnswer({{1049, "Roof"}}, kControlOk, 0);
    EXPECT_EQ(ShowMessageBox("Saved.", kMessageBoxOk), kAnswerOk);
    EXPECT_EQ(RunGuards().boxReport,
              "box 'Layers': Delete the layer? | Yes | No | ; box '': Saved. | OK | ; ");
    EXPECT_TRUE(McpAnswerDialogArmed());
}

// Runs fn in a child process and returns its exit status.
template <class Fn> int InChild(Fn fn) {
    // The child must leave by _exit, or it would go on running the remaining tests as a second
    // copy. fn may end it sooner with a code of its own. The result is the raw wait status, to be
    // read with the WIF macros.
    const pid_t child = fork();
    if (child == 0) {
        fn();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Global because a signal handler has no other way to reach it. The child counts in its own copy,
// so the parent's stays 0.
int g_passedOn = 0;
void CountPassedOn(int) {
    ++g_passedOn;
}

TEST(CrashLogTest, TheFirstFaultWritesOneRecordAndEveryFaultIsPassedOn) {
    TempFolder folder;
    const std::string path = folder.File("ui_cmd_progress.log.crash.txt");
    const int status = InChild([&] {
        // Has to come before InstallCrashLog, which can pass a signal on only to the handler it
        // finds in place.
        std::signal(SIGFPE, CountPassedOn); // the handler installed before
        InstallCrashLog(path);
        raise(SIGFPE);
        raise(SIGFPE);
        // Both raises return, since the counting handler does, and the exit code carries the count
        // of 2 back to the parent.
        _exit(g_passedOn);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string log = ReadAll(path);
    EXPECT_EQ(CountOf(log, "signal "), 1) << log;
    // rfind from position 0 matches only at the very start, so the record must open the file.
    EXPECT_EQ(log.rfind("signal 8 (FPE) at 0x", 0), 0u) << log;
    EXPECT_GT(CountOf(log, "\n"), 2) << log; // stack lines follow
}

TEST(CrashLogTest, AFaultWithTheDefaultHandlerStillEndsTheProcessBySignal) {
    TempFolder folder;
    const std::string path = folder.File("crash.txt");
    const int status = InChild([&] {
        std::signal(SIGABRT, SIG_DFL);
        InstallCrashLog(path);
        raise(SIGABRT);
    });
    // If the signal were swallowed after logging, the child would reach _exit(0) and count as a
    // normal end.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(ReadAll(path).rfind("signal 6 (ABRT) at ", 0), 0u);
}

// A stall is 60 samples in a row without a change of the counter. It is recorded once, and only a
// change makes a further record possible.
TEST(HangWatchTest, OneRecordPerStallTheFirstSampleNeverIdle) {
    HangWatch watch;
    int records = 0;
    auto run = [&](int counter, int seconds) {
        for (int i = 0; i < seconds; ++i)
            records += watch.Sample(counter) ? 1 : 0;
    };
    run(0, 1); // the first sample moves the counter from -1
    EXPECT_EQ(records, 0);
    // With these the counter has been idle for 59 samples, one short; the next sample makes 60 and
    // gives the record.
    run(0, 59);
    EXPECT_EQ(records, 0);
    run(0, 1);
    EXPECT_EQ(records, 1);
    run(0, 200); // one long stall, one record
    EXPECT_EQ(records, 1);
    // The first of the 61 samples sees the change and the other 60 are idle, just enough for the
    // second record.
    run(1, 61); // progress, then a second stall
    EXPECT_EQ(records, 2);
}

TEST(HangWatchTest, TwoStallsGiveTwoHangRecordsWithTheStack) {
    TempFolder folder;
    const std::string path = folder.File("crash.txt");
    InChild([&] {
        InstallCrashLog(path);
        // The first callback advances the second and ends the watch after 141. The counter stays
        // at 5 up to second 70 and at 6 from 71 on, so both stretches are longer than the 60 that
        // make a stall.
        int second = 0;
        // 70 idle seconds, progress, 70 idle seconds.
        RunHangWatchdog([&] { return ++second <= 141; }, [&] { return second <= 70 ? 5 : 6; });
    });
    const std::string log = ReadAll(path);
    EXPECT_EQ(CountOf(log, "hang: case running for 60 s\n"), 2) << log;
    EXPECT_GT(CountOf(log, "\n"), 4) << log;
}
} // namespace
