// What an agent sends the interface tools as text: the first byte picks the
// reader, the rest is its input. 0: a steps text (steps of run_menu_command
// and add_dimension); 1: an arguments object whose "from", "to" and "at" are
// read as points and turned into dimension steps; 2: set_page's scale.
//
// What must hold: every piece reads as a skip, a step or a bad step with
// its message; a read step has the points its word needs, all finite; the
// dimension steps of any points fit their buffer and read back as steps; a
// scale read is two finite positive numbers.

#include "fuzz/fuzz_check.h"
#include "scripting/JsonValue.h"
#include "scripting/McpSteps.h"

#include <cmath>
#include <string>

namespace {
void CheckSteps(const std::string& text) {
    for (const std::string& piece : SplitMcpSteps(text)) {
        FUZZ_CHECK(piece.find(';') == std::string::npos && piece.find('\n') == std::string::npos);
        McpStep step;
        std::string error;
        switch (ReadMcpStep(piece, step, error)) {
        case McpStepRead::kSkip: break;
        case McpStepRead::kBad: FUZZ_CHECK(error.size() > piece.size() && error.compare(error.size() - piece.size(), piece.size(), piece) == 0); break;
        case McpStepRead::kStep:
            FUZZ_CHECK(step.xy.size() % 2 == 0);
            FUZZ_CHECK(step.kind == McpStep::kStroke ? step.xy.size() >= 4
                       : step.kind == McpStep::kDrag ? step.xy.size() == 4
                                                     : step.xy.size() == 2);
            for (double v : step.xy) FUZZ_CHECK(std::isfinite(v));
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int reader = input.Byte() % 3;
    const std::string text = input.RestSize() ? std::string(reinterpret_cast<const char*>(input.Rest()), input.RestSize())
                                              : std::string();
    if (reader == 0) {
        CheckSteps(text);
    } else if (reader == 1) {
        JsonValue arguments;
        if (!JsonValue::Parse(text, arguments)) return 0;
        double p[6] = {};
        if (McpReadPoint(arguments, "from", p[0], p[1]) && McpReadPoint(arguments, "to", p[2], p[3]) &&
            McpReadPoint(arguments, "at", p[4], p[5])) {
            const std::string kind = arguments.GetString("kind", "aligned");
            const std::string steps = McpDimensionSteps(kind, p);
            FUZZ_CHECK(steps.size() < 200);
            CheckSteps(steps);
            FUZZ_CHECK(McpDimensionCommand(kind) != nullptr);
        }
    } else {
        double paper = 0, drawing = 0;
        if (ReadPageScale(text, paper, drawing))
            FUZZ_CHECK(std::isfinite(paper) && std::isfinite(drawing) && paper > 0 && drawing > 0);
    }
    return 0;
}
