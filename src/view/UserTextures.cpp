/*
 * Lists the picture files that can serve as textures and imports new ones. CollectTexturePaths
 * reads the user's folder and then the program's through AddImageFilesOfFolder, while
 * ImportTextureImage writes into that same user folder, so an imported picture appears in the next
 * listing. Paths are held as Windows-1252 text and converted at the calls to the file system and
 * the image loader. The folder override is shared by the whole process and guarded by one mutex.
 */
#include "view/UserTextures.h"

#include "geometry/images/CImageFile.h"
#include "platform/app_folders.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// The program's paths are Windows-1252 strings; the file system's are UTF-8.
std::u16string Wide(const std::string& path) { return Cp1252ToUtf16(path); }

// lstat does not follow links, so a link whose target is gone still counts as existing and an
// import does not take its name.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(Cp1252ToUtf8(path).c_str(), &info) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(Cp1252ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the folder and its missing parents; true when it is a folder after.
bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    // Each prefix ending before a slash or at the end of the text is made in turn: "/a/b" gives
    // "/a", then "/a/b". Starting at 1 keeps a leading slash from giving an empty prefix.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(Cp1252ToUtf8(part).c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so this last test decides.
    return IsFolder(folder);
}

std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    // The cast matters for accented letters: where char is signed they are negative, and tolower
    // is undefined for such values.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

namespace {
// The mutex and the folder are function-local statics, made at first use, so they are ready even
// for a call during another file's static initialisation.
std::mutex& TextureOverrideMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::string>& TextureOverrideFolder() {
    static std::optional<std::string> folder;
    return folder;
}
} // namespace

void SetUserTextureFolderOverride(std::optional<std::string> folder) {
    const std::lock_guard<std::mutex> lock(TextureOverrideMutex());
    TextureOverrideFolder() = std::move(folder);
}

std::optional<std::string> UserTextureFolderOverride() {
    const std::lock_guard<std::mutex> lock(TextureOverrideMutex());
    // The copy is made while the lock is held, so the caller's string is unaffected by a later
    // override.
    return TextureOverrideFolder();
}

std::string GetUserTextureFolder() {
    if (std::optional<std::string> folder = UserTextureFolderOverride(); folder && !folder->empty()) return *folder;
    if (const char* dir = std::getenv("ORVOCAD_USER_TEXTURE_DIR"); dir && *dir) return Utf8ToCp1252(dir);
    const std::string data = UserDataFolder();
    return data.empty() ? std::string() : Utf8ToCp1252(data) + "/OrvoCAD/texture";
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void AddImageFilesOfFolder(std::vector<std::string>& out, const std::string& folder) {
    DIR* dir = ::opendir(Cp1252ToUtf8(folder).c_str());
    if (dir == nullptr) return;
    std::vector<std::string> kept;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = Utf8ToCp1252(entry->d_name);
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (IsFolder(path)) continue;
        const std::string ext = LowerExtension(name);
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp") kept.push_back(path);
    }
    ::closedir(dir);
    // Only this folder's files are sorted; entries already in out keep their places, which keeps
    // the user's textures ahead of the program's.
    std::sort(kept.begin(), kept.end(), LessNoCase);
    out.insert(out.end(), kept.begin(), kept.end());
}

void CollectTexturePaths(std::vector<std::string>& out) {
    const std::string user = GetUserTextureFolder();
    if (!user.empty()) AddImageFilesOfFolder(out, user);
    const std::string program = ProgramFolder();
    // Without the test an empty program folder would turn into "/texture" at the root of the file
    // system.
    if (!program.empty()) AddImageFilesOfFolder(out, Utf8ToCp1252(program) + "/texture");
}

std::string ImportTextureImage(const std::string& sourcePath, std::string& errorText) {
    CImageFile image;
    if (!image.Load(Wide(sourcePath))) {
        errorText = "This file could not be read as an image.";
        return {};
    }
    const int m = std::max(image.width, image.height);
    // Smaller pictures keep their size. A 2000 x 1500 picture gets f = 0.256 and becomes 512 x
    // 384; at 3000 x 2 the height would round to 0, so it is held at 1.
    if (m > 512) {
        const double f = 512.0 / m;
        const int w = std::max(1, int(std::floor(image.width * f + 0.5)));
        const int h = std::max(1, int(std::floor(image.height * f + 0.5)));
        if (!image.Resize(w, h)) {
            errorText = "The image could not be made smaller.";
            return {};
        }
    }
    // The folder is made only after the picture has been read and scaled, so an unreadable file
    // leaves no new folder behind.
    const std::string folder = GetUserTextureFolder();
    if (folder.empty()) {
        errorText = "No folder for your textures.";
        return {};
    }
    if (!MakeFolders(folder)) {
        errorText = "Could not create the folder " + folder + ".";
        return {};
    }
    std::string name = sourcePath.substr(sourcePath.find_last_of('/') == std::string::npos
                                             ? 0
                                             : sourcePath.find_last_of('/') + 1);
    // The name without its extension; a name that is only an extension is "texture".
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
    if (name.empty()) name = "texture";
    std::string target = folder + "/" + name + ".png";
    // Numbering starts at 2: with "oak.png" and "oak (2).png" present, the import becomes "oak
    // (3).png".
    for (int n = 2; Exists(target); ++n)
        target = folder + "/" + name + " (" + std::to_string(n) + ").png";
    if (!image.Save(Wide(target))) {
        errorText = "Could not save " + target + ".";
        return {};
    }
    return target;
}
