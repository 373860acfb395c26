// The drawing's text operations: texts made from numbers (frame sizes,
// attachments, styles, rotation, bad input), the DXF reader's texts, and the
// commands on selected or edited texts.

#include "drawing/CDraw.h"

#include "drawing/exchange/DxfImport.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/text_fixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

class CDrawTextTest : public TextFixture {
protected:
    // Gives null when the figure at this index is not a text, so callers check it before use.
    CTextCad* Text(int index) { return dynamic_cast<CTextCad*>(drawing.GetFigure(index)); }
    CTextCad* AddText(const std::string& content, double x0, double y0, double x1, double y1) {
        auto text = MakeText(x0, y0, x1, y1);
        text->SetText(dc.get(), content, 0);
        // The drawing takes ownership through AddFigure; the returned pointer is for looking at
        // the text only.
        CTextCad* raw = text.release();
        EXPECT_TRUE(drawing.AddFigure(raw));
        return raw;
    }
    CDraw drawing;
};

TEST_F(CDrawTextTest, FrameSizeAndPlaceFollowTheLinesHeightAndAttachment) {
    // The frame box relative to the insertion point (5, 7).
    const struct {
        const char* text;
        float height;
        // Counts from 1 at the top left, row by row, to 9 at the bottom right, naming the part of
        // the frame that sits on the insertion point. With 7 the frame grows right and up from it;
        // with 5 it spreads by half its size each way.
        int attachment;
        double minX, minY, maxX, maxY;
    } cases[] = {
        {"ab", 10, 7, 0, 0, 52, 17},               // longest 4 (two per character while longest)
        {"abcd\nab", 10, 7, 0, 0, 84, 34},         // the second line stays below 8
        {"ab\nabcdefghi", 10, 7, 0, 0, 140, 34},   // longest 15
        {"a\r\nb", 10, 7, 0, 0, 36, 34},           // carriage returns do not count
        {"", 10, 7, 0, 0, 28, 17},                 // one line of width 1
        {"ab", 0, 7, 0, 0, 13, 4.25},              // height 2.5
        {"ab", -3, 7, 0, 0, 13, 4.25},
        {"ab", 10, 1, 0, -17, 52, 0},              // insertion point top left
        {"ab", 10, 5, -26, -8.5, 26, 8.5},         // centred
        {"ab", 10, 9, -52, 0, 0, 17},              // bottom right
        {"ab", 10, 0, 0, 0, 52, 17},               // outside 1 to 9: as 7
        {"ab", 10, 10, 0, 0, 52, 17},
        {"ab", 10, -4, 0, 0, 52, 17},
    };
    for (const auto& c : cases) {
        // A new drawing for each row, so the undo name and last point checked below come from this
        // text.
        CDraw fresh;
        CFigure* made = fresh.CreateText(nullptr, CVector(5, 7, 0), c.text, c.height, "", 0, c.attachment);
        ASSERT_NE(made, nullptr) << c.text;
        const CAABB box = made->CalcBoundingBox();
        // Subtracting the insertion point makes the table independent of where the text stands.
        EXPECT_NEAR(box.min.x - 5, c.minX, 1e-4) << c.text << " " << c.attachment;
        EXPECT_NEAR(box.min.y - 7, c.minY, 1e-4) << c.text << " " << c.attachment;
        EXPECT_NEAR(box.max.x - 5, c.maxX, 1e-4) << c.text << " " << c.attachment;
        EXPECT_NEAR(box.max.y - 7, c.maxY, 1e-4) << c.text << " " << c.attachment;
        EXPECT_EQ(fresh.m_undoNames.back(), "create");
        // Creating a text also makes its insertion point the drawing's last point.
        EXPECT_EQ(fresh.m_lastPoint.x, 5);
    }
}

