// The side panel's library commands on the real frame: a library file added
// to the user folder, the selection added as an item through the target
// dialog, files added as items, and what each leaves behind when it fails.

#include "ui/panel/CModernPanel.h"

#include "app/dialog_answer_widgets.h"
#include "dialogs/CLibraryTargetDlg.h"
#include "drawing/LibraryTreeControl.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/blocks/CLibS.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "platform/app_folders.h"
#include "platform/bytes.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "platform/gdi/CDC.h"
#include "support/failing_write_calls.h"
#include "ui/UiText.h"
#include "ui/panel/PanelLibraries.h"
#include "ui/panel/panel_app.h"
#include "ui/panel/panel_menu.h"
#include "platform/Profile.h"
#include "platform/web_page.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <cstdlib>
#include <sys/stat.h>
#include <deque>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One entry for each message box the program showed, in order. SetUp fills it by position, and
// icon and buttons are both ints, so swapping those two fields would still compile and quietly mix
// them up.
struct Box {
    std::string text;
    std::string caption;
    int icon = 0;
    int buttons = 0;
};

// What a turn saw of the target dialog before it answered.
struct SeenDialog {
    // The strings here have been through UiCp1252, so they compare directly with the byte strings
    // the tests write. The focus is the control's number as text, because the dialog's widgets are
    // looked up by that number as their object name.
    std::string title;
    std::string library;
    std::string item; // empty without the item box
    bool hasItemBox = false;
    std::string focus; // the focused control's id
};

// One answer to one showing of the target dialog: the fields are filled in first, then the button
// is pressed. A turn without fields accepts what the dialog proposed, so {{}, kControlCancel} only
// cancels.
struct Turn {
    std::vector<DialogAnswerField> fields;
    int button = kControlOk;
};

} // namespace

// Runs the panel on a real frame with a user folder and a program folder of its own. Message boxes
// are answered from the answers queue and the target dialog from the turns queue, so a test fills
// both before it runs a command.
class PanelLibrariesTest : public PanelAppFixture {
protected:
    // Calls ShellFixture::SetUp and not the direct base's, because the folders have to exist
    // before StartApp runs further down.
    void SetUp() override {
        ShellFixture::SetUp();
        user = folder.File("user library");
        fs::create_directories(user);
        ::setenv("ORVOCAD_USER_LIBRARY_DIR", user.c_str(), 1);
        const std::string program = folder.File("program");
        fs::create_directories(program + "/Library");
        SetProgramFolderForTests(program);
        programLibrary = program + "/Library/Furniture.ovd";
        // Other tests count on exactly these two items in this order: an unnamed selection is
        // offered as "Item 3" for Furniture, and a user copy lists Sofa and Door before what was
        // added.
        WriteLibrary(programLibrary, {"Sofa", "Door"});
        // The fixture's own set-up again, now that the folders are there.
        RunningAppFixture::StartApp();
        // An ASSERT in SetUp ends the set-up at once, so no later line or test body uses a null
        // panel.
        panel = app.MainFrame()->SidePanel();
        ASSERT_NE(panel, nullptr);
        Idle();
        // Records each box before answering it. With no answer queued, a box with only an OK
        // button gets OK and any other gets Cancel, so an unexpected question neither hangs the
        // test nor agrees to anything.
        SetMessageBoxAnswerer([this](const std::string& text, int buttons) {
            shownBoxes.push_back({text, MessageBoxCaption(), MessageBoxIconShown(), buttons});
            if (answers.empty())
                return int(buttons == kMessageBoxOk ? kAnswerOk : kAnswerCancel);
            // Copied out before the pop, which destroys the front element. Both returns of the
            // lambda must be plain int, because its return type is deduced from them; that is why
            // the other one has a cast.
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        InstallDialogAnswerFinder();
        // The commands do not return until the target dialog is closed, so the test body cannot
        // answer it. A timer can, because it ticks inside the event loop that runs while the
        // dialog is up. It starts only in AnswerTargetDialog.
        turnTimer.setInterval(10);
        QObject::connect(&turnTimer, &QTimer::timeout, [this] { NextTurn(); });
    }
    void TearDown() override {
        // Stopped first, so no tick looks for dialogs while the frame is being taken down.
        turnTimer.stop();
        ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        SetProgramFolderForTests("");
        PanelAppFixture::TearDown();
    }

    // A library file of rectangles named so, written as the program writes one.
    static void WriteLibrary(const std::string& path, const std::vector<std::string>& names, double width = 10) {
        // Every rectangle is width by 5, so a test that gives another width can later tell by size
        // which version of an item a file holds.
        CDraw writer;
        // The rectangles belong to this vector and the items list only points at them, so it has
        // to stay alive until the library is written.
        std::vector<std::unique_ptr<CRectangle>> owned;
        std::vector<CFigure*> items;
        for (const std::string& name : names) {
            owned.push_back(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(width, 5, 0)));
            owned.back()->SetName(name);
            items.push_back(owned.back().get());
        }
        ByteWriter file;
        // ASSERT leaves only this helper and not the calling test, and it compiles only because
        // the helper returns void.
        ASSERT_TRUE(writer.WriteLibrary(nullptr, file, items));
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, file.Data(), error)) << error;
    }
    // The result and the error text of the read are dropped, so a failed read does not fail the
    // test here. Comparisons with Bytes() test the content only.
    static std::vector<std::uint8_t> Bytes(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ReadWholeFile(path, bytes, error);
        return bytes;
    }
    static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
    }
    // The items of a library file as the loader reads them.
    std::vector<std::unique_ptr<CFigure>> Load(const std::string& path) {
        // Reads through the drawing's own loader, so a test also proves that the program can read
        // back what it wrote. The caller owns the figures. EXPECT is used because a function that
        // returns a value cannot use ASSERT.
        std::vector<std::unique_ptr<CFigure>> items;
        std::string message;
        EXPECT_TRUE(Drawing()->LoadLibrary(nullptr, path, items, message)) << message;
        return items;
    }
    // Keeps the order of the file, so comparing the result checks the order of the items as well
    // as their names.
    static std::vector<std::string> NamesOf(const std::vector<std::unique_ptr<CFigure>>& items) {
        std::vector<std::string> names;
        for (const auto& item : items)
            names.push_back(item->GetName());
        return names;
    }
    // Adds a 20 by 10 rectangle with its left edge at x. The figure is handed to the drawing as a
    // raw pointer and the tests never delete it. An empty name leaves the figure unnamed, which
    // the proposal of item names depends on.
    CFigure* AddRectangle(double x, const std::string& name = {}) {
        auto* box = new CRectangle(CVector(x, 0, 0), CVector(x + 20, 10, 0));
        if (!name.empty())
            box->SetName(name);
        Drawing()->AddFigure(box);
        box->Refresh();
        return box;
    }
    void Select(const std::vector<CFigure*>& figures) {
        // The device context is held in a local so that it outlives the call, which gets only the
        // raw pointer.
        auto dc = View()->GetPreparedDC();
        Drawing()->SelectFigures(figures, dc.get());
    }
    std::string UserFile(const std::string& name) const { return (fs::path(user) / name).string(); }

    // The target dialog answered turn by turn, each turn seeing it first.
    void AnswerTargetDialog(std::vector<Turn> list) {
        // Call this before the command that opens the dialog, with one turn for every time the
        // dialog will show. Clearing what was seen makes seen[0] the first dialog of this command
        // and not one left from an earlier step.
        turns.assign(list.begin(), list.end());
        seen.clear();
        turnTimer.start();
    }
    void NextTurn() {
        // The answer given before has not been used yet, so this tick leaves it alone.
        if (McpAnswerDialogArmed())
            return;
        // The answer's press is posted: a tick in the same pass as the answer
        // waits, so the press runs before the next turn looks.
        if (answeredLastTick) {
            answeredLastTick = false;
            return;
        }
        // Once the turns are used up the timer stops. A dialog that shows after that gets no
        // answer from here, so a command that asks once more than planned does not return by
        // itself.
        if (turns.empty()) {
            turnTimer.stop();
            return;
        }
        // Only visible dialogs count, since one that has closed may still be among the top-level
        // widgets.
        CLibraryTargetDlg* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CLibraryTargetDlg*>(top); d && d->isVisible())
                dialog = d;
        // The dialog just answered can still be visible while its press is on the way. Without
        // this check it would use up the turn meant for its next showing.
        if (!dialog || dialog == lastAnswered)
            return;
        SeenDialog s;
        s.title = UiCp1252(dialog->windowTitle());
        // The widgets are found by control number as object name. The dialog for adding files has
        // no item box, so the second lookup then finds nothing and hasItemBox stays false.
        if (auto* box = dialog->findChild<QComboBox*>(QString::number(kLibraryTargetLibrary)))
            s.library = UiCp1252(box->currentText());
        if (auto* edit = dialog->findChild<QLineEdit*>(QString::number(kLibraryTargetItem))) {
            s.hasItemBox = true;
            s.item = UiCp1252(edit->text());
        }
        if (QWidget* focus = dialog->focusWidget()) {
            // The library box's own line edit stands for the box.
            QWidget* named = focus;
            // Climbs from the focused widget to the nearest one that has a name. Focus in the
            // unnamed editor inside the library box thus ends at the box itself, and the string
            // stays empty if no parent has a name.
            while (named && named->objectName().isEmpty())
                named = named->parentWidget();
            s.focus = named ? named->objectName().toStdString() : std::string();
        }
        // Stored before the answer is given, so tests see what the dialog proposed and not what
        // the turn typed into it.
        seen.push_back(s);
        // The front turn is read here and removed on the next line; the other way round, the
        // fields would belong to the next turn.
        McpAnswerDialog(turns.front().fields, turns.front().button);
        turns.pop_front();
        answeredLastTick = true;
        lastAnswered = dialog;
        // The same dialog shown again (after a "No") is a new turn.
        QObject::connect(dialog, &QDialog::finished, dialog, [this] { lastAnswered = nullptr; },
                         Qt::SingleShotConnection);
    }

    // The user library folder, reached by the program through the environment variable set in
    // SetUp. Its name has a space in it, so the paths used here do too.
    std::string user;
    std::string programLibrary;
    std::vector<Box> shownBoxes;
    // Turns still to be played, the next one at the front.
    std::deque<Turn> turns;
    std::vector<SeenDialog> seen;
    QTimer turnTimer;
    bool answeredLastTick = false;
    // Compared by address only. It is cleared when the dialog finishes, because the same dialog,
    // or a new one at the same address, must count as unanswered.
    QDialog* lastAnswered = nullptr;
};

