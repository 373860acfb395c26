/*
 * Builds small drawings in memory, exports them to DXF and checks the result in two ways. The text
 * is split into pairs of group code and value, then into records, and compared with expected
 * names, handles and flags. The same drawing is also written to a file in a temporary folder and,
 * where python3 with ezdxf is installed, audited and read back as JSON. Text checks come before
 * the read-back in a test, so they still run on a machine without ezdxf. Handles come from one
 * shared registry, so repeatable output depends on its being reset after an export, failed ones
 * included.
 */
#include "drawing/exchange/DxfExport.h"

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/ViewState.h"
#include "platform/file_io.h"
#include "support/dxf_check.h"
#include "support/failing_write_calls.h"
#include "support/temp_folder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Group = std::pair<int, std::string>;

// Exports to memory and touches no file. An exception thrown by a figure's writer passes straight
// through to the test.
std::string ExportText(CDraw& drawing) {
    DxfWriter file;
    drawing.ExportDxf(nullptr, file);
    return file.Take();
}

// The groups of a DXF text whose every line ends in CR LF; a line end of
// another kind fails the test.
std::vector<Group> Groups(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // The break is needed: npos + 2 wraps round to 1, and the loop would start again near the
        // beginning of the text.
        if (end == std::string::npos) {
            ADD_FAILURE() << "the text does not end in CR LF";
            break;
        }
        lines.push_back(text.substr(at, end - at));
        // The search stops at the CR LF pair, so a lone LF or CR stays inside the piece and shows
        // up here.
        EXPECT_EQ(lines.back().find('\n'), std::string::npos) << "a bare LF in line " << lines.size();
        EXPECT_EQ(lines.back().find('\r'), std::string::npos) << "a bare CR in line " << lines.size();
        at = end + 2;
    }
    // Code lines and value lines alternate, so an odd count means a broken pair. The loop below
    // then leaves the last line out instead of reading past the end.
    EXPECT_EQ(lines.size() % 2, 0u);
    std::vector<Group> groups;
    // The code lines are padded with spaces, which atoi skips: "  5" gives 5. A line that is no
    // number would give 0 and look like the start of a record.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        groups.emplace_back(std::atoi(lines[i].c_str()), lines[i + 1]);
    return groups;
}

// The values of the group code in each record of the type: the records of
// a table, the entities of a section.
std::vector<std::map<int, std::string>> Records(const std::vector<Group>& groups, const std::string& type) {
    // A record runs from its group 0 to the next group 0 of whatever type. A table's own name is a
    // group 2, so "LAYER" there does not count as a layer record.
    std::vector<std::map<int, std::string>> records;
    bool inside = false;
    for (const Group& g : groups) {
        if (g.first == 0) {
            inside = g.second == type;
            if (inside) records.emplace_back();
            continue;
        }
        // emplace keeps the first value of a repeated code. Of a polyline's many 10 groups one is
        // left, so the map can tell that a code is present but not how often.
        if (inside) records.back().emplace(g.first, g.second);
    }
    return records;
}

// gtest makes a new fixture object for each test, so each has its own folder and file names may
// repeat between tests. Check returns an empty object when the checker is not available; the tests
// that need the read-back take that as the sign to skip.
class DxfExportTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }

    // Writes the drawing to a file and runs the checker on it; the audit must
    // find nothing to report and nothing to fix.
    QJsonObject Check(CDraw& drawing, const std::string& name) {
        const std::string path = folder.File(name);
        std::string error;
        // The write itself is tested even where no checker can read the file afterwards.
        EXPECT_TRUE(ExportDxfFile(drawing, nullptr, path, error)) << error;
        if (!DxfCheckerAvailable()) return {};
        const DxfCheck check = RunDxfCheck(path);
        EXPECT_TRUE(check.ran) << check.output;
        EXPECT_TRUE(check.result["errors"].toArray().isEmpty()) << check.output;
        EXPECT_TRUE(check.result["fixes"].toArray().isEmpty()) << check.output;
        // AC1015 is the tag of the R2000 format. A missing "errors" or "fixes" key reads as an
        // empty array and would pass above, but an empty result fails here.
        EXPECT_EQ(check.result["version"].toString(), "AC1015");
        return check.result;
    }

    TempFolder folder;
};

// The colour has red in its low byte: 0x0000FF goes with index 1, red, and 0xFF0000 with index 5,
// blue. Index and colour are set separately, so a test can make them disagree.
LayerRecord Layer(const std::string& name, bool hidden, bool locked, int index, std::uint32_t colour) {
    LayerRecord layer;
    layer.name = name;
    layer.active = true;
    layer.hidden = hidden;
    layer.locked = locked;
    layer.colourIndex = index;
    layer.colour = colour;
    return layer;
}

