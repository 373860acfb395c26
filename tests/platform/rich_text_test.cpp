/*
 * Drives a rich text document through its text, selection, formats, layout and snapshots. Format
 * calls act on the current selection or caret, so a test places it first and then reads or writes.
 * The mask in a format says which fields count, both when it is applied and when it is reported.
 * Snapshots carry text and formats into a second document, which has to answer as the first one
 * does.
 */
#include "platform/rich_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Moves the document's selection and leaves it there, so a test that needs another selection
// afterwards must set it again.
CharFormat FormatOf(RichTextDocument& doc, int start, int end) {
    doc.SetSel(start, end);
    CharFormat f;
    doc.GetSelectionCharFormat(f);
    return f;
}

TEST(RichText, ParagraphBreakIsOneCharacterEverywhere) {
    RichTextDocument doc;
    for (const char* text : {"ab\r\ncd", "ab\rcd", "ab\ncd"}) {
        doc.SetWindowText(text);
        // Two letters, one break and two letters make 5 positions, although the window text spells
        // the break as two characters and is 6 long. The selected text uses a bare \r instead.
        EXPECT_EQ(doc.GetTextLength(), 5) << text;
        EXPECT_EQ(doc.GetWindowText(), "ab\r\ncd");
        doc.SetSel(0, -1);
        EXPECT_EQ(doc.GetSelText(), "ab\rcd");
        // Position 2 is the break, so 4 is the "d" on the second line; lines count from 0.
        EXPECT_EQ(doc.LineFromChar(4), 1);
    }
    doc.SetWindowText("");
    EXPECT_EQ(doc.GetTextLength(), 0);
    EXPECT_EQ(doc.GetWindowText(), "");
}

TEST(RichText, SelectionRules) {
    RichTextDocument doc;
    doc.SetWindowText("Hello");
    int s = 0, e = 0;
    doc.SetSel(0, -1);
    doc.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 5);
    doc.SetSel(1, 3);
    doc.SetSel(-1, -1); // no selection, the caret where it ended
    doc.GetSel(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 3);
    // An end past the text is cut to its length, so "llo" is selected and its replacement turns
    // "Hello" into "Hey!".
    doc.SetSel(2, 99);
    doc.GetSel(s, e);
    EXPECT_EQ(e, 5);
    doc.ReplaceSel("y!");
    EXPECT_EQ(doc.GetWindowText(), "Hey!");
}

