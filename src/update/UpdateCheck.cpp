/*
 * Decides whether this copy looks for updates, fetches the manifest on a detached thread and turns
 * the answer into a bar state. Start must run first, because CheckNow does nothing until it has
 * switched updates on. From then on a timer tick leads to CheckNow, the thread runs
 * RunUpdateCheck, and the result returns through the shared UiThreadCalls to OnCheckResult, which
 * compares versions and calls SetState. Times and the postponed version live in the profile, so
 * they outlast a run, while the log goes to a private cache folder. The checker's members are
 * touched on the user-interface thread; the worker gets a task of its own.
 */
#include "update/UpdateCheck.h"

#include "platform/Profile.h"
#include "platform/app_folders.h"
#include "platform/format.h"
#include "platform/https.h"
#include "platform/ui_thread.h"
#include "platform/window_timers.h"
#include "scripting/JsonValue.h"

#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
const char kSection[] = "Update";
constexpr std::int64_t kDay = 86400;
constexpr long long kLogLimit = 262144;
// The maker's web site (the installers and the manifest live below it).
const char kDefaultManifestUrl[] = "https://orvocad.com/downloads/latest.json";

// A folder that is this user's own and nobody else's: created 0700 when
// missing; a link, a non-folder or another owner's folder is refused.
bool MakePrivateFolder(const std::string& path) {
    // EEXIST is let through because an existing folder may still be the right one; the tests below
    // decide that.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR here, before chmod could
    // reach its target.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Covers a folder that already existed with wider or narrower rights: 0755, for example, is
    // brought back to 0700.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

std::string LogLine(const std::string& text) {
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 0 is printed as 01.
    return Format("%04d-%02d-%02d %02d:%02d:%02d [%lu] ", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec, static_cast<unsigned long>(::getpid())) +
           text + "\n";
}
} // namespace

std::int64_t GetUpdateTime(const std::string& entry) {
    const std::string text = GetProfileString(kSection, entry, "0");
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // A number out of range sets errno and counts as 0, like a missing entry. Text without digits
    // gives 0 from strtoll itself, while "12x" gives 12, since end is not examined. A 0 makes the
    // time look long past, so the day-long waits count as over.
    return errno == 0 ? value : 0;
}

void SetUpdateTime(const std::string& entry, std::int64_t value) {
    WriteProfileString(kSection, entry, std::to_string(value));
}

std::string UpdateManifestUrl(bool* overridden) {
    const char* env = std::getenv("ORVOCAD_UPDATE_URL");
    // A variable that is set but empty counts as not set, so the default address stays in force.
    const bool over = env && *env;
    if (overridden) *overridden = over;
    return over ? std::string(env) : std::string(kDefaultManifestUrl);
}

// Both outputs are written only after every test has passed, so a false return leaves the caller's
// values alone. The kind must match exactly: "per-user" gives true, "per-machine" gives false, and
// "Per-User" is refused.
bool ParseInstallRecord(const std::string& text, bool& perUser, std::string& folder) {
    JsonValue root;
    if (!JsonValue::Parse(text, root) || root.type != JsonValue::kObject) return false;
    const JsonValue* kind = root.Find("kind");
    const JsonValue* where = root.Find("folder");
    if (!kind || kind->type != JsonValue::kString || !where || where->type != JsonValue::kString ||
        where->text.empty() || where->text[0] != '/' || where->text.find('\0') != std::string::npos)
        return false; // a folder cut short at a NUL would be another folder
    if (kind->text != "per-user" && kind->text != "per-machine") return false;
    perUser = kind->text == "per-user";
    folder = where->text;
    return true;
}

