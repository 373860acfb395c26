// The document's command interpreter in the running program.

#include <gtest/gtest.h>

#include <QTest>

#include "app/running_app.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "scripting/CParser.h"

namespace {

// Each test starts the program afresh with an empty drawing and the select tool, so figure counts
// begin at 0.
class DocumentCommandLine : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with
        // another tool active.
        ASSERT_TRUE(Commands().Run(kIdEditSelect)); // the select tool
    }
    // Clearing the mark keeps a drawing changed by the test from counting as unsaved when the
    // program ends.
    void TearDown() override { app.Document()->SetModifiedFlag(false); }
};

TEST_F(DocumentCommandLine, ARectangleLineShowsAndOneUndoTakesItBack) {
    // The picture of the empty drawing serves twice: the rectangle must change it, and the undo
    // must bring back exactly the same pixels.
    const QImage empty = Frame();
    std::string transcript;
    app.Document()->Parser().Execute("rect <0,0> <100,50>", transcript);
    EXPECT_EQ(transcript, "rect <0,0> <100,50>\r\n");
    EXPECT_EQ(Drawing()->GetFigureCount(), 1);
    EXPECT_NE(Frame(), empty);
    app.MainFrame()->UpdatePass(); // as after the typed line's keys
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    EXPECT_EQ(Frame(), empty);
}

TEST_F(DocumentCommandLine, EnterWithTheLineToolEndsTheCommand) {
    ASSERT_TRUE(Commands().Run(kIdDrawPolyline)); // the line tool
    ASSERT_EQ(View()->GetTool(), ViewTool::Line);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(View()->GetTool(), ViewTool::TypedCommand);
    // Just the start is compared, as more text may follow the first transcript line.
    EXPECT_TRUE(app.Document()->Parser().lastTranscript.starts_with("end command\r\n"));
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
}

TEST_F(DocumentCommandLine, ANewDrawingGetsItsOwnInterpreter) {
    // This pointer is used before the new document is made and not after; the interpreter is
    // fetched again from then on.
    CParser* first = &app.Document()->Parser();
    std::string transcript;
    first->Execute("circle <0,0> 5", transcript);
    ASSERT_TRUE(app.Document()->OnNewDocument());
    EXPECT_EQ(app.Document()->Parser().GetPrompt(), "");
    transcript.clear();
    app.Document()->Parser().Execute("circle <0,0> 5", transcript);
    // One circle, not two: the first went with the old drawing.
    EXPECT_EQ(Drawing()->GetFigureCount(), 1);
}

} // namespace
