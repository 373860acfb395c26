#pragma once
// The cases of the menu "Texture": a user texture imported from a picture
// file, shown on the texture strip, applied tiled and stretched and kept by
// the native file; Undo after a texture chip. And the guide regression of the
// menu "Text": a word set to 72 pt widens its frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFigure;
class CMainFrame;
class QTemporaryDir;
struct Case;
struct Ctx;

void TextureCases(std::vector<Case>& cases);
void GuideBugCases(std::vector<Case>& cases);

// The checker picture: 40 x 40 squares, blue (32,80,192) where
// x / 40 + y / 40 is even, red (208,48,32) where odd, all opaque; pixels
// 0xAARRGGBB row by row from the top left.
std::vector<std::uint32_t> CheckerPixels(int width, int height);
// The checker picture of that size saved to the file (PNG by its
// extension); false when it could not be written.
bool WriteCheckerPicture(const std::string& path, int width, int height);
// The picture's size; false with both 0 when the file does not load.
bool PictureSize(const std::string& path, int& width, int& height);
// The figure's texture (its fill picture's file name); empty without one.
std::string TextureNameOf(const CFigure* figure);

// A fresh private folder (mode 0700) for one case's files, holding the
// user texture folder "orvocad_user_textures": while it lives that is the
// program's user texture folder through the in-process override. The end
// puts back the override that was there before (or none), has the texture
// strip read its folders again, and removes the folder with what is in it.
class TextureSandbox {
public:
    explicit TextureSandbox(CMainFrame* frame);
    ~TextureSandbox();
    TextureSandbox(const TextureSandbox&) = delete;
    TextureSandbox& operator=(const TextureSandbox&) = delete;

    bool Ok() const { return !folder.empty(); }
    // A file of the private folder.
    std::string File(const std::string& name) const { return folder + "/" + name; }

    std::string folder;       // no separator at its end; empty when none could be made
    std::string userTextures; // folder + "/orvocad_user_textures"

private:
    CMainFrame* m_frame = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<std::string> m_previous;
};

// The drawing written in the native format to a new file of the folder and
// read back in place of what it held (the file removed after); the only
// figure then, or null (with the case failed "the drawing could not be
// written or read back" when a step failed).
CFigure* SaveAndReopen(Ctx& ctx, const std::string& folder);
