// The grammar of the command language and the meaning of each command.
//
// A line is zero or more commands, one after another. Operators have one
// precedence and group to the right (2 * 3 + 4 is 14); an expression
// followed by "<" is the length of a polar point wherever a point may begin;
// a command that ends in an expression runs once the token after it has
// been read, so commands before an error stay done. A command holds at most
// 10,000 items (its keyword, points, knot values and pending operands).

#include <cmath>
#include <new>
#include <vector>

#include "drawing/CDraw.h"
#include "scripting/CParser.h"
#include "scripting/CommandHelp.h"
#include "scripting/CommandScanner.h"

namespace {

// Hold stops the command as soon as its count reaches this value.
constexpr int kHoldLimit = 10000;
constexpr double kDegreesToRadians = 3.14159265358979 / 180.0;

// Thrown to leave nested rules at once; the code becomes the result of Parse, 1 for a syntax error
// and 2 for a command that holds too much.
struct ParseStop {
    int code;
};

// A recursive-descent parser with one token of lookahead. Each rule starts with its first token
// already in m_tok and leaves the token after its last one there, which is how a caller can choose
// the next form without going back. Points collect in the shared parse state, and Command passes
// them to the drawing.
class Grammar {
public:
    Grammar() : m_state(GetCommandParseState()) {}

    int Run() {
        try {
            // Loads the first token, which the loop and every rule rely on; an empty line ends
            // here with 0.
            Next();
            while (m_tok != kTokEnd) Command();
            return 0;
        } catch (const ParseStop& stop) {
            // Nothing is rolled back: what earlier commands of the line did to the drawing stays.
            return stop.code;
        } catch (const std::bad_alloc&) {
            AppendCommandMessage("memory exhausted");
            return 2;
        }
    }

private:
    void Next() {
        m_tok = NextCommandToken();
        // The value is copied while its token is current, so Operand can use it without asking the
        // scanner again.
        if (m_tok == kTokNumber) m_number = CommandTokenNumber();
    }
    [[noreturn]] void Error() {
        // FormatCommandError searches for exactly this text, so the two must change together.
        AppendCommandMessage("syntax error");
        throw ParseStop{1};
    }
    void Hold() {
        if (++m_held >= kHoldLimit) {
            AppendCommandMessage("memory exhausted");
            throw ParseStop{2};
        }
    }
    void Expect(int token) {
        // The check comes before the read, so on a mismatch no further token is taken from the
        // scanner.
        if (m_tok != token) Error();
        Next();
    }
    static bool IsOperator(int token) { return token == '+' || token == '-' || token == '*' || token == '/'; }
    bool StartsOperand() const { return m_tok == kTokNumber || m_tok == kTokPi; }
    bool StartsPoint() const { return m_tok == '<' || m_tok == '@' || StartsOperand(); }

    // Takes a number or pi and nothing else, so an operator token where an operand is due, as in
    // "2 * * 3", is a syntax error.
    float Operand() {
        float value = 0.0f;
        if (m_tok == kTokNumber) value = m_number;
        else if (m_tok == kTokPi) value = 3.1415927f;
        else Error();
        Next();
        return value;
    }

    static float Apply(float a, int op, float b) {
        switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b; // infinity or not-a-number for 0, no message
        }
    }

    // E: operand (operator operand)*, grouped to the right.
    float Expr() {
        const float first = Operand();
        // A lone operand, the usual argument, returns without allocating the two vectors.
        if (!IsOperator(m_tok)) return first;
        std::vector<float> values{first};
        std::vector<int> ops;
        while (IsOperator(m_tok)) {
            Hold();
            ops.push_back(m_tok);
            Next();
            values.push_back(Operand());
        }
        float value = values.back();
        // Folds from the last operator back to the first: 10 - 4 - 3 gives 4 - 3 = 1, then 10 - 1
        // = 9. The test with i-- keeps the unsigned index from wrapping when it reaches 0.
        for (std::size_t i = ops.size(); i-- > 0;) value = Apply(values[i], ops[i], value);
        // Gives back the items held for the operators, so the limit applies to pending operands
        // and not to the sum over all expressions of a command.
        m_held -= static_cast<int>(ops.size());
        return value;
    }

