/*
 * Runs the update bar inside the real main window against a server on this machine and checks its
 * states, texts, pixels and hand-over of a package. A test starts the program with StartApp, lets
 * a manifest reach the checker (over HTTP, or directly through Offer), presses the bar's buttons
 * through OnCommand and then pumps events until the state moves on. The program folder, the cache
 * folder, the manifest address and the package opener are set for the whole process, so SetUp puts
 * them in place before the program starts. TearDown first waits for a running download.
 */
#include "update/CUpdateBar.h"

#include "app/running_app.h"
#include "platform/app_folders.h"
#include "platform/commands/control_ids.h"
#include "platform/https.h"
#include "support/local_servers.h"
#include "support/update_cache.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "update/UpdateCheck.h"
#include "update/UpdateInstaller.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the bytes as they are. A file that cannot be opened reads as an empty string, so a missing
// update.log and an empty one compare equal.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// The program as an installed copy meets it: an install.json naming its own
// folder, the manifest on the local server (ORVOCAD_UPDATE_URL), a cache
// folder of its own.
class UpdateBarTest : public RunningAppFixture {
protected:
    static void SetUpTestSuite() { s_server = new TestServer(nullptr); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    // The tests call StartApp themselves, after this: whether updates are on is decided when the
    // bar starts, from install.json and the environment, so both must be there by then.
    void SetUp() override {
        RunningAppFixture::SetUp();
        // A skip leaves SetUp here, but googletest still calls TearDown. The program has not
        // started and m_cache is still null at that point, which is why Bar() tests for the main
        // frame.
        if (s_server->Port() == 0) GTEST_SKIP() << "python3 is missing";
        m_cache = std::make_unique<UpdateCacheScope>(folder.File("cache"));
        setenv("ORVOCAD_UPDATE_URL", s_server->Url("/downloads/latest.json").c_str(), 1);
        fs::create_directories(Bin());
        SetProgramFolderForTests(Bin());
        // The stream is a temporary, so the file is written out and closed when the statement
        // ends. The folder goes into the JSON unescaped; a quote or backslash in the path would
        // break the record.
        std::ofstream(Bin() + "/install.json") << "{\"kind\":\"per-user\",\"folder\":\"" << Bin() << "\"}";
    }
    void TearDown() override {
        // What the workers still hand back finds the bar gone.
        if (Bar()) WaitWhile([&] { return Bar()->State() == UpdateState::Downloading; });
        // The openers the tests set capture the fixture by reference, so none may stay behind once
        // the fixture is destroyed.
        SetPackageOpenerForTests(nullptr);
        SetDpiScaleOverride(0);
        SetProgramFolderForTests("");
        m_cache.reset();
    }
    std::string Bin() const { return folder.File("bin"); }
    std::string Updates() const { return folder.File("cache") + "/OrvoCAD/update"; }
    // Null until StartApp has made the main frame.
    CUpdateBar* Bar() { return app.MainFrame() ? app.MainFrame()->UpdateBar() : nullptr; }
    // ASSERT_EQ returns from this helper only: a failed upload marks the test as failed, but the
    // caller runs on.
    static void Put(const std::string& route, const std::string& body) {
        std::string response, error;
        ASSERT_EQ(HttpsPost("127.0.0.1", s_server->Port(), "/put?path=" + route, "", body, response, error, false),
                  200)
            << error;
    }
    // Builds the JSON by joining strings without escaping, so notes must hold no quotes or
    // backslashes. The route becomes a full address on the local server.
    static std::string Manifest(const std::string& version, const std::string& route, const std::string& sha256,
                                const std::string& notes = "") {
        return "{\"version\":\"" + version + "\",\"url\":\"" + s_server->Url(route) + "\",\"sha256\":\"" + sha256 +
               "\",\"notes\":\"" + notes + "\"}";
    }
    // Offers a version through a check result, as the check thread hands it.
    void Offer(const std::string& version, const std::string& route, const std::string& sha256,
               const std::string& notes = "") {
        UpdateCheckResult r;
        ASSERT_TRUE(ParseUpdateManifest(Manifest(version, route, sha256, notes), r.manifest, r.error, true));
        r.ok = true;
        // A checker that is downloading, installing or installed keeps its old manifest when a
        // result arrives. Going through Hidden lets a test make a second offer after an earlier
        // one ended in any of these states.
        Bar()->SetState(UpdateState::Hidden);
        Bar()->Checker().OnCheckResult(r);
        ASSERT_EQ(Bar()->State(), UpdateState::Available);
    }
    // Results of background work arrive through the event loop, so a plain sleep would never see
    // the state change. Running out of time is not reported: the caller has to check the state
    // afterwards. A short limit can thus also show that something does not happen, as with the 600
    // ms in the package installer test.
    static void WaitWhile(const std::function<bool()>& busy, int ms = 60000) {
        QDeadlineTimer deadline(ms);
        while (busy() && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            usleep(2000);
        }
    }
    // Until the download ended and the hand-off went one way or the other.
    void WaitForEnd() {
        WaitWhile([&] { return Bar()->State() == UpdateState::Downloading; });
    }
    // repaint() paints at once, so the picture shows the current state. The deep copy keeps an
    // earlier picture unchanged when a later call paints again, and the colour test holds one from
    // before the hover while it takes another.
    QImage Presented() {
        Bar()->repaint();
        return Bar()->PresentedImage().copy();
    }
    // Drops the alpha byte, which leaves 0xRRGGBB.
    static unsigned Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
    // A COLORREF holds red in its lowest byte, the reverse of a QImage pixel, so the channels are
    // swapped for the comparison: RGB(217, 119, 6) becomes 0xD97706.
    static unsigned Rgb(COLORREF c) { return unsigned(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); }
    // sendEvent delivers the move before it returns and needs no real pointer; the next
    // Presented() already shows its effect.
    void Hover(int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Bar()->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Bar(), &move);
    }

