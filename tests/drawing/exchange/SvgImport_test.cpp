// SVG files read into a drawing: where the root puts the shapes, layers,
// blocks, every shape element and its style, round trips through the export,
// a file in another editor's style, the undo step and input that must not
// hurt.

#include "drawing/exchange/SvgImport.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/gdi/gdi_types.h"
#include "platform/heap_trim.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs ImportSvg with a null second argument and returns its count. The count is of top-level
// figures, so a block with three children adds one. Without a message argument the text goes to a
// local string and is dropped.
int Import(CDraw& drawing, const std::string& text, std::string* message = nullptr) {
    std::string ignored;
    return ImportSvg(drawing, nullptr, text, message != nullptr ? *message : ignored);
}

// The default root has neither viewBox nor height, so the import flips y about zero: a shape at y
// 2 in the text is expected at y -2 in the drawing.
std::string Svg(const std::string& body, const std::string& root = "<svg>") { return root + body + "</svg>"; }

// Snaps a value to the nearest multiple of the tolerance and prints three decimals, so results can
// be compared as text. With a tolerance of 0.001, 236.99996 gives 237.000.
std::string Round(double v, double tolerance) {
    const double r = std::round(v / tolerance) * tolerance;
    char text[64];
    // A tiny negative value rounds to minus zero, which would print as -0.000 and fail against
    // 0.000. Minus zero compares equal to 0, so plain 0.0 is printed for it.
    std::snprintf(text, sizeof text, "%.3f", r == 0 ? 0.0 : r);
    return text;
}

// Class, box and layer of every figure, one line each.
std::vector<std::string> Shapes(CDraw& drawing, double tolerance) {
    std::vector<std::string> shapes;
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        CFigure* figure = drawing.GetFigure(i);
        const CAABB box = figure->GetBoundingBox();
        shapes.push_back(figure->GetClassName() + " " + Round(box.min.x, tolerance) + "," +
                         Round(box.min.y, tolerance) + " " + Round(box.max.x, tolerance) + "," +
                         Round(box.max.y, tolerance) + " @" + figure->GetLayerRef().name);
    }
    return shapes;
}

// The same classes, layers and boxes within the tolerance.
void ExpectSameShapes(CDraw& got, CDraw& want, double tolerance) {
    // A fatal assertion leaves this helper alone; the calling test goes on. Stopping here keeps
    // the loop from asking want for a figure it does not have.
    ASSERT_EQ(got.GetFigureCount(), want.GetFigureCount());
    for (int i = 0; i < got.GetFigureCount(); ++i) {
        CFigure* a = got.GetFigure(i);
        CFigure* b = want.GetFigure(i);
        // A rectangle is expected back as a CLine, because the import makes a closed CLine even
        // from a rect element.
        const std::string wantClass = b->GetClassName() == "CRectangle" ? "CLine" : b->GetClassName();
        EXPECT_EQ(a->GetClassName(), wantClass) << i;
        EXPECT_EQ(a->GetLayerRef().name, b->GetLayerRef().name) << i;
        const CAABB p = a->GetBoundingBox(), q = b->GetBoundingBox();
        EXPECT_NEAR(p.min.x, q.min.x, tolerance) << i << " " << wantClass;
        EXPECT_NEAR(p.min.y, q.min.y, tolerance) << i << " " << wantClass;
        EXPECT_NEAR(p.max.x, q.max.x, tolerance) << i << " " << wantClass;
        EXPECT_NEAR(p.max.y, q.max.y, tolerance) << i << " " << wantClass;
    }
}

// The first outline's points, "x,y" each.
std::string Points(CFigure* figure) {
    // Null and a figure without outlines become words that match no coordinates, so a case that
    // made nothing fails its comparison instead of dereferencing null.
    if (figure == nullptr) return "none";
    const OutlinePolylines outlines = figure->GetOutlinePolylines();
    if (outlines.empty()) return "empty";
    std::string out;
    for (const CVector& p : outlines[0])
        out += (out.empty() ? "" : " ") + Round(p.x, 1e-6) + "," + Round(p.y, 1e-6);
    return out;
}

