#pragma once
// What texts share across the process: laid-out glyphs by a 64-bit key of
// their content and frame size, and fonts by their LOGFONT. Both are used on
// the user-interface thread only; the test support empties them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "figures/text/TextLayoutCache.h"
#include "platform/rich_text.h"

// The layout key's FNV-1a start value and prime.
inline constexpr std::uint64_t kTextKeyStart = 1469598103934665603ull;
inline constexpr std::uint64_t kTextKeyPrime = 1099511628211ull;

inline std::uint64_t TextKeyMix(std::uint64_t key, std::string_view bytes) {
    for (const char c : bytes) key = (key ^ static_cast<unsigned char>(c)) * kTextKeyPrime;
    return key;
}

// One layout that texts of equal content and frame size share.
struct SharedLayout {
    std::vector<LaidGlyph> glyphs;
    std::int32_t editorMapMode = 1;
};

// Entries beyond this many empty the cache before the next insertion.
inline constexpr std::size_t kSharedLayoutLimit = 20000;
std::shared_ptr<const SharedLayout> FindSharedLayout(std::uint64_t key);
void StoreSharedLayout(std::uint64_t key, std::shared_ptr<const SharedLayout> layout);
std::size_t SharedLayoutCount();

// The font of a LOGFONT: the one another text holds, else a new one. The
// cache holds no font itself: a font lives while some text uses it.
std::shared_ptr<const CFont> SharedFont(const LOGFONT& font);
// The LOGFONTA image the cache keys fonts by: 60 bytes, the face's bytes
// after its terminating zero all zero.
std::array<std::uint8_t, 60> SharedFontKey(const LOGFONT& font);
std::size_t SharedFontEntries();

// Empties both caches.
void ResetTextCaches();

// The default formats of a text's editor: the paragraph (an offset of 50
// twips), and a character format of the face and size (no effects, black,
// variable pitch, Swiss).
ParaFormat DefaultTextParagraph();
CharFormat DefaultTextCharacters(const char* face, std::int32_t twips);

// A character format as the font dialog turns it into a LOGFONT, at 96 dpi.
LOGFONT LogFontFromCharFormat(const CharFormat& format);
