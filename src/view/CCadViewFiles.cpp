// The view's file bridges: the drawing's own exporters run with a device
// context prepared as the view's.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/exchange/SvgImport.h"
#include "figures/base/NativeFileScope.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/gdi/CDC.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <filesystem>

namespace {
constexpr int kExportDxf = 4; // the DXF entry of the save dialog's file types
constexpr int kImportNative = 1; // the native entry of the Import dialog's file types
constexpr int kImportDxf = 2;    // its DXF entry
constexpr int kImportSvg = 4;    // its SVG entry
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

bool CCadView::ImportFile(int kind, const std::string& path, std::string& error) {
    if (kind == kImportNative) return MergeNative(kind, path, error);
    CDraw* drawing = GetDrawing();
    if (kind == kImportDxf && drawing != nullptr) {
        const std::size_t entries = drawing->UndoEntryCount();
        const std::size_t layers = drawing->m_layers.size();
        bool read = false;
        {
            auto dc = GetPreparedDC();
            read = ImportDxfFile(*drawing, dc.get(), path, false, error);
        }
        // A file cut short has still brought what came before its error.
        if ((drawing->UndoEntryCount() != entries || drawing->m_layers.size() != layers) && m_markModified)
            m_markModified();
        // What the import passed over is told beside what it brought.
        if (read && !error.empty())
            ShowStatusText("Imported " + std::filesystem::path(path).filename().string() + " (" + error + ").");
        InvalidateAll();
        return read;
    }
    if (kind == kImportSvg && drawing != nullptr) {
        const std::size_t entries = drawing->UndoEntryCount();
        const std::size_t layers = drawing->m_layers.size();
        {
            auto dc = GetPreparedDC();
            ImportSvgFile(drawing, dc.get(), path, error);
        }
        if ((drawing->UndoEntryCount() != entries || drawing->m_layers.size() != layers) && m_markModified)
            m_markModified();
        drawing->m_dirty = true;
        InvalidateAll();
        // The message tells of errors and of what was not imported.
        return error.empty();
    }
    error = "\"" + std::filesystem::path(path).filename().string() + "\" cannot be imported: no reader for its kind.";
    return false;
}

bool CCadView::MergeNative(int kind, const std::string& path, std::string& error) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || kind != kImportNative) {
        error = "cannot import " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    bool merged = false;
    {
        NativeFileScope scope;
        auto dc = GetPreparedDC();
        ByteReader file(bytes);
        merged = drawing->PlaceImportedFigures(dc.get(), file);
        if (!merged) error = "\"" + std::filesystem::path(path).filename().string() + "\" " + file.Error() + ".";
    }
    if (merged) {
        if (m_markModified) m_markModified();
        InvalidateAll();
    }
    return merged;
}

void CCadView::DropBlock(const std::string& library, const std::string& item, CPoint client) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    // The drop ends the gesture: no button stays pressed for the view.
    m_mouse.SetMoved(false);
    m_mouse.SetPressed(false);
    m_tool = ViewTool::Select;
    m_mouse.SetDownPoint(ClientToLogicalPoint(client));
    const CVector point = ClientToWorld(client);
    auto dc = GetPreparedDC();
    // What was dropped is then selected alone.
    drawing->ClearSelection();
    if (drawing->InsertBlock(dc.get(), library, item, point) > 0 && m_markModified) m_markModified();
    InvalidateAll();
}

std::string EncodeBlockDrag(const std::string& library, const std::string& item) { return library + "\n" + item; }

bool DecodeBlockDrag(const std::string& data, std::string& library, std::string& item) {
    const std::size_t split = data.find('\n');
    if (split == std::string::npos || data.find('\n', split + 1) != std::string::npos) return false;
    library = data.substr(0, split);
    item = data.substr(split + 1);
    return !library.empty() && !item.empty();
}

void CCadView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CCadView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(kBlockMimeType)) && GetDrawing() != nullptr) {
        // A copy whatever the keys ask: the block stays in its library.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else
        event->ignore(); // files go on to the frame
}

void CCadView::dropEvent(QDropEvent* event) {
    std::string library;
    std::string item;
    const QByteArray data = event->mimeData()->data(QString::fromLatin1(kBlockMimeType));
    if (data.isEmpty() || !DecodeBlockDrag(data.toStdString(), library, item)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPoint at = event->position().toPoint();
    DropBlock(library, item, CPoint{at.x(), at.y()});
}