const LayerRecord* FindLayer(const CDraw& drawing, const std::string& name) {
    for (const LayerRecord& layer : drawing.m_layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

CFigure* Last(CDraw& drawing) { return LastSvgFigure(drawing); }

} // namespace

// Reads one line, from 0,0 to 100,50, under different roots. An svg root maps y to height minus y:
// with a viewBox height of 50 the ends land on y 50 and 0. An origin of 10 20 replaces that
// offset, giving x + 10 and 20 - y, so the second end is 110,-30.
TEST(SvgImport, TheRootMapsUserUnitsToTheDrawing) {
    const struct {
        // The viewBox counts before the height: 1122 - 50 = 1072. A plain height of 80 serves when
        // there is no viewBox. A transform on the root has no effect, and an origin of one number
        // or a viewBox of three is treated as absent, which leaves the flip about zero.
        const char* root;
        const char* points;
    } cases[] = {
        {"<svg viewBox=\"0 0 100 50\">", "0.000,50.000 100.000,0.000"},
        {"<svg viewBox=\"0 0 100 50\" data-orvocad-origin=\"10 20\">", "10.000,20.000 110.000,-30.000"},
        {"<svg width=\"210mm\" height=\"297mm\" viewBox=\"0 0 793 1122\">", "0.000,1122.000 100.000,1072.000"},
        {"<svg height=\"80\">", "0.000,80.000 100.000,30.000"},
        {"<svg width=\"30\" transform=\"scale(5)\">", "0.000,0.000 100.000,-50.000"},
        {"<svg data-orvocad-origin=\"7\" viewBox=\"1 2 3\">", "0.000,0.000 100.000,-50.000"},
        {"<doc>", "0.000,0.000 100.000,50.000"}, // not svg: no flip
    };
    for (const auto& c : cases) {
        CDraw drawing;
        const std::string root = c.root;
        const std::string close = root.rfind("<doc", 0) == 0 ? "</doc>" : "</svg>";
        EXPECT_EQ(Import(drawing, root + "<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"50\" stroke=\"black\"/>" + close), 1)
            << c.root;
        EXPECT_EQ(Points(Last(drawing)), c.points) << c.root;
    }
}

TEST(SvgImport, LayerGroupsBecomeLayersAndTheCurrentLayerComesBack) {
    CDraw drawing;
    const std::string before = drawing.GetCurrentLayer();
    const std::string text = Svg(
        "<g inkscape:groupmode=\"layer\" inkscape:label=\"A\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/></g>"
        "<g inkscape:groupmode=\"layer\" id=\"B\" style=\"fill:red; display : NONE\">"
        "<rect x=\"10\" y=\"0\" width=\"5\" height=\"5\"/>"
        "<g inkscape:groupmode=\"layer\"><rect x=\"20\" y=\"0\" width=\"5\" height=\"5\"/></g>"
        "<rect x=\"30\" y=\"0\" width=\"5\" height=\"5\"/></g>"
        "<rect x=\"40\" y=\"0\" width=\"5\" height=\"5\"/>");
    EXPECT_EQ(Import(drawing, text), 5);
    // In file order: the first group takes its label, the second falls back to its id, and the
    // nested one with neither is called Layer. Once that closes, the next rectangle is on B again,
    // and the last, outside the groups, is on the layer current before the import.
    const std::vector<std::string> layers = {"A", "B", "Layer", "B", before};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(drawing.GetFigure(i)->GetLayerRef().name, layers[static_cast<std::size_t>(i)]) << i;
    ASSERT_NE(FindLayer(drawing, "B"), nullptr);
    // The style is written with blanks and capitals and still hides the layer. Its rectangles are
    // imported all the same and count towards the five, whereas a plain group with display none
    // gives no figures.
    EXPECT_TRUE(FindLayer(drawing, "B")->hidden);
    EXPECT_FALSE(FindLayer(drawing, "A")->hidden);
    EXPECT_EQ(drawing.GetCurrentLayer(), before);

    // Also after an error inside a layer.
    CDraw broken;
    std::string message;
    // Group and root are left open, so the text ends while the parser waits for more. The
    // rectangle read so far stays, and the earlier current layer must come back although no end
    // tag was met.
    Import(broken, "<svg><g inkscape:groupmode=\"layer\" inkscape:label=\"C\"><rect width=\"1\" height=\"1\"/>",
           &message);
    // The name in before was taken from the other drawing, so this rests on two new drawings
    // starting on the same current layer.
    EXPECT_EQ(broken.GetCurrentLayer(), before);
    EXPECT_EQ(message, "SVG: syntax error, unexpected $end, expecting START_TAG or END_TAG or TEXT");
    EXPECT_EQ(broken.GetFigureCount(), 1);
}

// A group with a class becomes a CLibS of that name, and its contents become children instead of
// figures of the drawing. Two figures come out: the door, and the rectangle from the group whose
// class is empty. The group with just a desc makes none.
TEST(SvgImport, ClassedGroupsBecomeBlocksFromTheInsideOut) {
    CDraw drawing;
    const std::string text = Svg("<g class=\"door\"><line x2=\"1\" stroke=\"red\"/><circle r=\"2\"/>"
                                 "<g class=\"knob\"><rect width=\"1\" height=\"1\"/></g></g>"
                                 "<g class=\"empty\"><desc>nothing</desc></g>"
                                 "<g class=\"\"><rect width=\"1\" height=\"1\"/></g>");
    EXPECT_EQ(Import(drawing, text), 2);
    auto* door = dynamic_cast<CLibS*>(drawing.GetFigure(0));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetName(), "door");
    ASSERT_EQ(door->ChildCount(), 3);
    auto* knob = dynamic_cast<CLibS*>(door->ChildAt(2));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetName(), "knob");
    EXPECT_EQ(knob->ChildCount(), 1);
    EXPECT_EQ(drawing.GetFigure(1)->GetClassName(), "CLine");
}

