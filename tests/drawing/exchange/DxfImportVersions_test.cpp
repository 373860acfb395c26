// DXF files as another program writes them, in every version ezdxf writes:
// each import is compared with what ezdxf reads from the same file (kinds and
// counts, positions, colours, text anchors), and each export of what was read
// audits clean and reads back whole.

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/DxfImport.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/text/CTextCad.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/attributes/AciColor.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "support/dxf_check.h"
#include "support/temp_folder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kVersions[] = {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"};
constexpr double kTolerance = 1e-6;

// The fixtures, written once for the suite.
class DxfFromOtherPrograms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!DxfCheckerAvailable()) return;
        s_folder = new TempFolder();
        s_written = s_folder->Ok() && WriteDxfFixtures(s_folder->Path().string());
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override {
        if (!DxfCheckerAvailable()) GTEST_SKIP() << "python3 with ezdxf is not installed";
        ASSERT_TRUE(s_written) << "tests/tools/dxf_fixtures.py failed";
    }
    static std::string File(const char* version) { return s_folder->File(std::string(version) + ".dxf"); }

    static TempFolder* s_folder;
    static bool s_written;
};
TempFolder* DxfFromOtherPrograms::s_folder = nullptr;
bool DxfFromOtherPrograms::s_written = false;

double Num(const QJsonValue& value) { return value.toDouble(); }
double X(const QJsonValue& point) { return point.toArray()[0].toDouble(); }
double Y(const QJsonValue& point) { return point.toArray()[1].toDouble(); }

std::uint32_t Stroke(CFigure& figure) { return figure.GetColourSet().stroke & 0xFFFFFFu; }

// The colour ezdxf's entity draws in: its own, else its layer's.
std::uint32_t DrawnColour(const QJsonObject& entity, const QJsonObject& read) {
    int colour = entity["color"].toInt();
    if (colour == 256)
        for (const QJsonValue& layer : read["layers"].toArray())
            if (layer["name"].toString() == entity["layer"].toString()) colour = layer["color"].toInt();
    return AciToRgb(colour);
}

// Whether the entity is a 3DFACE that joins the surface of the one before it:
// faces in a row on one layer and visibility make one figure.
bool JoinsFaces(const QJsonArray& entities, qsizetype i) {
    if (i == 0) return false;
    const QJsonObject e = entities[i].toObject(), before = entities[i - 1].toObject();
    return e["type"].toString() == "3DFACE" && before["type"].toString() == "3DFACE" &&
           e["layer"] == before["layer"] && e["invisible"] == before["invisible"];
}

// The figures ezdxf's entity makes in the drawing: none of a kind the reader
// skips, one copy per cell of an insert's grid, none for a face that joins
// the surface before it.
int FiguresOf(const QJsonArray& entities, qsizetype i) {
    const QJsonObject entity = entities[i].toObject();
    const QString kind = entity["type"].toString();
    if (kind == "POINT" || (kind == "POLYLINE" && entity["mode"].toString() != "AcDb2dPolyline")) return 0;
    if (kind == "INSERT") return entity["rows"].toInt() * entity["columns"].toInt();
    if (JoinsFaces(entities, i)) return 0;
    return 1;
}

// The triangles of a surface's mesh that have a face (three corners apart).
int Faces(CBezier& surface) {
    int faces = 0;
    for (const CTriangle* t : surface.GetMesh().Triangles()) {
        if (t == nullptr) continue;
        const CVector a = t->GetVertex(0)->GetPosition(), b = t->GetVertex(1)->GetPosition(),
                      c = t->GetVertex(2)->GetPosition();
        faces += SameXYZ(a, b) || SameXYZ(b, c) || SameXYZ(a, c) ? 0 : 1;
    }
    return faces;
}

void ExpectBox(CFigure& figure, double minX, double minY, double maxX, double maxY, const std::string& what) {
    const CAABB box = figure.GetBoundingBox();
    EXPECT_NEAR(box.min.x, minX, kTolerance) << what;
    EXPECT_NEAR(box.min.y, minY, kTolerance) << what;
    EXPECT_NEAR(box.max.x, maxX, kTolerance) << what;
    EXPECT_NEAR(box.max.y, maxY, kTolerance) << what;
}

