#pragma once
// Timing scopes and the performance log. When ORVOCAD_PERF_LOG names a file,
// timed steps append plain text lines to it; when it is unset or empty nothing
// is timed and a scope costs one test of a cached flag (no clock read, no
// allocation).
//
// Two kinds of timed step:
// - a section (PerfScope) writes "section=<name> ms=<ms>" when it ends; for
//   steps that run once per user action;
// - a counted step (ProfileScopeBegin / ProfileScopeEnd) adds its milliseconds
//   and one run to the counter of its name; PerfLogSums later writes one
//   "sum=<name> ms=<total> n=<runs>" line per counter and resets it. The name's
//   address, not its text, keys the counter: use the constants of perf_names.h.
//
// A log file that cannot be opened or written turns the log off for the rest of
// the run, without a message. Numbers are written with '.' whatever the locale.
// User-interface thread only; the one-time read of the switch and the opening
// of the files are safe against concurrent first use.

#include "platform/format.h"

#include <atomic>
#include <cstdint>

struct PerfCounterRecord {
    double total = 0.0;     // accumulated milliseconds
    std::int64_t count = 0; // completed runs
};

inline constexpr int kPerfCounterSlots = 64;

// The counter of a name: the slot holding the same pointer, else the first
// free slot, which the name keeps for the life of the process. When all 64
// slots hold other names, the last slot's record (reported under its name).
PerfCounterRecord& FindPerfCounter(const char* name);

namespace perf_detail {
enum : int { kUndecided = 0, kOff = 1, kOn = 2 };
inline std::atomic<int> g_state{kUndecided};
inline bool IsOff() {
    return g_state.load(std::memory_order_relaxed) == kOff;
}

// The scopes' clock. Its readings are ticks: the processor's time-stamp
// counter where it runs at a constant rate (measured against the monotonic
// clock when the log is switched on), else nanoseconds of the monotonic
// clock; the test clock's nanoseconds while one is set.
struct ScopeClock {
    std::int64_t (*test)() = nullptr;
    double msPerTick = 1e-6;
    bool tsc = false;
};
inline ScopeClock g_clock;
std::int64_t MonotonicNs();
inline std::int64_t Stamp() {
    if (g_clock.test) return g_clock.test();
#if defined(__x86_64__) || defined(__i386__)
    if (g_clock.tsc) return static_cast<std::int64_t>(__builtin_ia32_rdtsc());
#endif
    return MonotonicNs();
}
inline double TicksToMs(std::int64_t ticks) {
    return static_cast<double>(ticks) * (g_clock.test ? 1e-6 : g_clock.msPerTick);
}

// Decides the switch on first use; a reading when the log is on, else 0.
std::int64_t StartSlow();
inline std::int64_t Start() {
    const int state = g_state.load(std::memory_order_relaxed);
    if (state == kOn) return Stamp();
    return state == kOff ? 0 : StartSlow();
}
void EndSection(const char* name, std::int64_t start);

// Bumped whenever the counter table forgets its names, so that a site's
// remembered record is looked up again.
inline std::uint32_t g_tableGeneration = 1;

inline double AddRun(PerfCounterRecord& record, std::int64_t start, std::int64_t end) {
    record.total += TicksToMs(end - start);
    record.count += 1;
    return record.total;
}
} // namespace perf_detail

// The place of a counted step where it is timed often: the step's name with
// its counter, looked up on the step's first run with the log on and
// remembered. Define one per name at namespace scope (constinit) in the file
// that times the step, and pass it where the name would go.
class PerfCounterSite {
public:
    explicit constexpr PerfCounterSite(const char* name) : m_name(name) {}
    const char* Name() const { return m_name; }
    PerfCounterRecord& Record() {
        if (m_generation != perf_detail::g_tableGeneration) {
            m_record = &FindPerfCounter(m_name);
            m_generation = perf_detail::g_tableGeneration;
        }
        return *m_record;
    }

private:
    const char* m_name;
    std::uint32_t m_generation = 0;
    PerfCounterRecord* m_record = nullptr;
};

// The log's path, or null when the log is off. Read from the environment once.
const char* PerfLogPath();

// A section: one log line per run, written however the scope is left.
class PerfScope {
public:
    explicit PerfScope(const char* scopeName) : name(scopeName) {
        if (!perf_detail::IsOff()) start = perf_detail::Start();
    }
    ~PerfScope() {
        if (!perf_detail::IsOff()) perf_detail::EndSection(name, start);
    }
    PerfScope(const PerfScope&) = delete;
    PerfScope& operator=(const PerfScope&) = delete;

    const char* name;
    std::int64_t start = 0;
};

