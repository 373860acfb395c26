// The DXF grammar: sections in any order, each checked record by record, with
// the steps that build layers, text styles, blocks and the view, and a log
// line for every step. Parsed by hand, one token of lookahead; an error is
// reported in the state reached after the reductions its lookahead allows,
// naming the tokens that could have come when there are one to four.

#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfTarget.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace {

// A whole number from a table's number, truncated toward zero; 0 out of range.
int Whole(double value) {
    if (!(std::fabs(value) < 2147483648.0)) return 0;
    return int(value);
}

// A text value as a double the way atof reads one, with '.' whatever the
// locale; 0 for none or one that is not finite.
double TextNumber(const std::string& text) {
    std::size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string::npos) return 0.0;
    if (text[pos] == '+') ++pos;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

float TextFloat(const std::string& text) {
    const double value = TextNumber(text);
    return std::fabs(value) <= double(std::numeric_limits<float>::max()) ? float(value) : 0.0f;
}

template <typename Map> auto ValueOf(const Map& map, int code) -> typename Map::mapped_type {
    const auto found = map.find(code);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

bool IsEntityData(int token) {
    switch (token) {
    case kDxfArcEntry:
    case kDxfCircleEntry:
    case kDxfLineEntry:
    case kDxfLwPolylineEntry:
    case kDxfSplineEntry:
    case kDxfViewportEntry:
    case kDxfMTextEntry:
    case kDxfTextEntry:
    case kDxfInsertEntry:
    case kDxfPolylineEntry:
    case kDxfVertexEntry:
    case kDxf3DFaceEntry:
        return true;
    default: return false;
    }
}

bool IsDimensionKind(int token) { return token >= kDxfAlDimensionEntry && token <= kDxfODimensionEntry; }

// A list of variables or classes holds two entries of the parser's stack per
// item above the few the file and the section take; the stack has room for
// this many.
constexpr std::size_t kStackRoom = 10000;
constexpr std::size_t kStackBase = 4;

} // namespace

// The parse of one token stream; each rule's function starts on its first
// token and leaves the lookahead on the token after it, or returns false when
// the parse ends (m_result says how).
class DxfGrammar {
public:
    DxfGrammar(CParserDxf& parser, DxfTarget& target) : p(parser), m_target(target) {}

    int Run() {
        Next();
        for (;;) {
            bool going = true;
            const bool section = m_token == kDxfHeaderStart || m_token == kDxfClassStart || m_token == kDxfTableStart ||
                                 m_token == kDxfBlockStart || m_token == kDxfEntityStart || m_token == kDxfObjectsStart;
            if (section) ++p.SectionsSeen;
            switch (m_token) {
            case kDxfEnd: return 0;
            case kDxfHeaderStart: going = VariableList(kDxfHeaderVar, "Catching an Header Start \n",
                                                       "Catching an Header variable \n"); break;
            case kDxfClassStart: going = VariableList(kDxfClassEntry, "Catching a Class Start \n",
                                                      "Catching a Class Entry \n"); break;
            case kDxfTableStart: going = Tables(); break;
            case kDxfBlockStart: going = Blocks(); break;
            case kDxfEntityStart: going = Entities(); break;
            case kDxfObjectsStart:
                Next();
                going = Expect({kDxfSectionEnd});
                if (going) Next();
                break;
            default:
                return Error({kDxfEnd, kDxfHeaderStart, kDxfClassStart, kDxfTableStart, kDxfBlockStart,
                              kDxfEntityStart, kDxfObjectsStart});
            }
            if (!going) return m_result;
        }
    }

private:
    void Next() { m_token = p.Scan(); }

    // A message step: the message, then a log line of it and the token.
    void Step(const char* message) {
        // Steps mostly repeat the message before them: the same text is not copied again.
        if (message != m_lastMessage) {
            p.LastMessage = message;
            m_lastMessage = message;
        }
        if (m_steps >= CParserDxf::kLogSteps) return;
        ++m_steps;
        p.AppendLog(p.TokenText().substr(0, CParserDxf::kLogTokenBytes));
    }

    // Checks the lookahead against the tokens that may come; logs the error
    // when it is none of them.
    bool Expect(std::initializer_list<int> wanted) {
        for (int token : wanted)
            if (m_token == token) return true;
        return Error(wanted) == 0;
    }

