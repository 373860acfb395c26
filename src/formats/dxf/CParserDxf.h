#pragma once
// The DXF reader's first stage, its scanner: it cuts the text of a DXF file
// into tokens for the grammar. A token is a whole record or a fixed part of
// one (a section start, a table header, the common group of a table entry or
// of an entity, the type-specific part of an entity), each kind a fixed
// multi-line pattern naming the group codes it accepts; text that matches no
// pattern is skipped one character at a time. The scanner stores the values
// of the data tokens in three tables (Numbers, Texts, Lists) that the
// grammar's steps read.
//
// The file is held whole in memory; a CR right before an LF is dropped (any
// other CR stays). Numbers are read as doubles with '.' whatever the locale,
// so that what the export writes reads back exactly; a value that is not a
// finite number does not convert.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/dxf/DxfCodeTable.h"
#include "geometry/CVector.h"

class DxfTarget;

// What one load gives: the parse's result (0 accepted, 1 syntax error, 2 out
// of room, 3 stopped at a bound of what one load may make, whose caller
// takes back what the load made, 4 no section at all: an empty file or one
// that is no DXF text, of which nothing was read) and, when it failed, the
// error and the file line of its token.
struct DxfLoadResult {
    int result = 0;
    std::string error;
    std::size_t line = 0;
    // The entities the file held (those skipped too) and the figures made.
    std::uint64_t entities = 0;
    std::uint64_t figures = 0;
    // What was skipped ("skipped: 12 POINT, THUMBNAILIMAGE section"), or empty.
    std::string skipped;
};

// The error of a binary DXF file, which the reader does not take.
inline constexpr const char* kDxfBinaryMessage =
    "This is a binary DXF file; OrvoCAD reads DXF files saved as text.";
// The error of a text in which no section starts (result 4).
inline constexpr const char* kDxfNoSectionMessage = "the file is empty or holds no DXF section";

// The token kinds, by the numbers the grammar knows them by; 0 is the end.
enum DxfToken : int {
    kDxfEnd = 0,
    kDxfHeaderStart = 258,
    kDxfHeaderVar = 259,
    kDxfSectionEnd = 260,
    kDxfEol = 261,
    kDxfVarName = 262,
    kDxfValue = 263,
    kDxfGroupCode = 264,
    kDxfTableEnd = 265,
    kDxfTableCmnGroup = 266,
    kDxfTableStart = 267,
    kDxfTableEntry = 268,
    kDxfClassEntry = 269,
    kDxfClassStart = 270,
    kDxfError2 = 271,
    kDxfBlockStart = 272,
    kDxfBlockEntry = 273,
    kDxfBlockEndEntry = 274,
    kDxfAppIdEntry = 275,
    kDxfBlockRecordEntry = 276,
    kDxfDimStyleEntry = 277,
    kDxfLayerEntry = 278,
    kDxfLtypeEntry = 279,
    kDxfStyleEntry = 280,
    kDxfUcsEntry = 281,
    kDxfViewEntry = 282,
    kDxfVportEntry = 283,
    kDxfEntityCmnGroup = 284,
    kDxfEntityStart = 285,
    kDxfLineGroupCode = 286,
    kDxfDimensionEntry = 287,
    kDxfAlDimensionEntry = 288,
    kDxfLrDimensionEntry = 289,
    kDxfRDimensionEntry = 290,
    kDxfAnDimensionEntry = 291,
    kDxfODimensionEntry = 292,
    kDxfObjectsStart = 293,
    kDxfArcEntry = 294,
    kDxfCircleEntry = 295,
    kDxfLineEntry = 296,
    kDxfSplineEntry = 297,
    kDxfTextEntry = 298,
    kDxfMTextEntry = 299,
    kDxfViewportEntry = 300,
    kDxfLwPolylineEntry = 301,
    kDxfInsertEntry = 302,
    kDxfPolylineEntry = 303,
    kDxfVertexEntry = 304,
    kDxf3DFaceEntry = 305,
    kDxfLastToken = kDxf3DFaceEntry,
};

