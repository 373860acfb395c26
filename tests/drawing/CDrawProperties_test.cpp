/*
 * Drives a drawing through its property, fill, text-entry and observer calls and checks what
 * reaches its figures. The property tests start from a square whose name record is fully filled,
 * so a field that was reset can be told from one that was kept. Values written through the
 * selection are read back from the figure, and the getter is checked the other way round. The
 * figures belong to the drawing, so the raw pointers used here are borrowed from it.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawing/drawing_figures.h"
#include "geometry/CSubject.h"

namespace {
// A drawing holding one square, selected, with a full name record.
struct OneSelected {
    CDraw draw;
    CFigure* figure;

    OneSelected() {
        figure = draw.AddOwnedFigure(MakeSquare(0, 0));
        FigureNameSet names;
        names.name = "old";
        names.description = "a square";
        names.author = "me";
        names.cost = 3.0;
        names.length = 40.0;
        names.angle = 0.5;
        names.area = 100.0;
        figure->SetNameRecord(names);
        draw.m_selection = {figure};
    }
};
} // namespace

TEST(CDrawProperties, SettingWritesAFreshRecord) {
    struct Case {
        const char* author;
        const char* description;
        const char* name;
        double cost;
        const char* wantAuthor;
        const char* wantDescription;
        double wantCost;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A cost of exactly 0 is stored as -1, the value the reset measures also carry, while -2
    // passes through, so the rule tests for zero and not for negative input. An empty name is
    // written as it is and does not keep "old".
    const Case cases[] = {
        {"", "", "door", 0.0, "", "", -1.0},
        {"ann", "oak", "door", 12.5, "ann", "oak", 12.5},
        {"", "oak", "", -2.0, "", "oak", -2.0},
    };
    for (const Case& c : cases) {
        OneSelected s;
        s.draw.SetSelectionProperties(c.author, c.description, c.name, c.cost);
        const FigureNameSet got = s.figure->GetNameRecord();
        EXPECT_EQ(got.name, c.name);
        EXPECT_EQ(got.author, c.wantAuthor);
        EXPECT_EQ(got.description, c.wantDescription);
        EXPECT_EQ(got.cost, c.wantCost);
        // The measures go back to -1 with the fresh record.
        EXPECT_EQ(got.length, -1.0);
        EXPECT_EQ(got.angle, -1.0);
        EXPECT_EQ(got.area, -1.0);
    }
    OneSelected s;
    s.draw.SetSelectionProperties("", "", "n", nan);
    // NaN compares unequal even to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(s.figure->GetNameRecord().cost)); // NaN is not 0
}

TEST(CDrawProperties, GettingCopiesTheFirstSelectedAndAnEmptySelectionIsSafe) {
    OneSelected s;
    const FigureNameSet got = s.draw.GetSelectionProperties();
    EXPECT_EQ(got.name, "old");
    EXPECT_EQ(got.area, 100.0);
    // SetName keeps the other fields.
    s.figure->SetName("new");
    EXPECT_EQ(s.figure->GetNameRecord().description, "a square");
    EXPECT_EQ(s.figure->GetNameRecord().cost, 3.0);

    s.draw.m_selection.clear();
    const FigureNameSet fresh = s.draw.GetSelectionProperties();
    EXPECT_TRUE(fresh.name.empty());
    EXPECT_EQ(fresh.cost, -1.0);
    // With nothing selected the write must reach no figure: the square is still in the drawing and
    // keeps its name "new".
    s.draw.SetSelectionProperties("x", "y", "z", 1.0);
    EXPECT_EQ(s.figure->GetNameRecord().name, "new");
}

TEST(CDrawProperties, HighlightedFillsClearOnShownLayersOnly) {
    CDraw draw;
    CFigure* shown = draw.AddOwnedFigure(MakeSquare(0, 0));
    CFigure* hidden = draw.AddOwnedFigure(MakeSquare(20, 0));
    CFigure* plain = draw.AddOwnedFigure(MakeSquare(40, 0));
    for (CFigure* f : {shown, hidden, plain})
        f->SetFilled(1);
    // The plain square gets no mark and the hidden one gets both mark and layer flag, so each
    // condition for clearing a fill is tested apart.
    shown->MarkHighlighted();
    hidden->MarkHighlighted();
    hidden->SetLayerHiddenFlag(1);
    draw.ClearHighlightedFills(nullptr);
    EXPECT_EQ(shown->IsFilled(), 0);
    EXPECT_EQ(hidden->IsFilled(), 1);
    EXPECT_EQ(plain->IsFilled(), 1);
}

TEST(CDrawProperties, EndingTextEntryAndObservingChangeNothingElse) {
    CDraw draw;
    CFigure* figure = draw.AddOwnedFigure(MakeSquare(0, 0));
    figure->MarkHighlighted();
    const std::vector<CVector> outline = figure->GetOutlineA();
    draw.EndTextEntry();
    EXPECT_EQ(figure->GetOutlineA().size(), outline.size());

    CSubject dialog;
    draw.ObserveSubject(&dialog);
    draw.ObserveSubject(nullptr);
    ASSERT_EQ(dialog.observers.size(), 1u);
    // The cast yields the address of the observer base, which can differ from that of the whole
    // CDraw.
    EXPECT_EQ(dialog.observers[0], static_cast<CObserver*>(&draw));
    dialog.Detach(&draw);
}
