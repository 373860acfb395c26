// The UI command cases of the Edit menu: Delete, Undo and Redo, the
// clipboard and an undone drag on every test shape; the Delete key and the
// right-click Delete and Cut; the Arc 3 point tool, an arc after a text,
// Paste Special, a text made by a click and formatted, two texts edited in
// turn through the one editor, and the layer bar.

#include "selftest/uicases/UiCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "platform/rich_text.h"
#include "platform/text_editor.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiContext.h"
#include "ui/classic/CLayerD.h"
#include "view/CCadView.h"
#include "view/ViewTextEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {
// Where the clipboard's figures are pasted, and the drag of a shape.
constexpr double kPasteX = 250, kPasteY = 50;
// Also the shift the box checks expect: the arc's box (-100,0)-(100,100) has to end at
// (20,60)-(220,160).
constexpr double kDragX = 120, kDragY = 60;

// EditCases passes on the addresses of these elements, so the list has to be static and stay
// unchanged. With a local vector, a pointer kept past EditCases would dangle.
const std::vector<Shape>& EditShapes() {
    static const std::vector<Shape> shapes = Shapes();
    return shapes;
}

// An empty drawing gives a default Box instead of an index out of range, so a shape whose make
// drew nothing doesn't crash the case here.
Box ShapeBox(Ctx& ctx) {
    return ctx.count() > 0 ? FigureBoxOf(ctx.figure(0)) : Box();
}

// The callers stop on false, because a command sent without a selection would test nothing.
bool Select(Ctx& ctx, const Shape& shape) {
    return ctx.clickSelect(shape.pickX, shape.pickY, 1);
}

// The arc the Shapes list's maker draws: through (-100,0), (0,100), (100,0).
const Box kArcBox{-100, 0, 100, 100};
// Goes into the messages of both arc cases together with kArcBox. The three points lie on the
// upper half of a circle of radius 100 around the origin, hence a box 200 wide and 100 high.
constexpr const char* kArcLabel = "arc through (-100,0), (0,100), (100,0)";

// The shape selected, then deleted by the action; nothing is left.
void DeleteBy(Ctx& ctx, const Shape& shape, const std::function<void()>& action, const char* what) {
    // The expected count is absolute, not counted from a start value as in TextClick, so the
    // drawing has to be empty before make.
    shape.make(ctx);
    if (!Select(ctx, shape)) return;
    action();
    ctx.deselect();
    ctx.expectCount(0, what);
}

// Sends the menu's own id, kIdEditClear; the right-click case sends kIdEditDelete for the same
// result.
void Delete(Ctx& ctx, const Shape& shape) {
    DeleteBy(ctx, shape, [&] { ctx.command(kIdEditClear, "Edit > Delete"); }, "after Delete");
}

// Two history steps on one deletion: Undo must bring back one figure in its old box, and Redo must
// empty the drawing again. Redo is sent even if the Undo check failed, so both results are
// reported.
void UndoDelete(Ctx& ctx, const Shape& shape) {
    shape.make(ctx);
    // Taken before the deletion, as there is no figure to measure afterwards.
    const Box b = ShapeBox(ctx);
    if (!Select(ctx, shape)) return;
    ctx.command(kIdEditClear, "Edit > Delete");
    ctx.deselect();
    ctx.command(kIdEditUndo, "Undo");
    if (ctx.expectCount(1, "after Undo")) ctx.expectBox(0, b, "after Undo", 3);
    ctx.command(kIdEditRedo, "Redo");
    ctx.expectCount(0, "after Redo");
}

// The pasted figure must keep the size of the cut one and be centred on the click. The arc's box,
// 200 by 100, has to come back as (150,0)-(350,100) around (250,50).
void CutPaste(Ctx& ctx, const Shape& shape) {
    shape.make(ctx);
    const Box b = ShapeBox(ctx);
    if (!Select(ctx, shape)) return;
    ctx.command(kIdEditCut, "Edit > Cut");
    ctx.deselect();
    // If the figure were still there, Paste would make a second one and the failure would be
    // blamed on Paste.
    if (!ctx.expectCount(0, "after Cut")) return;
    if (!ctx.command(kIdEditPaste, "Edit > Paste")) return;
    // The command alone places nothing: this click gives the centre of the pasted figure.
    ctx.click(kPasteX, kPasteY);
    ctx.selectTool();
    if (ctx.expectCount(1, "after Paste")) ctx.expectBox(0, Ctx::centredAt(b, kPasteX, kPasteY), "pasted", 3);
}

