#pragma once
// The cases of the modern shell (menu "Panel", and two of "Edit"): the side
// panel's property, layer and constraint rows, constraints added from the
// panel, the toolbar above the selection, the frame's keys and Select All,
// the block libraries of the panel, the command line and the MCP messages;
// and the routines and small pieces they share.

#include "selftest/UiContext.h"

#include <optional>
#include <string>
#include <vector>

class CMainFrame;
class CModernPanel;
class QImage;
struct JsonValue;
struct Shape;

// The side panel, shown first when it is hidden (a 60 ms pump after); null
// when the frame has no panel (the modern shell is off).
CModernPanel* ShowSidePanel(Ctx& ctx);
// The side panel shown, or null with the failure "no panel (new shell off)".
CModernPanel* PanelOrFail(Ctx& ctx);
// A 200 x 100 rectangle from (-100,-50) to (100,50), keeping the test fill.
CFigure* AddPanelRectangle(Ctx& ctx);
// A screen copy of the main window as a 24-bit BMP file of that name in the
// folder of the case's picture; false when nothing could be written (no
// failure is recorded).
bool SaveWindowBitmap(Ctx& ctx, const std::string& name);
// The picture written as such a file: false for an empty picture or a file
// that could not be written.
bool WriteWindowBitmap(const QImage& picture, const std::string& path);

// One entry of the frame's keys: the modifier flags as the accelerator
// records have them (kKeyShift, kKeyControl, kKeyAlt), the key's letter or
// virtual-key code, and the command.
constexpr unsigned kKeyShift = 4;
constexpr unsigned kKeyControl = 8;
constexpr unsigned kKeyAlt = 16;
struct KeyEntry {
    unsigned flags = 0;
    int key = 0;
    unsigned command = 0;
};
// The shortcuts of the frame's commands, one entry per key sequence of one
// key; empty without a frame.
std::vector<KeyEntry> FrameKeys(CMainFrame* frame);
// Whether an entry with Ctrl alone (no Shift, no Alt) on the key runs the command.
bool HasControlOnlyKey(const std::vector<KeyEntry>& keys, int key, unsigned command);

// An environment variable set for a scope: the value it had is put back on
// every way out, or the variable removed when it was not set.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// The body of "libraryimport" with its source library given: a downloaded
// copy of it and a file that is no library, each made exclusively in a
// private folder, imported through the panel into a user library folder
// there (ORVOCAD_USER_LIBRARY_DIR set for the body's length only).
void LibraryImportFrom(Ctx& ctx, const std::string& sourceLibrary);

// The reply of the MCP request handler to the request, read as JSON; a null
// value when the reply is empty or not JSON.
JsonValue McpCall(const std::string& request);
// The text of the first content item of the reply's result; empty without
// a result, a content array or an item.
std::string McpReplyText(const JsonValue& reply);

// The case bodies outside PanelCases.cpp, in the builder's table.
void PanelConstraintsCase(Ctx& ctx, const Shape& shape);
void PanelConstraintDistanceCase(Ctx& ctx, const Shape& shape);
void PanelConstraintAngleCase(Ctx& ctx, const Shape& shape);
void PanelDeleteUndoCase(Ctx& ctx, const Shape& shape);
void PanelLineDistanceCase(Ctx& ctx, const Shape& shape);
void PanelAddParallelCase(Ctx& ctx, const Shape& shape);
void PanelAddDistanceCase(Ctx& ctx, const Shape& shape);
void PanelAddUndoCase(Ctx& ctx, const Shape& shape);
void ConstraintShowsAtOnceCase(Ctx& ctx, const Shape& shape);
void PanelAddPointCase(Ctx& ctx, const Shape& shape);
void ControlKeysCase(Ctx& ctx, const Shape& shape);
void SelectAllCase(Ctx& ctx, const Shape& shape);
void PanelLibraryCase(Ctx& ctx, const Shape& shape);
void LibraryImportCase(Ctx& ctx, const Shape& shape);
void CommandLineCase(Ctx& ctx, const Shape& shape);
void CommandLineEditsCase(Ctx& ctx, const Shape& shape);
void McpMessagesCase(Ctx& ctx, const Shape& shape);
