#pragma once
// Textures: picture files that fill figures. They come from the user's
// texture folder (ORVOCAD_USER_TEXTURE_DIR, else the user's data folder +
// "OrvoCAD/texture"), into which pictures are imported as PNG files of at
// most 512 pixels on the longer side, and from the program's installed
// "texture" folder, never the current folder. Paths are the program's
// strings (UTF-8 file names here).

#include <optional>
#include <string>
#include <vector>

// The user texture folder: the in-process override when one is set (and not
// empty), else ORVOCAD_USER_TEXTURE_DIR, else the data folder's; empty when
// the desktop names no data folder.
std::string GetUserTextureFolder();
// The override of the user texture folder for this process (none: nullopt).
// Unlike the environment it is safe to set and put back while running.
void SetUserTextureFolderOverride(std::optional<std::string> folder);
std::optional<std::string> UserTextureFolderOverride();
// The texture files of the user folder, then those of the installed folder.
void CollectTexturePaths(std::vector<std::string>& out);
// The ".png", ".jpg", ".jpeg" and ".bmp" files of one folder (extension in
// any case), sorted without regard to case, appended.
void AddImageFilesOfFolder(std::vector<std::string>& out, const std::string& folder);
bool LessNoCase(const std::string& a, const std::string& b);
// Copies the picture into the user folder as "<name>.png" (or "<name> (n).png"
// when that exists; never over a file), scaled down to 512 pixels on its
// longer side; the new file's full path, or empty with the error text set.
std::string ImportTextureImage(const std::string& sourcePath, std::string& errorText);
