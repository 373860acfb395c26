// The round-trip run on the running program: its start, its steps and what
// it writes for small case lists and fixture folders.

#include "selftest/runs/RoundTripRun.h"

#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "selftest/Runners.h"
#include "selftest/StartSequence.h"
#include "selftest/env_guard.h"
#include "support/test_data.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// A file that was not written reads as an empty string, so a missing dump or log fails the text
// comparison that follows.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the text
// is in the file before the caller reads it or hands the path on. A failed open goes unreported.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every line-feed of the text follows a CR, and the text ends in one.
bool EveryLineEndsInCrLf(const std::string& text) {
    // Text shorter than two characters cannot end in CR LF, so empty text is refused too; a dump
    // that was never written therefore does not pass.
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
    // A line-feed at index 0 has no character before it and is refused without looking. A lone CR
    // inside a line is let through.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    return true;
}

// Runs the round trip inside the started program with its own output folder and two fixture
// folders. Results are judged by the files left behind: dxf_dump.txt for what was found and
// dxf_progress.log for how far the run came. The fixture folders start empty, so a test sees only
// the reference files it puts there itself.
class RoundTripRunTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        out = folder.File("out");
        fs::create_directories(out);
        dxfRefs = folder.File("dxf");
        svgRefs = folder.File("svg");
        fs::create_directories(dxfRefs);
        fs::create_directories(svgRefs);
    }
    // Built anew on each call, so it names the view, document and frame as they are at that
    // moment.
    SelfTestRun Run() { return {View(), app.Document(), app.MainFrame()}; }
    std::string Out(const std::string& name) { return out + "/" + name; }
    // The run over the cases; the dump it wrote.
    std::string RunCases(const std::vector<RtCase>& cases) {
        // An EXPECT and not an ASSERT, since this helper returns a value; after a failure the
        // caller still gets whatever dump there is.
        EXPECT_TRUE(RunRoundTrip(Run(), out, cases, dxfRefs, svgRefs));
        return ReadText(Out("dxf_dump.txt"));
    }
    // A reference file of the repository copied into the fixture folder.
    void CopyReference(const std::string& from, const std::string& to, std::size_t keep = std::string::npos) {
        // Copies the first keep bytes, or the whole file by default. A failed ASSERT leaves only
        // this helper, and the calling test goes on without the file.
        const std::string text = ReadTestData(from);
        ASSERT_FALSE(text.empty()) << from;
        WriteText(to, text.substr(0, keep));
    }

    EnvGuard env;
    std::string out, dxfRefs, svgRefs;
};

TEST_F(RoundTripRunTest, StartsOnlyWithAFolder) {
    EXPECT_EQ(SelfTestRunners().roundTripGate, &StartDxfTestsIfRequested);
    const std::string wanted = folder.File("wanted");
    // The cast gives both list entries the type const char*; with a bare nullptr the list's type
    // could not be deduced.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        env.Set("ORVOCAD_RUN_DXF_TESTS", value);
        EXPECT_FALSE(StartDxfTestsIfRequested(Run()));
    }
    // Neither a null nor an empty value starts the run. The folder appears only after the accepted
    // call below, so it is the gate that creates it.
    EXPECT_FALSE(fs::exists(wanted));
    env.Set("ORVOCAD_RUN_DXF_TESTS", wanted.c_str());
    EXPECT_TRUE(StartDxfTestsIfRequested(Run()));
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST_F(RoundTripRunTest, FixturesSortByLowerCaseKeysWithBlocksLast) {
    // Lower-casing puts REF_B between ref_arc and ref_z, where plain byte order would put it
    // first. A block file's key gets a leading "~", which sorts after the "/" that the other keys
    // begin with, so it comes last.
    std::vector<std::string> paths = {"/t/ref_Block1.dxf", "/t/ref_z.dxf", "/t/ref_arc.dxf", "/t/REF_B.dxf"};
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return FixtureSortKey(a) < FixtureSortKey(b);
    });
    EXPECT_EQ(paths, (std::vector<std::string>{"/t/ref_arc.dxf", "/t/REF_B.dxf", "/t/ref_z.dxf",
                                               "/t/ref_Block1.dxf"}));
    EXPECT_EQ(FixtureSortKey("/A/Ref_Block.DXF"), "~/a/ref_block.dxf");

    // The files are empty because names alone decide. Prefix and suffix match in either case,
    // which keeps REF_B.DXF, while ref_c.dxf.bak fails on its ending and xref_d.dxf on its
    // beginning.
    for (const char* name : {"ref_a.dxf", "REF_B.DXF", "ref_c.dxf.bak", "xref_d.dxf", "ref_svg_e.svg"})
        WriteText(dxfRefs + "/" + name, "");
    std::vector<std::string> found = FindFixtureFiles(dxfRefs, "ref_", ".dxf");
    // The search promises no order here, so the result is sorted before comparing; in byte order
    // the upper-case name comes first.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{dxfRefs + "/REF_B.DXF", dxfRefs + "/ref_a.dxf"}));
    EXPECT_TRUE(FindFixtureFiles(folder.File("no such folder"), "ref_", ".dxf").empty());
}