// ---- Add library from file ------------------------------------------------------------

namespace {

// The bytes with the int32 at the offset set to the value.
std::vector<std::uint8_t> Retyped(std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t value) {
    // Writes the value low byte first, as the format stores it: 11 becomes 0B 00 00 00. The vector
    // is a copy, so the caller's bytes do not change. At least four bytes must follow the offset.
    // The cast to unsigned keeps the shift well defined for negative values.
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
    return bytes;
}

// A header and table as the check reads them, then padding.
std::vector<std::uint8_t> Header(std::int32_t version, std::int32_t count, std::int32_t nameLength,
                                 std::size_t entries, std::size_t padding = 0) {
    // Layout: version at 0, count at 4, then for each entry an offset, a name length, the name and
    // a type code. With one four-letter name the offset is at 8, the length at 12, the name at 16
    // and the type at 20, 24 bytes in all. The Retyped cases rely on these positions.
    ByteWriter w;
    w.WriteI32(version);
    w.WriteI32(count);
    // The number of entries written is separate from the count announced, so a table can promise
    // more than it holds.
    for (std::size_t i = 0; i < entries; ++i) {
        w.WriteI32(0);
        w.WriteI32(nameLength);
        // A negative name length is written as it is but adds no letters, because the loop does
        // not run.
        for (std::int32_t k = 0; k < nameLength; ++k)
            w.WriteU8('n');
        w.WriteI32(1);
    }
    for (std::size_t i = 0; i < padding; ++i)
        w.WriteU8(0);
    return w.Data();
}

} // namespace

TEST_F(PanelLibrariesTest, OpenLibraryFileChecksTheHeaderBeforeCopying) {
    // The cases fix where the two refusals meet: versions 0 to 2 are accepted, 3 to 99 count as
    // newer, and 100 and up or below zero as foreign.
    const std::string newer = "This library was made by a newer OrvoCAD. Update OrvoCAD to use it.";
    const std::string foreign = "This file is not an OrvoCAD library (an .ovd drawing with blocks).";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error; // null: accepted
    };
    // One entry announcing a name of almost 2 GiB, then a little padding.
    std::vector<std::uint8_t> hugeName = Header(1, 1, 0, 0, 0);
    // An offset of zero, then the length 0x7FFFFFF0 low byte first, which is 16 short of 2 to the
    // power 31. With the 8 bytes before and the padding after, the file is only 80 bytes long, so
    // the length must be checked against the file before it is used.
    for (const std::uint8_t b : {0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F})
        hugeName.push_back(b);
    hugeName.resize(hugeName.size() + 64);
    // The pattern is computed and not random, so each run sees the same bytes. They start 0D FC EB
    // DA, which as a version is a negative number.
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = std::uint8_t(i * 7919 + 13);
    // Most refusals change one thing in a header that is otherwise accepted. In the case past the
    // first MiB, 1100 entries of 12 + 1000 bytes and the 8 bytes in front make 1,113,208 bytes,
    // more than 1,048,576. The error pointers point into the two strings above, which must outlive
    // the table.
    const Case cases[] = {
        {"version 0", Header(0, 1, 4, 1), nullptr},
        {"version 2", Header(2, 2, 0, 2), nullptr},
        {"version 3", Header(3, 1, 4, 1), newer.c_str()},
        {"version 99", Header(99, 1, 4, 1), newer.c_str()},
        {"version 100", Header(100, 1, 4, 1), foreign.c_str()},
        {"a negative version", Header(-1, 1, 4, 1), foreign.c_str()},
        {"no items, as the loader takes it", Header(1, 0, 0, 0, 64), nullptr},
        {"a type code no figure has", Retyped(Header(1, 1, 4, 1), 20, 11), foreign.c_str()},
        {"an offset past the end", Retyped(Header(1, 1, 4, 1), 8, 1000), foreign.c_str()},
        {"a negative count", Header(1, -5, 0, 0, 64), foreign.c_str()},
        {"a huge count", Header(1, 0x7FFFFFFF, 0, 0, 64), foreign.c_str()},
        {"a negative name length", Header(1, 1, -4, 1, 64), foreign.c_str()},
        {"a huge name length", hugeName, foreign.c_str()},
        {"the table cut short", Header(1, 3, 4, 2), foreign.c_str()},
        // 1100 entries of 1000-byte names: the table ends past the first MiB
        // although the file holds all of it.
        {"a table past the first MiB", Header(1, 1100, 1000, 1100), foreign.c_str()},
        {"garbage", garbage, foreign.c_str()},
        {"three bytes", {1, 0, 0}, foreign.c_str()},
        {"an empty file", {}, foreign.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = folder.File("Offered.ovd");
        WriteBytes(source, c.bytes);
        // All cases use the same file name. Without this, the copy of an accepted case would make
        // the next one a question about replacing it, and the check for no copy after a refusal
        // would find the old file.
        fs::remove(UserFile("Offered.ovd"));
        std::string error;
        const std::string name = panel->OpenLibraryFile(source, error);
        if (c.error) {
            EXPECT_EQ(name, "");
            EXPECT_EQ(error, c.error);
            EXPECT_FALSE(fs::exists(UserFile("Offered.ovd")));
        } else {
            EXPECT_EQ(name, "Offered");
            EXPECT_EQ(error, "");
            // An accepted file is copied byte for byte and not read and written anew, so a version
            // 0 file stays version 0.
            EXPECT_EQ(Bytes(UserFile("Offered.ovd")), c.bytes);
        }
    }
    // OpenLibraryFile only hands its refusals back as text. Showing them is left to the menu
    // command, which a later test covers.
    EXPECT_TRUE(shownBoxes.empty());
    std::string error;
    const std::string gone = folder.File("gone.ovd");
    EXPECT_EQ(panel->OpenLibraryFile(gone, error), "");
    EXPECT_EQ(error, "Could not open " + gone + ".");
    EXPECT_EQ(panel->OpenLibraryFile(folder.File(""), error), "");
    EXPECT_EQ(error, "Could not open " + folder.File("") + ".");
}