// The default root negates y: the rect at 1,2 sized 3 by 4 has corners 1,-2 and 4,-6, and its rx
// does not show in the outline. Incomplete pairs are dropped: the lone 7 leaves the polyline three
// points, and a polygon with one point makes nothing.
TEST(SvgImport, ShapeElementsMakeTheirFigures) {
    const struct {
        const char* body;
        int made;
        // A circle stays a CCercle while both axes scale alike, even mirrored and turned as in
        // scale(-3,3) rotate(20). Unequal scales such as 2,1 make a CBezier. An arc path becomes a
        // CCercle when open and unfilled; a fill or a closing Z makes it a CBezier.
        const char* firstClass;
        const char* points;
    } cases[] = {
        {"<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" rx=\"1\"/>", 1, "CLine",
         "1.000,-2.000 4.000,-2.000 4.000,-6.000 1.000,-6.000 1.000,-2.000"},
        {"<rect width=\"100%\" height=\"10\"/>", 0, "", ""},
        {"<rect width=\"0\" height=\"10\"/>", 0, "", ""},
        {"<polyline points=\"0,0 1,0 1,1 7\" stroke=\"blue\"/>", 1, "CLine", "0.000,0.000 1.000,0.000 1.000,-1.000"},
        {"<polygon points=\"0,0 1\"/>", 0, "", ""},
        {"<line x2=\"3\" fill=\"red\"/>", 0, "", ""}, // a line has no fill and, here, no stroke
        {"<circle cx=\"1\" cy=\"1\" r=\"5\" fill=\"none\"/>", 0, "", ""},
        {"<circle r=\"0\"/>", 0, "", ""},
        {"<ellipse rx=\"5\" ry=\"5\"/>", 1, "CCercle", nullptr},
        {"<ellipse rx=\"5\" ry=\"3\"/>", 1, "CBezier", nullptr},
        {"<g transform=\"scale(2)\"><circle r=\"5\"/></g>", 1, "CCercle", nullptr},
        {"<g transform=\"scale(2,1)\"><circle r=\"5\"/></g>", 1, "CBezier", nullptr},
        {"<g transform=\"scale(-3,3) rotate(20)\"><circle r=\"5\"/></g>", 1, "CCercle", nullptr},
        {"<path d=\"M 10 10 L 20 10 L 20 20 Z\"/>", 1, "CLine", "10.000,-10.000 20.000,-10.000 20.000,-20.000 10.000,-10.000"},
        {"<path d=\"M 0 0 L 10 10\" stroke=\"black\"/>", 1, "CLine", "0.000,0.000 10.000,-10.000"},
        {"<path d=\"M 0 0 C 0 10 10 10 10 0\" stroke=\"black\" fill=\"none\"/>", 1, "CBezier", nullptr},
        {"<path d=\"M 0 0 A 5 5 0 0 1 10 0\" stroke=\"black\" fill=\"none\"/>", 1, "CCercle", nullptr},
        {"<path d=\"M 0 0 A 5 5 0 0 1 10 0\" stroke=\"black\"/>", 1, "CBezier", nullptr},
        {"<path d=\"M 0 0 A 5 5 0 0 1 10 0 Z\" stroke=\"black\" fill=\"none\"/>", 1, "CBezier", nullptr},
        {"<path d=\"M 0 0 L 10\" stroke=\"black\"/>", 0, "", ""},
        {"<path d=\"M 0 0 X 5 5 L 10 10\" stroke=\"black\"/>", 1, "CLine", "0.000,0.000 10.000,-10.000"},
        {"<defs><rect width=\"1\" height=\"1\"/></defs><symbol><circle r=\"1\"/></symbol>"
         "<clipPath><rect width=\"1\" height=\"1\"/></clipPath><title><rect width=\"1\" height=\"1\"/></title>"
         "<g display=\"none\"><rect width=\"1\" height=\"1\"/></g><rect width=\"1\" height=\"1\" visibility=\"hidden\"/>",
         0, "", ""},
        {"<unknown><rect width=\"1\" height=\"1\"/></unknown>", 1, "CLine", nullptr},
    };
    // A broken path keeps what can be read. L 10 lacks its y, which leaves one point and no
    // figure; the unknown X is passed over with its numbers and the L after it still counts.
    // Children of an unknown element are read, those of defs, symbol, clipPath, title or a hidden
    // group are not.
    for (const auto& c : cases) {
        CDraw drawing;
        EXPECT_EQ(Import(drawing, Svg(c.body)), c.made) << c.body;
        if (c.made == 0) continue;
        EXPECT_EQ(drawing.GetFigure(0)->GetClassName(), c.firstClass) << c.body;
        if (c.points != nullptr) {
            EXPECT_EQ(Points(drawing.GetFigure(0)), c.points) << c.body;
        }
    }
}

