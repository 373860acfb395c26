// Writes the seed corpora of the fuzz targets with the program's own writers,
// and the damaged records that once went wrong, into the given folder
// (tests/data/fuzz): one file per input, "seed_*" written whole by a writer,
// "fault_*" the smallest input that showed a fault.
//
//     build/test/fuzz/fuzz_make_seeds tests/data/fuzz

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/exchange/SvgExport.h"
#include "formats/dxf/DxfWriter.h"
#include "drawing/page/PrintSettings.h"
#include "figures/base/NativeFileScope.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/camera/CCAM.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/constraints/CConstraint.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "figures/text/dimensions/CDimA.h"
#include "figures/text/dimensions/CDimL.h"
#include "geometry/CTVector.h"
#include "geometry/CVector.h"
#include "geometry/ViewState.h"
#include "geometry/images/CImageFile.h"
#include "geometry/strokes/StrokeSection.h"
#include "mesh/CCVector.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"
#include "platform/text.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

namespace fs = std::filesystem;
// Corpus folder from the command line. main sets it before the first seed function runs, and the
// byte version of Put builds its paths on it, so a seed function called earlier would write
// relative to the working directory.
fs::path g_root;

// Writes one input as <root>/<reader>/<name>. Several functions share a reader folder, for
// instance "drawing" and "coded_figure", so a name has to be unique across functions: a second Put
// with the same pair replaces the first file without a word.
void Put(const std::string& reader, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path dir = g_root / reader;
    // Creates the root too if it is absent and accepts a folder that already exists, so the tool
    // can be run again over an old corpus.
    fs::create_directories(dir);
    // Binary mode keeps 0x0A bytes from being widened to CR LF on Windows, which would shift each
    // later field of a record. An empty vector still leaves an empty file behind.
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies by iterator range, so NUL bytes inside the text are kept and bytes from 0x80 up arrive
// unchanged. String literals land here as well, since a char pointer converts to std::string but
// not to a byte vector.
void Put(const std::string& reader, const std::string& name, const std::string& text) {
    Put(reader, name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The choice bytes a target reads first, then the record.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> prefix, const std::vector<std::uint8_t>& record) {
    // The prefix is taken by value, so it can grow in place while the record is left untouched.
    // Callers use this to write one record several times under different choice bytes.
    prefix.insert(prefix.end(), record.begin(), record.end());
    return prefix;
}

std::vector<std::uint8_t> Saved(const CMesh& mesh) {
    ByteWriter w;
    mesh.Save(w);
    return w.Take();
}

// A given id of zero or more is handed to AddVertex with a true flag; the default of -1 goes with
// false. The returned vertex is what edges and triangles are built on.
CVertex* Point(CMesh& mesh, double x, double y, int id = -1) {
    return mesh.AddVertex(new CVertex(CVector(x, y, 0), 0, 0, id), id >= 0);
}

// Mesh inputs start with three choice bytes instead of the single one used for most other readers.
void MeshSeeds() {
    CMesh empty;
    Put("mesh", "seed_empty", With({0, 0, 0}, Saved(empty)));

    CMesh line;
    // The edge is not handed to the mesh. It is tied to it through the two vertices, and the same
    // holds for the other edges made here.
    new CEdge(Point(line, 0, 0), Point(line, 10, 5));
    Put("mesh", "seed_line", With({0, 1, 0}, Saved(line)));

    CMesh square;
    CVertex* corners[4] = {Point(square, 0, 0), Point(square, 4, 0), Point(square, 4, 4), Point(square, 0, 4)};
    // The remainder closes the ring: 0-1, 1-2, 2-3, then 3-0.
    for (int i = 0; i < 4; ++i)
        new CEdge(corners[i], corners[(i + 1) % 4]);
    // Nothing reads corners after this call, and corners[1] should not be used again once its
    // vertex is removed.
    square.RemoveVertex(1); // sparse ids
    Put("mesh", "seed_open_square", With({0, 2, 1}, Saved(square)));

    CMesh surface;
    CVertex* a = Point(surface, 0, 0);
    CVertex* b = Point(surface, 3, 0);
    CVertex* c = Point(surface, 3, 3);
    CVertex* d = Point(surface, 0, 3);
    // Both triangles use the diagonal a-c and turn counter-clockwise, so they form one
    // consistently wound 3 x 3 square with a shared edge.
    CTriangle::FromVertices(a, b, c);
    CTriangle::FromVertices(a, c, d);
    Put("mesh", "seed_surface", With({0, 3, 2}, Saved(surface)));
    // The same record as seed_line; the choice bytes alone differ.
    Put("mesh", "seed_legacy", With({2, 0, 0}, Saved(line)));

    // A vertex whose stored link count leaves no room for the self-loop read after it.
    CMesh loop;
    CVertex* v = Point(loop, 1, 1, 4);
    new CEdge(v, v);
    // Set after the edge exists, so that building the edge works on a true count and just the
    // saved record carries the largest 32-bit signed value.
    v->m_linkCount = 0x7FFFFFFF;
    Put("mesh", "fault_link_count_overflow", With({0, 0, 0}, Saved(loop)));

    // The largest id: appending the mesh to a copy of itself moved it past the int range.
    CMesh far;
    // The second id is 2147483647, so a shift by even 1 leaves the 32-bit signed range, while id 5
    // still has plenty of room.
    new CEdge(Point(far, 0, 0, 5), Point(far, 1, 0, 0x7FFFFFFF));
    Put("mesh", "fault_id_shift_overflow", With({0, 0, 0}, Saved(far)));
}

void TriangleSeeds() {
    ByteWriter w;
    // One triangle is a vector followed by three 64-bit vertex numbers. Records are laid end to
    // end with no count in front, so the reader has to work from the length of the data.
    auto record = [](ByteWriter& out, std::int64_t a, std::int64_t b, std::int64_t c) {
        CVector(1, 1, 0).Write(out);
        out.WriteI64(a);
        out.WriteI64(b);
        out.WriteI64(c);
    };
    // The two triangles share the vertex numbers 0 and 2.
    record(w, 0, 1, 2);
    record(w, 0, 2, 3);
    Put("triangle", "seed_two", With({0}, w.Data()));
    ByteWriter absent;
    record(absent, 0, 1, 7);
    // 0x100000000 is 2^32, whose low 32 bits are all zero. Narrowed to 32 bits it would turn into
    // vertex 0 and the record would look like the ordinary 0, 1, 2.
    record(absent, 0x100000000LL, 1, 2);
    // One vertex number three times: a triangle without area.
    record(absent, 1, 1, 1);
    Put("triangle", "seed_absent_and_repeated", With({0}, absent.Data()));
    // 68 * 2 + 5 = 141 zero bytes, so the length is deliberately not a multiple of 68 and five
    // bytes are left over at the end.
    Put("triangle", "seed_legacy", With({1}, std::vector<std::uint8_t>(68 * 2 + 5, 0)));
}

void ViewStateSeeds() {
    // The view state is shared by the whole process. Resetting it first makes these bytes
    // independent of whatever ran before.
    ResetViewState();
    ByteWriter w;
    CTVector().WriteViewState(w);
    Put("viewstate", "seed_start", With({0}, w.Data()));
    Put("viewstate", "seed_skip", With({1}, w.Data()));
    std::vector<std::uint8_t> shortRecord = w.Data();
    // Works on a copy, since w still holds the full record. 320 has to stay below the record's
    // length: on a shorter vector resize would append zeros instead of cutting.
    shortRecord.resize(320);
    Put("viewstate", "seed_short", With({0}, shortRecord));
}

// Cameras pick this overload and figures the one taking CFigure. Both take a non-const reference,
// so a temporary cannot be passed.
std::vector<std::uint8_t> Saved(CCAM& cam) {
    ByteWriter w;
    cam.Save(w);
    return w.Take();
}

void CameraSeeds() {
    ResetViewState();
    CCAM cam;
    // The first two files hold the camera as Reset leaves it and differ in the choice byte. The
    // moves further down change this same object, so these saves must stay ahead of them.
    cam.Reset();
    Put("camera_record", "seed_reset", With({0}, Saved(cam)));
    Put("camera_record", "seed_legacy", With({1}, Saved(cam)));
    cam.SetZoom(2.5f);
    cam.Pan(1, CVector(), CVector());
    cam.RotateAbout(2, 0.4f, 1);
    cam.SetFieldOfView(60.0f);
    Put("camera_record", "seed_turned_zoomed", With({0}, Saved(cam)));
    std::vector<std::uint8_t> shortRecord = Saved(cam);
    // As with the view state, 199 must be less than the full length for this to be a cut and not a
    // padding with zeros.
    shortRecord.resize(199);
    Put("camera_record", "seed_short", With({0}, shortRecord));
    // Keeps whatever the turned and zoomed camera may have left in the shared view state out of
    // the seeds written afterwards.
    ResetViewState();
}

std::vector<std::uint8_t> Saved(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    return w.Take();
}

// Choice byte: bits 0-1 the class (line, rectangle, quick line), bit 2 the
// older layout, bits 3-4 the drawing version.
void LineSeeds() {
    // The lines are saved from a known view state, whatever the functions before this one did to
    // it.
    ResetViewState();
    CLine segment(CVector(0, 0, 0), CVector(10, 5, 0));
    // 0x10 is binary 10000: class 0 (line), bit 2 clear, and 2 in the version bits. The 0x08
    // further down is the same class with version 1.
    Put("line_record", "seed_segment", With({0x10}, Saved(segment)));
    // The last point repeats the first, which makes a closed triangle that can sensibly be filled.
    CLine chain(std::vector<CVector>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}});
    chain.SetFilled(1);
    Put("line_record", "seed_chain", With({0x10}, Saved(chain)));
    Put("line_record", "seed_chain_version1", With({0x08}, Saved(chain)));
    CRectangle rect(CVector(0, 0, 0), CVector(10, 5, 0));
    Put("line_record", "seed_rectangle", With({0x11}, Saved(rect)));
    // 0x15 is 0x11 with bit 2 added: still a rectangle (1) at version 2, but read in the older
    // layout. The record bytes are those of seed_rectangle.
    Put("line_record", "seed_rectangle_legacy", With({0x15}, Saved(rect)));
    // Changes rect for all that follows, so the cut record at the end of this function is half of
    // a kind 1 rectangle and not of the first one.
    rect.SetKind(1);
    Put("line_record", "seed_screen_rectangle", With({0x11}, Saved(rect)));
    CQLine quick;
    Put("line_record", "seed_quick_line", With({0x12}, Saved(quick)));
    std::vector<std::uint8_t> cut = Saved(rect);
    cut.resize(cut.size() / 2);
    Put("line_record", "seed_rectangle_cut", With({0x11}, cut));
}

