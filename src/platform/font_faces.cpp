#include "platform/font_faces.h"

#include "platform/text.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <mutex>

namespace {

constexpr const char* kSans = "Liberation Sans";

// Widths compared on running text with the faces installed by the setup
// script: Liberation Sans is Arial's width; DejaVu Sans is about 8 % wider
// and its condensed cut about 3 % narrower; DejaVu Serif Condensed is about
// 7 % wider than Liberation Serif.
constexpr std::array<FontSubstitution, 29> kTable{{
    {"Arial", kSans},
    {"Helvetica", kSans},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    // The interface faces run at about Arial's width.
    {"Segoe UI", kSans},
    {"MS Shell Dlg", kSans},
    {"MS Shell Dlg 2", kSans},
    {"MS Sans Serif", kSans},
    {"Microsoft Sans Serif", kSans},
    {"System", kSans},
    {"Sans Serif", kSans},
    {"Trebuchet MS", kSans},
    // Tahoma is Verdana's narrow cut, as DejaVu Sans Condensed is Vera's.
    {"Tahoma", "DejaVu Sans Condensed"},
    {"Verdana", "DejaVu Sans"},
    {"Comic Sans MS", "DejaVu Sans"},
    {"Segoe Script", "DejaVu Sans"},
    {"Impact", "DejaVu Sans Condensed"},
    {"Georgia", "DejaVu Serif Condensed"},
    {"Gabriola", "Liberation Serif"},
    {"Serif", "Liberation Serif"},
    {"Consolas", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Liberation Sans", kSans},
    {"Liberation Serif", "Liberation Serif"},
    {"Liberation Mono", "Liberation Mono"},
}};

bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return i == a.size() && !b[i];
}

} // namespace

std::span<const FontSubstitution> FontSubstitutions() {
    return kTable;
}

std::string InstalledFontFace(const std::string& face) {
    if (face.empty()) return kSans;
    for (const FontSubstitution& row : kTable)
        if (SameName(face, row.face)) return row.installed;
    // Other names are looked up once each; fonts may be measured off the
    // interface thread, so the cache is locked.
    static std::mutex lock;
    static std::map<std::string, bool> installed;
    std::lock_guard<std::mutex> guard(lock);
    auto [it, made] = installed.try_emplace(face, false);
    if (made) {
        const QString name = QString::fromStdString(Cp1252ToUtf8(face));
        it->second = QFontDatabase::families().contains(name, Qt::CaseInsensitive);
    }
    return it->second ? face : kSans;
}
