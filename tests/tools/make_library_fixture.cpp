// The files the layer and library self-test cases read beside the program,
// written afresh before each run:
//
//     make_library_fixture <program folder> <tests/data folder>
//
// Library/doors_windows.ovd, a library written by this version's own library
// writer with the block "DOOR 900" (a 40 x 900 leaf, its quarter-circle
// swing of radius 900 and the opening: 900 x 900); tests/drawings/
// texture_checker.png, the checker texture; and the round-trip reference
// files tests/svg/ref_svg_shapes.svg and tests/dxf/ref_circle.dxf copied from
// the source tree. A missing reference file is named and skipped (the case
// that needs it says so).
#include "tools/library_fixture.h"

#include "figures/blocks/FigureFactory.h"
#include "selftest/TestHelpers.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <tests/data folder>\n", argv[0]);
        return 2;
    }
    RegisterFigureTypes();
    const fs::path program = argv[1], data = argv[2];
    std::error_code error;
    for (const char* folder : {"Library", "tests/drawings", "tests/svg", "tests/dxf"})
        fs::create_directories(program / folder, error);
    std::string written;
    if (!WriteDoorLibrary((program / "Library/doors_windows.ovd").string(), written)) {
        std::fprintf(stderr, "could not write %s: %s\n", (program / "Library/doors_windows.ovd").c_str(),
                     written.c_str());
        return 1;
    }
    EnsureCheckerTexture((program / "tests/drawings/texture_checker.png").string());
    const struct {
        const char* from;
        const char* to;
    } copies[] = {{"svg/ref/ref_svg_shapes.svg", "tests/svg/ref_svg_shapes.svg"},
                  {"dxf/ref/ref_circle.dxf", "tests/dxf/ref_circle.dxf"}};
    for (const auto& copy : copies) {
        if (!fs::is_regular_file(data / copy.from, error)) {
            std::fprintf(stderr, "no %s: the case that adds it reports it\n", (data / copy.from).c_str());
            fs::remove(program / copy.to, error); // no copy of an earlier run stands in for it
            continue;
        }
        fs::copy_file(data / copy.from, program / copy.to, fs::copy_options::overwrite_existing, error);
        if (error) std::fprintf(stderr, "could not copy %s: %s\n", copy.from, error.message().c_str());
    }
    return 0;
}
