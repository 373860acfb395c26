// The DXF reader's entity steps: each turns the values the scanner stored for
// an entity's data token into one call on the target, moves what it made into
// the block being defined while the reader is inside the blocks, and leaves
// the tables empty for the next entity. The load entry sits here too.

#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfTarget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr double kPi = 3.141592653589793;

int Whole(double value) {
    if (!(std::fabs(value) < 2147483648.0)) return 0;
    return int(value);
}

template <typename Map> auto ValueOf(const Map& map, int code) -> typename Map::mapped_type {
    const auto found = map.find(code);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

const std::vector<double>& ListOf(const DxfCodeTable<std::vector<double>>& lists, int code) {
    static const std::vector<double> none;
    const auto found = lists.find(code);
    return found == lists.end() ? none : found->second;
}

// An angle in degrees as radians, in double precision: an arc the export
// wrote comes back on the angles it was written with.
double Radians(double degrees) { return degrees * kPi / 180.0; }

// A number of an INSERT's text the way atof reads one (blanks, the longest
// number prefix, 0 for none), '.' whatever the locale; false when the number
// is there but not finite (or beyond a double).
bool AtofChecked(const std::string& text, double& value) {
    std::size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    value = 0.0;
    if (pos == std::string::npos) return true;
    if (text[pos] == '+') ++pos;
    const char* first = text.data() + pos;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ptr == first) {
        value = 0.0;
        return true; // no number: 0
    }
    return result.ec == std::errc() && std::isfinite(value);
}

// N(code, fallback): the number of the code's text when the table holds the
// code with a text that is not empty, else the fallback; false when it is
// not finite.
bool NumberOr(const DxfCodeTable<std::string>& texts, int code, double fallback, double& value) {
    const auto found = texts.find(code);
    if (found == texts.end() || found->second.empty()) {
        value = fallback;
        return true;
    }
    return AtofChecked(found->second, value);
}

// Replaces every "\P" by CR LF, searching on after each replacement.
std::string MTextLines(std::string text) {
    for (std::size_t at = text.find("\\P"); at != std::string::npos; at = text.find("\\P", at + 2))
        text.replace(at, 2, "\r\n");
    return text;
}

// Inserts the knot u once into the degree-p curve over the homogeneous
// points (Boehm's insertion).
void InsertKnot(std::vector<CVector>& points, std::vector<double>& knots, int p, double u) {
    const int n = int(points.size());
    int k = p;
    while (k + 1 < n && knots[std::size_t(k + 1)] <= u)
        ++k;
    int s = 0;
    for (double t : knots)
        s += t == u ? 1 : 0;
    std::vector<CVector> out(points.size() + 1);
    for (int i = 0; i <= n; ++i) {
        if (i <= k - p)
            out[std::size_t(i)] = points[std::size_t(i)];
        else if (i >= k - s + 1)
            out[std::size_t(i)] = points[std::size_t(i - 1)];
        else {
            const double a =
                (u - knots[std::size_t(i)]) / (knots[std::size_t(i + p)] - knots[std::size_t(i)]);
            const CVector& q = points[std::size_t(i - 1)];
            const CVector& r = points[std::size_t(i)];
            out[std::size_t(i)] = CVector((1 - a) * q.x + a * r.x, (1 - a) * q.y + a * r.y,
                                          (1 - a) * q.z + a * r.z, (1 - a) * q.w + a * r.w);
        }
    }
    points = std::move(out);
    knots.insert(knots.begin() + k + 1, u);
}

} // namespace

