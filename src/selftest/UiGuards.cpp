/*
 * Keeps an unattended run moving and records why it stopped. Lines appended to the progress log
 * bump one counter, which a watchdog thread samples each second; when it stands still for 60
 * samples, the thread signals the user-interface thread, which writes its own stack to the crash
 * log. A repeating timer closes dialogs once a case has run too long, while message boxes are
 * answered without waiting; both record into the state behind RunGuards(). InstallCrashLog must
 * run on the user-interface thread before the watchdog can report, because it opens the log and
 * notes which thread to signal.
 */
#include "selftest/UiGuards.h"

#include "app/dialog_answer_widgets.h"
#include "platform/dialog_answer.h"
#include "platform/message_box.h"
#include "platform/ui_timer.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <unwind.h>

UiRunGuards& RunGuards() {
    static UiRunGuards guards;
    return guards;
}

namespace {
// Atomic because the watchdog thread reads it while other threads log.
std::atomic<int> g_progress{0};

// An empty function stands for the steady clock; GuardClockMs tests for that at each call.
std::function<std::int64_t()>& Clock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

// Measured from the start of the case, not from when the box appeared: a dialog opened 12 s into a
// case is closed at the next tick.
constexpr std::int64_t kBoxPatienceMs = 10000;
constexpr int kCloserTickMs = 1000;
constexpr int kMaxStackLines = 40;
constexpr int kHangSeconds = 60;
constexpr int kStackSignal = SIGUSR2;
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::unique_ptr<RepeatingTimer>& CloserTimer() {
    static std::unique_ptr<RepeatingTimer> timer;
    return timer;
}

// The crash log's state, set once at install; the handlers read it only.
int g_crashFd = -1;
pthread_t g_uiThread;
// Claimed with an exchange, so a second fault, such as one raised while the stack is being walked,
// skips the record and goes straight to PassOn.
std::atomic<bool> g_crashWritten{false};
struct sigaction g_previous[NSIG];

// Async-signal-safe writing: raw bytes and numbers, no allocation.
void WriteRaw(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        // write may take only part of the text, so the rest is retried; an error or a zero return
        // gives up, since a crash handler has nobody to report to.
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= std::size_t(n);
    }
}

// Fills the buffer from its end, lowest digit first, so no reversal is needed: 255 in base 16
// stores 'f' twice and prints "ff". The do loop makes 0 print as "0". The digit table limits base
// to 16.
void WriteNumber(int fd, unsigned long value, unsigned base) {
    char digits[32];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    do {
        digits[--i] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && i > 0);
    WriteRaw(fd, digits + i);
}

// The unwinder of the C++ runtime, already loaded: glibc's backtrace would
// load a copy of its own at the first call.
struct StackFrames {
    void* pcs[kMaxStackLines];
    int count = 0;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* frames) {
    auto* f = static_cast<StackFrames*>(frames);
    // Any result other than _URC_NO_REASON ends the walk, which keeps deep recursion from writing
    // past the array.
    if (f->count >= kMaxStackLines) return _URC_END_OF_STACK;
    f->pcs[f->count++] = reinterpret_cast<void*>(_Unwind_GetIP(context));
    return _URC_NO_REASON;
}

void WriteStack(int fd) {
    StackFrames frames;
    _Unwind_Backtrace(CollectFrame, &frames);
    // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result with
    // malloc.
    backtrace_symbols_fd(frames.pcs, frames.count, fd);
}

void PassOn(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = g_previous[signal];
    // SA_SIGINFO tells which of the two handler fields is valid; they may share storage, so the
    // flag has to be tested first.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default: a fault returns and faults again under it; a signal that
    // was sent (abort, raise) is sent again and arrives once this returns.
    std::signal(signal, SIG_DFL);
    // The kernel gives real faults a positive si_code, so returning repeats the faulting
    // instruction. abort's SIGABRT arrives with a negative code and would not recur by itself,
    // hence the raise.
    if (info == nullptr || info->si_code <= 0) raise(signal);
}

void OnCrash(int signal, siginfo_t* info, void* context) {
    if (!g_crashWritten.exchange(true) && g_crashFd >= 0) {
        WriteRaw(g_crashFd, "signal ");
        WriteNumber(g_crashFd, unsigned(signal), 10);
        WriteRaw(g_crashFd, " (");
        WriteRaw(g_crashFd, sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
        WriteRaw(g_crashFd, ") at 0x");
        WriteNumber(g_crashFd, info ? reinterpret_cast<unsigned long>(info->si_addr) : 0ul, 16);
        WriteRaw(g_crashFd, "\n");
        WriteStack(g_crashFd);
    }
    PassOn(signal, info, context);
}

// The watchdog asks the user-interface thread for its own stack.
void OnStackRequest(int) {
    if (g_crashFd >= 0) WriteStack(g_crashFd);
}
} // namespace

int ProgressCount() {
    return g_progress.load();
}