// A TEXT's anchor as DXF defines it: left, centre or right (72 = 0, 1, 2;
// 4 the middle of the box) of the text on its second point, baseline,
// bottom, middle or top (73 = 0 to 3); aligned and fitted texts start at
// their first point.
void ExpectAnchor(CFigure& figure, const QJsonObject& text, const std::string& what) {
    const CAABB box = figure.GetBoundingBox();
    const int h = text["halign"].toInt();
    const int v = text["valign"].toInt();
    const bool spanned = h == 3 || h == 5;
    const QJsonValue at = spanned || (h == 0 && v == 0) ? text["insert"] : text["align_point"];
    const double x = h == 1 || h == 4 ? (box.min.x + box.max.x) / 2 : h == 2 ? box.max.x : box.min.x;
    const double y = v == 3 ? box.max.y : v == 2 || h == 4 ? (box.min.y + box.max.y) / 2 : box.min.y;
    EXPECT_NEAR(x, X(at), kTolerance) << what;
    EXPECT_NEAR(y, Y(at), kTolerance) << what;
}

// The first line where the exports differ, or nothing.
std::string FirstDifference(const std::string& a, const std::string& b) {
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (std::size_t lf; (lf = text.find('\n', from)) != std::string::npos; from = lf + 1)
            out.push_back(text.substr(from, lf - from));
        return out;
    };
    const std::vector<std::string> left = lines(a), right = lines(b);
    if (left.size() != right.size())
        return "line counts " + std::to_string(left.size()) + " and " + std::to_string(right.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i] != right[i]) return "line " + std::to_string(i + 1) + ": " + left[i] + " and " + right[i];
    return "";
}

} // namespace

