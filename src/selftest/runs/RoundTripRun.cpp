/*
 * Sends drawings through the exporters and importers and records what comes back as text. An
 * environment variable arms the run; the timer step then takes each built case out to SVG, PDF and
 * DXF and back in from DXF and SVG, writes the showcase, and imports the reference files. All of
 * them share one live drawing, so each step empties it before building or importing. The dump text
 * grows in memory and is written once at the end, while the progress log is written line by line.
 * Exceptions from guarded steps become error text in the dump, and the run continues.
 */
#include "selftest/runs/RoundTripRun.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "drawing/exchange/SvgImport.h"
#include "formats/dxf/CParserDxf.h"
#include "platform/gdi/CDC.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "selftest/runs/FigureDump.h"
#include "view/CCadView.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <unordered_set>

namespace {

// Only A to Z change; other bytes, such as those of UTF-8 letters, stay as they are whatever the
// locale.
std::string AsciiLower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

// The file name without its folder and without its last four characters.
std::string FixtureName(const std::string& path) {
    // "tests/dxf/ref_arc.dxf" gives "ref_arc". A name shorter than four characters gives an empty
    // string.
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name;
}

std::string CrashText(const char* what, const std::string& guard) {
    return std::string(what) + " crashed (" + guard + ")";
}

// The run's text with every line-feed written as CR LF.
std::string WithCrLf(const std::string& text) {
    // The input must use bare line feeds: a CR LF already in it would come out as CR CR LF.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct RunState {
    SelfTestRun run;
    std::string folder;
};

// Set when the run is armed and read when the timer fires, which is why it outlives both calls.
RunState& State() {
    static RunState state;
    return state;
}

class RoundTrip {
public:
    RoundTrip(const SelfTestRun& run, const std::string& folder) : m_run(run), m_folder(folder) {}

    CDraw* drawing() const { return m_run.doc->Drawing(); }
    CCadView& view() const { return *m_run.view; }
    void repaint() { RepaintViewNow(view()); }
    void log(const std::string& line) { AppendDxfLog(m_folder, line); }
    std::string file(const std::string& name) const { return RunFile(m_folder, name); }

    // One case writes one block, from CASE to END, with the dumps BEFORE, AFTER (back from DXF)
    // and SVGBACK (back from SVG). Comparing the later two with the first shows what each format
    // lost.
    void roundTripCase(const RtCase& c, CDC* dc, std::string& dump) {
        const std::string name = c.name;
        log("round trip: " + name);
        dump += "CASE rt_" + name + "\n";
        std::string dxfError;
        bool cleared = true;
        std::string guard = RunGuarded([&] { cleared = ClearDrawing(drawing()); });
        if (guard.empty()) guard = RunGuarded([&] { c.build(drawing(), dc); });
        // A case that cannot be built still closes its block with END, so the next CASE starts
        // cleanly. No files are written for it.
        if (!guard.empty()) {
            dump += "ERROR " + CrashText("making the objects", guard) + "\nEND\n";
            return;
        }
        if (!cleared) dump += "ERROR drawing not empty before this case (an object listed twice)\n";
        repaint();
        DumpDrawing(drawing(), "BEFORE", dump);
        std::string exportError;
        // SVG and PDF are exported while the built figures are still there; the DXF step below
        // empties the drawing.
        if (!ExportSvg(*drawing(), file("svg_" + name + ".svg"), exportError))
            dump += "ERROR svg: " + exportError + "\n";
        if (!ExportPdf(*drawing(), file("pdf_" + name + ".pdf"), exportError, 1.0))
            dump += "ERROR pdf: " + exportError + "\n";
        const std::string dxfPath = file("rt_" + name + ".dxf");
        const bool exported = Export(drawing(), dc, dxfPath, dxfError);
        log("  exported");
        // Without this clear the imported figures would join the originals, and AFTER would show
        // both. When the export failed there is no import, so AFTER shows the emptied drawing and
        // the reason follows as an ERROR line.
        RunGuarded([&] { ClearDrawing(drawing()); });
        if (exported) Import(drawing(), dc, dxfPath, dxfError);
        log("  imported");
        repaint();
        DumpDrawing(drawing(), "AFTER", dump);
        if (!dxfError.empty()) dump += "ERROR " + dxfError + "\n";
        // Emptied again so that SVGBACK holds only what the SVG file written above yields.
        RunGuarded([&] { ClearDrawing(drawing()); });
        std::string svgError;
        guard = RunGuarded([&] { ImportSvgFile(drawing(), dc, file("svg_" + name + ".svg"), svgError); });
        if (!guard.empty()) svgError = CrashText("svg import", guard);
        repaint();
        DumpDrawing(drawing(), "SVGBACK", dump);
        if (!svgError.empty()) dump += "SVGERROR " + svgError + "\n";
        dump += "END\n";
        repaint();
    }