// The shape made, selected, copied and pasted at the paste point; false
// when a step before the click failed. b gets the shape's box.
bool CopyAndPasteAtClick(Ctx& ctx, const Shape& shape, Box& b) {
    shape.make(ctx);
    b = ShapeBox(ctx);
    if (!Select(ctx, shape)) return false;
    // The result of Copy isn't tested here; a copy that didn't happen shows up in the callers'
    // count of 2.
    ctx.command(kIdEditCopy, "Edit > Copy");
    if (!ctx.command(kIdEditPaste, "Edit > Paste")) return false;
    ctx.click(kPasteX, kPasteY);
    // The paste tool is still active at this point. Each caller leaves it in its own way,
    // CopyPaste with selectTool and UndoPaste with deselect, before it counts.
    return true;
}

// Relies on the order of the drawing: the original stays figure 0 and the pasted copy is added
// behind it as figure 1.
void CopyPaste(Ctx& ctx, const Shape& shape) {
    Box b;
    if (!CopyAndPasteAtClick(ctx, shape, b)) return;
    ctx.selectTool();
    if (!ctx.expectCount(2, "after Paste")) return;
    ctx.expectBox(0, b, "original", 3);
    ctx.expectBox(1, Ctx::centredAt(b, kPasteX, kPasteY), "copy", 3);
}

// Undo must take away the copy and not the original, so the box of the one remaining figure is
// compared too. After Redo the copy is expected at index 1 again.
void UndoPaste(Ctx& ctx, const Shape& shape) {
    Box b;
    if (!CopyAndPasteAtClick(ctx, shape, b)) return;
    ctx.deselect();
    if (!ctx.expectCount(2, "after Paste")) return;
    ctx.command(kIdEditUndo, "Undo");
    if (ctx.expectCount(1, "after Undo")) ctx.expectBox(0, b, "after Undo", 3);
    ctx.command(kIdEditRedo, "Redo");
    if (ctx.expectCount(2, "after Redo")) ctx.expectBox(1, Ctx::centredAt(b, kPasteX, kPasteY), "after Redo", 3);
}

// The drag starts at the shape's second point, not at the point that selected it. Undo and Redo
// are judged by the box of figure 0, as a move leaves the count alone.
void UndoMove(Ctx& ctx, const Shape& shape) {
    shape.make(ctx);
    const Box b = ShapeBox(ctx);
    if (!Select(ctx, shape)) return;
    ctx.drag(shape.secondX, shape.secondY, shape.secondX + kDragX, shape.secondY + kDragY);
    ctx.deselect();
    // If the drag didn't move the shape, the Undo and Redo checks below would say nothing about
    // moves, so the case ends here.
    if (!ctx.expectBox(0, Ctx::shifted(b, kDragX, kDragY), "after the drag", 3)) return;
    ctx.command(kIdEditUndo, "Undo");
    ctx.expectBox(0, b, "after Undo", 3);
    ctx.command(kIdEditRedo, "Redo");
    ctx.expectBox(0, Ctx::shifted(b, kDragX, kDragY), "after Redo", 3);
}

// Same check as Delete, but the request arrives as a key press instead of a menu command.
void DeleteKey(Ctx& ctx, const Shape& shape) {
    DeleteBy(ctx, shape, [&] { ctx.key(0x2E); /* VK_DELETE */ }, "after the Delete key");
}

void PopupDelete(Ctx& ctx, const Shape& shape) {
    DeleteBy(ctx, shape, [&] { ctx.popupCommand(kIdEditDelete, "Delete"); }, "after Delete");
}

// Both commands come from the right-click menu, Paste with nothing selected. Only the counts are
// checked here; where a pasted figure lands is CutPaste's subject.
void PopupCut(Ctx& ctx, const Shape& shape) {
    shape.make(ctx);
    if (!Select(ctx, shape)) return;
    if (!ctx.popupCommand(kIdEditCut, "Cut")) return;
    ctx.deselect();
    if (!ctx.expectCount(0, "after Cut")) return;
    if (!ctx.popupCommand(kIdEditPaste, "Paste")) return;
    ctx.click(kPasteX, kPasteY);
    ctx.selectTool();
    ctx.expectCount(1, "after Paste");
}

