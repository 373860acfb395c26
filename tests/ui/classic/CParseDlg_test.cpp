// The classic command line in the running program: the prefix it guards,
// lines run from it, its history, Esc, and what the view tells it.
#include "ui/classic/CParseDlg.h"

#include "app/running_app.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "scripting/CParser.h"

#include <QTest>

namespace {

class ClassicCommandLine : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        bar = app.MainFrame()->ParseBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isVisible());
        ASSERT_TRUE(Commands().Run(kIdToolbarCommand));
        QApplication::processEvents();
        ASSERT_TRUE(bar->isVisible());
        input = bar->Input();
        input->setFocus();
    }
    void TearDown() override { app.Document()->SetModifiedFlag(false); }

    void Key(Qt::Key key) { QTest::keyClick(input, key); }
    void Type(const char* text) {
        input->end(false);
        QTest::keyClicks(input, QString::fromLatin1(text));
        Key(Qt::Key_Return);
    }

    CParseDlg* bar = nullptr;
    CEditParse* input = nullptr;
};

TEST_F(ClassicCommandLine, ALineRunsAndBecomesTheGuardedPrefix) {
    EXPECT_EQ(bar->Transcript(), "Welcome To OrvoCad\r\n");
    EXPECT_EQ(bar->InputText(), "Command: ");
    Type("rect <-100,-50> <100,50>");
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(bar->Transcript(), "Welcome To OrvoCad\r\nrect <-100,-50> <100,50>\r\n");
    EXPECT_EQ(bar->InputText(), "rect <-100,-50> <100,50>");
    EXPECT_EQ(bar->Prefix(), "rect <-100,-50> <100,50>");
    // Backspace, Left, Home and a click cannot reach into the prefix.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Left);
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(4, input->height() / 2));
    EXPECT_EQ(bar->InputText(), "rect <-100,-50> <100,50>");
    // Enter with nothing typed after it does nothing.
    Key(Qt::Key_Return);
    EXPECT_EQ(bar->History().size(), 1u);
    // What is typed next runs on its own; a reply follows its echo.
    Type(" swivel 1");
    EXPECT_EQ(bar->Transcript(), "Welcome To OrvoCad\r\nrect <-100,-50> <100,50>\r\nswivel 1\r\n"
                                 "Unknown command: \"swivel\". Type help for the list of commands.\r\n");
    EXPECT_EQ(Count(), 1);
}

TEST_F(ClassicCommandLine, EscCancelsAndUpDownRecall) {
    Key(Qt::Key_Up); // no history: the edit keeps the key
    EXPECT_EQ(bar->InputText(), "Command: ");
    Key(Qt::Key_Escape);
    EXPECT_EQ(bar->Transcript(), "Welcome To OrvoCad\r\nCommand Cancelled");
    EXPECT_EQ(bar->InputText(), "Command: ");

    Type("circle <0,0> 1");
    Type(" circle <0,0> 2");
    Type(" circle <0,0> 3");
    EXPECT_EQ(Count(), 3);
    const std::string prefix = bar->Prefix();
    ASSERT_EQ(bar->History().size(), 3u);
    const struct {
        Qt::Key key;
        int entry;
    } walk[] = {{Qt::Key_Up, 2},   {Qt::Key_Up, 1},   {Qt::Key_Up, 0},  {Qt::Key_Up, 0},
                {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}};
    for (const auto& step : walk) {
        Key(step.key);
        EXPECT_EQ(bar->InputText(), prefix + bar->History()[std::size_t(step.entry)]) << step.key;
    }
    // The recalled line runs on its own.
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(Count(), 4);
}

TEST_F(ClassicCommandLine, TheViewsEnterAndEscReachIt) {
    ASSERT_TRUE(Commands().Run(kIdDrawPolyline));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Return);
    // The view ran "end command" once; the bar only takes the prompt.
    EXPECT_EQ(app.Document()->Parser().lastTranscript.rfind("end command"), 0u);
    EXPECT_EQ(bar->Prefix(), "Command: ");
    EXPECT_EQ(bar->InputText(), "Command: ");
    EXPECT_EQ(bar->Transcript(), "Welcome To OrvoCad\r\n");
    ASSERT_TRUE(Commands().Run(kIdDrawPolyline));
    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_EQ(bar->Transcript(), "Welcome To OrvoCad\r\nCommand Cancelled");
}

} // namespace
