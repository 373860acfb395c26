/*
 * Tests the update logic without the bar: when updates are on, how a manifest and the stored
 * "Later" turn into a state, when a check may start, and how the update folder and its log are
 * kept. UpdateChecker is at the centre: Start() decides whether it is on, results go in through
 * OnCheckResult, and State() and Manifest() show the outcome. Its clock is the fixture's m_now, so
 * a test moves time by setting a number, while the times of the last check and of "Later" lie in
 * the profile. Tests of the network use a local server, the others hand over parsed manifests
 * directly.
 */
#include "update/UpdateCheck.h"

#include "platform/Profile.h"
#include "platform/app_folders.h"
#include "platform/https.h"
#include "support/local_servers.h"
#include "support/temp_folder.h"
#include "support/update_cache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Has the length and the letters of a SHA-256 digest, which is all the parser can check; no
// package is downloaded here.
const std::string kDigest(64, 'b');

// An empty minimum stands for no minimum version. The values are joined in without escaping.
std::string Manifest(const std::string& version, const std::string& minimum = "") {
    return "{\"version\":\"" + version + "\",\"url\":\"https://example.org/OrvoCAD-Setup-" + version +
           ".run\",\"sha256\":\"" + kDigest + "\",\"minimum_version\":\"" + minimum + "\"}";
}

// Goes through the real parser, so a result looks like one from a real check. The version "0" is
// valid but never newer than this copy, which makes it the way to say "nothing new".
UpdateCheckResult Result(const std::string& version, const std::string& minimum = "") {
    UpdateCheckResult r;
    r.ok = ParseUpdateManifest(Manifest(version, minimum), r.manifest, r.error, false);
    return r;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held; it is written out and closed on return.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A home of its own for the update: the cache folder, the program folder,
// the override and a profile of its own (other test programs run at the same
// time), put back afterwards.
class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.Ok());
        // A value inherited from outside would change the manifest address and could turn updates
        // on in a test run.
        unsetenv("ORVOCAD_UPDATE_URL");
        fs::create_directories(Bin());
        SetProgramFolderForTests(Bin());
        // Applies only to QSettings objects made from now on, so it has to come before a test
        // touches the profile.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_home.File("config")));
    }
    void TearDown() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        SetProgramFolderForTests("");
    }
    std::string Bin() const { return m_home.File("bin"); }
    std::string Log() const { return m_home.File("cache") + "/OrvoCAD/update/update.log"; }
    // Leaves the version out of the record; whether updates are on depends on kind and folder.
    void Install(const std::string& kind, const std::string& folder) {
        WriteAll(Bin() + "/install.json", "{\"kind\":\"" + kind + "\",\"folder\":\"" + folder + "\"}");
    }
    // A checker with updates on, on the injected clock.
    std::unique_ptr<UpdateChecker> EnabledChecker() {
        Install("per-user", Bin());
        // The checker asks the lambda for the time whenever it needs it, so a later change of
        // m_now reaches a checker that already exists. It refers to the fixture and must not
        // outlive it.
        auto checker = std::make_unique<UpdateChecker>([this] { return m_now; });
        checker->Start(false);
        EXPECT_TRUE(checker->Enabled());
        return checker;
    }
    // The result of a check arrives through the event loop, so events are pumped while waiting.
    // After 20 seconds it returns without a failure; the caller's own checks have to notice.
    static void WaitForCheck(const UpdateChecker& checker) {
        QDeadlineTimer deadline(20000);
        while (checker.Checking() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            usleep(2000);
        }
    }

    // Must stay above m_cache, which is built from its path: members are made in this order and
    // destroyed in reverse.
    TempFolder m_home;
    UpdateCacheScope m_cache{m_home.File("cache")};
    // In seconds; a day in these tests is 86400.
    std::int64_t m_now = 1800000000;
};

} // namespace