    // Adds nothing to the dump; its result is the two files. The figures stay in the drawing until
    // the first clear that follows.
    void showcase(CDC* dc) {
        RunGuarded([&] {
            ClearDrawing(drawing());
            BuildShowcase(drawing(), dc);
            repaint();
            std::string error;
            ExportSvg(*drawing(), file("svg_all.svg"), error);
            ExportPdf(*drawing(), file("pdf_all.pdf"), error, 1.0);
        });
    }

    // The reference files of the folder in their order (DXF files by
    // FixtureSortKey, SVG files by their paths without regard to case), or
    // the block that names the folder without any.
    void fixtures(const std::string& folder, bool svg, CDC* dc, std::string& dump) {
        std::vector<std::string> files =
            FindFixtureFiles(folder, svg ? "ref_svg_" : "ref_", svg ? ".svg" : ".dxf");
        // Both key functions share one signature, so a single pointer lets one sort serve both
        // formats.
        std::string (*const key)(const std::string&) = svg ? AsciiLower : FixtureSortKey;
        std::sort(files.begin(), files.end(),
                  [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
        if (files.empty())
            dump += svg ? "CASE svgfixtures\nERROR no ref_svg_*.svg in " + folder + "\nEND\n"
                        : "CASE fixtures\nERROR no ref_*.dxf in " + folder + "\nEND\n";
        for (const std::string& path : files)
            fixture(path, svg, dc, dump);
    }

    // One reference file: imported into the emptied drawing, drawn, dumped.
    void fixture(const std::string& path, bool svg, CDC* dc, std::string& dump) {
        const std::string name = FixtureName(path);
        log((svg ? "svg import: " : "import: ") + name);
        dump += "CASE " + name + "\n";
        bool cleared = true;
        // Only a refusal by ClearDrawing becomes an error text. The file is imported either way,
        // on top of whatever is left.
        if (!RunGuarded([&] { cleared = ClearDrawing(drawing()); }).empty()) cleared = true;
        std::string error;
        if (!cleared)
            error = svg ? "drawing not empty before this file; "
                        : "drawing not empty before this file (an object listed twice); ";
        if (svg) {
            const std::string guard = RunGuarded([&] { ImportSvgFile(drawing(), dc, path, error); });
            if (!guard.empty()) error += CrashText("svg import", guard) + "; ";
            repaint();
        } else {
            Import(drawing(), dc, path, error);
        }
        RunGuarded([&] { DrawEachFigure(view(), drawing(), dc, m_folder, name, dump); });
        if (!svg) repaint();
        DumpDrawing(drawing(), "AFTER", dump);
        if (!error.empty()) dump += "ERROR " + error + "\n";
        dump += "END\n";
        if (!svg) repaint();
    }

private:
    SelfTestRun m_run;
    std::string m_folder;
};

} // namespace

// The state is stored before the timer is armed, because StartDxfTests takes the folder from it.
// True means that a run is pending.
bool StartDxfTestsIfRequested(const SelfTestRun& run) {
    const std::string folder = RunVariable("ORVOCAD_RUN_DXF_TESTS");
    if (folder.empty()) return false;
    QDir().mkpath(QString::fromStdString(folder));
    State() = {run, folder};
    ArmRunStep(run, 1500, [](const SelfTestRun& live) { StartDxfTests(live); });
    return true;
}

void StartDxfTests(const SelfTestRun& run) {
    if (!ShowRunWindow(run, "the round-trip run")) return;
    const std::string dxfFixtures = RunVariable("ORVOCAD_DXF_FIXTURES");
    const std::string svgFixtures = RunVariable("ORVOCAD_SVG_FIXTURES");
    const std::string& folder = State().folder;
    // The fallback folders are relative, so they depend on the directory the program was started
    // in.
    if (!RunRoundTrip(run, folder, RoundTripCases(), dxfFixtures.empty() ? "tests/dxf" : dxfFixtures,
                      svgFixtures.empty() ? "tests/svg" : svgFixtures)) {
        CloseAfterFailedRun(run, "the round-trip run cannot write " + RunFile(folder, "dxf_dump.txt"));
        return;
    }
    CloseAfterRun(run);
}

// False means only that the dump could not be written. Cases that fail are recorded in the dump
// and do not change the result.
bool RunRoundTrip(const SelfTestRun& run, const std::string& folder, const std::vector<RtCase>& cases,
                  const std::string& dxfFixtures, const std::string& svgFixtures) {
    RoundTrip trip(run, folder);
    trip.repaint();
    // AppendDxfLog only ever appends, so the log of an earlier run has to go first.
    std::remove(RunFile(folder, "dxf_progress.log").c_str());
    std::string dump;
    {
        // One context serves every case and file; the inner scope releases it before the last
        // clear and the writing of the dump.
        const std::unique_ptr<CDC> dc = run.view->GetPreparedDC();
        for (const RtCase& c : cases)
            trip.roundTripCase(c, dc.get(), dump);
        trip.showcase(dc.get());
        trip.fixtures(dxfFixtures, false, dc.get(), dump);
        trip.fixtures(svgFixtures, true, dc.get(), dump);
    }
    RunGuarded([&] { ClearDrawing(trip.drawing()); });
    if (!WriteTextFile(WithCrLf(dump), RunFile(folder, "dxf_dump.txt"))) return false;
    // "done" is logged only after the dump is on disk, so a log without it belongs to a run that
    // did not finish.
    AppendDxfLog(folder, "done");
    // Clears the mark that the run's own edits may have left, so they do not count as unsaved work
    // when the program closes.
    if (run.doc) run.doc->SetModifiedFlag(false);
    return true;
}

// The file is opened and closed for each line, so the lines so far survive if the program dies,
// and the last one shows how far it got. Binary mode keeps the CR LF as written. A log that cannot
// be opened is skipped.
void AppendDxfLog(const std::string& folder, const std::string& line) {
    std::FILE* log = std::fopen(RunFile(folder, "dxf_progress.log").c_str(), "ab");
    if (log == nullptr) return;
    std::fputs((line + "\r\n").c_str(), log);
    std::fclose(log);
}

// An empty result means success, so an exception whose own text is empty has to be given a
// substitute.
std::string RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return what.empty() ? "std::exception" : what;
    } catch (...) {
        return "unknown exception";
    }
    return {};
}