void VectorSeeds() {
    ByteWriter narrow;
    // Choice bytes 0 to 3 select the form the reader expects. The z of 3e10 lies outside the
    // 32-bit integer range but is an ordinary floating-point value.
    CVector(1.5, -2, 3e10, 1).Write(narrow);
    Put("vector", "seed_vector", With({0}, narrow.Data()));
    ByteWriter wide;
    CVector v(4, 5, 6, 1);
    // A non-zero value in the extra field, so that a wide record that drops or misplaces it can be
    // told from one that keeps it.
    v.spare = 7;
    v.WriteWide(wide);
    Put("vector", "seed_wide", With({1}, wide.Data()));
    ByteWriter colour;
    CCVector(1, 0.5, 0.25).Write(colour);
    Put("vector", "seed_colour", With({2}, colour.Data()));
    Put("vector", "seed_skips", With({3}, std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Points around the unit circle, every other one at radius `inner`.
std::vector<PointD> Star(std::size_t points, double inner = 0.5) {
    // Even positions get radius 1 and odd ones `inner`: four points give (1, 0), (0, 0.5), (-1,
    // 0), (0, -0.5). With an odd count the first and last points would both lie on the outer
    // circle and the alternation would break at the seam. An `inner` of 1 gives a regular convex
    // polygon.
    std::vector<PointD> star;
    for (std::size_t i = 0; i < points; ++i) {
        const double a = 2 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(points);
        const double r = i % 2 ? inner : 1.0;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return star;
}

// Points around the unit circle joined by chords that skip almost half of
// them, so every edge crosses most others; the last point bends back.
std::vector<PointD> CrossedTip(std::size_t points) {
    std::vector<PointD> tip;
    for (std::size_t i = 0; i < points; ++i) {
        // For 256 points the step is 127, so the order runs 0, 127, 254, 125 and so on. The step
        // shares no factor with the count when the count is a multiple of 4, so each point is
        // visited once; a count such as 10 (step 4) would repeat points.
        const std::size_t k = i * (points / 2 - 1) % points;
        const double a = 2 * 3.14159265358979 * static_cast<double>(k) / static_cast<double>(points);
        tip.push_back({std::cos(a), std::sin(a)});
    }
    // Needs at least two points, otherwise points - 2 wraps round. Both are copied because the
    // next statement overwrites the last one while still using its old place.
    const PointD a = tip[points - 2], b = tip[points - 1];
    // Midpoint of the last chord, pushed sideways by a twentieth of its length. For a = (0, 0) and
    // b = (2, 0) the result is (1, -0.1).
    tip.back() = {(a.x + b.x) / 2 + 0.05 * (b.y - a.y), (a.y + b.y) / 2 - 0.05 * (b.x - a.x)};
    return tip;
}

// Choice byte 1 followed by the recipe as a bare run of doubles, without the section framing that
// Section adds.
std::vector<std::uint8_t> Doubles(const StrokeRecipeData& recipe) {
    ByteWriter w;
    for (double d : recipe.ToDoubles())
        w.WriteF64(d);
    return With({1}, w.Data());
}

std::vector<std::uint8_t> Section(const std::vector<const StrokeRecipeData*>& recipes) {
    std::vector<StrokeSectionItem> items;
    // Items are numbered from 0 and the second field alternates, so a section of two or more
    // recipes holds both of its values. The items keep pointers, so the recipes must outlive the
    // write below.
    for (std::size_t i = 0; i < recipes.size(); ++i)
        items.push_back(StrokeSectionItem{static_cast<std::int32_t>(i), i % 2 == 1, recipes[i], true});
    ByteWriter w;
    WriteStrokeSection(w, items);
    // Twice the count is even and so cannot be mistaken for the 1 that Doubles writes: four
    // recipes give 8, one gives 2. The byte limits a section to 127 recipes, as 128 would wrap to
    // 0.
    return With({static_cast<std::uint8_t>(2 * recipes.size())}, w.Data());
}

void StrokeSeeds() {
    // The base recipe. The others start as copies of it and so share its path; its own kind stays
    // at the default.
    StrokeRecipeData nib;
    nib.path = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
    StrokeRecipeData tip = nib;
    tip.kind = StrokeRecipeData::kTip;
    tip.tip = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    tip.turn = true;
    tip.tipTaper = 0.2;
    StrokeRecipeData widths = nib;
    widths.kind = StrokeRecipeData::kWidthList;
    widths.widths = {1, 3, 0.5};
    StrokeRecipeData constant = nib;
    constant.kind = StrokeRecipeData::kConstantWidth;
    constant.constantWidth = 2;
    Put("stroke", "seed_nib", Doubles(nib));
    Put("stroke", "seed_tip", Doubles(tip));
    Put("stroke", "seed_widths", Doubles(widths));
    Put("stroke", "seed_constant", Doubles(constant));
    Put("stroke", "seed_section", Section({&nib, &tip, &widths, &constant}));

    // A long path swept by a star tip of 256 points: 20000 stamps of 256 points each.
    StrokeRecipeData star = tip;
    // Copied from tip, so turn and the 0.2 taper stay in force; just the outline and the path are
    // replaced here, and the recipes below inherit both settings in turn.
    star.tip = Star(256);
    star.path = {{0, 0}, {300, 0.001}, {700, -0.001}, {1000, 0}};
    Put("stroke", "fault_star_tip_256", Section({&star}));
    // The same path swept by a convex tip of 256 points, and by one whose
    // edges are long chords crossing each other.
    StrokeRecipeData round = star;
    // With the inner radius equal to the outer one, the star turns into a regular polygon of 256
    // corners.
    round.tip = Star(256, 1.0);
    Put("stroke", "fault_round_tip_256", Section({&round}));
    StrokeRecipeData crossed = star;
    crossed.tip = CrossedTip(256);
    Put("stroke", "fault_crossed_tip_256", Section({&crossed}));
    // A tip of 4096 points.
    StrokeRecipeData huge = star;
    // Written as bare doubles and not as a section, unlike the three 256-point tips above.
    huge.tip = Star(4096);
    Put("stroke", "fault_tip_4096", Doubles(huge));
}

// Builds an input for the byte reader: one count byte, nine bytes for each operation (its kind,
// then a 64-bit argument), then the data the operations run on. Seven operations put the data at
// offset 1 + 7 * 9 = 64.
std::vector<std::uint8_t> Program(const std::vector<std::pair<std::uint8_t, std::uint64_t>>& ops,
                                  const std::vector<std::uint8_t>& buffer) {
    ByteWriter w;
    // The count is a single byte, so a list may hold at most 255 operations. A longer one would
    // store a wrapped count, and the remaining operations would be taken for data.
    w.WriteU8(static_cast<std::uint8_t>(ops.size()));
    for (const auto& [kind, arg] : ops) {
        w.WriteU8(kind);
        w.WriteU64(arg);
    }
    w.WriteBytes(buffer.data(), buffer.size());
    return w.Take();
}

void ByteSeeds() {
    ByteWriter record;
    record.WriteTag("1KTS");
    record.WriteI32(-2);
    record.WriteString("layer");
    record.WriteF64(0.5);
    // The first argument is the tag written above, seen as a little-endian 32-bit number: '1' 'K'
    // 'T' 'S' are the bytes 31 4B 54 53. Changing the tag means changing this number with it.
    Put("bytes", "seed_record", Program({{7, 0x5354'4B31}, {2, 0}, {5, 0}, {4, 0}, {11, 0xF8}, {4, 0}, {0, 0}},
                                        record.Data()));
    Put("bytes", "seed_seeks", Program({{9, 3}, {12, 1}, {11, 0xFF}, {6, 5}, {13, 0x0800'0000'0000'0002}, {8, 100}, {3, 0}},
                                       record.Data()));
    // 0x8000000000000000 as a signed 64-bit number is the smallest one. It has no positive
    // counterpart, so code that negates it to test a backward move overflows.
    Put("bytes", "fault_seek_smallest_delta", Program({{9, 2}, {10, 0x8000'0000'0000'0000}}, record.Data()));
    // The data is empty too, so the input ends right after the third operation and the reads start
    // out with nothing left.
    Put("bytes", "fault_empty_read_of_nothing", Program({{6, 0}, {0, 0}, {6, 0}}, {}));
}

void NumberSeeds() {
    // These inputs carry no choice byte; the file is just the text. The long one is the largest
    // finite double and 4.9e-324 rounds to the smallest one above zero, so both ends of the range
    // are covered.
    const char* texts[][2] = {{"seed_decimal", " 2.5 "}, {"seed_exponent", "+1e3"}, {"seed_int", "-17"},
                              {"seed_largest", "1.7976931348623157e308"}, {"seed_tiny", "4.9e-324"},
                              {"seed_comma", "2,5"},   {"fault_doubled_sign", "+-5"}, {"fault_nan", "nan"},
                              {"fault_inf", "inf"}};
    for (const auto& [name, text] : texts)
        Put("numbers", name, text);
}

void TextSeeds() {
    std::string all;
    // Starts at 1, leaving NUL out, which gives 255 different bytes.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    Put("text", "seed_all_bytes_utf8", Cp1252ToUtf8(all));
    // The raw bytes are not valid UTF-8: 0x80 comes after 0x7F as a continuation byte with no lead
    // byte. The file before it holds the same characters properly converted.
    Put("text", "seed_all_bytes", all);
    // In code page 1252 these are the curly double quotes (0x93, 0x94) and the euro sign (0x80),
    // which take three bytes each in UTF-8.
    Put("text", "seed_quotes", Cp1252ToUtf8("\x93name\x94 \x80 5"));
    // C0 AF spells '/' in two bytes: the payload bits give 0x2F, which fits in one. The literal is
    // split because 'b' is a hex digit and would otherwise be swallowed by the \xAF escape.
    Put("text", "fault_overlong_slash", "a\xC0\xAF" "b");
    // C0 80 decodes to code point 0 although neither byte is zero, so a search for a zero byte
    // before decoding would miss it.
    Put("text", "fault_overlong_nul", std::string("\xC0\x80", 2));
    // The same '/' (0x2F) stretched over three bytes.
    Put("text", "fault_overlong_three", "\xE0\x80\xAF");
}

} // namespace

namespace {

// Takes the same steps as the CFigure overload of Saved, under a name that leaves no overload to
// choose.
std::vector<std::uint8_t> SavedFigure(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    return w.Take();
}

void BlockSeeds() {
    // The other functions that deal with registered figures call this too, so they do not depend
    // on their order in main. Repeated calls within one run therefore have to be harmless.
    RegisterFigureTypes();
    CLibS door("Door");
    Put("block_record", "seed_empty_door", SavedFigure(door));

    CLine line(CVector(0, 0, 0), CVector(30, 10, 0));
    CRectangle rectangle(CVector(5, 5, 0), CVector(25, 15, 0));
    CLibS inner("inner");
    inner.SetSecondName("second");
    // Children are filled from the inside out: inner gets its rectangle before it is added to
    // outer, and outer is complete before deep takes it. This order holds whether or not AddChild
    // copies its argument.
    inner.AddChild(&rectangle);
    CLibS outer("outer");
    outer.AddChild(&line);
    outer.AddChild(&inner);
    outer.AddPin(CVector(40, 0, 0), "out");
    Put("block_record", "seed_nested", SavedFigure(outer));

    // Three levels deep, each holding the next.
    CLibS deep("deep");
    deep.AddChild(&outer);
    Put("block_record", "seed_deep", SavedFigure(deep));
}


// A line, a rectangle and a block "Door" holding one line.
void AddLineRectangleAndDoor(CDraw& drawing) {
    // The order fixes the indices: 0 is the line, 1 the rectangle, 2 the block. DrawingSeeds
    // reaches for figures 0 and 1 by number, so a new figure belongs at the end.
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(30, 10, 0)));
    drawing.AddFigure(new CRectangle(CVector(5, 5, 0), CVector(25, 15, 0)));
    auto* block = new CLibS("Door");
    CLine jamb(CVector(0, 0, 0), CVector(0, 20, 0));
    // jamb ends with this function while the block lives on in the drawing, so this relies on
    // AddChild keeping a copy and not the pointer. AddFigure, in contrast, is given objects made
    // with new, which pass to the drawing.
    block->AddChild(&jamb);
    drawing.AddFigure(block);
}

// Drawings written by the drawing's writers: the choice byte 0 for the native
// file, 1 for the older stream.
void DrawingSeeds() {
    RegisterFigureTypes();
    // Writes one drawing in both layouts under matching names, "seed_x" and "seed_older_x", so a
    // difference between the two readers can be traced to the layout.
    const auto both = [](CDraw& drawing, const std::string& name) {
        ByteWriter native;
        drawing.WriteDrawing(nullptr, native);
        Put("drawing", "seed_" + name, With({0}, native.Data()));
        ByteWriter older;
        drawing.WriteOlderDrawing(nullptr, older);
        Put("drawing", "seed_older_" + name, With({1}, older.Data()));
    };
    CDraw empty;
    both(empty, "empty");

    CDraw drawing;
    AddLineRectangleAndDoor(drawing);
    auto* curve = new CBezier();
    curve->controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}};
    drawing.AddFigure(curve);
    // The two heads get different values and the colour four different bytes, so swapped fields or
    // a wrong byte order would show up after reading.
    FigureSectionAttributes a;
    a.fillRule = 1;
    a.startHead = 1;
    a.endHead = 2;
    a.cmykFlags = 1;
    a.strokeCmyk = 0x10203040;
    a.hidden = 1;
    drawing.GetFigure(0)->SetSectionAttributes(a);
    drawing.GetFigure(1)->SetColorByLayer(1);
    LayerRecord walls;
    walls.name = "Walls";
    walls.locked = true;
    drawing.m_layers.push_back(walls);
    // Ties point 0 of the line to point 0 of the rectangle at a distance of 5. Both figures must
    // already be in the drawing, as they are looked up by index.
    drawing.GetFigure(1)->AddDistanceConstraint({drawing.GetFigure(0), 0}, {drawing.GetFigure(1), 0}, 5.0);
    both(drawing, "figures");

    // Constraints of every kind, one of an unknown kind, parameters that no
    // int holds and a name longer than the reader keeps.
    CDraw constrained;
    // Three rectangles side by side: x from 0 to 10, 20 to 30 and 40 to 50. The middle one holds
    // the constraints, which link the outer two.
    for (int i = 0; i < 3; ++i)
        constrained.AddFigure(new CRectangle(CVector(i * 20.0, 0, 0), CVector(i * 20.0 + 10, 5, 0)));
    CFigure* owner = constrained.GetFigure(1);
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        auto* c = new CConstraint(constrained.GetFigure(0), constrained.GetFigure(2));
        c->m_kind = kind;
        // NaN for kind 8 and, in the next line, 3e9 for kind 10 (above 2147483647) cannot be
        // turned into a 32-bit int: in C++ that conversion is undefined, so a reader must check
        // the range first. Other kinds get small whole numbers here, such as 7 % 4 = 3.
        c->m_paramA = kind == 8 ? NAN : static_cast<float>(kind % 4);
        c->m_paramB = kind == 10 ? 3e9f : 1.0f;
        c->m_value = 2.5f;
        c->m_angle = 1.5707964f;
        c->m_lastA = CVector(1, 2, 0);
        c->m_name = kind == 5 ? std::string(4100, 'n') : "k" + std::to_string(kind);
        owner->AppendConstraint(c);
    }
    // The lambda is called on the spot, which keeps the writer local to this one argument.
    Put("drawing", "seed_constraints", With({0}, [&] {
            ByteWriter native;
            constrained.WriteDrawing(nullptr, native);
            return native.Take();
        }()));

    // A stroke outline (its recipe anchored) and a path kept to be stroked
    // again: the stroke section's flag clear and set.
    CDraw stroked;
    StrokeRecipeData band;
    band.kind = StrokeRecipeData::kConstantWidth;
    band.path = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    band.constantWidth = 4;
    stroked.AddStrokeFigure(band, 0xFFFFFFFFu);
    stroked.AddStrokeFigure(band, 0x0000C8u);
    // EditStrokePath takes no argument and works on the selection, so the figure has to be
    // selected first. Index 1 is the second band; the first remains a plain outline.
    stroked.SelectFigures({stroked.GetFigure(1)}, nullptr);
    stroked.EditStrokePath();
    Put("drawing", "seed_strokes", With({0}, [&] {
            ByteWriter native;
            stroked.WriteDrawing(nullptr, native);
            return native.Take();
        }()));
}

// Text records (type code 6): the record of a text read from a file and
// never edited, whose content the reader keeps as it was; a count with bit
// 31 set (negative) and a count past the data, which the reader refuses.
std::vector<std::uint8_t> TextRecord(std::uint32_t header, const std::string& chars, int formats) {
    CTextCad empty;
    // Places the frame the way a user would, by pressing at one corner and releasing at the other,
    // so the line part of the record describes a real 60 x 20 frame.
    empty.OnCreateButtonDown(CVector(0, 0, 0));
    empty.OnCreateButtonUp(CVector(60, 20, 0));
    empty.UpdateFrame();
    ByteWriter line;
    // The qualified call runs the line's own Save and skips the text's version. Only the leading
    // line part comes from a writer; the text part after it is spelled out below.
    empty.CLine::Save(line);
    ByteWriter w;
    w.WriteBytes(line.Data().data(), line.Size());
    w.WriteU32(header);
    w.WriteF32(30.0f);
    w.WriteF32(1.0f);
    CVector(480, 0, 0).Write(w);
    w.WriteBytes(chars.data(), chars.size());
    w.WriteU16(0);
    w.WriteI32(0);
    w.WriteI32(0);
    w.WriteI32(50);
    w.WriteU16(3);
    const char face[] = "Arial";
    // Each format takes 12 + 4 + 2 + 64 = 82 bytes. Their number comes from `formats` and not from
    // the header, so a count past the data really has too few formats behind it.
    for (int i = 0; i < formats; ++i) {
        // The first value grows with the position (480, 500, 520), so neighbouring formats differ;
        // the colour below alternates for the same effect.
        w.WriteI32(480 + 20 * i);
        w.WriteI32(i);
        w.WriteI32(i);
        w.WriteU32(0x0000C8u * static_cast<std::uint32_t>(i % 2));
        w.WriteU8(0);
        w.WriteU8(0x22);
        for (int k = 0; k < 32; ++k) {
            // Fills 32 two-byte slots, each with a letter and the one after it: "Ar", "ri", "ia",
            // "al", then 'l' with 0, and zeros for the rest. Both tests against 5 stop at the
            // length of the name.
            w.WriteU8(k < 5 ? static_cast<std::uint8_t>(face[k]) : 0);
            w.WriteU8(k + 1 < 5 ? static_cast<std::uint8_t>(face[k + 1]) : 0);
        }
    }
    return w.Take();
}

// Puts the 32-bit type code in front of a record made by hand, where WriteFigureWithCode does this
// for a live figure.
std::vector<std::uint8_t> Coded(int code, const std::vector<std::uint8_t>& record) {
    ByteWriter w;
    w.WriteI32(code);
    w.WriteBytes(record.data(), record.size());
    return w.Take();
}

void TextFigureSeeds() {
    RegisterFigureTypes();
    const std::string chars = "Kitchen\rsink";
    // The text has 12 characters, the carriage return included, so the header is 0x3000000C and 12
    // formats follow.
    const auto good = TextRecord(0x30000000u | static_cast<std::uint32_t>(chars.size()), chars,
                                 static_cast<int>(chars.size()));
    Put("coded_figure", "seed_text", Coded(kFigureText, good));
    Put("coded_figure", "seed_text_empty", Coded(kFigureText, TextRecord(0x40000000u, "", 0)));
    Put("coded_figure", "seed_text_negative_count", Coded(kFigureText, TextRecord(0x80000003u, "abc", 3)));
    // 0x1000 announces 4096 characters where three are present.
    Put("coded_figure", "seed_text_count_past_data", Coded(kFigureText, TextRecord(0x00001000u, "abc", 3)));

    CDraw drawing;
    ByteReader r(good);
    // The reader works on `good`, which must stay alive during the call. release() passes the
    // figure to the drawing.
    drawing.AddFigure(CTextCad::FromStream(r, nullptr).release());
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(30, 10, 0)));
    ByteWriter native;
    drawing.WriteDrawing(nullptr, native);
    Put("drawing", "seed_text", With({0}, native.Data()));
    // The same drawing with the text's count past its data.
    std::vector<std::uint8_t> damaged = native.Take();
    // The header 0x3000000C as it lies in the file, low byte first: 0C 00 00 30. The first match
    // is taken, so these four bytes must not turn up earlier in the drawing.
    const std::vector<std::uint8_t> header = {static_cast<std::uint8_t>(chars.size()), 0, 0, 0x30};
    const auto at = std::search(damaged.begin(), damaged.end(), header.begin(), header.end());
    if (at != damaged.end()) {
        // Makes the header 0x3000100C, a count of 4108 instead of 12. If the pattern is not found,
        // this seed is simply not written.
        at[1] = 0x10;
        Put("drawing", "seed_text_count_past_data", With({0}, damaged));
    }
}

// Coded records of every registered class, as the factory reads them.
void CodedFigureSeeds() {
    RegisterFigureTypes();
    // WriteFigureWithCode puts the type code in front itself. This reader gets no choice byte, so
    // the record is stored as it comes.
    const auto coded = [](CFigure& figure, const std::string& name) {
        ByteWriter w;
        WriteFigureWithCode(figure, w, nullptr);
        Put("coded_figure", "seed_" + name, w.Data());
    };
    CLine line(CVector(0, 0, 0), CVector(30, 10, 0));
    coded(line, "line");
    CRectangle rectangle(CVector(5, 5, 0), CVector(25, 15, 0));
    coded(rectangle, "rectangle");
    CLibS block("Door");
    block.AddChild(&line);
    coded(block, "block");
    CImage image;
    // Six values for 3 x 2 pixels, with top bytes of FF, 80, 40 and 00, so a loss of that byte is
    // visible.
    const std::uint32_t pixels[6] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0, 0xFFFFFFFFu, 0x40102030u};
    image.SetPixels(3, 2, pixels);
    image.SetCorners(CVector(0, 0, 0), CVector(30, 20, 0));
    coded(image, "image");
    CBezier curve;
    curve.controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}};
    CDC dc;
    // Built before it is saved, so the record shows a curve in its finished state and not just its
    // control points set by hand.
    curve.BuildCurve(&dc);
    coded(curve, "curve");
}

// The angular dimension (code 9): its six parts, alone, as a block's child
// and in a drawing.
void AngularDimensionSeeds() {
    RegisterFigureTypes();
    CDimA dimension;
    CLine mark(CVector(0, 0, 0), CVector(20, 0, 0));
    // Adds the same line four times, which again relies on AddChild copying. With the circle and
    // the label that makes six parts: lines first, then the circle, then the text.
    for (int i = 0; i < 4; ++i) dimension.AddChild(&mark);
    // The circle is a temporary that is destroyed at the end of this statement, so AddChild must
    // be done with the pointer by then.
    dimension.AddChild(CCercle::FromCentreRadius(CVector(0, 0, 0), 30).get());
    CTextCad label;
    dimension.AddChild(&label);
    const auto coded = [](CFigure& figure) {
        ByteWriter w;
        WriteFigureWithCode(figure, w, nullptr);
        return w.Take();
    };
    Put("coded_figure", "seed_angular_dimension", coded(dimension));
    CLibS holder("Angles");
    // AdoptChildren takes ownership, which a local object cannot give. The dimension is therefore
    // saved and read back, and that second object is handed over.
    holder.AdoptChildren([&] {
        std::vector<std::unique_ptr<CFigure>> parts;
        ByteWriter w;
        dimension.Save(w);
        ByteReader r(w.Data());
        parts.push_back(CDimA::ReadFigure(r, nullptr));
        return parts;
    }());
    Put("coded_figure", "seed_block_with_angular_dimension", coded(holder));
    CDraw drawing;
    {
        ByteWriter w;
        // The same save and read back as above: the drawing receives an object of its own while
        // the local dimension remains usable.
        dimension.Save(w);
        ByteReader r(w.Data());
        drawing.AddFigure(CDimA::ReadFigure(r, nullptr).release());
    }
    {
        ByteWriter w;
        holder.Save(w);
        ByteReader r(w.Data());
        drawing.AddFigure(CLibS::ReadFigure(r, nullptr).release());
    }
    ByteWriter native;
    drawing.WriteDrawing(nullptr, native);
    Put("drawing", "seed_angular_dimension", With({0}, native.Data()));
}

// Deformer records of each kind, alone and after their curve's record.
void DeformerSeeds() {
    RegisterFigureTypes();
    for (const char* kind : {"2x2x2", "3x3x3", "4x4x4"}) {
        auto curve = CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -20, 0}, {100, 40, 0}}, false,
                                                nullptr);
        // Set before Rebuild, which is what turns the count into samples.
        curve->uSampleCount = 12; // few local coordinates: quick runs
        curve->Rebuild(nullptr);
        curve->AttachDeformer(kind);
        // If no deformer was attached for this kind, its three files are left out and the loop
        // goes on.
        if (!curve->deformer) continue;
        // Moves one lattice vertex by (5, -20), so the saved lattice differs from its starting
        // shape. The new position takes effect on the curve with the Rebuild that follows.
        if (CVertex* v = curve->deformer->latticeMesh.GetVertex(1)) {
            const CVector p = v->GetPosition();
            v->SetPosition(CVector(p.x + 5, p.y - 20, p.z));
        }
        curve->Rebuild(nullptr);
        ByteWriter alone;
        curve->deformer->Save(alone);
        Put("deformer_record", std::string("seed_") + kind, With({0}, alone.Data()));
        // The same deformer bytes, sent down the other reader by the choice byte.
        Put("deformer_record", std::string("seed_legacy_reader_") + kind, With({1}, alone.Data()));
        ByteWriter whole;
        curve->Save(whole);
        Put("curve_record", std::string("seed_deformer_") + kind, With({0}, whole.Take()));
    }
}