TEST_F(UpdateCheckTest, TimeEntriesAndTheAddress) {
    // An entry never written reads as 0.
    EXPECT_EQ(GetUpdateTime("LastCheck"), 0);
    // Larger than 32 bits can hold. It is stored as decimal text, and the next lines check both
    // the text and the way back.
    SetUpdateTime("LastCheck", 9000000000123LL);
    EXPECT_EQ(GetProfileString("Update", "LastCheck"), "9000000000123");
    EXPECT_EQ(GetUpdateTime("LastCheck"), 9000000000123LL);
    WriteProfileString("Update", "LaterTime", "soon");
    // Text that is no number counts as never set.
    EXPECT_EQ(GetUpdateTime("LaterTime"), 0);

    struct {
        const char* env; // null: unset
        bool overridden;
    } rows[] = {{nullptr, false}, {"", false}, {"http://127.0.0.1:9/latest.json", true}};
    for (const auto& row : rows) {
        if (row.env)
            setenv("ORVOCAD_UPDATE_URL", row.env, 1);
        else
            unsetenv("ORVOCAD_UPDATE_URL");
        // Starts with the opposite of the expected value, so a call that leaves it untouched fails
        // the row.
        bool overridden = !row.overridden;
        const std::string url = UpdateManifestUrl(&overridden);
        EXPECT_EQ(overridden, row.overridden);
        if (row.overridden) {
            EXPECT_EQ(url, row.env);
        } else {
            // rfind with position 0 looks at the start of the string only. The 22 below is the
            // length of "/downloads/latest.json".
            EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
            EXPECT_EQ(url.substr(url.size() - 22), "/downloads/latest.json");
        }
    }
}

// Each row changes one condition. The folder in the record is compared as a place and not as text,
// so a link to the program folder with a slash at its end is accepted, while another existing
// folder or a missing one is not. In the NUL row the text before the NUL is the right folder, and
// a comparison that stopped there would accept it wrongly.
TEST_F(UpdateCheckTest, UpdatesAreOnOnlyInAnInstalledCopy) {
    const std::string other = m_home.File("elsewhere");
    fs::create_directories(other);
    fs::create_directory_symlink(Bin(), m_home.File("link"));
    struct Row {
        const char* name;
        int check;
        bool testRun;
        bool overrideUrl;
        std::string record; // empty: no install.json
        bool enabled;
        const char* logEnd;
    } rows[] = {
        {"per-user copy", 1, false, false, "{\"kind\":\"per-user\",\"folder\":\"" + Bin() + "\"}", true,
         " (per-user copy)"},
        {"per-machine through a link", 1, false, false,
         "{\"kind\":\"per-machine\",\"folder\":\"" + m_home.File("link") + "/\"}", true, " (per-machine copy)"},
        {"Check = 0", 0, false, false, "{\"kind\":\"per-user\",\"folder\":\"" + Bin() + "\"}", false, nullptr},
        {"test run", 1, true, false, "{\"kind\":\"per-user\",\"folder\":\"" + Bin() + "\"}", false, nullptr},
        {"test run with the override", 1, true, true, "{\"kind\":\"per-user\",\"folder\":\"" + Bin() + "\"}",
         true, " (per-user copy)"},
        {"no install.json", 1, false, false, "", false, nullptr},
        {"another folder", 1, false, false, "{\"kind\":\"per-user\",\"folder\":\"" + other + "\"}", false,
         nullptr},
        {"a folder that does not exist", 1, false, false, "{\"kind\":\"per-user\",\"folder\":\"/nowhere\"}",
         false, nullptr},
        {"unknown kind", 1, false, false, "{\"kind\":\"portable\",\"folder\":\"" + Bin() + "\"}", false, nullptr},
        {"not JSON", 1, false, false, "per-user " + Bin(), false, nullptr},
        {"a folder cut at a NUL", 1, false, false, "{\"kind\":\"per-user\",\"folder\":\"" + Bin() + "\\u0000x\"}",
         false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row begins without a record, and below without a log, so nothing from the row
        // before can decide its outcome.
        fs::remove(Bin() + "/install.json");
        if (!row.record.empty()) WriteAll(Bin() + "/install.json", row.record);
        WriteProfileInt("Update", "Check", row.check);
        if (row.overrideUrl)
            setenv("ORVOCAD_UPDATE_URL", "http://127.0.0.1:9/latest.json", 1);
        else
            unsetenv("ORVOCAD_UPDATE_URL");
        fs::remove(Log());
        UpdateChecker checker;
        int changes = 0;
        // Set before Start(), which reports Hidden exactly once, whether updates turn out to be on
        // or off.
        checker.SetStateChanged([&](UpdateState s) {
            EXPECT_EQ(s, UpdateState::Hidden);
            ++changes;
        });
        checker.Start(row.testRun);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(checker.Enabled(), row.enabled);
        EXPECT_EQ(checker.FirstTimerActive(), row.enabled);
        EXPECT_EQ(checker.HourTimerActive(), row.enabled);
        const std::string log = ReadAll(Log());
        if (row.enabled) {
            const std::string end = std::string(row.logEnd) + "\n";
            EXPECT_NE(log.find("] updates on: "), std::string::npos) << log;
            EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
        } else {
            // One message covers the reasons for being off. The doubled backslash is a single one
            // in the log.
            EXPECT_NE(log.find("] updates off (not an installed copy, a test run, or Update\\Check = 0)\n"),
                      std::string::npos)
                << log;
            // With updates off, even a check asked for directly must not start.
            checker.CheckNow();
            EXPECT_FALSE(checker.Checking());
        }
    }
}

// Plays the days after "Later" on the injected clock and checks which results bring the bar back.
TEST_F(UpdateCheckTest, ResultsLaterAndRequired) {
    auto checker = EnabledChecker();
    checker->OnSecondaryButton(); // Hidden stays Hidden and writes no "Later"
    EXPECT_EQ(GetProfileString("Update", "LaterVersion"), "");

    checker->OnCheckResult(Result("99999.5"));
    EXPECT_EQ(checker->State(), UpdateState::Available);
    // A good result stores the time of the check, taken from the injected clock.
    EXPECT_EQ(GetUpdateTime("LastCheck"), m_now);
    const std::int64_t laterAt = m_now;
    checker->OnSecondaryButton();
    EXPECT_EQ(checker->State(), UpdateState::Hidden);
    EXPECT_EQ(GetProfileString("Update", "LaterVersion"), "99999.5");
    EXPECT_EQ(GetUpdateTime("LaterTime"), laterAt);

    // The steps build on each other, and after counts from the moment of "Later", not from the
    // step before. At 86399 seconds 99999.5 is still put away, though 99999.6 shows at once.
    // Seeing 99999.6 does not touch the stored "Later", so at 86400 seconds 99999.5 returns
    // because its day is over.
    struct {
        std::int64_t after;
        const char* version;
        const char* minimum;
        UpdateState state;
    } steps[] = {
        {86399, "99999.5", "", UpdateState::Hidden},            // put away for a day
        {86399, "99999.5", "99999.0", UpdateState::Required},   // required whatever "Later" says
        {86399, "0", "", UpdateState::Hidden},                // nothing newer hides Required
        {86399, "99999.6", "", UpdateState::Available},         // another version at once
        {86399, "0", "", UpdateState::Hidden},
        {86400, "99999.5", "", UpdateState::Available},         // a day later it is back
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.after) + " " + step.version + " " + step.minimum);
        m_now = laterAt + step.after;
        checker->OnCheckResult(Result(step.version, step.minimum));
        EXPECT_EQ(checker->State(), step.state);
        // Handing in a result directly must not leave the checker looking busy, or later checks
        // would be blocked.
        EXPECT_FALSE(checker->Checking());
    }
    // The minimum 99999.0 lies above the version of this copy, which makes the update Required.
    checker->OnCheckResult(Result("99999.7", "99999.0"));
    ASSERT_EQ(checker->State(), UpdateState::Required);
    EXPECT_TRUE(checker->IsRequired());
    checker->OnSecondaryButton(); // Required cannot be put away
    EXPECT_EQ(checker->State(), UpdateState::Required);
    // Still the version put away earlier: the button wrote nothing for 99999.7.
    EXPECT_EQ(GetProfileString("Update", "LaterVersion"), "99999.5");
}

