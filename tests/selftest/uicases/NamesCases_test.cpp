/*
 * Runs the naming and constraint cases on the program, which work through the Properties dialog.
 * RunCase hands back the failure text, empty when the case passed; the tests then look at names,
 * constraints and directions in the drawing to see that the pass was earned. LastPropertiesAnswer
 * keeps what the latest dialog answer saw, and an event filter plays the part of a dialog that
 * closes before it can be answered.
 */
#include "selftest/uicases/UiCases.h"

#include "selftest/ui_case_app.h"
#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/control_ids.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/uicases/CaseHelpers.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class NamesCasesTest : public UiCaseTest {
protected:
    // The result refers into the caller's vector, which has to outlive it unchanged. An unknown
    // key throws, so a misspelt one ends the test with its name.
    static const Case& Named(const std::vector<Case>& cases, const std::string& key) {
        for (const Case& c : cases)
            if (c.key == key) return c;
        throw std::runtime_error("no case " + key);
    }
};

// Closes the Properties dialog right after it is shown, before the answer's
// first tick can find it.
struct PropertiesRefuser : QObject {
    int refused = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Installed on the application, the filter sees the events of many objects. It picks out
        // the dialog by a child widget whose object name is kPropertiesConstraints written in
        // digits.
        if (e->type() == QEvent::Show && dialog &&
            dialog->findChild<QWidget*>(QString::number(kPropertiesConstraints))) {
            ++refused;
            // Queued, since the Show event is still being delivered here; the rejection runs once
            // control is back in the event loop.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        // False lets the event go on to its receiver, so the dialog is shown as usual before it is
        // closed.
        return false;
    }
};

TEST_F(NamesCasesTest, TheConstrainedPairIsTheNamedWallAndDoorAtRightAngles) {
    ASSERT_TRUE(ctx.addConstrainedPair()) << ctx.failure;
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "wall");
    EXPECT_EQ(Figure(1)->GetNameRecord().name, "door");
    EXPECT_EQ(Drawing()->GetSelectedCount(), 0);
    const auto constraints = Drawing()->ConstraintsOf(Figure(0));
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_EQ(Drawing()->ConstraintsOf(Figure(1)).size(), 1u) << "the door sees it too";
    const std::string d = constraints.front().second->Describe();
    EXPECT_NE(d.find("Perpendicular"), std::string::npos) << d;
    EXPECT_NE(d.find("wall"), std::string::npos) << d;
    EXPECT_NE(d.find("door"), std::string::npos) << d;
    EXPECT_NEAR(AngleBetween(FigureDirection(ctx, 0), FigureDirection(ctx, 1)), 90, 1);
    EXPECT_EQ(ctx.failure, "");
}

TEST_F(NamesCasesTest, TheSixCasesPassInTheirOrder) {
    std::vector<Case> cases;
    NamesCases(cases);
    const char* keys[] = {"nameobject",       "nameblock",       "clearname", "listconstraints",
                          "renameconstraint", "deleteconstraint"};
    ASSERT_EQ(cases.size(), 6u);
    // The cases run one after another on the same program, so something left behind by one could
    // show up as a failure of the next.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].key, keys[i]);
        EXPECT_EQ(cases[i].menu, "Names");
        EXPECT_EQ(RunCase(cases[i]), "") << cases[i].key;
    }
}

TEST_F(NamesCasesTest, AfterDeleteTheWallTurnsAloneAndAfterRenameBothFiguresListTheName) {
    std::vector<Case> cases;
    NamesCases(cases);
    ASSERT_EQ(RunCase(Named(cases, "deleteconstraint")), "");
    // The wall did turn: the case's check is not met by a drag that missed.
    const CVector wall = FigureDirection(ctx, 0);
    EXPECT_GT(std::abs(wall.y), 50) << wall.x << "," << wall.y;
    EXPECT_TRUE(Drawing()->ConstraintsOf(Figure(1)).empty());

    // The case above removed the constraint, so the single one found now comes from this case's
    // own pair.
    ASSERT_EQ(RunCase(Named(cases, "renameconstraint")), "");
    const auto constraints = Drawing()->ConstraintsOf(Figure(0));
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_EQ(constraints.front().second->GetLabel(), "square corner");
}

TEST_F(NamesCasesTest, ADialogThatNeverShowsEndsTheCaseWithItsOwnFailure) {
    std::vector<Case> cases;
    NamesCases(cases);
    PropertiesRefuser refuser;
    // Installed for this one case and taken off right after it, before the checks, so that no
    // later dialog is refused.
    qApp->installEventFilter(&refuser);
    const std::string failure = RunCase(Named(cases, "nameobject"));
    qApp->removeEventFilter(&refuser);
    EXPECT_EQ(refuser.refused, 1) << "the body ends at the first";
    EXPECT_EQ(failure, "Properties dialog not shown; ");
    EXPECT_EQ(Figure(0)->GetNameRecord().name, "");
    EXPECT_FALSE(LastPropertiesAnswer().shown);
}

TEST_F(NamesCasesTest, RenameOrDeleteOnAnEmptyListPressesNothingAndTheCaseSaysWhatItSaw) {
    SetFigureName(ctx.addLine(-200, 0, 0, 0), "wall");
    ASSERT_TRUE(ctx.clickSelect(-100, 0, 1));
    for (bool rename : {true, false}) {
        PropertiesAnswer answer;
        answer.rename = rename;
        answer.newName = "square corner";
        // One pass asks for a rename and the other for a delete, never both in one answer.
        answer.deleteFirst = !rename;
        ASSERT_TRUE(ctx.properties(answer)) << ctx.failure;
        EXPECT_TRUE(LastPropertiesAnswer().listBefore.empty());
        EXPECT_TRUE(LastPropertiesAnswer().listAfter.empty());
        EXPECT_EQ(LastPropertiesAnswer().nameRead, "wall");
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Figure(0)->GetNameRecord().name, "wall") << "closed with OK, the name as it was";
        // Each pass ends by picking the line again, so the next dialog opens on a selected figure.
        ASSERT_TRUE(ctx.clickSelect(-100, 0, 1));
    }
}
} // namespace
