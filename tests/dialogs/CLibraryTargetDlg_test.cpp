// The library target dialog as the user meets it: its controls and their
// ids, its size in dialog units, the item name that follows the chosen
// library, and the names it refuses.

#include "dialogs/CLibraryTargetDlg.h"

#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"
#include "platform/commands/control_ids.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "support/temp_folder.h"
#include "ui/UiText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One message box as the answerer met it, kept so that a test can compare it after the dialog has
// closed.
struct Box {
    std::string text;
    std::string caption;
    int icon = 0;
};

// Gives each test a temporary user library folder with two libraries in it, and records message
// boxes and answers them with OK, so that a refused name cannot block the run waiting for a user.
class LibraryTargetDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here returns from SetUp before the environment variable is set to the folder's
        // path.
        ASSERT_TRUE(folder.Ok());
        ::setenv("ORVOCAD_USER_LIBRARY_DIR", folder.Path().c_str(), 1);
        // The two counts differ so that a suggested name tells which library it was worked out
        // from: three items lead to "Item 4", one item to "Item 2".
        WriteLibrary("Kitchen", 3); // Item 4 is next
        WriteLibrary("Garden", 1);  // Item 2 is next
        // The answerer keeps a pointer to this fixture, so it must be gone before the fixture is;
        // TearDown resets it.
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            // The caption and the icon are not among the arguments, so they are read here, while
            // the box is being answered.
            boxes.push_back({text, MessageBoxCaption(), MessageBoxIconShown()});
            return int(kAnswerOk);
        });
    }
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        ResetMessageBox();
    }
    // Writes a real library file with CDraw's own writer, holding rectangles named "Item 1" up to
    // the given count, since the dialog's automatic name depends on what a library contains.
    void WriteLibrary(const std::string& name, int items) {
        CDraw writer;
        // Keeps the rectangles alive until the file is written; the writer is handed plain
        // pointers. Growing this vector moves the owners but not the rectangles, so pointers taken
        // earlier stay valid.
        std::vector<std::unique_ptr<CRectangle>> owned;
        std::vector<CFigure*> figures;
        for (int i = 1; i <= items; ++i) {
            owned.push_back(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(5, 5, 0)));
            owned.back()->SetName("Item " + std::to_string(i));
            figures.push_back(owned.back().get());
        }
        ByteWriter file;
        ASSERT_TRUE(writer.WriteLibrary(nullptr, file, figures));
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(folder.File(name + ".ovd"), file.Data(), error));
    }
    // Runs the dialog; during() works it while it is shown and must close it.
    int Run(CLibraryTargetDlg& dialog, const std::function<void(CLibraryTargetDlg&)>& during) {
        // Queued before DoModal, the zero timer fires once the dialog's event loop runs, so the
        // callback meets a dialog that is shown. Capturing by reference works because Run stays in
        // DoModal meanwhile.
        QTimer::singleShot(0, &dialog, [&] {
            during(dialog);
            if (dialog.isVisible())
                dialog.reject(); // a test that forgot: never hang
        });
        return dialog.DoModal();
    }
    // Controls carry their id as object name. A control that was not created comes back as null,
    // which is how a test sees that the item field is left out.
    static QComboBox* LibraryBox(QDialog& d) {
        return d.findChild<QComboBox*>(QString::number(kLibraryTargetLibrary));
    }
    static QLineEdit* ItemBox(QDialog& d) {
        return d.findChild<QLineEdit*>(QString::number(kLibraryTargetItem));
    }
    static QPushButton* Button(QDialog& d, int id) { return d.findChild<QPushButton*>(QString::number(id)); }
    // The control id of the focused control (or of the control it is part of); 0 for none.
    static unsigned FocusId(QDialog& d) {
        // Focus may sit on an unnamed inner widget, such as the line edit inside an editable combo
        // box, so the search climbs to the nearest named ancestor. A name that is not a number
        // also gives 0.
        QWidget* w = d.focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName().toUInt() : 0;
    }
    // Sets the fields a caller fills in before DoModal. The order of the library names matters:
    // the tests select index 0 for Garden and 1 for Kitchen.
    static void Prepare(CLibraryTargetDlg& d, bool askItem, const std::string& library, const std::string& item,
                        bool autoName) {
        d.title = "Add selection to library";
        d.askItemName = askItem;
        d.library = library;
        d.item = item;
        d.autoItemName = autoName;
        d.libraryNames = {"Garden", "Kitchen"};
    }

    TempFolder folder;
    std::vector<Box> boxes;
};

} // namespace