void CurveSeeds() {
    RegisterFigureTypes();
    // A fresh writer for each call, so the records cannot run together.
    auto save = [](std::uint8_t choice, CBezier& curve) {
        ByteWriter w;
        curve.Save(w);
        return With({choice}, w.Take());
    };
    CBezier chain;
    chain.controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}, {40, -30, 0}, {50, -30, 0}, {60, 0, 0}};
    CDC dc;
    chain.BuildCurve(&dc);
    Put("curve_record", "seed_chain", save(0, chain));
    Put("curve_record", "seed_chain_legacy_reader", save(1, chain));
    {
        // The scope has to be a named object: it lasts to the closing brace and so covers the
        // save. The braces end it before the next seed, which is written outside a drawing again.
        NativeFileScope scope;
        Put("curve_record", "seed_chain_in_drawing", save(2, chain));
    }
    auto spline = CBezier::FromControlPoints(
        2, {{0, 0, 0}, {10, 20, 0}, {20, 0, 0}, {30, 20, 0}, {40, 0, 0}}, false, nullptr);
    Put("curve_record", "seed_bspline", save(0, *spline));
    CBezier surface;
    surface.isSurface = true;
    surface.uControlCount = 2;
    surface.vControlCount = 2;
    // Emptied first, so that exactly the nine points below remain whatever the constructor put
    // there.
    surface.controlGrid.clear();
    // Nine points in rows of three: i = 5 gives (2, 1, 0). The counts of 2 set above go with three
    // points each way, (2 + 1) * (2 + 1) = 9.
    for (int i = 0; i < 9; ++i)
        surface.controlGrid.emplace_back(i % 3, i / 3, 0);
    Put("curve_record", "seed_surface", save(0, surface));

    // Every builder's surface, tessellated as the commands leave it.
    auto profile = [](std::vector<CVector> points, unsigned degree) {
        return CBezier::FromControlPoints(degree, points, false, nullptr);
    };
    // Takes ownership of the profiles and passes bare pointers on; these stay valid because `in`
    // lives until the lambda returns.
    auto built = [&](const std::string& name, const std::string& kind, std::vector<std::unique_ptr<CBezier>> in,
                     float thickness) {
        std::vector<CBezier*> list;
        for (auto& p : in)
            list.push_back(p.get());
        CBezier made;
        // A builder that refuses its input leaves no file, so a missing seed in the corpus points
        // here.
        if (!made.BuildSurface(kind, list, static_cast<int>(list.size()), thickness)) return;
        made.Tessellate(nullptr);
        Put("curve_record", name, save(0, made));
    };
    // Two profiles with the same start and end in x and y, the second at height z. With z = 0 both
    // lie in one plane and meet at their ends, which is how the revolution gets them.
    auto two = [&](double z) {
        std::vector<std::unique_ptr<CBezier>> in;
        in.push_back(profile({{0, 0, 0}, {10, 8, 0}, {20, -4, 0}, {30, 0, 0}}, 3));
        in.push_back(profile({{0, 0, z}, {10, 4, z}, {20, 2, z}, {30, 0, z}}, 3));
        return in;
    };
    built("seed_surface_loft", "loft", two(40), 0.0f);
    built("seed_surface_loft_thick", "loft", two(40), 3.0f);
    built("seed_surface_revolution", "simplerevol", two(0), 0.0f);
    built("seed_surface_path", "extrus2", two(40), 0.0f);
    {
        std::vector<std::unique_ptr<CBezier>> in;
        in.push_back(profile({{0, 0, 0}, {10, 8, 0}, {20, -4, 0}, {30, 0, 0}}, 3));
        built("seed_surface_extrusion", "extrus", std::move(in), 0.0f);
    }
    {
        std::vector<std::unique_ptr<CBezier>> in = two(40);
        // The guide runs from (0, 0, 0) to (0, 0, 40), exactly the start points of the two
        // profiles.
        in.push_back(profile({{0, 0, 0}, {5, 5, 20}, {0, 0, 40}}, 2));
        built("seed_surface_guided", "gextrusion", std::move(in), 0.0f);
    }
    {
        std::vector<std::unique_ptr<CBezier>> in = two(40);
        // two(80) brings its own profile at height 0, so the four curves lie at 0, 40, 0 and 80
        // and the third repeats the first. The returned vector lives as long as the loop, so its
        // elements can be moved out.
        for (auto& extra : two(80))
            in.push_back(std::move(extra));
        built("seed_surface_corner_patch", "coon", std::move(in), 0.0f);
    }
    CBezier box, sphere, plane;
    box.BuildBoxVolume(CVector(0, 0, 0), 10.0f);
    box.Tessellate(nullptr);
    Put("curve_record", "seed_surface_box", save(0, box));
    sphere.BuildSphereSurface(CVector(0, 0, 0), 10.0f);
    sphere.Tessellate(nullptr);
    Put("curve_record", "seed_surface_sphere", save(0, sphere));
    plane.MakePlaneFromCorners(CVector(0, 0, 0), CVector(30, 20, 0));
    plane.Tessellate(nullptr);
    Put("curve_record", "seed_surface_plane", save(0, plane));

    // Caps (their vertices and triangles follow the grid's) and a volume.
    auto extruded = [&](const std::string& name, bool grid) {
        std::vector<std::unique_ptr<CBezier>> in;
        // Degree 1 with the first point repeated at the end: a closed 30 x 20 rectangle with
        // straight sides, which gives the caps a region to fill.
        in.push_back(profile({{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {0, 20, 0}, {0, 0, 0}}, 1));
        std::vector<CBezier*> list = {in.front().get()};
        CBezier made;
        if (!made.BuildSurface("extrus", list, 1, 0.0f)) return;
        // Has to come before Tessellate to have an effect on it. The caps come after, since they
        // are added behind the grid's vertices.
        made.uSampleCount = 12;
        made.Tessellate(nullptr);
        if (grid)
            made.BuildCaps(true, true);
        else
            made.BuildPolygonCaps(true, true);
        Put("curve_record", name, save(0, made));
    };
    extruded("seed_surface_grid_caps", true);
    extruded("seed_surface_polygon_caps", false);
    CBezier volume;
    {
        std::vector<std::unique_ptr<CBezier>> in = two(40);
        std::vector<CBezier*> list = {in[0].get(), in[1].get()};
        // The count of 2 must match the list. Tessellation precedes the conversion to a volume,
        // and the seed is skipped if the loft cannot be built.
        if (volume.BuildSurface("loft", list, 2, 3.0f)) {
            volume.Tessellate(nullptr);
            MakeVolumeFromSurface(&volume, nullptr);
            Put("curve_record", "seed_volume", save(0, volume));
        }
    }
}