    // The package served and offered, then "Update now"; the desktop's
    // package installer is the opener the test gives (it records the files).
    void UpdateNow(const std::string& package, const std::string& version = "99999.1") {
        // A test may run several rounds; after this, opened holds the files of the current round
        // only.
        opened.clear();
        const std::string route = "/OrvoCAD-Setup-" + version + ".deb";
        Put(route, package);
        // The digest is taken from the very bytes served, so the download passes its check and the
        // round goes on to the hand-off.
        Offer(version, route, Sha256(package));
        ASSERT_TRUE(Bar()->OnCommand(kUpdateBarPrimary));
        EXPECT_EQ(Bar()->State(), UpdateState::Downloading);
    }
    // What the package installer leaves once it installed a version: the
    // package's record beside the program names it.
    void PackageInstalls(const std::string& version) {
        // Replaces the whole record. The one SetUp writes has no version, so the bar cannot take
        // the update as installed before this has run.
        std::ofstream(Bin() + "/install.json")
            << "{\"kind\":\"per-machine\",\"folder\":\"" << Bin() << "\",\"version\":\"" << version << "\"}";
    }

    std::vector<std::string> opened; // the files handed to the package installer
    // What the test's opener answers; false plays a desktop that cannot open the package.
    bool openerWorks = true;
    static TestServer* s_server;
    // Held by pointer because it is made only after the skip check in SetUp and must end in
    // TearDown.
    std::unique_ptr<UpdateCacheScope> m_cache;
};
TestServer* UpdateBarTest::s_server = nullptr;

} // namespace

