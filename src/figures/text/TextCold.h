#pragma once
// The text figure's cold part (see CTextCad.h): made on first use.

#include <memory>
#include <string>
#include <vector>

#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "platform/render/IRenderer.h"

struct CTextCad::TextCold {
    std::unique_ptr<CRectangle> frame; // made when the frame is first used
    CVector heightVector;              // reference height in drawing units
    CVector frameDiagonal;             // frame vertex 1 minus vertex 0
    std::string rtf;                   // the content while another text owns the editor
    std::vector<CharSize> charSizes;   // its exact sizes
    std::string rtfBeforeEdit;         // the content when the edit started
    CFont ownFont;                     // the font of a text that does not share the process one
    bool hasOwnFont = false;
};

// The renderer's glyph records of the text and the key they were built for.
struct CTextCad::GlyphCache {
    std::vector<vrk::GlyphRecord> records;
    std::uint64_t key = 0;
    int builds = 0;
};

// The process-wide text font: "Times New Roman" at the system font's height
// and weight.
const CFont& ProcessTextFont();