TEST_F(DxfFromOtherPrograms, EachImportIsWhatEzdxfReads) {
    for (const char* version : kVersions) {
        const DxfCheck read = RunDxfCheck(File(version));
        ASSERT_TRUE(read.ran) << version << ": " << read.output;
        CDraw drawing;
        std::string note;
        ASSERT_TRUE(ImportDxfFile(drawing, nullptr, File(version), false, note)) << version << ": " << note;
        // The kinds passed over are named with their counts.
        EXPECT_NE(note.find("1 POINT"), std::string::npos) << version << ": " << note;
        EXPECT_NE(note.find("1 3D POLYLINE"), std::string::npos) << version << ": " << note;

        const QJsonArray entities = read.result["entities"].toArray();
        int expected = 0;
        for (qsizetype i = 0; i < entities.size(); ++i)
            expected += FiguresOf(entities, i);
        ASSERT_EQ(drawing.GetFigureCount(), expected) << version;

        int index = 0;
        for (qsizetype i = 0; i < entities.size(); ++i) {
            const QJsonObject e = entities[i].toObject();
            const int figures = FiguresOf(entities, i);
            if (figures == 0) continue;
            CFigure& figure = *drawing.GetFigure(index);
            const QString kind = e["type"].toString();
            const std::string what = std::string(version) + " " + kind.toStdString() + " " +
                                     e["handle"].toString().toStdString();
            EXPECT_EQ(figure.GetLayerRef().name, e["layer"].toString().toStdString()) << what;
            if (kind != "INSERT") EXPECT_EQ(Stroke(figure), DrawnColour(e, read.result)) << what;
            if (kind == "LINE") {
                const double x0 = X(e["start"]), y0 = Y(e["start"]), x1 = X(e["end"]), y1 = Y(e["end"]);
                ExpectBox(figure, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), what);
            } else if (kind == "CIRCLE") {
                const double r = Num(e["radius"]);
                ExpectBox(figure, X(e["center"]) - r, Y(e["center"]) - r, X(e["center"]) + r, Y(e["center"]) + r,
                          what);
            } else if (kind == "ARC") {
                // Its centre, radius and the angles of its ends, as it was made.
                auto* arc = dynamic_cast<CCercle*>(&figure);
                ASSERT_NE(arc, nullptr) << what;
                ASSERT_GE(arc->controlPoints.size(), 4u) << what;
                const CVector c = arc->GetCentre(), a = arc->controlPoints.front(), b = arc->controlPoints.back();
                const auto degrees = [&](const CVector& p) { return std::atan2(p.y - c.y, p.x - c.x) * 180 / M_PI; };
                EXPECT_NEAR(c.x, X(e["center"]), kTolerance) << what;
                EXPECT_NEAR(c.y, Y(e["center"]), kTolerance) << what;
                EXPECT_NEAR(std::hypot(a.x - c.x, a.y - c.y), Num(e["radius"]), kTolerance) << what;
                EXPECT_NEAR(std::hypot(b.x - c.x, b.y - c.y), Num(e["radius"]), kTolerance) << what;
                EXPECT_NEAR(std::remainder(degrees(a) - Num(e["start_angle"]), 360.0), 0.0, kTolerance) << what;
                EXPECT_NEAR(std::remainder(degrees(b) - Num(e["end_angle"]), 360.0), 0.0, kTolerance) << what;
            } else if (kind == "POLYLINE" || kind == "LWPOLYLINE") {
                double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
                for (const QJsonValue& p : e["points"].toArray()) {
                    minX = std::min(minX, X(p));
                    minY = std::min(minY, Y(p));
                    maxX = std::max(maxX, X(p));
                    maxY = std::max(maxY, Y(p));
                }
                ExpectBox(figure, minX, minY, maxX, maxY, what);
            } else if (kind == "SPLINE") {
                auto* curve = dynamic_cast<CBezier*>(&figure);
                ASSERT_NE(curve, nullptr) << what;
                const QJsonArray control = e["control_points"].toArray();
                ASSERT_FALSE(curve->controlPoints.empty()) << what;
                EXPECT_NEAR(curve->controlPoints.front().x, X(control.first()), kTolerance) << what;
                EXPECT_NEAR(curve->controlPoints.back().y, Y(control.last()), kTolerance) << what;
                if (e["degree"].toInt() == 2) {
                    // Raised exactly: the quadratic pieces meet halfway between
                    // the inner control points, and each piece is a cubic.
                    ASSERT_EQ(curve->controlPoints.size(), 7u) << what;
                    EXPECT_NEAR(curve->controlPoints[3].x, (X(control[1]) + X(control[2])) / 2, kTolerance) << what;
                    EXPECT_NEAR(curve->controlPoints[3].y, (Y(control[1]) + Y(control[2])) / 2, kTolerance) << what;
                    EXPECT_NEAR(curve->controlPoints[1].x, X(control[0]) + 2 * (X(control[1]) - X(control[0])) / 3,
                                kTolerance)
                        << what;
                }
            } else if (kind == "TEXT") {
                auto* text = dynamic_cast<CTextCad*>(&figure);
                ASSERT_NE(text, nullptr) << what;
                if (Num(e["rotation"]) != 0.0) {
                    // A turned text: its lower left corner on the point, its baseline at the angle.
                    CVector corner;
                    double angle = 0;
                    ASSERT_TRUE(text->GetExportCorner(corner, angle)) << what;
                    EXPECT_NEAR(corner.x, X(e["insert"]), kTolerance) << what;
                    EXPECT_NEAR(corner.y, Y(e["insert"]), kTolerance) << what;
                    EXPECT_NEAR(angle * 180 / M_PI, Num(e["rotation"]), kTolerance) << what;
                } else {
                    ExpectAnchor(figure, e, what);
                }
                // Its characters, also read where no view lays them out.
                std::string content;
                CharFormat format;
                text->GetExportContent(content, format);
                EXPECT_EQ(content, e["text"].toString().toStdString()) << what;
            } else if (kind == "3DFACE") {
                // This face and those joining it: one surface, a triangle for
                // three corners and two for four, over the faces' box.
                auto* surface = dynamic_cast<CBezier*>(&figure);
                ASSERT_TRUE(surface != nullptr && surface->IsSurface()) << what;
                int triangles = 0;
                double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
                for (qsizetype j = i; j == i || (j < entities.size() && JoinsFaces(entities, j)); ++j) {
                    const QJsonArray corners = entities[j].toObject()["corners"].toArray();
                    triangles += corners[3] == corners[2] ? 1 : 2;
                    for (const QJsonValue& p : corners) {
                        minX = std::min(minX, X(p));
                        minY = std::min(minY, Y(p));
                        maxX = std::max(maxX, X(p));
                        maxY = std::max(maxY, Y(p));
                    }
                }
                EXPECT_EQ(Faces(*surface), triangles) << what;
                ExpectBox(figure, minX, minY, maxX, maxY, what);
            } else if (kind == "INSERT") {
                const std::string name = e["name"].toString().toStdString();
                auto* copy = dynamic_cast<CLibS*>(&figure);
                ASSERT_NE(copy, nullptr) << what;
                EXPECT_EQ(copy->GetName(), name) << what;
                int children = 0;
                for (const QJsonValue& block : read.result["blocks"].toArray())
                    if (block["name"].toString() == e["name"].toString())
                        for (const QJsonValue& child : block["entities"].toArray())
                            children += child["type"].toString() == "ATTDEF" ? 0 : 1;
                // The attributes' texts are the copy's too.
                children += int(e["attribs"].toArray().size());
                EXPECT_EQ(copy->ChildCount(), children) << what;
                if (e["attribs"].toArray().size() > 0 && figures > 1) {
                    // Each copy of an array shows its attributes at its own place.
                    const QJsonObject attrib = e["attribs"].toArray().first().toObject();
                    for (int k = 0; k < figures; ++k) {
                        CFigure& cell = *drawing.GetFigure(index + k);
                        ASSERT_EQ(cell.ChildCount(), children) << what << " copy " << k;
                        const CAABB first = copy->ChildAt(children - 1)->GetBoundingBox();
                        const CAABB box = cell.ChildAt(children - 1)->GetBoundingBox();
                        const double dx = 5 * (k % e["columns"].toInt()), dy = 8 * (k / e["columns"].toInt());
                        EXPECT_NEAR(box.min.x - first.min.x, dx, kTolerance) << what << " copy " << k;
                        EXPECT_NEAR(box.min.y - first.min.y, dy, kTolerance) << what << " copy " << k;
                    }
                    EXPECT_NEAR(copy->ChildAt(children - 1)->GetBoundingBox().min.x, X(attrib["insert"]), kTolerance)
                        << what;
                }
                if (name == "Outer") {
                    // It inserts "Inner", which was defined after it.
                    ASSERT_EQ(copy->ChildCount(), 1) << what;
                    EXPECT_EQ(copy->ChildAt(0)->ChildCount(), 2) << what;
                }
                if (name == "Inner" && e["color"].toInt() != 256) {
                    // Its circle is drawn by block: in the insert's colour.
                    ASSERT_EQ(copy->ChildCount(), 2) << what;
                    EXPECT_EQ(Stroke(*copy->ChildAt(1)), AciToRgb(e["color"].toInt())) << what;
                }
            }
            index += figures;
        }
    }
}