TEST_F(PanelLibrariesTest, APipeOrAFolderIsNoLibraryAndNeverBlocks) {
    const std::string pipe = folder.File("pipe.ovd");
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so code that simply opened the file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    EXPECT_EQ(panel->OpenLibraryFile(pipe, error), "");
    EXPECT_EQ(error, "Could not open " + pipe + ".");
    // A pipe or a folder in the user folder under a library's name lists no items.
    ASSERT_EQ(::mkfifo(UserFile("Pipe.ovd").c_str(), 0600), 0);
    fs::create_directories(UserFile("Folder.ovd"));
    EXPECT_TRUE(ListLibraryItemNames("Pipe").empty());
    EXPECT_TRUE(ListLibraryItemNames("Folder").empty());
    // A library that lists nothing counts as having no items, so the numbering starts at 1.
    EXPECT_EQ(NextFreeItemName("Pipe"), "Item 1");
}

TEST_F(PanelLibrariesTest, RegisteringALibraryDropsItsPreviewsOnly) {
    WriteLibrary(UserFile("Kitchen.ovd"), {"Table"});
    // The keys begin with the library's name and a bar. The first two belong to Kitchen in
    // different letter case and must go; "Kitchens" only starts with the same letters and must
    // stay, so the match has to cover the whole name.
    panel->m_previews["Kitchen|Table|light"] = QImage(4, 4, QImage::Format_ARGB32);
    panel->m_previews["KITCHEN|Chair|dark"] = QImage(4, 4, QImage::Format_ARGB32);
    panel->m_previews["Kitchens|Table|light"] = QImage(4, 4, QImage::Format_ARGB32);
    panel->m_previews["Furniture|Sofa|light"] = QImage(4, 4, QImage::Format_ARGB32);
    panel->RegisterLibrary("kitchen", UserFile("Kitchen.ovd"));
    std::vector<std::string> kept;
    for (const auto& [key, preview] : panel->m_previews)
        kept.push_back(key);
    // This order needs the previews to be walked in key order: Furniture was put in last but comes
    // first.
    EXPECT_EQ(kept, (std::vector<std::string>{"Furniture|Sofa|light", "Kitchens|Table|light"}));
    // The grid shows the library under its file's name, from its top.
    EXPECT_EQ(panel->m_library, "Kitchen");
    EXPECT_EQ(panel->m_libraryScroll, 0);
    EXPECT_EQ(panel->m_libraryItems, (std::vector<std::string>{"Table"}));
}