TEST(SvgImport, CirclesKeepTheirScaleAndArcsTurnWithTheFlip) {
    CDraw drawing;
    Import(drawing, Svg("<g transform=\"scale(2)\"><circle cx=\"1\" cy=\"1\" r=\"5\"/></g>"
                        "<path d=\"M 0 0 A 5 5 0 0 1 10 0\" stroke=\"black\" fill=\"none\"/>"));
    ASSERT_EQ(drawing.GetFigureCount(), 2);
    // The group doubles centre and radius: 1,1 becomes 2,-2 after the flip, and a radius of 5
    // gives a box 2 x 5 x 2 = 20 wide.
    const CAABB circle = drawing.GetFigure(0)->GetBoundingBox();
    EXPECT_NEAR(circle.max.x - circle.min.x, 20, 1e-3);
    EXPECT_NEAR((circle.max.x + circle.min.x) / 2, 2, 1e-3);
    EXPECT_NEAR((circle.max.y + circle.min.y) / 2, -2, 1e-3);
    // The half circle above the x axis in the page lies below it in the drawing.
    const CAABB arc = drawing.GetFigure(1)->GetBoundingBox();
    // With sweep flag 1 the path runs from 0,0 by way of 5,-5 to 10,0 in page coordinates. The
    // flip takes its middle to 5,5, so the box covers y 0 to 5. An arc turned the wrong way would
    // cover y -5 to 0.
    EXPECT_NEAR(arc.min.x, 0, 1e-3);
    EXPECT_NEAR(arc.max.x, 10, 1e-3);
    EXPECT_NEAR(arc.min.y, 0, 1e-3);
    EXPECT_NEAR(arc.max.y, 5, 1e-3);
}

TEST(SvgImport, CompoundFilledPathsBecomeOneFigureWithHoles) {
    // A square of side 10 around one of side 6, both drawn the same way round. Under even-odd the
    // inner square is a hole; under nonzero it is filled too. The rule therefore has to come
    // through with the outlines.
    const std::string squares = "M 0 0 H 10 V 10 H 0 Z M 2 2 H 8 V 8 H 2 Z";
    const struct {
        std::string element;
        // Unfilled sub-paths become separate figures, hence 2 for the stroked squares. Filled
        // closed ones join in one figure, and the open line from 20,20 to 30,30 comes as a second
        // figure without fill.
        int made;
        bool mesh;
        // 0 is expected for evenodd, and 1 when the element names no rule, which in SVG means
        // nonzero. It is compared for the filled cases alone.
        std::uint32_t rule;
    } cases[] = {
        {"<path d=\"" + squares + "\" fill=\"#00ff00\" fill-rule=\"evenodd\"/>", 1, true, 0},
        {"<path d=\"" + squares + "\" fill=\"#00ff00\"/>", 1, true, 1},
        {"<path d=\"" + squares + "\" fill=\"none\" stroke=\"black\"/>", 2, false, 1},
        {"<path d=\"" + squares + " M 20 20 L 30 30\" fill=\"#00ff00\" stroke=\"black\"/>", 2, true, 1},
    };
    for (const auto& c : cases) {
        CDraw drawing;
        EXPECT_EQ(Import(drawing, Svg(c.element)), c.made) << c.element;
        if (drawing.GetFigureCount() == 0) continue;
        CFigure* first = drawing.GetFigure(0);
        const CFigure::ExportStyle style = first->GetExportStyle();
        if (c.mesh) {
            EXPECT_EQ(first->GetOutlinePolylines().size(), 2u) << c.element;
            EXPECT_TRUE(style.filled);
            EXPECT_EQ(style.fill, 0x00FF00u);
            EXPECT_EQ(style.fillRule, c.rule) << c.element;
        } else {
            EXPECT_FALSE(style.filled);
        }
        if (c.made == 2 && c.mesh) {
            EXPECT_FALSE(drawing.GetFigure(1)->GetExportStyle().filled);
        }
    }
}