void CircleSeeds() {
    RegisterFigureTypes();
    auto save = [](std::uint8_t choice, CCercle& circle) {
        ByteWriter w;
        circle.Save(w);
        return With({choice}, w.Take());
    };
    auto circle = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    Put("circle_record", "seed_circle", save(0, *circle));
    Put("circle_record", "seed_circle_legacy_reader", save(1, *circle));
    {
        // Active just for this save, as with the curve chain.
        NativeFileScope scope;
        Put("circle_record", "seed_circle_in_drawing", save(2, *circle));
    }
    CCercle arc;
    // Fills an existing circle object in place, where the other two circles come from functions
    // that return a new one.
    MakeArcCurve(&arc, CVector(0, 0, 0), CVector(10, 0, 0), 2.0);
    Put("circle_record", "seed_arc", save(0, arc));
    // All three points lie 5 from the origin, so the circle through them has its centre at (0, 0)
    // and radius 5.
    auto three = CCercle::FromThreePoints(CVector(0, 5, 0), CVector(5, 0, 0), CVector(-5, 0, 0));
    Put("circle_record", "seed_three_points", save(0, *three));
}

} // namespace

// Small pictures in the formats Qt reads without plug-ins, some translucent.
void PictureSeeds() {
    QImage image(3, 2, QImage::Format_ARGB32);
    const unsigned colours[] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00000000u, 0xFFFFFFFFu, 0x40102030u};
    // Row by row from the top left: i = 4 is column 1 of row 1.
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    const char* formats[][2] = {{"seed_png", "PNG"}, {"seed_bmp", "BMP"}, {"seed_ppm", "PPM"}, {"seed_xpm", "XPM"}};
    for (const auto& [name, format] : formats) {
        QByteArray bytes;
        // The buffer writes into `bytes`, which is declared first so that it outlives the buffer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        Put("picture", name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The program's own writer, in the formats that need plug-ins or giflib.
    CImageFile picture;
    picture.SetPixels(3, 2, reinterpret_cast<const std::uint32_t*>(colours));
    // The folder and its files are deleted when `dir` goes out of scope, so each file is read back
    // inside the loop.
    const QTemporaryDir dir;
    for (const char* name : {"seed_jpg.jpg", "seed_tiff.tif", "seed_gif.gif"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Formats that cannot be written on this machine are passed over, so the set of picture
        // seeds depends on what is installed.
        if (!picture.Save(path.toStdU16String())) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        std::string seed(name);
        // Drops the extension, which was needed to choose the format: "seed_jpg.jpg" becomes
        // "seed_jpg".
        Put("picture", seed.substr(0, seed.find('.')), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

// .bmp textures in the layouts Qt writes: 32-bit, 24-bit and 8-bit with a
// colour table, and one turned top-down by hand.
void BmpSeeds() {
    QImage image(3, 2, QImage::Format_RGB32);
    const unsigned colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF102030u};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    const std::pair<const char*, QImage> forms[] = {
        {"seed_32", image},
        {"seed_24", image.convertToFormat(QImage::Format_RGB888)},
        {"seed_8", image.convertToFormat(QImage::Format_Indexed8)},
    };
    for (const auto& [name, form] : forms) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        form.save(&buffer, "BMP");
        std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
        Put("bmp", name, file);
        // Converted to std::string because comparing two char pointers would compare addresses.
        // The height field occupies bytes 22 to 25, so 26 bytes must be there before it is
        // overwritten.
        if (std::string(name) == "seed_24" && file.size() >= 26) {
            // biHeight -2: the same rows read from the top.
            const std::int32_t height = -2;
            // Offset 22 is the 14-byte file header plus 8 bytes into the info header. memcpy is
            // used because that offset is not aligned for a 32-bit write.
            std::memcpy(file.data() + 22, &height, 4);
            Put("bmp", "seed_24_top_down", file);
        }
    }
}

// Images as the drawing stores them: the frame's record, then the figure
// record carrying a 3 x 2 picture; one still being placed, one placed.
void ImageSeeds() {
    RegisterFigureTypes();
    auto picture = std::make_shared<CImageFile>();
    const std::uint32_t pixels[] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00000000u, 0xFFFFFFFFu, 0x40102030u};
    picture->SetPixels(3, 2, pixels);
    CImage working;
    working.SetCorners(CVector(0, 0, 0), CVector(30, 20, 0));
    working.SetFillKind(0); // Normal: the record carries the picture
    working.SetFillImage(picture);
    auto saved = [](CImage& image) {
        ByteWriter w;
        // SaveExtra and not Save: this target reads the form in which images are stored in a
        // drawing.
        image.SaveExtra(w, nullptr);
        return w.Take();
    };
    Put("image_record", "seed_working", saved(working));
    CImage placed;
    // Copied from the working image, so both seeds describe the same frame and picture, one in
    // each state.
    placed.CopyFrom(working);
    Put("image_record", "seed_placed", saved(placed));
    CImage empty;
    Put("image_record", "seed_empty", saved(empty));
}

// The block after a few bytes of other data (the first byte says how many).
void PageSetupSeeds() {
    auto block = [](const PrintSettings& s) {
        ByteWriter w;
        s.WriteBlock(w);
        return w.Take();
    };
    Put("page_setup", "seed_default", With({0}, block(PrintSettings{})));
    PrintSettings tiled;
    tiled.paperCode = -1, tiled.paperWidth = 850, tiled.paperHeight = 2000;
    tiled.orientation = 2, tiled.fitToPage = false, tiled.scaleDrawing = 50;
    tiled.colourMode = 2, tiled.pdfCmyk = true, tiled.severalPages = true, tiled.overlap = 15;
    tiled.showPage = true, tiled.pageCenterX = -300, tiled.pageCenterY = 120.5;
    // The leading 3 matches the three letters after it, so the block begins at offset 3 of the
    // remaining data. A block must be found there as well as at the very start.
    Put("page_setup", "seed_tiled_after_data", With({3, 'a', 'b', 'c'}, block(tiled)));
    // An older block: version 4, its payload ending after the overlap.
    std::vector<std::uint8_t> older = block(tiled);
    // The length counts from byte 8, after the tag and the length itself, and so includes the
    // version. That is why the block is cut to 8 + 108 = 116 bytes; the length field and the cut
    // have to agree.
    const std::uint32_t length = 108;
    const std::int32_t version = 4;
    std::memcpy(&older[4], &length, 4);
    std::memcpy(&older[8], &version, 4);
    older.resize(8 + length);
    Put("page_setup", "seed_version4", With({0}, older));
    std::vector<std::uint8_t> foreign = block(PrintSettings{});
    // Overwrites the four tag bytes at the start and leaves the rest intact. The literal's closing
    // zero is not copied.
    std::memcpy(foreign.data(), "1LCL", 4);
    Put("page_setup", "seed_foreign_tag", With({0}, foreign));
}

// Libraries: the present layout as the library writer writes it (the choice
// byte picks the item the scan looks for), and the older layout the classic
// commands edit (choice byte 0 adds, 1 deletes).
void LibrarySeeds() {
    RegisterFigureTypes();
    CDraw drawing;
    CRectangle sofa(CVector(0, 0, 0), CVector(20, 8, 0));
    sofa.SetName("Sofa");
    CLibS door("Door");
    CLine jamb(CVector(0, 0, 0), CVector(0, 20, 0));
    door.AddChild(&jamb);
    door.SetName("Door");
    CLine unnamed(CVector(0, 0, 0), CVector(3, 4, 0));
    ByteWriter library;
    // The items come from the list and not from the drawing, which is itself empty. The line is
    // given no name, so the reader also meets an item without one set here.
    drawing.WriteLibrary(nullptr, library, {&sofa, &door, &unnamed});
    Put("library", "seed_three_items", With({1}, library.Data()));
    ByteWriter empty;
    drawing.WriteLibrary(nullptr, empty, {});
    Put("library", "seed_empty", With({0}, empty.Data()));
    // The same files as "Add library from file..." checks them (no choice byte).
    Put("library_header", "seed_three_items", library.Data());
    Put("library_header", "seed_empty", empty.Data());
    std::vector<std::uint8_t> newer = library.Data();
    // Changes one byte of an otherwise complete library, so a refusal can be traced to that byte
    // alone.
    newer[0] = 3;
    Put("library_header", "seed_newer", newer);
    std::vector<std::uint8_t> cut = library.Data();
    // Keeps the first 20 bytes of the three-item library, a header that announces more than
    // follows.
    cut.resize(20);
    Put("library_header", "seed_cut_table", cut);

    ByteWriter older;
    older.WriteI32(0);
    older.WriteI32(1);
    drawing.WriteViewState(older);
    // WriteFigureRecord is given the code as an argument, and the code is also written in front by
    // hand, so the two must name the same type.
    older.WriteI32(kFigureBlock);
    WriteFigureRecord(kFigureBlock, door, older, nullptr);
    for (int i = 0; i < 2; ++i) { // the current layer, then a list of one
        older.WriteString("Normal");
        older.WriteU32(0);
        older.WriteZeros(3);
        // The count of one stands between the two entries: the first pass writes the current layer
        // and then the count, the second writes the single list entry.
        if (i == 0) older.WriteI32(1);
    }
    Put("classic_library", "seed_add", With({0}, older.Data()));
    Put("classic_library", "seed_delete", With({1}, older.Data()));
}

// DXF files as the DXF export writes them, and a few records the scanner's
// patterns care about.
// A line, a rectangle, a door block, a circle, an arc and a spline: the
// figures every exchange format writes.
void AddExchangeFigures(CDraw& drawing) {
    // The DXF and the SVG seeds both use this set, so a figure added here changes the exported
    // files of both formats.
    AddLineRectangleAndDoor(drawing);
    drawing.CreateCircle(CVector(50, 50, 0), 10);
    drawing.CreateArc(CVector(0, 50, 0), CVector(10, 50, 0), 1.5f);
    drawing.CreateSpline({CVector(0, 0, 0), CVector(10, 30, 0), CVector(20, 30, 0), CVector(30, 0, 0)}, true, nullptr);
}

void DxfSeeds() {
    RegisterFigureTypes();
    CDraw drawing;
    AddExchangeFigures(drawing);
    DxfWriter file;
    drawing.ExportDxf(nullptr, file);
    Put("dxf", "seed_export", file.Text());
    // DXF alternates a group code line with a value line, so a missing \n would shift all pairs
    // after it. The records stand outside any section, coordinates include "nan" and 1e99, and the
    // text ends at EOF without a final newline.
    Put("dxf", "seed_records",
        std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                    "0\nCLASS\n1\nA\n2\nB\n3\nC\n90\n0\n280\n0\n281\n0\n"
                    "0\nLTYPE\n100\nAcDbLinetypeTableRecord\n2\nDASHED\n70\n0\n3\nx\n72\n65\n73\n2\n"
                    "0\nARC\n8\n0\n100\nAcDbCircle\n10\n1\n40\n2\n100\nAcDbArc\n50\n0\n51\n90\n"
                    "0\nMTEXT\n100\nAcDbMText\n3\nabc\n3\ndef\n1\nghi\n10\nnan\n20\n1e99\n"
                    "0\nLWPOLYLINE\n100\nAcDbPolyline\n90\n2\n10\n0\n20\n0\n10\n5\n20\n5\n"
                    "100\nAcDbAlignedDimension\n100\nAcDbRotatedDimension\n13\n1\n0\nEOF"));
    // A sphere and a box as their faces, and faces as another program
    // writes them: without markers, of three and four corners, in a block.
    CDraw surfaces;
    for (int kind = 0; kind < 2; ++kind) {
        auto surface = std::make_unique<CBezier>();
        if (kind == 0)
            surface->BuildSphereSurface(CVector(0, 0, 0), 10.0f);
        else
            surface->BuildBoxVolume(CVector(30, 0, 0), 5.0f);
        // The export writes the surface as faces, so the faces have to exist first.
        surface->Tessellate(nullptr);
        surfaces.AddFigure(surface.release());
    }
    DxfWriter faces;
    surfaces.ExportDxf(nullptr, faces);
    Put("dxf", "seed_faces", faces.Text());
    // The block's face and the last one give three corners, the second has four, and the third
    // repeats its third corner as the fourth, the usual DXF form of a triangle. The last face has
    // all corners at (1, 1) and is marked invisible by group 60. The INSERT places block F at (3,
    // 3).
    Put("dxf", "seed_faces_r12",
        std::string("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nF\n10\n0\n20\n0\n"
                    "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n1\n"
                    "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                    "0\n3DFACE\n8\nA\n62\n3\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n2\n"
                    "13\n0\n23\n1\n33\n0\n70\n1\n0\n3DFACE\n8\nA\n62\n3\n10\n5\n20\n5\n11\n6\n21\n5\n12\n6\n"
                    "22\n6\n13\n6\n23\n6\n0\n3DFACE\n8\nB\n60\n1\n10\n1\n20\n1\n11\n1\n21\n1\n12\n1\n22\n1\n"
                    "0\nINSERT\n8\n0\n2\nF\n10\n3\n20\n3\n0\nENDSEC\n0\nEOF\n"));
}