    int Error(std::initializer_list<int> wanted) {
        std::string message = "syntax error, unexpected ";
        message += DxfTokenName(m_token);
        if (wanted.size() <= 4) {
            const char* joint = ", expecting ";
            for (int token : wanted) {
                message += joint;
                message += DxfTokenName(token);
                joint = " or ";
            }
        }
        p.AppendLog(message);
        m_result = 1;
        return m_result;
    }

    bool Exhausted() {
        p.AppendLog("memory exhausted");
        m_result = 2;
        return false;
    }

    // A header or a classes section: its start, its items, its end.
    bool VariableList(int item, const char* start, const char* itemMessage) {
        Step(start);
        Next();
        std::size_t items = 0;
        while (m_token == item) {
            if (kStackBase + 2 * ++items >= kStackRoom) return Exhausted();
            Step(itemMessage);
            Next();
        }
        if (!Expect({kDxfSectionEnd})) return false;
        Step("Catching a Section End \n");
        Next();
        return true;
    }

    bool Tables() {
        Step("Catching a Table Start \n");
        Next();
        while (m_token == kDxfTableEntry) {
            Step("Catching a Table Entry \n");
            Next();
            while (m_token == kDxfTableCmnGroup)
                if (!Record()) return false;
            if (!Expect({kDxfTableEnd, kDxfTableCmnGroup})) return false;
            Step("Catching a Table End \n");
            Next();
        }
        if (!Expect({kDxfSectionEnd, kDxfTableEntry})) return false;
        Step("Catching a Table Section End \n");
        Next();
        return true;
    }

    bool Record() {
        Step("Catching a Table Common Entry Data \n");
        Next();
        switch (m_token) {
        case kDxfBlockRecordEntry: BlockRecord(); break;
        case kDxfLayerEntry: Layer(); break;
        case kDxfStyleEntry: TextStyle(); break;
        case kDxfVportEntry: Viewport(); break;
        case kDxfAppIdEntry:
        case kDxfDimStyleEntry:
        case kDxfLtypeEntry:
        case kDxfUcsEntry:
        case kDxfViewEntry: break; // not imported
        default:
            return true; // a record without groups of its own
        }
        Step("Catching a Table Entry Data \n");
        Next();
        return true;
    }

    void BlockRecord() {
        if (!p.BlocksOnly) m_target.DeclareDxfBlock(ValueOf(p.Texts, 2));
        p.Texts.clear();
    }

    void Layer() {
        if (!p.BlocksOnly)
            m_target.DefineLayer(ValueOf(p.Texts, 2), Whole(ValueOf(p.Numbers, 70)), Whole(ValueOf(p.Numbers, 62)),
                                 ValueOf(p.Texts, 6), Whole(ValueOf(p.Numbers, 370)));
        p.Numbers.clear();
        p.Texts.clear();
    }

    void TextStyle() {
        std::string font = ValueOf(p.Texts, 3);
        const std::size_t dot = font.rfind('.');
        if (dot != std::string::npos) font.erase(dot);
        m_target.DefineTextStyle(ValueOf(p.Texts, 2), font, TextFloat(ValueOf(p.Texts, 40)),
                                 TextFloat(ValueOf(p.Texts, 41)));
        p.Texts.clear();
    }

    void Viewport() {
        const std::string name = ValueOf(p.Texts, 2);
        if ((name == "*Active" || name == "*ACTIVE") && !p.BlocksOnly) {
            const auto point = [&](int x, int y, int z) {
                return CVector(ValueOf(p.Numbers, x), ValueOf(p.Numbers, y), z ? ValueOf(p.Numbers, z) : 0.0);
            };
            DxfViewport view{point(10, 20, 30), point(12, 22, 0), point(110, 120, 130), point(111, 121, 131),
                             point(112, 122, 132), ValueOf(p.Numbers, 72),
                             // The whole height: its whole part would shrink the view a round.
                             ValueOf(p.Numbers, 40), double(Whole(ValueOf(p.Numbers, 41)))};
            m_target.ApplyDxfViewport(view);
        }
        p.Numbers.clear();
    }

    bool Blocks() {
        p.Section = kDxfBlockStart;
        Step("Catching a Block Start \n");
        Next();
        while (m_token == kDxfBlockEntry)
            if (!Block()) return false;
        if (!Expect({kDxfSectionEnd, kDxfBlockEntry})) return false;
        m_target.EndDxfBlocks();
        if (p.BlocksOnly) {
            m_result = 0;
            return false;
        }
        Step("Catching a Block Section End \n");
        Next();
        return true;
    }