    // The rest of a polar point whose length has been read.
    CVector PolarPoint(float length) {
        Expect('<');
        const float angle = Expr();
        // Angles are typed in degrees and FromPolar gets radians: "100<90" passes length 100 and
        // about 1.5708.
        const auto radians = static_cast<float>(angle * kDegreesToRadians);
        return AddPoint(CVector::FromPolar(length, radians, false));
    }

    CVector AddPoint(CVector p) {
        Hold();
        // w = 1 marks a position; the commands that need a displacement build their own vector
        // with w = 0.
        p.w = 1.0;
        m_state.points.push_back(p);
        m_state.target.draw->SetLastPoint(m_state.points.back());
        return p;
    }

    // P: "<" E "," E ["," E] ">", "@" P (plus the command's previous point)
    // or E "<" E (polar, in the work plane).
    CVector Point() {
        // Each "@" is counted now and resolved after the point itself has been read, because the
        // resolution works on the stored list.
        int relative = 0;
        while (m_tok == '@') {
            Hold();
            ++relative;
            Next();
        }
        if (m_tok == '<') {
            Next();
            const float x = Expr();
            Expect(',');
            const float y = Expr();
            // A point written with two coordinates lies at z = 0.
            float z = 0.0f;
            if (m_tok == ',') {
                Next();
                z = Expr();
            }
            Expect('>');
            AddPoint(CVector(x, y, z, 1.0));
        } else {
            // With no "<" in front, the expression must be a polar length; if no "<" follows it,
            // PolarPoint reports a syntax error.
            PolarPoint(Expr());
        }
        // For "line <10,10> @<5,0>" the second entry is stored as (5,0) and then resolved to
        // (15,10). The drawing's last point is set again because AddPoint gave it the unresolved
        // value.
        for (; relative > 0; --relative) {
            CDraw::ResolveRelativePoint(m_state.points);
            m_state.target.draw->SetLastPoint(m_state.points.back());
        }
        // Returns the stored entry, since resolving "@" changes the list and not the copy that
        // AddPoint returned.
        return m_state.points.back();
    }

    // Two or more points.
    void PointList() {
        // The first two points are read without a test, so a line that gives one point ends in a
        // syntax error before anything is drawn.
        Point();
        Point();
        while (StartsPoint()) Point();
    }

    // An integer argument: the value truncated; false when not finite or
    // outside 32 bits (the command then does nothing).
    static bool ToInt(float value, int& out) {
        // Written as a negated range so that not-a-number fails too. The upper bound is exclusive
        // because 2147483647 has no exact float. Within range, 2.9 gives 2 and -2.9 gives -2.
        if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
        out = static_cast<int>(value);
        return true;
    }

    void Redraw() {
        // The callback may be unset, and calling an empty std::function throws.
        if (m_state.target.requestRedraw) m_state.target.requestRedraw();
    }

    // The token after each argument selects the form. In the two- and three-point forms the point
    // read first is simply a point the arc is made from, although the variable is called centre.
    void Arc(CDraw& draw) {
        const CVector centre = Point();
        CVector second;
        if (m_tok == '<' || m_tok == '@') {
            second = Point();
        } else {
            const float e = Expr();
            // An expression after the first point is either a polar length or a radius. "arc <0,0>
            // 50 0 90" has no "<" after 50, so it becomes radius 50 with the angles 0 and 90.
            if (m_tok == '<') {
                second = PolarPoint(e);
            } else {
                const float start = Expr();
                const float end = Expr();
                // These angles are passed on as typed, in degrees, unlike the sweep given to
                // CreateArc below, which is converted to radians.
                draw.CreateArcByAngles(centre, e, start, end);
                return;
            }
        }
        if (m_tok == '<' || m_tok == '@') {
            draw.CreateArc3P(centre, second, Point());
        } else if (StartsOperand()) {
            const float e = Expr();
            // The same choice again: with "<" next the expression is the length of a third point,
            // otherwise it is the sweep, where 90 becomes about 1.5708 radians.
            if (m_tok == '<') draw.CreateArc3P(centre, second, PolarPoint(e));
            else draw.CreateArc(centre, second, static_cast<float>(e * kDegreesToRadians));
        } else {
            draw.CreateArc2P(centre, second);
        }
    }