TEST(RichText, FormatsHonourTheMaskAndReportWhatVaries) {
    RichTextDocument doc;
    doc.SetWindowText("abcd");
    CharFormat f;
    f.dwMask = CFM_SIZE | CFM_BOLD | CFM_FACE;
    f.yHeight = 215;
    f.dwEffects = CFE_BOLD;
    f.SetFace("Segoe UI");
    doc.SetSel(0, 2);
    doc.SetSelectionCharFormat(f);
    const CharFormat first = FormatOf(doc, 0, 1);
    EXPECT_EQ(first.yHeight, 215);
    EXPECT_EQ(first.dwEffects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(first.Face(), "Segoe UI") << "the program's name, whatever face draws it";
    // The last character was outside the selection and still has the document's defaults.
    EXPECT_EQ(FormatOf(doc, 3, 4).yHeight, 200);
    EXPECT_EQ(FormatOf(doc, 3, 4).Face(), "Tahoma");
    const CharFormat mixed = FormatOf(doc, 0, 4);
    // Sizes 215 and 200 meet in this range, so the size bit is cleared and yHeight means nothing
    // here. The colour is the same throughout and keeps its bit.
    EXPECT_EQ(mixed.dwMask & CFM_SIZE, 0u);
    EXPECT_EQ(mixed.dwMask & CFM_COLOR, CFM_COLOR);
    // Offsets, colours with flag bytes and character sets are kept exactly.
    CharFormat g;
    g.dwMask = CFM_OFFSET | CFM_COLOR | CFM_CHARSET;
    g.yOffset = -37;
    g.crTextColor = 0x02123456;
    g.bCharSet = 238;
    doc.SetSel(3, 4);
    doc.SetSelectionCharFormat(g);
    const CharFormat last = FormatOf(doc, 3, 4);
    EXPECT_EQ(last.yOffset, -37);
    EXPECT_EQ(last.crTextColor, 0x02123456u);
    EXPECT_EQ(last.bCharSet, 238);
}

TEST(RichText, CaretFormatAppliesToWhatIsTypedNext) {
    RichTextDocument doc;
    doc.SetWindowText("ab");
    doc.SetSel(2, 2);
    CharFormat f;
    f.dwMask = CFM_COLOR;
    f.crTextColor = 0xFF;
    // With an empty selection the format is held at the caret and changes no existing character,
    // so "b" stays at colour 0 below.
    doc.SetSelectionCharFormat(f);
    doc.SetSel(2, 2); // the caret put where it is keeps the format
    doc.ReplaceSel("c");
    EXPECT_EQ(FormatOf(doc, 1, 2).crTextColor, 0u);
    EXPECT_EQ(FormatOf(doc, 2, 3).crTextColor, 0xFFu);
}

TEST(RichText, SnapshotIsLossless) {
    RichTextDocument doc;
    doc.SetWindowText("one\rtwo three");
    CharFormat f;
    f.dwMask = CFM_SIZE | CFM_OFFSET | CFM_ITALIC;
    f.yHeight = 215;
    f.yOffset = 11;
    f.dwEffects = CFE_ITALIC;
    // Positions 1 to 5 run across the break at 3, so the format starts and stops inside a word on
    // both sides of it.
    doc.SetSel(1, 6);
    doc.SetSelectionCharFormat(f);
    ParaFormat p;
    p.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT;
    p.wAlignment = PFA_CENTER;
    p.dxStartIndent = 123;
    // A caret is enough for a paragraph format: position 5 lies in the second paragraph, and
    // reading at 6 further down finds the same one.
    doc.SetSel(5, 5);
    doc.SetParaFormat(p);
    const std::string snapshot = doc.SaveSnapshot();

    RichTextDocument other;
    ASSERT_TRUE(other.LoadSnapshot(snapshot));
    EXPECT_EQ(other.GetWindowText(), "one\r\ntwo three");
    // Saving the loaded copy must give the same bytes, which also covers details that the checks
    // below do not read.
    EXPECT_EQ(other.SaveSnapshot(), snapshot);
    for (int i = 0; i < doc.GetTextLength(); ++i) {
        const CharFormat a = FormatOf(doc, i, i + 1), b = FormatOf(other, i, i + 1);
        EXPECT_EQ(a, b) << i;
    }
    other.SetSel(6, 6);
    ParaFormat q;
    other.GetParaFormat(q);
    EXPECT_EQ(q.wAlignment, PFA_CENTER);
    EXPECT_EQ(q.dxStartIndent, 123);
    EXPECT_FALSE(other.LoadSnapshot("not a snapshot"));
    // A failed load leaves the document empty; the earlier text is not kept.
    EXPECT_EQ(other.GetTextLength(), 0);
    // Three missing bytes at the end are enough for a refusal.
    EXPECT_FALSE(other.LoadSnapshot(snapshot.substr(0, snapshot.size() - 3)));
}

TEST(RichText, IndentsAtTheEndsOfTheirRangeAddWithoutOverflow) {
    // A record's start indent and offset are each any 32-bit value; their
    // sum places the paragraph's later lines.
    for (const std::int32_t value : {INT32_MAX, INT32_MIN}) {
        RichTextDocument doc;
        doc.SetWindowText("one two");
        ParaFormat p;
        p.dwMask = PFM_STARTINDENT | PFM_OFFSET;
        p.dxStartIndent = value;
        // Twice INT32_MAX is 4294967294, which does not fit in 32 signed bits, yet both fields
        // have to read back unclamped.
        p.dxOffset = value;
        doc.SetSel(0, 0);
        doc.SetParaFormat(p);
        ParaFormat q;
        doc.GetParaFormat(q);
        EXPECT_EQ(q.dxStartIndent, value);
        EXPECT_EQ(q.dxOffset, value);
    }
}

TEST(RichText, PositionsLinesAndZoom) {
    RichTextDocument doc;
    // Wide enough that neither short paragraph wraps, so the line count is the paragraph count.
    doc.SetLayoutWidth(1000);
    doc.SetWindowText("ab\rcd");
    EXPECT_EQ(doc.GetLineCount(), 2);
    // Position 3 is the "c": the break takes up position 2.
    const CPoint a = doc.PosFromChar(0), b = doc.PosFromChar(1), c = doc.PosFromChar(3);
    EXPECT_EQ(a.y, b.y);
    EXPECT_GT(b.x, a.x);
    EXPECT_GT(c.y, a.y);
    ASSERT_TRUE(doc.SetZoom(2, 1));
    int n = 0, d = 0;
    doc.GetZoom(n, d);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(d, 1);
    // Positions scale with the zoom of 2 / 1; one pixel is left for rounding.
    EXPECT_NEAR(doc.PosFromChar(3).y, 2 * c.y, 1);
    // A ratio this large is refused, while 0 / 0 below is accepted, turns the zoom off and reads
    // back as 0.
    EXPECT_FALSE(doc.SetZoom(1000, 1));
    ASSERT_TRUE(doc.SetZoom(0, 0));
    doc.GetZoom(n, d);
    EXPECT_EQ(n, 0);
    // A narrow width wraps the words.
    doc.SetWindowText("word word word word");
    // The width changes after the text is set, so the existing text has to be laid out again.
    doc.SetLayoutWidth(40);
    EXPECT_GT(doc.GetLineCount(), 1);
}

TEST(RichText, SnapshotEndReadsAsTheLoadedDocumentsEnd) {
    CharFormat big;
    big.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    big.yHeight = 480;
    big.SetFace("Liberation Serif");
    big.crTextColor = 0x00FF00;
    const char* contents[] = {"", "ab", "ab\r\ncd", "ab\r\n", "\r\n\r\n"};
    for (const char* content : contents) {
        for (int colourLast = 0; colourLast < 2; ++colourLast) {
            RichTextDocument doc;
            doc.SetWindowText(content);
            const int n = doc.GetTextLength();
            // The last character (or the break) in another format.
            doc.SetSel(colourLast != 0 && n > 0 ? n - 1 : 0, n);
            doc.SetSelectionCharFormat(big);
            const std::string snapshot = doc.SaveSnapshot();
            RichTextDocument loaded;
            ASSERT_TRUE(loaded.LoadSnapshot(snapshot));
            loaded.SetSel(-1, -1);
            // The caret at the very end gives the format that new text would take there, which is
            // the answer expected from the snapshot.
            loaded.SetSel(loaded.GetTextLength(), loaded.GetTextLength());
            CharFormat expected;
            loaded.GetSelectionCharFormat(expected);
            std::string text;
            CharFormat end;
            // A static call: it works from the snapshot's bytes alone and must agree with a
            // document that loaded them.
            ASSERT_TRUE(RichTextDocument::ReadSnapshotEnd(snapshot, text, end)) << content;
            EXPECT_EQ(text, loaded.GetWindowText()) << content;
            EXPECT_EQ(end.Face(), expected.Face()) << content << " " << colourLast;
            EXPECT_EQ(end.yHeight, expected.yHeight) << content << " " << colourLast;
            EXPECT_EQ(end.crTextColor, expected.crTextColor) << content << " " << colourLast;
        }
    }
    std::string text;
    CharFormat end;
    EXPECT_FALSE(RichTextDocument::ReadSnapshotEnd("not a snapshot", text, end));
    // A snapshot cut to 20 bytes is refused as well, not read as a short text.
    EXPECT_FALSE(RichTextDocument::ReadSnapshotEnd(RichTextDocument().SaveSnapshot().substr(0, 20), text, end));
}

} // namespace