TEST(SvgImport, StylesReachTheFigures) {
    const struct {
        const char* body;
        bool filled;
        // Colours have blue in the high byte and red in the low one: #F00 is expected as 0x0000FF
        // and blue as 0xFF0000. The checks mask off the byte above them.
        std::uint32_t fill;
        // Without a stroke the outline takes the fill's colour and is switched off, so an
        // unstroked rectangle filled blue expects 0xFF0000 here and outlined false.
        std::uint32_t stroke;
        // Stroke width times scale: 0.5 x 4 = 2 gives a geometric pen 2 wide, while 0.3 x 4 = 1.2
        // keeps the pen style of a new CLine. A non-scaling stroke of width 9 keeps it too.
        int penWidth;   // 0: the creation's pen
        bool outlined;
        // Opacity multiplies down the tree: a group at 0.5 around a rectangle at 0.5 gives 0.25.
        double opacity;
    } cases[] = {
        // No style: filled black, the outline in the fill colour.
        {"<rect width=\"2\" height=\"2\"/>", true, 0, 0, 0, false, 1.0},
        {"<rect width=\"2\" height=\"2\" fill=\"#F00\" stroke=\"blue\" stroke-width=\"3\"/>", true, 0x0000FF,
         0xFF0000, 3, true, 1.0},
        {"<g transform=\"scale(4)\"><rect width=\"2\" height=\"2\" stroke=\"blue\" stroke-width=\"0.5\"/></g>",
         true, 0, 0xFF0000, 2, true, 1.0},
        {"<g transform=\"scale(4)\"><rect width=\"2\" height=\"2\" stroke=\"blue\" stroke-width=\"0.3\"/></g>",
         true, 0, 0xFF0000, 0, true, 1.0},
        {"<rect width=\"2\" height=\"2\" stroke=\"blue\" stroke-width=\"9\" vector-effect=\"non-scaling-stroke\"/>",
         true, 0, 0xFF0000, 0, true, 1.0},
        {"<g opacity=\"0.5\"><rect width=\"2\" height=\"2\" opacity=\"0.5\"/></g>", true, 0, 0, 0, false, 0.25},
        {"<rect width=\"2\" height=\"2\" fill=\"red\" style=\"fill:red; fill:blue\"/>", true, 0xFF0000, 0xFF0000,
         0, false, 1.0},
        {"<rect width=\"2\" height=\"2\" fill=\"url(#g)\"/>", true, 0x808080, 0x808080, 0, false, 1.0},
        {"<polyline points=\"0,0 5,0 5,5\" fill=\"red\" stroke=\"lime\"/>", false, 0, 0x00FF00, 0, true, 1.0},
    };
    // Where a rectangle has both a fill attribute and a style, the style wins, and of its two fill
    // declarations the later one, blue. A fill given as a url reference becomes grey 0x808080, and
    // an open polyline gets no fill even when it names one.
    for (const auto& c : cases) {
        CDraw drawing;
        ASSERT_EQ(Import(drawing, Svg(c.body)), 1) << c.body;
        CFigure* figure = drawing.GetFigure(0);
        const CFigure::ExportStyle style = figure->GetExportStyle();
        EXPECT_EQ(style.filled, c.filled) << c.body;
        if (c.filled) {
            EXPECT_EQ(style.fill & 0xFFFFFF, c.fill) << c.body;
        }
        EXPECT_EQ(style.stroke & 0xFFFFFF, c.stroke) << c.body;
        if (c.penWidth != 0) {
            EXPECT_EQ(style.penWidth, c.penWidth) << c.body;
            EXPECT_EQ(style.penStyle, static_cast<std::uint32_t>(PS_GEOMETRIC)) << c.body;
        } else {
            EXPECT_EQ(style.penStyle, CLine().GetExportStyle().penStyle) << c.body;
        }
        EXPECT_EQ(dynamic_cast<CLine*>(figure)->GetOutlineOn(), c.outlined) << c.body;
        EXPECT_NEAR(style.opacity, c.opacity, 1e-6) << c.body;
    }
}