    // Whether copies copies of each selected figure stay within what one
    // command may add; appends the message when not.
    bool CopiesAllowed(const CDraw& draw, double copies) {
        // Computed in double, so large factors cannot overflow before the comparison. With 12
        // copies and 3 selected figures the total is 36; an empty selection gives 0 and passes.
        const double total = copies * static_cast<double>(draw.m_selection.size());
        if (total <= static_cast<double>(CDraw::kMaxArrayCopies)) return true;
        AppendCommandMessage("Too many copies.");
        return false;
    }

    // "angcopy" and "polarcopy": P angle count layers step.
    void PolarCopy(CDraw& draw, bool polar) {
        const CVector centre = Point();
        const float angle = Expr();
        const float e2 = Expr();
        const float e3 = Expr();
        int count = 0, layers = 0, step = 0;
        if (!ToInt(e2, count) || !ToInt(e3, layers) || !ToInt(Expr(), step)) return;
        // The product is formed in double because count * layers could exceed an int. Counts of
        // zero or less skip the limit and go to the drawing as they are.
        if (count > 0 && layers > 0 && !CopiesAllowed(draw, double(count) * layers)) return;
        draw.PolarCopy(nullptr, angle, count, layers, step, polar, centre);
    }

    // "arraycopy": rows, column step, columns, row step, levels, level step.
    void ArrayCopy(CDraw& draw) {
        float e[6];
        // All six values are read before any is checked, so the next command starts at the right
        // token even when this one does nothing.
        for (float& value : e) value = Expr();
        int rows = 0, columns = 0, levels = 0;
        if (!ToInt(e[0], rows) || !ToInt(e[2], columns) || !ToInt(e[4], levels)) return;
        if (levels < 1 || rows < 1 || columns < 1 || (rows == 1 && columns == 1)) return;
        // The original fills one cell, hence the - 1: 3 rows, 4 columns and 1 level make 11 copies
        // of each figure.
        if (!CopiesAllowed(draw, double(rows) * columns * levels - 1)) return;
        draw.ArrayCopy(nullptr, true, rows, columns, e[1], e[3], levels, e[5]);
    }

    // "rotate" and "scale": [P] E1 E2, where an expression followed by "<"
    // begins the point.
    template <typename About, typename AboutCentre>
    void AboutPoint(About about, AboutCentre aboutCentre) {
        bool haveCentre = false;
        CVector centre;
        float first = 0.0f;
        if (m_tok == '<' || m_tok == '@') {
            centre = Point();
            haveCentre = true;
            first = Expr();
        } else {
            first = Expr();
            // Tells "rotate 30 0" from "rotate 100<45 30 0": in the second, 100 is followed by
            // "<", so it is the length of the centre and the angle is read afterwards.
            if (m_tok == '<') {
                centre = PolarPoint(first);
                haveCentre = true;
                first = Expr();
            }
        }
        int mode = 0;
        // The second value is required here; lines typed without it get their 0 from
        // NormalizeCommandLine.
        if (!ToInt(Expr(), mode)) return;
        if (haveCentre) about(first, static_cast<short>(mode), centre);
        else aboutCentre(first, static_cast<short>(mode));
        Redraw();
    }