// Follows the automatic path once from end to end: first timer, check of the served manifest, bar
// on screen, "Later", and a second check that must not bring the bar back.
TEST_F(UpdateBarTest, TheRunningProgramOffersTheUpdateAfterTheFirstTimer) {
    // Sixty-four letters have the form of a SHA-256 digest, which is enough here because nothing
    // is downloaded.
    Put("/downloads/latest.json", Manifest("99999.2", "/OrvoCAD-Setup-99999.2.deb", std::string(64, 'a'), "Faster."));
    StartApp();
    CUpdateBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->State(), UpdateState::Hidden);
    EXPECT_TRUE(bar->parentWidget()->isHidden());
    EXPECT_TRUE(bar->Checker().Enabled());
    EXPECT_TRUE(bar->Checker().FirstTimerActive());
    EXPECT_TRUE(bar->Checker().HourTimerActive());
    // Fires the first timer by hand instead of waiting for it. It runs once only, so it must be
    // inactive right after.
    bar->OnTimer(1);
    EXPECT_FALSE(bar->Checker().FirstTimerActive());
    WaitWhile([&] { return bar->Checker().Checking(); });
    ASSERT_EQ(bar->State(), UpdateState::Available);
    // Gives pending layout events a turn before the window itself, not just the state, is looked
    // at.
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 40);
    EXPECT_EQ(bar->MessageText(), "OrvoCAD 99999.2 is available.");
    // Later puts it away; a check looks again, and the day has not passed.
    ASSERT_TRUE(bar->OnCommand(kUpdateBarSecondary));
    EXPECT_EQ(bar->State(), UpdateState::Hidden);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(bar->OnCommand(kUpdateBarCheck));
    EXPECT_TRUE(bar->Checker().Checking());
    WaitWhile([&] { return bar->Checker().Checking(); });
    // The server still offers 99999.2, but "Later" was pressed for this version moments ago and
    // holds for a day.
    EXPECT_EQ(bar->State(), UpdateState::Hidden);
}

