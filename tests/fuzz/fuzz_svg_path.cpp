// The attribute readers of SVG import on hostile text: path data, transform
// lists, colours, number lists and style declarations. The first byte picks
// the reader; the rest is the attribute's value.
//
// What must hold: no reader reads outside the text or ends the program; a
// path's points are finite (a number that overflows is no number, and a path
// whose relative numbers add up beyond the range is refused), a lone arc a
// subpath records is finite and has as many pieces as the subpath at most,
// and it flattens to one point per line and 16 per cubic; a colour is 24
// bits; a stroke width is finite.

#include <cmath>
#include <string>
#include <string_view>

#include "formats/svg/SvgGeometry.h"
#include "formats/svg/SvgStyle.h"
#include "fuzz/fuzz_check.h"

namespace {

bool Finite(double v) { return std::isfinite(v); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::string_view text(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    switch (choice % 5) {
    case 0: {
        for (const SvgSubpath& subpath : ParseSvgPathData(text)) {
            FUZZ_CHECK(Finite(subpath.x) && Finite(subpath.y));
            for (const SvgSegment& s : subpath.segments)
                FUZZ_CHECK(Finite(s.x) && Finite(s.y) && Finite(s.c1x) && Finite(s.c1y) && Finite(s.c2x) &&
                           Finite(s.c2y));
            FUZZ_CHECK(subpath.arcSegments >= 0 &&
                       subpath.arcSegments <= static_cast<std::int64_t>(subpath.segments.size()));
            if (subpath.arcSegments != 0)
                FUZZ_CHECK(Finite(subpath.arc.cx) && Finite(subpath.arc.rx) && Finite(subpath.arc.sweep));
            std::size_t expected = 1;
            for (const SvgSegment& s : subpath.segments)
                expected += s.kind == 1 ? 16 : 1;
            FUZZ_CHECK(FlattenSvgSubpath(subpath, SvgMatrix{1, 0, 0, -1, 0, 0}).size() == expected);
        }
        break;
    }
    case 1: {
        // Large factors may multiply beyond the numbers; the import's
        // drawing side refuses what is not finite.
        const SvgMatrix m = ParseSvgTransform(text);
        (void)m.Apply(1, 1);
        (void)m.IsSimilarity();
        break;
    }
    case 2: {
        std::uint32_t colour = 0;
        bool none = false;
        if (ParseSvgColour(text, colour, none) && !none) FUZZ_CHECK(colour <= 0xFFFFFF);
        break;
    }
    case 3:
        for (double v : ParseSvgNumberList(text))
            FUZZ_CHECK(Finite(v));
        FUZZ_CHECK(Finite(ParseSvgNumber(text, 0)));
        break;
    default: {
        SvgStyle style;
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos) style.ApplyProperty(text.substr(0, colon), text.substr(colon + 1));
        FUZZ_CHECK(Finite(style.strokeWidth) && style.fontFamily.find(',') == std::string::npos);
        break;
    }
    }
    return 0;
}
