/*
 * Fires the view's timers by hand through OnTimer, so nothing waits for real time, and checks what
 * the autosave and the deferred geometry build leave behind. The fixture points the autosave at a
 * temporary folder and collects status texts in a list. Saved bytes read back from disk are
 * compared with the same drawing serialized in memory. Failures are provoked through replaced
 * write calls or a folder that cannot be created, and the number of collected reports shows
 * whether repeated failures stay quiet.
 */
#include "view/CCadView.h"

#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "support/failing_write_calls.h"
#include "view/view_fixture.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
class CCadViewTimersTest : public ViewFixture {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        view->SetAutosaveFolder(folder.path().toStdString());
        view->SetStatusTextSink([this](const std::string& text) { reports.push_back(text); });
    }
    std::vector<std::uint8_t> Written() {
        ByteWriter file;
        auto dc = view->GetPreparedDC();
        EXPECT_TRUE(drawing.WriteDrawing(dc.get(), file));
        return file.Data();
    }
    // The read's result and error text are dropped, so a failed read can show only in the caller's
    // comparison of bytes.
    std::vector<std::uint8_t> OnDisk() {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ReadWholeFile(view->AutosavePath(), bytes, error);
        return bytes;
    }

    QTemporaryDir folder;
    std::vector<std::string> reports;
};
} // namespace

TEST_F(CCadViewTimersTest, TheInitialUpdateArmsTheAutosaveAndAReadWithDeferredFiguresTheGeometryTimer) {
    Show(200, 100);
    EXPECT_EQ(view->TimerPeriod(kAutosaveTimer), 180000);
    view->OnDrawingRead();
    EXPECT_FALSE(view->IsTimerArmed(kDeferredGeometryTimer));
    // One pending figure, once counted, makes the difference: the same OnDrawingRead that left the
    // timer off above now arms it.
    Add("A", 0, 0, 10)->MarkBuildPending();
    drawing.CountDeferredFigures();
    view->OnDrawingRead();
    EXPECT_EQ(view->TimerPeriod(kDeferredGeometryTimer), 3000);
    // Texts waiting for their layout go first.
    ProbeFigure text("T", nullptr, false);
    drawing.m_pendingTextLayout.push_back(&text);
    view->OnTimer(kDeferredGeometryTimer);
    EXPECT_EQ(view->TimerPeriod(kDeferredGeometryTimer), 500);
    EXPECT_EQ(drawing.m_deferredCount, 1);
    // The list holds a raw pointer to a local figure, so it must be emptied before the test
    // returns. With no text waiting, the next tick builds the figure and stops the timer.
    drawing.m_pendingTextLayout.clear();
    view->OnTimer(kDeferredGeometryTimer);
    EXPECT_EQ(drawing.m_deferredCount, 0);
    EXPECT_FALSE(view->IsTimerArmed(kDeferredGeometryTimer));
}

TEST_F(CCadViewTimersTest, AutosaveWritesTheNativeFileIntoTheUsersFolder) {
    Show(200, 100);
    const std::string path = view->AutosavePath();
    EXPECT_EQ(path, folder.path().toStdString() + "/OrvoCAD/temp000.ovd");
    view->OnTimer(kAutosaveTimer);
    EXPECT_EQ(OnDisk(), Written());
    // The mask drops the set-id and sticky bits; equality then means the group and others have no
    // rights at all.
    EXPECT_EQ(std::filesystem::status(folder.path().toStdString() + "/OrvoCAD").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    drawing.AddOwnedFigure(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(30, 20, 0)));
    view->OnTimer(kAutosaveTimer);
    EXPECT_EQ(OnDisk(), Written());
    EXPECT_TRUE(reports.empty());
}

TEST_F(CCadViewTimersTest, AFailedAutosaveKeepsTheOldFileAndIsReportedOnceUntilOneSucceeds) {
    Show(200, 100);
    ASSERT_TRUE(view->Autosave());
    const std::vector<std::uint8_t> old = OnDisk();
    // The drawing now differs from the saved file, so a write that got through would show as
    // changed bytes.
    drawing.AddOwnedFigure(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(30, 20, 0)));
    for (int step = 0; step < 3; ++step) {
        AtomicWriteCalls calls = CallsFailingAt(step);
        view->SetAutosaveWriteCalls(&calls);
        reports.clear();
        for (int tick = 0; tick < 2; ++tick)
            view->OnTimer(kAutosaveTimer);
        EXPECT_EQ(OnDisk(), old) << step;
        EXPECT_EQ(reports.size(), 1u) << step;
        // The view was given the address of a loop local, so it is detached before the pass ends.
        view->SetAutosaveWriteCalls(nullptr);
        ASSERT_TRUE(view->Autosave());
        // A success clears the report; the old file is put back for the next step.
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(view->AutosavePath(), old, error)) << error;
    }
}

// An autosave that cannot make its folder never falls back to the current one.
TEST_F(CCadViewTimersTest, AnUnwritableFolderWritesNothingHereAndReportsOnce) {
    const std::string file = folder.path().toStdString() + "/plain";
    // A plain file stands where a folder is needed, so creating a subfolder fails whatever rights
    // the user has.
    std::ofstream(file) << "x";
    view->SetAutosaveFolder(file);
    Show(200, 100);
    for (int tick = 0; tick < 3; ++tick)
        view->OnTimer(kAutosaveTimer);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("temp000.ovd"));
    EXPECT_FALSE(std::filesystem::exists("OrvoCAD"));
    // Without a sink the report goes to standard error.
    NewView();
    view->SetAutosaveFolder(file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view->Autosave());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved automatically"), std::string::npos);
}