TEST_F(PanelLibrariesTest, LibraryNamesLoseTheirCopyNumber) {
    // A number in brackets at the end is dropped once, with or without a space before it, so
    // "Doors (3) (4)" keeps its (3). Brackets that are empty or hold a letter stay. The extension
    // goes in any letter case, and a file with nothing left for a name is called "library".
    const std::pair<const char*, const char*> cases[] = {
        {"/x/Doors (3).ovd", "Doors"},      {"/x/Kitchen (2).ovd", "Kitchen"}, {"/x/Kitchen(12).OVD", "Kitchen"},
        {"/x/(2).ovd", "(2)"},              {"/x/Kitchen (b2).ovd", "Kitchen (b2)"},
        {"/x/Kitchen ().ovd", "Kitchen ()"}, {"/x/.ovd", "library"},         {"/x/ (2).ovd", "library"},
        {"/x/Doors (3) (4).ovd", "Doors (3)"}, {"/x/Plain", "Plain"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(LibraryNameOfFile(path), name) << path;
}

TEST_F(PanelLibrariesTest, OpenLibraryFileShowsTheCopyAndAsksBeforeReplacingAnother) {
    const std::string downloads = folder.File("downloads");
    fs::create_directories(downloads);
    const std::string offered = downloads + "/Doors (3).ovd";
    WriteLibrary(offered, {"Front", "Back"});
    std::string error;
    // The name returned and the file in the user folder both lose the copy number, so "Doors
    // (3).ovd" arrives as Doors.ovd.
    EXPECT_EQ(panel->OpenLibraryFile(offered, error), "Doors");
    EXPECT_EQ(Bytes(UserFile("Doors.ovd")), Bytes(offered));
    EXPECT_TRUE(shownBoxes.empty());
    EXPECT_EQ(panel->m_library, "Doors");
    EXPECT_EQ(panel->GetLibraryItems("Doors"), (std::vector<std::string>{"Front", "Back"}));

    // The same bytes again: nothing to ask.
    EXPECT_EQ(panel->OpenLibraryFile(offered, error), "Doors");
    EXPECT_TRUE(shownBoxes.empty());

    // A different Doors: No keeps the old one whole.
    const std::string other = downloads + "/Doors.ovd";
    WriteLibrary(other, {"Garage"});
    const std::vector<std::uint8_t> before = Bytes(UserFile("Doors.ovd"));
    answers = {kAnswerNo};
    // Saying No is not an error: the name is empty as for a refusal, but so is the error text. A
    // caller needs both to tell the two apart.
    EXPECT_EQ(panel->OpenLibraryFile(other, error), "");
    EXPECT_EQ(error, "");
    // ASSERT and not EXPECT, because the next lines index the list and would read past its end if
    // no box had been shown.
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "The library 'Doors' is already in your library folder. Replace it?");
    EXPECT_EQ(shownBoxes[0].caption, "Add library");
    EXPECT_EQ(shownBoxes[0].buttons, kMessageBoxYesNo);
    EXPECT_EQ(shownBoxes[0].icon, kMessageBoxIconQuestion);
    EXPECT_EQ(Bytes(UserFile("Doors.ovd")), before);

    // The same file offered again after the No, so the earlier refusal must not be remembered.
    answers = {kAnswerYes};
    EXPECT_EQ(panel->OpenLibraryFile(other, error), "Doors");
    EXPECT_EQ(Bytes(UserFile("Doors.ovd")), Bytes(other));
    EXPECT_EQ(panel->GetLibraryItems("Doors"), (std::vector<std::string>{"Garage"}));

    // The user folder's own copy: nothing is copied, the library still shows.
    panel->SelectLibrary("Furniture");
    shownBoxes.clear();
    // Here source and target are the same file, so the call must come through without a question
    // and only switch the panel back from Furniture.
    EXPECT_EQ(panel->OpenLibraryFile(UserFile("Doors.ovd"), error), "Doors");
    EXPECT_TRUE(shownBoxes.empty());
    EXPECT_EQ(panel->m_library, "Doors");
}

TEST_F(PanelLibrariesTest, AFailedCopyLeavesTheOldLibraryWhole) {
    WriteLibrary(UserFile("Doors.ovd"), {"Front"});
    const std::vector<std::uint8_t> before = Bytes(UserFile("Doors.ovd"));
    const std::string offered = folder.File("Doors (2).ovd");
    // Three items against the old file's one, so the bytes differ and the replace question comes
    // up; each round needs its own Yes to get as far as writing.
    WriteLibrary(offered, {"Front", "Back", "Side"});
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Makes another of the calls behind the atomic write fail in each round, from the first to
        // the third. The old library must survive each of them, which needs the new bytes to be
        // written elsewhere before the old file is touched.
        ActiveWriteCalls() = CallsFailingAt(step);
        answers = {kAnswerYes};
        std::string error;
        EXPECT_EQ(panel->OpenLibraryFile(offered, error), "");
        EXPECT_EQ(error, "Could not copy the library to " + UserFile("Doors.ovd") + ".");
        EXPECT_EQ(Bytes(UserFile("Doors.ovd")), before);
        EXPECT_EQ(fs::directory_iterator(user) == fs::directory_iterator(), false);
        // The calls are shared by the whole program, so they are put back before the next round
        // and before anything else writes a file.
        ResetAtomicWriteCalls();
    }
    // Nothing but the old library in the folder: no temporary file is left.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(user))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(PanelLibrariesTest, AUserFolderThatCannotBeMadeIsReported) {
    // A folder below a plain file can never be made.
    const std::string blocker = folder.File("blocker");
    WriteBytes(blocker, {1});
    const std::string unusable = blocker + "/Library";
    ::setenv("ORVOCAD_USER_LIBRARY_DIR", unusable.c_str(), 1);
    // The variable was changed after the program had started, so this works only if the folder is
    // looked up at each use. The three ways into the library, a file, a selection and files as
    // items, must all report the same text.
    const std::string offered = folder.File("Doors.ovd");
    WriteLibrary(offered, {"Front"});
    std::string error;
    EXPECT_EQ(panel->OpenLibraryFile(offered, error), "");
    EXPECT_EQ(error, "Could not create the folder " + unusable + ".");

    AddRectangle(0, "Chair");
    Select({Figure(0)});
    EXPECT_FALSE(panel->SaveSelectionAsItem("Kitchen", "Chair", error));
    EXPECT_EQ(error, "Could not create the folder " + unusable + ".");

    const std::string picture = folder.File("tile.png");
    ASSERT_TRUE(QImage(8, 8, QImage::Format_ARGB32).save(QString::fromStdString(picture)));
    std::vector<std::string> failures;
    EXPECT_EQ(panel->AddFilesToLibrary({picture}, "Kitchen", failures), 0);
    // The message stands alone, without the file's name in front, because it is the folder that
    // failed and not the picture.
    EXPECT_EQ(failures, (std::vector<std::string>{"Could not create the folder " + unusable + "."}));
    EXPECT_EQ(Count(), 1);
}

// ---- Add selection to library -------------------------------------------------------------

TEST_F(PanelLibrariesTest, AddSelectionWithNothingSelectedAsksForASelection) {
    // The command counts as run even though it only shows a box, so the result of Run says nothing
    // about whether an item was saved.
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "Select the objects to add first.");
    EXPECT_EQ(shownBoxes[0].caption, "Add selection to library");
    EXPECT_EQ(shownBoxes[0].icon, kMessageBoxIconInformation);
}

