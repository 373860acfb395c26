#include "app/CMainFrame.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(CMainFrameTest, ShowsAndClosesOnTheOffscreenPlatform) {
    auto* frame = new CMainFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("OrvoCAD"));
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
}
