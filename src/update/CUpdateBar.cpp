/*
 * Shows the state of an update as a bar with a message and up to two buttons, and carries the
 * update from download to installer. The state lives in m_checker; SetState passes through it, and
 * its callback OnStateChanged lays the bar out again and shows or hides it. StartDownload runs the
 * download on a detached thread that touches the bar only through calls posted to the
 * user-interface thread. A finished download leads to RunInstaller, after which a timer polls
 * until the new version is recorded as installed.
 */
#include "update/CUpdateBar.h"

#include "platform/commands/control_ids.h"
#include "platform/font_faces.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/window_timers.h"
#include "selftest/TestRun.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "update/UpdateInstaller.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <ctime>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// What the worker threads hold of the bar: cleared by the bar as it goes, so
// a call queued after that finds no bar and is dropped.
struct CUpdateBar::Guard {
    // Set and cleared by the bar, and read only inside posted calls. As these run on the same
    // thread that destroys the bar, it cannot vanish between the test and the call.
    CUpdateBar* bar = nullptr;
};

namespace {
constexpr COLORREF kWarning = RGB(217, 119, 6);

QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

// CRect's right and bottom lie just outside the box, while QRect's corner points are inside it: 10
// to 20 has to become 10 to 19 to stay 10 wide.
QRect ToQRect(const CRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Queues the call to the user-interface thread; it runs only while the bar
// is there. False when there is no application to take it.
template <typename Call>
bool PostToBar(const std::shared_ptr<CUpdateBar::Guard>& guard, Call call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // The call is addressed to the application rather than to the bar, because the bar may already
    // be gone when a worker thread posts.
    return QMetaObject::invokeMethod(
        app,
        [guard, call = std::move(call)]() mutable {
            if (guard->bar) call(*guard->bar);
        },
        Qt::QueuedConnection);
}

// On Linux, setpriority with a thread id changes that thread alone, so the user interface keeps
// its priority. The result is ignored: on failure the download merely runs at normal priority.
void LowerThreadPriority() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
}
} // namespace

const QFont& UpdateBarFont(float scale, bool semibold) {
    struct Cached {
        std::unique_ptr<QFont> font;
        float scale = 0;
    };
    // One font is kept for each weight and rebuilt when the scale changes. The returned reference
    // therefore holds only until the same weight is asked for at another scale, and the unlocked
    // cache is for the user-interface thread only.
    static Cached fonts[2];
    Cached& c = fonts[semibold ? 1 : 0];
    if (!c.font || c.scale != scale) {
        c.font = std::make_unique<QFont>(QString::fromStdString(InstalledFontFace("Segoe UI")));
        // Rounds to whole pixels, at least 1: scale 1 gives 13 and scale 1.5 gives 19.
        c.font->setPixelSize(std::max(1, int(12.666666666666666 * scale + 0.5)));
        c.font->setWeight(semibold ? QFont::DemiBold : QFont::Normal);
        c.font->setStyleStrategy(QFont::PreferAntialias);
        c.scale = scale;
    }
    return *c.font;
}

// An empty text means no button: Layout leaves its rectangle empty, and painting and hit testing
// then pass over it. A required update has no "Later", so the bar offers no way to put it off.
void UpdateBarButtonTexts(UpdateState state, std::string& primary, std::string& secondary) {
    primary.clear();
    secondary.clear();
    switch (state) {
    case UpdateState::Available: primary = "Update now", secondary = "Later"; break;
    case UpdateState::Required: primary = "Update now"; break;
    case UpdateState::Downloading: secondary = "Cancel"; break;
    case UpdateState::Failed: primary = "Try again", secondary = "Later"; break;
    // The package installer reports nothing back: a bar left Installing
    // (the user closed the installer) can be put away too.
    case UpdateState::Installing:
    case UpdateState::Installed: secondary = "OK"; break;
    default: break;
    }
}

CUpdateBar::CUpdateBar(QWidget* parent)
    : CUiBarBase(parent),
      m_checker([this] { return m_clock ? m_clock() : static_cast<std::int64_t>(std::time(nullptr)); }),
      m_guard(std::make_shared<Guard>()) {
    // The guard must point to the bar before any download can post to it.
    m_guard->bar = this;
    m_checker.SetStateChanged([this](UpdateState s) { OnStateChanged(s); });
    // Timers run on the checker's timer set come back through the bar's OnTimer, which sorts them
    // by number.
    m_checker.SetTimerHook([this](unsigned id) { OnTimer(id); });
}