// The third point is given by a drag: the button goes down on the second end (100,0) and comes up
// at (0,100), which the arc must pass through. The unnamed Shape parameter only fits the signature
// that every case body shares.
void Arc3Point(Ctx& ctx, const Shape&) {
    ctx.command(kIdDrawArc3Points, "Arc 3 point");
    ctx.click(-100, 0);
    ctx.click(100, 0);
    ctx.drag(100, 0, 0, 100);
    ctx.selectTool();
    if (!ctx.expectCount(1, "after three clicks")) return;
    ctx.expectBox(0, kArcBox, kArcLabel, 4);
}

// The outer loop runs over the keys, so the text is made before the arc whatever their order in
// the list. The arc is therefore figure 1, and a key absent from the list fails the count.
void ArcAfterText(Ctx& ctx, const Shape&) {
    static const std::vector<Shape> shapes = Shapes();
    for (const char* key : {"text", "arc"})
        for (const Shape& shape : shapes)
            if (std::string(shape.key) == key) shape.make(ctx);
    if (!ctx.expectCount(2, "text and arc")) return;
    ctx.expectBox(1, kArcBox, kArcLabel, 4);
}

// Passes as long as the item is disabled; the command itself is never sent.
void PasteSpecial(Ctx& ctx, const Shape&) {
    if (ctx.enabled(kIdEditPasteSpecial)) ctx.fail("Paste Special is enabled but does nothing");
}

// The editor widget the view opened for the texts.
QTextEdit* EditorWidget(Ctx& ctx) {
    // Null when the view has no editor host, so callers test the result before they type into it.
    ViewTextEditorHost* host = ctx.view->TextEditorHostOf();
    return host ? host->EditorWidget() : nullptr;
}

// One key press and release with its character to the editor widget.
void TypeCharacters(QTextEdit* editor, const std::string& characters) {
    for (char c : characters) {
        const QString text(QChar::fromLatin1(c));
        // Qt's key codes for letters are those of the capitals: 'e' is sent as key 0x45 with the
        // text "e". The text carries the case, so no Shift modifier is needed.
        const int key = QChar::fromLatin1(c).toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers at once and doesn't take ownership, which is why the event can live
        // on the stack.
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &release);
    }
    // Lets work that the key events queued run before the caller reads the text.
    QApplication::processEvents();
}

// All texts share one editor, so an open editor doesn't tell whose it is. The active text and its
// editing flag are compared as well.
bool OpenForTyping(Ctx& ctx, CTextCad* text) {
    return CTextCad::SharedEditor() != nullptr && EditorWidget(ctx) != nullptr && CTextCad::ActiveText() == text &&
           text->EditingFlag();
}

// Follows one text from the click through typing and leaving the editor to the formatting calls.
// Failures before the typing put the select tool back and stop; later ones are mostly collected,
// so one run can report several.
void TextClick(Ctx& ctx, const Shape&) {
    const int n = ctx.count();
    if (!ctx.command(kIdDrawText, "Draw > Text")) return;
    ctx.click(-200, 100);
    if (ctx.count() != n + 1) {
        ctx.fail(Format("%d shapes after the click, want %d", ctx.count(), n + 1));
        ctx.selectTool();
        return;
    }
    // The new figure is taken to be the last in the drawing, which holds because the count has
    // just grown by one.
    auto* text = dynamic_cast<CTextCad*>(ctx.figure(ctx.count() - 1));
    if (!text) {
        ctx.fail("the new shape is not a text");
        ctx.selectTool();
        return;
    }
    // Measured before anything is typed: the click alone must give a frame of usable size. The
    // same box is the base for the growth check after the formatting.
    const Box b = FigureBoxOf(text);
    if (b.width() < 10 || b.height() < 5) ctx.fail(Format("the text box is %.0f x %.0f", b.width(), b.height()));
    if (!OpenForTyping(ctx, text)) {
        ctx.fail("it is not open for typing");
        ctx.selectTool();
        return;
    }
    TypeCharacters(EditorWidget(ctx), "Hello");
    ctx.selectTool();
    // A point far from the text at (-200,100). The click must end the editing and keep what was
    // typed.
    ctx.click(350, -300);
    ctx.deselect();
    if (text->EditingFlag()) ctx.fail("still editing after a click outside; ");
    if (const std::string typed = text->GetEditorText(); typed != "Hello")
        ctx.fail("after a click outside: '" + typed + "', want 'Hello'; ");

    std::string face;
    int size = 0, effects = 0, alignment = 0;
    if (!text->QueryFormat(face, &size, &effects, &alignment)) {
        ctx.fail("no style");
        return;
    }
    // Sizes are in twips, 20 to the point: 480 is 24 pt, and the 960 set below is 48 pt.
    if (face != "Segoe UI" || size != 480)
        ctx.fail(Format("new text is %s %g pt, want Segoe UI 24 pt; ", face.c_str(), size / 20.0));

    // What the Properties rows call.
    CharFormat format;
    format.cbSize = 60;
    // The mask names the fields that count. The second call replaces it with CFM_BOLD, so the
    // yHeight still in the structure is not applied again.
    format.dwMask = CFM_SIZE;
    format.yHeight = 960;
    text->ApplyCharFormat(ctx.dc, format);
    format.dwMask = CFM_BOLD;
    format.dwEffects = CFE_BOLD;
    text->ApplyCharFormat(ctx.dc, format);
    text->SetParagraphAlignment(ctx.dc, PFA_CENTER);

    const Box b2 = FigureBoxOf(text);
    if (!(b.height() + 1 < b2.height()))
        ctx.fail(Format("the frame did not grow for 48 pt (height %.0f, was %.0f); ", b2.height(), b.height()));
    // With y pointing up, maxY is the top edge. It may move by 2 at most, so the larger text has
    // to make the frame grow downwards.
    if (std::abs(b2.maxY - b.maxY) > 2)
        ctx.fail(Format("the frame's top moved (%.0f, was %.0f); ", b2.maxY, b.maxY));
    text->QueryFormat(face, &size, &effects, &alignment);
    // Bit 1 of the effects is CFE_BOLD, and 3 is the value of PFA_CENTER set above.
    if (size != 960 || !(effects & 1) || alignment != 3)
        ctx.fail(Format("after the rows: %g pt, bold %d, align %d; want 48 pt, bold, centred", size / 20.0,
                        effects & 1 ? 1 : 0, alignment));
    if (text->GetEditorText() != "Hello") ctx.fail("the style changed the text; ");
}

