#pragma once
// Process-wide flags of the interactive figure code, each behind one accessor.
//
// HandleSuppression: 1 while the drawing's select step hit-tests a figure
// that is not selected, so that only selected figures can be grabbed by a
// transform handle; 0 at all other times.
// FastDrag: 1 while the fast drag of the selection runs the drawing's drag
// step; a figure's drag preview then draws through its highlight instead of
// drawing itself.

#include <cstdint>

std::uint8_t& HandleSuppression();
// HandleSuppression is 1 only around one hit test, also when it throws.
class HandleSuppressionScope {
public:
    explicit HandleSuppressionScope(bool suppress) { HandleSuppression() = suppress ? 1 : 0; }
    ~HandleSuppressionScope() { HandleSuppression() = 0; }
    HandleSuppressionScope(const HandleSuppressionScope&) = delete;
    HandleSuppressionScope& operator=(const HandleSuppressionScope&) = delete;
};
std::uint8_t& FastDrag();
// Both back to 0 (tests).
void ResetFigureInteraction();
