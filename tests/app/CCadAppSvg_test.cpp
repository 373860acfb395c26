// SVG files as a user meets them: File > Import with the SVG entry, the
// program started on a .svg, texts of an SVG file, and the command language's
// "command:" notice ending the text being typed.

#include "app/running_app.h"
#include "drawing/exchange/ExportWalk.h"

#include "figures/text/CTextCad.h"
#include "geometry/CObserver.h"
#include "geometry/CSubject.h"
#include "geometry/observer_events.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/ViewTextEditor.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// A square from (-100, -100) to (0, 0), a circle of radius 20 about
// (60, 40) and a picture, in drawing coordinates through the origin
// attribute; a text in the second file.
const std::string kPlan =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" data-orvocad-origin=\"0 0\">\n"
    "  <rect x=\"-100\" y=\"0\" width=\"100\" height=\"100\" style=\"fill:none;stroke:#000000\"/>\n"
    "  <circle cx=\"60\" cy=\"-40\" r=\"20\" fill=\"#0000ff\"/>\n"
    "  <image href=\"photo.png\" width=\"10\" height=\"10\"/>\n"
    "</svg>\n";
// Four texts, of which two become figures. The first breaks into two lines through dy; the second
// has a tspan with x alone and stays one line. The text inside defs and the one holding only
// blanks must give nothing.
const std::string kNote = "<svg data-orvocad-origin=\"0 0\"><text x=\"-50\" y=\"0\" font-size=\"30\" "
                          "font-family=\"Arial\">Hello<tspan dy=\"36\">World</tspan></text>"
                          "<text x=\"100\" y=\"0\">Hello <tspan x=\"3\">World</tspan></text>"
                          "<defs><text>unseen</text></defs><text>   </text></svg>";

// There is no SetUp here: each test starts the program itself, because one of them has to start it
// on a file. Message boxes do not stop a test; their texts are gathered in boxes, and the tests
// check both how many there were and what they said.
class CCadAppSvgTest : public RunningAppFixture {
protected:
    // Runs File > Import with the SVG entry chosen for the file.
    void ImportSvg(const std::string& path) { ImportThroughDialog(path, 4, "SVG Files(*.svg)"); }
};

} // namespace

TEST_F(CCadAppSvgTest, ImportShowsTheShapesTellsOfThePictureAndOneUndoTakesThemBack) {
    StartApp();
    const std::string path = WriteTestFile("plan.svg", kPlan);
    // The spot is empty before the import, so ink found there afterwards belongs to the imported
    // square.
    EXPECT_FALSE(InkNear(Frame(), CVector(-50, 0, 0)));
    ImportSvg(path);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "1 image/use element(s) not imported");
    ASSERT_EQ(Drawing()->GetFigureCount(), 2);
    EXPECT_TRUE(app.Document()->IsModified());
    // SVG counts y downwards and the drawing upwards. The rectangle from y = 0 to 100 therefore
    // lies between 0 and -100, and the circle with cy = -40 stands at y = 40.
    const QImage shown = Frame();
    EXPECT_TRUE(InkNear(shown, CVector(-50, 0, 0)));  // the square's top side
    EXPECT_TRUE(InkNear(shown, CVector(-100, -50, 0))); // its left side
    EXPECT_FALSE(InkNear(shown, CVector(-50, -50, 0))); // not filled
    EXPECT_TRUE(InkNear(shown, CVector(60, 40, 0), 0x0000FF)); // the circle, filled blue

    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    const QImage undone = Frame();
    EXPECT_FALSE(InkNear(undone, CVector(-50, 0, 0)));
    EXPECT_FALSE(InkNear(undone, CVector(60, 40, 0)));
    // Tests that leave changes behind end by marking the document unmodified. The last test needs
    // no such step, as it asserts that the mark was not set.
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppSvgTest, StartedOnAnSvgFileTheProgramShowsItUntitledWithTheMessage) {
    // The extension is in capitals, so the file type must be recognised whatever the case of its
    // letters.
    const std::string path = WriteTestFile("START.SVG", kPlan);
    // InitInstance gets the path as a start argument in place of StartApp, so the window is sized,
    // shown and given its events by hand before a frame is read.
    ASSERT_TRUE(app.InitInstance({path}));
    app.MainFrame()->resize(900, 700);
    app.MainFrame()->show();
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "1 image/use element(s) not imported");
    // The document does not take over the SVG's path, so it counts as a new drawing without a file
    // of its own.
    EXPECT_TRUE(app.Document()->PathName().empty());
    // Its figures are not saved yet.
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Untitled* - OrvoCAD"));
    EXPECT_EQ(Drawing()->GetFigureCount(), 2);
    EXPECT_TRUE(InkNear(Frame(), CVector(-50, 0, 0)));
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppSvgTest, AnUnreadableOrBrokenFileShowsOneMessage) {
    StartApp();
    ImportSvg(folder.File("missing.svg"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "cannot read " + folder.File("missing.svg"));
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    // A file that could not be read leaves the document as it was, without even the modified mark.
    EXPECT_FALSE(app.Document()->IsModified());

    // Boxes accumulate over the test, so the list is emptied to let the next check count only the
    // second import.
    boxes.clear();
    // Cuts the plan just before the picture: the rectangle and the circle are complete, but the
    // closing tag is missing. Since the picture is never reached, the syntax error is the only
    // message expected.
    ImportSvg(WriteTestFile("cut.svg", kPlan.substr(0, kPlan.find("<image"))));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "SVG: syntax error, unexpected $end, expecting START_TAG or END_TAG or TEXT");
    EXPECT_EQ(Drawing()->GetFigureCount(), 2); // what came before the cut
    EXPECT_TRUE(InkNear(Frame(), CVector(-50, 0, 0)));
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppSvgTest, TextsOfTheFileBecomeTextFigures) {
    StartApp();
    ImportSvg(WriteTestFile("note.svg", kNote));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Drawing()->GetFigureCount(), 2);
    auto* text = dynamic_cast<CTextCad*>(Figure(0));
    ASSERT_NE(text, nullptr);
    // The editor's text separates lines with a carriage return and a line feed, so the two SVG
    // lines appear as one string.
    EXPECT_EQ(text->GetEditorText(), "Hello\r\nWorld");
    auto* joined = dynamic_cast<CTextCad*>(Figure(1));
    ASSERT_NE(joined, nullptr);
    // The blank before the tspan is dropped as well, so the words join directly.
    EXPECT_EQ(joined->GetEditorText(), "HelloWorld") << "a tspan without y or dy breaks no line";
    // Its bottom-left lies under the second line, whose baseline is at
    // y = -36: two lines' frame (1.7 sizes each) less the first baseline's
    // depth (a size) and one line's advance (1.15 sizes) below it.
    const CAABB box = text->CalcBoundingBox();
    EXPECT_NEAR(box.min.x, -50, 1.0);
    // The factor comes from 2 * 1.7 - 1 - 1.15 = 1.25 sizes. At size 30 the lower edge is at -36 -
    // 37.5 = -73.5.
    EXPECT_NEAR(box.min.y, -36 - 1.25 * 30, 1.0);
    EXPECT_GT(box.max.y, 0);
    const QImage shown = Frame();
    bool ink = false;
    // Samples the box every two units, and both loops stop at the first ink found. This shows that
    // something is drawn there, not that the letters are right.
    for (double x = box.min.x; x < box.max.x && !ink; x += 2)
        for (double y = box.min.y; y < box.max.y && !ink; y += 2)
            ink = InkNear(shown, CVector(x, y, 0));
    EXPECT_TRUE(ink);
    app.Document()->SetModifiedFlag(false);
}

