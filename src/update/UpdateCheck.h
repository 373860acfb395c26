#pragma once
// The update check without its bar: the bar's states, the profile entries of
// the section "Update", the manifest address, whether this copy was installed
// by the installer, the update log in the private update folder, the check
// thread and the handling of its result. The bar owns one `UpdateChecker` and
// shows what it says.

#include "update/UpdateManifest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UiThreadCalls;
class WindowTimers;

enum class UpdateState : int {
    Hidden = 0,      // nothing to show; the bar is hidden
    Available = 1,   // a newer version is offered
    Required = 2,    // offered, and this copy is below the manifest's minimum
    Downloading = 3, // the installer is being downloaded and verified
    Failed = 4,      // the download or the hand-off failed
    Installing = 5,  // the installer runs
    Installed = 6,   // the installer finished while the program stayed open
};

// A time entry of the section "Update" ("LastCheck", "LaterTime"): seconds
// since 1970 as decimal text, 0 when missing or not a number.
std::int64_t GetUpdateTime(const std::string& entry);
void SetUpdateTime(const std::string& entry, std::int64_t value);

// The manifest's address: ORVOCAD_UPDATE_URL when set and not empty
// (overridden true), else the maker's https address.
std::string UpdateManifestUrl(bool* overridden = nullptr);

// Reads the installer's record "install.json" ({"kind": "per-user" or
// "per-machine", "folder": an absolute path, and the package's "version"}).
// False for anything else.
bool ParseInstallRecord(const std::string& text, bool& perUser, std::string& folder);
// True when the record beside the executable names the executable's own
// folder (canonical paths, compared exactly); the outputs are then the kind
// and the program folder, and unchanged otherwise.
bool FindInstalledCopy(bool& perUser, std::string& folder);
// The version the record beside the program names (its "version", written by
// the package with its files): the version installed there now, which may be
// newer than the running one. Empty without a record or a valid version text.
std::string InstalledRecordVersion();
// The "version" of a record's text: empty unless it is a valid version text.
std::string InstallRecordVersion(const std::string& text);

// The private update folder: the user's cache folder + "OrvoCAD/update",
// created with mode 0700. Empty when it cannot be made or is not a folder of
// this user's own (a link, another owner), so nothing is written there.
std::string UpdateFolder();
// Appends one line, dated and with the process id, to "update.log" in the
// update folder; a log above 262,144 bytes is started afresh. Silent when the
// file cannot be written. User-interface thread only.
void UpdateLog(const std::string& text);

// What the check thread gets, and what it hands back.
struct UpdateCheckTask {
    std::string address;
    bool allowLocal = false;
};
struct UpdateCheckResult {
    bool ok = false;
    UpdateManifest manifest;
    std::string error;
};
// The manifest body's cap: a longer body fails the check with "stopped".
constexpr std::size_t kUpdateManifestCap = 65536;
// Fetches and reads the manifest (blocking; any thread).
UpdateCheckResult RunUpdateCheck(const UpdateCheckTask& task);
// The check thread: runs the check and hands the result to deliver on the
// user-interface thread through calls; when calls is closed the result is
// dropped.
void UpdateCheckThread(UpdateCheckTask task, std::shared_ptr<UiThreadCalls> calls,
                       std::function<void(const UpdateCheckResult&)> deliver);

class UpdateChecker {
public:
    // now: seconds since 1970 (the system clock when empty).
    explicit UpdateChecker(std::function<std::int64_t()> now = {});
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Called with each new state (the bar lays itself out and shows or hides).
    void SetStateChanged(std::function<void(UpdateState)> changed) { m_changed = std::move(changed); }

    // Decides once whether updates are on for this run (the profile's
    // "Update"/"Check", not a test run unless the address is overridden, an
    // installed copy), hides the bar, logs, and when on starts the first
    // check's timer (6 s, once) and the hourly one.
    void Start(bool testRun);
    // Starts a check when updates are on, none runs and no download or
    // installation is under way.
    void CheckNow();
    // The timers' ticks: the first (id 1) checks at once; the hourly one
    // (id 2) when the last successful check is a day old.
    void OnFirstTimer();
    void OnHourTimer();
    // The timers by id; a hook set takes every tick instead (the bar, which
    // has a timer of its own among them).
    WindowTimers& Timers() { return *m_timers; }
    void SetTimerHook(std::function<void(unsigned id)> hook) { m_timerHook = std::move(hook); }
    void OnTimer(unsigned id);
    // The check thread's result.
    void OnCheckResult(const UpdateCheckResult& result);
    // "Later", "Cancel" or "OK".
    void OnSecondaryButton();
    void SetState(UpdateState state);

    UpdateState State() const { return m_state; }
    bool Enabled() const { return m_enabled; }
    bool Checking() const { return m_checking; }
    bool IsRequired() const { return m_required; }
    const UpdateManifest& Manifest() const { return m_manifest; }
    bool FirstTimerActive() const;
    bool HourTimerActive() const;
    // The running download's cancel flag (null before the first download).
    void SetCancelFlag(std::shared_ptr<std::atomic<bool>> flag) { m_cancel = std::move(flag); }

private:
    std::int64_t Now() const;

    std::function<std::int64_t()> m_now;
    std::function<void(UpdateState)> m_changed;
    UpdateState m_state = UpdateState::Hidden;
    bool m_required = false;
    bool m_checking = false;
    bool m_enabled = false;
    UpdateManifest m_manifest;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<UiThreadCalls> m_calls;
    std::function<void(unsigned)> m_timerHook;
    std::unique_ptr<WindowTimers> m_timers;
};
