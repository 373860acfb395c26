#pragma once
// The update bar of the modern shell (dock kDockUpdateBar, below the other top
// bars): one line on a tinted background saying what the update does, up to
// two rounded buttons at its right and a progress line while the installer
// downloads. It owns the update check (`UpdateChecker`), starts the download
// on a worker thread, which reaches it only through calls queued to the
// user-interface thread behind a guard that the bar clears as it goes, hands
// the verified package to the desktop's package installer and watches for the
// new version to be installed. Visible exactly while its state is not Hidden.

#include "update/UpdateCheck.h"
#include "update/UpdateDownload.h"
#include "platform/gdi/gdi_types.h"
#include "ui/CUiBarBase.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QFont;

// The bar's cached fonts ("Segoe UI" through its stand-in, 9.5 point at 96
// dpi, normal or semibold), made again when another scale is asked for.
const QFont& UpdateBarFont(float scale, bool semibold);
// The button texts of a state ("Update now", "Later", ...), empty for none.
void UpdateBarButtonTexts(UpdateState state, std::string& primary, std::string& secondary);

class CUpdateBar : public CUiBarBase {
public:
    explicit CUpdateBar(QWidget* parent = nullptr);
    ~CUpdateBar() override;

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
    int HitTestExtra(int x, int y) const override;
    void OnExtraClick(int zone) override;
    bool OnUpdateCmdUI(const CommandRegistry&) override { return false; }

    // The frame's deferred start-up: decides whether updates run and sets
    // timers 1 and 2 when they do.
    void Start();
    void CheckNow();
    void SetState(UpdateState state);
    void OnSecondaryButton();
    // "Update now" and "Try again": a new download of the offered installer.
    void StartDownload();
    // The hand-off once a verified package is there: after the save
    // question, the package (checked again) goes to the desktop's package
    // installer, and the bar says Installing until the package's record
    // names the new version (Installed).
    void RunInstaller();
    // The bar's own commands: kUpdateBarPrimary (the primary button),
    // kUpdateBarSecondary (the secondary one), kUpdateBarCheck (a check).
    // False for any other id.
    bool OnCommand(unsigned id);
    // Timer ticks: 1 the first check, 2 the hourly one, 3 the poll of the
    // installed version while Installing.
    void OnTimer(unsigned id);
    // What the worker threads hand back.
    void OnDownloadProgress(int percent);
    void OnDownloadEnd(const UpdateDownloadResult& result);

    // Asks to save every modified drawing; false when the user cancelled.
    void SetSaveAllModified(std::function<bool()> save) { m_saveAll = std::move(save); }
    // Tests: the clock (seconds since 1970).
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    UpdateChecker& Checker() { return m_checker; }
    UpdateState State() const { return m_checker.State(); }
    int Percent() const { return m_percent; }
    const std::string& ErrorText() const { return m_error; }
    const std::string& InstallerPath() const { return m_installerPath; }
    const CRect& PrimaryButton() const { return m_primary; }
    const CRect& SecondaryButton() const { return m_secondary; }
    // The line the state shows (Windows-1252), without the notes.
    std::string MessageText() const;
    COLORREF Tint() const;
    COLORREF Background() const;

    struct Guard;

private:
    void OnStateChanged(UpdateState state);
    void PollInstalledVersion();

    std::function<std::int64_t()> m_clock;
    UpdateChecker m_checker;
    int m_percent = -1;
    std::string m_error;
    std::string m_installerPath;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    CRect m_primary{};
    CRect m_secondary{};
    std::function<bool()> m_saveAll;
    std::shared_ptr<Guard> m_guard;
};