TEST_F(PanelLibrariesTest, AddSelectionProposesTheFigureNameOrTheNextFreeItem) {
    // The name of a single figure is proposed without its outer spaces, and the focus goes to the
    // item name. In the other cases the name is only a number and the focus goes to the library.
    struct Case {
        const char* what;
        std::vector<std::string> names; // the figures, all selected
        const char* library;            // the panel's current library
        const char* proposedLibrary;
        const char* proposedItem;
        unsigned focus;
    };
    WriteLibrary(UserFile("Kitchen.ovd"), {"Item 1", "Item 3", "Table"});
    Idle();
    // The numbers fit a count that starts one past the number of items and skips names in use:
    // Furniture holds two, which gives "Item 3", and Kitchen holds three, which gives "Item 4"
    // although "Item 2" is free. A library not in the list gives way to "My library", which has no
    // items yet.
    const Case cases[] = {
        {"one named figure", {" Chair "}, "Furniture", "Furniture", "Chair", kLibraryTargetItem},
        {"one unnamed figure", {""}, "Furniture", "Furniture", "Item 3", kLibraryTargetLibrary},
        {"several figures", {"Chair", "Lamp"}, "Furniture", "Furniture", "Item 3", kLibraryTargetLibrary},
        {"item names in use are skipped", {"", ""}, "Kitchen", "Kitchen", "Item 4", kLibraryTargetLibrary},
        {"a library the list does not hold", {""}, "In Memory Blocks", "My library", "Item 1",
         kLibraryTargetLibrary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Figures of earlier cases stay in the drawing, so the old selection is dropped and only
        // the new ones are selected.
        Drawing()->SelectFigures({}, nullptr);
        std::vector<CFigure*> figures;
        // Count() grows with every figure added, so each 20 wide rectangle starts 30 further on
        // and none overlap.
        for (const std::string& name : c.names)
            figures.push_back(AddRectangle(30.0 * Count(), name));
        Select(figures);
        panel->m_library = c.library;
        AnswerTargetDialog({{{}, kControlCancel}});
        EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Add selection to library");
        EXPECT_EQ(seen[0].library, c.proposedLibrary);
        EXPECT_EQ(seen[0].item, c.proposedItem);
        EXPECT_EQ(seen[0].focus, std::to_string(c.focus));
    }
    // Cancel wrote nothing.
    EXPECT_FALSE(fs::exists(UserFile("Furniture.ovd")));
    EXPECT_TRUE(shownBoxes.empty());
}

TEST_F(PanelLibrariesTest, AddSelectionWritesAUserCopyOfAProgramLibrary) {
    CFigure* chair = AddRectangle(0, "Chair");
    Select({chair});
    // Taken before the command, to prove that adding to a program library leaves the program's own
    // file alone.
    const std::vector<std::uint8_t> program = Bytes(programLibrary);
    // Accepts everything proposed: the current library, Furniture, and the figure's own name,
    // Chair.
    AnswerTargetDialog({{{}, kControlOk}});
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    EXPECT_TRUE(shownBoxes.empty());
    // The user copy starts with all the items of the program's library and the new one comes last,
    // so nothing is lost when the user's file is listed in place of the program's.
    EXPECT_EQ(NamesOf(Load(UserFile("Furniture.ovd"))), (std::vector<std::string>{"Sofa", "Door", "Chair"}));
    EXPECT_EQ(Bytes(programLibrary), program);
    EXPECT_EQ(panel->m_library, "Furniture");
    EXPECT_EQ(panel->GetLibraryItems("Furniture"), (std::vector<std::string>{"Sofa", "Door", "Chair"}));
    // The drawing keeps its figure and selection.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Drawing()->GetFirstSelected(), chair);
}

TEST_F(PanelLibrariesTest, ANewLibraryTypedInTheDialogGetsTheItemAndANameThatFollowsIt) {
    AddRectangle(0);
    AddRectangle(30);
    Select({Figure(0), Figure(1)});
    WriteLibrary(UserFile("Kitchen.ovd"), {"Item 1", "Item 2"});
    // Only the library is typed. The item name proposed for Furniture would be "Item 3", but the
    // new library is empty, so the name has to follow the change and become "Item 1". The spaces
    // around Garden must not reach the file name.
    AnswerTargetDialog({{{{kLibraryTargetLibrary, "  Garden  "}}, kControlOk}});
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    ASSERT_EQ(seen.size(), 1u);
    const auto garden = Load(UserFile("Garden.ovd"));
    ASSERT_EQ(garden.size(), 1u);
    EXPECT_EQ(garden[0]->GetName(), "Item 1");
    // Two figures were selected, and an item is a single figure, so they are saved as one block.
    EXPECT_EQ(garden[0]->GetClassName(), "CLibS");
    EXPECT_EQ(panel->m_library, "Garden");
}

TEST_F(PanelLibrariesTest, TheReplaceQuestionLoopsOnNoAndReplacesInPlaceOnYes) {
    WriteLibrary(UserFile("Kitchen.ovd"), {"Table", "Sofa", "Lamp"}, 10);
    std::string error;
    // Opening the user folder's own file copies nothing; it makes Kitchen the current library,
    // which the dialog then proposes.
    ASSERT_EQ(panel->OpenLibraryFile(UserFile("Kitchen.ovd"), error), "Kitchen");
    Idle();
    // 70 wide against the 10 of the items in the file, so the width at the end shows which Sofa
    // was kept.
    auto* wide = new CRectangle(CVector(0, 0, 0), CVector(70, 10, 0));
    wide->SetName("Sofa");
    Drawing()->AddFigure(wide);
    wide->Refresh();
    Select({wide});
    const std::string question = "The library 'Kitchen' already has an item named 'Sofa'. Replace it?";

    // No: the dialog again with the values chosen and the focus in the item
    // name; then Cancel writes nothing.
    const std::vector<std::uint8_t> before = Bytes(UserFile("Kitchen.ovd"));
    answers = {kAnswerNo};
    // The first turn accepts the proposal and runs into the question; the No brings the dialog
    // back, and the second turn cancels it.
    AnswerTargetDialog({{{}, kControlOk}, {{}, kControlCancel}});
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].library, "Kitchen");
    EXPECT_EQ(seen[1].item, "Sofa");
    EXPECT_EQ(seen[1].focus, std::to_string(kLibraryTargetItem));
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, question);
    EXPECT_EQ(shownBoxes[0].caption, "Add selection to library");
    // Three buttons, unlike the question for a whole library: No goes back to the dialog and
    // Cancel gives up.
    EXPECT_EQ(shownBoxes[0].buttons, kMessageBoxYesNoCancel);
    EXPECT_EQ(shownBoxes[0].icon, kMessageBoxIconQuestion);
    EXPECT_EQ(Bytes(UserFile("Kitchen.ovd")), before);

    // Cancel to the question ends the command.
    shownBoxes.clear();
    answers = {kAnswerCancel};
    // Only one turn is queued, so the command must end with the question and not show the dialog
    // again.
    AnswerTargetDialog({{{}, kControlOk}});
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    EXPECT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(Bytes(UserFile("Kitchen.ovd")), before);

    // A name typed in another case asks too; Yes replaces the item where it stood.
    shownBoxes.clear();
    answers = {kAnswerYes};
    // Item names are compared without regard to case, but the name as typed is what gets saved, so
    // Sofa turns into SOFA.
    AnswerTargetDialog({{{{kLibraryTargetItem, "SOFA"}}, kControlOk}});
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "The library 'Kitchen' already has an item named 'SOFA'. Replace it?");
    const auto items = Load(UserFile("Kitchen.ovd"));
    ASSERT_EQ(NamesOf(items), (std::vector<std::string>{"Table", "SOFA", "Lamp"}));
    // The size is worked out from the figure's current geometry, so a freshly loaded item is
    // refreshed before it is measured.
    items[1]->Refresh();
    const CAABB sofa = items[1]->GetBoundingBox();
    EXPECT_NEAR(sofa.max.x - sofa.min.x, 70, 1e-6);
}

TEST_F(PanelLibrariesTest, SaveSelectionAsItemRefusesWithoutASelection) {
    std::string error;
    EXPECT_FALSE(panel->SaveSelectionAsItem("Kitchen", "Chair", error));
    EXPECT_EQ(error, "Nothing is selected.");
    EXPECT_FALSE(fs::exists(UserFile("Kitchen.ovd")));
}

TEST_F(PanelLibrariesTest, ALibraryGoneBetweenListingAndSavingBecomesANewOne) {
    WriteLibrary(UserFile("Kitchen.ovd"), {"Table"});
    Idle();
    // Shows that the listing saw the file before it goes. After the removal the same call must be
    // empty, so the names have to come from the disk each time and not from memory.
    EXPECT_EQ(ListLibraryItemNames("Kitchen"), (std::vector<std::string>{"Table"}));
    fs::remove(UserFile("Kitchen.ovd"));
    EXPECT_TRUE(ListLibraryItemNames("Kitchen").empty());
    EXPECT_EQ(NextFreeItemName("Kitchen"), "Item 1");
    AddRectangle(0, "Chair");
    Select({Figure(0)});
    std::string error;
    EXPECT_TRUE(panel->SaveSelectionAsItem("Kitchen", "Chair", error)) << error;
    EXPECT_EQ(NamesOf(Load(UserFile("Kitchen.ovd"))), (std::vector<std::string>{"Chair"}));
}

TEST_F(PanelLibrariesTest, ADamagedLibraryIsNeverSavedOver) {
    std::vector<std::uint8_t> damaged = Bytes(programLibrary);
    // Starts from a file that loads and cuts it in half, so the file exists and has content but
    // cannot be read to the end.
    damaged.resize(damaged.size() / 2);
    WriteBytes(UserFile("Kitchen.ovd"), damaged);
    AddRectangle(0, "Chair");
    Select({Figure(0)});
    AnswerTargetDialog({{{{kLibraryTargetLibrary, "Kitchen"}}, kControlOk}});
    EXPECT_TRUE(Commands().Run(kIdAddSelectionToLibrary));
    // With one turn and one box, the command has to stop after the warning. Treating the damaged
    // file as an empty library would overwrite items that might still be rescued.
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "The library Kitchen could not be read.");
    EXPECT_EQ(shownBoxes[0].caption, "Add selection to library");
    EXPECT_EQ(shownBoxes[0].icon, kMessageBoxIconWarning);
    EXPECT_EQ(Bytes(UserFile("Kitchen.ovd")), damaged);
}

