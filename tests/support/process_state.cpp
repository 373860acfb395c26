/*
 * Calls the reset function or setter of one module after another, so that a test's result does not
 * depend on which tests ran before it in the same program. It checks nothing and reports nothing.
 * Process-wide state added to the program needs its own line here, or it leaks from one test into
 * the next.
 */
#include "support/process_state.h"

#include "app/CSplashWnd.h"
#include "assistant/AiConfig.h"
#include "assistant/CChatView.h"
#include "assistant/ChatStore.h"
#include "app/mcp/McpToolRunner.h"
#include "dialogs/ColourChips.h"
#include "dialogs/ColourPicker.h"
#include "view/ImageExport.h"
#include "drawing/CDraw.h"
#include "drawing/OutlineGeometry.h"
#include "drawing/display/DrawDisplay.h"
#include "figures/text/dimensions/DisplayUnits.h"
#include "drawing/snap/constraints/ConstraintWave.h"
#include "drawing/tools/CMouse.h"
#include "drawing/tools/InteractiveRun.h"
#include "drawing/undo/MoveTracking.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureInteraction.h"
#include "figures/base/FigureTransformState.h"
#include "figures/base/NativeFileScope.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/camera/CCAM.h"
#include "figures/circles/CCercle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/constraints/ConnectorRegistry.h"
#include "figures/outlines/FillBitmap.h"
#include "figures/outlines/GdiFill.h"
#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/CMatrix.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "geometry/images/CImagex.h"
#include "geometry/perf_log.h"
#include "mesh/MeshHandOff.h"
#include "mesh/PickTolerance.h"
#include "platform/commands/commands.h"
#include "platform/dialog_answer.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/message_box.h"
#include "platform/print_service.h"
#include "platform/render/d2d_on_dc.h"
#include "platform/render_types.h"
#include "platform/screen_pixel.h"
#include "platform/web_page.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "platform/font_dialog.h"
#include "platform/text_dialog.h"
#include "render3d/CRender.h"
#include "scripting/CParser.h"
#include "scripting/CommandScanner.h"
#include "scripting/McpServer.h"
#include "selftest/StartSequence.h"
#include "ui/CModernSwatches.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"

// The test main's listener calls this from OnTestStart, before the fixture is constructed but
// after SetUpTestSuite, so state prepared for a whole suite is reset before its first test. The
// one counter left alone must be compared with a value read in the same test: 7 before and 8
// after, not 1.
void ResetProcessState() {
    AiConfigTesting::SetFolders("", "");
    AiConfigTesting::ForgetProviders();
    ChatStoreTesting::SetDataFolder("");
    ChatStoreTesting::SetClock(nullptr);
    ChatStoreTesting::SetTimeZone("");
    ChatViewTesting::SetMenuChooser(nullptr);
    CDraw::PreviousCircleTool().clear();
    CDraw::PreviousArcTool().clear();
    // The accessor returns a reference, so the assignment changes the shared value itself.
    SelectionGeneration() = 0;
    ResetViewState();
    // A view made by an earlier test may be gone by now; its pointer must not remain the current
    // one.
    SetCurrentView(nullptr);
    ResetRevisionCounter();
    ResetPerfLog();
    ResetPickTolerance();
    ResetMeshHandOff();
    ResetRenderer();
    ResetTransformLists();
    ResetSolverRandom();
    ResetMessageBox();
    ResetAtomicWriteCalls();
    ResetOpenFileDialog();
    ResetPrintDialogs();
    ResetPrinterDefaults();
    ResetPrintArea();
    ResetTextDialog();
    ResetFontDialog();
    ResetTextEditorState();
    ResetTextCaches();
    ResetImagexReports();
    ResetD2DState();
    SetWebPageOpener(nullptr);
    SetDpiScaleOverride(0);
    // FigureBox::Edits() is left as it is: it only ever grows.
    ResetFigureState();
    ResetFigureInteraction();
    ResetFigurePaintState();
    gdi_fill::ResetState();
    ResetFigureTransformState();
    ResetConstraintSerial();
    ConstraintWave::Reset();
    ResetConnectorRegistry();
    PickedMarksFlag() = false;
    ResetCameraState();
    ResetMouseState();
    ResetDisplayUnits();
    ResetDisplayState();
    ResetSurfaceSettings();
    ResetInteractiveRun();
    ResetStartSequence();
    // The test main registers the figure types once, before the first test, so this runs after
    // that registration and before every test.
    ResetFigureFactory();
    ResetCircleCheck();
    // Every test in the program reaches the same registry through Instance(), so it is reset in
    // place.
    DxfHandleRegistry::Instance().Reset();
    ResetNativeFileDepth();
    ResetUndoSpill();
    ResetMoveTracking();
    // Tests start with snapping off; one that needs it has to turn it on itself.
    CDraw::SetSnapEnabled(false);
    ResetCommands();
    ResetDialogAnswer();
    ResetUiTheme();
    ResetColourPickerState();
    ResetColourStripState();
    ResetCurrentColours();
    SetScreenPixelReader({});
    CSplashWnd::ResetSplash();
    // Off again for each test, so a test of composed raster operations must switch them on.
    CDCAccess::SetComposedRasterOps(false);
    McpServer::Instance().Reset();
    ResetMcpIdCounter();
    ResetCommandScanner();
    ResetCommandParseState();
}