// Runs both layouts: 112 units high with the item field and 84 without it, with the width at 240
// in both.
TEST_F(LibraryTargetDlgTest, ControlsAndSizeFollowWhetherTheItemNameIsAsked) {
    for (const bool ask : {true, false}) {
        SCOPED_TRACE(ask);
        CLibraryTargetDlg dialog;
        Prepare(dialog, ask, "kitchen", "Chair", false);
        Run(dialog, [&](CLibraryTargetDlg& d) {
            EXPECT_EQ(UiCp1252(d.windowTitle()), "Add selection to library");
            // The dialog converts its own units to pixels, so the expected size is not tied to a
            // fixed pixel count.
            const QRect size = d.DialogUnitsRect(0, 0, 240, ask ? 112 : 84);
            EXPECT_EQ(d.size(), size.size());
            EXPECT_EQ(d.HeightInDialogUnits(), ask ? 112 : 84);
            // A failed assertion leaves just this lambda; Run then finds the dialog still visible
            // and rejects it.
            ASSERT_NE(LibraryBox(d), nullptr);
            EXPECT_TRUE(LibraryBox(d)->isEditable());
            EXPECT_EQ(LibraryBox(d)->count(), 2);
            // Found without regard to case: the list's entry is chosen.
            EXPECT_EQ(LibraryBox(d)->currentIndex(), 1);
            EXPECT_EQ(UiCp1252(LibraryBox(d)->currentText()), "Kitchen");
            EXPECT_EQ(ItemBox(d) != nullptr, ask);
            EXPECT_EQ(d.findChild<QLabel*>(QString::number(kLibraryTargetItemLabel)) != nullptr, ask);
            EXPECT_EQ(d.findChild<QLabel*>(QString::number(kLibraryTargetLibraryLabel))->text().toStdString(),
                      "Library (pick one, or type a new name):");
            EXPECT_EQ(
                d.findChild<QLabel*>(QString::number(kLibraryTargetNote))->text().toStdString(),
                "Saved in your own library folder; the libraries that come with OrvoCAD are not changed.");
            EXPECT_EQ(Button(d, kControlOk)->text().toStdString(), "Add");
            EXPECT_TRUE(Button(d, kControlOk)->isDefault());
            EXPECT_EQ(Button(d, kControlCancel)->text().toStdString(), "Cancel");
            // The buttons sit 22 units above the bottom, Add left of Cancel.
            EXPECT_EQ(Button(d, kControlOk)->geometry(),
                      d.DialogUnitsRect(120, (ask ? 112 : 84) - 22, 52, 15));
            EXPECT_EQ(Button(d, kControlCancel)->geometry(),
                      d.DialogUnitsRect(178, (ask ? 112 : 84) - 22, 52, 15));
            // Focus starts in the item field here because autoItemName is off; with an automatic
            // name, as in the next test, it starts in the library box.
            EXPECT_EQ(FocusId(d), ask ? kLibraryTargetItem : kLibraryTargetLibrary);
            Button(d, kControlCancel)->click();
        });
    }
}

// Follows one dialog through a listed library, a new one, a blank one and finally a name of the
// user's own.
TEST_F(LibraryTargetDlgTest, TheAutomaticNameFollowsTheLibraryUntilTheUserTypesOne) {
    CLibraryTargetDlg dialog;
    Prepare(dialog, true, "Kitchen", "Item 4", true);
    const int result = Run(dialog, [&](CLibraryTargetDlg& d) {
        EXPECT_EQ(FocusId(d), kLibraryTargetLibrary);
        LibraryBox(d)->setCurrentIndex(0); // Garden
        EXPECT_EQ(UiCp1252(ItemBox(d)->text()), "Item 2");
        LibraryBox(d)->setEditText("Attic"); // a new library
        // No library called Attic exists, so the numbering starts at 1.
        EXPECT_EQ(UiCp1252(ItemBox(d)->text()), "Item 1");
        LibraryBox(d)->setEditText("  "); // nothing chosen: the name stays
        EXPECT_EQ(UiCp1252(ItemBox(d)->text()), "Item 1");
        // Setting the text from code counts as typing: the flag goes off, and going back to
        // Kitchen no longer puts "Item 4" in the field.
        ItemBox(d)->setText("Door");
        LibraryBox(d)->setCurrentIndex(1);
        EXPECT_EQ(UiCp1252(ItemBox(d)->text()), "Door");
        EXPECT_FALSE(d.autoItemName);
        Button(d, kControlOk)->click();
    });
    // DoModal gives 1 for Add and, as the refused names below show, 2 for Cancel.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.library, "Kitchen");
    EXPECT_EQ(dialog.item, "Door");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LibraryTargetDlgTest, AProgramNameIsNotReplacedWhenTheFlagIsOff) {
    CLibraryTargetDlg dialog;
    Prepare(dialog, true, "Kitchen", "Chair", false);
    Run(dialog, [&](CLibraryTargetDlg& d) {
        LibraryBox(d)->setCurrentIndex(0);
        EXPECT_EQ(UiCp1252(ItemBox(d)->text()), "Chair");
        Button(d, kControlCancel)->click();
    });
    // Cancel keeps the library the caller gave.
    EXPECT_EQ(dialog.library, "Kitchen");
}

