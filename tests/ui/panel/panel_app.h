#pragma once
// The program started offscreen with its side panel: the panel of the real
// frame, and the frame's idle pass that refreshes it.

#include "app/running_app.h"
#include "ui/panel/CModernPanel.h"

class PanelAppFixture : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        panel = app.MainFrame()->SidePanel();
        ASSERT_NE(panel, nullptr);
        Idle();
    }
    void Idle() { app.MainFrame()->UpdatePass(); }

    CModernPanel* panel = nullptr;
};