// The record of a counted step, on the stack of the timed function.
struct ProfileScope {
    const char* name = nullptr;
    std::int64_t start = 0;
    PerfCounterSite* site = nullptr; // when begun at a site
};

inline ProfileScope& ProfileScopeBegin(ProfileScope& scope, const char* name) {
    scope.name = name;
    scope.site = nullptr;
    if (!perf_detail::IsOff()) scope.start = perf_detail::Start();
    return scope;
}

inline ProfileScope& ProfileScopeBegin(ProfileScope& scope, PerfCounterSite& site) {
    ProfileScopeBegin(scope, site.Name());
    scope.site = &site;
    return scope;
}

namespace perf_detail {
// Ends a counted step at the reading `end`; the log is on.
inline double EndCountedAt(ProfileScope& scope, std::int64_t end) {
    PerfCounterRecord& record = scope.site ? scope.site->Record() : FindPerfCounter(scope.name);
    return AddRun(record, scope.start, end);
}
} // namespace perf_detail

// Adds the elapsed milliseconds and one run to the name's counter and returns
// the new total; 0 when the log is off. Call it on every way out of the step
// (ProfileScopeGuard does).
inline double ProfileScopeEnd(ProfileScope& scope) {
    if (perf_detail::g_state.load(std::memory_order_relaxed) != perf_detail::kOn) return 0.0;
    return perf_detail::EndCountedAt(scope, perf_detail::Stamp());
}

// Begins a counted step and ends it however the enclosing block is left.
// Steps that begin or end together can share their readings of the clock:
// a step nested in another that begins and ends with it takes the outer one's
// first reading and hands its last one on (declare it right after the outer
// one, in the same block), and Next ends one step and begins the following
// one on a single reading.
class ProfileScopeGuard {
public:
    explicit ProfileScopeGuard(const char* name) { ProfileScopeBegin(m_scope, name); }
    explicit ProfileScopeGuard(PerfCounterSite& site) { ProfileScopeBegin(m_scope, site); }
    ProfileScopeGuard(PerfCounterSite& site, ProfileScopeGuard& outer) : m_outer(&outer) {
        m_scope.name = site.Name();
        m_scope.site = &site;
        m_scope.start = outer.m_scope.start;
    }
    ~ProfileScopeGuard() {
        if (perf_detail::g_state.load(std::memory_order_relaxed) != perf_detail::kOn) return;
        const std::int64_t end = m_handedOn ? m_end : perf_detail::Stamp();
        perf_detail::EndCountedAt(m_scope, end);
        if (m_outer) {
            m_outer->m_end = end;
            m_outer->m_handedOn = true;
        }
    }
    void Next(PerfCounterSite& next) {
        if (perf_detail::g_state.load(std::memory_order_relaxed) == perf_detail::kOn) {
            const std::int64_t now = perf_detail::Stamp();
            perf_detail::EndCountedAt(m_scope, now);
            m_scope.start = now;
        }
        m_scope.name = next.Name();
        m_scope.site = &next;
    }
    ProfileScopeGuard(const ProfileScopeGuard&) = delete;
    ProfileScopeGuard& operator=(const ProfileScopeGuard&) = delete;

private:
    ProfileScope m_scope;
    ProfileScopeGuard* m_outer = nullptr;
    std::int64_t m_end = 0;
    bool m_handedOn = false;
};

// The 64 records and the 64 name slots (null = free), in slot order.
PerfCounterRecord* PerfCounterTable(int& size);
const char** PerfCounterNames();
// Sets every record to 0 runs and 0 ms without writing; names keep their slots.
void ResetPerfCounters();

// Appends one formatted line and a newline to the log, flushed at once.
void PerfLogLine(const char* fmt, ...) ORVO_PRINTF(1, 2);
// Writes "sum=%s ms=%.1f n=%lld" for every counter with runs, in slot order,
// and resets each counter it walks.
void PerfLogSums();

// ORVOCAD_PERF_REPEAT: how many times a display pass is repeated for the log
// (0 when unset, empty, not a number or negative). Read once.
int PerfRepeatCount();
// ORVOCAD_PERF_SLOW_MS: a display taking strictly longer than this many
// milliseconds is slow and gets its sums written (1000 when unset, empty or
// not a number). Read once.
double PerfSlowMs();

// Tests: forget the switch, the files, the counters and the settings (the
// environment is read again on next use), and replace the clock (nanoseconds;
// null for the monotonic clock).
void ResetPerfLog();
// The log's clock in nanoseconds (the replacement while one is set), read
// whether the log is on or off; budgets and frame timing use it.
std::int64_t PerfClockNs();
void SetPerfClockForTesting(std::int64_t (*clockNs)());
