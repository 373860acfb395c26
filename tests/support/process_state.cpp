#include "support/process_state.h"

#include "app/CSplashWnd.h"
#include "drawing/CDraw.h"
#include "drawing/CMouse.h"
#include "drawing/DisplayUnits.h"
#include "drawing/DrawDisplay.h"
#include "drawing/InteractiveRun.h"
#include "drawing/MoveTracking.h"
#include "drawing/NativeFileScope.h"
#include "drawing/UndoSpill.h"
#include "drawing/snap/constraints/ConnectorRegistry.h"
#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/CCAM.h"
#include "figures/CCercle.h"
#include "figures/CConstraint.h"
#include "figures/CFigure.h"
#include "figures/FigureFactory.h"
#include "figures/FigureInteraction.h"
#include "figures/FigureTransformState.h"
#include "figures/FillBitmap.h"
#include "figures/GdiFill.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/CImagex.h"
#include "geometry/CMatrix.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "geometry/perf_log.h"
#include "mesh/MeshHandOff.h"
#include "mesh/PickTolerance.h"
#include "platform/commands.h"
#include "platform/dialog_answer.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/message_box.h"
#include "platform/render/d2d_on_dc.h"
#include "platform/render_types.h"
#include "render3d/CRender.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"

void ResetProcessState() {
    ResetViewState();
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
    ResetImagexReports();
    ResetD2DState();
    // FigureBox::Edits() is left as it is: it only ever grows.
    ResetFigureState();
    ResetFigureInteraction();
    ResetFigurePaintState();
    gdi_fill::ResetState();
    ResetFigureTransformState();
    ResetConstraintSerial();
    ConstraintWave::Reset();
    ResetConnectorRegistry();
    ResetCameraState();
    ResetMouseState();
    ResetDisplayUnits();
    ResetDisplayState();
    ResetInteractiveRun();
    ResetFigureFactory();
    ResetCircleCheck();
    DxfHandleRegistry::Instance().Reset();
    ResetNativeFileDepth();
    ResetUndoSpill();
    ResetMoveTracking();
    CDraw::SetSnapEnabled(false);
    ResetCommands();
    ResetDialogAnswer();
    ResetUiTheme();
    CSplashWnd::ResetSplash();
    CDCAccess::SetComposedRasterOps(false);
}