TEST_F(CDrawTextTest, StylesGiveHeightAndFaceAndTheDeviceContextGivesContent) {
    drawing.DefineTextStyle("Notes", "Liberation Serif", 3.5f, 1.0f);
    drawing.DefineTextStyle("Plain", "Liberation Mono", 0.0f, 1.0f);
    drawing.DefineTextStyle("Bare", "", 0.0f, 1.0f);
    const struct {
        const char* style;
        float height;
        const char* face; // empty: the new-text default stays
        // The character height is the text height times 4.4 plus 0.5, cut to a whole number: 3.5
        // gives 15.9 and so 15, 10 gives 44.5 and so 44.
        int twips;
        double width;
    } cases[] = {
        {"Notes", 10, "Liberation Serif", 15, 4 * 3.5 * 0.8 + 7}, // the style's height wins
        {"Plain", 10, "Liberation Mono", 44, 52},                 // height 0 keeps the argument
        {"Bare", 10, "Bare", 44, 52},                             // no font: the style's name
        {"Courier New", 10, "Courier New", 44, 52},               // no such style: a face
        {"notes", 10, "notes", 44, 52},                           // names compare with case
        {"", 0, "Segoe UI", 11, 13},                              // 2.5 x 4.4 + 0.5 = 11.5
    };
    for (const auto& c : cases) {
        CFigure* made = drawing.CreateText(dc.get(), CVector(0, 0, 0), "ab", c.height, c.style, 0, 7);
        ASSERT_NE(made, nullptr) << c.style;
        auto* text = static_cast<CTextCad*>(made);
        std::string face;
        int height = 0;
        // QueryFormat takes null for the values the caller does not want.
        ASSERT_TRUE(text->QueryFormat(face, &height, nullptr, nullptr)) << c.style;
        EXPECT_EQ(face, c.face) << c.style;
        EXPECT_EQ(height, c.twips) << c.style;
        // With a device context the content is loaded at once, and loading it must not leave the
        // text in edit mode.
        EXPECT_EQ(text->GetEditorText(), "ab");
        EXPECT_FALSE(text->IsEditing());
        const CAABB box = text->CalcBoundingBox();
        EXPECT_NEAR(box.max.x - box.min.x, c.width, 1e-4) << c.style;
    }
    // Without a device context the new text keeps its content as a text read
    // from a drawing file does, until it is shown.
    auto* bare = static_cast<CTextCad*>(drawing.CreateText(nullptr, CVector(0, 0, 0), "ab", 10, "Notes", 0, 7));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->HasRichContent());
    EXPECT_TRUE(bare->HasPendingContent());
    std::string chars;
    CharFormat format;
    // Export has to work from the pending content too, otherwise a text that was never shown would
    // be saved without its characters or format.
    bare->GetExportContent(chars, format);
    EXPECT_EQ(chars, "ab");
    EXPECT_EQ(format.Face(), "Liberation Serif");
    EXPECT_EQ(format.yHeight, 15);
}

TEST_F(CDrawTextTest, AnAngleTurnsTheTextAboutTheInsertionPoint) {
    const struct {
        // The 0.0000005 row is an angle close enough to zero to come out as unturned, and -90 is
        // expected as 270 because the test compares in the range from 0 up to 360.
        float degrees;
        double expected;
    } cases[] = {{30, 30}, {0.0000005f, 0}, {-90, 270}, {0, 0}};
    for (const auto& c : cases) {
        auto* text = static_cast<CTextCad*>(drawing.CreateText(nullptr, CVector(10, 20, 0), "ab", 10, "", c.degrees, 7));
        ASSERT_NE(text, nullptr);
        CVector corner;
        double angle = 0;
        ASSERT_TRUE(text->GetExportCorner(corner, angle));
        double degrees = angle * 180 / 3.141592653589793;
        // The small margin keeps a rounding error just below zero from turning into almost 360,
        // which would fail the rows that expect 0.
        if (degrees < -1e-9) degrees += 360;
        EXPECT_NEAR(degrees, c.expected, 1e-3) << c.degrees;
        // Attachment 7 puts the lower left corner on the insertion point, and the text turns about
        // that point, so the corner stays at (10, 20) for every angle.
        EXPECT_NEAR(corner.x, 10, 1e-3) << c.degrees;
        EXPECT_NEAR(corner.y, 20, 1e-3) << c.degrees;
    }
}

