/*
 * Checks that a drawing survives being written and read back, and runs the save cases through the
 * same runner the application uses. The tests share the context and drawing of the fixture. One
 * saves and reopens a constrained pair inside a redirected temporary folder, one cuts the end off
 * the written bytes and reads the rest, and one runs the listed cases in order and then looks up
 * their place in the full list.
 */
#include "selftest/uicases/UiCases.h"

#include "selftest/ui_case_app.h"
#include "drawing/CDraw.h"
#include "figures/base/NativeFileScope.h"
#include "figures/constraints/CConstraint.h"
#include "platform/bytes.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/uicases/CaseHelpers.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
class SaveCasesTest : public UiCaseTest {
protected:
    // Serialises the drawing to memory, so a test can look at the raw bytes and change them
    // without a file. The scope object has to be alive while WriteDrawing runs, as it is around
    // ReadDrawing below.
    std::vector<std::uint8_t> Written() {
        ByteWriter writer;
        NativeFileScope scope;
        EXPECT_TRUE(Drawing()->WriteDrawing(ctx.dc, writer));
        return writer.Take();
    }
};

// The system's temporary folder made a fresh folder of the test's own while
// it lives.
struct PrivateTemp {
    // The old value is read in the initialiser list, before the body overwrites the variable. An
    // unset and an empty variable both read as an empty array, so the separate flag tells the
    // destructor whether to put a value back or remove the variable.
    explicit PrivateTemp(const std::string& path) : path(path), old(qgetenv("TMPDIR")), had(qEnvironmentVariableIsSet("TMPDIR")) {
        QDir().mkpath(QString::fromStdString(path));
        qputenv("TMPDIR", QByteArray::fromStdString(path));
    }
    ~PrivateTemp() {
        if (had)
            qputenv("TMPDIR", old);
        else
            qunsetenv("TMPDIR");
    }
    QStringList entries() const {
        return QDir(QString::fromStdString(path)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    std::string path;
    QByteArray old;
    bool had;
};

TEST_F(SaveCasesTest, SaveAndOpenKeepsFiguresNamesAndConstraintsLeavesNoFileAndNoHistory) {
    ASSERT_TRUE(ctx.addConstrainedPair()) << ctx.failure;
    ASSERT_TRUE(Drawing()->SetConstraintName(Drawing()->ConstraintsOf(Figure(0)).front().second, "square corner"));
    const std::vector<CVector> wall = ctx.nodes(0), door = ctx.nodes(1);
    const PrivateTemp temp(folder.File("tmp"));
    // If the redirection had not taken effect, the folder would be empty whatever the save left
    // behind, so the test stops here.
    ASSERT_EQ(QDir::tempPath().toStdString(), temp.path);
    EXPECT_TRUE(ctx.saveAndOpen(0));
    EXPECT_TRUE(temp.entries().isEmpty()) << temp.entries().join(", ").toStdString();
    EXPECT_EQ(Drawing()->UndoEntryCount(), 0u);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "wall");
    EXPECT_EQ(Figure(1)->GetNameRecord().name, "door");
    EXPECT_TRUE(ctx.expectNodes(0, wall, "wall", 0.01));
    EXPECT_TRUE(ctx.expectNodes(1, door, "door", 0.01));
    const auto constraints = Drawing()->ConstraintsOf(Figure(0));
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_EQ(constraints.front().second->GetLabel(), "square corner");
    EXPECT_EQ(constraints.front().second->Describe(), "square corner: wall (edge 0) to door (edge 0)");
    // The constraint is found from the second figure too, so both ends were joined again on
    // opening.
    EXPECT_EQ(Drawing()->ConstraintsOf(Figure(1)).size(), 1u);
    EXPECT_EQ(ctx.failure, "");
}

TEST_F(SaveCasesTest, TheLastEightBytesOfAPlainLineAreTheEmptyStrokeSectionAndTheCutFileOpens) {
    ctx.addLine(-200, 0, 200, 0);
    std::vector<std::uint8_t> bytes = Written();
    ASSERT_GT(bytes.size(), 8u);
    std::int32_t count = -1;
    // The count fills the last four bytes and the tag the four before them: in a file of 100
    // bytes, the tag is at 96 to 99 less four, that is 92 to 95, and the count at 96 to 99.
    std::memcpy(&count, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(count, 0);
    const std::string tag(reinterpret_cast<const char*>(bytes.data() + bytes.size() - 8), 4);
    EXPECT_EQ(tag, "1KTS");

    bytes.resize(bytes.size() - 8);
    ctx.deselect();
    // The drawing is emptied first, so the one figure counted at the end can only come from the
    // cut bytes.
    while (Count() > 0)
        DeleteFigure(*Drawing(), Figure(Count() - 1));
    NativeFileScope scope;
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(Drawing()->ReadDrawing(ctx.dc, reader));
    EXPECT_EQ(Count(), 1);
}

TEST_F(SaveCasesTest, BothCasesPassUnderNamesAfterTheNamesGroup) {
    std::vector<Case> cases;
    SaveCases(cases);
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].key, "saveconstraints");
    EXPECT_EQ(cases[1].key, "openold");
    for (const Case& c : cases) {
        EXPECT_EQ(c.menu, "Names");
        EXPECT_EQ(RunCase(c), "") << c.key;
        // The directions are looked at before the next case runs, because the drawing is empty
        // once the last one has finished.
        if (c.key != "saveconstraints") continue;
        // The wall did turn, and the door with it: the right angle is not
        // the one the lines were made with.
        ASSERT_EQ(Count(), 2);
        const CVector wall = FigureDirection(ctx, 0), door = FigureDirection(ctx, 1);
        EXPECT_GT(std::abs(wall.y), 50) << wall.x << "," << wall.y;
        EXPECT_GT(std::abs(door.x), 10) << door.x << "," << door.y;
        EXPECT_NEAR(AngleBetween(wall, door), 90, 2);
    }
    EXPECT_EQ(Count(), 0) << "openold deleted its line";

    // Six cases come before these two in the group, so they take indexes 6 and 7 of 8.
    const std::vector<Case> names = SelectCases(AllCases(), "Names", "", "");
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[0].key, "nameobject");
    EXPECT_EQ(names[5].key, "deleteconstraint");
    EXPECT_EQ(names[6].key, "saveconstraints");
    EXPECT_EQ(names[7].key, "openold");
}
} // namespace