// Updates need the install record, and in a self-test run the address override as well. The row "a
// self-test run" has the record but no override and stays off; the same row with the override is
// on.
TEST_F(UpdateBarTest, WithoutAnInstalledCopyOrInATestRunNothingChecks) {
    struct {
        const char* name;
        bool record;
        bool override;
        const char* testRun; // ORVOCAD_RUN_DXF_TESTS
        bool enabled;
    } rows[] = {
        {"installed", true, true, nullptr, true},
        {"no install.json", false, true, nullptr, false},
        {"a self-test run with the override", true, true, "1", true},
        {"a self-test run", true, false, "1", false},
        {"an empty variable is no test run", true, true, "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.record) fs::remove(Bin() + "/install.json");
        if (!row.override) unsetenv("ORVOCAD_UPDATE_URL");
        if (row.testRun) setenv("ORVOCAD_RUN_DXF_TESTS", row.testRun, 1);
        // The bar is made without the main window, and only after the row's files and variables
        // are set, because Start() reads them.
        CUpdateBar bar;
        bar.Start();
        EXPECT_EQ(bar.Checker().Enabled(), row.enabled);
        EXPECT_EQ(bar.Checker().FirstTimerActive(), row.enabled);
        // Puts back what the row may have changed, the record included, so that the next row
        // starts from the state SetUp left.
        unsetenv("ORVOCAD_RUN_DXF_TESTS");
        setenv("ORVOCAD_UPDATE_URL", s_server->Url("/downloads/latest.json").c_str(), 1);
        std::ofstream(Bin() + "/install.json") << "{\"kind\":\"per-user\",\"folder\":\"" << Bin() << "\"}";
    }
}

TEST_F(UpdateBarTest, TextsButtonsAndColoursPerState) {
    StartApp();
    CUpdateBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // The texts name the offered version, so there must be a manifest before the states are set by
    // hand. Its package is never fetched.
    Offer("99999.3", "/x.deb", std::string(64, 'a'), "Faster drawing.");
    const UiTheme& t = GetUiTheme();
    const COLORREF warning = RGB(217, 119, 6);
    struct Row {
        UpdateState state;
        // -1 means no percentage: the text then carries no number and no progress line is drawn.
        int percent;
        const char* message;
        bool primary, secondary;
        COLORREF tint;
    } rows[] = {
        {UpdateState::Available, -1, "OrvoCAD 99999.3 is available.", true, true, t.accent},
        {UpdateState::Required, -1,
         "This version of OrvoCAD is no longer supported. Update to OrvoCAD 99999.3 to keep working.", true, false,
         warning},
        {UpdateState::Downloading, -1, "Downloading OrvoCAD 99999.3\x85", false, true, t.accent},
        {UpdateState::Downloading, 50, "Downloading OrvoCAD 99999.3\x85 50%", false, true, t.accent},
        {UpdateState::Downloading, 100, "Downloading OrvoCAD 99999.3\x85 100%", false, true, t.accent},
        {UpdateState::Failed, -1, "The update to OrvoCAD 99999.3 did not work: .", true, true, warning},
        {UpdateState::Installing, -1, "Finish installing OrvoCAD 99999.3 in the package installer.", false, true,
         t.accent},
        {UpdateState::Installed, -1, "OrvoCAD 99999.3 is installed. Close and open OrvoCAD to use it.", false, true,
         t.accent},
    };
    for (float scale : {1.0f, 1.5f}) {
        SetDpiScaleOverride(scale);
        // The height and the button height at both scales: 40 and 26 pixels, times 1.5 gives 60
        // and 39.
        const int s40 = scale == 1 ? 40 : 60, s26 = scale == 1 ? 26 : 39;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.message) + " at " + std::to_string(scale));
            // Sets the state directly, with no download behind it. That is why the text of the
            // Failed row has nothing between the colon and the full stop: there is no reason to
            // name.
            bar->SetState(row.state);
            if (row.state == UpdateState::Downloading) bar->OnDownloadProgress(row.percent);
            QApplication::processEvents();
            ASSERT_EQ(bar->height(), s40);
            EXPECT_EQ(bar->MessageText(), row.message);
            std::string primary, secondary;
            // A state without a button has an empty text for it and an empty rectangle. Both must
            // agree, or the bar would draw a button without a label or leave a label without a
            // place.
            UpdateBarButtonTexts(row.state, primary, secondary);
            EXPECT_EQ(!primary.empty(), row.primary);
            EXPECT_EQ(!secondary.empty(), row.secondary);
            const CRect p = bar->PrimaryButton(), q = bar->SecondaryButton();
            EXPECT_EQ(!RectEmpty(p), row.primary);
            EXPECT_EQ(!RectEmpty(q), row.secondary);
            // Buttons are placed from the right edge inwards. In a bar 1000 wide at scale 1 the
            // secondary button ends at 988 and the primary one 8 pixels left of it; with no
            // secondary button, as in Required, the primary one ends at 988 itself.
            const int right = bar->width() - ScaleLength(scale, 12);
            if (row.secondary) {
                EXPECT_EQ(q.right, right);
                EXPECT_EQ(q.bottom - q.top, s26);
                EXPECT_EQ(q.top, (s40 - s26) / 2);
            }
            if (row.primary) {
                EXPECT_EQ(p.right, row.secondary ? q.left - ScaleLength(scale, 8) : right);
                EXPECT_EQ(p.bottom - p.top, s26);
            }
            const QImage image = Presented();
            // The background is the window colour mixed with the tint of the state, with a
            // stronger share in a dark theme.
            const COLORREF back = MixColour(t.window, row.tint, t.dark ? 0.22 : 0.12);
            const int mid = s40 / 2, h = bar->height(), w = bar->width();
            EXPECT_EQ(Rgb(image, 1, mid), Rgb(row.tint)) << "the stripe";
            EXPECT_EQ(Rgb(image, ScaleLength(scale, 8), 2), Rgb(back)) << "the background";
            const bool line = row.state == UpdateState::Downloading && row.percent >= 0;
            // The row of pixels above the bottom one shows that the progress line is more than one
            // pixel thick. At the far right it has the tint only at 100 percent.
            EXPECT_EQ(Rgb(image, w - 1, h - 2), Rgb(line && row.percent == 100 ? row.tint : back));
            if (line) {
                // The last filled column: a bar 800 wide at 50 percent is tinted up to x = 399.
                EXPECT_EQ(Rgb(image, w * row.percent / 100 - 1, h - 1), Rgb(row.tint));
            } else {
                EXPECT_EQ(Rgb(image, w / 2, h - 1), Rgb(t.border)) << "the bottom line";
            }
            if (row.primary) {
                EXPECT_EQ(Rgb(image, p.left + 5, mid), Rgb(row.tint));
                Hover(p.left + 5, mid);
                // Needs a fresh picture, since image was taken before the pointer moved. A hovered
                // primary button is its tint darkened with black.
                EXPECT_EQ(Rgb(Presented(), p.left + 5, mid), Rgb(MixColour(row.tint, RGB(0, 0, 0), 0.15)));
            }
            if (row.secondary) {
                // The secondary button has no fill of its own until the pointer is over it.
                EXPECT_EQ(Rgb(image, q.left + 5, mid), Rgb(back));
                Hover(q.left + 5, mid);
                EXPECT_EQ(Rgb(Presented(), q.left + 5, mid), Rgb(t.hoverBack));
            }
            // Moves the pointer off the buttons; otherwise the next row would start with one of
            // them hovered and its plain colours would not match.
            Hover(1, 1);
        }
    }
    // Hidden: no height, no window.
    bar->SetState(UpdateState::Hidden);
    QApplication::processEvents();
    EXPECT_TRUE(bar->parentWidget()->isHidden());
    EXPECT_EQ(bar->CalcFixedLayout().height(), 0);
}