bool RaiseQuadraticToCubic(std::vector<CVector>& control, std::vector<double>& knotsInOut) {
    constexpr int p = 2;
    std::vector<double> knots = knotsInOut;
    const std::size_t n = control.size();
    // Clamped knots, never decreasing: the ends repeated three times.
    if (n < 3 || knots.size() != n + p + 1 || n > 100000) return false;
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1])) return false;
    if (knots[0] != knots[p] || knots[n] != knots.back() || !(knots[0] < knots.back())) return false;
    // Homogeneous points, so that rational curves raise exactly too.
    std::vector<CVector> points;
    points.reserve(n);
    for (const CVector& c : control)
        points.emplace_back(c.x * c.w, c.y * c.w, c.z * c.w, c.w);
    // Each inner knot twice: the curve becomes quadratic Bezier pieces.
    std::vector<double> inner;
    for (std::size_t i = p + 1; i < n; ++i)
        if (inner.empty() || inner.back() != knots[i]) inner.push_back(knots[i]);
    for (double u : inner) {
        int s = 0;
        for (double t : knots)
            s += t == u ? 1 : 0;
        for (; s < p; ++s)
            InsertKnot(points, knots, p, u);
    }
    const std::size_t pieces = (points.size() - 1) / p;
    if (pieces * p + 1 != points.size()) return false;
    // Each piece as a cubic: the ends kept, the middle point split in thirds.
    std::vector<CVector> raised;
    raised.reserve(3 * pieces + 1);
    raised.push_back(points[0]);
    for (std::size_t j = 0; j < pieces; ++j) {
        const CVector& a = points[2 * j];
        const CVector& b = points[2 * j + 1];
        const CVector& c = points[2 * j + 2];
        raised.emplace_back((a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3, (a.z + 2 * b.z) / 3,
                            (a.w + 2 * b.w) / 3);
        raised.emplace_back((2 * b.x + c.x) / 3, (2 * b.y + c.y) / 3, (2 * b.z + c.z) / 3,
                            (2 * b.w + c.w) / 3);
        raised.push_back(c);
    }
    std::vector<double> cubicKnots(4, knots.front());
    for (double u : inner)
        cubicKnots.insert(cubicKnots.end(), 3, u);
    cubicKnots.insert(cubicKnots.end(), 4, knots.back());
    for (const CVector& h : raised)
        if (!(h.w > 0.0)) return false;
    control.clear();
    for (const CVector& h : raised)
        control.emplace_back(h.x / h.w, h.y / h.w, h.z / h.w, h.w);
    knotsInOut = std::move(cubicKnots);
    return true;
}