    // Runs one command. Cases that end in break go on to the redraw at the bottom, while those
    // that return either leave the drawing unchanged or, through AboutPoint, have already asked
    // for it.
    void Command() {
        m_held = 0;
        // Points are cleared for each command, not each line, so "@" cannot refer to a point of
        // the command before.
        m_state.points.clear();
        m_state.knots.clear();
        CDraw& draw = *m_state.target.draw;
        const int keyword = m_tok;
        Hold();
        Next();
        switch (keyword) {
        case kTokLine:
            PointList();
            draw.CreatePolyline(m_state.points);
            break;
        case kTokRect: {
            // The first point is read into a variable because C++ does not fix the order in which
            // function arguments are evaluated; two Point() calls in one argument list could swap
            // the corners.
            const CVector a = Point();
            draw.CreateRectangle(a, Point());
            break;
        }
        case kTokCircle: {
            const CVector centre = Point();
            draw.CreateCircle(centre, Expr());
            break;
        }
        case kTokArc:
            Arc(draw);
            break;
        case kTokSpline:
            PointList();
            draw.CreateSpline(m_state.points, true, nullptr);
            break;
        case kTokSpline2:
            PointList();
            Expect('[');
            // At least one knot value is required, so "[]" is a syntax error; the values follow
            // each other without commas.
            do {
                Hold();
                m_state.knots.push_back(Expr());
            } while (m_tok != ']');
            Next();
            draw.CreateSplineWithKnots(m_state.points, m_state.knots, false, nullptr);
            m_state.knots.clear();
            break;
        case kTokQline:
            PointList();
            AppendCommandMessage("I am drawing a qline\r\n");
            return;
        case kTokEllipse:
            Point();
            Expr();
            AppendCommandMessage("I am drawing an ellipse\r\n");
            return;
        case kTokLookat:
            Point();
            Point();
            return;
        case kTokMove: {
            const CVector p = Point();
            // w = 0 makes this a displacement: "move <200,300>" passes (200,300,0,0). moveto
            // passes its point with w = 1.
            draw.MoveSelectionBy(nullptr, CVector(p.x, p.y, p.z, 0.0));
            break;
        }
        case kTokMoveto:
            draw.MoveCenterTo(nullptr, Point());
            break;
        case kTokMovenode:
        case kTokMovenodeto: {
            const CVector p = Point();
            int node = 0;
            if (!ToInt(Expr(), node)) break;
            if (keyword == kTokMovenode) draw.MoveNodeBy(nullptr, node, CVector(p.x, p.y, p.z, 0.0));
            else draw.MoveNodeTo(nullptr, node, p);
            break;
        }
        case kTokRotate:
            AboutPoint([&](float a, short axis, CVector c) { draw.RotateSelection(a, axis, c); },
                       [&](float a, short axis) { draw.RotateSelectionAboutCentre(a, axis); });
            return;
        case kTokScale:
            AboutPoint([&](float f, short dir, CVector c) { draw.ScaleSelection(f, dir, c); },
                       [&](float f, short dir) { draw.ScaleSelectionAboutCentre(f, dir); });
            return;
        case kTokScale2:
            draw.ScaleSelectionAboutCentre(Expr(), 0);
            break;
        case kTokRotatecam:
        case kTokIvel: {
            int type = 0;
            const bool ok = ToInt(Expr(), type);
            // The angle is read even when the type was rejected; otherwise it would be left over
            // and taken for the next command.
            const float angle = Expr();
            if (ok) draw.CameraCommand(type, angle, keyword == kTokIvel);
            break;
        }
        case kTokZoom:
            draw.ZoomToSelection(Expr(), nullptr);
            break;
        case kTokMovecam: {
            const CVector p = Point();
            draw.MoveCamera(CVector(p.x, p.y, p.z, 0.0));
            break;
        }
        case kTokDelete: {
            int index = 0;
            if (ToInt(Expr(), index)) (void)draw.DeleteFigureAt(index); // a position outside the list: nothing
            break;
        }
        case kTokOffset:
            draw.OffsetSelection(Expr());
            break;
        case kTokBreakcurve: {
            const float d1 = Expr();
            draw.BreakSelectedCurve(d1, Expr());
            break;
        }
        case kTokAngcopy:
        case kTokPolarcopy:
            PolarCopy(draw, keyword == kTokPolarcopy);
            break;
        case kTokArraycopy:
            ArrayCopy(draw);
            break;
        case kTokHelp: {
            const std::string_view word = CommandKeywordText(m_tok);
            // The empty word is excluded first because it is the key of the general text and would
            // match, and Next would then consume a token that is no topic. A token is consumed
            // when its topic was found.
            if (!word.empty() && AppendCommandHelp(word, m_state.message)) {
                Next();
            } else {
                AppendCommandHelp("", m_state.message);
            }
            return;
        }
        default:
            // "text", "model", stray characters and the commands this
            // program does not run yet.
            Error();
        }
        Redraw();
    }

    CommandParseState& m_state;
    // The lookahead: read from the scanner but not yet used by a rule.
    int m_tok = kTokEnd;
    float m_number = 0.0f;
    // Items the current command holds; Command resets it, so each command of a line has the full
    // allowance.
    int m_held = 0;
};

} // namespace

int CParser::Parse() {
    // Command dereferences the drawing without a test, so this check has to come before the
    // grammar runs.
    if (GetCommandParseState().target.draw == nullptr) return 0;
    return Grammar().Run();
}
