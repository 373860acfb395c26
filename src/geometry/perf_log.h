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

namespace perf_detail {
enum : int { kUndecided = 0, kOff = 1, kOn = 2 };
inline std::atomic<int> g_state{kUndecided};
inline bool IsOff() {
    return g_state.load(std::memory_order_relaxed) == kOff;
}
// Decides the switch on first use; the clock when the log is on, else 0.
std::int64_t Start();
void EndSection(const char* name, std::int64_t start);
double EndCounted(const char* name, std::int64_t start);
} // namespace perf_detail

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
};

inline ProfileScope& ProfileScopeBegin(ProfileScope& scope, const char* name) {
    scope.name = name;
    if (!perf_detail::IsOff()) scope.start = perf_detail::Start();
    return scope;
}

// Adds the elapsed milliseconds and one run to the name's counter and returns
// the new total; 0 when the log is off. Call it on every way out of the step
// (ProfileScopeGuard does).
inline double ProfileScopeEnd(ProfileScope& scope) {
    if (perf_detail::IsOff()) return 0.0;
    return perf_detail::EndCounted(scope.name, scope.start);
}

// Begins a counted step and ends it however the enclosing block is left.
class ProfileScopeGuard {
public:
    explicit ProfileScopeGuard(const char* name) { ProfileScopeBegin(m_scope, name); }
    ~ProfileScopeGuard() { ProfileScopeEnd(m_scope); }
    ProfileScopeGuard(const ProfileScopeGuard&) = delete;
    ProfileScopeGuard& operator=(const ProfileScopeGuard&) = delete;

private:
    ProfileScope m_scope;
};

// The counter of a name: the slot holding the same pointer, else the first
// free slot, which the name keeps for the life of the process. When all 64
// slots hold other names, the last slot's record (reported under its name).
PerfCounterRecord& FindPerfCounter(const char* name);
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