// While a download or an installation is under way, or done, the manifest must go on describing
// that version, so a result may change neither the state nor the manifest.
TEST_F(UpdateCheckTest, ResultsDoNotDisturbDownloadsAndInstallations) {
    auto checker = EnabledChecker();
    checker->OnCheckResult(Result("99999.1"));
    ASSERT_EQ(checker->State(), UpdateState::Available);
    // The manifest stays at 99999.1 until the last row, where a newer version replaces a failed
    // one. That row has to come last, as the others expect the old manifest. After a failure, a
    // result with nothing newer leaves the failure on show.
    struct {
        UpdateState state;
        const char* version;
        UpdateState after;
        const char* manifestAfter;
    } rows[] = {
        {UpdateState::Downloading, "99999.9", UpdateState::Downloading, "99999.1"},
        {UpdateState::Installing, "99999.9", UpdateState::Installing, "99999.1"},
        {UpdateState::Installed, "99999.9", UpdateState::Installed, "99999.1"},
        {UpdateState::Installed, "0", UpdateState::Installed, "99999.1"},
        {UpdateState::Failed, "0", UpdateState::Failed, "99999.1"},
        {UpdateState::Failed, "99999.9", UpdateState::Available, "99999.9"},
    };
    for (const auto& row : rows) {
        checker->SetState(row.state);
        checker->OnCheckResult(Result(row.version));
        EXPECT_EQ(checker->State(), row.after) << int(row.state) << " " << row.version;
        EXPECT_EQ(checker->Manifest().version, row.manifestAfter);
    }
    // No check starts while a download or an installation runs.
    for (UpdateState s : {UpdateState::Downloading, UpdateState::Installing}) {
        // A check started here could only bring a result that has to be ignored.
        checker->SetState(s);
        checker->CheckNow();
        EXPECT_FALSE(checker->Checking());
    }
    // Cancel reaches the download's flag and leaves the state to the download.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The flag is shared: the checker sets it, and the test keeps its own pointer to see that it
    // was set.
    checker->SetCancelFlag(cancel);
    checker->SetState(UpdateState::Downloading);
    checker->OnSecondaryButton();
    EXPECT_TRUE(cancel->load());
    // Still Downloading, because the download itself reports its end once it has seen the flag.
    EXPECT_EQ(checker->State(), UpdateState::Downloading);
    for (UpdateState s : {UpdateState::Failed, UpdateState::Installing, UpdateState::Installed}) {
        checker->SetState(s);
        checker->OnSecondaryButton();
        EXPECT_EQ(checker->State(), UpdateState::Hidden);
    }
    // Hiding the bar from these three states is no "Later": only the button in Available stores a
    // version, so the next check may offer the update again.
    EXPECT_EQ(GetProfileString("Update", "LaterVersion"), "");
}