TEST_F(DxfFromOtherPrograms, WhatWasReadExportsAndReadsBackWhole) {
    TempFolder out;
    ASSERT_TRUE(out.Ok());
    for (const char* version : kVersions) {
        CDraw first;
        std::string note;
        ASSERT_TRUE(ImportDxfFile(first, nullptr, File(version), false, note)) << version << ": " << note;
        // A hidden figure is written invisible, and stays hidden.
        first.GetFigure(0)->SetHidden(true);
        const auto exported = [](CDraw& drawing) {
            DxfWriter file;
            drawing.ExportDxf(nullptr, file);
            return file.Take();
        };
        const std::string text = exported(first);
        const std::string path = out.File(std::string(version) + "-export.dxf");
        std::ofstream(path, std::ios::binary) << text;
        const DxfCheck check = RunDxfCheck(path);
        ASSERT_TRUE(check.ran) << version << ": " << check.output;
        EXPECT_TRUE(check.result["errors"].toArray().isEmpty()) << version << ": " << check.output;
        EXPECT_EQ(check.result["entities"].toArray().first()["invisible"].toInt(), 1) << version;

        // What the export wrote reads back to the same file, byte for byte.
        CDraw second;
        std::string messages;
        ASSERT_EQ(ImportDxf(second, nullptr, text, false, messages).result, 0) << version;
        ASSERT_EQ(second.GetFigureCount(), first.GetFigureCount()) << version;
        EXPECT_TRUE(second.GetFigure(0)->IsHidden()) << version;
        EXPECT_EQ(FirstDifference(exported(second), text), "") << version;
    }
}