namespace {
// The installer's record "install.json" in the folder; empty when missing,
// not a plain file or too large to be one.
std::string ReadInstallRecord(const std::string& own) {
    std::string text;
    // A small file of the installer's; anything large is not one.
    const int fd = ::open((own + "/install.json").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return text;
    struct stat st {};
    // The type and size are taken from the open descriptor, so they describe the very file that is
    // read next, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 65536) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t n = ::read(fd, text.data(), text.size());
        // Cuts the buffer to what was really read; a failed read gives an empty text, which then
        // does not parse as a record.
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return text;
}
} // namespace

bool FindInstalledCopy(bool& perUser, std::string& folder) {
    namespace fs = std::filesystem;
    const std::string own = ProgramFolder();
    if (own.empty()) return false;
    const std::string text = ReadInstallRecord(own);
    bool kindPerUser = false;
    std::string recorded;
    if (!ParseInstallRecord(text, kindPerUser, recorded)) return false;
    std::error_code e1, e2;
    // Both sides are resolved first, so a program started through a linked path still matches its
    // record. A copy moved elsewhere keeps the old folder in its record and is not taken for an
    // installed one. If either path cannot be resolved, the answer is false.
    const fs::path a = fs::canonical(fs::path(own), e1);
    const fs::path b = fs::canonical(fs::path(recorded), e2);
    if (e1 || e2 || a.native() != b.native()) return false;
    perUser = kindPerUser;
    folder = own;
    return true;
}

// Looks at "version" alone, so a record whose kind or folder would be refused by
// ParseInstallRecord can still yield a version.
std::string InstallRecordVersion(const std::string& text) {
    JsonValue root;
    if (!JsonValue::Parse(text, root) || root.type != JsonValue::kObject) return {};
    const JsonValue* version = root.Find("version");
    if (!version || version->type != JsonValue::kString || !IsValidVersionText(version->text)) return {};
    return version->text;
}

std::string InstalledRecordVersion() {
    const std::string own = ProgramFolder();
    return own.empty() ? std::string() : InstallRecordVersion(ReadInstallRecord(own));
}

std::string UpdateFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    const std::string base = cache.toStdString();
    std::error_code ignored;
    // The error can be ignored because the mkdir below fails when the base folder is not there,
    // and the result is then empty.
    std::filesystem::create_directories(base, ignored);
    const std::string parent = base + "/OrvoCAD";
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return {};
    const std::string folder = parent + "/update";
    return MakePrivateFolder(folder) ? folder : std::string();
}

void UpdateLog(const std::string& text) {
    const std::string folder = UpdateFolder();
    if (folder.empty()) return;
    const std::string path = folder + "/update.log";
    struct stat st {};
    // The size is tested before writing, so the file may pass the limit by its last line; the next
    // call then removes it. unlink takes away a link itself, not the file it points to.
    if (::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > kLogLimit))
        ::unlink(path.c_str()); // too long, or not a plain file of ours: start afresh
    // O_APPEND puts each write at the current end of the file, so two running copies of the
    // program do not overwrite each other's lines.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        const std::string line = LogLine(text);
        const ssize_t written = ::write(fd, line.data(), line.size());
        (void)written; // a log that cannot be written is skipped
    }
    ::close(fd);
}

UpdateCheckResult RunUpdateCheck(const UpdateCheckTask& task) {
    UpdateCheckResult result;
    std::string body;
    const HttpsSink sink = [&body](const unsigned char* bytes, unsigned count) {
        body.append(reinterpret_cast<const char*>(bytes), count);
        // Returning false ends the transfer. The bytes are added before the test, so a body of
        // exactly 65,536 bytes passes and one more byte fails.
        return body.size() <= kUpdateManifestCap;
    };
    if (HttpsGet(task.address, sink, result.error))
        result.ok = ParseUpdateManifest(body, result.manifest, result.error, task.allowLocal);
    return result;
}

void UpdateCheckThread(UpdateCheckTask task, std::shared_ptr<UiThreadCalls> calls,
                       std::function<void(const UpdateCheckResult&)> deliver) {
    // Below normal priority: the check must not compete with the user's work.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    const UpdateCheckResult result = RunUpdateCheck(task);
    // The lambda refers to the local result, which is why the thread has to wait here until the
    // delivery is over.
    calls->RunAndWait([&] { deliver(result); });
}

UpdateChecker::UpdateChecker(std::function<std::int64_t()> now)
    : m_now(std::move(now)), m_calls(std::make_shared<UiThreadCalls>()),
      m_timers(std::make_unique<WindowTimers>([this](unsigned id) {
          // With a hook set, OnTimer is reached only if the hook's owner passes the tick on.
          if (m_timerHook)
              m_timerHook(id);
          else
              OnTimer(id);
      })) {}

UpdateChecker::~UpdateChecker() {
    // A check still on its way is dropped; its thread ends on its own.
    m_calls->Close();
}

std::int64_t UpdateChecker::Now() const {
    return m_now ? m_now() : static_cast<std::int64_t>(std::time(nullptr));
}

bool UpdateChecker::FirstTimerActive() const { return m_timers->IsSet(1); }
bool UpdateChecker::HourTimerActive() const { return m_timers->IsSet(2); }

void UpdateChecker::OnTimer(unsigned id) {
    if (id == 1)
        OnFirstTimer();
    else if (id == 2)
        OnHourTimer();
}

