#pragma once
// The guards of a UI command run, which drives the real program unattended
// for a long time: the progress log with its counter (how far the run came),
// the hung-box closer (a dialog nobody expected would block the run), and the
// crash log (the stack when the process faults or stops making progress).

#include <cstdint>
#include <functional>
#include <string>

// The run's process-wide state; the runner sets it up.
struct UiRunGuards {
    std::string progressLogPath;
    std::string crashLogPath;
    // Milliseconds on the guards' clock when the running case started; 0
    // while no case runs.
    std::int64_t caseStartMs = 0;
    // Entries for the boxes closed during the running case.
    std::string boxReport;
};
UiRunGuards& RunGuards();

// Lines appended to the progress log so far (the watchdog's only input).
int ProgressCount();
// Counts the line (also when the file cannot be opened), then appends it.
void AppendLogLine(const std::string& path, const std::string& text);

// The guards' clock in milliseconds (steady); tests may replace it (empty
// puts the real one back).
std::int64_t GuardClockMs();
void SetGuardClock(std::function<std::int64_t()> clock);

// One tick of the closer (every second during a run): once a case has run
// for 10 s, each visible top-level dialog is recorded in the box report and
// the progress log, then gets reject and accept, both queued.
void HungBoxTick();
// The box report entry and log line of a closed box, from its caption and
// its controls' texts (each followed by " | ").
std::string BoxReportEntry(const std::string& caption, const std::string& texts);
std::string ClosedBoxLogLine(const std::string& caption, const std::string& texts);
// The run's answer to a box of the program's own (platform message boxes
// never block): the armed dialog answer takes it, else while a case runs it
// is recorded at once as a closed box (its text and buttons each followed by
// " | "); either way it returns at once, with the default answer when not
// taken.
int AnswerRunMessageBox(const std::string& text, int buttons);
// Starts and stops the closer's ticks on the user-interface thread.
void StartHungBoxCloser();
void StopHungBoxCloser();

// The crash log at path: the handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE and
// SIGABRT on an alternate stack write one record per process ("signal %d
// (%s) at %p" and up to 40 stack lines), then pass the signal on to the
// handler installed before. The first call of a process installs; later
// calls do nothing. Also readies the stack record the watchdog asks the
// calling thread (the user-interface thread) for.
void InstallCrashLog(const std::string& path);

// The watchdog's count of idle seconds: true when the counter has not moved
// for the 60th second in a row (once per stall; the first sample is never
// idle).
class HangWatch {
public:
    bool Sample(int counter);

private:
    int m_last = -1;
    int m_idle = 0;
};
// The watchdog's loop: while sleepSecond() returns true, samples counter()
// and on a stall appends "hang: case running for 60 s" and the installing
// thread's stack to the crash log.
void RunHangWatchdog(const std::function<bool()>& sleepSecond, const std::function<int()>& counter);
// Starts the watchdog thread for the rest of the process (once).
void StartHangWatchdog();