TEST_F(UpdateBarTest, DownloadsThatFailOrAreCancelled) {
    StartApp();
    CUpdateBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // A wrong digest: Failed with the reason; "Try again" downloads anew.
    Put("/OrvoCAD-Setup-99999.4.deb", "not the installer");
    // The manifest promises the digest of another text, so the transfer itself succeeds and only
    // the check of the finished file fails.
    Offer("99999.4", "/OrvoCAD-Setup-99999.4.deb", Sha256("the installer"));
    ASSERT_TRUE(bar->OnCommand(kUpdateBarPrimary));
    WaitForEnd();
    ASSERT_EQ(bar->State(), UpdateState::Failed);
    EXPECT_EQ(bar->MessageText(),
              "The update to OrvoCAD 99999.4 did not work: the download did not match its SHA-256 checksum.");
    EXPECT_FALSE(fs::exists(Updates() + "/OrvoCAD-Setup-99999.4.run.part"));
    EXPECT_NE(ReadAll(Updates() + "/update.log").find("] download failed: the download did not match"),
              std::string::npos);
    ASSERT_TRUE(bar->OnCommand(kUpdateBarPrimary));
    EXPECT_EQ(bar->State(), UpdateState::Downloading);
    // The server still holds the wrong bytes, so the second attempt must end as the first did.
    WaitForEnd();
    EXPECT_EQ(bar->State(), UpdateState::Failed);

    // Cancel: back to Available once the next piece arrives, nothing logged.
    Offer("99999.5", "/bytes/100000000", Sha256(""));
    // Read after the offer, so that whatever is added from here on comes from the download or its
    // cancelling.
    const std::string before = ReadAll(Updates() + "/update.log");
    ASSERT_TRUE(bar->OnCommand(kUpdateBarPrimary));
    // Pressed before any event is processed. The button only asks the download to stop; the body
    // of 100,000,000 bytes is still on its way, and the state changes when the download notices.
    ASSERT_TRUE(bar->OnCommand(kUpdateBarSecondary));
    EXPECT_EQ(bar->State(), UpdateState::Downloading);
    WaitForEnd();
    // Available and not Failed: a cancelled download never gets as far as the comparison of
    // digests, and the offer can be taken up again.
    EXPECT_EQ(bar->State(), UpdateState::Available);
    EXPECT_EQ(ReadAll(Updates() + "/update.log"), before);
    EXPECT_FALSE(fs::exists(Updates() + "/OrvoCAD-Setup-99999.5.run.part"));
}