TEST_F(UpdateCheckTest, ChecksAgainstTheLocalServer) {
    TestServer server(nullptr);
    if (server.Port() == 0) GTEST_SKIP() << "python3 is missing";
    // The ASSERT leaves the lambda only; a failed upload marks the test but does not end it.
    const auto put = [&](const std::string& body) {
        std::string response, error;
        ASSERT_EQ(HttpsPost("127.0.0.1", server.Port(), "/put?path=/downloads/latest.json", "", body, response,
                            error, false),
                  200)
            << error;
    };
    // Comes before the checker is made, so that its checks go to the local server and not to the
    // public address.
    setenv("ORVOCAD_UPDATE_URL", server.Url("/downloads/latest.json").c_str(), 1);
    auto checker = EnabledChecker();

    // The first timer checks once, whatever "LastCheck" says.
    SetUpdateTime("LastCheck", m_now);
    put("{\"version\":\"99999.2\",\"url\":\"" + server.Url("/OrvoCAD-Setup-99999.2.run") + "\",\"sha256\":\"" +
        kDigest + "\",\"notes\":\"Faster.\"}");
    checker->OnFirstTimer();
    // The timer is already off while its check still runs, so it cannot fire a second time.
    EXPECT_FALSE(checker->FirstTimerActive());
    EXPECT_TRUE(checker->Checking());
    checker->CheckNow(); // one check at a time
    WaitForCheck(*checker);
    ASSERT_EQ(checker->State(), UpdateState::Available);
    EXPECT_EQ(checker->Manifest().notes, "Faster.");
    // The line names both versions, the offered one and that of this copy.
    EXPECT_NE(ReadAll(Log()).find("] latest 99999.2, this copy " + InstalledVersion() + "\n"),
              std::string::npos);

    // A failed check keeps the bar and "LastCheck"; the hourly tick checks
    // only once that is a day old, and then at every tick.
    put("{\"version\":\"99999.3\"}");
    // The time stored by the good check. The failing checks below must leave it as it is.
    const std::int64_t last = GetUpdateTime("LastCheck");
    // One second short of a day starts nothing; a full day does. The check at 86400 fails and is
    // not stored, so the tick at 90000, only 3600 seconds later, checks again. Had the failure
    // been stored, that tick would do nothing.
    struct {
        std::int64_t after;
        bool checks;
    } ticks[] = {{86399, false}, {86400, true}, {90000, true}};
    for (const auto& tick : ticks) {
        m_now = last + tick.after;
        checker->OnHourTimer();
        EXPECT_EQ(checker->Checking(), tick.checks) << tick.after;
        // Returns at once for the tick that started no check.
        WaitForCheck(*checker);
        EXPECT_EQ(checker->State(), UpdateState::Available);
        EXPECT_EQ(GetUpdateTime("LastCheck"), last);
    }
    const std::string log = ReadAll(Log());
    // The last manifest has nothing but a version, and the log names the entry the check stopped
    // at.
    EXPECT_NE(log.find("] check failed: latest.json has no valid \"sha256\"\n"), std::string::npos) << log;
}

