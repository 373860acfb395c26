/*
 * Turns the reader's calls into text, so that a test can compare a whole run as a list of strings.
 * The recording overrides append to one list in order of arrival and format coordinates through
 * the same number helper, which keeps locale and tiny rounding differences out of the comparison.
 * What the reader gets back comes from public fields that a test can set beforehand, to play a
 * target that refuses entities or reports another number of copies. Nothing recorded feeds back:
 * selecting a layer adds a line but leaves the reported current layer alone.
 */
#pragma once
// Helpers of the DXF reader's tests: DXF text from lines, numbers and points
// as short text, and a target that writes each call the reader makes as one
// line.

#include <charconv>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/dxf/DxfTarget.h"

// Every line, the last included, ends in a newline, and an empty string gives an empty line, as a
// group with an empty value needs.
inline std::string L(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

// Six decimals, '.' whatever the locale, without trailing zeros.
inline std::string Number(double value) {
    // Beside the sign, the point and six decimals there is room for 56 digits before the point.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    // A tiny negative such as -1e-9 rounds to this text; without the change it would end as "-0".
    if (text == "-0.000000") text = "0.000000";
    // The fixed format always has a point, which stops the trimming: 100 goes from "100.000000" to
    // "100." and then "100", never to "1".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The weight w is left out here; only the spline with knots writes it.
inline std::string Point(const CVector& v) { return Number(v.x) + "," + Number(v.y) + "," + Number(v.z); }

// Writes each call as one line.
class RecordingDxfTarget : public DxfTarget {
public:
    // Grows for the life of the object, so a target used for two reads holds both runs one after
    // the other.
    std::vector<std::string> calls;
    void DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType,
                     int lineWeight) override {
        // Names go in as they are, so an empty one shows as two spaces in a row.
        calls.push_back("layer " + name + " " + std::to_string(flags) + " " + std::to_string(colour) + " " +
                        lineType + " " + std::to_string(lineWeight));
    }
    void DefineTextStyle(const std::string& name, const std::string& font, float height,
                         float widthFactor) override {
        calls.push_back("style " + name + " " + font + " " + Number(height) + " " + Number(widthFactor));
    }
    void ApplyDxfViewport(const DxfViewport& v) override {
        calls.push_back("viewport " + Point(v.corner) + " " + Point(v.centre) + " " + Point(v.origin) + " " +
                        Point(v.xAxis) + " " + Point(v.yAxis) + " " + Number(v.circleZoom) + " " +
                        Number(v.viewHeight) + " " + Number(v.aspectRatio));
    }
    void DeclareDxfBlock(const std::string& name) override { calls.push_back("declare " + name); }
    void BeginDxfBlock(const std::string& name, const std::string& layer, const std::string& handle,
                       const CVector& base) override {
        calls.push_back("begin " + name + " " + layer + " " + handle + " " + Point(base));
    }
    void UseLayer(const std::string& name) override { calls.push_back("use " + name); }
    std::string GetCurrentLayer() const override { return current; }
    std::string current;

    // Entities: recorded, and made as long as make says so.
    bool make = true;
    bool AddPolyline(const std::vector<CVector>& points, bool closed) override {
        // Closing shows only in the first word; the points are listed as received, with no first
        // point added again at the end.
        std::string call = closed ? "closed" : "polyline";
        for (const CVector& p : points)
            call += " " + Point(p);
        // Recorded before the answer is given, so a refused entity still leaves its line.
        calls.push_back(call);
        return make;
    }
    bool CreateCircle(const CVector& centre, double radius) override {
        calls.push_back("circle " + Point(centre) + " " + Number(radius));
        return make;
    }
    bool CreateArc(const CVector& centre, const CVector& start, double sweep) override {
        calls.push_back("arc " + Point(centre) + " " + Point(start) + " " + Number(sweep));
        return make;
    }
    bool CreateSplineWithKnots(const std::vector<CVector>& points, const std::vector<double>& knots) override {
        // A control point (1, 2, 0) of weight 1 reads "1,2,0w1"; the word "knots" marks where
        // points end and knots begin.
        std::string call = "spline";
        for (const CVector& p : points)
            call += " " + Point(p) + "w" + Number(p.w);
        call += " knots";
        for (double t : knots)
            call += " " + Number(t);
        calls.push_back(call);
        return make;
    }
    bool CreateSpline(const std::vector<CVector>& points) override {
        // A word of its own tells a spline through CreateSpline from one given with knots.
        std::string call = "fit";
        for (const CVector& p : points)
            call += " " + Point(p);
        calls.push_back(call);
        return make;
    }
    bool AddFaces(const std::vector<CVector>& corners) override {
        std::string call = "faces";
        // A bar opens every group of three corners, so four corners read "faces | a b c | d" and
        // an incomplete triangle stands out.
        for (std::size_t i = 0; i < corners.size(); ++i)
            call += (i % 3 == 0 ? " | " : " ") + Point(corners[i]);
        calls.push_back(call);
        return make;
    }
    bool CreateText(const CVector& point, const std::string& text, double height, const std::string& style,
                    double rotation, int attachment) override {
        // The brackets make an empty text, or spaces at its ends, visible.
        calls.push_back("text " + Point(point) + " [" + text + "] " + Number(height) + " " + style + " " +
                        Number(rotation) + " " + std::to_string(attachment));
        return make;
    }
    int placed = 1; // copies an insert reports
    int InsertDxfBlock(const std::string& name, float rotation, const CVector& scale, const CVector& insertion,
                       int columns, int rows, const CVector& spacing) override {
        // Columns come before rows: 2x3 is two columns and three rows.
        calls.push_back("insert " + name + " " + Number(rotation) + " " + Point(scale) + " " + Point(insertion) +
                        " " + std::to_string(columns) + "x" + std::to_string(rows) + " " + Point(spacing));
        return placed;
    }
    // The line names no figure; its place in the list, after the entity it follows, tells which
    // one is meant.
    void MoveLastFigureToBlock() override { calls.push_back("move"); }
};