void AppendLogLine(const std::string& path, const std::string& text) {
    g_progress.fetch_add(1);
    // Opened and closed for each line, so the text has left the process's buffers before the call
    // returns and outlives a crash.
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

std::int64_t GuardClockMs() {
    if (Clock()) return Clock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetGuardClock(std::function<std::int64_t()> clock) {
    Clock() = std::move(clock);
}

std::string BoxReportEntry(const std::string& caption, const std::string& texts) {
    return "box '" + caption + "': " + texts + "; ";
}

std::string ClosedBoxLogLine(const std::string& caption, const std::string& texts) {
    return "  closed a box: " + caption + ": " + texts;
}

void HungBoxTick() {
    UiRunGuards& guards = RunGuards();
    if (guards.caseStartMs == 0 || GuardClockMs() - guards.caseStartMs < kBoxPatienceMs) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible()) continue;
        std::string texts;
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const std::string text = LoggedControlText(child);
            if (!text.empty()) texts += text + " | ";
        }
        const std::string caption = LoggedControlText(dialog);
        guards.boxReport += BoxReportEntry(caption, texts);
        AppendLogLine(guards.progressLogPath, ClosedBoxLogLine(caption, texts));
        // Queued calls run from the event loop after this tick, so no dialog closes while the list
        // of widgets is being walked. A dialog still visible at the next tick is recorded and
        // asked again.
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    }
}

namespace {
const char* ButtonTexts(int buttons) {
    switch (buttons) {
    case kMessageBoxOkCancel:
        return "OK | Cancel | ";
    case kMessageBoxYesNoCancel:
        return "Yes | No | Cancel | ";
    case kMessageBoxYesNo:
        return "Yes | No | ";
    default:
        return "OK | ";
    }
}

} // namespace

int AnswerRunMessageBox(const std::string& text, int buttons) {
    int answer = 0;
    // A box that a case armed an answer for is expected, so it leaves no entry in the box report.
    if (AnswerMessageBoxWithArmed(buttons, answer)) return answer;
    UiRunGuards& guards = RunGuards();
    if (guards.caseStartMs != 0) {
        const std::string texts = text + " | " + ButtonTexts(buttons);
        guards.boxReport += BoxReportEntry(MessageBoxCaption(), texts);
        AppendLogLine(guards.progressLogPath, ClosedBoxLogLine(MessageBoxCaption(), texts));
    }
    return DefaultMessageBoxAnswer(buttons);
}

void StartHungBoxCloser() {
    // Stopping keeps the timer object, so a later start reuses it.
    if (!CloserTimer()) CloserTimer() = MakeRepeatingTimer();
    CloserTimer()->Start(kCloserTickMs, [] { HungBoxTick(); });
}

void StopHungBoxCloser() {
    if (CloserTimer()) CloserTimer()->Stop();
}

void InstallCrashLog(const std::string& path) {
    // Once per process: a forked child is a process of its own.
    static pid_t installedIn = 0;
    if (installedIn == getpid()) return;
    installedIn = getpid();
    // A forked child inherits the flag and the descriptor; resetting both lets it write a record
    // of its own.
    g_crashWritten = false;
    if (g_crashFd >= 0) ::close(g_crashFd);
    g_crashFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    g_uiThread = pthread_self();
    // The stack of a stack overflow needs a stack of its own; it lives as
    // long as the process.
    static std::unique_ptr<char[]> altStack(new char[1 << 16]);
    stack_t stack{};
    stack.ss_sp = altStack.get();
    stack.ss_size = 1 << 16;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK selects the stack registered above; without it a stack overflow would fault again
    // on entering the handler.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    action.sa_sigaction = OnCrash;
    for (int signal : kCrashSignals)
        sigaction(signal, &action, &g_previous[signal]);
    struct sigaction request {};
    sigemptyset(&request.sa_mask);
    // The request interrupts a thread that may merely be slow, so restartable system calls resume
    // instead of failing with EINTR.
    request.sa_flags = SA_RESTART;
    request.sa_handler = OnStackRequest;
    sigaction(kStackSignal, &request, nullptr);
}

bool HangWatch::Sample(int counter) {
    if (counter != m_last) {
        m_last = counter;
        m_idle = 0;
        return false;
    }
    // Equality, not "at least", gives one report per stall: with the counter stuck at 7, the first
    // sample stores it, the 60th repeat returns true and the 61st returns false again.
    return ++m_idle == kHangSeconds;
}

void RunHangWatchdog(const std::function<bool()>& sleepSecond, const std::function<int()>& counter) {
    HangWatch watch;
    while (sleepSecond()) {
        // Sampling comes first in the condition, so the idle count advances even when there is no
        // crash log to write to.
        if (!watch.Sample(counter()) || g_crashFd < 0) continue;
        WriteRaw(g_crashFd, "hang: case running for 60 s\n");
        // Aimed at one thread, so the handler unwinds that thread's stack and not the watchdog's.
        pthread_kill(g_uiThread, kStackSignal);
    }
}

void StartHangWatchdog() {
    static std::once_flag started;
    std::call_once(started, [] {
        std::thread([] {
            RunHangWatchdog(
                [] {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    // Never ends the loop, so the thread lasts as long as the process and is
                    // detached instead of joined.
                    return true;
                },
                [] { return ProgressCount(); });
        }).detach();
    });
}
