// The modern command line in the running program: lines typed into it,
// its log, history, placeholder and toggle, and what the view tells it.
#include "ui/CModernCommandBar.h"

#include "app/running_app.h"
#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "scripting/CParser.h"
#include "scripting/CommandHelp.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QLineEdit>
#include <QTest>
#include <QToolBar>

namespace {

// Types lines into the command line of the started program and checks what reaches the drawing,
// the log, the placeholder and the history. Type is the usual path: it focuses the input, sends
// the text key by key and presses Enter, which runs the line and empties the input. The log shows
// a typed line with "> " in front, followed by any reply. A short reply such as an error also
// becomes the placeholder, while the help text expands the log instead.
class ModernCommandLine : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        bar = app.MainFrame()->ModernCommandBar();
        ASSERT_NE(bar, nullptr);
        // Shown at start in the modern shell: View > Command Line hides it,
        // and again shows it with the focus in it.
        ASSERT_TRUE(bar->isVisibleTo(app.MainFrame()));
        ASSERT_TRUE(Commands().Run(kIdViewCommandLine));
        ASSERT_FALSE(bar->isVisibleTo(app.MainFrame()));
        ASSERT_TRUE(Commands().Run(kIdViewCommandLine));
        // Lets the showing of the bar and the change of focus take effect before a test relies on
        // them.
        QApplication::processEvents();
        ASSERT_NE(bar->Edit(), nullptr);
    }
    void TearDown() override { app.Document()->SetModifiedFlag(false); }

    void Type(const char* text) {
        bar->FocusEdit();
        QTest::keyClicks(bar->Edit(), QString::fromLatin1(text));
        QTest::keyClick(bar->Edit(), Qt::Key_Return);
    }
    void Key(Qt::Key key) { QTest::keyClick(bar->Edit(), key); }
    std::string EditText() { return bar->Edit()->text().toStdString(); }

    CModernCommandBar* bar = nullptr;
};

TEST_F(ModernCommandLine, ATypedRectangleIsDrawnAndLoggedOnce) {
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->Edit()->hasFocus());
    EXPECT_EQ(GetProfileInt("UI", "CommandLine", -1), 1);
    const QImage before = Frame();
    Type("rect <-100,-50> <100,50>");
    EXPECT_EQ(Count(), 1);
    EXPECT_NE(Frame(), before);
    // A command that succeeds without a reply leaves just its own line in the log.
    EXPECT_EQ(bar->GetLog(), std::vector<std::string>{"> rect <-100,-50> <100,50>"});
    EXPECT_EQ(bar->PromptText(), "Command:");
    EXPECT_EQ(EditText(), "");
    EXPECT_EQ(bar->Placeholder(), CModernCommandBar::kDefaultPlaceholder);
}

TEST_F(ModernCommandLine, RepliesSetThePlaceholderOrExpandTheLog) {
    const int collapsed = bar->height();
    EXPECT_EQ(collapsed, bar->Scale(36));
    Type("swivel 45 0");
    const std::string reply = "Unknown command: \"swivel\". Type help for the list of commands.";
    EXPECT_EQ(bar->Placeholder(), reply);
    EXPECT_EQ(bar->GetLog(), (std::vector<std::string>{"> swivel 45 0", reply}));
    EXPECT_FALSE(bar->IsExpanded());

    Type("help line");
    EXPECT_TRUE(bar->IsExpanded());
    QApplication::processEvents();
    // The input row keeps its 36 units and the log adds 170. The two are scaled separately, so
    // their rounding matches the sum only in this form.
    EXPECT_EQ(bar->height(), bar->Scale(36) + bar->Scale(170));
    EXPECT_EQ(bar->Placeholder(), CModernCommandBar::kDefaultPlaceholder);
    std::string help;
    AppendCommandHelp("line", help);
    // "swivel" left two lines and "> help line" is the third, so more than three means that help
    // text has arrived.
    EXPECT_GT(bar->GetLog().size(), 3u);
    // The expanded log shows the newest lines in the presented picture.
    bar->repaint();
    // The pixel at x 2 in the left margin serves as the background colour; any other colour in the
    // scanned area counts as text. The scan stops 40 units above the bottom to stay out of the
    // input row, which is 36 high.
    const QImage shown = bar->PresentedImage();
    bool inked = false;
    for (int y = bar->Scale(6); y < bar->height() - bar->Scale(40) && !inked; ++y)
        for (int x = bar->Scale(12); x < bar->Scale(200) && !inked; ++x)
            inked = shown.pixel(x, y) != shown.pixel(2, bar->Scale(6));
    EXPECT_TRUE(inked);

    // A click on the toggle collapses it again; blank lines run nothing.
    const std::size_t logged = bar->GetLog().size();
    // Measured from the bottom right, because the input row stays at the bottom when the log
    // expands; 18 is half of its 36 units.
    const QPoint toggle(bar->width() - bar->Scale(25), bar->height() - bar->Scale(18));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, toggle);
    EXPECT_FALSE(bar->IsExpanded());
    Type("   ");
    EXPECT_EQ(bar->GetLog().size(), logged);
    // Only "swivel 45 0" and "help line" are kept; the blank line does not enter the history.
    EXPECT_EQ(bar->History().size(), 2u);
    EXPECT_EQ(bar->RunLine(""), "");
}

