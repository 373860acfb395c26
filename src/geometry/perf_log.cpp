#include "geometry/perf_log.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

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
    bool clockChosen = false;
    bool settingsRead = false;
    int repeat = 0;
    double slowMs = 1000.0;
};

PerfLogState& State() {
    static PerfLogState state;
    return state;
}

#if defined(__x86_64__) || defined(__i386__)
std::uint64_t ReadTsc() {
    return __builtin_ia32_rdtsc();
}

// The time-stamp counter is taken only where it runs at a constant rate
// through power states and the system keeps time by it (so it agrees across
// processors).
bool TscIsTrustworthy() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000007u) return false;
    if (!__get_cpuid(0x80000007u, &a, &b, &c, &d) || !(d & (1u << 8))) return false;
    std::ifstream source("/sys/devices/system/clocksource/clocksource0/current_clocksource");
    std::string name;
    return std::getline(source, name) && name == "tsc";
}

// A counter reading and a monotonic one taken together: the counter read on
// both sides of the clock, no more than a few microseconds apart.
bool ReadTogether(std::int64_t& ticks, std::int64_t& ns) {
    constexpr std::uint64_t kTight = 20000;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::uint64_t before = ReadTsc();
        ns = perf_detail::MonotonicNs();
        const std::uint64_t after = ReadTsc();
        if (after >= before && after - before < kTight) {
            ticks = static_cast<std::int64_t>(before + (after - before) / 2);
            return true;
        }
    }
    return false;
}

// The counter's rate measured over 2 ms of the monotonic clock; false when it
// cannot be trusted or measured.
bool MeasureTsc(double& msPerTick) {
    if (!TscIsTrustworthy()) return false;
    std::int64_t ticks0 = 0, ns0 = 0, ticks1 = 0, ns1 = 0;
    if (!ReadTogether(ticks0, ns0)) return false;
    do {
        if (!ReadTogether(ticks1, ns1)) return false;
    } while (ns1 - ns0 < 2000000);
    const double ticksPerNs = static_cast<double>(ticks1 - ticks0) / static_cast<double>(ns1 - ns0);
    if (!(ticksPerNs > 0.1 && ticksPerNs < 20.0)) return false;
    msPerTick = 1e-6 / ticksPerNs;
    return true;
}
#else
bool MeasureTsc(double&) {
    return false;
}
#endif

// The scopes' clock, chosen once when the log is first switched on.
void ChooseClockLocked(PerfLogState& s) {
    if (s.clockChosen) return;
    s.clockChosen = true;
    double msPerTick = 1e-6;
    perf_detail::g_clock.tsc = MeasureTsc(msPerTick);
    perf_detail::g_clock.msPerTick = perf_detail::g_clock.tsc ? msPerTick : 1e-6;
}

// Reads the switch once; the caller holds the mutex.
void DecideLocked(PerfLogState& s) {
    if (perf_detail::g_state.load(std::memory_order_acquire) != perf_detail::kUndecided) return;
    const char* value = std::getenv("ORVOCAD_PERF_LOG");
    if (value && *value) {
        s.path = value;
        ChooseClockLocked(s);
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

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t StartSlow() {
    return IsOn() ? Stamp() : 0;
}

void EndSection(const char* name, std::int64_t start) {
    if (!IsOn()) return;
    const double ms = TicksToMs(Stamp() - start);
    WriteLine(&PerfLogState::sections, Format("section=%s ms=%.2f", name, ms));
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
    perf_detail::g_clock.test = nullptr;
    ++perf_detail::g_tableGeneration;
    s.settingsRead = false;
    s.repeat = 0;
    s.slowMs = 1000.0;
    perf_detail::g_state.store(perf_detail::kUndecided, std::memory_order_release);
}

std::int64_t PerfClockNs() {
    const perf_detail::ScopeClock& clock = perf_detail::g_clock;
    return clock.test ? clock.test() : perf_detail::MonotonicNs();
}

void SetPerfClockForTesting(std::int64_t (*clockNs)()) {
    perf_detail::g_clock.test = clockNs;
}