TEST_F(UpdateCheckTest, TheManifestIsCappedAt64KiB) {
    TestServer server(nullptr);
    if (server.Port() == 0) GTEST_SKIP() << "python3 is missing";
    struct {
        int bytes;
        const char* error;
    } rows[] = {{65536, "latest.json is not JSON"}, {65537, "stopped"}};
    for (const auto& row : rows) {
        // RunUpdateCheck works in the calling thread and returns the result, so neither a checker
        // nor an event loop is needed.
        UpdateCheckTask task;
        task.address = server.Url("/bytes/" + std::to_string(row.bytes));
        const UpdateCheckResult r = RunUpdateCheck(task);
        EXPECT_FALSE(r.ok);
        // 65536 bytes are exactly 64 KiB and are read to the end, so the complaint is about the
        // content. One byte more stops the transfer before any parsing.
        EXPECT_EQ(r.error, row.error) << row.bytes;
    }
    UpdateCheckTask task;
    task.address = server.Url("/status/404");
    EXPECT_EQ(RunUpdateCheck(task).error, "the server answered 404");
}

// Covers the size limit of the log and the rights on its folder, and what happens when a link
// stands in the place of either.
TEST_F(UpdateCheckTest, TheLogRollsOverAndStaysPrivate) {
    UpdateLog("first");
    // An empty path means the folder was refused, so the checks below need a real one.
    const std::string folder = UpdateFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits. What remains says that only the owner may enter the
    // folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string line = ReadAll(Log());
    ASSERT_GE(line.size(), 27u);
    EXPECT_EQ(line.substr(line.size() - 6), "first\n"); // LF only
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // The process id follows the first 19 characters, so lines from several running programs can
    // be told apart.
    EXPECT_EQ(line.find(" [" + std::to_string(::getpid()) + "] "), 19u) << line;

    // The limit is 262144 bytes, 256 KiB. A log of exactly that size is kept and grows by the new
    // line; one byte more and the log starts afresh with that line alone, far shorter than before.
    struct {
        std::size_t size;
        bool kept;
    } rows[] = {{262144, true}, {262145, false}};
    for (const auto& row : rows) {
        WriteAll(Log(), std::string(row.size, 'x'));
        UpdateLog("next");
        const std::string log = ReadAll(Log());
        EXPECT_EQ(log.size() > row.size, row.kept) << row.size;
        EXPECT_EQ(log.substr(log.size() - 5), "next\n");
    }

    // A link in the log's place is not followed: it is replaced.
    const std::string target = m_home.File("target");
    WriteAll(target, "keep");
    fs::remove(Log());
    fs::create_symlink(target, Log());
    UpdateLog("through a link");
    // The text behind the link is untouched, so the new line went into a file that took the link's
    // place.
    EXPECT_EQ(ReadAll(target), "keep");

    // A group-readable folder is made private again; a link in the folder's
    // place is refused and nothing is written through it.
    ::chmod(folder.c_str(), 0755);
    // Asking for the folder also repairs its rights, which the next stat shows.
    EXPECT_EQ(UpdateFolder(), folder);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The real folder has to go first, as a link cannot be made where something already exists.
    fs::remove_all(folder);
    const std::string elsewhere = m_home.File("elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, folder);
    EXPECT_EQ(UpdateFolder(), "");
    // Without a folder the line is dropped; logging must not fail or write somewhere else.
    UpdateLog("refused");
    EXPECT_FALSE(fs::exists(elsewhere + "/update.log"));
}

// The version the package's record names: what the bar waits for once the
// package went to the package installer.
TEST(InstallRecordVersionTest, OnlyAValidVersionText) {
    // An empty version means the record names none, so the bar would go on waiting. Besides a
    // missing entry this covers a number in place of text, an empty part as in "1..2", a suffix,
    // an array instead of an object, and text that is no JSON.
    const struct {
        const char* text;
        const char* version;
    } rows[] = {
        {R"({"kind": "per-machine", "folder": "/usr/share/orvocad", "version": "0.2.10"})", "0.2.10"},
        {R"({"kind": "per-machine", "folder": "/usr/share/orvocad"})", ""},
        {R"({"version": 2})", ""},
        {R"({"version": "1..2"})", ""},
        {R"({"version": "1.2-beta"})", ""},
        {R"(["version", "1.2"])", ""},
        {"not json", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(InstallRecordVersion(row.text), row.version);
    }
}