// A figure whose entity writer fails half way.
class ThrowingFigure : public CFigure {
public:
    // One group is already in the writer when the exception leaves, so the export is stopped with
    // half an entity written.
    void ExportDxf(DxfWriter& file) override {
        DxfWriteString(file, 0, "LINE");
        throw std::runtime_error("the figure could not be written");
    }
};

} // namespace

TEST(DxfNamesTest, CleanedNamesAndNumberedRepeats) {
    // Characters that a name may not hold are dropped and spaces at the ends trimmed, while inner
    // spaces and non-ASCII letters stay. When nothing is left the second argument is used: " * "
    // loses its star, then its spaces, and becomes "BLOCK".
    const struct {
        const char* name;
        const char* clean;
    } names[] = {
        {"", "BLOCK"},          {"*Door", "Door"},     {"<>/\\\":;?*|=`,", "BLOCK"}, {"  a b  ", "a b"},
        {"Door", "Door"},       {"\tx\n", "x"},        {"a,b=c", "abc"},              {"door", "door"},
        {" * ", "BLOCK"},       {"Tür", "Tür"},
    };
    for (const auto& n : names)
        EXPECT_EQ(DxfSanitizeName(n.name, "BLOCK"), n.clean) << n.name;

    // Names are compared without regard to case, and a number already taken is passed over. In the
    // second run "Door" meets "door" and becomes "Door_2"; "DOOR_2" then meets that one and
    // becomes "DOOR_2_2". In the third, "Door_2" is taken first, so the repeat of "Door" goes on
    // to "Door_3".
    const struct {
        std::vector<std::string> bases;
        std::vector<std::string> names;
    } runs[] = {
        {{"Door", "Door", "Door"}, {"Door", "Door_2", "Door_3"}},
        {{"door", "Door", "DOOR_2"}, {"door", "Door_2", "DOOR_2_2"}},
        {{"Door_2", "Door", "Door", "Door"}, {"Door_2", "Door", "Door_3", "Door_4"}},
        {{"BLOCK", "BLOCK", "BLOCK_2"}, {"BLOCK", "BLOCK_2", "BLOCK_2_2"}},
    };
    for (const auto& run : runs) {
        // The namer remembers the names it gave, so each run starts with a new one.
        DxfBlockNamer namer;
        std::vector<std::string> got;
        for (const std::string& base : run.bases)
            got.push_back(namer.Name(base));
        EXPECT_EQ(got, run.names);
    }
}

// Compares the export of an empty drawing with a stored file byte for byte, then looks at single
// groups, so that a wrong golden file would not pass unnoticed. A deliberate change to the fixed
// parts of the export needs the stored file renewed as well.
TEST_F(DxfExportTest, EmptyDrawingIsTheGoldenFileInEveryLocale) {
    CDraw drawing;
    const std::string text = ExportText(drawing);
    std::vector<std::uint8_t> golden;
    std::string error;
    // Without the environment variable the data folder is looked for relative to the working
    // directory.
    const char* named = std::getenv("ORVOCAD_TEST_DATA");
    const std::string data = named != nullptr ? named : "data";
    ASSERT_TRUE(ReadWholeFile(data + "/dxf/empty.dxf", golden, error)) << error;
    EXPECT_EQ(text, std::string(golden.begin(), golden.end()));

    const std::vector<Group> groups = Groups(text);
    // The checks below index from both ends, so too short a text has to stop the test here.
    ASSERT_GE(groups.size(), 4u);
    EXPECT_EQ(groups[0], Group(0, "SECTION"));
    EXPECT_EQ(groups[1], Group(2, "HEADER"));
    EXPECT_EQ(groups[groups.size() - 2], Group(0, "ENDSEC"));
    EXPECT_EQ(groups.back(), Group(0, "EOF"));
    const auto layers = Records(groups, "LAYER");
    // Handles are given out in hexadecimal from 100 in the order of writing: layer "0" takes 100,
    // "Normal" 101 and the text style 102, which leaves 103 as the seed.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].at(2), "0");
    EXPECT_EQ(layers[0].at(5), "100");
    EXPECT_EQ(layers[0].at(62), "     7");
    EXPECT_EQ(layers[1].at(2), "Normal");
    EXPECT_EQ(layers[1].at(5), "101");
    const auto styles = Records(groups, "STYLE");
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].at(5), "102");
    EXPECT_EQ(styles[0].at(3), "txt");
    EXPECT_NE(text.find("$HANDSEED\r\n  5\r\n103\r\n"), std::string::npos);
    EXPECT_NE(text.find("  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n"), std::string::npos);
    EXPECT_EQ(DxfNextHandle(), "100") << "the registry is reset after the export";

    // Copied to a string because later setlocale calls may overwrite the text the pointer refers
    // to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, which would spoil the numbers in a DXF file. Where the locale
    // is not installed setlocale returns null and changes nothing, and the comparison is left out.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        CDraw comma;
        EXPECT_EQ(ExportText(comma), text);
    }
    // The locale belongs to the whole process, so it is put back before other code runs.
    std::setlocale(LC_ALL, old.c_str());
    Check(drawing, "empty.dxf");
}