TEST_F(RoundTripRunTest, ImportReportsOnlyParserErrors) {
    // A file the program wrote reads without a word.
    Drawing()->CreateCircle(CVector(0, 0, 0), 5);
    const std::string good = Out("good.dxf");
    std::string error;
    ASSERT_TRUE(Export(Drawing(), nullptr, good, error)) << error;
    // Without this the count of 1 below could be the original circle instead of the imported one.
    ASSERT_TRUE(ClearDrawing(Drawing()));
    EXPECT_TRUE(Import(Drawing(), nullptr, good, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(Drawing()->GetFigureCount(), 1);

    const std::string bad = Out("bad.dxf");
    // A second SECTION opens before the first is closed, which the parser must refuse.
    WriteText(bad, "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nSECTION\r\n");
    // Parser errors are appended to what the string already holds, each ending in "; " and free of
    // line breaks, so several fit on one ERROR line of the dump.
    error = "before; ";
    EXPECT_FALSE(Import(Drawing(), nullptr, bad, error));
    EXPECT_EQ(error.rfind("before; parser: syntax error", 0), 0u) << error;
    EXPECT_EQ(error.substr(error.size() - 2), "; ");
    EXPECT_FALSE(Contains(error, "\r"));
    EXPECT_FALSE(Contains(error, "\n"));

    // An unreadable file behaves differently from a parser error: its message replaces the earlier
    // text, so "kept" is gone.
    error = "kept";
    EXPECT_FALSE(Import(Drawing(), nullptr, Out("missing.dxf"), error));
    EXPECT_EQ(error, "cannot read " + Out("missing.dxf"));

    error.clear();
    EXPECT_FALSE(Export(Drawing(), nullptr, Out("no folder/x.dxf"), error));
    EXPECT_EQ(error.rfind("cannot write " + Out("no folder/x.dxf"), 0), 0u) << error;
}

TEST_F(RoundTripRunTest, AThrowingBuildGivesItsErrorBlockAndTheNextCaseRuns) {
    const std::vector<RtCase> cases = {
        {"thrower",
         [](CDraw* d, CDC*) {
             // The figure made before the throw stays in the drawing. The run has to clear it, or
             // the next case would begin with the "drawing not empty" error that is ruled out
             // below.
             d->CreatePolyline({CVector(0, 0, 0), CVector(10, 0, 0)});
             throw std::runtime_error("boom");
         }},
        {"after it",
         [](CDraw* d, CDC*) {
             d->CreatePolyline({CVector(0, 0, 0), CVector(10, 10, 0)});
         }},
    };
    const std::string dump = RunCases(cases);
    EXPECT_TRUE(Contains(dump, "CASE rt_thrower\r\nERROR making the objects crashed (boom)\r\nEND\r\n"))
        << dump;
    EXPECT_TRUE(Contains(dump, "CASE rt_after it\r\nBEFORE\r\n  FIG CLine ")) << dump;
    EXPECT_FALSE(Contains(dump, "ERROR drawing not empty")) << dump;
    // Each trip's files are named after the case, blanks kept.
    for (const char* name :
         {"svg_after it.svg", "pdf_after it.pdf", "rt_after it.dxf", "svg_all.svg", "pdf_all.pdf"})
        EXPECT_TRUE(fs::is_regular_file(Out(name))) << name;
    const std::string log = ReadText(Out("dxf_progress.log"));
    // The thrower has no "exported" or "imported" line, since its trip ends at the failed build,
    // yet the run still reaches "done".
    EXPECT_EQ(log, "round trip: thrower\r\nround trip: after it\r\n  exported\r\n  imported\r\ndone\r\n");
    EXPECT_TRUE(EveryLineEndsInCrLf(dump));
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
}

TEST_F(RoundTripRunTest, ACaseAfterADrawingThatCannotBeClearedSaysSo) {
    const std::vector<RtCase> cases = {
        {"listed twice",
         [](CDraw* d, CDC*) {
             CFigure* line = d->CreatePolyline({CVector(0, 0, 0), CVector(10, 0, 0)});
             // The list names the line twice (it still owns it once).
             std::vector<CFigure*> twice = {line, line};
             // List and count are changed together, so the drawing reports two figures that are
             // one object. Clearing it then fails, which is the state the next case has to report.
             d->m_figures.SwapItems(twice);
             d->m_figureCount = 2;
         }},
        {"next",
         [](CDraw* d, CDC*) {
             d->CreatePolyline({CVector(0, 5, 0), CVector(10, 5, 0)});
         }},
    };
    const std::string dump = RunCases(cases);
    // The drawing is left as the run found it: each figure listed once again.
    std::vector<CFigure*> once;
    // Keeps the first mention of each figure in its order: a list of a, a, b becomes a, b. The
    // count is then taken from the repaired list, so the two agree again.
    for (int i = 0; i < Count(); ++i)
        if (std::find(once.begin(), once.end(), Figure(i)) == once.end()) once.push_back(Figure(i));
    Drawing()->m_figures.SwapItems(once);
    Drawing()->m_figureCount = int(Drawing()->m_figures.size());
    EXPECT_TRUE(
        Contains(dump, "CASE rt_next\r\nERROR drawing not empty before this case (an object listed twice)\r\n"
                       "BEFORE\r\n"))
        << dump;
    // The dump points a repeated object back to its first entry instead of describing it as a
    // second figure.
    EXPECT_TRUE(Contains(dump, "  SAME_OBJECT_AS 1\r\n")) << dump;
    // The doubled listing is no error of the case that made it; it is reported where it gets in
    // the way, at the start of the next one.
    EXPECT_FALSE(Contains(dump, "CASE rt_listed twice\r\nERROR")) << dump;
}

TEST_F(RoundTripRunTest, EmptyOrMissingFixtureFoldersAreNamed) {
    // Leftover text from an earlier run must be replaced, not added to: only "done" may remain.
    WriteText(Out("dxf_progress.log"), "an earlier run\r\n");
    std::string dump = RunCases({});
    EXPECT_EQ(dump, "CASE fixtures\r\nERROR no ref_*.dxf in " + dxfRefs +
                        "\r\nEND\r\nCASE svgfixtures\r\nERROR no "
                        "ref_svg_*.svg in " +
                        svgRefs + "\r\nEND\r\n");
    EXPECT_EQ(ReadText(Out("dxf_progress.log")), "done\r\n");
    // A folder that is missing gives the same message as an empty one, and the run still counts as
    // written.
    fs::remove_all(dxfRefs);
    dump = RunCases({});
    EXPECT_TRUE(Contains(dump, "ERROR no ref_*.dxf in " + dxfRefs + "\r\n"));
}

TEST_F(RoundTripRunTest, ReferenceFilesAreDrawnAndDumpedAndABrokenOneIsReported) {
    CopyReference("dxf/ref/ref_circle.dxf", dxfRefs + "/ref_circle.dxf");
    const std::string whole = ReadTestData("dxf/ref/ref_circle.dxf");
    CopyReference("dxf/ref/ref_circle.dxf", dxfRefs + "/ref_broken.dxf", whole.size() / 2);
    // A copy whose every byte is garbage: no DXF section, an error.
    std::string garbled = whole;
    // 37 is odd, so the values pass through all 256 bytes before repeating: 11, 48, 85 and so on.
    // The garbage is the same on each run and depends only on the index.
    for (std::size_t i = 0; i < garbled.size(); ++i)
        garbled[i] = char((i * 37 + 11) % 256);
    WriteText(dxfRefs + "/ref_garbage.dxf", garbled);
    CopyReference("svg/ref/ref_svg_shapes.svg", svgRefs + "/ref_svg_shapes.svg");
    CopyReference("svg/ref/ref_svg_shapes.svg", svgRefs + "/ref_svg_cut.svg", 200);
    const std::string dump = RunCases({});
    EXPECT_TRUE(Contains(dump, "CASE ref_broken\r\n")) << dump;
    EXPECT_TRUE(
        Contains(dump, "CASE ref_circle\r\n  DRAWN gdi 1/1\r\n  DRAWN d2d 1/1\r\nAFTER\r\n  FIG CCercle "))
        << dump;
    EXPECT_TRUE(fs::is_regular_file(Out("pic_ref_circle_gdi.png")));
    EXPECT_TRUE(fs::is_regular_file(Out("pic_ref_circle_d2d.png")));
    // The broken copies report, and the files after them still run.
    const std::size_t broken = dump.find("CASE ref_broken\r\n");
    // The search is cut at the case's own END, so an error of a later file cannot satisfy it.
    EXPECT_TRUE(Contains(dump.substr(broken, dump.find("END\r\n", broken) - broken), "\r\nERROR ")) << dump;
    // A copy of garbage bytes runs without harm and says so, and the next file after it.
    const std::size_t garbage = dump.find("CASE ref_garbage\r\nAFTER\r\n  LAYERS ");
    ASSERT_NE(garbage, std::string::npos) << dump;
    const std::string garbageCase = dump.substr(garbage, dump.find("END\r\n", garbage) - garbage);
    EXPECT_TRUE(Contains(garbageCase, "\r\nERROR parser: the file is empty or holds no DXF section; \r\n"))
        << garbageCase;
    EXPECT_FALSE(Contains(garbageCase, "FIG ")) << garbageCase;
    EXPECT_TRUE(Contains(dump, "CASE ref_svg_shapes\r\n  DRAWN gdi 4/4\r\n")) << dump;
    const std::size_t cut = dump.find("CASE ref_svg_cut\r\n");
    ASSERT_NE(cut, std::string::npos);
    // Files run in key order, not in the order they were copied: "cut" comes before "shapes".
    EXPECT_LT(cut, dump.find("CASE ref_svg_shapes\r\n"));
    EXPECT_TRUE(Contains(
        ReadText(Out("dxf_progress.log")),
        "import: ref_broken\r\nimport: ref_circle\r\nimport: ref_garbage\r\nsvg import: ref_svg_cut\r\n"));
}

TEST_F(RoundTripRunTest, AnUnwritableFolderFailsTheRunWithOneLine) {
    // A plain file stands where the parent folder would have to be, so the output folder can be
    // neither created nor written into.
    WriteText(folder.File("a file"), "x");
    const std::string unwritable = folder.File("a file") + "/out";
    EXPECT_FALSE(RunRoundTrip(Run(), unwritable, {}, dxfRefs, svgRefs));

    // The whole run from its start: one line on standard error (the exit
    // status is asked of an event loop that is not running here).
    env.Set("ORVOCAD_RUN_DXF_TESTS", unwritable.c_str());
    // StartDxfTests takes no folder arguments, so the fixture folders reach it through the
    // environment instead of as parameters like above.
    env.Set("ORVOCAD_DXF_FIXTURES", dxfRefs.c_str());
    env.Set("ORVOCAD_SVG_FIXTURES", svgRefs.c_str());
    ASSERT_TRUE(StartDxfTestsIfRequested(Run()));
    testing::internal::CaptureStderr();
    StartDxfTests(Run());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(said, "the round-trip run cannot write " + unwritable + "/dxf_dump.txt\n")) << said;
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
}

} // namespace