void UpdateChecker::Start(bool testRun) {
    bool overridden = false;
    const std::string address = UpdateManifestUrl(&overridden);
    bool perUser = false;
    std::string folder;
    // FindInstalledCopy comes last and is skipped when the profile or a test run already rules
    // updates out. An overridden address lifts the test-run bar but not the need for an installed
    // copy.
    m_enabled = GetProfileInt(kSection, "Check", 1) != 0 && (overridden || !testRun) &&
                FindInstalledCopy(perUser, folder);
    SetState(UpdateState::Hidden);
    if (!m_enabled) {
        UpdateLog("updates off (not an installed copy, a test run, or Update\\Check = 0)");
        return;
    }
    UpdateLog("updates on: " + address + (perUser ? " (per-user copy)" : " (per-machine copy)"));
    m_timers->Set(1, 6000);
    m_timers->Set(2, 3600000);
}

void UpdateChecker::OnFirstTimer() {
    // Killing the timer makes this a single check; otherwise it would come again every 6 seconds.
    m_timers->Kill(1);
    CheckNow();
}

void UpdateChecker::OnHourTimer() {
    // LastCheck is written only after a successful check, so a failed one is tried again at the
    // next hourly tick. With LastCheck at 1,000,000, a tick at 1,086,399 does nothing and one at
    // 1,086,400 starts a check.
    if (Now() - GetUpdateTime("LastCheck") >= kDay) CheckNow();
}

void UpdateChecker::CheckNow() {
    if (!m_enabled || m_checking || m_state == UpdateState::Downloading || m_state == UpdateState::Installing)
        return;
    // Set before the thread starts and cleared first thing in OnCheckResult, for failures too, so
    // one check runs at a time.
    m_checking = true;
    bool overridden = false;
    UpdateCheckTask task;
    task.address = UpdateManifestUrl(&overridden);
    // Local addresses are accepted only when the environment variable chose the manifest, not for
    // the default one.
    task.allowLocal = overridden;
    // The group outlives the checker in the thread, so a result that arrives
    // after the checker is gone is dropped.
    std::thread(UpdateCheckThread, std::move(task), m_calls,
                [this](const UpdateCheckResult& result) { OnCheckResult(result); })
        .detach();
}

void UpdateChecker::OnCheckResult(const UpdateCheckResult& result) {
    m_checking = false;
    if (!result.ok) {
        UpdateLog("check failed: " + result.error);
        return;
    }
    const std::int64_t now = Now();
    SetUpdateTime("LastCheck", now);
    const UpdateManifest& m = result.manifest;
    const std::string installed = InstalledVersion();
    UpdateLog("latest " + m.version + ", this copy " + installed +
              (m.minimumVersion.empty() ? std::string() : ", minimum " + m.minimumVersion));
    const bool newer = CompareVersions(m.version, installed) > 0;
    // With 1.2.0 installed, 1.4.0 offered and a minimum of 1.3.0 the update is required; with
    // 1.3.0 installed it is merely available. A minimum without a newer version to offer has no
    // effect.
    const bool required = newer && !m.minimumVersion.empty() && CompareVersions(installed, m.minimumVersion) < 0;
    if (!newer) {
        // Withdraws an offer that no longer holds; a Failed message stays until the user dismisses
        // it.
        if (m_state == UpdateState::Available || m_state == UpdateState::Required) SetState(UpdateState::Hidden);
        return;
    }
    // A download may have begun while the check was running. Its state and the manifest it was
    // offered from must then stay as they are.
    if (m_state != UpdateState::Hidden && m_state != UpdateState::Available && m_state != UpdateState::Required &&
        m_state != UpdateState::Failed)
        return;
    m_manifest = m;
    m_required = required;
    // "Later" silences that one version for a day. A different version, or one that has become
    // required, is shown at once.
    if (!required && GetProfileString(kSection, "LaterVersion") == m.version &&
        now - GetUpdateTime("LaterTime") < kDay)
        return;
    SetState(required ? UpdateState::Required : UpdateState::Available);
}

void UpdateChecker::OnSecondaryButton() {
    switch (m_state) {
    case UpdateState::Downloading:
        // Only raises the flag; the state stays Downloading here.
        if (m_cancel) m_cancel->store(true);
        return;
    case UpdateState::Required:
        // A required update cannot be put off, so the button does nothing.
        return;
    case UpdateState::Available:
        WriteProfileString(kSection, "LaterVersion", m_manifest.version);
        SetUpdateTime("LaterTime", Now());
        SetState(UpdateState::Hidden);
        return;
    default:
        // Dismissing a failure records no postponement, so the next successful check can offer the
        // same version again.
        SetState(UpdateState::Hidden);
        return;
    }
}

void UpdateChecker::SetState(UpdateState state) {
    // Stored before the callback, so a listener that asks State() sees the new value. The callback
    // also runs when the state is unchanged, as when Start hides a bar that is already Hidden.
    m_state = state;
    if (m_changed) m_changed(state);
}