const char* CParserDxf::EntityStep(int token, DxfTarget& target) {
    const bool inBlock = Section == kDxfBlockStart;
    // Moves what the step made into the block being defined.
    const auto made = [&](int count) {
        FiguresMade += std::uint64_t(std::max(count, 0));
        if (FiguresMade > kMostLoadFigures)
            StopMessage = "the import stopped: it would make more than 1000000 figures";
        if (inBlock)
            for (int i = 0; i < count; ++i)
                target.MoveLastFigureToBlock();
    };
    const auto point = [&](int x, int y, int z) {
        return CVector(ValueOf(Numbers, x), ValueOf(Numbers, y), ValueOf(Numbers, z), 1.0);
    };
    const char* message = nullptr;
    // Library mode reads only blocks: entities of a section before the
    // blocks make nothing.
    if (BlocksOnly && !inBlock) token = kDxfEnd;

    switch (token) {
    case kDxfLineEntry: {
        // The two points in storage kept from line to line.
        static thread_local std::vector<CVector> ends(2);
        ends[0] = point(10, 20, 30);
        ends[1] = point(11, 21, 31);
        made(target.AddPolyline(ends, false) ? 1 : 0);
        break;
    }
    case kDxfCircleEntry:
        made(target.CreateCircle(point(10, 20, 30), ValueOf(Numbers, 40)) ? 1 : 0);
        break;
    case kDxfArcEntry: {
        const CVector centre = point(10, 20, 30);
        const double radius = ValueOf(Numbers, 40);
        const double startDegrees = ValueOf(Numbers, 50);
        double endDegrees = ValueOf(Numbers, 51);
        if (startDegrees > endDegrees) endDegrees += 360.0;
        const double a0 = Radians(startDegrees);
        const double a1 = Radians(endDegrees);
        // Angles beyond the numbers make no arc.
        if (!std::isfinite(a1 - a0)) break;
        const CVector start = CVector::Add(centre, CVector::FromPolar(radius, a0, false));
        made(target.CreateArc(centre, start, a1 - a0) ? 1 : 0);
        break;
    }
    case kDxfLwPolylineEntry: {
        const std::vector<double>& xs = ListOf(Lists, 10);
        const std::vector<double>& ys = ListOf(Lists, 20);
        std::size_t n = std::size_t(std::max(0, Whole(ValueOf(Numbers, 90))));
        n = std::min({n, xs.size(), ys.size()});
        const bool closed = (Whole(ValueOf(Numbers, 70)) & 1) != 0;
        std::vector<CVector> points;
        points.reserve(n);
        for (std::size_t k = 0; k < n; ++k)
            points.emplace_back(xs[k], ys[k], 0.0, 1.0);
        if (points.size() >= 2) made(target.AddPolyline(points, closed) ? 1 : 0);
        break;
    }
    case kDxfSplineEntry: {
        const std::vector<double>& xs = ListOf(Lists, 10);
        const std::vector<double>& ys = ListOf(Lists, 20);
        const std::vector<double>& zs = ListOf(Lists, 30);
        const std::vector<double>& weights = ListOf(Lists, 41);
        std::size_t m = std::size_t(std::max(0, Whole(ValueOf(Numbers, 73))));
        m = std::min({m, xs.size(), ys.size(), zs.size()});
        std::vector<CVector> control;
        control.reserve(m);
        for (std::size_t k = 0; k < m; ++k) {
            // One weight per point; one missing, not finite or not above 0 weighs 1.
            double w = k < weights.size() ? weights[k] : 1.0;
            if (!std::isfinite(w) || !(w > 0.0)) w = 1.0;
            control.emplace_back(xs[k], ys[k], zs[k], w);
        }
        const std::vector<double>& knotList = ListOf(Lists, 40);
        std::size_t kn = std::size_t(std::max(0, Whole(ValueOf(Numbers, 72))));
        kn = std::min(kn, knotList.size());
        std::vector<double> knots(knotList.begin(), knotList.begin() + std::ptrdiff_t(kn));
        // The curve figure is of degree 3: a degree-1 curve is its control
        // polygon, a degree-2 one is raised exactly.
        const int degree = Numbers.count(71) ? Whole(Numbers[71]) : 3;
        bool curve = false;
        if (control.size() >= 2 && degree == 1) {
            made(target.AddPolyline(control, false) ? 1 : 0);
            break;
        }
        if (control.size() >= 2 && degree == 2 && !RaiseQuadraticToCubic(control, knots)) {
            CountSkipped("SPLINE");
            break;
        }
        if (control.size() >= 2 && (degree < 1 || degree > 3)) {
            CountSkipped("SPLINE");
            break;
        }
        // The knots run from 0 to 1.0001; knots that do already stay as they
        // are, so that a spline the export wrote reads back the same.
        if (knots.size() >= 2 && knots.back() > knots.front() &&
            !(knots.front() == 0.0 && knots.back() == 1.0001)) {
            const double first = knots.front();
            const double span = knots.back() - first;
            for (double& t : knots)
                t = (t - first) / span * 1.0001;
        }
        if (control.size() >= 2) {
            curve = target.CreateSplineWithKnots(control, knots);
        } else {
            const std::vector<double>& fx = ListOf(Lists, 11);
            const std::vector<double>& fy = ListOf(Lists, 21);
            const std::vector<double>& fz = ListOf(Lists, 31);
            const std::size_t count = std::min(fx.size(), fy.size());
            std::vector<CVector> fit;
            fit.reserve(count);
            for (std::size_t k = 0; k < count; ++k)
                fit.emplace_back(fx[k], fy[k], k < fz.size() ? fz[k] : 0.0, 1.0);
            if (fit.size() >= 2) curve = target.CreateSpline(fit);
        }
        made(curve ? 1 : 0);
        break;
    }
    case kDxfTextEntry: {
        // 72 left, centre, right, aligned, middle, fit; 73 baseline, bottom,
        // middle, top. Any but left on the baseline places the text by its
        // second point; aligned and fitted texts run from the first.
        const int horizontal = Whole(ValueOf(Numbers, 72));
        const int vertical = Whole(ValueOf(Numbers, 73));
        int attachment = 7;
        CVector at = point(10, 20, 30);
        const bool spanned = horizontal == 3 || horizontal == 5;
        if (!spanned && (horizontal != 0 || vertical != 0) && Numbers.count(11) && Numbers.count(21)) {
            at = point(11, 21, 31);
            const int column = horizontal == 4 ? 1 : std::clamp(horizontal, 0, 2);
            const int row = horizontal == 4 || vertical == 2 ? 1 : vertical == 3 ? 0 : 2;
            attachment = row * 3 + column + 1;
        }
        const bool text = target.CreateText(at, ValueOf(Texts, 1), ValueOf(Numbers, 40), ValueOf(Texts, 7),
                                            ValueOf(Numbers, 50), attachment);
        // An attribute's text belongs to the copies its INSERT placed, one
        // for each, within what one load may make.
        const bool attribute = text && RecordKind() == "ATTRIB" && LastInsertCopies >= 1;
        if (attribute && FiguresMade + std::uint64_t(LastInsertCopies) > kMostLoadFigures)
            StopMessage = "the import stopped: it would make more than 1000000 figures";
        else if (attribute && target.AttachLastFigureToInsert(inBlock, LastInsertCopies))
            FiguresMade += std::uint64_t(LastInsertCopies);
        else
            made(text ? 1 : 0);
        break;
    }
    case kDxfMTextEntry: {
        const int attachment = Numbers.count(71) ? Whole(Numbers[71]) : 1;
        made(target.CreateText(point(10, 20, 30), MTextLines(ValueOf(Texts, 3) + ValueOf(Texts, 1)),
                               ValueOf(Numbers, 40), ValueOf(Texts, 7), ValueOf(Numbers, 50), attachment)
                 ? 1
                 : 0);
        break;
    }
    case kDxfInsertEntry: {
        double x = 0, y = 0, z = 0, sx = 1, sy = 1, sz = 1, rotation = 0, columns = 1, rows = 1, dx = 0, dy = 0;
        const bool finite = AtofChecked(ValueOf(Texts, 10), x) && AtofChecked(ValueOf(Texts, 20), y) &&
                            AtofChecked(ValueOf(Texts, 30), z) && NumberOr(Texts, 41, 1, sx) &&
                            NumberOr(Texts, 42, 1, sy) && NumberOr(Texts, 43, 1, sz) &&
                            NumberOr(Texts, 50, 0, rotation) && NumberOr(Texts, 70, 1, columns) &&
                            NumberOr(Texts, 71, 1, rows) && NumberOr(Texts, 44, 0, dx) &&
                            NumberOr(Texts, 45, 0, dy) &&
                            std::fabs(rotation) <= double(std::numeric_limits<float>::max());
        if (!finite) {
            message = "Skipping an Insert with a value that is not a finite number \n";
            break;
        }
        const std::string name = ValueOf(Texts, 2);
        // The name as messages give it: a long one cut short.
        const std::string shown = name.size() > 100 ? name.substr(0, 100) + "..." : name;
        // Whole counts, 1 unless positive; the grid is bounded before it is
        // multiplied out.
        const auto count = [](double value) {
            return value >= 1.0 ? static_cast<long long>(std::min(value, 1e12)) : 1LL;
        };
        const long long cols = count(columns);
        const long long rws = count(rows);
        if (cols > kMostInsertCopies || rws > kMostInsertCopies || cols * rws > kMostInsertCopies) {
            message = "Skipping an Insert of more than 100000 copies \n";
            StopMessage = "the import stopped: an INSERT of \"" + shown + "\" places more than 100000 copies";
            break;
        }
        if (inBlock && !CurrentBlock.empty()) {
            if (InsertReaches(name, CurrentBlock)) {
                CountSkipped("INSERT of " + shown + " into itself");
                message = "Skipping an Insert of a block into itself \n";
                break;
            }
            std::vector<std::string>& named = BlockInserts[CurrentBlock];
            if (std::find(named.begin(), named.end(), name) == named.end()) named.push_back(name);
        }
        const int placed =
            target.InsertDxfBlock(name, static_cast<float>(rotation), CVector(sx, sy, sz, 1.0),
                                  CVector(x, y, z, 1.0), int(cols), int(rws), CVector(dx, dy, 0.0, 1.0));
        LastInsertCopies = placed;
        if (placed == -1) {
            message = "Skipping an Insert of more figures than a load may copy \n";
            StopMessage = "the import stopped: it would make more than 1000000 figures";
        }
        if (placed < -1) message = "Skipping an Insert of blocks nested too deep \n";
        made(std::max(placed, 0));
        break;
    }
    case kDxfPolylineEntry: {
        // 3D polylines (8), polygon meshes (16) and polyface meshes (64) are no figure of the drawing.
        const int flags = Whole(ValueOf(Numbers, 70));
        if ((flags & 8) != 0)
            CountSkipped("3D POLYLINE");
        else if ((flags & (16 | 64)) != 0)
            CountSkipped("POLYLINE mesh");
        else {
            Polyline.active = true;
            Polyline.closed = (flags & 1) != 0;
            Polyline.layer = CurrentLayer;
            Polyline.colour = CurrentColour;
            Polyline.invisible = CurrentInvisible;
            Polyline.points.clear();
        }
        break;
    }
    case kDxfVertexEntry:
        // A spline frame's control point (16) is not on the line drawn.
        if (Polyline.active && (Whole(ValueOf(Numbers, 70)) & 16) == 0 &&
            Polyline.points.size() < kMostPolylineVertices)
            Polyline.points.emplace_back(ValueOf(Numbers, 10), ValueOf(Numbers, 20), 0.0, 1.0);
        break;
    case kDxf3DFaceEntry: {
        const CVector a = point(10, 20, 30), b = point(11, 21, 31), c = point(12, 22, 32);
        // A triangle repeats its third corner as its fourth, or has none.
        const bool fourth = Numbers.count(13) != 0 || Numbers.count(23) != 0 || Numbers.count(33) != 0;
        const CVector d = fourth ? point(13, 23, 33) : c;
        // A face of another layer or visibility starts a figure of its own; one
        // of another colour joins the figure, which has the first face's
        // colour (a figure a face would hold a grid of its own each).
        if (!Faces.corners.empty() && (Faces.layer != CurrentLayer || Faces.invisible != CurrentInvisible ||
                                       Faces.corners.size() + 6 > 3 * kMostFaceTriangles))
            FinishFaces(target);
        if (Faces.corners.empty()) {
            Faces.layer = CurrentLayer;
            Faces.colour = CurrentColour;
            Faces.invisible = CurrentInvisible;
        }
        Faces.corners.insert(Faces.corners.end(), {a, b, c});
        ++FacesRead;
        // Four corners: the second triangle, over the first and the last two.
        if (!(d.x == c.x && d.y == c.y && d.z == c.z)) {
            Faces.corners.insert(Faces.corners.end(), {a, c, d});
            ++FacesRead;
        }
        if (FiguresMade + FacesRead > kMostLoadFigures)
            StopMessage = "the import stopped: it would make more than 1000000 figures";
        break;
    }
    case kDxfViewportEntry:
        if (Section == kDxfEntityStart) {
            const auto at = [&](int px, int py, int pz) {
                return CVector(ValueOf(Numbers, px), ValueOf(Numbers, py), pz ? ValueOf(Numbers, pz) : 0.0, 1.0);
            };
            target.ApplyDxfViewport({at(10, 20, 30), at(12, 22, 0), at(110, 120, 130), at(111, 121, 131),
                                     at(112, 122, 132), ValueOf(Numbers, 72), ValueOf(Numbers, 40),
                                     double(Whole(ValueOf(Numbers, 41)))});
        }
        break;
    default: break;
    }
    // The next entity starts with empty tables.
    Numbers.clear();
    Texts.clear();
    Lists.clear();
    return message;
}