TEST_F(ModernCommandLine, UpAndDownWalkTheHistory) {
    Key(Qt::Key_Up); // no history: the edit keeps the key
    Key(Qt::Key_Down);
    EXPECT_EQ(EditText(), "");
    for (const char* line : {"circle <0,0> 1", "circle <0,0> 2", "circle <0,0> 3"}) Type(line);
    // Up stops at the oldest line. Esc empties the input but keeps the place in the history: after
    // "circle <0,0> 2" the next Down gives "circle <0,0> 3", and one more passes the newest line
    // and leaves the input empty.
    const struct {
        Qt::Key key;
        const char* shown;
    } walk[] = {
        {Qt::Key_Up, "circle <0,0> 3"},   {Qt::Key_Up, "circle <0,0> 2"},   {Qt::Key_Up, "circle <0,0> 1"},
        {Qt::Key_Up, "circle <0,0> 1"},   {Qt::Key_Down, "circle <0,0> 2"}, {Qt::Key_Escape, ""},
        {Qt::Key_Down, "circle <0,0> 3"}, {Qt::Key_Down, ""},               {Qt::Key_Down, ""},
    };
    for (const auto& step : walk) {
        // Esc moves the focus to the view, so each step takes it back first.
        bar->FocusEdit();
        Key(step.key);
        EXPECT_EQ(EditText(), step.shown) << step.key;
    }
    // Esc handed the focus to the view.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(View()->hasFocus());
    // Down before any Up after a run empties the input.
    Type("circle <0,0> 4");
    QTest::keyClicks(bar->Edit(), QStringLiteral("abc"));
    Key(Qt::Key_Down);
    EXPECT_EQ(EditText(), "");
    // Three circles from the loop and one from the last run: walking the history runs nothing.
    EXPECT_EQ(Count(), 4);
}

TEST_F(ModernCommandLine, TheLogKeepsTheNewest200Lines) {
    for (int i = 0; i < 201; ++i) bar->AppendLog("line " + std::to_string(i), i % 2 == 0);
    ASSERT_EQ(bar->GetLog().size(), 200u);
    EXPECT_EQ(bar->GetLog().front(), "line 1");
    EXPECT_EQ(bar->GetLog().back(), "> line 200");
    // Blank pieces, CR LF and surrounding blanks.
    bar->AppendLog("  a \r\n\r\n\tb\n  \n", false);
    EXPECT_EQ(bar->GetLog()[198], "a");
    EXPECT_EQ(bar->GetLog()[199], "b");
}

TEST_F(ModernCommandLine, EnterAndEscInTheViewReachTheLog) {
    ASSERT_TRUE(Commands().Run(kIdDrawPolyline)); // the line tool
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(View()->GetTool(), ViewTool::TypedCommand);
    EXPECT_TRUE(bar->GetLog().empty()) << "\"end command\" is not logged";
    // rfind gives the last occurrence, so 0 means that the text stands at the start and nowhere
    // else.
    EXPECT_EQ(app.Document()->Parser().lastTranscript.rfind("end command"), 0u) << "it ran once";

    ASSERT_TRUE(Commands().Run(kIdDrawPolyline));
    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_EQ(bar->GetLog(), std::vector<std::string>{"Command cancelled"});
    EXPECT_EQ(bar->PromptText(), "Command:");
}

TEST_F(ModernCommandLine, TheInputFollowsTheTheme) {
    const bool dark = IsDarkTheme();
    ASSERT_TRUE(Commands().Run(kIdViewDarkTheme)); // Dark Theme
    bar->repaint();
    // The expected colours are read after the switch, so the check holds whichever theme was on
    // before.
    EXPECT_EQ(bar->Edit()->palette().color(QPalette::Base), ToGdiColor(GetUiTheme().surface));
    EXPECT_EQ(bar->Edit()->palette().color(QPalette::Text), ToGdiColor(GetUiTheme().text));
    SetDarkTheme(dark);
}

TEST_F(ModernCommandLine, BadInputIsALineLikeAnyOther) {
    bar->RunLine(std::string(100000, 'x'));
    // One line for the input and one for the reply: even 100000 characters are not split up.
    EXPECT_EQ(bar->GetLog().size(), 2u);
    // Text outside Windows-1252 arrives as '?' and is not understood.
    bar->FocusEdit();
    bar->Edit()->setText(QStringLiteral("rect <0,0> <1,1> \u4e00")); // as an input method gives it
    Key(Qt::Key_Return);
    EXPECT_NE(bar->GetLog().back().find("Not understood"), std::string::npos);
    // The rectangle in front of the unknown character is still drawn, although the reply reports
    // an error.
    EXPECT_EQ(Count(), 1);
}

} // namespace