TEST_F(CDrawTextTest, NumbersThatAreNotFiniteAddNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad coordinate is enough for the point to be refused; the other two are valid.
    const CVector bad(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    drawing.m_lastPoint = CVector(1, 2, 3);
    EXPECT_EQ(drawing.CreateText(dc.get(), bad, "a", 10, "", 0, 7), nullptr);
    EXPECT_EQ(drawing.CreateText(dc.get(), CVector(0, 0, 0), "a", inf, "", 0, 7), nullptr);
    EXPECT_EQ(drawing.CreateText(dc.get(), CVector(0, 0, 0), "a", nan, "", 0, 7), nullptr);
    EXPECT_EQ(drawing.CreateText(dc.get(), CVector(0, 0, 0), "a", 10, "", nan, 7), nullptr);
    // Huge but finite, so it is accepted. This is the one figure and the one undo entry counted
    // below, which also shows that the refused calls left no entry behind.
    EXPECT_EQ(drawing.CreateText(dc.get(), CVector(0, 0, 1e300), "a", 10, "", 0, 7)->GetClassName(), "CTextCad");
    EXPECT_EQ(drawing.GetFigureCount(), 1);
    EXPECT_EQ(drawing.m_undoNames.size(), 1u);
}

TEST_F(CDrawTextTest, TheDxfReaderMakesTextsThroughTheDrawing) {
    // DXF is read as pairs of lines, a group code and its value. The style Title has height 5
    // (code 40) and a font file (code 3). The TEXT stands at (1, 2), asks for height 10 and names
    // that style (code 7). The MTEXT has attachment 5 (code 71), and its \P is a paragraph break.
    const std::string dxf =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n100\nAcDbSymbolTableRecord\n100\n"
        "AcDbTextStyleTableRecord\n2\nTitle\n40\n5\n41\n1\n3\nLiberation Serif.ttf\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nTEXT\n8\n0\n100\nAcDbEntity\n100\nAcDbText\n10\n1\n20\n2\n30\n0\n40\n10\n1\nab\n7\nTitle\n"
        "0\nMTEXT\n8\n0\n100\nAcDbEntity\n100\nAcDbMText\n10\n0\n20\n0\n30\n0\n40\n10\n71\n5\n1\nab\\Pcd\n"
        "0\nENDSEC\n";
    std::string messages;
    ImportDxf(drawing, dc.get(), dxf, false, messages);
    ASSERT_EQ(drawing.GetFigureCount(), 2) << messages;
    CTextCad* title = Text(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetEditorText(), "ab");
    std::string face;
    int height = 0;
    ASSERT_TRUE(title->QueryFormat(face, &height, nullptr, nullptr));
    // The style names a font file, and the face is that name without its .ttf ending.
    EXPECT_EQ(face, "Liberation Serif");
    EXPECT_EQ(height, 22); // the style's 5 units
    // The TEXT carries no attachment, and its frame starts at the insertion point as with 7.
    const CAABB box = title->CalcBoundingBox();
    EXPECT_NEAR(box.min.x, 1, 1e-4);
    EXPECT_NEAR(box.min.y, 2, 1e-4);
    CTextCad* note = Text(1);
    ASSERT_NE(note, nullptr);
    // The paragraph break arrives in the editor as a carriage return and line feed.
    EXPECT_EQ(note->GetEditorText(), "ab\r\ncd");
    const CAABB centred = note->CalcBoundingBox();
    // A frame centred on the insertion point (0, 0) has opposite edges that add up to zero.
    EXPECT_NEAR(centred.min.x + centred.max.x, 0, 1e-4) << "attachment 5 centres the frame";
    EXPECT_NEAR(centred.min.y + centred.max.y, 0, 1e-4);
}

TEST_F(CDrawTextTest, ConvertTextToCurvesReplacesTextsByOutlinesAsOneUndoStep) {
    CTextCad* word = AddText("Io", 0, 0, 2000, 600);
    CTextCad* blank = AddText("   ", 0, 1000, 2000, 1600);
    auto* line = new CRectangle();
    // Built by the same button down and up calls that drawing a rectangle uses, then given its
    // outline before the drawing takes it over.
    line->OnCreateButtonDown(CVector(0, -100, 0));
    line->OnCreateButtonUp(CVector(100, -200, 0));
    line->RebuildOutline();
    ASSERT_TRUE(drawing.AddFigure(line));
    drawing.SelectFigures({word, blank, line}, dc.get());
    // Read after the figures are added and selected, so the comparison after Undo covers the
    // conversion alone.
    const std::size_t entries = drawing.m_undoNames.size();

    // The result counts the texts converted, not the lines made: "Io" counts once although it
    // yields two.
    EXPECT_EQ(drawing.ConvertTextToCurves(dc.get()), 1);
    // The blank text and the rectangle stay; "I" and "o" become two lines.
    ASSERT_EQ(drawing.GetFigureCount(), 4);
    // The converted text leaves its place at the front, so the two kept figures move up and the
    // new outlines follow at the end.
    EXPECT_EQ(drawing.GetFigure(0), blank);
    EXPECT_EQ(drawing.GetFigure(1), line);
    EXPECT_EQ(drawing.GetFigure(2)->GetClassName(), "CLine");
    EXPECT_EQ(drawing.GetFigure(3)->GetClassName(), "CLine");
    EXPECT_EQ(drawing.GetFigure(3)->GetOutlinePolylines().size(), 2u) << "the o has a counter";

    drawing.Undo();
    ASSERT_EQ(drawing.GetFigureCount(), 3);
    EXPECT_EQ(drawing.m_undoNames.size(), entries);
    // Searched by content and not by index or old pointer, so the check does not depend on where
    // Undo puts the text or on it being the same object.
    int texts = 0;
    for (int i = 0; i < 3; ++i)
        if (CTextCad* text = Text(i); text != nullptr && text->GetEditorText() == "Io") ++texts;
    EXPECT_EQ(texts, 1) << "one Undo brings the text back";
    drawing.SelectFigures({}, dc.get());
    EXPECT_EQ(drawing.ConvertTextToCurves(dc.get()), 0);
}

TEST_F(CDrawTextTest, FontAlignmentAndKeysGoToTheSelectedElseTheEditedText) {
    CTextCad* edited = AddText("edited", 0, 0, 1000, 300);
    CTextCad* other = AddText("other", 0, 1000, 1000, 1300);
    // A starting pair that no command here answers with, so an untouched result can be recognised.
    CPoint result{7, 7};
    CharFormat bold;
    // The mask names the fields that take part, so applying this format changes boldness and
    // leaves face and height alone.
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    drawing.ApplyFontToText(result, dc.get(), LOGFONT{}, 0, bold);
    EXPECT_EQ(result.x, 7) << "no text selected or edited: the pair stays";

    edited->beginEdit();
    ASSERT_TRUE(edited->IsEditing());
    // The edited text is aligned, as the next query shows, although the call returns false; the
    // return value speaks for selected texts.
    EXPECT_FALSE(drawing.SetTextAlignment("center")) << "only the edited text";
    int alignment = 0;
    std::string face;
    edited->QueryFormat(face, nullptr, nullptr, &alignment);
    EXPECT_EQ(alignment, PFA_CENTER);
    drawing.ApplyFontToText(result, dc.get(), LOGFONT{}, 0, bold);
    // The pair tells which kind of text was reached: x is 1 for one being edited and 0 for a
    // selected one that is not.
    EXPECT_EQ(result.x, 1);
    EXPECT_EQ(result.y, 0);

    // From here a text is selected, and it takes precedence over the one put into edit mode above.
    drawing.SelectFigures({other}, dc.get());
    drawing.ApplyFontToText(result, dc.get(), LOGFONT{}, 0, bold);
    EXPECT_EQ(result.x, 0) << "the selected text, not being edited";
    int effects = 0;
    other->QueryFormat(face, nullptr, &effects, nullptr);
    EXPECT_EQ(effects & CFE_BOLD, int(CFE_BOLD));
    CharFormat start;
    drawing.GetTextCharFormat(start);
    EXPECT_EQ(start.dwEffects & CFE_BOLD, CFE_BOLD) << "the dialog starts from the selected text";

    // The selection's stroke colour reaches the text's characters.
    drawing.SetSelectionStrokeAndFill(dc.get(), 0x0000FF, 0x00FF00);
    std::string chars;
    CharFormat coloured;
    other->GetExportContent(chars, coloured);
    // The mask keeps the three colour bytes. The value matches the stroke colour and not the fill,
    // so the two arguments are not mixed up.
    EXPECT_EQ(coloured.crTextColor & 0xFFFFFFu, 0x0000FFu);

    // Keys find no highlighted text: only the command answers.
    result = CPoint{3, 3};
    drawing.SendTextCommand(result, dc.get(), "selStop");
    // With no highlighted text the command answers -10 in both fields, while the three key calls
    // below leave the pair as it was.
    EXPECT_EQ(result.x, -10);
    EXPECT_EQ(result.y, -10);
    result = CPoint{3, 3};
    drawing.TextCharacter(result, dc.get(), 'a');
    drawing.TextBackspace(result, dc.get());
    drawing.TextNewLine(result, dc.get());
    EXPECT_EQ(result.x, 3);
    // The highlight mark, not the selection, decides which text receives keys and commands: this
    // text was already selected when the command answered -10.
    other->MarkHighlighted();
    drawing.SendTextCommand(result, dc.get(), "selStop");
    EXPECT_EQ(result.x, 0) << "the highlighted text's hook answers";
}

TEST_F(CDrawTextTest, SelectEndsTheEditOfTheLastTextAndDoubleClickStartsOne) {
    CTextCad* text = AddText("words", 0, 0, 1000, 300);
    text->beginEdit();
    ASSERT_TRUE(text->IsEditing());
    // Puts the caret behind the last character, so the insertion is appended and nothing is
    // replaced.
    Doc().SetSel(-1, -1);
    Doc().ReplaceSel(" more");
    // Finishing is what ends the edit: it takes the typed characters over into the text before
    // edit mode is left.
    drawing.FinishPendingWork(dc.get());
    EXPECT_FALSE(text->IsEditing());
    EXPECT_EQ(text->GetEditorText(), "words more") << "the edit is committed";

    // The middle of the 1000 by 300 frame, so the click surely hits the text.
    drawing.OnDoubleClick(CVector(500, 150, 0));
    EXPECT_TRUE(text->IsEditing());
    EXPECT_TRUE(drawing.m_lastHit);
    // Ends this edit as well, otherwise the locked-layer check below would find the text still
    // being edited.
    drawing.FinishPendingWork(dc.get());

    // A copy of the record; the lock takes effect on the figure through SetLayer.
    LayerRecord locked = text->GetLayerRecord();
    locked.locked = true;
    text->SetLayer(locked);
    drawing.OnDoubleClick(CVector(500, 150, 0));
    EXPECT_FALSE(text->IsEditing()) << "not on a locked layer";
    // Far outside the frame, so there is no text under the click to open.
    drawing.OnDoubleClick(CVector(-5000, -5000, 0));
    EXPECT_FALSE(text->IsEditing());
}

} // namespace