// Builds a text without the mouse or the Text tool: the two create calls span a frame 200 wide and
// 80 high, going down from (x, y). The drawing holds the figure afterwards, so the returned
// pointer is good only until the figure is deleted.
CTextCad* MakeText(Ctx& ctx, double x, double y, const char* name) {
    auto* text = new CTextCad();
    text->OnCreateButtonDown(MakeVector(x, y));
    text->OnCreateButtonUp(MakeVector(x + 200, y - 80));
    text->UpdateFrame();
    ctx.drawing->AddFigure(text);
    text->SetText(ctx.dc, name, 0);
    return text;
}

// Leaves the editor open on success; the caller decides whether the edit is ended, cancelled or
// cut short by deleting the text.
bool TypeInto(Ctx& ctx, CTextCad* text, const std::string& characters) {
    text->beginEdit();
    QTextEdit* editor = EditorWidget(ctx);
    if (CTextCad::SharedEditor() == nullptr || editor == nullptr || CTextCad::ActiveText() != text) {
        ctx.fail("the edit box did not open for the text");
        return false;
    }
    // Puts the new characters behind the existing ones, which the expected strings rely on:
    // "First" plus "X" gives "FirstX".
    editor->moveCursor(QTextCursor::End);
    TypeCharacters(editor, characters);
    return true;
}

void ExpectText(Ctx& ctx, CTextCad* text, const std::string& wanted, const std::string& what) {
    if (const std::string got = text->GetEditorText(); got != wanted)
        ctx.fail(what + ": '" + got + "', expected '" + wanted + "'");
}

// One editor serves both texts in turn, so characters could leak from one into the other. Each
// stage ends an edit differently (EndEdit, CancelEdit, deletion) and then compares the stored
// characters.
void EditTwoTexts(Ctx& ctx, const Shape&) {
    CTextCad* first = MakeText(ctx, -250, 150, "First");
    CTextCad* second = MakeText(ctx, 50, 150, "Second");
    ctx.redraw();

    if (!TypeInto(ctx, first, "X")) return;
    first->EndEdit();
    ctx.redraw();
    if (!TypeInto(ctx, second, "Y")) return;
    second->EndEdit();
    ctx.redraw();
    ExpectText(ctx, first, "FirstX", "first text after editing both");
    ExpectText(ctx, second, "SecondY", "second text after editing both");
    // The stored string and the laid-out characters are separate results, so both are checked:
    // "FirstX" has 6 characters and "SecondY" 7.
    if (first->LaidOutCharCount() != 6)
        ctx.fail(Format("first text draws %d characters, expected 6", first->LaidOutCharCount()));
    if (second->LaidOutCharCount() != 7)
        ctx.fail(Format("second text draws %d characters, expected 7", second->LaidOutCharCount()));

    // The Z must be dropped, while the X from the earlier finished edit must stay.
    if (!TypeInto(ctx, first, "Z")) return;
    first->CancelEdit(); // the Escape path
    ctx.redraw();
    ExpectText(ctx, first, "FirstX", "first text after a cancelled edit");

    {
        const std::unique_ptr<CFigure> copy = first->Clone();
        if (auto* text = dynamic_cast<CTextCad*>(copy.get())) ExpectText(ctx, text, "FirstX", "copy of the first text");
    }

    if (!TypeInto(ctx, second, "W")) return;
    // The text is deleted while the editor is still open on it. The variable second must not be
    // used after this call.
    DeleteFigure(*ctx.drawing, second);
    ctx.redraw();
    ExpectText(ctx, first, "FirstX", "first text after the edited one was deleted");
}