// Follows a good package from the download to Installed, then the two other ends: the user puts
// the bar away, or the desktop cannot open the file.
TEST_F(UpdateBarTest, TheVerifiedPackageGoesToThePackageInstaller) {
    StartApp();
    CUpdateBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    SetPackageOpenerForTests([&](const std::string& path) {
        opened.push_back(path);
        return openerWorks;
    });
    const std::string package = "!<arch>\ndebian-binary   0  0  0  100644  4  `\n2.0\n";
    UpdateNow(package);
    WaitForEnd();
    // Installing until the package's record names the new version.
    const std::string file = Updates() + "/OrvoCAD-Setup-99999.1.deb";
    // Exactly one hand-over, with the full path in the update folder.
    ASSERT_EQ(opened, std::vector<std::string>{file});
    EXPECT_EQ(ReadAll(file), package);
    // Only the owner may read or write the package. The mask leaves out the set-id and sticky
    // bits.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bar->State(), UpdateState::Installing);
    EXPECT_EQ(bar->MessageText(), "Finish installing OrvoCAD 99999.1 in the package installer.");
    PackageInstalls("99999.0"); // an older one is not the offered version
    // Here the wait is meant to run out: for 600 ms the bar may look at the record, and 99999.0
    // must not satisfy it. The wait after the next record ends as soon as the state moves.
    WaitWhile([&] { return bar->State() == UpdateState::Installing; }, 600);
    EXPECT_EQ(bar->State(), UpdateState::Installing);
    PackageInstalls("99999.1");
    WaitWhile([&] { return bar->State() == UpdateState::Installing; }, 5000);
    EXPECT_EQ(bar->State(), UpdateState::Installed);
    EXPECT_EQ(bar->MessageText(), "OrvoCAD 99999.1 is installed. Close and open OrvoCAD to use it.");
    const std::string log = ReadAll(Updates() + "/update.log");
    EXPECT_NE(log.find("] opened the package with the package installer: " + file + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("] the package installed OrvoCAD 99999.1 while OrvoCAD was still open\n"),
              std::string::npos);

    // The user closed the package installer without installing: "OK" puts
    // the bar away.
    PackageInstalls("0.0.1");
    // The record names 0.0.1 again, so the bar stays in Installing for this round.
    UpdateNow(package, "99999.2");
    WaitForEnd();
    ASSERT_EQ(bar->State(), UpdateState::Installing);
    // In Installing this button does not cancel anything; it only hides the bar.
    ASSERT_TRUE(bar->OnCommand(kUpdateBarSecondary));
    EXPECT_EQ(bar->State(), UpdateState::Hidden);

    // No handler for the package on this desktop.
    openerWorks = false;
    // The opener still notes the path but returns false, and the bar takes that as a failed start.
    UpdateNow(package, "99999.3");
    WaitForEnd();
    EXPECT_EQ(bar->State(), UpdateState::Failed);
    EXPECT_EQ(bar->MessageText(),
              "The update to OrvoCAD 99999.3 did not work: the installer could not be started.");
    openerWorks = true;
}

// Three things that stop a fully downloaded package before the opener: the user's Cancel, a file
// that changed on disk, and a missing install record.
TEST_F(UpdateBarTest, OnlyTheUnchangedPackageOfAnInstalledCopyIsHandedOver) {
    StartApp();
    CUpdateBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    SetPackageOpenerForTests([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // The save question cancelled: nothing is opened, the offer stays.
    app.Document()->SetModifiedFlag(true);
    // The modified document makes the hand-off ask about saving. Cancel answers that question, so
    // the bar goes back to Available without an error.
    answers = {kAnswerCancel};
    UpdateNow("package one");
    WaitForEnd();
    EXPECT_EQ(bar->State(), UpdateState::Available);
    EXPECT_TRUE(opened.empty());

    // The package changed after its check (while the question was open) is
    // not handed over.
    SetMessageBoxAnswerer([&](const std::string&, int) {
        std::ofstream(bar->InstallerPath(), std::ios::app) << "more";
        // No lets the hand-off go on without saving. The file was already altered by then, so this
        // passes only if the digest is compared again after the question.
        return int(kAnswerNo);
    });
    UpdateNow("package two");
    WaitForEnd();
    EXPECT_EQ(bar->State(), UpdateState::Failed);
    EXPECT_EQ(bar->ErrorText(), "the download did not match its SHA-256 checksum");
    EXPECT_TRUE(opened.empty());
    // With the flag still set, the answerer above would alter the next package too, and the last
    // round would fail for the wrong reason.
    app.Document()->SetModifiedFlag(false);

    // A copy without the package's record (the build tree, an unpacked
    // package) hands nothing over.
    fs::remove(Bin() + "/install.json");
    // The record went away after the program had started, so it must be looked at again at the
    // hand-off and not just at the start.
    UpdateNow("package three");
    WaitForEnd();
    EXPECT_EQ(bar->State(), UpdateState::Failed);
    EXPECT_EQ(bar->ErrorText(), "this copy of OrvoCAD was not installed with the installer");
    EXPECT_TRUE(opened.empty());
}