// The token's name as syntax messages write it ("LINE_ENTRY"); "$end" for
// 0 and "$undefined" for a number that is no token.
const char* DxfTokenName(int token);

class CParserDxf {
public:
    // The start conditions: the header condition adds the header variable
    // pattern; the table condition accepts what the initial one does.
    enum class Condition { kInitial, kHeader, kTable };

    // Binds the scanner to the text of a file (taken over; CR LF becomes LF)
    // and starts it in the initial condition with the skipped count at 0.
    void RestartScanner(std::string text, bool crsDropped = false);
    // Drops what is left of the text.
    void FlushScanner();
    // The next token after its storage step; 0 at the end of the text.
    int Scan();
    // The text of the latest token, valid until the next Scan.
    std::string_view TokenText() const { return m_token; }
    Condition StartCondition() const { return m_condition; }
    // Characters skipped since the restart (matched by no pattern).
    std::uint64_t SkippedCount() const { return m_skipped; }
    // The records and sections skipped whole since the restart, by kind in
    // the order first met: entities and table records of kinds the reader
    // does not take, and sections of names it does not know ("NAME section").
    const std::vector<std::pair<std::string, std::uint64_t>>& SkippedKinds() const { return m_skippedKinds; }
    // "skipped: 12 POINT, 3 HATCH, THUMBNAILIMAGE section", or empty.
    std::string SkippedNote() const;
    // Counts one more record of the kind as skipped.
    void CountSkipped(const std::string& kind);
    // The keyword of the record the latest tokens belong to ("LINE").
    const std::string& RecordKind() const { return m_record; }

    // The value tables the data tokens fill (see Scan's storage step).
    DxfCodeTable<double> Numbers;
    DxfCodeTable<std::string> Texts;
    DxfCodeTable<std::vector<double>> Lists;

    // The grammar: reads the whole token stream from Scan (the scanner bound
    // by RestartScanner), running the steps that build into the target, and
    // logs one line per step. 0 when the text is accepted (or library mode
    // stopped after the blocks), 1 after the first syntax error (what came
    // before stays built), 2 when the nesting runs out of room. Starts with
    // an empty log and last message and Section -1.
    int Parse(DxfTarget& target);
    // Appends LastMessage followed by the text as one line of Log.
    void AppendLog(std::string_view text);

    // One load of a DXF file's text into the target: the tables and the
    // section emptied, the scanner bound to the text, the parse, then the
    // layer current before the load made current again (when it had a name)
    // and the scanner flushed. The last step's message, when there is one,
    // is appended to messages with CR LF. In library mode only blocks and
    // text styles are read.
    // With crsDropped the text comes without the CRs the scanner drops
    // (DropCrBeforeLf), as a file read through AppendDroppingCrBeforeLf.
    DxfLoadResult Load(DxfTarget& target, std::string text, std::string& messages, bool blocksOnly,
                       bool crsDropped = false);
    // The file line (from 1) where the latest token starts, or of the end.
    std::size_t TokenLine() const;
    // Runs the step of an entity's data token, which the scanner has just
    // stored; a message to log besides the step's own, or null.
    const char* EntityStep(int token, DxfTarget& target);

    // An INSERT places at most this many copies.
    static constexpr long long kMostInsertCopies = 100000;
    // A load makes at most this many figures (copies of blocks counted whole).
    static constexpr std::uint64_t kMostLoadFigures = 1000000;
    // Set by a step that met a bound of the load: the parse stops with it.
    std::string StopMessage;
    // Entity records met by the grammar and figures its steps made.
    std::uint64_t EntitiesSeen = 0;
    // Sections the grammar met (those of unknown names skipped whole count
    // among SkippedKinds).
    std::uint64_t SectionsSeen = 0;
    std::uint64_t FiguresMade = 0;
    // The block being defined, and by block the names its inserts name,
    // so that a block inserting itself (also through others) is refused.
    std::string CurrentBlock;
    std::map<std::string, std::vector<std::string>> BlockInserts;
    bool InsertReaches(const std::string& from, const std::string& to) const;
    // The copies the latest INSERT placed, whose ATTRIB records follow it.
    int LastInsertCopies = 0;
    // The layer and colour of the entity being read.
    std::string CurrentLayer;
    int CurrentColour = 256;
    bool CurrentInvisible = false;
    // An old-style polyline keeps at most this many vertices.
    static constexpr std::size_t kMostPolylineVertices = 1000000;