// A dash list comes in as the pen style whose dashes come nearest it, at
// the stroke's width and through the transforms.
TEST(SvgImport, DashesBecomeTheNearestLineStyle) {
    const struct {
        // Dashes are compared in pen widths. With no stroke-width the pen is 1 wide, so 3 3 is a
        // dot as it stands; 15,15 on a pen of 5 divides down to 3,3. A scale acts on dashes and
        // pen alike, so 9,3 stays a dash under scale(2).
        const char* attributes;
        std::uint32_t style; // the pen style's low four bits
    } cases[] = {
        {"stroke-dasharray=\"18,6\"", PS_DASH},
        {"stroke-dasharray=\"10 5\"", PS_DASH},
        {"stroke-dasharray=\"3 3\"", PS_DOT},
        {"stroke-dasharray=\"2\"", PS_DOT},
        {"stroke-dasharray=\"9,6,3,6\"", PS_DASHDOT},
        {"stroke-dasharray=\"9 3 3 3 3 3\"", PS_DASHDOTDOT},
        {"style=\"stroke-dasharray:12,4,2,4\"", PS_DASHDOT},
        // Dashes of the pen's widths: 5-unit dashes on a 5-unit pen are dots.
        {"stroke-width=\"5\" stroke-dasharray=\"15,15\"", PS_DOT},
        {"transform=\"scale(2)\" stroke-dasharray=\"9,3\"", PS_DASH},
        {"stroke-dasharray=\"none\"", PS_SOLID},
        {"stroke-dasharray=\"0 0\"", PS_SOLID},
        {"stroke-dasharray=\"4,-1\"", PS_SOLID},
    };
    // A single number serves as dash and gap, so 2 is read as 2,2. A list that adds up to zero or
    // holds a negative number leaves the line solid.
    for (const auto& c : cases) {
        CDraw drawing;
        const std::string body =
            std::string("<polyline points=\"0,0 50,0\" fill=\"none\" stroke=\"blue\" ") + c.attributes + "/>";
        ASSERT_EQ(Import(drawing, Svg(body)), 1) << body;
        CFigure* figure = drawing.GetFigure(0);
        EXPECT_EQ(figure->GetExportStyle().penStyle & PS_STYLE_MASK, c.style) << body;
        std::vector<double> dashes;
        figure->BuildDashPattern(dashes);
        EXPECT_EQ(dashes.empty(), c.style == PS_SOLID) << body;
    }
}

// An image inside defs is not counted, since nothing in defs is imported. A parse error comes
// first in the message, joined to the count by a semicolon. Empty text and text without a tag end
// without an error.
TEST(SvgImport, ImagesAndReferencesAreCountedInTheMessage) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<svg><image/><use/><use/></svg>", "3 image/use element(s) not imported"},
        {"<svg><image/><g>", "SVG: syntax error, unexpected $end, expecting START_TAG or END_TAG or TEXT; "
                             "1 image/use element(s) not imported"},
        {"<svg><defs><image/></defs></svg>", ""},
        {"", ""},
        {"garbage only", ""},
    };
    for (const auto& c : cases) {
        CDraw drawing;
        std::string message;
        Import(drawing, c.text, &message);
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST(SvgImport, OneUndoTakesTheWholeImportBack) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 0, 0)));
    const std::string text = Svg("<g inkscape:groupmode=\"layer\" inkscape:label=\"L\">"
                                 "<g class=\"b\"><rect width=\"1\" height=\"1\"/><rect width=\"2\" height=\"2\"/></g>"
                                 "<circle r=\"3\"/><path d=\"M0 0 C 1 1 2 1 3 0\" stroke=\"red\" fill=\"none\"/></g>");
    // The block, the circle and the curve make three. The block's two rectangles are its children,
    // so the drawing goes from 1 figure to 4.
    EXPECT_EQ(Import(drawing, text), 3);
    ASSERT_EQ(drawing.GetFigureCount(), 4);
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 1);
    EXPECT_NE(FindLayer(drawing, "L"), nullptr); // the layer stays
    drawing.Redo();
    ASSERT_EQ(drawing.GetFigureCount(), 4);
    EXPECT_EQ(drawing.GetFigure(1)->ChildCount(), 2);
    drawing.Undo();
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);
}

TEST(SvgImport, ALargeFileGivesWhatItsBytesGiveAndOneUndoTakesItBack) {
    // A file of several megabytes, whose freed buffers give their pages back
    // after the import: the figures are those of the same bytes read from
    // memory, and the import is still one undo step.
    std::string body = "<!-- " + std::string(kTrimAfterReadBytes, 'x') + " -->";
    for (int i = 0; i < 50; ++i)
        body += "<path d=\"M " + std::to_string(i) + " 0 c 1 2 3 4 5 3\" stroke=\"red\" fill=\"none\"/>"
                "<circle cx=\"" + std::to_string(i) + "\" cy=\"9\" r=\"2\"/>";
    const std::string text = Svg(body);
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("large.svg");
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the import opens the file. Binary mode keeps them equal to text.
    std::ofstream(path, std::ios::binary) << text;
    CDraw fromFile, fromBytes;
    std::string message;
    EXPECT_EQ(ImportSvgFile(&fromFile, nullptr, path, message), 100);
    EXPECT_EQ(message, "");
    EXPECT_EQ(Import(fromBytes, text), 100);
    ExpectSameShapes(fromFile, fromBytes, 1e-9);
    fromFile.Undo();
    EXPECT_EQ(fromFile.GetFigureCount(), 0);
}