// SVG files as the SVG export writes them and as another editor writes
// them, and the attribute values the path-data target reads after its choice
// byte (0 path data, 1 transform, 2 colour, 3 numbers, 4 a declaration).
void SvgSeeds() {
    RegisterFigureTypes();
    CDraw drawing;
    AddExchangeFigures(drawing);
    // AddPolyline may return nothing, hence the test. The closed triangle gives the export a
    // filled shape.
    if (CFigure* ring = drawing.AddPolyline({CVector(0, -30, 0), CVector(10, -30, 0), CVector(5, -20, 0)}, true))
        ring->SetFillColor(nullptr, 0x3366CC);
    Put("svg", "seed_export", BuildSvg(drawing));
    // Some marks are placed to mislead a simple scan: the entity value holds a '>' before the
    // DOCTYPE ends, and the CDATA text holds "]]" that is not followed by '>' and so does not
    // close it.
    Put("svg", "seed_editor",
        std::string("<?xml version=\"1.0\"?>\n<!-- a -- b -->\n<!DOCTYPE svg [ <!ENTITY x \"a>b\"> ]>\n"
                    "<svg width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\">"
                    "<defs><linearGradient id=\"g\"/></defs>"
                    "<g inkscape:groupmode=\"layer\" inkscape:label=\"A\" transform=\"translate(10,10)\">"
                    "<path d=\"M 0 0 H 10 V 10 H 0 Z M 2 2 H 8 V 8 H 2 Z\" style=\"fill:url(#g);fill-rule:evenodd\"/>"
                    "<path d=\"m 60,0 a 20,20 0 0 1 -20,20\" style=\"fill:none;stroke:#000\"/>"
                    "<g class=\"door\" style=\"opacity:0.5\"><rect width=\"5\" height=\"5\" rx=\"1\"/>"
                    "<ellipse rx=\"3\" ry=\"2\" stroke=\"red\"/><circle r=\"2\"/></g>"
                    "<polyline points=\"0,0 1,1 2,0\" stroke=\"blue\"/><polygon points=\"0,0 1,1 2,0\"/>"
                    "<line x2=\"4\" stroke=\"rgb(10%,20%,30%)\"/>"
                    "<text x=\"1\" y=\"2\" font-size=\"12pt\">A &amp; B<tspan dy=\"12\">C</tspan>"
                    "<![CDATA[a<b]]c]]></text><image/><use/></g></svg>"));
    // Each pair is a choice byte and a value. In "0 1110 10" the arc's two flags are run together
    // with the x that follows: 1, 1, 10, 10. ".5.5" is two numbers, 3e999 exceeds the double
    // range, and 300 and -5 lie outside a colour channel.
    const char* const values[][2] = {
        {"\x00", "M 10 10 L 20 10 L 20 20 Z m 1 1 h 5 v 5 z"},
        {"\x00", "M10-5L.5.5C0 1 2 1 2 0S4-1 4 0Q3 3 6 0T12 0"},
        {"\x00", "M 0 0 A 5 5 0 1110 10 A 1e308 1 0 0 1 3 3 X 5 5 L 10"},
        {"\x01", "translate(10,0) scale(2) rotate(90, 5, 5) skewX(30) foo(3) matrix(1 0 0 1 2 3)"},
        {"\x02", "rgb(300, -5, 12.9)"},
        {"\x02", "#F00"},
        {"\x03", "1,2 3e999 .5.5 -1e-400"},
        {"\x04", "font-family:'Segoe UI', sans-serif"},
    };
    int n = 0;
    for (const auto& value : values) {
        // Takes the single character and not the C string: for "\x00" a string built from the
        // pointer would be empty and the choice byte would be lost.
        std::string bytes(1, value[0][0]);
        bytes += value[1];
        // Files are numbered by position, seed_0 to seed_7, so a value inserted in the middle
        // renames those after it. New values go at the end.
        Put("svg_path", "seed_" + std::to_string(n++), bytes);
    }
}

