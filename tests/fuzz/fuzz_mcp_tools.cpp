// The MCP tools on objects, given fuzzed argument objects: the running
// program (offscreen) holds a small drawing of a rectangle, a polyline, a
// text and a block; the first byte picks the tool, the rest is the
// arguments' JSON text.
//
// What must hold: every call answers one text; a refusal adds and removes
// no figure; nothing crashes, whatever the arguments hold.

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/mcp/McpToolRunner.h"
#include "drawing/CDraw.h"
#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "fuzz/fuzz_check.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/secret_store.h"
#include "scripting/McpToolCall.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:_cupsGlobals\n"; }

namespace {

const char* const kTools[] = {"list_objects", "get_selection", "get_object",     "run_command",
                              "select",       "delete_objects", "set_properties", "undo",
                              "redo",         "set_dimension_value", "list_library", "place_block",
                              "add_text",     "add_stroke"};

// The program, started once; never torn down, so that exit needs no order.
struct Program {
    Program() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("ORVOCAD_NO_DBUS", "1", 1);
        KeyringTesting::Disable(true);
        static int argc = 1;
        static char name[] = "fuzz_mcp_tools";
        static char* argv[] = {name, nullptr};
        qt = new QApplication(argc, argv);
        // A profile and data folder of its own, never the user's.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        setenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8().constData(), 1);
        SetMessageBoxAnswerer([](const std::string&, int) { return int(kAnswerOk); });
        SetOpenFileAnswerer([](const OpenFileRequest&, std::string&) { return false; });
        SetSaveFileAnswerer([](const OpenFileRequest&, std::string&, int&) { return false; });
        RegisterFigureTypes();
        ConstraintWave::InstallConstraintWave();
        app = new CCadApp;
        FUZZ_CHECK(app->InitInstance({}));
    }

    // The drawing every input starts from.
    void Seed() {
        CDraw& drawing = *app->Document()->Drawing();
        drawing.Clear();
        drawing.CreateRectangle(CVector(0, 0, 0), CVector(100, 50, 0));
        drawing.CreatePolyline({CVector(0, 0, 0), CVector(40, 30, 0), CVector(80, 0, 0)});
        drawing.CreateText(nullptr, CVector(10, 10, 0), "Kitchen", 5, "", 0, 0);
        auto block = std::make_unique<CLibS>();
        CLine part(CVector(0, 0, 0), CVector(10, 10, 0));
        block->AddChild(&part);
        block->Refresh();
        drawing.AddOwnedFigure(std::move(block));
        drawing.m_selection = {drawing.GetFigure(0)};
    }

    QTemporaryDir folder;
    QApplication* qt = nullptr;
    CCadApp* app = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Program* program = new Program;
    FuzzInput in(data, size);
    const std::uint8_t pick = in.Byte();
    const std::vector<std::uint8_t> rest = in.RestBytes();
    McpToolCall call;
    call.toolName = kTools[pick % (sizeof kTools / sizeof kTools[0])];
    if (!JsonValue::Parse(std::string(rest.begin(), rest.end()), call.arguments) ||
        call.arguments.type != JsonValue::kObject)
        return 0;
    program->Seed();
    CDraw& drawing = *program->app->Document()->Drawing();
    const int before = drawing.GetFigureCount();
    McpRunToolOnUiThread(program->app->MainFrame(), call);
    const JsonValue* content = call.result.Find("content");
    FUZZ_CHECK(content != nullptr && content->type == JsonValue::kArray && content->items.size() == 1);
    FUZZ_CHECK(content->items[0].GetString("type", "") == "text");
    if (call.result.Has("isError")) FUZZ_CHECK(drawing.GetFigureCount() == before);
    QApplication::processEvents();
    program->app->Document()->SetModifiedFlag(false);
    return 0;
}
