// The DXF grammar: the order of sections and records it accepts, its syntax
// messages, the steps' calls into the drawing and the log they write.

#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfTarget.h"
#include "formats/dxf/RecordingDxfTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds copies of what one parse leaves behind, so a test can compare them after the parser and
// the target are gone. In result, 0 is an accepted text, 1 a syntax error and 2 a list too deep
// for the parser.
struct Outcome {
    int result;
    std::vector<std::string> calls;
    std::vector<std::string> log;
    std::string skipped;
};

// Builds a new parser and target for each call, so no value, log line or skipped count passes from
// one case to the next. BlocksOnly is set before the text is loaded and parsed; the note on
// skipped records is read last, once the parse has counted them.
Outcome Parse(const std::string& text, bool blocksOnly = false) {
    CParserDxf parser;
    RecordingDxfTarget target;
    parser.BlocksOnly = blocksOnly;
    parser.RestartScanner(text);
    const int result = parser.Parse(target);
    return {result, target.calls, parser.Log, parser.SkippedNote()};
}

// Two variables, so the log of a whole file has one header start, two variable messages and one
// section end.
const std::string kHeader = L({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1024", "9", "$INSUNITS", "70",
                               "4", "0", "ENDSEC"});
// The record's groups reach the target as "layer Walls 5 3 DASHED 25": flags from 70, colour from
// 62, linetype from 6 and line weight from 370. The 70 ahead of the record belongs to the table's
// own head, and its value 1 must not show up as the layer's flags.
const std::string kLayerTable =
    L({"0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "5", "10", "100", "AcDbSymbolTableRecord", "100",
       "AcDbLayerTableRecord", "2", "Walls", "70", "5", "62", "3", "6", "DASHED", "370", "25", "0", "ENDTAB"});
// The font file has two dots on purpose. The expected call names it "romans.v2", so just the last
// extension is cut, not everything after the first dot.
const std::string kStyleTable =
    L({"0", "TABLE", "2", "STYLE", "0", "STYLE", "100", "AcDbSymbolTableRecord", "100", "AcDbTextStyleTableRecord",
       "2", "Notes", "70", "0", "40", "2.5", "41", "0.75", "3", "romans.v2.shx", "0", "ENDTAB"});
// The name is a parameter because the grammar compares it with its case: "*Active" yields a
// viewport call, "*active" yields none. Groups 10 and 20 become the point 1,2,0, and 12 and 22
// become 50,40,0; a coordinate that is not given counts as 0.
std::string VportTable(const char* name) {
    return L({"0", "TABLE", "2", "VPORT", "0", "VPORT", "100", "AcDbSymbolTableRecord", "100",
              "AcDbViewportTableRecord", "2", name, "10", "1", "20", "2", "12", "50", "22", "40", "40", "120.5",
              "41", "1.9", "72", "100", "0", "ENDTAB"});
}
// Gives "declare Door" while the tables are read, ahead of the "begin Door" that the BLOCKS
// section brings later.
const std::string kBlockRecordTable = L({"0", "TABLE", "2", "BLOCK_RECORD", "0", "BLOCK_RECORD", "100",
                                         "AcDbSymbolTableRecord", "100", "AcDbBlockTableRecord", "2", "Door", "0",
                                         "ENDTAB"});
// The tables stand in the order in which the expected calls list them: layer, style, viewport,
// declare. Changing the order here changes the expected calls too.
const std::string kTables = L({"0", "SECTION", "2", "TABLES"}) + kLayerTable + kStyleTable + VportTable("*Active") +
                            kBlockRecordTable + L({"0", "ENDSEC"});
// The layer comes back as a "use" call just before the line's "polyline 0,0,0 1,1,0". Giving each
// line another layer lets a test tell which record a call came from.
std::string LineOn(const char* layer) {
    return L({"0", "LINE", "5", "21", "8", layer, "100", "AcDbEntity", "100", "AcDbLine", "10", "0", "20", "0", "11",
              "1", "21", "1"});
}
// Has no group 8, so it must be drawn on layer 0. Placed after a line on Walls, it also shows that
// the earlier entity's layer does not carry over.
const std::string kCircle = L({"0", "CIRCLE", "5", "30", "100", "AcDbEntity", "100", "AcDbCircle", "10", "1", "20",
                               "2", "40", "3"});