CUpdateBar::~CUpdateBar() {
    // A running download stops at its next piece; what the threads still
    // hand back finds no bar.
    if (m_cancel) m_cancel->store(true);
    m_guard->bar = nullptr;
}

QSize CUpdateBar::CalcFixedLayout() const {
    // With nothing to say the bar takes no height at all.
    return QSize(200, State() != UpdateState::Hidden ? Scale(40) : 0);
}

COLORREF CUpdateBar::Tint() const {
    const UpdateState s = State();
    return s == UpdateState::Required || s == UpdateState::Failed ? kWarning : GetUiTheme().accent;
}

COLORREF CUpdateBar::Background() const {
    const UiTheme& t = GetUiTheme();
    return MixColour(t.window, Tint(), t.dark ? 0.22 : 0.12);
}

std::string CUpdateBar::MessageText() const {
    // The texts are Windows-1252 and go through ToQt before drawing; 0x85 in them is the ellipsis
    // character.
    const std::string& v = m_checker.Manifest().version;
    switch (State()) {
    case UpdateState::Available: return Format("OrvoCAD %s is available.", v.c_str());
    case UpdateState::Required:
        return Format("This version of OrvoCAD is no longer supported. Update to OrvoCAD %s to keep working.",
                      v.c_str());
    case UpdateState::Downloading:
        // A negative percentage means that no progress has been reported yet, so the message
        // leaves the number out.
        return m_percent < 0 ? Format("Downloading OrvoCAD %s\x85", v.c_str())
                             : Format("Downloading OrvoCAD %s\x85 %d%%", v.c_str(), m_percent);
    case UpdateState::Failed:
        return Format("The update to OrvoCAD %s did not work: %s.", v.c_str(), m_error.c_str());
    case UpdateState::Installing:
        return Format("Finish installing OrvoCAD %s in the package installer.", v.c_str());
    case UpdateState::Installed: return Format("OrvoCAD %s is installed. Close and open OrvoCAD to use it.", v.c_str());
    default: return {};
    }
}

void CUpdateBar::Layout() {
    m_items.clear();
    // Cleared first, since a state without a button must not keep the rectangle of the one before.
    m_primary = CRect{};
    m_secondary = CRect{};
    std::string primary, secondary;
    UpdateBarButtonTexts(State(), primary, secondary);
    // Measured in the semibold font the buttons are painted with; another weight would make the
    // widths wrong.
    const QFontMetrics metrics(UpdateBarFont(GetDpiScale(), true));
    // Buttons are placed from the right edge inwards, the secondary outermost. With a scale of 1,
    // a bar 800 wide and a secondary text of 40, that button spans 724 to 788 and the primary one
    // ends at 716. Without a secondary button the primary one moves to the edge.
    int x = width() - Scale(12);
    const int h = Scale(26);
    const int top = (height() - h) / 2;
    if (!secondary.empty()) {
        const int w = Scale(24) + metrics.horizontalAdvance(ToQt(secondary));
        m_secondary = CRect{x - w, top, x, top + h};
        x = x - Scale(8) - w;
    }
    if (!primary.empty()) {
        const int w = Scale(28) + metrics.horizontalAdvance(ToQt(primary));
        m_primary = CRect{x - w, top, x, top + h};
    }
}

