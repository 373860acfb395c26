/*
 * Turns the short texts and arrays an agent sends into checked numbers, and builds step text in
 * the same grammar. SplitMcpSteps cuts a text into pieces for ReadMcpStep, which judges them one
 * at a time; McpDimensionCommand and McpDimensionSteps give a menu command name and the steps that
 * go with it. The functions share no state.
 */
#include "scripting/McpSteps.h"

#include "scripting/JsonValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A separator at the very end adds no empty piece: "click 1 2;" gives one piece, while "a;;b"
// gives three, the middle one empty.
std::vector<std::string> SplitMcpSteps(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find_first_of(";\n", position);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(position, end - position));
        position = end + 1;
    }
    return pieces;
}

std::string McpStepMessage(const std::string& piece) {
    return "a step is 'click x y', 'drag x0 y0 x1 y1', 'move x y' or 'stroke x0 y0 x1 y1 ...': " + piece;
}

std::string McpStrokeMessage(const std::string& piece) {
    return "stroke takes x y pairs, two points at least: " + piece;
}

namespace {
bool AllFinite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
} // namespace

McpStepRead ReadMcpStep(const std::string& piece, McpStep& step, std::string& error) {
    char word[16] = {};
    double n[4] = {};
    // The piece ends at its first NUL, as the scan reads it.
    const int items = std::sscanf(piece.c_str(), " %15s %lf %lf %lf %lf", word, &n[0], &n[1], &n[2], &n[3]);
    if (items < 1) return McpStepRead::kSkip;
    // Emptied so that an xy still empty after the branches below means that no known word came
    // with enough numbers: "click 5" scans as two items and ends as kBad.
    step.xy.clear();
    if (std::strcmp(word, "stroke") == 0) {
        // The scan holds four numbers at most, so a stroke is read again from just after its word.
        // strtod leaves end at p when no number follows, which ends the loop.
        const char* p = std::strstr(piece.c_str(), "stroke") + 6;
        for (;;) {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            if (end == p) break;
            step.xy.push_back(value);
            p = end;
        }
        // Two points need four values, and an odd count leaves an x without its y: "stroke 0 0 10
        // 5 20" has five and is refused.
        if (step.xy.size() < 4 || step.xy.size() % 2 != 0 || !AllFinite(step.xy)) {
            error = McpStrokeMessage(piece);
            return McpStepRead::kBad;
        }
        step.kind = McpStep::kStroke;
        return McpStepRead::kStep;
    }
    if (std::strcmp(word, "click") == 0 && items >= 3) {
        step.kind = McpStep::kClick;
        step.xy = {n[0], n[1]};
    } else if (std::strcmp(word, "drag") == 0 && items >= 5) {
        step.kind = McpStep::kDrag;
        step.xy = {n[0], n[1], n[2], n[3]};
    } else if (std::strcmp(word, "move") == 0 && items >= 3) {
        step.kind = McpStep::kMove;
        step.xy = {n[0], n[1]};
    }
    if (step.xy.empty() || !AllFinite(step.xy)) {
        error = McpStepMessage(piece);
        return McpStepRead::kBad;
    }
    return McpStepRead::kStep;
}

bool McpReadPoint(const JsonValue& arguments, const char* key, double& x, double& y) {
    const JsonValue* point = arguments.Find(key);
    if (!point || point->type != JsonValue::kArray || point->items.size() < 2) return false;
    const JsonValue& a = point->items[0];
    const JsonValue& b = point->items[1];
    x = a.type == JsonValue::kNumber ? a.number : 0.0;
    y = b.type == JsonValue::kNumber ? b.number : 0.0;
    return true;
}

const char* McpDimensionCommand(const std::string& kind) {
    if (kind == "horizontal") return "dimension_horizontal";
    if (kind == "vertical") return "dimension_vertical";
    if (kind == "radius") return "dimension_radius";
    if (kind == "diameter") return "dimension_diameter";
    if (kind == "angle") return "dimension_angle";
    return "dimension_aligned";
}

std::string McpDimensionSteps(const std::string& kind, const double p[6]) {
    // Both patterns take eight numbers, so one argument list serves them, with the last point
    // passed twice. A horizontal dimension from (0, 0) to (100, 0) at (50, 20) gives "drag 0 0 100
    // 0; move 50 20; click 50 20".
    const char* pattern = kind == "angle" ? "click %g %g; click %g %g; move %g %g; click %g %g"
                                          : "drag %g %g %g %g; move %g %g; click %g %g";
    // Eight numbers of at most 13 characters each and the words fit.
    char steps[200];
    std::snprintf(steps, sizeof steps, pattern, p[0], p[1], p[2], p[3], p[4], p[5], p[4], p[5]);
    return steps;
}

bool ReadPageScale(const std::string& text, double& paper, double& drawing) {
    double a = 0, b = 0;
    // A blank in the format matches any run of blanks, even none, so "1:50" and "1 : 50" both give
    // 1 and 50. Reading into locals leaves the outputs untouched when the text is refused.
    if (std::sscanf(text.c_str(), "%lf : %lf", &a, &b) != 2) return false;
    if (!std::isfinite(a) || !std::isfinite(b) || !(a > 0) || !(b > 0)) return false;
    paper = a;
    drawing = b;
    return true;
}
