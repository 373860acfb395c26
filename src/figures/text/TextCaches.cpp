/*
 * Answers lookups of laid-out text and of fonts from two process-wide tables, and builds the
 * default formats and the LOGFONTs made from them. Layouts are held strongly until their table is
 * emptied, while the font table holds weak pointers, so a caller must keep the font it gets. A
 * font request does lookup and creation in one call; for layouts the caller looks up first and
 * stores its own result after a miss.
 */
#include "figures/text/TextCaches.h"

#include <cstring>
#include <map>
#include <unordered_map>

namespace {

std::unordered_map<std::uint64_t, std::shared_ptr<const SharedLayout>>& Layouts() {
    static std::unordered_map<std::uint64_t, std::shared_ptr<const SharedLayout>> layouts;
    return layouts;
}

// An ordered map, because std::array has a comparison but no standard hash.
std::map<std::array<std::uint8_t, 60>, std::weak_ptr<const CFont>>& Fonts() {
    static std::map<std::array<std::uint8_t, 60>, std::weak_ptr<const CFont>> fonts;
    return fonts;
}

constexpr std::size_t kFontSweepLimit = 4096;

void PutInt(std::uint8_t* at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits, and half of c is added or subtracted by sign before the
    // truncating division; c must be positive. For 200 * 96 / 1440: (19200 + 720) / 1440 = 13.
    const long long p = static_cast<long long>(a) * b;
    const long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return static_cast<int>(q);
}

} // namespace

std::shared_ptr<const SharedLayout> FindSharedLayout(std::uint64_t key) {
    const auto it = Layouts().find(key);
    return it != Layouts().end() ? it->second : nullptr;
}

void StoreSharedLayout(std::uint64_t key, std::shared_ptr<const SharedLayout> layout) {
    auto& layouts = Layouts();
    // The test comes before the insertion, so the table can reach 20001 entries. Clearing drops
    // only the table's references; a text that still holds a layout keeps it.
    if (layouts.size() > kSharedLayoutLimit) layouts.clear();
    layouts[key] = std::move(layout);
}

std::size_t SharedLayoutCount() {
    return Layouts().size();
}

std::array<std::uint8_t, 60> SharedFontKey(const LOGFONT& f) {
    std::array<std::uint8_t, 60> key{};
    PutInt(&key[0], f.lfHeight);
    PutInt(&key[4], f.lfWidth);
    PutInt(&key[8], f.lfEscapement);
    PutInt(&key[12], f.lfOrientation);
    PutInt(&key[16], f.lfWeight);
    key[20] = f.lfItalic;
    key[21] = f.lfUnderline;
    key[22] = f.lfStrikeOut;
    key[23] = f.lfCharSet;
    key[24] = f.lfOutPrecision;
    key[25] = f.lfClipPrecision;
    key[26] = f.lfQuality;
    key[27] = f.lfPitchAndFamily;
    // The face up to its terminator: what follows it never tells fonts apart.
    for (std::size_t i = 0; i < f.lfFaceName.size() && i < 32; ++i) {
        if (f.lfFaceName[i] == 0) break;
        key[28 + i] = static_cast<std::uint8_t>(f.lfFaceName[i]);
    }
    return key;
}

std::shared_ptr<const CFont> SharedFont(const LOGFONT& font) {
    auto& fonts = Fonts();
    const auto key = SharedFontKey(font);
    const auto it = fonts.find(key);
    // An expired entry, or a font no longer valid, falls through to be made anew and replaces the
    // old entry under the same key.
    if (it != fonts.end())
        if (auto alive = it->second.lock(); alive && alive->valid) return alive;
    // Only expired entries go, so the table can stay above the limit while that many fonts are in
    // use.
    if (fonts.size() > kFontSweepLimit)
        for (auto e = fonts.begin(); e != fonts.end();)
            e = e->second.expired() ? fonts.erase(e) : std::next(e);
    auto made = std::make_shared<CFont>();
    LOGFONT lf = font;
    // Cuts the name at its first zero, as the key does, so bytes after it do not reach the created
    // font.
    const std::size_t end = lf.lfFaceName.find('\0');
    if (end != std::string::npos) lf.lfFaceName.resize(end);
    made->CreateFontIndirect(lf);
    fonts[key] = made;
    return made;
}

std::size_t SharedFontEntries() {
    return Fonts().size();
}

void ResetTextCaches() {
    Layouts().clear();
    Fonts().clear();
}

LOGFONT LogFontFromCharFormat(const CharFormat& format) {
    LOGFONT lf;
    // A negative height asks GDI for the character height rather than the cell height: 200 twips
    // become -13 pixels.
    lf.lfHeight = -MulDiv(format.yHeight, 96, 1440);
    lf.lfWeight = (format.dwEffects & CFE_BOLD) ? 700 : 400;
    lf.lfItalic = (format.dwEffects & CFE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = format.bCharSet;
    lf.lfPitchAndFamily = format.bPitchAndFamily;
    lf.lfFaceName = format.Face();
    return lf;
}

ParaFormat DefaultTextParagraph() {
    ParaFormat para;
    para.cbSize = 188;
    para.dwMask = PFM_ALL2;
    para.dxOffset = 50;
    return para;
}

CharFormat DefaultTextCharacters(const char* face, std::int32_t twips) {
    CharFormat f;
    f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
    f.yHeight = twips;
    f.bPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    f.SetFace(face);
    return f;
}
