// Writes the reference DXF and SVG files that the round-trip run imports
// (and the library cases add as items) with the program's own writers: small
// drawings made with the drawing's creation operations, one file each.
//
//     make_reference_files <dxf folder> <svg folder>
//
// scripts/make_reference_files.sh builds and runs it, checks every file with
// ezdxf (tests/tools/dxf_check.py) or rsvg-convert, and only then puts the
// files into tests/data/dxf/ref and tests/data/svg/ref.

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "geometry/CTVector.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"
#include "selftest/runs/RoundTripCases.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds small drawings in memory and exports each to a file of its own. Two tables pair a file
// name with a function that fills an empty CDraw; Write walks a table, runs the function and hands
// the result to the DXF or SVG writer. Before that, main sets up what the builders and writers
// share: the Qt application, the figure types and a device context taken from the text editor
// host. Layers stands in both tables, so a change to it alters a DXF and an SVG file.
struct ReferenceFile {
    const char* name; // without folder and extension
    std::function<void(CDraw&, CDC*)> build;
};

void Polyline(CDraw& d, std::initializer_list<CVector> points) {
    d.CreatePolyline(std::vector<CVector>(points));
}

// A block "FRAME" holding a small square block "BOX" and a circle, placed
// twice: a block inside a block.
void NestedBlocks(CDraw& d, CDC*) {
    // The base line is 60 long and the second frame is moved by 80, so the placements cover x 0 to
    // 60 and 80 to 140 with a gap of 20 between them.
    for (const double dx : {0.0, 80.0}) {
        auto frame = std::make_unique<CLibS>("FRAME");
        const std::unique_ptr<CLibS> box = MakeBoxBlock(CVector(5, 5, 0), CVector(25, 25, 0));
        // The children stay owned by this function: box and circle are freed and base goes out of
        // scope at the end of each pass, while frame lives on in the drawing. This holds only as
        // long as frame does not keep these pointers.
        frame->AddChild(box.get());
        const CLine base(CVector(0, 0, 0), CVector(60, 0, 0));
        frame->AddChild(&base);
        const std::unique_ptr<CCercle> circle = CCercle::FromCentreRadius(CVector(45, 15, 0), 10);
        frame->AddChild(circle.get());
        frame->Refresh();
        frame->Move(CVector(dx, 0, 0, 0));
        // release gives up ownership, so from here on the drawing is responsible for the frame,
        // and frame itself is null.
        d.AddFigure(frame.release());
    }
}

void Layers(CDraw& d, CDC*) {
    d.DefineLayer("Walls", 0, 1, "CONTINUOUS");
    d.DefineLayer("Doors", 0, 3, "CONTINUOUS");
    d.SetCurrentLayer(nullptr, "Walls");
    d.CreateRectangle(CVector(0, 0, 0), CVector(120, 80, 0));
    d.SetCurrentLayer(nullptr, "Doors");
    // With centre (20, 0) and radius 15 the arc starts at (35, 0), which is where the line below
    // ends, so the two meet.
    d.CreateArcByAngles(CVector(20, 0, 0), 15, 0, 90);
    Polyline(d, {CVector(20, 0, 0), CVector(35, 0, 0)});
    // "Normal" is not defined above, so this relies on a new drawing having that layer already.
    d.SetCurrentLayer(nullptr, "Normal");
    d.CreateCircle(CVector(60, 40, 0), 10);
}

// A sphere and a box, which the export writes as their faces.
void Surfaces(CDraw& d, CDC* dc) {
    auto sphere = std::make_unique<CBezier>();
    sphere->BuildSphereSurface(CVector(40, 40, 0), 30.0f);
    // Tessellate has to come before release, which leaves sphere null.
    sphere->Tessellate(dc);
    d.AddFigure(sphere.release());
    auto box = std::make_unique<CBezier>();
    box->BuildBoxVolume(CVector(110, 40, 0), 20.0f);
    box->Tessellate(dc);
    d.AddFigure(box.release());
}