// A new drawing already has the layer "Normal". The list adds names that repeat a written one
// ("normal", "0"), an empty one, and some with characters that DXF does not allow; the first three
// get no record of their own.
TEST_F(DxfExportTest, LayersAreWrittenOnceEachWithFlagsAndColourNumbers) {
    CDraw drawing;
    drawing.m_layers.push_back(Layer("Walls", true, true, 0, 0xDC1E1E));
    drawing.m_layers.push_back(Layer("Green", false, false, 3, 0x00FF00));
    drawing.m_layers.push_back(Layer("Stale", false, false, 3, 0x0000FF)); // index and colour disagree
    drawing.m_layers.push_back(Layer("normal", false, false, 1, 0x0000FF));
    drawing.m_layers.push_back(Layer("0", false, false, 1, 0x0000FF));
    drawing.m_layers.push_back(Layer("", false, false, 1, 0x0000FF));
    drawing.m_layers.push_back(Layer("a/b", false, false, 5, 0xFF0000));
    drawing.m_layers.push_back(Layer("Tab\tbed", false, false, 5, 0xFF0000));
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 0, 0)));
    // "Normal" is at index 0, so index 7 is "a/b", whose name changes in the file. The entity must
    // carry the changed name as well.
    drawing.GetFigure(0)->SetLayer(drawing.m_layers[7]);

    const auto layers = Records(Groups(ExportText(drawing)), "LAYER");
    // Values are padded to six places. Flag 4 means locked, and a hidden layer has its colour
    // number negated, as "Walls" shows with -162. "Stale" has index 3 but a red colour, and the
    // colour decides: 1. In layer names a slash becomes an underscore and a tab a space, whereas
    // block names drop such characters.
    const struct {
        const char* name;
        const char* flags;
        const char* colour;
    } expected[] = {
        {"0", "     0", "     7"},     {"Normal", "     0", "     7"}, {"Walls", "     4", "  -162"},
        {"Green", "     0", "     3"}, {"Stale", "     0", "     1"},  {"a_b", "     0", "     5"},
        {"Tab bed", "     0", "     5"},
    };
    ASSERT_EQ(layers.size(), std::size(expected));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i].at(2), expected[i].name) << i;
        EXPECT_EQ(layers[i].at(70), expected[i].flags) << i;
        EXPECT_EQ(layers[i].at(62), expected[i].colour) << i;
        EXPECT_EQ(layers[i].at(6), "Continuous") << i;
    }

    const QJsonObject result = Check(drawing, "layers.dxf");
    // The skip stands after the checks on the text, which have run by now.
    if (result.isEmpty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const QJsonArray read = result["layers"].toArray();
    ASSERT_EQ(read.size(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < read.size(); ++i) {
        const QJsonObject layer = read[i].toObject();
        EXPECT_EQ(layer["name"].toString().toStdString(), expected[i].name);
        EXPECT_EQ(layer["flags"].toInt(), std::atoi(expected[i].flags));
        EXPECT_EQ(layer["color"].toInt(), std::atoi(expected[i].colour));
    }
    ASSERT_EQ(result["entities"].toArray().size(), 1);
    // The layer named by the entity is the one in the table, not the "a/b" of the drawing.
    EXPECT_EQ(result["entities"].toArray()[0].toObject()["layer"].toString(), "a_b");
}

// A nested block is defined before the block that inserts it, and names are given in that order.
// The inner "Door" keeps its name, the outer one becomes "Door_2" and the next "Door_3"; "door"
// differs in case alone and becomes "door_4". The empty name and the one of control characters
// both fall back to "BLOCK", so the second gets a number.
TEST_F(DxfExportTest, BlocksAreDefinedOnceNestedFirstUnderUniqueNames) {
    CDraw drawing;
    CLine line(CVector(1, 2, 0), CVector(3, 4, 0));
    CLibS inner("Door");
    inner.AddChild(&line);
    auto outer = std::make_unique<CLibS>("Door");
    outer->AddChild(&inner);
    drawing.AddFigure(outer.release());
    for (const char* name : {"Door", "door", "", "*Door", "\x01\x02"}) {
        auto block = std::make_unique<CLibS>(name);
        block->AddChild(&line);
        drawing.AddFigure(block.release());
    }
    const std::vector<Group> groups = Groups(ExportText(drawing));
    const std::vector<std::string> names = {"Door", "Door_2", "Door_3", "door_4", "BLOCK", "Door_5", "BLOCK_2"};

    std::vector<std::string> records;
    for (const auto& record : Records(groups, "BLOCK_RECORD"))
        records.push_back(record.at(2));
    // The two layout blocks come first in both lists, which moves the drawing's own blocks to
    // index 2 and up.
    std::vector<std::string> withSpaces = {"*Model_Space", "*Paper_Space"};
    withSpaces.insert(withSpaces.end(), names.begin(), names.end());
    EXPECT_EQ(records, withSpaces);

    std::vector<std::string> defined;
    for (const auto& block : Records(groups, "BLOCK"))
        defined.push_back(block.at(2));
    EXPECT_EQ(defined, withSpaces);

    // The outer block's definition refers to the inner one; the entities
    // refer to the top-level blocks.
    std::vector<std::string> inserts;
    // Group 330 is the handle of the owner, which tells an insert inside a block definition from
    // one among the entities.
    for (const auto& insert : Records(groups, "INSERT"))
        inserts.push_back(insert.at(2) + "@" + insert.at(330));
    const auto handles = Records(groups, "BLOCK_RECORD");
    ASSERT_EQ(handles.size(), 9u);
    // Index 3 is "Door_2", the outer block: two layout records, then "Door", then this one. Its
    // insert comes first because the definitions are written before the entities.
    std::vector<std::string> expected = {"Door@" + handles[3].at(5)};
    for (std::size_t i = 1; i < names.size(); ++i)
        expected.push_back(names[i] + "@16");
    EXPECT_EQ(inserts, expected);

    const QJsonObject result = Check(drawing, "blocks.dxf");
    if (result.isEmpty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    std::vector<std::string> read;
    for (const QJsonValue& block : result["blocks"].toArray())
        read.push_back(block.toObject()["name"].toString().toStdString());
    // The checker's list holds the drawing's own blocks, without the layout ones.
    EXPECT_EQ(read, names);
}

namespace {

// A drawing with a figure of every class that writes DXF, and a picture,
// which writes nothing. The figures on "Walls" but the first.
struct EveryFigure {
    CDraw drawing;
    CFigure* block = nullptr;

    // The order of the calls matters, since the tests find entities by position. The first line is
    // added before "Walls" becomes current and stays on "Normal"; the figures after it land on
    // "Walls". Nine figures give eight entities, because the picture writes none.
    EveryFigure() {
        drawing.m_layers.push_back(Layer("Walls", false, false, 1, 0x0000FF));
        drawing.AddFigure(new CLine(CVector(1, 2, 0), CVector(11.5, -3.25, 0)));
        drawing.MakeLayerCurrent("Walls");
        drawing.AddFigure(new CLine(std::vector<CVector>{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 5, 0)}));
        drawing.AddFigure(new CRectangle(CVector(20, 20, 0), CVector(30, 25, 0)));
        auto quick = std::make_unique<CQLine>();
        quick->SetMeshFromPolylines({{CVector(40, 0, 0), CVector(40, 7, 0)}});
        drawing.AddFigure(quick.release());
        drawing.AddFigure(CCercle::FromCentreRadius(CVector(50, 50, 0), 5.0f).release());
        auto arc = std::make_unique<CCercle>();
        // A quarter circle about (70, 70) from (80, 70), so radius 10 and angles 0 to 90. EXPECT
        // is used because a gtest ASSERT cannot return from a constructor.
        EXPECT_TRUE(MakeArcCurve(arc.get(), CVector(70, 70, 0), CVector(80, 70, 0), M_PI / 2));
        drawing.AddFigure(arc.release());
        drawing.AddFigure(CBezier::FromControlPoints(
                              3, {CVector(0, 100, 0), CVector(10, 120, 0), CVector(20, 90, 0), CVector(30, 110, 0)},
                              false, nullptr)
                              .release());
        CLine child(CVector(-5, -5, 0), CVector(-1, -1, 0));
        CLibS inner("Inner");
        inner.AddChild(&child);
        auto outer = std::make_unique<CLibS>("Outer");
        outer->AddChild(&inner);
        block = outer.get();
        drawing.AddFigure(outer.release());
        drawing.AddFigure(new CImage());
    }
};

// Flattens one level of nesting: [[0,0],[10,5]] gives 0, 0, 10, 5. A missing key gives an empty
// list, which ExpectNear reports as a wrong size.
std::vector<double> Numbers(const QJsonValue& value) {
    std::vector<double> out;
    for (const QJsonValue& v : value.toArray()) {
        if (v.isArray())
            for (const QJsonValue& w : v.toArray())
                out.push_back(w.toDouble());
        else
            out.push_back(v.toDouble());
    }
    return out;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance,
                const char* what) {
    // The sizes are compared first so that the loop stays inside both lists. A failure leaves this
    // helper alone; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

} // namespace

// The seed must be one more than the largest handle in use, or a program that adds entities could
// give out a handle twice.
TEST_F(DxfExportTest, HandlesAreUniqueAndTheSeedIsTheFirstUnused) {
    EveryFigure every;
    const std::vector<Group> groups = Groups(ExportText(every.drawing));
    std::set<std::string> handles;
    unsigned long largest = 0;
    std::string seed;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The seed's value has group code 5 like a handle, so it is taken out here; otherwise it
        // would count as the largest handle.
        if (groups[i] == Group(9, "$HANDSEED")) {
            ASSERT_LT(i + 1, groups.size());
            seed = groups[++i].second;
            continue;
        }
        // Dimension styles keep their handle in group 105 and the other records in group 5.
        if (groups[i].first != 5 && groups[i].first != 105) continue;
        EXPECT_TRUE(handles.insert(groups[i].second).second) << "handle " << groups[i].second << " twice";
        // Handles are hexadecimal, so the expected seed is printed in upper-case hexadecimal too:
        // after 1FF comes 200.
        largest = std::max(largest, std::stoul(groups[i].second, nullptr, 16));
    }
    char expected[16];
    std::snprintf(expected, sizeof expected, "%lX", largest + 1);
    EXPECT_EQ(seed, expected);
}

TEST_F(DxfExportTest, EveryFigureClassIsReadBackWithItsLayerAndCoordinates) {
    EveryFigure every;
    const QJsonObject result = Check(every.drawing, "every.dxf");
    if (result.isEmpty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const QJsonArray entities = result["entities"].toArray();
    std::vector<std::string> types;
    for (const QJsonValue& e : entities)
        types.push_back(e.toObject()["type"].toString().toStdString() + "@" +
                        e.toObject()["layer"].toString().toStdString());
    EXPECT_EQ(types, (std::vector<std::string>{"LINE@Normal", "LWPOLYLINE@Walls", "LWPOLYLINE@Walls", "LINE@Walls",
                                               "CIRCLE@Walls", "ARC@Walls", "SPLINE@Walls", "INSERT@Walls"}));
    // The comparison above does not stop the test, so a wrong count has to end it before the
    // entities are indexed.
    if (entities.size() != 8) return;
    const double digits = 1e-8;
    ExpectNear(Numbers(entities[0].toObject()["start"]), {1, 2, 0}, digits, "line start");
    ExpectNear(Numbers(entities[0].toObject()["end"]), {11.5, -3.25, 0}, digits, "line end");
    ExpectNear(Numbers(entities[1].toObject()["points"]), {0, 0, 10, 0, 10, 5}, digits, "polyline");
    EXPECT_FALSE(entities[1].toObject()["closed"].toBool());
    EXPECT_TRUE(entities[2].toObject()["closed"].toBool());
    // Four corners of two numbers each. The corner where the rectangle starts and its direction
    // are left open; each coordinate must lie on one of its sides.
    const std::vector<double> corners = Numbers(entities[2].toObject()["points"]);
    ASSERT_EQ(corners.size(), 8u);
    for (std::size_t i = 0; i < 8; i += 2) {
        EXPECT_TRUE(corners[i] == 20 || corners[i] == 30) << corners[i];
        EXPECT_TRUE(corners[i + 1] == 20 || corners[i + 1] == 25) << corners[i + 1];
    }
    ExpectNear(Numbers(entities[3].toObject()["start"]), {40, 0, 0}, digits, "quick line start");
    ExpectNear(Numbers(entities[3].toObject()["end"]), {40, 7, 0}, digits, "quick line end");
    ExpectNear(Numbers(entities[4].toObject()["center"]), {50, 50, 0}, 1e-3, "circle centre");
    EXPECT_NEAR(entities[4].toObject()["radius"].toDouble(), 5.0, 1e-3);
    // The arc is fitted to its outline: within the fit's own error.
    ExpectNear(Numbers(entities[5].toObject()["center"]), {70, 70, 0}, 0.01, "arc centre");
    EXPECT_NEAR(entities[5].toObject()["radius"].toDouble(), 10.0, 0.01);
    // remainder brings angles into -180 to 180, so 359.99 becomes -0.01 and counts as close to 0.
    EXPECT_NEAR(std::remainder(entities[5].toObject()["start_angle"].toDouble(), 360.0), 0.0, 0.05);
    EXPECT_NEAR(std::remainder(entities[5].toObject()["end_angle"].toDouble(), 360.0), 90.0, 0.05);
    EXPECT_EQ(entities[6].toObject()["degree"].toInt(), 3);
    ExpectNear(Numbers(entities[6].toObject()["control_points"]), {0, 100, 0, 10, 120, 0, 20, 90, 0, 30, 110, 0},
               digits, "spline");
    EXPECT_EQ(entities[7].toObject()["name"].toString(), "Outer");
    // A tolerance of 0 asks for the exact origin: a block's contents keep their coordinates and
    // the insert does not move them.
    ExpectNear(Numbers(entities[7].toObject()["insert"]), {0, 0, 0}, 0, "insert");

    const QJsonArray blocks = result["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 2);
    // The nested block is listed first, as it is defined before "Outer" refers to it.
    EXPECT_EQ(blocks[0].toObject()["name"].toString(), "Inner");
    const QJsonArray innerEntities = blocks[0].toObject()["entities"].toArray();
    ASSERT_EQ(innerEntities.size(), 1);
    ExpectNear(Numbers(innerEntities[0].toObject()["start"]), {-5, -5, 0}, digits, "block line");
    const QJsonArray outerEntities = blocks[1].toObject()["entities"].toArray();
    ASSERT_EQ(outerEntities.size(), 1);
    EXPECT_EQ(outerEntities[0].toObject()["name"].toString(), "Inner");

    std::vector<std::string> layers;
    for (const QJsonValue& layer : result["layers"].toArray())
        layers.push_back(layer.toObject()["name"].toString().toStdString() + ":" +
                         std::to_string(layer.toObject()["color"].toInt()));
    EXPECT_EQ(layers, (std::vector<std::string>{"0:7", "Normal:7", "Walls:1"}));
}

// Each case must export without a "nan" or "inf" in the text, keep its lines paired, and pass the
// audit when the checker is there.
TEST_F(DxfExportTest, BadInputGivesAValidFileWithoutNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        void (*build)(CDraw&);
    } cases[] = {
        {"empty", [](CDraw&) {}},
        {"non-finite",
         [](CDraw& d) {
             // The build functions are plain function pointers, and a lambda converts to one only
             // if it captures nothing, so the constants are made inside.
             const double nan = std::numeric_limits<double>::quiet_NaN();
             const double inf = std::numeric_limits<double>::infinity();
             d.AddFigure(new CLine(CVector(nan, 0, 0), CVector(1, 1, 0)));
             d.AddFigure(new CLine(std::vector<CVector>{CVector(0, 0, 0), CVector(inf, 1, 0), CVector(2, 2, 0)}));
             auto circle = CCercle::FromCentreRadius(CVector(0, 0, 0), 5.0f);
             circle->SetMeshFromPolylines({{CVector(nan, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0)}});
             d.AddFigure(circle.release());
             auto spline = CBezier::FromControlPoints(
                 3, {CVector(0, 0, 0), CVector(1, 1, 0), CVector(2, 0, 0), CVector(3, 1, 0)}, false, nullptr);
             // Changed after the curve is made, so the bad value reaches the export whatever the
             // factory does with its input.
             spline->controlPoints[1].x = inf;
             d.AddFigure(spline.release());
             CLine bad(CVector(-inf, 0, 0), CVector(1, 1, 0));
             auto block = std::make_unique<CLibS>("bad");
             block->AddChild(&bad);
             d.AddFigure(block.release());
         }},
        {"control names",
         [](CDraw& d) {
             d.m_layers.push_back(Layer("\x01\x02", false, false, 1, 0x0000FF));
             d.m_layers.push_back(Layer("\x03\x04", false, false, 1, 0x0000FF));
             d.m_layers.push_back(Layer("<>", false, false, 1, 0x0000FF));
             d.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
             d.GetFigure(0)->SetLayer(d.m_layers[1]);
             CLine line(CVector(0, 0, 0), CVector(1, 1, 0));
             // Names with nothing usable in them: control characters, characters DXF does not
             // allow, and a line end, which would break the pairing of lines if it were written as
             // it stands.
             for (const char* name : {"\x01", "\x7F\x1F", "???", "\r\n"}) {
                 auto block = std::make_unique<CLibS>(name);
                 block->AddChild(&line);
                 d.AddFigure(block.release());
             }
         }},
        {"layers differing in case",
         [](CDraw& d) {
             // Bit n of i puts letter n in upper case: 5 has bits 0 and 2 and gives
             // "LaYernameisabitlong". Fourteen bits make 16384 spellings, enough for 10000
             // different names that are all the same when case is ignored.
             for (int i = 0; i < 10000; ++i) {
                 std::string name = "layernameisabitlong";
                 for (int bit = 0; bit < 14; ++bit)
                     if (i & (1 << bit)) name[static_cast<std::size_t>(bit)] -= 'a' - 'A';
                 d.m_layers.push_back(Layer(name, false, false, 2, 0x00FFFF));
             }
             d.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
             d.GetFigure(0)->SetLayer(d.m_layers[9999]);
         }},
        {"blocks nested deep",
         [](CDraw& d) {
             CLine line(CVector(0, 0, 0), CVector(1, 1, 0));
             auto block = std::make_unique<CLibS>("level");
             block->AddChild(&line);
             // Counting starts at 1 because the innermost block is already one level, so the
             // nesting ends at exactly kMaxDepth blocks, all with the same name.
             for (int level = 1; level < CLibS::kMaxDepth; ++level) {
                 auto outer = std::make_unique<CLibS>("level");
                 outer->AddChild(block.get());
                 block = std::move(outer);
             }
             d.AddFigure(block.release());
         }},
    };
    (void)nan;
    (void)inf;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDraw drawing;
        c.build(drawing);
        const std::string text = ExportText(drawing);
        // The message is put together only on a failure, when find has a position to give; it
        // shows up to 300 characters before the word.
        for (const char* word : {"nan", "NAN", "inf", "INF"})
            EXPECT_EQ(text.find(word), std::string::npos)
                << word << " in " << text.substr(text.find(word) > 300 ? text.find(word) - 300 : 0, 400);
        // Called for the checks it makes on line ends and pairs; the groups are not needed.
        Groups(text);
        Check(drawing, std::string(c.name) + ".dxf");
    }
}

TEST_F(DxfExportTest, ViewSizeThatIsNotFiniteAndPositiveIsAThousand) {
    CDraw drawing;
    // Both edges get the same value, so their difference is not a number for infinity and for NaN,
    // and zero for 0.
    for (double edge : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 0.0}) {
        GetViewState().WindowLeft = edge;
        GetViewState().WindowRight = edge;
        const auto vports = Records(Groups(ExportText(drawing)), "VPORT");
        ASSERT_EQ(vports.size(), 1u);
        EXPECT_EQ(vports[0].at(40), "1000.0") << edge;
    }
}