bool CParserDxf::InsertReaches(const std::string& from, const std::string& to) const {
    std::vector<std::string> open{from};
    std::set<std::string> seen;
    while (!open.empty()) {
        const std::string name = std::move(open.back());
        open.pop_back();
        if (name == to) return true;
        if (!seen.insert(name).second) continue;
        if (const auto found = BlockInserts.find(name); found != BlockInserts.end())
            open.insert(open.end(), found->second.begin(), found->second.end());
    }
    return false;
}

void CParserDxf::FinishPolyline(DxfTarget& target) {
    if (!Polyline.active) return;
    Polyline.active = false;
    std::vector<CVector> points = std::move(Polyline.points);
    Polyline.points.clear();
    if (points.size() < 2) return;
    // On the polyline's own layer and colour, whatever its vertices named.
    if (!Polyline.layer.empty()) target.UseLayer(Polyline.layer);
    target.UseEntityStyle(Polyline.colour, Polyline.invisible);
    if (!target.AddPolyline(points, Polyline.closed)) return;
    ++FiguresMade;
    if (Section == kDxfBlockStart) target.MoveLastFigureToBlock();
}

void CParserDxf::FinishFaces(DxfTarget& target) {
    if (Faces.corners.empty()) return;
    std::vector<CVector> corners = std::move(Faces.corners);
    Faces.corners.clear();
    // On the faces' own layer and colour, whatever the record after them names.
    if (!Faces.layer.empty()) target.UseLayer(Faces.layer);
    target.UseEntityStyle(Faces.colour, Faces.invisible);
    if (!target.AddFaces(corners)) return;
    ++FiguresMade;
    if (Section == kDxfBlockStart) target.MoveLastFigureToBlock();
}