// A refused name costs one warning, leaves the dialog open and moves the focus to the field at
// fault. An accepted name closes the dialog and is stored without its outer blanks.
TEST_F(LibraryTargetDlgTest, RefusedNamesKeepTheDialogOpenWithAWarning) {
    const std::string libraryRule = "Type a library name (without \\ / : * ? \" < > |).";
    struct Case {
        const char* library;
        const char* item;
        const char* warning; // null: accepted
        unsigned focus;      // 0: accepted, nothing to check
        // The stored names are compared for accepted rows alone; refused rows leave them empty.
        const char* storedLibrary;
        const char* storedItem;
    };
    // The warnings point into libraryRule, which therefore has to outlive the table. The two "in
    // memory blocks" rows differ in case and in a trailing blank, so the reserved name must be
    // recognised after trimming and without regard to case.
    const Case cases[] = {
        {"  Garden  ", " Door ", nullptr, 0, "Garden", "Door"},
        {"Brand new", "Door", nullptr, 0, "Brand new", "Door"},
        {"", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"   ", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"a/b", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"a\\b", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"what?", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"x|y", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"<tag>", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"c:lib", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"\"q\"", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"st*r", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"In Memory Blocks", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"in MEMORY blocks ", "Door", libraryRule.c_str(), kLibraryTargetLibrary, "", ""},
        {"Garden", "   ", "Type a name for the item.", kLibraryTargetItem, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        boxes.clear();
        CLibraryTargetDlg dialog;
        Prepare(dialog, true, "Kitchen", "Chair", false);
        const int result = Run(dialog, [&](CLibraryTargetDlg& d) {
            LibraryBox(d)->setEditText(UiQt(c.library));
            ItemBox(d)->setText(UiQt(c.item));
            Button(d, kControlOk)->click();
            // An accepted entry has already closed the dialog, so a refused one alone still needs
            // Cancel.
            if (c.warning) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(FocusId(d), c.focus);
                Button(d, kControlCancel)->click();
            }
        });
        if (c.warning) {
            EXPECT_EQ(result, 2);
            // Exactly one: the refused click warns once and the Cancel after it adds nothing.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.warning);
            EXPECT_EQ(boxes[0].caption, "Add selection to library");
            EXPECT_EQ(boxes[0].icon, kMessageBoxIconWarning);
            // The refused text did not reach the field; the caller's library is still there.
            EXPECT_EQ(dialog.library, "Kitchen");
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dialog.library, c.storedLibrary);
            EXPECT_EQ(dialog.item, c.storedItem);
        }
    }
}

TEST_F(LibraryTargetDlgTest, WithoutTheItemNameTheItemComesBackEmptyAndTheDialogRunsAgain) {
    CLibraryTargetDlg dialog;
    Prepare(dialog, false, "Garden", "left over", false);
    // The second run uses the same object and starts from the fields the first run wrote back, so
    // the controls have to be set up properly again.
    for (int run = 0; run < 2; ++run) {
        const int result = Run(dialog, [&](CLibraryTargetDlg& d) {
            EXPECT_EQ(UiCp1252(LibraryBox(d)->currentText()), "Garden");
            Button(d, kControlOk)->click();
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(dialog.library, "Garden");
        // The caller's "left over" must not survive when no item name was asked for.
        EXPECT_EQ(dialog.item, "");
    }
}
