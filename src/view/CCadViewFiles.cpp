// The view's file bridges: the drawing's own exporters run with a device
// context prepared as the view's.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr int kExportDxf = 4; // the DXF entry of the save dialog's file types
} // namespace

bool CCadView::ExportByKind(int kind, const std::string& path, std::string& error) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || kind != kExportDxf) {
        error = "cannot write " + path;
        return false;
    }
    auto dc = GetPreparedDC();
    return ExportDxfFile(*drawing, dc.get(), path, error);
}