    bool Block() {
        // The BLOCK record's own values, apart from the first entity's.
        DxfCodeTable<std::string> block = std::move(p.Texts);
        p.Texts.clear();
        Next();
        if (m_token == kDxfBlockEndEntry) {
            p.Texts.clear();
            Step("Catching a Block Entry \n");
            Step("Catching a Block End Entry \n");
            Next();
            return true;
        }
        if (!Expect({kDxfBlockEndEntry, kDxfEntityCmnGroup})) return false;
        const CVector base(TextNumber(ValueOf(block, 10)), TextNumber(ValueOf(block, 20)),
                           TextNumber(ValueOf(block, 30)));
        m_target.BeginDxfBlock(ValueOf(block, 2), ValueOf(block, 8), ValueOf(block, 5), base);
        p.CurrentBlock = ValueOf(block, 2);
        Step("Catching a Block Entry \n");
        while (m_token == kDxfEntityCmnGroup)
            if (!Entity()) return false;
        p.FinishPolyline(m_target);
        p.FinishFaces(m_target);
        p.CurrentBlock.clear();
        if (!Expect({kDxfBlockEndEntry, kDxfEntityCmnGroup})) return false;
        Step("Catching a Block End Entry\n");
        Next();
        return true;
    }

    bool Entities() {
        Step("Catching an Entity Start \n");
        p.Section = kDxfEntityStart;
        Next();
        while (m_token == kDxfEntityCmnGroup)
            if (!Entity()) return false;
        p.FinishPolyline(m_target);
        p.FinishFaces(m_target);
        if (!Expect({kDxfSectionEnd, kDxfEntityCmnGroup})) return false;
        Step("Catching a Block Section End \n");
        p.Section = -1;
        Next();
        return true;
    }

    bool Entity() {
        // The vertices of an old-style polyline end at the first record of
        // another kind, the attributes of an insert likewise.
        if (p.RecordKind() != "VERTEX") p.FinishPolyline(m_target);
        if (p.RecordKind() != "3DFACE") p.FinishFaces(m_target);
        if (p.RecordKind() != "ATTRIB") p.LastInsertCopies = 0;
        ++p.EntitiesSeen;
        const std::string layer = p.Texts.count(8) ? p.Texts[8] : std::string("0");
        if (!layer.empty()) m_target.UseLayer(layer);
        // Colour 62 absent or out of range follows the layer.
        int colour = 256;
        if (const auto found = p.Texts.find(62); found != p.Texts.end()) {
            const double number = TextNumber(found->second);
            colour = number >= 0.0 && number <= 256.0 ? int(number) : 256;
        }
        const bool invisible = p.Texts.count(60) != 0 && TextNumber(p.Texts[60]) == 1.0;
        m_target.UseEntityStyle(colour, invisible);
        p.CurrentLayer = layer;
        p.CurrentColour = colour;
        p.CurrentInvisible = invisible;
        p.Texts.clear();
        Step("Catching an Entity Common Entry \n");
        Next();
        if (IsEntityData(m_token)) {
            EntityData();
            if (Stopped()) return false;
        } else if (m_token == kDxfDimensionEntry) {
            Next();
            // Dimensions are read and dropped, those of kinds without a
            // pattern too.
            p.CountSkipped("DIMENSION");
            if (!IsDimensionKind(m_token)) {
                Step("Catching an Entity Entry Data \n");
                return true;
            }
        } else {
            // No data part: the step runs with the next token already read.
            Step("Catching an Entity Entry Data \n");
            return true;
        }
        Step("Catching an Entity Entry Data \n");
        Next();
        return true;
    }

    // An entity's data part: its kind's step builds the figure and starts the
    // next entity with empty tables; a step that declined logs why.
    void EntityData() {
        if (const char* message = p.EntityStep(m_token, m_target)) Step(message);
    }
    // Whether a step met a bound of the load: the parse ends there.
    bool Stopped() {
        if (p.StopMessage.empty()) return false;
        p.AppendLog(p.StopMessage);
        m_result = 3;
        return true;
    }

    CParserDxf& p;
    DxfTarget& m_target;
    int m_token = kDxfEnd;
    int m_result = 0;
    std::size_t m_steps = 0;
    // The message LastMessage holds, when a step set it.
    const char* m_lastMessage = nullptr;
};

int CParserDxf::Parse(DxfTarget& target) {
    Section = -1;
    LastMessage.clear();
    Log.clear();
    return DxfGrammar(*this, target).Run();
}

void CParserDxf::AppendLog(std::string_view text) {
    std::string line = LastMessage;
    line += text;
    Log.push_back(std::move(line));
}