void CUpdateBar::PaintBackground(QPainter& dc) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const int w = width(), h = height();
    const COLORREF tint = Tint(), back = Background();
    dc.fillRect(QRect(0, 0, w, h), ToGdiColor(back));
    dc.fillRect(QRect(0, h - 1, w, 1), ToGdiColor(t.border));
    dc.fillRect(QRect(0, 0, Scale(4), h), ToGdiColor(tint));

    const UpdateState state = State();
    const bool semibold = state == UpdateState::Available || state == UpdateState::Required;
    // The message ends 12 scaled pixels before the leftmost button, or before the bar's edge when
    // there is none.
    int right = w;
    if (!RectEmpty(m_primary))
        right = m_primary.left;
    else if (!RectEmpty(m_secondary))
        right = m_secondary.left;
    right -= Scale(12);
    const int left = Scale(16);
    const QFont& font = UpdateBarFont(s, semibold);
    const QFontMetrics metrics(font);
    const QString message = ToQt(MessageText());
    // Kept from going negative when the bar is too narrow for its buttons.
    const int room = std::max(0, right - left);
    dc.setFont(font);
    dc.setPen(ToGdiColor(t.text));
    dc.drawText(QRect(left, 0, room, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                metrics.elidedText(message, Qt::ElideRight, room));
    const std::string& notes = m_checker.Manifest().notes;
    if (state == UpdateState::Available && !notes.empty()) {
        // The width the message really takes up. If it was shortened, this reaches right, and the
        // test below then leaves the notes out.
        const int measured = left + std::min(room, metrics.horizontalAdvance(message));
        const int from = measured + Scale(10);
        if (from < right) {
            const QFont& normal = UpdateBarFont(s, false);
            dc.setFont(normal);
            dc.setPen(ToGdiColor(t.textMuted));
            dc.drawText(QRect(from, 0, right - from, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetrics(normal).elidedText(ToQt(notes), Qt::ElideRight, right - from));
        }
    }
    // Drawn along the bottom edge over the border line, in whole pixels: 50 percent of a width of
    // 800 fills 400.
    if (state == UpdateState::Downloading && m_percent >= 0)
        dc.fillRect(QRect(0, h - Scale(3), w * m_percent / 100, Scale(3)), ToGdiColor(tint));

    std::string primary, secondary;
    UpdateBarButtonTexts(state, primary, secondary);
    const QFont& bold = UpdateBarFont(s, true);
    dc.setFont(bold);
    const float corner = float(Scale(8));
    if (!RectEmpty(m_primary)) {
        // The hot values 1000 and 1001 stand for zones 0 and 1 of HitTestExtra.
        const QColor fill = ToGdiColor(m_hot == 1000 ? MixColour(tint, RGB(0, 0, 0), 0.15) : tint);
        RoundedBoxPath(dc, &fill, &fill, m_primary, corner);
        dc.setPen(QColor(255, 255, 255));
        dc.drawText(ToQRect(m_primary), Qt::AlignCenter | Qt::TextSingleLine, ToQt(primary));
    }
    if (!RectEmpty(m_secondary)) {
        const QColor fill = ToGdiColor(m_hot == 1001 ? t.hoverBack : back);
        const QColor outline = ToGdiColor(t.border);
        RoundedBoxPath(dc, &fill, &outline, m_secondary, corner);
        dc.setPen(ToGdiColor(t.text));
        dc.drawText(ToQRect(m_secondary), Qt::AlignCenter | Qt::TextSingleLine, ToQt(secondary));
    }
}

// The zone numbers are the ones OnExtraClick takes: 0 for the primary button, 1 for the secondary,
// -1 for neither.
int CUpdateBar::HitTestExtra(int x, int y) const {
    if (RectContains(m_primary, x, y)) return 0;
    if (RectContains(m_secondary, x, y)) return 1;
    return -1;
}

void CUpdateBar::OnExtraClick(int zone) {
    if (zone == 0)
        StartDownload();
    else if (zone == 1)
        OnSecondaryButton();
}

// Commands take the same path as mouse clicks. False tells the caller that the command is not one
// of the bar's.
bool CUpdateBar::OnCommand(unsigned id) {
    switch (id) {
    case kUpdateBarPrimary: OnExtraClick(0); return true;
    case kUpdateBarSecondary: OnExtraClick(1); return true;
    case kUpdateBarCheck: CheckNow(); return true;
    default: return false;
    }
}

void CUpdateBar::Start() { m_checker.Start(IsTestRun()); }

void CUpdateBar::CheckNow() { m_checker.CheckNow(); }

void CUpdateBar::SetState(UpdateState state) { m_checker.SetState(state); }

void CUpdateBar::OnSecondaryButton() { m_checker.OnSecondaryButton(); }

void CUpdateBar::OnStateChanged(UpdateState state) {
    // The buttons differ from state to state, so their rectangles are renewed along with the
    // repaint, and updateGeometry makes the parent ask for the height again.
    Layout();
    update();
    updateGeometry();
    // The bar's line of the frame shows exactly while there is something to say.
    QWidget* line = parentWidget() ? parentWidget() : this;
    const bool show = state != UpdateState::Hidden;
    // isHidden tells whether this widget itself was hidden; isVisible would also be false while a
    // parent window is not shown yet. The comparison avoids calls that change nothing.
    if (line->isHidden() == show) line->setVisible(show);
}

void CUpdateBar::OnTimer(unsigned id) {
    // Timers 1 and 2 belong to the checker; 3 is the bar's own, set in RunInstaller.
    if (id == 1 || id == 2)
        m_checker.OnTimer(id);
    else if (id == 3)
        PollInstalledVersion();
}

void CUpdateBar::StartDownload() {
    const UpdateState s = State();
    // The command can arrive in any state, even with no button on show, so the state is checked
    // here and not only by the layout.
    if (s != UpdateState::Available && s != UpdateState::Required && s != UpdateState::Failed) return;
    // An earlier download that still runs stops at its next piece; its
    // thread keeps its own share of the flag.
    if (m_cancel) m_cancel->store(true);
    // A new flag for each download: resetting the old one would let the earlier thread carry on.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_checker.SetCancelFlag(m_cancel);
    m_percent = -1;
    SetState(UpdateState::Downloading);
    // The thread works on its own copy of the manifest and never reads the checker's.
    UpdateDownloadTask task;
    task.manifest = m_checker.Manifest();
    task.cancel = m_cancel;
    std::shared_ptr<Guard> guard = m_guard;
    task.progress = [guard](int percent) {
        // Runs on the worker thread, so it only posts; the bar's fields change on the
        // user-interface thread.
        PostToBar(guard, [percent](CUpdateBar& bar) { bar.OnDownloadProgress(percent); });
    };
    std::thread([task = std::move(task), guard] {
        LowerThreadPriority();
        UpdateDownloadResult result = DownloadUpdate(task);
        PostToBar(guard, [result = std::move(result)](CUpdateBar& bar) { bar.OnDownloadEnd(result); });
    }).detach();
}

void CUpdateBar::OnDownloadProgress(int percent) {
    // Progress that arrives after the state has moved on is dropped, and an unchanged percentage
    // causes no repaint.
    if (State() != UpdateState::Downloading || percent == m_percent) return;
    m_percent = percent;
    update();
}

void CUpdateBar::OnDownloadEnd(const UpdateDownloadResult& result) {
    if (State() != UpdateState::Downloading) return;
    // Tested before the general failure, so that cancelling returns to the offer instead of
    // showing an error. The word must match the one DownloadUpdate puts in its result.
    if (!result.ok && result.error == "cancelled") {
        SetState(m_checker.IsRequired() ? UpdateState::Required : UpdateState::Available);
        return;
    }
    if (!result.ok) {
        m_error = result.error;
        UpdateLog("download failed: " + result.error);
        SetState(UpdateState::Failed);
        return;
    }
    m_installerPath = result.installerPath;
    UpdateLog("downloaded and verified " + result.installerPath);
    RunInstaller();
}

void CUpdateBar::RunInstaller() {
    bool perUser = false;
    std::string folder;
    // Comes before the save question, so nobody is asked to save for an update that cannot be
    // installed.
    if (!FindInstalledCopy(perUser, folder)) {
        m_error = "this copy of OrvoCAD was not installed with the installer";
        SetState(UpdateState::Failed);
        return;
    }
    // The callback is optional. When it returns false the update is called off, and the bar goes
    // back to the offer it came from.
    if (m_saveAll && !m_saveAll()) {
        SetState(m_checker.IsRequired() ? UpdateState::Required : UpdateState::Available);
        return;
    }
    // Only the very file that was verified, unchanged since (the save
    // question may have been open a long while), goes to the installer.
    std::string error;
    if (!VerifyInstallerFile(m_installerPath, m_checker.Manifest().sha256, error)) {
        m_error = error;
        UpdateLog("the installer was not started: " + error);
        SetState(UpdateState::Failed);
        return;
    }
    if (!OpenWithPackageInstaller(m_installerPath)) {
        m_error = "the installer could not be started";
        UpdateLog("the installer was not started: " + m_error);
        SetState(UpdateState::Failed);
        return;
    }
    UpdateLog("opened the package with the package installer: " + m_installerPath);
    SetState(UpdateState::Installing);
    // The installer gives no answer, so timer 3 looks for the outcome; OnTimer passes it to
    // PollInstalledVersion.
    m_checker.Timers().Set(3, 200);
}

void CUpdateBar::PollInstalledVersion() {
    // The bar can leave Installing by its "OK" button, and the next tick then ends the polling.
    if (State() != UpdateState::Installing) {
        m_checker.Timers().Kill(3);
        return;
    }
    const std::string installed = InstalledRecordVersion();
    // Keeps waiting while there is no record or an older version is recorded; the manifest's
    // version or a newer one counts as done.
    if (installed.empty() || CompareVersions(installed, m_checker.Manifest().version) < 0) return;
    m_checker.Timers().Kill(3);
    UpdateLog("the package installed OrvoCAD " + installed + " while OrvoCAD was still open");
    SetState(UpdateState::Installed);
}