const std::vector<ReferenceFile>& DxfFiles() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names must differ within a table, since each becomes a path: "ref_line" gives
    // <folder>/ref_line.dxf.
    static const std::vector<ReferenceFile> files = {
        {"ref_line",
         [](CDraw& d, CDC*) {
             Polyline(d, {CVector(0, 0, 0), CVector(100, 40, 0)});
         }},
        {"ref_polyline",
         [](CDraw& d, CDC*) {
             Polyline(d, {CVector(0, 0, 0), CVector(60, 0, 0), CVector(60, 30, 0), CVector(20, 50, 0)});
         }},
        {"ref_rectangle", [](CDraw& d, CDC*) { d.CreateRectangle(CVector(0, 0, 0), CVector(80, 50, 0)); }},
        {"ref_circle", [](CDraw& d, CDC*) { d.CreateCircle(CVector(40, 40, 0), 30); }},
        {"ref_arc", [](CDraw& d, CDC*) { d.CreateArcByAngles(CVector(40, 40, 0), 30, 20, 160); }},
        {"ref_spline",
         [](CDraw& d, CDC* dc) {
             d.CreateSpline({CVector(0, 0, 0), CVector(25, 40, 0), CVector(60, -10, 0), CVector(90, 30, 0),
                             CVector(120, 10, 0)},
                            false, dc);
         }},
        {"ref_text", [](CDraw& d, CDC* dc) { AddCaseText(&d, dc, CVector(0, 0, 0), "Reference", 8); }},
        {"ref_polygon", [](CDraw& d, CDC*) { d.AddFigure(MakeHexagon(50, 50, 0x3C8C28).release()); }},
        {"ref_layers", Layers},
        {"ref_block_nested", NestedBlocks},
        {"ref_surfaces", Surfaces},
    };
    return files;
}

void Shapes(CDraw& d, CDC*) {
    d.CreateRectangle(CVector(0, 0, 0), CVector(60, 40, 0));
    d.CreateCircle(CVector(100, 20, 0), 20);
    Polyline(d, {CVector(0, 60, 0), CVector(40, 90, 0), CVector(80, 60, 0), CVector(120, 90, 0)});
    d.AddFigure(MakeHexagon(180, 40, 0x2828C8).release());
}

void Curves(CDraw& d, CDC* dc) {
    d.CreateArcByAngles(CVector(40, 40, 0), 30, 0, 135);
    d.CreateSpline({CVector(0, 100, 0), CVector(30, 140, 0), CVector(70, 90, 0), CVector(110, 130, 0)}, false,
                   dc);
}

const std::vector<ReferenceFile>& SvgFiles() {
    static const std::vector<ReferenceFile> files = {
        {"ref_svg_shapes", Shapes},
        {"ref_svg_curves", Curves},
        {"ref_svg_text", [](CDraw& d, CDC* dc) { AddCaseText(&d, dc, CVector(0, 0, 0), "Reference", 8); }},
        {"ref_svg_layers", Layers},
    };
    return files;
}

// A failed export does not stop the loop, so one run reports every failing file of the table; the
// result is true only if all were written. Paths go to stdout and errors to stderr, which lets a
// caller read the list of files by itself.
bool Write(const std::vector<ReferenceFile>& files, const std::string& folder, const char* extension, CDC* dc,
           bool dxf) {
    bool ok = true;
    for (const ReferenceFile& file : files) {
        // A new drawing for each file keeps figures and layers of one builder out of the next
        // file.
        CDraw drawing;
        file.build(drawing, dc);
        const std::string path = folder + "/" + file.name + extension;
        std::string error;
        const bool written = dxf ? ExportDxfFile(drawing, dc, path, error) : ExportSvg(drawing, path, error);
        if (!written) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ok = false;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <dxf folder> <svg folder>\n", argv[0]);
        return 2;
    }
    // The last argument 0 keeps a platform the caller has already set. The call must precede
    // QGuiApplication, which reads the variable when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    RegisterFigureTypes();
    // One drawing unit per logical unit, as the program's start view.
    CTVector view;
    view.IdentityTransform();
    view.IdentityCamera();
    OffscreenTextEditorHost host;
    CTextCad::SetParentWindow(&host);
    const std::unique_ptr<CDC> dc = host.PreparedDC();
    // The && skips the SVG files altogether once any DXF file has failed; the exit code is then 1,
    // while 2 is kept for wrong arguments.
    const bool ok = Write(DxfFiles(), argv[1], ".dxf", dc.get(), true) &&
                    Write(SvgFiles(), argv[2], ".svg", dc.get(), false);
    // host is local to main, so the pointer held by the text class is cleared before host is
    // destroyed.
    CTextCad::SetParentWindow(nullptr);
    return ok ? 0 : 1;
}