// Texts written by hand, of sizes 4 to 72 and several fills: each keeps
// its size and colour and stands on its baseline (y = 0 in the drawing).
TEST_F(CCadAppSvgTest, TextsKeepTheirSizeColourAndBaseline) {
    // The letters are spaced so that a window one size wide, starting at x, does not reach the
    // next one: the 36 high letter ends by 86 and the next starts at 100.
    const struct {
        double x, size;
        unsigned fill; // 0xRRGGBB as written
    } cases[] = {
        {0, 4, 0x000000}, {10, 8, 0xC01010}, {25, 16, 0x1060C0}, {50, 36, 0x108020}, {100, 72, 0x602080}};
    std::string svg = "<svg data-orvocad-origin=\"0 0\">";
    for (const auto& c : cases) {
        // Room for the hash sign, six digits and the closing zero. The %06X pads with zeros, so
        // black becomes #000000.
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%06X", c.fill);
        svg += "<text x=\"" + std::to_string(c.x) + "\" y=\"0\" font-size=\"" + std::to_string(c.size) +
               "\" font-family=\"Arial\" fill=\"" + fill + "\">H</text>";
    }
    svg += "</svg>";
    StartApp();
    ImportSvg(WriteTestFile("sizes.svg", svg));
    // Also guards the loop below, which takes figure i to be case i.
    ASSERT_EQ(Count(), int(std::size(cases)));
    // The zoom must come before the frames and before any use of At, since both depend on the
    // view's scale.
    ASSERT_TRUE(Commands().Run(kIdViewZoomToFit));
    const QImage shown = Frame();
    // The same view without figures; ink is later found as the difference from it, so grid or axes
    // in the background do not count.
    const QImage empty = FrameWithoutFigures();
    const CPoint origin = At(CVector(0, 0, 0));
    // Holds pixels per 100 drawing units, hence the divisions by 100 below. The check that follows
    // asks for more than one pixel per unit, so that the small letters can be measured.
    const double perUnit = At(CVector(100, 0, 0)).x - origin.x;
    ASSERT_GT(perUnit, 100);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto* text = dynamic_cast<CTextCad*>(Figure(int(i)));
        ASSERT_NE(text, nullptr);
        std::string content;
        CharFormat format;
        text->GetExportContent(content, format);
        // The format keeps the height as 4.4 times the SVG size: size 36 is stored as about 158.4.
        EXPECT_NEAR(format.yHeight / 4.4, c.size, 0.15) << c.size;
        // The text format keeps red in the lowest byte, so red and blue change places: 0x1060C0
        // becomes 0xC06010.
        const unsigned bgr = ((c.fill & 0xFF) << 16) | (c.fill & 0xFF00) | (c.fill >> 16);
        EXPECT_EQ(format.crTextColor & 0xFFFFFF, bgr) << c.size;
        // The capital's ink: from the baseline up 0.688 of the size.
        const int left = At(CVector(c.x, 0, 0)).x, right = At(CVector(c.x + c.size, 0, 0)).x;
        // Both limits start outside the image, so the first ink pixel sets them. If none is found,
        // bottom stays -1 and the baseline check fails.
        int top = shown.height(), bottom = -1;
        bool coloured = false;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = std::max(0, left); x <= right && x < shown.width(); ++x) {
                // A pixel counts as ink only when its three channels together differ by at least
                // 120, which leaves out the faint rims of smoothed letters.
                const QRgb p = shown.pixel(x, y), q = empty.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                        std::abs(qBlue(p) - qBlue(q)) <
                    120)
                    continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                coloured = coloured || (std::abs(qRed(p) - int(c.fill >> 16)) <= 8 &&
                                        std::abs(qGreen(p) - int((c.fill >> 8) & 0xFF)) <= 8 &&
                                        std::abs(qBlue(p) - int(c.fill & 0xFF)) <= 8);
            }
        // Two percent of the letter's size in pixels, plus 1.5 for rounding. With 400 pixels per
        // 100 units, size 72 may be off by 5.76 + 1.5 = 7.26 pixels.
        const double tolerance = 0.02 * c.size * perUnit / 100 + 1.5;
        // bottom is the last row with ink, so the baseline is the row edge just below it. The same
        // + 1 makes the height count both end rows.
        EXPECT_NEAR(bottom + 1, origin.y, tolerance) << "baseline of size " << c.size;
        // Laid out, the line starts where the SVG puts it.
        ExportTextItem item;
        ASSERT_TRUE(GetExportText(*text, item)) << c.size;
        ASSERT_EQ(item.baselines.size(), 1u) << c.size;
        EXPECT_NEAR(item.baselines[0].x, c.x, 0.01) << c.size;
        EXPECT_NEAR(item.baselines[0].y, 0, 0.01) << c.size;
        EXPECT_NEAR(bottom + 1 - top, 0.688 * c.size * perUnit / 100, tolerance) << "size " << c.size;
        // Strokes of the smaller letters can be too thin to hold one pixel of the full colour, so
        // sizes 4 and 8 are checked by their format alone.
        if (c.size >= 16) {
            EXPECT_TRUE(coloured) << c.size;
        }
    }
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppSvgTest, TheParsersCommandNoticeEndsTheTextBeingTyped) {
    StartApp();
    ASSERT_TRUE(Commands().Run(kIdDrawText));
    // Dragging with the text tool creates the figure and opens its editor at once, so typing can
    // follow without another click.
    DragOnView(View()->viewport(), CPoint{100, 100}, CPoint{300, 180});
    ASSERT_EQ(Count(), 1);
    auto* text = dynamic_cast<CTextCad*>(Figure(0));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->IsEditing());
    QTest::keyClicks(View()->TextEditorHostOf()->EditorWidget(), "Hello");

    // The view hears the parser as any observer of a subject does.
    CSubject parser;
    // The subject is local to the test while the view lives on, so the view has to be detached
    // before the test ends.
    parser.Attach(View());
    // Both strings are taken by value because the observer receives their addresses as untyped,
    // writable pointers. They live until the lambda returns, which also covers the events
    // processed after the notice.
    const auto notify = [&](std::string first, std::string second) {
        void* texts[2] = {&first, &second};
        parser.NotifyObservers(events::kParser, texts);
        QApplication::processEvents();
    };
    // The second text picks a tool by a word found within it, whatever its capitals. Alone it does
    // not end the typing.
    notify("", "draw a Spline");
    EXPECT_EQ(View()->GetTool(), ViewTool::Bezier);
    EXPECT_TRUE(text->IsEditing());
    // The first text, with its "Command:" start, closes the editor. What was typed must remain in
    // the figure.
    notify("Command: line", "");
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    EXPECT_EQ(View()->GetSubMode(), 12);
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(text->GetEditorText(), "Hello");
    // Circle is chosen although "line" stands last in the sentence, so the order in which the view
    // looks for the words decides, not their place in the text.
    notify("", "circle and line");
    EXPECT_EQ(View()->GetTool(), ViewTool::Circle) << "the last word sought wins";
    parser.Detach(View());
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppSvgTest, AnImportThatAddsNoFigureSaysSo) {
    StartApp();
    // The file is well formed and holds no element to draw, so the message differs from that of a
    // broken file and gives the file name without its folder.
    ImportSvg(WriteTestFile("empty.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>\n"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Nothing was imported from empty.svg.");
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    EXPECT_FALSE(app.Document()->IsModified());
}
