#include "geometry/perf_log.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PerfLogFile {
    std::FILE* file = nullptr;
    bool opened = false; // an open was tried
};

struct PerfLogState {
    std::mutex mutex; // guards the one-time decisions and opens
    std::string path;
    PerfLogFile sections;
    PerfLogFile lines;
    const char* names[kPerfCounterSlots] = {};
    PerfCounterRecord records[kPerfCounterSlots];
    std::int64_t (*clock)() = nullptr;
    bool settingsRead = false;
    int repeat = 0;
    double slowMs = 1000.0;
};

PerfLogState& State() {
    static PerfLogState state;
    return state;
}

std::int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t Now() {
    PerfLogState& s = State();
    return s.clock ? s.clock() : SteadyNowNs();
}

double ElapsedMs(std::int64_t start) {
    return static_cast<double>(Now() - start) * 1000.0 / 1e9;
}

// Reads the switch once; the caller holds the mutex.
void DecideLocked(PerfLogState& s) {
    if (perf_detail::g_state.load(std::memory_order_acquire) != perf_detail::kUndecided) return;
    const char* value = std::getenv("ORVOCAD_PERF_LOG");
    if (value && *value) {
        s.path = value;
        perf_detail::g_state.store(perf_detail::kOn, std::memory_order_release);
    } else {
        perf_detail::g_state.store(perf_detail::kOff, std::memory_order_release);
    }
}

bool IsOn() {
    int state = perf_detail::g_state.load(std::memory_order_acquire);
    if (state == perf_detail::kUndecided) {
        PerfLogState& s = State();
        std::lock_guard lock(s.mutex);
        DecideLocked(s);
        state = perf_detail::g_state.load(std::memory_order_acquire);
    }
    return state == perf_detail::kOn;
}

// A log that cannot be opened or written is off for the rest of the run: the
// scopes go back to their one-flag cost and nothing is tried again.
void TurnOffLocked(PerfLogState& s) {
    perf_detail::g_state.store(perf_detail::kOff, std::memory_order_release);
    for (PerfLogFile* f : {&s.sections, &s.lines}) {
        if (f->file) std::fclose(f->file);
        f->file = nullptr;
        f->opened = true;
    }
}

// Appending, created when missing. Only regular files and character devices
// (such as /dev/null or a terminal) are taken: a pipe or a FIFO could block
// the open or end the process with SIGPIPE once its reader goes away.
std::FILE* OpenForAppend(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) ::close(fd);
    return file;
}

// Writes the text and a newline through one of the two handles, opening it on
// first use, and flushes so that a crash loses no written line.
void WriteLine(PerfLogFile PerfLogState::*which, const std::string& text) {
    if (!IsOn()) return;
    PerfLogState& s = State();
    std::lock_guard lock(s.mutex);
    PerfLogFile& f = s.*which;
    if (!f.opened) {
        f.opened = true;
        f.file = OpenForAppend(s.path);
    }
    if (!f.file) {
        TurnOffLocked(s);
        return;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f.file) == text.size() &&
              std::fputc('\n', f.file) != EOF && std::fflush(f.file) == 0;
    if (!ok) TurnOffLocked(s);
}

void ReadSettings(PerfLogState& s) {
    std::lock_guard lock(s.mutex);
    if (s.settingsRead) return;
    s.settingsRead = true;
    if (const char* repeat = std::getenv("ORVOCAD_PERF_REPEAT")) {
        auto n = ParseInt(repeat);
        if (n && *n > 0) s.repeat = static_cast<int>(std::min<std::int64_t>(*n, INT_MAX));
    }
    if (const char* slow = std::getenv("ORVOCAD_PERF_SLOW_MS")) {
        if (auto ms = ParseDouble(slow)) s.slowMs = *ms;
    }
}

} // namespace

namespace perf_detail {

std::int64_t Start() {
    return IsOn() ? Now() : 0;
}

void EndSection(const char* name, std::int64_t start) {
    if (!IsOn()) return;
    double ms = ElapsedMs(start);
    WriteLine(&PerfLogState::sections, Format("section=%s ms=%.2f", name, ms));
}

double EndCounted(const char* name, std::int64_t start) {
    if (!IsOn()) return 0.0;
    PerfCounterRecord& record = FindPerfCounter(name);
    record.total += ElapsedMs(start);
    record.count += 1;
    return record.total;
}

} // namespace perf_detail

const char* PerfLogPath() {
    return IsOn() ? State().path.c_str() : nullptr;
}

PerfCounterRecord& FindPerfCounter(const char* name) {
    PerfLogState& s = State();
    for (int i = 0; i < kPerfCounterSlots; ++i) {
        if (s.names[i] == name) return s.records[i];
        if (!s.names[i]) {
            s.names[i] = name;
            return s.records[i];
        }
    }
    return s.records[kPerfCounterSlots - 1];
}

PerfCounterRecord* PerfCounterTable(int& size) {
    size = kPerfCounterSlots;
    return State().records;
}

const char** PerfCounterNames() {
    return State().names;
}

void ResetPerfCounters() {
    for (PerfCounterRecord& record : State().records)
        record = PerfCounterRecord();
}

void PerfLogLine(const char* fmt, ...) {
    if (!IsOn()) return;
    va_list args;
    va_start(args, fmt);
    std::string text = VFormat(fmt, args);
    va_end(args);
    WriteLine(&PerfLogState::lines, text);
}

void PerfLogSums() {
    if (!IsOn()) return;
    PerfLogState& s = State();
    for (int i = 0; i < kPerfCounterSlots && s.names[i]; ++i) {
        PerfCounterRecord& record = s.records[i];
        if (record.count != 0)
            PerfLogLine("sum=%s ms=%.1f n=%lld", s.names[i], record.total,
                        static_cast<long long>(record.count));
        record = PerfCounterRecord();
    }
}

int PerfRepeatCount() {
    PerfLogState& s = State();
    ReadSettings(s);
    return s.repeat;
}

double PerfSlowMs() {
    PerfLogState& s = State();
    ReadSettings(s);
    return s.slowMs;
}

void ResetPerfLog() {
    PerfLogState& s = State();
    std::lock_guard lock(s.mutex);
    for (PerfLogFile* f : {&s.sections, &s.lines}) {
        if (f->file) std::fclose(f->file);
        *f = PerfLogFile();
    }
    s.path.clear();
    for (int i = 0; i < kPerfCounterSlots; ++i) {
        s.names[i] = nullptr;
        s.records[i] = PerfCounterRecord();
    }
    s.clock = nullptr;
    s.settingsRead = false;
    s.repeat = 0;
    s.slowMs = 1000.0;
    perf_detail::g_state.store(perf_detail::kUndecided, std::memory_order_release);
}

std::int64_t PerfClockNs() {
    return Now();
}

void SetPerfClockForTesting(std::int64_t (*clockNs)()) {
    State().clock = clockNs;
}
