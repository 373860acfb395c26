/*
 * Checks the tip-of-the-day dialog, and in one test the about box, against tips files written into
 * the fixture's folder. The dialog keeps its reading position, the file's creation stamp and the
 * start-up choice in the profile section "Tip", so what one dialog leaves there decides what the
 * next one shows. Tests that depend on the position therefore set it first or build on the dialog
 * before. Messages to the user are gathered in the fixture's boxes, which tells failures that
 * raise a message from those shown as the tip itself.
 */
#include "app/CTipDlg.h"

#include "app/app_fixture.h"
#include "app/dialog_answer_widgets.h"
#include "platform/Profile.h"
#include "platform/app_folders.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CTipDlgTest : public ShellFixture {
protected:
    // Binary mode keeps CR and LF as given, so byte positions can be counted from the text. The
    // temporary stream closes at the end of its statement, so the file is complete before a dialog
    // opens it. Using the default name again replaces the earlier file.
    std::string Write(const std::string& text, const std::string& name = "tips.txt") {
        std::string path = folder.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The tips that the dialog shows first and after each Next Tip.
    std::vector<std::string> Shown(const std::string& path, int count) {
        // The dialog lives only inside this call; a later call carries on solely from what the
        // profile holds.
        CTipDlg dlg(nullptr, path);
        std::vector<std::string> tips{dlg.Tip()};
        for (int i = 1; i < count; ++i) {
            dlg.OnNextTip();
            tips.push_back(dlg.Tip());
        }
        return tips;
    }
};