// Looks for duplicates before deleting anything. With the list a, b, a the third insert fails and
// the drawing is left untouched, since deleting a twice would use a dead pointer. False therefore
// means that nothing was cleared.
bool ClearDrawing(CDraw* drawing) {
    std::unordered_set<const CFigure*> listed;
    for (int i = 0; i < drawing->GetFigureCount(); ++i)
        if (!listed.insert(drawing->GetFigure(i)).second) return false;
    // Going from the last figure down keeps the remaining indexes valid as the list shrinks.
    for (int i = drawing->GetFigureCount() - 1; i >= 0; --i)
        DeleteFigure(*drawing, drawing->GetFigure(i));
    drawing->ClearUndoHistory();
    // The loop runs over a copy because DeleteLayer changes the drawing's own list.
    const std::vector<LayerRecord> layers = drawing->GetLayers();
    for (const LayerRecord& layer : layers)
        if (layer.name != "Normal") drawing->DeleteLayer(layer.name, true);
    drawing->SetCurrentLayer(nullptr, "Normal");
    return true;
}

// The error text is set only on failure; on success the caller's string is left alone.
bool Export(CDraw* drawing, CDC* dc, const std::string& path, std::string& error) {
    bool written = false;
    std::string reason;
    const std::string guard = RunGuarded([&] { written = ExportDxfFile(*drawing, dc, path, reason); });
    if (!guard.empty()) {
        error = CrashText("export", guard);
        return false;
    }
    if (!written) {
        error = reason;
        return false;
    }
    return true;
}