// Dimensions as coded figures, inside a block and in a drawing with their links.
void DimensionSeeds() {
    RegisterFigureTypes();
    auto linear = std::make_unique<CDim>();
    linear->KindFromName("DimH");
    linear->OnCreateButtonDown(CVector(0, 0, 0));
    linear->OnCreateButtonUp(CVector(100, 40, 0));
    // Pressing and releasing set the two measured points; Regenerate then builds the drawn parts,
    // so it comes after both and before the save.
    linear->Regenerate(nullptr);
    auto outer = std::make_unique<CDimL>();
    outer->SetKind("DimLV");
    outer->OnCreateButtonDown(CVector(0, 0, 0));
    outer->OnCreateButtonUp(CVector(30, 40, 0));
    outer->Regenerate(nullptr);
    const auto coded = [](CFigure& figure) {
        ByteWriter w;
        WriteFigureWithCode(figure, w, nullptr);
        return w.Take();
    };
    Put("coded_figure", "seed_dim", coded(*linear));
    Put("coded_figure", "seed_diml", coded(*outer));
    CLibS block("dims");
    // The unique_ptrs keep ownership here and pass the same objects to the drawing later, so the
    // block must hold copies of its own.
    block.AddChild(linear.get());
    block.AddChild(outer.get());
    Put("coded_figure", "seed_block_of_dims", coded(block));
    std::vector<std::uint8_t> badKind = coded(*linear);
    // Byte 4 is the first one after the 32-bit type code, so the code stays valid and just the
    // start of the record is changed.
    badKind[4] = 42;
    Put("coded_figure", "seed_dim_bad_kind", badKind);

    CDraw drawing;
    auto* line = new CLine(CVector(0, 0, 0), CVector(100, 40, 0));
    drawing.AddFigure(line);
    // Ownership goes to the drawing, and the plain pointer is kept for the links below. `linear`
    // is empty from here on, so its coded records had to be written earlier.
    CDim* dim = linear.release();
    drawing.AddFigure(dim);
    drawing.AddFigure(outer.release());
    // One link for each end: point 0 of the line to point 0 of the dimension, then 1 to 1. The
    // line holds both links, and both figures are already in the drawing.
    for (int end = 0; end < 2; ++end) {
        auto* link = new CConstraint(line, dim);
        link->MakeDimensionPoint(line, end, dim, end);
        line->AppendConstraint(link);
    }
    ByteWriter native;
    drawing.WriteDrawing(nullptr, native);
    Put("drawing", "seed_dimensions", With({0}, native.Data()));
}

int main(int argc, char** argv) {
    // Exactly one argument is expected; anything else prints the usage and returns 2 before a file
    // is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Has to come before the calls below, as each of them writes through Put.
    g_root = argv[1];
    MeshSeeds();
    TriangleSeeds();
    ViewStateSeeds();
    CameraSeeds();
    LineSeeds();
    VectorSeeds();
    StrokeSeeds();
    ByteSeeds();
    NumberSeeds();
    TextSeeds();
    PictureSeeds();
    BlockSeeds();
    CurveSeeds();
    DeformerSeeds();
    CircleSeeds();
    PageSetupSeeds();
    BmpSeeds();
    ImageSeeds();
    DrawingSeeds();
    CodedFigureSeeds();
    AngularDimensionSeeds();
    TextFigureSeeds();
    LibrarySeeds();
    DxfSeeds();
    SvgSeeds();
    DimensionSeeds();
    return 0;
}