TEST(SvgImport, EveryFigureKindComesBackFromTheExport) {
    CDraw source;
    LayerRecord walls;
    walls.name = "Walls";
    source.m_layers.push_back(walls);
    LayerRecord hidden;
    hidden.name = "Hidden";
    source.m_layers.push_back(hidden);
    source.AddFigure(new CLine(CVector(1, 2, 0), CVector(11.5, -3.25, 0)));
    source.MakeLayerCurrent("Walls");
    source.AddFigure(new CLine(std::vector<CVector>{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 5, 0)}));
    source.AddFigure(new CRectangle(CVector(20, 20, 0), CVector(30, 25, 0)));
    source.AddFigure(CCercle::FromCentreRadius(CVector(50, 50, 0), 5.0f).release());
    auto arc = std::make_unique<CCercle>();
    ASSERT_TRUE(MakeArcCurve(arc.get(), CVector(70, 70, 0), CVector(80, 70, 0), M_PI / 2));
    source.AddFigure(arc.release());
    CFigure* filled = source.AddPolyline({CVector(0, 30, 0), CVector(10, 30, 0), CVector(5, 40, 0)}, true);
    filled->SetFillColor(nullptr, 0x3366CC);
    filled->SetFillRule(0);
    source.MakeLayerCurrent("Hidden");
    source.AddFigure(CBezier::FromControlPoints(
                         3, {CVector(0, 100, 0), CVector(10, 120, 0), CVector(20, 90, 0), CVector(30, 110, 0)}, false,
                         nullptr)
                         .release());
    // child and inner are stack objects passed by address, while outer is made on the heap and
    // released to the drawing like the other figures.
    CLine child(CVector(-5, -5, 0), CVector(-1, -1, 0));
    CLibS inner("Inner");
    inner.AddChild(&child);
    auto outer = std::make_unique<CLibS>("Outer");
    outer->AddChild(&inner);
    source.AddFigure(outer.release());
    source.ToggleLayerHidden("Hidden");

    CDraw copy;
    std::string message;
    EXPECT_EQ(Import(copy, BuildSvg(source), &message), source.GetFigureCount());
    EXPECT_EQ(message, "");
    // Within what the export writes and what sampling a circle from another
    // start gives; a curve read back runs to its knots' 1.0001, so its box
    // ends a little short of the last control point.
    ExpectSameShapes(copy, source, 0.01);

    ASSERT_NE(FindLayer(copy, "Hidden"), nullptr);
    EXPECT_TRUE(FindLayer(copy, "Hidden")->hidden);
    EXPECT_FALSE(FindLayer(copy, "Walls")->hidden);
    // Index 5 is the filled triangle: line, open polyline, rectangle, circle and arc come before
    // it.
    const CFigure::ExportStyle style = copy.GetFigure(5)->GetExportStyle();
    EXPECT_TRUE(style.filled);
    EXPECT_EQ(style.fill & 0xFFFFFF, 0x3366CCu);
    EXPECT_EQ(style.fillRule, 0u);
    auto* block = dynamic_cast<CLibS*>(copy.GetFigure(copy.GetFigureCount() - 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetName(), "Outer");
    ASSERT_EQ(block->ChildCount(), 1);
    auto* nested = dynamic_cast<CLibS*>(block->ChildAt(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetName(), "Inner");
    EXPECT_EQ(nested->ChildCount(), 1);

    // Written again, the same shapes.
    CDraw again;
    Import(again, BuildSvg(copy));
    ExpectSameShapes(again, copy, 0.01);
}

TEST(SvgImport, AFileInAnotherEditorsStyleImports) {
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    CDraw drawing;
    const std::string before = drawing.GetCurrentLayer();
    std::string message;
    const int made = ImportSvgFile(&drawing, nullptr, data + "/svg/inkscape_plan.svg", message);
    EXPECT_EQ(message, "1 image/use element(s) not imported");
    EXPECT_EQ(made, 5);
    EXPECT_EQ(drawing.GetCurrentLayer(), before);
    ASSERT_NE(FindLayer(drawing, "Walls"), nullptr);
    ASSERT_NE(FindLayer(drawing, "Furniture"), nullptr);
    EXPECT_TRUE(FindLayer(drawing, "Furniture")->hidden);
    // The 210 x 297 mm page: the walls' rectangle is its top-left 100 x 50,
    // moved 10 right and 10 down by the layer's transform.
    ASSERT_GE(drawing.GetFigureCount(), 1);
    // x runs from 10 to 10 + 100 = 110. The page is 297 high, so the top edge at 10 becomes 287
    // and the bottom edge at 60 becomes 237.
    EXPECT_EQ(Shapes(drawing, 1e-3)[0], "CLine 10.000,237.000 110.000,287.000 @Walls");
    // The compound path with a hole, filled grey from its gradient.
    const CFigure::ExportStyle ring = drawing.GetFigure(1)->GetExportStyle();
    EXPECT_TRUE(ring.filled);
    EXPECT_EQ(ring.fill & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(ring.fillRule, 0u);
    EXPECT_EQ(drawing.GetFigure(1)->GetOutlinePolylines().size(), 2u);
    // The door swing: an arc; the table and chair: one block.
    EXPECT_EQ(drawing.GetFigure(2)->GetClassName(), "CCercle");
    EXPECT_EQ(drawing.GetFigure(3)->GetClassName(), "CCercle");
    auto* table = dynamic_cast<CLibS*>(drawing.GetFigure(4));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetName(), "table");
    EXPECT_EQ(table->GetLayerRef().name, "Furniture");
}

TEST(SvgImport, BadInputGivesAMessageAndKeepsWhatCameBefore) {
    CDraw source;
    source.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 0, 0)));
    source.AddFigure(CCercle::FromCentreRadius(CVector(5, 5, 0), 2.0f).release());
    const std::string whole = BuildSvg(source);
    // Before the root's start tag (and at its "<" alone, a stray "<") a cut
    // leaves a declaration, comment or text, which ends the document
    // without an error.
    const std::size_t root = whole.find("<svg ");
    // Cut at every byte: no crash, at most the figures of the whole file.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        CDraw drawing;
        std::string message;
        const int made = Import(drawing, whole.substr(0, cut), &message);
        ASSERT_LE(made, 2) << cut;
        // Both figures may be complete while the root's end tag is still cut off, so a message is
        // demanded just for cuts that lost a figure.
        if (made < 2 && cut > root + 1) {
            EXPECT_EQ(message.rfind("SVG: ", 0), 0u) << cut << ": " << message;
        }
    }
    std::string garbage;
    std::srand(7);
    for (int i = 0; i < 1 << 16; ++i)
        garbage += static_cast<char>(std::rand() & 0xFF);
    // 5000 groups are opened and not closed, each with a line in it. The nesting grows until the
    // parser's stack gives out, which it reports as memory exhausted.
    const std::string deep = [] {
        std::string text = "<svg>";
        for (int i = 0; i < 5000; ++i)
            text += "<g><line x2=\"1\" stroke=\"red\"/>";
        return text;
    }();
    // 1e999 is beyond a double; 1e308 fits but twice that does not, so relative steps overflow as
    // they add up. A scale of 0 folds shapes to a point, and 1e300 inside 1e300 overflows the
    // product. None of this is a syntax error, so the message stays empty.
    const struct {
        std::string text;
        const char* message; // null: any
    } cases[] = {
        {garbage, nullptr},
        {deep, "SVG: memory exhausted"},
        {Svg("<rect width=\"1e999\" height=\"5\"/><circle r=\"1e999\"/>"), ""},
        {Svg("<path d=\"M 0 0 A 1e308 1e308 0 0 1 1e308 1e308\" stroke=\"red\" fill=\"none\"/>"), ""},
        // Relative numbers that add up beyond the range.
        {Svg("<path d=\"M 0 0 v 1e308 v 1e308 h 1 q 1e308 1 1 1 a 5 5 0 0 1 1 1 Z m 1e308 0 m 1e308 0 l 1 1\" "
             "stroke=\"red\"/><path d=\"M 0 0 v 1e308 v 1e308 h 1 Z M 0 0 h 1 v 1 Z\"/>"),
         ""},
        {Svg("<g transform=\"scale(0)\"><circle r=\"5\"/><rect width=\"5\" height=\"5\"/>"
             "<path d=\"M0 0 C 1 1 2 2 3 3\" stroke=\"red\"/></g>"),
         ""},
        {Svg("<g transform=\"scale(1e300)\"><g transform=\"scale(1e300)\"><rect width=\"5\" height=\"5\"/>"
             "<path d=\"M0 0 H 10 V 10 Z M 1 1 H 2 V 2 Z\"/></g></g>"),
         ""},
    };
    for (const auto& c : cases) {
        CDraw drawing;
        std::string message;
        Import(drawing, c.text, &message);
        if (c.message != nullptr) {
            EXPECT_EQ(message, c.message);
        }
        for (int i = 0; i < drawing.GetFigureCount(); ++i) {
            const CAABB box = drawing.GetFigure(i)->GetBoundingBox();
            EXPECT_TRUE(std::isfinite(box.min.x) && std::isfinite(box.max.y)) << i;
        }
    }
    // The deep file kept the lines it read before the stacks ran out.
    CDraw drawing;
    EXPECT_GT(Import(drawing, deep), 1000);

    // A file that cannot be read.
    std::string message;
    // The drawing still holds the lines of the deep text. The 0 is what this call made, not the
    // number of figures in the drawing.
    EXPECT_EQ(ImportSvgFile(&drawing, nullptr, "/nonexistent/plan.svg", message), 0);
    EXPECT_EQ(message, "cannot read /nonexistent/plan.svg");
}