// Parser findings are appended to the error text, so a note the caller put there earlier stays in
// front of them. The result is false when the file cannot be read, a finding is kept or the import
// throws.
bool Import(CDraw* drawing, CDC* dc, const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string messages;
    DxfLoadResult loaded;
    const std::string guard =
        RunGuarded([&] { loaded = ImportDxf(*drawing, dc, std::move(text), false, messages); });
    // The reader's messages, one a line, and the error that ended its parse:
    // a syntax error, memory running out or a bound of the load.
    std::vector<std::string> entries;
    std::istringstream lines(messages);
    for (std::string entry; std::getline(lines, entry);)
        entries.push_back(entry);
    // The closing error is added last, which the loop below relies on to recognise it. The line
    // number is left out when it is not positive or when the result code is 4.
    if (loaded.result != 0 && !loaded.error.empty())
        entries.push_back(loaded.error + (loaded.line > 0 && loaded.result != 4 ? " at line " + std::to_string(loaded.line) : ""));
    bool result = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string entry = entries[i];
        const bool ending = loaded.result != 0 && i + 1 == entries.size() && !loaded.error.empty();
        // Other messages are dropped. With result 0 and the messages "note" and "syntax error",
        // only the second is kept, as "parser: syntax error; ".
        if (!ending && entry.find("syntax error") == std::string::npos &&
            entry.find("memory exhausted") == std::string::npos)
            continue;
        // Splitting at line feeds leaves the CR of a CR LF at the end. Inner CRs become spaces and
        // long entries are cut to 300 bytes, which keeps the ERROR line short.
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        std::replace(entry.begin(), entry.end(), '\r', ' ');
        if (entry.size() > 300) entry.resize(300);
        error += "parser: " + entry + "; ";
        result = false;
    }
    // Checked after the messages, so those collected before an exception are still reported.
    if (!guard.empty()) {
        error += CrashText("import", guard) + "; ";
        result = false;
    }
    return result;
}

// The tilde sorts after ASCII letters, digits and the slash, so paths containing "ref_block" come
// last: "~tests/dxf/ref_block1.dxf" follows "tests/dxf/ref_line.dxf".
std::string FixtureSortKey(const std::string& path) {
    std::string key = AsciiLower(path);
    if (key.find("ref_block") != std::string::npos) key.insert(key.begin(), '~');
    return key;
}

// Matching ignores ASCII case, but the returned path keeps the name's own spelling. A missing
// folder gives an empty list, just like one without matches.
std::vector<std::string> FindFixtureFiles(const std::string& folder, const std::string& prefix,
                                          const std::string& extension) {
    std::vector<std::string> files;
    const QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) return files;
    const std::string lowPrefix = AsciiLower(prefix), lowExtension = AsciiLower(extension);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        const std::string name = entry.toStdString();
        const std::string low = AsciiLower(name);
        // The length test comes first: it keeps the subtraction below from wrapping and stops
        // prefix and extension from overlapping. "ref_" and ".dxf" need at least eight characters.
        if (low.size() < lowPrefix.size() + lowExtension.size() ||
            low.compare(0, lowPrefix.size(), lowPrefix) != 0 ||
            low.compare(low.size() - lowExtension.size(), lowExtension.size(), lowExtension) != 0)
            continue;
        files.push_back(folder + "/" + name);
    }
    return files;
}
