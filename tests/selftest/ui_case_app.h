#pragma once
// The running program with a UI command test context bound to its view,
// frame, drawing and a prepared device context, as the case runner binds it,
// the progress log in the test's own folder.

#include "app/running_app.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"

#include <memory>

class UiCaseAppFixture : public RunningAppFixture {
protected:
    // After StartApp.
    void BindContext() {
        ctx.view = View();
        ctx.frame = app.MainFrame();
        ctx.drawing = Drawing();
        dc = View()->GetPreparedDC();
        ctx.dc = dc.get();
        RunGuards().progressLogPath = folder.File("ui_cmd_progress.log");
    }

    Ctx ctx;
    std::unique_ptr<CDC> dc;
};

// The program started and the context bound, for tests that run cases.
class UiCaseTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
    }
    // The case run as the runner runs it, from an empty drawing; its
    // failure text.
    std::string RunCase(const Case& c) {
        ctx.reset();
        ctx.ok = true;
        ctx.failure.clear();
        c.run(ctx);
        return ctx.failure;
    }
};
