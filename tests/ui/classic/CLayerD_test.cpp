// The classic layer bar through the real frame: its commands sent as the side
// panel and the agents send them (SendLayerBarCommand, the bar hidden), the
// add-layer dialog answered by the dialog answerer, questions by the box
// answerer.
#include "ui/classic/CLayerD.h"

#include "app/dialog_answer_widgets.h"
#include "app/running_app.h"
#include "drawing/LayerListControl.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"

#include <QListWidget>

namespace {
// Each test runs the app with the layer bar hidden. The texts of message boxes gather in boxes,
// and answers holds the replies to the questions to come, so a test clears or sets them just
// before the step it checks.
class LayerBarTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        InstallDialogAnswerFinder();
        StartApp();
        frame = app.MainFrame();
        ASSERT_TRUE(frame->LayerBar()->isHidden());
    }
    void Add(const std::string& typed) {
        // The answer is laid ready before the command, since the dialog opens within it. The check
        // for answered then shows that the dialog did come up and took the answer.
        McpAnswerDialog({{kAddLayerName, typed}}, kControlOk);
        frame->SendLayerBarCommand(kLayerBarAdd, "");
        EXPECT_TRUE(McpPendingDialogAnswer().answered);
    }
    // The layers as the drawing holds them, while Rows reads the list of the bar. Tests compare
    // both, because a command has to keep them in step.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const LayerRecord& layer : Drawing()->GetLayers()) names.push_back(layer.name);
        return names;
    }
    std::vector<std::pair<std::string, int>> Rows() {
        std::vector<std::pair<std::string, int>> rows;
        LayerListControl& list = frame->LayerList();
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back({list.GetItemText(i), list.GetItemImage(i)});
        return rows;
    }
    // The figures land on whatever layer is current, so a test picks the layer first. They are 5
    // wide and start 10 apart, so none overlap.
    void FiguresOnCurrentLayer(int n) {
        for (int i = 0; i < n; ++i) Drawing()->AddFigure(new CRectangle(CVector(10 * i, 0, 0), CVector(10 * i + 5, 5, 0)));
    }
    // Borrowed from the app in SetUp and not deleted here.
    CMainFrame* frame = nullptr;
};
} // namespace

TEST_F(LayerBarTest, AddedNamesAreTrimmedAndAnEmptyOrTakenNameIsRefused) {
    Add("  Walls ");
    // A new layer goes on top of the list, and it does not become the current one.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Walls", "Normal"}));
    EXPECT_EQ(Rows().front(), std::make_pair(std::string("Walls"), int(kLayerRowShown)));
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "Normal");
    struct Case {
        std::string typed;
        std::string box;
    };
    // Trimming comes before the check, so spaces alone count as an empty name.
    const Case cases[] = {{"   ", "Enter Layer Label"},
                          {"Walls", "A layer named 'Walls' already exists."},
                          {"Normal", "A layer named 'Normal' already exists."}};
    for (const Case& c : cases) {
        boxes.clear();
        Add(c.typed);
        EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.typed;
        EXPECT_EQ(Names().size(), 2u) << c.typed;
    }
    // Cancel: the same message, nothing added.
    boxes.clear();
    // A name is typed here and still dropped, so Cancel ends like an empty name.
    McpAnswerDialog({{kAddLayerName, "Roof"}}, kControlCancel);
    frame->SendLayerBarCommand(kLayerBarAdd, "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Enter Layer Label"});
    // Names with a percent sign, quotes or 300 characters are names like others.
    const std::string odd[] = {"100% \"wet\" 'walls'", std::string(300, 'x')};
    // A percent sign would be garbled if the name were ever used as a format string. Each new name
    // is at the front, as the newest layer is the top row.
    for (const std::string& name : odd) {
        Add(name);
        EXPECT_EQ(Names().front(), name);
    }
}

TEST_F(LayerBarTest, DeletingAsksOnlyForALayerWithFiguresAndFollowsTheAnswer) {
    Add("Walls");
    // Walls is current only while it gets its figures; Normal is current again when Walls is
    // deleted.
    frame->SendLayerBarCommand(kLayerBarCurrent, "Walls");
    FiguresOnCurrentLayer(3);
    frame->SendLayerBarCommand(kLayerBarCurrent, "Normal");
    struct Case {
        int answer;
        int figuresAfter;
        std::size_t layersAfter;
    };
    // Cancel has to come first, as it leaves the layer and its 3 figures for the next round. No
    // then removes the layer but keeps the count at 3, since the figures move to Normal.
    for (const Case& c : {Case{kAnswerCancel, 3, 2}, Case{kAnswerNo, 3, 1}}) {
        boxes.clear();
        answers = {c.answer};
        frame->SendLayerBarCommand(kLayerBarDelete, "Walls");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Layer 'Walls' has 3 object(s).\n\nYes: delete them with the layer\nNo: move them to "
                            "the layer 'Normal'\nCancel: keep the layer");
        EXPECT_EQ(Count(), c.figuresAfter);
        EXPECT_EQ(Names().size(), c.layersAfter);
        EXPECT_EQ(Rows().size(), c.layersAfter);
    }
    // One row left: nothing asked, nothing deleted.
    boxes.clear();
    frame->SendLayerBarCommand(kLayerBarDelete, "Normal");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"Normal"});
    // Yes deletes the figures with the layer; an empty layer goes unasked.
    Add("Roof");
    frame->SendLayerBarCommand(kLayerBarCurrent, "Roof");
    FiguresOnCurrentLayer(2);
    answers = {kAnswerYes};
    frame->SendLayerBarCommand(kLayerBarDelete, "Roof");
    // 3 + 2 figures less the 2 on Roof: the ones moved to Normal earlier stay. Roof was the
    // current layer here, which does not stop its deletion.
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Names(), std::vector<std::string>{"Normal"});
    Add("Empty");
    boxes.clear();
    frame->SendLayerBarCommand(kLayerBarDelete, "Empty");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"Normal"});
}

