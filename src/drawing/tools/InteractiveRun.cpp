/*
 * Two environment variables decide the answer, which a function-local static optional holds from
 * the first question until a reset empties it.
 */
#include "drawing/tools/InteractiveRun.h"

#include <cstdlib>
#include <optional>

namespace {
std::optional<bool>& Answer() {
    static std::optional<bool> answer;
    return answer;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}
} // namespace

bool IsInteractiveRun() {
    std::optional<bool>& answer = Answer();
    if (!answer) answer = !IsSet("ORVOCAD_RUN_UI_TESTS") && !IsSet("ORVOCAD_RUN_RENDER_TESTS");
    return *answer;
}

void ResetInteractiveRun() { Answer().reset(); }
