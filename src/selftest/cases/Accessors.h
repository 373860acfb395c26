#pragma once
// Read-only looks into the drawing and the bars for the self-test cases;
// none changes anything.

#include <string>
#include <vector>

class CDraw;
class CModernCommandBar;
class CSelectionBar;
class CTextCad;

// The names of the drawing's layer list, in list order (front layer first).
std::vector<std::string> DrawingLayerNames(const CDraw& drawing);
// The entries of the drawing's undo list.
int DrawingUndoCount(const CDraw& drawing);
// The characters the text figure lays out and draws.
int TextCharacterCount(const CTextCad& text);
// The command line's log lines, oldest first.
std::vector<std::string> CommandBarLog(const CModernCommandBar& bar);
// What the selection toolbar shows.
std::string SelectionBarText(const CSelectionBar& bar);