    // The section the grammar is in: -1 outside, kDxfBlockStart from the
    // blocks on, kDxfEntityStart within the entities.
    int Section = -1;
    // Library mode: only blocks and text styles are read, layers, block
    // records, the viewport and entities outside blocks are not applied, and
    // the parse stops after the blocks.
    bool BlocksOnly = false;
    std::string LastMessage;
    std::vector<std::string> Log;

    // At most this many step lines are logged per parse, each with at most
    // kLogTokenBytes of the token's text; error lines are always logged.
    static constexpr std::size_t kLogSteps = 10000;
    static constexpr std::size_t kLogTokenBytes = 200;

    // An old-style POLYLINE whose VERTEX records are being gathered; made
    // into a figure by FinishPolyline when its SEQEND (or any other record)
    // comes.
    struct PendingPolyline {
        bool active = false;
        bool closed = false;
        std::string layer;
        int colour = 256;
        bool invisible = false;
        std::vector<CVector> points;
    } Polyline;
    void FinishPolyline(DxfTarget& target);

    // The corners of the 3DFACE records read in a row on one layer and
    // visibility, three a triangle, and the first one's colour: one surface
    // figure made of them by FinishFaces when a record of another kind,
    // layer or visibility comes, the section or block ends, or a figure
    // holds kMostFaceTriangles.
    struct PendingFaces {
        std::string layer;
        int colour = 256;
        bool invisible = false;
        std::vector<CVector> corners;
    } Faces;
    static constexpr std::size_t kMostFaceTriangles = 1000000;
    // The triangles of the 3DFACE records of the load, which count toward
    // kMostLoadFigures.
    std::uint64_t FacesRead = 0;
    void FinishFaces(DxfTarget& target);

private:
    friend class DxfGrammar;
    void Store(int token);
    // Skips the unknown record or section at pos whole; false when there is none.
    bool SkipRecord(std::size_t pos);

    std::string m_text;
    std::size_t m_pos = 0;
    std::string_view m_token;
    Condition m_condition = Condition::kInitial;
    std::uint64_t m_skipped = 0;
    std::vector<std::pair<std::string, std::uint64_t>> m_skippedKinds;
    std::string m_record;
    // Whether the current record's data token came, and whether the scanner
    // is inside the blocks or entities, where skipped entities are counted.
    bool m_dataDone = false;
    bool m_inFigures = false;
};

// Drops each CR that stands right before an LF (any other CR stays), as the
// scanner does to the text it is bound to.
void DropCrBeforeLf(std::string& text);
// The same over the bytes, never dropping the last one (a CR that ends them
// stays: the caller knows what follows); the count kept.
std::size_t DropCrBeforeLf(char* bytes, std::size_t size);
// Appends the bytes to the text, dropping each CR that stands right before
// an LF, also across calls (a CR that ends the bytes stays at the end of the
// text until the next call's first byte tells), so that appending a file's
// pieces to an empty text gives what DropCrBeforeLf makes of the whole,
// without a second pass over it.
void AppendDroppingCrBeforeLf(std::string& text, std::string_view bytes);

// A degree-2 curve over the control points (weights in w) with its clamped
// knots as the same curve of degree 3; false, changing nothing, for knots
// that are not clamped and never decreasing.
bool RaiseQuadraticToCubic(std::vector<CVector>& control, std::vector<double>& knots);

// A number of a DXF value line as strtod reads one (leading white space, the
// longest prefix that is a number) with '.' as the decimal separator; false
// for none and for one that is not a finite double.
bool ParseDxfNumber(std::string_view text, double& value);