TEST_F(LayerBarTest, TheHiddenBarsListFollowsAnUndoThatBringsALayerBack) {
    Add("walls");
    frame->SendLayerBarCommand(kLayerBarCurrent, "walls");
    FiguresOnCurrentLayer(1);
    answers = {kAnswerYes};
    frame->SendLayerBarCommand(kLayerBarDelete, "walls");
    ASSERT_EQ(Names(), std::vector<std::string>{"Normal"});
    Commands().Run(kIdEditUndo); // as a script or the panel runs it: no input event, no idle pass
    // Only the event loop runs here and no UpdatePass, so the list has to catch up without one.
    QApplication::processEvents();
    ASSERT_EQ(Names(), (std::vector<std::string>{"walls", "Normal"}));
    // Reads the widget itself, which could still show the old rows when the drawing is already
    // right.
    QListWidget* list = frame->LayerBar()->List();
    // Must hold before the rows are read, since item() gives null past the end.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "walls");
    EXPECT_EQ(list->item(1)->text(), "Normal");
    EXPECT_TRUE(frame->LayerBar()->isHidden());
}

TEST_F(LayerBarTest, MovesCurrentLockAndTheSelectedRow) {
    Add("B");
    Add("A"); // rows: A, B, Normal
    CLayerD* bar = frame->LayerBar();
    // The top row can't go up, nor the bottom row down in the next step: both leave the order as
    // it is.
    frame->SendLayerBarCommand(kLayerBarUp, "A");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "Normal"}));
    frame->SendLayerBarCommand(kLayerBarDown, "Normal");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "Normal"}));
    // Changes places with B, so A is now row 1 in the drawing and in the list.
    frame->SendLayerBarCommand(kLayerBarDown, "A");
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "Normal"}));
    EXPECT_EQ(Rows()[1].first, "A");
    EXPECT_EQ(bar->SelectedRow(), 1); // the selection follows the moved layer
    frame->SendLayerBarCommand(kLayerBarCurrent, "A");
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "A");
    EXPECT_EQ(Rows()[1].second, int(kLayerRowCurrent));
    // Normal was current until now and goes back to the plain mark, so only one row has the
    // current one.
    EXPECT_EQ(Rows()[2].second, int(kLayerRowShown));
    // Locking the current layer locks it; its row keeps the current mark.
    frame->SendLayerBarCommand(kLayerBarLock, "A");
    EXPECT_TRUE(Drawing()->GetLayers()[1].locked);
    EXPECT_EQ(Rows()[1].second, int(kLayerRowCurrent));
    // Without a row: "No Layer selected", nothing changes.
    boxes.clear();
    // A is still selected from the steps before. An unknown name must not fall back on that row,
    // so the command ends with the message.
    frame->SendLayerBarCommand(kLayerBarCurrent, "nothing of that name");
    EXPECT_EQ(boxes, std::vector<std::string>{"No Layer selected"});
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "A");
}

TEST_F(LayerBarTest, ADoubleClickHidesAndShowsARowAndALockedLayerKeepsItsMark) {
    Add("Walls"); // rows: Walls, Normal (current)
    CLayerD* bar = frame->LayerBar();
    // OnDoubleClick works on the selected row, so the row is selected first.
    const auto doubleClick = [&](const std::string& name) {
        bar->SelectRow(name);
        bar->OnDoubleClick();
    };
    // The current layer can't be hidden: the double click leaves both its mark and its state
    // alone.
    doubleClick("Normal");
    EXPECT_EQ(Rows()[1].second, int(kLayerRowCurrent));
    EXPECT_FALSE(Drawing()->GetLayers()[1].hidden);
    struct Step {
        int image;
        bool hidden;
    };
    // Walls starts out shown, so the first double click hides it and the second shows it again.
    for (const Step& s : {Step{kLayerRowHidden, true}, Step{kLayerRowShown, false}}) {
        doubleClick("Walls");
        EXPECT_EQ(Rows()[0].second, s.image);
        EXPECT_EQ(Drawing()->GetLayers()[0].hidden, s.hidden);
    }
    frame->SendLayerBarCommand(kLayerBarLock, "Walls");
    EXPECT_EQ(Rows()[0].second, int(kLayerRowLocked));
    // Hidden outranks locked in the mark, but the lock outlives the hiding: once shown again the
    // row is marked locked and not just shown.
    for (int image : {int(kLayerRowHidden), int(kLayerRowLocked), int(kLayerRowHidden)}) {
        doubleClick("Walls");
        EXPECT_EQ(Rows()[0].second, image);
    }
    // The bar shown lists the rows with their names.
    frame->RunCommand(kIdToolbarLayer);
    QApplication::processEvents();
    frame->UpdatePass();
    ASSERT_EQ(bar->List()->count(), 2);
    EXPECT_EQ(bar->List()->item(0)->text(), QStringLiteral("Walls"));
}