TEST_F(CTipDlgTest, TipsTable) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> shown;
    };
    // Longer than two pieces of 999 characters: they take 1998 of the 2500, so neither expected
    // tip reaches the line end or carries a newline.
    const std::string huge(2500, 'x');
    const Case cases[] = {
        {"comment, blank and tip", "; comment\n\nFirst tip\n", {"First tip\n", "First tip\n"}},
        {"wraps to the first", "A\n  indented\n\tB\nC", {"A\n", "C", "A\n"}},
        {"CR before LF dropped", "A\r\n\r\nB\r\n", {"A\n", "B\n", "A\n"}},
        {"empty file", "", {"", ""}},
        {"only comments", ";a\n;b\n \n", {""}},
        {"huge line read in pieces", huge + "\n", {huge.substr(0, 999), huge.substr(999, 999)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one file name and one profile, so without this a row would start at the
        // position the previous row left.
        WriteProfileInt("Tip", "FilePos", 0);
        // The length of the expected list also sets how often Next Tip is pressed: three entries
        // mean two presses. A repeated first tip at the end of a list proves the wrap.
        EXPECT_EQ(Shown(Write(c.text), int(c.shown.size())), c.shown);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CTipDlgTest, ContinuesWhereItStoppedUnlessTheFileIsNew) {
    std::string path = Write("One\nTwo\nThree\n");
    EXPECT_EQ(Shown(path, 2), (std::vector<std::string>{"One\n", "Two\n"}));
    // "One\n" and "Two\n" take 4 bytes each, so the next unread tip starts at byte 8.
    EXPECT_EQ(GetProfileInt("Tip", "FilePos", 0), 8);
    EXPECT_EQ(GetProfileString("Tip", "TimeStamp"), FileCreationStamp(path));
    EXPECT_FALSE(FileCreationStamp(path).empty());
    EXPECT_EQ(Shown(path, 1), (std::vector<std::string>{"Three\n"}));
    // Another file (its stamp differs from the stored one) starts from its top.
    WriteProfileString("Tip", "TimeStamp", "Mon Jan  1 00:00:00 2001");
    EXPECT_EQ(Shown(path, 1), (std::vector<std::string>{"One\n"}));
    // A position that cannot be sought to: the message, then an empty tip.
    WriteProfileInt("Tip", "FilePos", -5);
    EXPECT_EQ(Shown(path, 1), (std::vector<std::string>{""}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Trouble reading the tips file"});
}

TEST_F(CTipDlgTest, MissingFileAndTheStartUpCheckBox) {
    CTipDlg dlg(nullptr, folder.File("none.txt"));
    EXPECT_EQ(dlg.Tip(), "Tips file does not exist in the prescribed directory");
    dlg.OnNextTip(); // nothing to read
    EXPECT_EQ(dlg.Tip(), "Tips file does not exist in the prescribed directory");
    EXPECT_EQ(dlg.findChild<QLabel*>(QString::number(kTipText))->text().toStdString(), dlg.Tip());
    // With no StartUp entry stored, the box counts as ticked.
    EXPECT_TRUE(dlg.ShowAtStartUp());
    dlg.findChild<QCheckBox*>(QString::number(kTipShowAtStartUp))->setChecked(false);
    dlg.reject(); // Escape writes nothing
    EXPECT_FALSE(HasProfileEntry("Tip", "StartUp"));
    dlg.accept();
    // The stored value is the reverse of the box: 1 means do not show at start-up, so a cleared
    // box writes 1.
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
    CTipDlg again(nullptr, folder.File("none.txt"));
    EXPECT_FALSE(again.ShowAtStartUp());
}

// Only a regular file of modest size is read: a pipe by that name (which
// would block start-up), a folder or a link to an endless device count as no
// tips file; a file past the limit is trouble reading.
TEST_F(CTipDlgTest, OnlyARegularFileOfModestSizeIsRead) {
    const std::string fifo = folder.File("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.File("zero.txt");
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {fifo, link, folder.File("")}) {
        CTipDlg dlg(nullptr, path);
        EXPECT_EQ(dlg.Tip(), "Tips file does not exist in the prescribed directory") << path;
    }
    // A file that counts as missing is reported in the tip text alone, without a message box.
    EXPECT_TRUE(boxes.empty());
    // One byte past the limit, the smallest size that must be refused.
    const std::string large = Write(std::string(static_cast<std::size_t>(kLargestTipsFile) + 1, 'x'));
    CTipDlg dlg(nullptr, large);
    EXPECT_EQ(dlg.Tip(), "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Trouble reading the tips file"});
}

TEST_F(CTipDlgTest, AnswererClosesTheShownDialogByItsButton) {
    InstallDialogAnswerFinder();
    std::string path = Write("Tip\n");
    CTipDlg dlg(nullptr, path);
    dlg.findChild<QCheckBox*>(QString::number(kTipShowAtStartUp))->setChecked(false);
    // The answer has to be set up before exec(), which blocks until something closes the dialog.
    // It fills the tip label and presses OK, so the cleared check box is saved as well.
    McpAnswerDialog({{kTipText, "Typed"}}, kControlOk);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(McpPendingDialogAnswer().answered);
    EXPECT_EQ(dlg.findChild<QLabel*>(QString::number(kTipText))->text(), QStringLiteral("Typed"));
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
}

TEST_F(CTipDlgTest, AboutBoxTexts) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About  OrvoCAD"));
    // The label texts are collected as a list because their order does not matter here, only the
    // version line and the total.
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("OrvoCAD Version 0.91")));
    EXPECT_EQ(texts.size(), 3);
    InstallDialogAnswerFinder();
    McpAnswerDialog({}, kControlOk);
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

} // namespace

// Help > Tip of the Day reads "tips.txt" among what ships with the program,
// wherever the program was started from.
TEST_F(CTipDlgTest, TheTipsFileShipsWithTheProgram) {
    const std::string shipped = folder.File("share");
    std::filesystem::create_directories(shipped);
    std::ofstream(shipped + "/tips.txt", std::ios::binary) << "Shipped tip\n";
    SetProgramFolderForTests(shipped);
    EXPECT_EQ(TipsFilePath(), shipped + "/tips.txt");
    WriteProfileInt("Tip", "FilePos", 0);
    {
        // Built without a path, the dialog has to find the shipped file by itself. The inner scope
        // ends it before the program folder is changed again.
        CTipDlg dlg;
        EXPECT_EQ(dlg.Tip(), "Shipped tip\n");
    }
    SetProgramFolderForTests("");
    EXPECT_TRUE(boxes.empty());
}