// Covers a folder that does not exist, a failure at each of three write steps, and a figure that
// throws. After the last two the old file must be unchanged, alone in its folder, and the handles
// back at 100.
TEST_F(DxfExportTest, FailuresWriteNothingKeepTheOldFileAndResetTheRegistry) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
    std::string error;
    const std::string missing = folder.File("no/such/folder/plan.dxf");
    EXPECT_FALSE(ExportDxfFile(drawing, nullptr, missing, error));
    // rfind from position 0 asks whether the message starts with this text; what follows may
    // depend on the system.
    EXPECT_EQ(error.rfind("cannot write " + missing, 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.File("no")));

    const std::string path = folder.File("plan.dxf");
    ASSERT_TRUE(ExportDxfFile(drawing, nullptr, path, error)) << error;
    std::vector<std::uint8_t> old;
    ASSERT_TRUE(ReadWholeFile(path, old, error));
    // The drawing now differs from the saved file, so an export that wrote after all would change
    // the bytes.
    drawing.AddFigure(new CLine(CVector(5, 5, 0), CVector(6, 6, 0)));
    // The folder must hold one entry, the old file, so a temporary file counts as a failure even
    // if the old file is intact. The assertion returns from the lambda, not from the test.
    const auto unchanged = [&](const char* what) {
        std::vector<std::uint8_t> now;
        ASSERT_TRUE(ReadWholeFile(path, now, error));
        EXPECT_EQ(now, old) << what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
            << what << ": a temporary file was left behind";
        EXPECT_EQ(DxfNextHandle(), "100") << what;
        // Undoes whatever the DxfNextHandle call above used up, so the next step starts from the
        // same state.
        DxfHandleRegistry::Instance().Reset();
    };
    for (int step = 0; step < 3; ++step) {
        ActiveWriteCalls() = CallsFailingAt(step);
        EXPECT_FALSE(ExportDxfFile(drawing, nullptr, path, error)) << step;
        EXPECT_EQ(error.rfind("cannot write " + path, 0), 0u) << error;
        unchanged("an atomic write step");
    }
    // The real write calls must be back before the next part, so that the error can come from the
    // figure and not from a write step.
    ResetAtomicWriteCalls();
    drawing.AddFigure(new ThrowingFigure());
    EXPECT_FALSE(ExportDxfFile(drawing, nullptr, path, error));
    // The whole message is compared: the path, a new line, then the exception's own text.
    EXPECT_EQ(error, "cannot write " + path + "\nthe figure could not be written");
    unchanged("a throwing figure");
}

