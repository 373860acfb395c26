// The view's texture operations: a texture given to the selection (the
// strip's and the pattern bar's chips), a picture imported as a texture
// (Add Texture from File) and the fills loaded again.
#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "view/CCadView.h"
#include "view/UserTextures.h"

void CCadView::ApplyTexture(std::string name) {
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        // A texture repeats over the figure as a pattern does.
        if (drawing->SetSelectionTexture(name, dc.get(), !name.empty()) && !name.empty() && m_markModified)
            m_markModified();
    }
    FullRedraw();
}

std::string CCadView::AddTextureFromFile(const std::string& path, bool quiet) {
    std::string error;
    const std::string texture = ImportTextureImage(path, error);
    if (texture.empty()) {
        if (!quiet) ShowMessageBox(error);
        return {};
    }
    if (m_texturesChanged) m_texturesChanged();
    ApplyTexture(texture);
    return texture;
}

void CCadView::RefreshFilledFigures() {
    if (CDraw* drawing = GetDrawing()) {
        auto dc = GetPreparedDC();
        drawing->RefreshFills(dc.get());
    }
    FullRedraw();
}

void CCadView::RegisterTextureCommands() {
    CommandRegistry& commands = Commands();
    commands.AddHandler(
        CommandLevel::View, kIdTextureAddFromFile,
        [this] {
            OpenFileRequest request;
            request.title = "Add Texture from File";
            request.filters = {
                {"All images", "*.png;*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff"},
                {"PNG Files (*.png)", "*.png"},
                {"JPEG Files (*.jpg, *.jpeg)", "*.jpg;*.jpeg"},
                {"Bitmap Files (*.bmp, *.dib)", "*.bmp;*.dib"},
                {"GIF Files (*.gif)", "*.gif"},
                {"TIFF Files (*.tif, *.tiff)", "*.tif;*.tiff"},
                {"All Files (*.*)", "*.*"},
            };
            std::string path;
            if (ShowOpenFileDialog(request, path)) AddTextureFromFile(path, false);
        },
        this);
    commands.AddHandler(CommandLevel::View, kIdViewRefreshFills, [this] { RefreshFilledFigures(); }, this);
}