// ---- Files as items ------------------------------------------------------------------------

namespace {

// Writes PNG data whatever the path ends in and hands the path back, so it can be called inside a
// list of files.
std::string WritePicture(const std::string& path, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(QColor(200, 40, 40));
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

const char kSvgSquare[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect x='0' y='0' width='40' "
    "height='40'/></svg>";
const char kSvgTwo[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect x='0' y='0' width='40' height='40'/>"
    "<rect x='50' y='0' width='10' height='10'/></svg>";
const char kSvgEmpty[] = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'></svg>";
// A single line on layer 0 from (0, 0) to (30, 0), given by the group codes 10 and 20 for the
// start and 11 and 21 for the end.
const char kDxfLine[] = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n100\nAcDbEntity\n100\nAcDbLine\n10\n0\n20\n0\n11\n30\n"
                       "21\n0\n0\nENDSEC\n0\nEOF\n";

} // namespace

TEST_F(PanelLibrariesTest, FilesBecomeItemsNamedAfterThemSkippingNamesInUse) {
    WriteLibrary(UserFile("Kitchen.ovd"), {"a", "Item"});
    const std::string files = folder.File("files");
    fs::create_directories(files);
    const std::vector<std::string> paths = {
        WritePicture(files + "/a.png", 10, 10), WriteTestFile("files/a.svg", kSvgSquare),
        WriteTestFile("files/b.dxf", kDxfLine), WritePicture(files + "/.png", 4, 4),
        WritePicture(files + "/  spaced  .png", 4, 4),
    };
    std::vector<std::string> failures;
    EXPECT_EQ(panel->AddFilesToLibrary(paths, "Kitchen", failures), 5);
    EXPECT_TRUE(failures.empty());
    // The names also have to avoid each other: "a" is taken, so a.png becomes "a 2" and a.svg "a
    // 3". A file with nothing before its extension is called "Item", which is taken as well, hence
    // "Item 2". Outer spaces are dropped.
    EXPECT_EQ(NamesOf(Load(UserFile("Kitchen.ovd"))),
              (std::vector<std::string>{"a", "Item", "a 2", "a 3", "b", "Item 2", "spaced"}));
    EXPECT_EQ(panel->m_library, "Kitchen");
    EXPECT_EQ(panel->GetLibraryItems("Kitchen").size(), 7u);
}

TEST_F(PanelLibrariesTest, PicturesAreSizedAtNinetySixDotsAnInchWithinTwoHundredMillimetres) {
    struct Case {
        int width, height;
        double mmWidth, mmHeight;
        int pixelsWide, pixelsHigh;
    };
    // 4000 pixels at 25.4 / 96 mm each would be 1058 mm, so the long side is cut to 200 mm and the
    // short one follows to 50. The stored pixels have their own limit of 2048: 1000 x 3000 gives
    // 682.67, rounded to 683. A side never falls below one pixel, though its size in millimetres
    // keeps the true proportion.
    const Case cases[] = {
        {4000, 1000, 200, 50, 2048, 512},
        {100, 50, 100 * 25.4 / 96, 50 * 25.4 / 96, 100, 50},
        {1000, 3000, 200.0 / 3, 200, 683, 2048},
        {3000, 1, 200, 200.0 / 3000, 2048, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = WritePicture(folder.File("picture.png"), c.width, c.height);
        std::string error;
        auto dc = View()->GetPreparedDC();
        std::unique_ptr<CFigure> item = panel->MakeItemFromFile(dc.get(), path, error);
        ASSERT_NE(item, nullptr) << error;
        auto* image = dynamic_cast<CImage*>(item.get());
        ASSERT_NE(image, nullptr);
        item->Refresh();
        const CAABB box = item->GetBoundingBox();
        EXPECT_NEAR(box.max.x - box.min.x, c.mmWidth, 1e-3);
        EXPECT_NEAR(box.max.y - box.min.y, c.mmHeight, 1e-3);
        // The two edges add up to zero only when the picture is centred on the origin.
        EXPECT_NEAR(box.max.x + box.min.x, 0, 1e-6);
        EXPECT_NEAR(box.max.y + box.min.y, 0, 1e-6);
        const CImageFile& picture = image->GetPicture();
        EXPECT_EQ(picture.width, c.pixelsWide);
        EXPECT_EQ(picture.height, c.pixelsHigh);
    }
    // Making an item must not leave its figure behind in the drawing.
    EXPECT_EQ(Count(), 0);
}

TEST_F(PanelLibrariesTest, FilesThatCannotBeItemsAreRefusedAndTheDrawingStaysAsItWas) {
    const std::string files = folder.File("files");
    fs::create_directories(files);
    // Cut inside the last item's record: the table still stands.
    std::vector<std::uint8_t> cut = Bytes(programLibrary);
    LibraryTable table;
    // The offset used next comes from this table, so the test stops here if the table could not be
    // read.
    ASSERT_EQ(ReadLibraryTable(cut, table), LibraryTableResult::kOk);
    cut.resize(std::size_t(table.entries.back().offset) + 12);
    WriteBytes(files + "/cut.ovd", cut);
    // The layout of Header() written out: version 5, one entry with offset 0, an empty name and
    // type 1. Version 5 falls in the range that counts as newer.
    WriteBytes(files + "/newer.ovd", {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    WriteBytes(files + "/garbage.ovd", {'n', 'o', 't', ' ', 'a', ' ', 'd', 'r', 'a', 'w', 'i', 'n', 'g'});
    WriteBytes(files + "/fake.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    WritePicture(files + "/real.png", 4, 4);
    // The content is a valid PNG, so the refusal can only come from the extension.
    fs::copy_file(files + "/real.png", files + "/anim.gif");
    WriteTestFile("files/empty.svg", kSvgEmpty);
    WriteTestFile("files/broken.svg", "<svg");
    // notes.tif and README are never created, yet they are refused for their kind, so the
    // extension is checked before the file is opened. A missing picture gets the same words as an
    // unreadable one, while a missing drawing or DXF is said not to open.
    const struct {
        const char* file;
        const char* failure;
    } cases[] = {
        {"anim.gif", "anim.gif (is not a drawing, DXF, SVG or picture)"},
        {"notes.tif", "notes.tif (is not a drawing, DXF, SVG or picture)"},
        {"README", "README (is not a drawing, DXF, SVG or picture)"},
        {"fake.png", "fake.png (is not a picture OrvoCAD can read)"},
        {"gone.png", "gone.png (is not a picture OrvoCAD can read)"},
        {"gone.ovd", "gone.ovd (could not be opened)"},
        {"gone.dxf", "gone.dxf (could not be opened)"},
        {"cut.ovd", "cut.ovd (could not be read)"},
        {"newer.ovd", "newer.ovd (was made by a newer OrvoCAD)"},
        {"garbage.ovd", "garbage.ovd (is not an OrvoCAD drawing)"},
        {"empty.svg", "empty.svg (has no objects OrvoCAD can read)"},
    };
    AddRectangle(0, "Kept");
    Select({Figure(0)});
    // Imports may work through the drawing itself, so undo entries, layers, figures and selection
    // are recorded and must be the same after every refusal.
    const std::size_t undo = Drawing()->UndoEntryCount();
    const std::size_t layers = Drawing()->GetLayers().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> failures;
        EXPECT_EQ(panel->AddFilesToLibrary({files + "/" + c.file}, "Kitchen", failures), 0);
        EXPECT_EQ(failures, (std::vector<std::string>{c.failure}));
    }
    // An SVG the reader gives up on names the reader's own words.
    std::vector<std::string> failures;
    EXPECT_EQ(panel->AddFilesToLibrary({files + "/broken.svg"}, "Kitchen", failures), 0);
    ASSERT_EQ(failures.size(), 1u);
    // Only the beginning is compared, because the rest is the reader's own wording.
    EXPECT_EQ(failures[0].rfind("broken.svg (SVG: ", 0), 0u) << failures[0];
    // When nothing could be added, no library file is created either.
    EXPECT_FALSE(fs::exists(UserFile("Kitchen.ovd")));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo);
    EXPECT_EQ(Drawing()->GetLayers().size(), layers);
    EXPECT_EQ(Drawing()->GetFirstSelected(), Figure(0));
    EXPECT_EQ(Drawing()->GetSelectedCount(), 1);
    // Pictures read together keep the order of the files, failures included.
    failures.clear();
    EXPECT_EQ(panel->AddFilesToLibrary({files + "/real.png", files + "/fake.png", files + "/empty.svg",
                                        files + "/gone.png", WritePicture(files + "/last.png", 3, 2)},
                                       "Kitchen", failures),
              2);
    EXPECT_EQ(failures, (std::vector<std::string>{"fake.png (is not a picture OrvoCAD can read)",
                                                  "empty.svg (has no objects OrvoCAD can read)",
                                                  "gone.png (is not a picture OrvoCAD can read)"}));
    EXPECT_EQ(NamesOf(Load(UserFile("Kitchen.ovd"))), (std::vector<std::string>{"real", "last"}));
}

TEST_F(PanelLibrariesTest, ImportedFilesLeaveTheDrawingAsItWasAndSeveralFiguresMakeOneBlock) {
    AddRectangle(0, "Kept");
    Select({Figure(0)});
    const std::size_t undo = Drawing()->UndoEntryCount();
    const bool modified = Drawing()->m_modified;
    const std::string svg = WriteTestFile("two.svg", kSvgTwo);
    const std::string dxf = WriteTestFile("line.dxf", kDxfLine);
    WriteLibrary(folder.File("pair.ovd"), {"Left", "Right"});
    WriteLibrary(folder.File("single.ovd"), {"Only"});
    std::vector<std::string> failures;
    EXPECT_EQ(panel->AddFilesToLibrary({svg, dxf, folder.File("pair.ovd"), folder.File("single.ovd")}, "Kitchen",
                                       failures),
              4);
    EXPECT_TRUE(failures.empty());
    const auto items = Load(UserFile("Kitchen.ovd"));
    // The items take the files' names and not the figures' own: the rectangle named Only is saved
    // as "single".
    ASSERT_EQ(NamesOf(items), (std::vector<std::string>{"two", "line", "pair", "single"}));
    // Two figures make a block, as with two.svg and pair.ovd. A file with a single figure keeps
    // that figure as it is, so the line stays a CLine.
    EXPECT_EQ(items[0]->GetClassName(), "CLibS");
    EXPECT_EQ(items[1]->GetClassName(), "CLine");
    EXPECT_EQ(items[2]->GetClassName(), "CLibS");
    EXPECT_EQ(items[3]->GetClassName(), "CRectangle");
    EXPECT_EQ(dynamic_cast<CLibS*>(items[2].get())->ChildCount(), 2);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Drawing()->UndoEntryCount(), undo);
    EXPECT_EQ(Drawing()->m_modified, modified);
    EXPECT_EQ(Drawing()->GetFirstSelected(), Figure(0));
}

TEST_F(PanelLibrariesTest, AddFilesAsItemsSummarisesWhatCouldNotBeAdded) {
    const std::string good = WritePicture(folder.File("good.png"), 8, 8);
    const std::string bad = WriteTestFile("bad.gif", "GIF89a");
    std::vector<std::string> chosen;
    OpenFileRequest asked;
    // Answers with whatever chosen holds at that moment, which lets each round below change the
    // files. An empty list returns false, the same as cancelling the file dialog.
    SetOpenFilesAnswerer([&](const OpenFileRequest& request, std::vector<std::string>& paths) {
        asked = request;
        paths = chosen;
        return !paths.empty();
    });
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* summary; // null: no box
        int icon;
    };
    const Case cases[] = {
        {"one added, one not", {good, bad}, "1 added, 1 could not be added:\nbad.gif (is not a drawing, DXF, SVG or picture)",
         kMessageBoxIconInformation},
        {"none added", {bad, bad},
         "0 added, 2 could not be added:\nbad.gif (is not a drawing, DXF, SVG or picture)\nbad.gif (is not a "
         "drawing, DXF, SVG or picture)",
         kMessageBoxIconWarning},
        {"all added", {good}, nullptr, 0},
    };
    // All rounds add to the same Kitchen library, so the items of earlier rounds are still there
    // at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chosen = c.files;
        shownBoxes.clear();
        // The target is asked for before the summary in every round, even when none of the files
        // turns out to be usable.
        AnswerTargetDialog({{{{kLibraryTargetLibrary, "Kitchen"}}, kControlOk}});
        panel->AddFilesAsItems();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Add files to library");
        EXPECT_FALSE(seen[0].hasItemBox);
        EXPECT_EQ(seen[0].focus, std::to_string(kLibraryTargetLibrary));
        if (c.summary) {
            ASSERT_EQ(shownBoxes.size(), 1u);
            EXPECT_EQ(shownBoxes[0].text, c.summary);
            EXPECT_EQ(shownBoxes[0].caption, "Add files to library");
            EXPECT_EQ(shownBoxes[0].icon, c.icon);
        } else {
            EXPECT_TRUE(shownBoxes.empty());
        }
    }
    EXPECT_EQ(asked.title, "Add files as library items");
    ASSERT_EQ(asked.filters.size(), 5u);
    // The first filter covers every kind that can become an item. GIF is not in it, in line with
    // the refusal of bad.gif.
    EXPECT_EQ(asked.filters[0].patterns, "*.ovd;*.kdw;*.dxf;*.svg;*.png;*.jpg;*.jpeg;*.bmp");
    // good.png went in twice, in the first round and the last, so the second one got the next free
    // name; the middle round added nothing.
    EXPECT_EQ(NamesOf(Load(UserFile("Kitchen.ovd"))), (std::vector<std::string>{"good", "good 2"}));

    // Cancel in the file dialog, or in the target dialog, adds nothing.
    chosen.clear();
    // No turn is queued here, so the target dialog must not open after a cancelled file dialog.
    panel->AddFilesAsItems();
    chosen = {good};
    AnswerTargetDialog({{{}, kControlCancel}});
    panel->AddFilesAsItems();
    EXPECT_EQ(Load(UserFile("Kitchen.ovd")).size(), 2u);
    // The answerer refers to local variables of this test, so it is removed before they go out of
    // scope.
    SetOpenFilesAnswerer(nullptr);
}

// ---- The library menu --------------------------------------------------------------------

namespace {

// Separators become "-", so one comparison covers the texts, their order and the grouping.
std::vector<std::string> Texts(const std::vector<ShownMenuEntry>& entries) {
    std::vector<std::string> texts;
    for (const ShownMenuEntry& e : entries)
        texts.push_back(e.separator ? "-" : e.text);
    return texts;
}

} // namespace

class PanelLibraryMenuTest : public PanelLibrariesTest {
protected:
    // A press on the library box answered along the path; the menu as it showed.
    std::shared_ptr<MenuAnswerResult> PressLibraryBox(std::vector<std::string> path) {
        Idle();
        const CRect box = panel->m_libraryBoxRect;
        EXPECT_LT(box.left, box.right);
        const QPointF at((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
        // Set up before the press, because the menu opens while the press is being handled. An
        // empty path dismisses the menu; otherwise each string is the text of an entry to choose.
        auto answer = AnswerNextMenu(std::move(path));
        QMouseEvent press(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
        // By Qt's convention the buttons still held are passed as well: the left one during the
        // press, none after the release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(panel, &release);
        QApplication::processEvents();
        // Catches a press that missed the box or was ignored, which would otherwise look like a
        // menu that was dismissed.
        EXPECT_TRUE(answer->showed);
        Idle();
        return answer;
    }
};

TEST_F(PanelLibraryMenuTest, TheMenuListsTheLibrariesAndTheCommandsGreyedWhereTheyCannotRun) {
    WriteLibrary(UserFile("Kitchen.ovd"), {"Table"});
    std::string error;
    ASSERT_EQ(panel->OpenLibraryFile(UserFile("Kitchen.ovd"), error), "Kitchen");
    auto shown = PressLibraryBox({});
    const std::vector<std::string> names = panel->GetLibraryNames();
    std::vector<std::string> expected = names;
    expected.insert(expected.end(), {"-", "Add selection to library...", "Add files as items...", "-",
                                     "Add library from file...", "Get more libraries..."});
    EXPECT_EQ(Texts(shown->entries), expected);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Library entries are numbered from 1 in the order of the list, so the first name has id
        // 1.
        EXPECT_EQ(shown->entries[i].id, int(i + 1));
        EXPECT_EQ(shown->entries[i].checked, names[i] == "Kitchen") << names[i];
    }
    // After the n libraries come a separator at n, the two item commands at n + 1 and n + 2, a
    // separator at n + 3, and the two library commands at n + 4 and n + 5.
    const std::size_t n = names.size();
    EXPECT_EQ(shown->entries[n + 1].id, kPanelMenuAddSelection);
    EXPECT_FALSE(shown->entries[n + 1].enabled); // nothing selected
    EXPECT_EQ(shown->entries[n + 2].id, kPanelMenuAddFiles);
    EXPECT_TRUE(shown->entries[n + 2].enabled);
    EXPECT_EQ(shown->entries[n + 4].id, kPanelMenuAddLibraryFile);
    EXPECT_EQ(shown->entries[n + 5].id, kPanelMenuMoreLibraries);
    EXPECT_FALSE(shown->entries[n + 5].enabled); // no address in the profile

    // With a selection and an address both come alive.
    AddRectangle(0, "Chair");
    Select({Figure(0)});
    WriteProfileString("Library", "MoreUrl", "https://example.com/libraries");
    // The menu has to be built anew at each press, since both the selection and the profile
    // changed after the first one.
    shown = PressLibraryBox({});
    EXPECT_TRUE(shown->entries[n + 1].enabled);
    EXPECT_TRUE(shown->entries[n + 5].enabled);
}

TEST_F(PanelLibraryMenuTest, ChoosingALibraryShowsItAndADismissedMenuChangesNothing) {
    WriteLibrary(UserFile("Kitchen.ovd"), {"Table", "Chair"});
    std::string error;
    ASSERT_EQ(panel->OpenLibraryFile(UserFile("Kitchen.ovd"), error), "Kitchen");
    panel->m_libraryScroll = 0;
    PressLibraryBox({"Furniture"});
    EXPECT_EQ(panel->m_library, "Furniture");
    // Choosing a library must also load its items into the grid, not just change the name shown.
    EXPECT_EQ(panel->m_libraryItems, (std::vector<std::string>{"Sofa", "Door"}));
    PressLibraryBox({});
    EXPECT_EQ(panel->m_library, "Furniture");
    PressLibraryBox({"Kitchen"});
    EXPECT_EQ(panel->m_library, "Kitchen");
    EXPECT_EQ(panel->m_libraryItems, (std::vector<std::string>{"Table", "Chair"}));
    EXPECT_TRUE(shownBoxes.empty());
}

TEST_F(PanelLibraryMenuTest, GetMoreLibrariesOpensOnlyAWebAddressFromTheProfile) {
    std::vector<std::string> opened;
    SetWebPageOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    WriteProfileString("Library", "MoreUrl", "https://example.com/libraries");
    PressLibraryBox({"Get more libraries..."});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/libraries"}));
    EXPECT_TRUE(shownBoxes.empty());
    // An address that is no web page is never handed on.
    WriteProfileString("Library", "MoreUrl", "file:///etc/passwd");
    PressLibraryBox({"Get more libraries..."});
    // Still the one address from before: the second was refused before it reached the opener, and
    // the user is told so in a box.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "Could not open file:///etc/passwd.");
}

TEST_F(PanelLibraryMenuTest, AddLibraryFromFileReportsARefusedFile) {
    OpenFileRequest asked;
    std::string answer;
    SetOpenFileAnswerer([&](const OpenFileRequest& request, std::string& path) {
        asked = request;
        path = answer;
        return !path.empty();
    });
    // The first four letters read as a version give a number far above 99, so the file is refused
    // as foreign and not as newer.
    answer = WriteTestFile("notes.ovd", "just some words");
    PressLibraryBox({"Add library from file..."});
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].description, "OrvoCAD library (*.ovd)");
    EXPECT_EQ(asked.filters[0].patterns, "*.ovd");
    // The text that OpenLibraryFile returns reaches the user here, as a warning box shown by the
    // menu command.
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "This file is not an OrvoCAD library (an .ovd drawing with blocks).");
    EXPECT_EQ(shownBoxes[0].caption, "Add library");
    EXPECT_EQ(shownBoxes[0].icon, kMessageBoxIconWarning);

    shownBoxes.clear();
    answer = folder.File("Doors (2).ovd");
    WriteLibrary(answer, {"Front"});
    PressLibraryBox({"Add library from file..."});
    EXPECT_TRUE(shownBoxes.empty());
    EXPECT_EQ(panel->m_library, "Doors");
    EXPECT_TRUE(fs::exists(UserFile("Doors.ovd")));
    SetOpenFileAnswerer(nullptr);
}

TEST_F(PanelLibraryMenuTest, AddSelectionFromTheMenuSavesTheItem) {
    AddRectangle(0, "Chair");
    Select({Figure(0)});
    // The dialog's turn is queued before the menu is pressed, because the dialog opens from the
    // menu choice and is already up before PressLibraryBox returns.
    AnswerTargetDialog({{{{kLibraryTargetLibrary, "Kitchen"}}, kControlOk}});
    PressLibraryBox({"Add selection to library..."});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(NamesOf(Load(UserFile("Kitchen.ovd"))), (std::vector<std::string>{"Chair"}));
    // After the save the panel moves from Furniture to the library that was typed and shows the
    // new item at once.
    EXPECT_EQ(panel->m_library, "Kitchen");
    EXPECT_EQ(panel->m_libraryItems, (std::vector<std::string>{"Chair"}));
}