std::size_t CParserDxf::TokenLine() const {
    std::size_t at = m_pos;
    if (!m_token.empty()) at = std::size_t(m_token.data() - m_text.data());
    at = std::min(at, m_text.size());
    return std::size_t(std::count(m_text.begin(), m_text.begin() + std::ptrdiff_t(at), '\n')) + 1;
}

DxfLoadResult CParserDxf::Load(DxfTarget& target, std::string text, std::string& messages, bool blocksOnly,
                               bool crsDropped) {
    BlocksOnly = blocksOnly;
    Section = -1;
    EntitiesSeen = 0;
    SectionsSeen = 0;
    FiguresMade = 0;
    Polyline = PendingPolyline();
    Faces = PendingFaces();
    FacesRead = 0;
    CurrentBlock.clear();
    BlockInserts.clear();
    LastInsertCopies = 0;
    StopMessage.clear();
    DxfLoadResult outcome;
    // The sentinel a binary DXF file starts with.
    if (text.starts_with("AutoCAD Binary DXF")) {
        outcome.result = 1;
        outcome.error = kDxfBinaryMessage;
        outcome.line = 1;
        return outcome;
    }
    Numbers.clear();
    Texts.clear();
    Lists.clear();
    RestartScanner(std::move(text), crsDropped);
    const std::string layer = target.GetCurrentLayer();
    outcome.result = Parse(target);
    if (outcome.result != 0) {
        outcome.line = TokenLine();
        outcome.error = Log.empty() ? std::string() : Log.back().substr(LastMessage.size());
    }
    // A text in which no section starts (an empty file, bytes of another
    // kind, maybe with a record among them) read nothing: no success, and no
    // syntax error after which something would have been imported.
    bool anySection = SectionsSeen != 0;
    for (const auto& [kind, count] : SkippedKinds())
        anySection = anySection || kind.ends_with(" section");
    if ((outcome.result == 0 || outcome.result == 1) && !anySection) {
        outcome.result = 4;
        outcome.error = kDxfNoSectionMessage;
        outcome.line = 1;
    }
    if (!layer.empty()) target.UseLayer(layer);
    target.UseEntityStyle(256, false);
    outcome.entities = EntitiesSeen;
    outcome.figures = FiguresMade;
    for (const auto& [kind, count] : SkippedKinds())
        if (!kind.ends_with(" section") && kind != "DIMENSION") outcome.entities += count;
    outcome.skipped = SkippedNote();
    FlushScanner();
    if (!LastMessage.empty()) messages += LastMessage + "\r\n";
    if (!outcome.skipped.empty()) messages += outcome.skipped + "\r\n";
    return outcome;
}
