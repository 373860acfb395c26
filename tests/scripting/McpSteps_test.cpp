// What agents send the interface tools, read as the tools read it: mouse
// steps, dimension points and their steps, and the print scale.

#include "scripting/McpSteps.h"

#include "scripting/JsonValue.h"

#include <gtest/gtest.h>

namespace {

// One row pairs a piece of text with the result it must give. The kind and xy fields are compared
// for kStep rows alone, so skipped and bad rows carry filler there.
struct StepCase {
    const char* piece;
    McpStepRead read;
    McpStep::Kind kind;
    std::vector<double> xy;
    const char* errorStart; // for kBad
};

// Numbers are read from the front, and what follows the needed ones is ignored: "click 10 20 99"
// is a click at 10, 20. A stroke reads on until a word is no number, so "stroke 0 0 10 10 x 5"
// keeps two points and drops the 5. Step words are case-sensitive, nan and inf count as no number,
// and a blank piece is skipped without an error.
TEST(McpStepsTest, PiecesReadAsClickDragMoveOrStroke) {
    // Two messages are told apart: kStep for an unknown word or too few numbers, kStroke for a
    // known stroke with fewer than two whole points.
    const char* kStep = "a step is 'click x y', 'drag x0 y0 x1 y1', 'move x y' or 'stroke x0 y0 x1 y1 ...': ";
    const char* kStroke = "stroke takes x y pairs, two points at least: ";
    const StepCase cases[] = {
        {"click 10 20", McpStepRead::kStep, McpStep::kClick, {10, 20}, ""},
        {"  click 10 20 99", McpStepRead::kStep, McpStep::kClick, {10, 20}, ""},
        {"drag 1 2 3 4", McpStepRead::kStep, McpStep::kDrag, {1, 2, 3, 4}, ""},
        {"move -5 6.5", McpStepRead::kStep, McpStep::kMove, {-5, 6.5}, ""},
        {"stroke 0 0 10 10 x 5", McpStepRead::kStep, McpStep::kStroke, {0, 0, 10, 10}, ""},
        {"stroke 0 0 1 1 2 2", McpStepRead::kStep, McpStep::kStroke, {0, 0, 1, 1, 2, 2}, ""},
        {"", McpStepRead::kSkip, McpStep::kClick, {}, ""},
        {"   ", McpStepRead::kSkip, McpStep::kClick, {}, ""},
        {"click 10", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"Click 10 20", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"drag 1 2 3", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"tap 1 2", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"click nan 2", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"move inf 2", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"clickclickclickclick 1 2", McpStepRead::kBad, McpStep::kClick, {}, kStep},
        {"stroke 0 0 10", McpStepRead::kBad, McpStep::kClick, {}, kStroke},
        {"stroke 0 0", McpStepRead::kBad, McpStep::kClick, {}, kStroke},
        {"stroke 0 0 1 nan", McpStepRead::kBad, McpStep::kClick, {}, kStroke},
    };
    for (const StepCase& c : cases) {
        McpStep step;
        std::string error;
        const McpStepRead read = ReadMcpStep(c.piece, step, error);
        EXPECT_EQ(read, c.read) << c.piece;
        // A skipped piece has nothing more to compare, as neither the step nor the error is
        // promised then.
        if (read == McpStepRead::kStep) {
            EXPECT_EQ(step.kind, c.kind) << c.piece;
            EXPECT_EQ(step.xy, c.xy) << c.piece;
        } else if (read == McpStepRead::kBad) {
            // The error ends with the piece as it was sent, so an agent that sent several steps
            // can see which one was refused.
            EXPECT_EQ(error, std::string(c.errorStart) + c.piece);
        }
    }
}

// Splitting trims nothing: the blanks between two semicolons come back as pieces of their own, and
// ReadMcpStep is what skips them.
TEST(McpStepsTest, SemicolonsAndLineFeedsSeparateSteps) {
    EXPECT_EQ(SplitMcpSteps("click 10 20; ;  ;move 30 40"),
              (std::vector<std::string>{"click 10 20", " ", "  ", "move 30 40"}));
    // A separator at the very end adds no empty last piece, and an empty text gives no pieces at
    // all.
    EXPECT_EQ(SplitMcpSteps("click 1 2\nmove 3 4;"), (std::vector<std::string>{"click 1 2", "move 3 4"}));
    EXPECT_TRUE(SplitMcpSteps("").empty());
}

// A point is an array with two items or more, and further items are ignored. Items that are no
// numbers, as in "d", read as 0 and the call still succeeds. A short array, an object, a plain
// number and a missing key are refused.
TEST(McpStepsTest, PointsNeedAnArrayOfTwo) {
    JsonValue arguments;
    ASSERT_TRUE(JsonValue::Parse(R"({"a":[1.5,2,9],"b":[5],"c":{"x":5,"y":6},"d":["x",true],"e":7})", arguments));
    double x = -1, y = -1;
    EXPECT_TRUE(McpReadPoint(arguments, "a", x, y));
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2);
    EXPECT_TRUE(McpReadPoint(arguments, "d", x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Set back to -1 so that a write by one of the four refused calls would show in the check
    // after the loop.
    x = y = -1;
    for (const char* key : {"b", "c", "e", "missing"})
        EXPECT_FALSE(McpReadPoint(arguments, key, x, y)) << key;
    EXPECT_EQ(x, -1) << "untouched";
}

TEST(McpStepsTest, DimensionKindsPickCommandAndSteps) {
    // The three points lie in the array as x, y pairs. The long first number shows that six
    // significant digits are written: 1.23456789 becomes 1.23457.
    const double p[6] = {1.23456789, 2, 100, 0, 50, -20};
    // A linear dimension drags from the first point to the second, then moves to the third and
    // clicks there. An angle clicks the first two points instead of dragging.
    EXPECT_EQ(McpDimensionSteps("horizontal", p), "drag 1.23457 2 100 0; move 50 -20; click 50 -20");
    EXPECT_EQ(McpDimensionSteps("angle", p), "click 1.23457 2; click 100 0; move 50 -20; click 50 -20");
    // A kind that is not matched exactly falls back to aligned, for the steps and for the command
    // alike, so "Angle" is not an angle.
    EXPECT_EQ(McpDimensionSteps("Angle", p), McpDimensionSteps("aligned", p));
    const std::pair<const char*, const char*> kinds[] = {
        {"horizontal", "dimension_horizontal"}, {"vertical", "dimension_vertical"},
        {"radius", "dimension_radius"},         {"diameter", "dimension_diameter"},
        {"angle", "dimension_angle"},           {"aligned", "dimension_aligned"},
        {"Angle", "dimension_aligned"},         {"", "dimension_aligned"},
    };
    for (const auto& [kind, command] : kinds)
        EXPECT_STREQ(McpDimensionCommand(kind), command) << kind;
    // Numbers of the greatest written length, nine characters each, show that the text is not cut.
    // The angle form has the most steps: four steps with eight numbers make 105 characters, and
    // the last 19 must be the third point in full.
    const double huge[6] = {-1.5e308, -1.5e308, -1.5e308, -1.5e308, -1.5e308, -1.5e308};
    const std::string longest = McpDimensionSteps("angle", huge);
    EXPECT_LT(longest.size(), 200u);
    EXPECT_EQ(longest.substr(longest.size() - 19), "-1.5e+308 -1.5e+308");
}

// Both sides of the colon must be finite and above zero, and blanks around the colon are allowed.
// A slash is no separator, so "1/50" is refused.
TEST(McpStepsTest, PageScaleIsTwoPositiveNumbers) {
    const std::tuple<const char*, bool, double, double> cases[] = {
        {"1:50", true, 1, 50},   {"1 : 50", true, 1, 50}, {"2.5:1", true, 2.5, 1}, {"1/50", false, 0, 0},
        {"0:50", false, 0, 0},   {"-1:2", false, 0, 0},   {"1:", false, 0, 0},     {"", false, 0, 0},
        {"inf:1", false, 0, 0},  {"nan:1", false, 0, 0},
    };
    for (const auto& [text, ok, paper, drawing] : cases) {
        // The two outputs are compared only after a successful read; what a refused text leaves in
        // them is not fixed here.
        double a = -1, b = -1;
        EXPECT_EQ(ReadPageScale(text, a, b), ok) << text;
        if (ok) {
            EXPECT_EQ(a, paper) << text;
            EXPECT_EQ(b, drawing) << text;
        }
    }
}

} // namespace
