// The view's timers: the autosave, the end of a wheel burst, the background
// text fill and the lazy finishing of figure geometry after a read.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "drawing/display/DrawDisplay.h"
#include "figures/base/CFigure.h"
#include "figures/base/NativeFileScope.h"
#include "platform/bytes.h"
#include "view/view_rects.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/stat.h>

// The request is recorded in the slot before anything starts, so IsTimerArmed and TimerPeriod
// answer correctly even while timers are held and no QTimer runs. Setting an armed timer again
// restarts it with the new period.
void CCadView::SetTimer(int id, int periodMs) {
    TimerSlot& slot = m_timers[id];
    slot.period = periodMs;
    slot.armed = true;
    if (m_timersHeld)
        return;
    // The QTimer is made on first use and kept for later starts. Only the autosave repeats; the
    // others fire once per SetTimer.
    if (!slot.timer) {
        slot.timer = std::make_unique<QTimer>();
        slot.timer->setSingleShot(id != kAutosaveTimer);
        connect(slot.timer.get(), &QTimer::timeout, this, [this, id] {
            // A single-shot QTimer is already inactive when it emits timeout, so its slot is
            // disarmed, while the repeating autosave stays armed. This must come before OnTimer,
            // whose work may arm the same timer again.
            TimerSlot& fired = m_timers[id];
            if (fired.timer && !fired.timer->isActive())
                fired.armed = false;
            OnTimer(id);
        });
    }
    slot.timer->start(periodMs);
}

// Stops the timer but keeps its slot and QTimer, since OnTimer calls this from inside that timer's
// own signal. An id that was never set is ignored.
void CCadView::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second.armed = false;
    if (it->second.timer)
        it->second.timer->stop();
}

bool CCadView::IsTimerArmed(int id) const {
    // Looked up with find, because operator[] would add a slot for an unknown id.
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.armed;
}

int CCadView::TimerPeriod(int id) const {
    return IsTimerArmed(id) ? m_timers.at(id).period : 0;
}

// The one-shot timers are killed before their work, not after: FillTexts and
// FinishDeferredGeometry may set the same timer again, and a later kill would cancel that.
void CCadView::OnTimer(int id) {
    switch (id) {
    case kDeferredGeometryTimer:
        KillTimer(id);
        FinishDeferredGeometry();
        return;
    case kTextFillTimer:
        KillTimer(id);
        FillTexts();
        return;
    case kWheelBurstTimer:
        KillTimer(id);
        EndWheelBurst();
        return;
    case kAutosaveTimer: Autosave(); return;
    default: return;
    }
}

void CCadView::OnDrawingRead() {
    CDraw* drawing = GetDrawing();
    if (drawing && drawing->m_deferredCount > 0)
        SetTimer(kDeferredGeometryTimer, 3000);
}

// Does nothing unless a burst is under way, so an extra call costs no redraw.
void CCadView::EndWheelBurst() {
    if (!m_wheelBurst)
        return;
    m_wheelBurst = false;
    m_redraw = true;
    if (CDraw* drawing = GetDrawing())
        drawing->m_dirty = true;
    InvalidateClient(nullptr);
}