// Door holds one line and Empty holds nothing. Door's BLOCK and ENDBLK have different handles, 20
// and 22, so the 20 in "begin Door" shows which record supplied it. Empty leads to log messages
// but to no call on the target.
const std::string kBlocks = L({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "5", "20", "8", "Frames", "2", "Door",
                               "70", "0", "10", "1.5", "20", "2", "30", "0"}) +
                            LineOn("Hinges") +
                            L({"0", "ENDBLK", "5", "22", "8", "Frames", "0", "BLOCK", "8", "0", "2", "Empty", "0",
                               "ENDBLK", "8", "0", "0", "ENDSEC"});
// Kept apart from its ENDSEC so that cases can put their own entities behind it, or leave the
// section open.
const std::string kEntitiesStart = L({"0", "SECTION", "2", "ENTITIES"});
const std::string kEntities = kEntitiesStart + LineOn("Walls") + kCircle + L({"0", "ENDSEC"});
// The section is accepted without a call or a log message, which is why the whole file's last log
// line is still the one from the entities' end.
const std::string kObjects = L({"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "5", "C", "0", "ENDSEC"});

// Cuts each log line after its first newline, which drops the token's text and keeps the message
// with its line end. A line without a newline becomes empty: find returns npos, and npos + 1 wraps
// round to 0. Syntax errors are therefore checked on the raw log instead.
std::vector<std::string> Messages(const std::vector<std::string>& log) {
    std::vector<std::string> messages;
    for (const std::string& line : log)
        messages.push_back(line.substr(0, line.find('\n') + 1));
    return messages;
}

} // namespace

// Pins both sides of one full parse: the calls that reach the target and the message of each step.
// The two lists are separate, so the order of a call relative to a log line is not checked.
TEST(CParserDxfGrammar, AWholeFileRunsItsStepsInOrder) {
    const Outcome out = Parse(kHeader + kTables + kBlocks + kEntities + kObjects + L({"0", "EOF"}));
    EXPECT_EQ(out.result, 0);
    // The header and the objects add nothing here. Door's drawing calls stand between its "begin"
    // and its "move", and each entity's "use" comes before its shape, so a target can rely on the
    // layer being set when the shape arrives.
    EXPECT_EQ(out.calls, (std::vector<std::string>{
                             "layer Walls 5 3 DASHED 25",
                             "style Notes romans.v2 2.5 0.75",
                             "viewport 1,2,0 50,40,0 0,0,0 0,0,0 0,0,0 100 120.5 1",
                             "declare Door",
                             "begin Door Frames 20 1.5,2,0", // the BLOCK record's layer and handle
                             "use Hinges",                   // its first entity's own layer
                             "polyline 0,0,0 1,1,0",
                             "move", // into the block
                             "use Walls",
                             "polyline 0,0,0 1,1,0",
                             "use 0", // an entity without a layer
                             "circle 1,2,0 3",
                         }));
    // The texts are compared exactly, odd spacing included. A block with entities ends with
    // "Catching a Block End Entry\n", an empty one with "Catching a Block End Entry \n", and that
    // single blank tells the two apart. The ENTITIES section ends with the same message as BLOCKS.
    EXPECT_EQ(Messages(out.log),
              (std::vector<std::string>{
                  "Catching an Header Start \n", "Catching an Header variable \n", "Catching an Header variable \n",
                  "Catching a Section End \n",
                  // Tables: LAYER, STYLE, VPORT, BLOCK_RECORD.
                  "Catching a Table Start \n", "Catching a Table Entry \n", "Catching a Table Common Entry Data \n",
                  "Catching a Table Entry Data \n", "Catching a Table End \n", "Catching a Table Entry \n",
                  "Catching a Table Common Entry Data \n", "Catching a Table Entry Data \n", "Catching a Table End \n",
                  "Catching a Table Entry \n", "Catching a Table Common Entry Data \n",
                  "Catching a Table Entry Data \n", "Catching a Table End \n", "Catching a Table Entry \n",
                  "Catching a Table Common Entry Data \n", "Catching a Table Entry Data \n", "Catching a Table End \n",
                  "Catching a Table Section End \n",
                  // Blocks: one with a line, one empty.
                  "Catching a Block Start \n", "Catching a Block Entry \n", "Catching an Entity Common Entry \n",
                  "Catching an Entity Entry Data \n", "Catching a Block End Entry\n", "Catching a Block Entry \n",
                  "Catching a Block End Entry \n", "Catching a Block Section End \n",
                  // Entities.
                  "Catching an Entity Start \n", "Catching an Entity Common Entry \n", "Catching an Entity Entry Data \n",
                  "Catching an Entity Common Entry \n", "Catching an Entity Entry Data \n",
                  "Catching a Block Section End \n"}));
    // Each line: the message, then the token's text.
    EXPECT_EQ(out.log.front(), "Catching an Header Start \n0\nSECTION\n2\nHEADER\n");
    // OBJECTS and EOF follow this ENDSEC in the text, so finding it last proves that they logged
    // nothing.
    EXPECT_EQ(out.log.back(), "Catching a Block Section End \n0\nENDSEC\n");
}

// Each case runs one text through a new parser. Many of them are odd but accepted, with result 0:
// empty sections, unlisted groups and records without subclass markers. The failing ones are texts
// whose sections or blocks are left open, and they still deliver the calls made before the error.
TEST(CParserDxfGrammar, SyntaxErrorsEndTheParseAndKeepWhatCameBefore) {
    const struct {
        const char* what;
        std::string text;
        int result;
        // Empty stands for a log with no lines at all, not for "do not check". That is the case
        // for the empty file and for "hello\nworld\n", which give the grammar no token and so
        // still succeed.
        std::string lastLog; // the end of the last log line
        // The complete list, in order. The release 12 arc from 0 to 90 degrees with radius 1
        // becomes "arc 0,0,0 1,0,0 1.570796": centre, start point and sweep in radians. Where A
        // inserts B, that insert is kept, but B's inserts of A and of itself would close a loop:
        // they leave two "use 0" calls, no insert and no "move".
        std::vector<std::string> calls;
    } cases[] = {
        {"an empty file", "", 0, "", {}},
        {"only unknown text", "hello\nworld\n", 0, "", {}},
        {"a table header with no records", L({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "ENDTAB",
                                              "0", "ENDSEC"}),
         0, "Catching a Table Section End \n0\nENDSEC\n", {}},
        {"entities without entities", kEntitiesStart + L({"0", "ENDSEC"}), 0,
         "Catching a Block Section End \n0\nENDSEC\n", {}},
        {"tables without tables", L({"0", "SECTION", "2", "TABLES", "0", "ENDSEC"}), 0,
         "Catching a Table Section End \n0\nENDSEC\n", {}},
        {"blocks without blocks", L({"0", "SECTION", "2", "BLOCKS", "0", "ENDSEC"}), 0,
         "Catching a Block Section End \n0\nENDSEC\n", {}},
        {"a block ending without groups", L({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "ENDBLK", "0",
                                             "ENDSEC"}),
         0, "Catching a Block Section End \n0\nENDSEC\n", {}},
        {"a table without entries", L({"0", "SECTION", "2", "TABLES", "0", "TABLE", "0", "ENDTAB", "0", "ENDSEC"}), 0,
         "Catching a Table Section End \n0\nENDSEC\n", {}},
        {"the end inside the entities", kEntitiesStart + LineOn("Walls"), 1,
         "syntax error, unexpected $end, expecting SECTION_END or ENTITY_CMN_GROUP",
         {"use Walls", "polyline 0,0,0 1,1,0"}},
        {"the end after an entity without data", kEntitiesStart + L({"0", "SEQEND", "8", "E", "100", "AcDbEntity"}), 1,
         "syntax error, unexpected $end, expecting SECTION_END or ENTITY_CMN_GROUP", {"use E"}},
        {"records with groups no pattern lists",
         L({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE"}) +
             L({"0", "LTYPE", "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2", "A", "70", "0"}) +
             L({"0", "LTYPE", "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2", "B", "70", "0"}) +
             L({"0", "LAYER", "2", "Walls", "70", "0", "62", "3", "6", "DASHED", "1071", "9", "0", "DIMSTYLE", "100",
                "AcDbSymbolTableRecord", "100", "AcDbDimStyleTableRecord", "2", "S", "999", "x", "0", "ENDTAB", "0",
                "ENDSEC"}),
         0, "Catching a Table Section End \n0\nENDSEC\n", {"layer Walls 0 3 DASHED 0"}},
        {"a dimension of no known kind",
         kEntitiesStart + L({"0", "DIMENSION", "8", "D", "100", "AcDbEntity", "100", "AcDbDimension", "2", "*D1", "70",
                             "2", "100", "AcDb2LineAngularDimension", "13", "1"}) +
             LineOn("Walls") + L({"0", "ENDSEC"}),
         0, "Catching a Block Section End \n0\nENDSEC\n", {"use D", "use Walls", "polyline 0,0,0 1,1,0"}},
        {"release 12 records without subclass markers",
         L({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "Walls", "70", "0",
            "62", "1", "6", "CONTINUOUS", "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8",
            "0", "2", "B", "70", "0", "10", "0", "20", "0", "0", "CIRCLE", "8", "0", "10", "1", "20", "2", "40", "3", "0",
            "ENDBLK", "8", "0", "0", "ENDSEC"}) +
             kEntitiesStart +
             L({"0", "LINE", "8", "Walls", "62", "3", "10", "0", "20", "0", "11", "1", "21", "1", "0", "ARC", "8", "0",
                "10", "0", "20", "0", "40", "1", "50", "0", "51", "90", "0", "INSERT", "8", "0", "2", "B", "10", "5", "20",
                "5", "0", "ENDSEC"}),
         0, "Catching a Block Section End \n0\nENDSEC\n",
         {"layer Walls 0 1 CONTINUOUS 0", "begin B 0  0,0,0", "use 0", "circle 1,2,0 3", "move", "use Walls",
          "polyline 0,0,0 1,1,0", "use 0", "arc 0,0,0 1,0,0 1.570796", "use 0", "insert B 0 1,1,1 5,5,0 1x1 0,0,0"}},
        {"skipped kinds and sections", kEntitiesStart + L({"0", "POINT", "8", "0", "10", "1", "20", "1", "0", "HATCH",
                                                           "100", "AcDbHatch", "2", "SOLID", "0", "POINT", "8", "0",
                                                           "0", "ENDSEC", "0", "SECTION", "2", "ACDSDATA", "0",
                                                           "ACDSRECORD", "0", "ENDSEC", "0", "EOF"}),
         0, "Catching a Block Section End \n0\nENDSEC\n", {}},
        {"an old-style polyline", kEntitiesStart + L({"0", "POLYLINE", "8", "P", "66", "1", "70", "1", "0", "VERTEX",
                                                      "8", "P", "10", "1", "20", "2", "0", "VERTEX", "8", "P", "10", "3",
                                                      "20", "4", "42", "0.5", "0", "VERTEX", "8", "P", "10", "5", "20",
                                                      "2", "0", "SEQEND", "8", "P", "0", "POLYLINE", "8", "Q", "70", "8",
                                                      "0", "VERTEX", "10", "0", "20", "0", "0", "SEQEND", "0", "ENDSEC"}),
         0, "Catching a Block Section End \n0\nENDSEC\n",
         {"use P", "use P", "use P", "use P", "use P", "closed 1,2,0 3,4,0 5,2,0", "use P", "use Q", "use 0", "use 0"}},
        {"a block inserting itself through another",
         L({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "A", "0", "INSERT", "8", "0", "2", "B", "0", "ENDBLK",
            "0", "BLOCK", "2", "B", "0", "INSERT", "8", "0", "2", "A", "0", "INSERT", "8", "0", "2", "B", "0", "ENDBLK",
            "0", "ENDSEC"}),
         0, "Catching a Block Section End \n0\nENDSEC\n",
         {"begin A   0,0,0", "use 0", "insert B 0 1,1,1 0,0,0 1x1 0,0,0", "move", "begin B   0,0,0", "use 0", "use 0"}},
        {"a dimension is read and dropped",
         kEntitiesStart + L({"0", "DIMENSION", "8", "D", "100", "AcDbEntity", "100", "AcDbDimension", "2", "*D1", "70",
                             "1", "100", "AcDbAlignedDimension", "13", "1"}) +
             L({"0", "ENDSEC"}),
         0, "Catching a Block Section End \n0\nENDSEC\n", {"use D"}},
        {"a section of another name", kHeader + L({"0", "SECTION", "2", "THUMBNAILIMAGE", "90", "4", "310", "AB", "0",
                                                   "ENDSEC"}) + kEntities,
         0, "Catching a Block Section End \n0\nENDSEC\n", {"use Walls", "polyline 0,0,0 1,1,0", "use 0", "circle 1,2,0 3"}},
        {"a viewport named in lower case", L({"0", "SECTION", "2", "TABLES"}) + VportTable("*active") +
                                               L({"0", "ENDSEC"}),
         0, "Catching a Table Section End \n0\nENDSEC\n", {}},
        {"a block with an entity but no end", L({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B"}) + kCircle +
                                                  L({"0", "ENDSEC"}),
         1, "syntax error, unexpected SECTION_END, expecting BLOCKEND_ENTRY or ENTITY_CMN_GROUP",
         {"begin B   0,0,0", "use 0", "circle 1,2,0 3", "move"}},
    };
    // The checks are EXPECT, so a failing case does not hide the ones after it; the label tells
    // which one failed.
    for (const auto& c : cases) {
        const Outcome out = Parse(c.text);
        EXPECT_EQ(out.result, c.result) << c.what;
        // back() on an empty vector is undefined, hence the empty string for a log without lines.
        const std::string last = out.log.empty() ? std::string() : out.log.back();
        // ends_with is true for every line when lastLog is empty, so the second half is needed:
        // the log must be empty exactly when the case says so.
        EXPECT_TRUE(last.ends_with(c.lastLog) && out.log.empty() == c.lastLog.empty()) << c.what << ": " << last;
        EXPECT_EQ(out.calls, c.calls) << c.what;
    }
}

// The note is compared whole, so its wording, separators and order are fixed. The two POINT
// records stand on either side of the HATCH and still form one item with the count 2; a skipped
// section is named without a count.
TEST(CParserDxfGrammar, WhatIsSkippedIsNamedWithItsCount) {
    const struct {
        std::string text;
        std::string skipped;
    } cases[] = {
        {kEntitiesStart + L({"0", "POINT", "8", "0", "0", "HATCH", "100", "AcDbHatch", "0", "POINT", "0", "ENDSEC", "0",
                             "SECTION", "2", "THUMBNAILIMAGE", "90", "4", "310", "AB", "0", "ENDSEC"}),
         "skipped: 2 POINT, 1 HATCH, THUMBNAILIMAGE section"},
        {L({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "A", "0", "INSERT", "2", "A", "0", "ENDBLK", "0", "ENDSEC"}),
         "skipped: 1 INSERT of A into itself"},
        // Objects, classes and the known sections are no loss.
        {kHeader + L({"0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "X", "0", "ENDSEC"}) + kObjects + kEntities,
         ""},
    };
    // These cases have no label, so the input itself is printed on failure.
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text).skipped, c.skipped) << c.text;
}

// The input is valid through to its entities, so what is absent from the calls is left out by the
// mode and not by an error.
TEST(CParserDxfGrammar, LibraryModeReadsBlocksAndTextStylesThenStops) {
    const Outcome out = Parse(kHeader + kTables + kBlocks + kEntities, true);
    EXPECT_EQ(out.result, 0);
    // From the tables just the text style remains: no layer, viewport or declare call. Nor is
    // there a "use Walls" or a circle, since the entities after the blocks are not read.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"style Notes romans.v2 2.5 0.75", "begin Door Frames 20 1.5,2,0",
                                                   "use Hinges", "polyline 0,0,0 1,1,0", "move"}));
    // Stopped at the blocks' end without a message.
    EXPECT_EQ(Messages(out.log).back(), "Catching a Block End Entry \n");
}

// Covers three limits in turn: the depth of the parser's stack, the number of lines in the log,
// and the length of one line. The last part shows that a parser can be used again without
// leftovers in its log.
TEST(CParserDxfGrammar, DeepListsRunOutOfRoomAndTheLogIsBounded) {
    // Builds a header section with the given number of identical variables, to find the exact
    // length at which the list no longer fits.
    const auto header = [](int variables) {
        std::string text = L({"0", "SECTION", "2", "HEADER"});
        for (int i = 0; i < variables; ++i)
            text += L({"9", "$V", "70", "1"});
        return text + L({"0", "ENDSEC"});
    };
    // The limit is met from both sides: 4997 variables pass and one more fails. A change to the
    // header's rules that takes more or less room per variable moves this edge.
    EXPECT_EQ(Parse(header(4997)).result, 0);
    const Outcome deep = Parse(header(4998));
    // Running out of room has its own result, 2, so a caller can tell it from a syntax error,
    // which gives 1.
    EXPECT_EQ(deep.result, 2);
    EXPECT_TRUE(deep.log.back().ends_with("memory exhausted"));

    // 6000 entities make 12002 steps: 10000 are logged, and the error.
    std::string text = kEntitiesStart;
    // Makes each entity's common group longer than 500 bytes, so that the length check on the log
    // lines below meets long tokens and not just short ones.
    const std::string handle(500, 'A');
    // Two steps per entity plus the section's start and end give 2 * 6000 + 2 = 12002. The parse
    // comes through all of them, so a long list of entities, unlike one of header variables, does
    // not use up the stack.
    for (int i = 0; i < 6000; ++i)
        text += L({"0", "SEQEND", "5", handle.c_str(), "8", "0", "100", "AcDbEntity"});
    // The first ENDSEC closes the section properly. The second has no section to close and causes
    // the error after the log has already filled up.
    const Outcome out = Parse(text + L({"0", "ENDSEC", "0", "ENDSEC"}));
    EXPECT_EQ(out.result, 1);
    // The error line is added on top of the limit, so a full log still ends with the reason why
    // the parse stopped. ASSERT is used because the next check reads the last line.
    ASSERT_EQ(out.log.size(), CParserDxf::kLogSteps + 1);
    EXPECT_TRUE(out.log.back().ends_with("syntax error, unexpected SECTION_END"));
    // The 40 bytes leave room for the message in front of the token's text, which has a limit of
    // its own.
    for (const std::string& line : out.log)
        ASSERT_LE(line.size(), 40 + CParserDxf::kLogTokenBytes);

    // Every parse starts with an empty log.
    CParserDxf parser;
    // The target is not renewed between the two parses and gathers the calls of both; just the
    // parser's log is compared.
    RecordingDxfTarget target;
    parser.RestartScanner(kEntities);
    ASSERT_EQ(parser.Parse(target), 0);
    const std::size_t lines = parser.Log.size();
    // The text has to be loaded again before the second Parse, since the first one has read it to
    // its end.
    parser.RestartScanner(kEntities);
    ASSERT_EQ(parser.Parse(target), 0);
    EXPECT_EQ(parser.Log.size(), lines);
    // After a complete parse no section is current, which the parser shows as -1.
    EXPECT_EQ(parser.Section, -1);
}