TEST_F(DxfExportTest, AWeightedSplineIsWrittenRationalAndReadBackWithItsWeights) {
    CDraw drawing;
    // The cosine of 45 degrees. As the middle weight it makes this quadratic an exact quarter
    // circle of radius 10 about the origin.
    const double w = std::sqrt(0.5);
    auto arc = CBezier::FromPoints(2, {CVector(10, 0, 0, 1), CVector(10, 10, 0, w), CVector(0, 10, 0, 1)},
                                   {0, 0, 0, 1, 1, 1}, false, nullptr);
    drawing.AddFigure(arc.release());
    const std::vector<std::map<int, std::string>> splines = Records(Groups(ExportText(drawing)), "SPLINE");
    ASSERT_EQ(splines.size(), 1u);
    // The flags add up: 8 for planar and 4 for rational, with the bits for closed and periodic
    // unset.
    EXPECT_EQ(std::atoi(splines[0].at(70).c_str()), 12); // planar and rational
    EXPECT_EQ(splines[0].count(41), 1u); // the weights are there

    const QJsonObject result = Check(drawing, "rational.dxf");
    if (result.isEmpty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const QJsonArray entities = result["entities"].toArray();
    ASSERT_EQ(entities.size(), 1);
    const QJsonObject spline = entities[0].toObject();
    EXPECT_TRUE(spline["rational"].toBool());
    // The quadratic is written raised to degree 3, as the reader makes it:
    // the same curve, its inner points two thirds of the way to the middle
    // one in homogeneous coordinates.
    EXPECT_EQ(spline["degree"].toInt(), 3);
    // With w about 0.7071, v is about 0.8047. The first inner point is then (10 + 14.142) / 3 / v
    // = 10 in x and 14.142 / 3 / v = 5.858 in y, and the second is its mirror image, (5.858, 10).
    const double v = (1 + 2 * w) / 3;
    ExpectNear(Numbers(spline["weights"]), {1, v, v, 1}, 1e-9, "weights");
    ExpectNear(Numbers(spline["control_points"]),
               {10, 0, 0, (10 + 20 * w) / 3 / v, 20 * w / 3 / v, 0, 20 * w / 3 / v, (10 + 20 * w) / 3 / v, 0, 0, 10, 0},
               1e-8, "points");
}

TEST_F(DxfExportTest, EverySurfaceIsWrittenAsTheFacesOfItsMesh) {
    CDraw drawing;
    drawing.m_layers.push_back(Layer("Walls", false, false, 1, 0x0000FF));
    std::vector<CFigure*> profiles;
    for (int i = 0; i < 4; ++i) {
        // The first two profiles are on "Normal" and the last two on "Walls", so the faces can be
        // checked for their layers.
        if (i == 2) drawing.MakeLayerCurrent("Walls");
        auto* line = new CLine(CVector(i * 20.0, 0, 0), CVector(i * 20.0 + 10, 5, 0));
        drawing.AddFigure(line);
        profiles.push_back(line);
    }
    drawing.m_selection = profiles;
    // An empty string means success. The four surfaces follow the four profiles, so they are
    // figures 4 to 7.
    ASSERT_EQ(drawing.MakeSurface("extrus", 0.0f, false, false, nullptr, 30), "");
    ASSERT_EQ(drawing.GetFigureCount(), 8);
    std::vector<int> triangles;
    std::vector<std::string> layers;
    for (int i = 4; i < 8; ++i) {
        auto* surface = dynamic_cast<CBezier*>(drawing.GetFigure(i));
        ASSERT_TRUE(surface != nullptr && surface->IsSurface()) << i;
        // The number of faces is taken from the mesh, so a change in how finely surfaces are
        // divided does not break the test.
        triangles.push_back(surface->GetMesh().GetTriangleCount());
        ASSERT_GT(triangles.back(), 0) << i;
        layers.push_back(DxfLayerName(surface->GetLayerRef()));
    }
    // The profiles go out as lines, each surface as one face a triangle of its mesh.
    std::vector<std::string> want = {"LINE", "LINE", "LINE", "LINE"};
    for (int i = 0; i < 4; ++i)
        want.insert(want.end(), std::size_t(triangles[std::size_t(i)]), "3DFACE@" + layers[std::size_t(i)]);
    // Lines are gathered first and faces after them, so the order between the two kinds is not
    // tested, but the faces must follow the order of their surfaces.
    std::vector<std::string> got;
    for (const auto& entity : Records(Groups(ExportText(drawing)), "LINE"))
        (void)entity, got.push_back("LINE");
    for (const auto& face : Records(Groups(ExportText(drawing)), "3DFACE"))
        got.push_back("3DFACE@" + face.at(8));
    EXPECT_EQ(got, want);

    const QJsonObject result = Check(drawing, "surfaces.dxf");
    if (result.isEmpty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    int faces = 0;
    for (const QJsonValue& e : result["entities"].toArray())
        faces += e.toObject()["type"].toString() == "3DFACE" ? 1 : 0;
    EXPECT_EQ(faces, triangles[0] + triangles[1] + triangles[2] + triangles[3]);
}