// Lays out one slice of the waiting texts on the back buffer's device context, repaints where they
// lie, and sets its own timer again until none wait. Without a back buffer it returns and does not
// rearm.
void CCadView::FillTexts() {
    CDraw* drawing = GetDrawing();
    if (!drawing || !drawing->HasPendingTextLayout() || !m_backDC || m_backBitmap.IsNull())
        return;
    OnPrepareDC(m_backDC.get());
    const std::vector<CFigure*> done = drawing->ProcessTextFillQueue(m_backDC.get(), 2 * TextLayoutBudgetMs());
    auto dc = GetPreparedDC();
    for (CFigure* text : done) {
        // A missing text or an empty box gives no area to repaint, so the whole client area is
        // invalidated; the remaining texts are then covered and the loop ends.
        const CAABB box = text ? text->GetBoundingBox() : CAABB();
        if (box.IsEmpty()) {
            InvalidateClient(nullptr);
            break;
        }
        CRect area;
        // The corners are projected one by one at z 0 and their bounding rectangle is taken,
        // because a turned view does not keep the box upright.
        for (int i = 0; i < 4; ++i) {
            const CVector c = box.Corner(i);
            UnionPointRect(area, WorldToClientOn(dc.get(), CVector(c.x, c.y, 0, 1)));
        }
        area = InflatedRect(area, 4, 4);
        InvalidateClient(&area);
    }
    // The short timer returns to the event loop between slices, so input is still handled. The
    // full redraw below waits for the last slice.
    if (drawing->HasPendingTextLayout()) {
        SetTimer(kTextFillTimer, 1);
        return;
    }
    m_textLayoutDone = true;
    m_redraw = true;
    drawing->m_dirty = true;
    InvalidateClient(nullptr);
}

void CCadView::FinishDeferredGeometry() {
    CDraw* drawing = GetDrawing();
    if (!drawing || drawing->m_deferredCount <= 0)
        return;
    // Texts go first: while any wait for layout, the figures are put off by 500 ms. Afterwards
    // they are finished in slices, 50 ms apart, for as long as FinishDeferredFigures returns true.
    if (drawing->HasPendingTextLayout()) {
        SetTimer(kDeferredGeometryTimer, 500);
        return;
    }
    auto dc = GetPreparedDC();
    if (drawing->FinishDeferredFigures(dc.get(), 30))
        SetTimer(kDeferredGeometryTimer, 50);
}

// ---- Autosave ------------------------------------------------------------------

std::string CCadView::AutosavePath() const {
    // A folder set on the view wins over the platform's data location. An empty result means there
    // is neither, which Autosave reports as an error.
    std::string folder = m_autosaveFolder;
    if (folder.empty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    if (folder.empty())
        return std::string();
    return folder + "/OrvoCAD/temp000.ovd";
}

// Having no drawing counts as success, as there is nothing to save; false means a failure that
// went to ReportAutosave.
bool CCadView::Autosave() {
    CDraw* drawing = GetDrawing();
    if (!drawing)
        return true;
    const std::string path = AutosavePath();
    if (path.empty()) {
        ReportAutosave("there is no folder for user data");
        return false;
    }
    // The folder is the user's own: made readable by its owner only.
    const std::string folder = path.substr(0, path.rfind('/'));
    // Only the parent is made here: for /data/OrvoCAD/temp000.ovd that is /data. The last folder
    // is left to mkdir, which can set its mode; one that already exists is accepted as it is.
    QDir().mkpath(QString::fromStdString(folder.substr(0, folder.rfind('/'))));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ReportAutosave(folder + ": " + std::strerror(errno));
        return false;
    }
    // The drawing is written to memory first, so a failure in WriteDrawing leaves the previous
    // autosave file untouched.
    ByteWriter file;
    auto dc = GetPreparedDC();
    // Written as the document's save writes it: a figure that is remade
    // from its own data on reading (a plain circle) writes no mesh, and
    // none is made for it.
    const NativeFileScope native;
    if (!drawing->WriteDrawing(dc.get(), file)) {
        ReportAutosave(file.Error());
        return false;
    }
    std::string error;
    const AtomicWriteCalls& calls = m_autosaveCalls ? *m_autosaveCalls : PosixWriteCalls();
    if (!WriteFileAtomically(path, file.Data().data(), file.Size(), error, calls)) {
        ReportAutosave(error);
        return false;
    }
    m_autosaveFailing = false;
    return true;
}

void CCadView::ReportAutosave(const std::string& error) {
    // Once until an autosave succeeds again: the timer retries quietly.
    if (m_autosaveFailing)
        return;
    m_autosaveFailing = true;
    const std::string text = "The drawing could not be saved automatically: " + error;
    if (m_statusText)
        m_statusText(text);
    else
        std::cerr << text << '\n';
}