// A bar that doesn't exist counts as hidden.
bool LayerBarVisible(Ctx& ctx) {
    CLayerD* bar = ctx.frame->LayerBar();
    return bar && bar->isVisible();
}

// Works from either start state. With the bar hidden at first, the two readings must be shown,
// then hidden.
void Layer(Ctx& ctx, const Shape&) {
    const bool start = LayerBarVisible(ctx);
    bool seen[2] = {};
    for (bool& visible : seen) {
        ctx.command(kIdEditLayer, "Edit > Layer");
        PumpMessages(100);
        visible = LayerBarVisible(ctx);
    }
    if (seen[0] == start) ctx.fail(start ? "layer bar not hidden" : "layer bar not shown");
    if (seen[1] != start) ctx.fail("second Layer did not put the layer bar back");
}
} // namespace

// Every shape gets the six menu cases; the key and right-click cases run on the first shape only.
// Bodies that draw their own figures are registered with a null shape.
void EditCases(std::vector<Case>& cases) {
    const std::vector<Shape>& shapes = EditShapes();
    for (const Shape& shape : shapes) {
        Add(cases, "Edit", "Delete", &shape, "the object is gone", Delete, "delete");
        Add(cases, "Edit", "Undo Delete, Redo", &shape, "Undo brings it back where it was; Redo deletes it again",
            UndoDelete, "undodelete");
        Add(cases, "Edit", "Cut, Paste", &shape, "Cut removes it; Paste puts it back, centred where clicked",
            CutPaste, "cutpaste");
        Add(cases, "Edit", "Copy, Paste", &shape, "the original stays; a copy is centred where clicked", CopyPaste,
            "copypaste");
        Add(cases, "Edit", "Undo Paste, Redo", &shape, "Undo removes the pasted copy; Redo puts it back", UndoPaste,
            "undopaste");
        Add(cases, "Edit", "Undo Move, Redo", &shape, "Undo puts a dragged object back; Redo moves it again",
            UndoMove, "undomove");
    }
    // front() needs a list that isn't empty.
    const Shape& first = shapes.front();
    Add(cases, "Edit", "Delete key", &first, "the Delete key deletes the selection", DeleteKey, "deletekey");
    Add(cases, "Edit", "Delete (right-click menu)", &first, "deletes the selection, nothing goes to the clipboard",
        PopupDelete, "popupdelete");
    Add(cases, "Edit", "Cut (right-click menu)", &first, "cuts the selection: Paste puts it back", PopupCut,
        "popupcut");
    Add(cases, "Edit", "Arc 3 point tool", nullptr,
        "two clicks for the ends, then a drag to the third point, draw one arc through them", Arc3Point, "arc3point");
    Add(cases, "Edit", "Arc tool after a text object", nullptr,
        "an arc drawn after a text object has the size clicked (it was twice as big)", ArcAfterText,
        "arcaftertext");
    Add(cases, "Edit", "Paste Special", nullptr, "not implemented: shown disabled", PasteSpecial, "pastespecial");
    Add(cases, "Edit", "Text by a click", nullptr,
        "a click with the Text tool makes a text there, open for typing, 24 pt Segoe UI; typing then 48 pt, bold "
        "and centred from the Properties rows' calls",
        TextClick, "textclick");
    Add(cases, "Edit", "Edit two texts in turn", nullptr,
        "all texts share one edit box: typing into one, then another, keeps each text's own characters; Escape "
        "(cancel) restores; a copy and a deleted text keep the others intact",
        EditTwoTexts, "edit_text");
    Add(cases, "Edit", "Layer", nullptr, "shows or hides the layer bar; twice puts it back", Layer, "layer");
}
