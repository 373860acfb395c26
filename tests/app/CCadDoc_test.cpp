/*
 * Drives a document through save, open, new, export and exit, with the dialogs and message boxes
 * replaced by the fixture's variables. The tests put the user's replies into saveName, saveKind
 * and answers before calling a handler, and read what was asked or shown from boxes, saveDialogs
 * and lastRequest afterwards. The outcome is then checked on the document's path, kind and
 * modified mark and on the bytes in the fixture's folder. Failure tests first write a good file
 * and keep its bytes as the reference.
 */
#include "app/CCadDoc.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

#include "app/app_fixture.h"
#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "drawing/tools/InteractiveRun.h"
#include "figures/lines/CLine.h"
#include "geometry/perf_log.h"
#include "platform/file_io.h"
#include "support/failing_write_calls.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The read's result and error text are dropped, so a test that relies on real content also checks
// that the bytes are not empty.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> out;
    std::string error;
    ReadWholeFile(path, out, error);
    return out;
}

// The line runs from (x, 0) to (x + 3, 4), so different x values give distinct figures. The raw
// pointer is handed to the drawing and nothing here frees it.
void AddLine(CCadDoc& doc, double x) {
    doc.Drawing()->AddFigure(new CLine(CVector(x, 0, 0), CVector(x + 3, 4, 0)));
}

class CCadDocTest : public ShellFixture {};
} // namespace

// A native extension is swapped when another format is chosen, so "plan.ovd" becomes "plan.dxf",
// while a foreign one is kept and added to: "plan.txt" gives "plan.txt.dxf". Letter case does not
// matter for recognition, and a name that already fits keeps its spelling, as "a.OvD" does. A dot
// in a folder name is no extension, and a trailing dot counts as a missing one.
TEST(FixSaveExtensionTest, TheKindsExtensionReplacesOnlyANativeOrMissingOne) {
    struct Case {
        const char* name;
        // Kinds 0 and 9 in the table name no format, and for them the name comes back untouched.
        int kind;
        const char* fixed;
    } cases[] = {
        {"plan", kSaveDxf, "plan.dxf"},
        {"plan.ovd", kSaveDxf, "plan.dxf"},
        {"plan.OVD", kSaveDxf, "plan.dxf"},
        {"plan.txt", kSaveDxf, "plan.txt.dxf"},
        {"shot.jpg", kSaveJpeg, "shot.jpg"},
        {"shot.JPEG", kSaveJpeg, "shot.JPEG"},
        {"shot", kSaveJpeg, "shot.jpeg"},
        {"a", kSaveNative092, "a.ovd"},
        {"a.OvD", kSaveNative09, "a.OvD"},
        {"/tmp/v1.2/plan", kSavePng, "/tmp/v1.2/plan.png"},
        {"dir.d/plan.", kSaveSvg, "dir.d/plan.svg"},
        {"x", 0, "x"},
        {"x", 9, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixSaveExtension(c.name, c.kind), c.fixed) << c.name << " " << c.kind;
}

TEST_F(CCadDocTest, SaveAsNativeSetsThePathAndKindAndSaveThenWritesWithoutTheDialog) {
    CCadDoc doc;
    AddLine(doc, 0);
    doc.SetModifiedFlag();
    saveName = folder.File("a");
    saveKind = kSaveNative092;
    ASSERT_TRUE(doc.OnFileSaveAs());
    // The dialog opens with the document's own kind preselected, which is 3 for a document not
    // saved before.
    EXPECT_EQ(lastRequest.filterIndex, 3);
    ASSERT_EQ(lastRequest.filters.size(), 8u);
    // The list counts from 0, so this is its sixth entry.
    EXPECT_EQ(lastRequest.filters[5].description, "JPEG Format(*.jpeg)");
    // The dialog gave "a" without an extension; the path kept by the document is the completed
    // one.
    EXPECT_EQ(doc.PathName(), folder.File("a.ovd"));
    EXPECT_EQ(doc.SaveKind(), 3);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(boxes, std::vector<std::string>{"File successfully saved"});
    std::vector<std::uint8_t> first = Bytes(folder.File("a.ovd"));
    EXPECT_FALSE(first.empty());

    AddLine(doc, 10);
    ASSERT_TRUE(doc.OnFileSave());
    // The count stays at the one dialog of the first save, so the second save took the remembered
    // path and kind. The larger file below shows that it really wrote.
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_GT(Bytes(folder.File("a.ovd")).size(), first.size());
}

TEST_F(CCadDocTest, NativeKindsWriteTheSameBytesAlsoUnderACommaLocale) {
    CCadDoc doc;
    // A coordinate with a fraction is needed here: a whole number would have no decimal sign for
    // the locale to change.
    AddLine(doc, 0.5);
    std::vector<std::uint8_t> written[3];
    for (int kind = 1; kind <= 3; ++kind) {
        std::string error;
        std::string path = folder.File("k" + std::to_string(kind) + ".ovd");
        ASSERT_TRUE(doc.Save(kind, path, error)) << error;
        // Kinds run from 1 to 3 and the array from 0 to 2.
        written[kind - 1] = Bytes(path);
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(written[1], written[2]);
    // The text is copied at once because a later setlocale call may overwrite the string that the
    // returned pointer refers to.
    std::string old = std::setlocale(LC_ALL, nullptr);
    // Either locale writes a decimal comma. If the system has neither, this part is passed over
    // and the test rests on the comparison of the three kinds.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        std::string error;
        ASSERT_TRUE(doc.Save(3, folder.File("comma.ovd"), error)) << error;
        EXPECT_EQ(Bytes(folder.File("comma.ovd")), written[2]);
    }
    // The locale belongs to the whole process, so it must be put back for the tests that follow.
    std::setlocale(LC_ALL, old.c_str());
}

// With no saveName set, the fixture's dialog answers as if the user had cancelled; no message may
// follow.
TEST_F(CCadDocTest, CancelledDialogSavesNothing) {
    CCadDoc doc;
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(doc.PathName().empty());
}

TEST_F(CCadDocTest, OpenReplacesTheDrawingKeepsTheClipboardAndSetsThePath) {
    std::string path = folder.File("two.ovd");
    {
        CCadDoc source;
        AddLine(source, 0);
        AddLine(source, 5);
        std::string error;
        ASSERT_TRUE(source.Save(3, path, error)) << error;
    }
    CCadDoc doc;
    AddLine(doc, 1);
    // The clipboard lives in the drawing object, so an open that replaced more than the figures
    // would lose this entry.
    doc.Drawing()->m_clipboard.push_back(std::make_unique<CLine>(CVector(0, 0, 0), CVector(1, 1, 0)));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Two figures come from the file; the line added before the open is gone, or there would be
    // three.
    EXPECT_EQ(doc.Drawing()->GetFigureCount(), 2);
    EXPECT_EQ(doc.Drawing()->m_clipboard.size(), 1u);
    EXPECT_EQ(doc.PathName(), path);
    EXPECT_EQ(doc.Title(), "two.ovd");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CCadDocTest, OpenAndNewRefillTheLayerList) {
    std::string path = folder.File("layers.ovd");
    {
        CCadDoc source;
        // The file then holds two layers, "Walls" and the "Normal" that a drawing starts with.
        source.Drawing()->UseLayer("Walls");
        AddLine(source, 0);
        std::string error;
        ASSERT_TRUE(source.Save(3, path, error)) << error;
    }
    FakeLayerList list; // outlives the document, which points at it
    CCadDoc doc;
    doc.Drawing()->FillLayerList(&list);
    ASSERT_EQ(list.rows.size(), 1u);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(list.rows.size(), 2u);
    // The order of the two rows is left open; just the presence of "Walls" counts.
    EXPECT_TRUE(list.rows[0].first == "Walls" || list.rows[1].first == "Walls");
    // The drawing must still point at the same list, or later layer changes would no longer reach
    // it.
    EXPECT_EQ(doc.Drawing()->m_layerList, &list);
    // New leaves the one layer "Normal", and so does the list.
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].first, "Normal");
}

TEST_F(CCadDocTest, FailedOpensShowOneMessageAndChangeNothing) {
    std::string good = folder.File("good.ovd");
    {
        CCadDoc source;
        AddLine(source, 0);
        std::string error;
        ASSERT_TRUE(source.Save(3, good, error)) << error;
    }
    std::vector<std::uint8_t> bytes = Bytes(good);
    std::string truncated = folder.File("cut.ovd");
    {
        std::ofstream out(truncated, std::ios::binary);
        // Half of the bytes gives a file that begins like a good one and ends too early.
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));
    }
    std::string dxf = folder.File("plan.dxf");
    {
        std::ofstream out(dxf);
        // This is a well-formed but empty DXF file, so it is refused for its format and not for
        // damage.
        out << "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    }
    std::string pipe = folder.File("pipe.ovd");
    // Opening a named pipe for reading normally waits for a writer, and there is none here. An
    // open that did not look at the file type first could hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("dir.ovd"));

    CCadDoc doc;
    AddLine(doc, 7);
    doc.SetModifiedFlag();
    // The pointer is kept to show that a failed open leaves the same drawing object in place, not
    // an equal copy.
    CDraw* drawing = doc.Drawing();
    for (const std::string& path :
         {truncated, dxf, pipe, folder.File("dir.ovd"), folder.File("missing.ovd")}) {
        boxes.clear();
        EXPECT_FALSE(doc.OnOpenDocument(path)) << path;
        ASSERT_EQ(boxes.size(), 1u) << path;
        EXPECT_EQ(doc.Drawing(), drawing);
        EXPECT_EQ(drawing->GetFigureCount(), 1);
        EXPECT_TRUE(doc.PathName().empty());
        EXPECT_TRUE(doc.IsModified());
    }
    boxes.clear();
    doc.OnOpenDocument(dxf);
    // The message has to give the reason, so a plain failure text would not do for a file of
    // another format.
    EXPECT_NE(boxes.at(0).find("is not an OrvoCAD drawing"), std::string::npos) << boxes.at(0);
}

// Yes saves first (a failed or cancelled save stops), No discards, Cancel stops.
TEST_F(CCadDocTest, NewOfAModifiedDrawingAsksYesNoCancel) {
    // Each row gives the answer to the question, whether the save dialog is then answered or
    // cancelled, and the two expected results.
    struct Case {
        int answer;
        bool saveAnswered;
        bool cleared;
        bool fileWritten;
    } cases[] = {
        {kAnswerYes, true, true, true},
        {kAnswerYes, false, false, false},
        {kAnswerNo, false, true, false},
        {kAnswerCancel, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        CCadDoc doc;
        AddLine(doc, 0);
        doc.SetModifiedFlag();
        boxes.clear();
        answers = {c.answer};
        // A name of its own for each row, "p0" to "p3", keeps a file written by an earlier row
        // from satisfying the check for a later one.
        std::string name = folder.File("p" + std::to_string(n++));
        // An empty name stands for a cancelled save dialog. In the second row the user says Yes
        // and then cancels, so the drawing must stay.
        saveName = c.saveAnswered ? name : std::string();
        saveKind = 3;
        EXPECT_EQ(doc.OnFileNew(), c.cleared) << n;
        ASSERT_FALSE(boxes.empty());
        // Only the first box is compared, because a save that follows can add its own message.
        EXPECT_EQ(boxes[0], "Save changes to Untitled?");
        EXPECT_EQ(doc.Drawing()->GetFigureCount(), c.cleared ? 0 : 1) << n;
        EXPECT_EQ(std::filesystem::exists(name + ".ovd"), c.fileWritten) << n;
        if (c.cleared) {
            EXPECT_FALSE(doc.IsModified());
            EXPECT_TRUE(doc.PathName().empty());
        }
    }
}

TEST_F(CCadDocTest, FailedSaveKeepsTheOldFileAndThePath) {
    // Root is not bound by the folder's permission bits, so the save would succeed and the test
    // would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    std::string path = folder.File("keep.ovd");
    CCadDoc doc;
    AddLine(doc, 0);
    saveName = path;
    ASSERT_TRUE(doc.OnFileSaveAs());
    std::vector<std::uint8_t> old = Bytes(path);
    // The folder refuses new entries: the temporary file cannot be made.
    ::chmod(folder.Path().c_str(), 0500);
    AddLine(doc, 5);
    boxes.clear();
    // The result is stored first so that the folder's write permission is back before an assertion
    // can end the test; otherwise the folder could not be cleared.
    bool saved = doc.OnFileSave();
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_FALSE(saved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0], "File successfully saved");
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(doc.PathName(), path);
}

TEST_F(CCadDocTest, ExitClosesTheMainWindowThroughItsCloseBox) {
    CCadDoc doc;
    int closes = 0;
    // With no close function set yet, this call must simply do nothing. The count of 1 after the
    // second call shows that it was not remembered either.
    doc.OnFileExit();
    doc.SetCloseMainWindow([&] { ++closes; });
    doc.OnFileExit();
    EXPECT_EQ(closes, 1);
    // The same through the command.
    EXPECT_TRUE(Commands().Run(kIdAppExit));
    EXPECT_EQ(closes, 2);
}

TEST_F(CCadDocTest, NewEmptiesTheSameDrawingWithThePageShownInAnOrdinaryRun) {
    CCadDoc doc;
    CDraw* drawing = doc.Drawing();
    AddLine(doc, 0);
    drawing->m_selection = {drawing->GetFigure(0)};
    drawing->CopySelectionToClipboard();
    // The flag is set to the opposite of what New should leave, so the check below cannot pass by
    // accident.
    drawing->m_pageSetup.showPage = !IsInteractiveRun();
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.Drawing(), drawing);
    EXPECT_EQ(drawing->GetFigureCount(), 0);
    EXPECT_EQ(drawing->GetSelectedCount(), 0);
    EXPECT_TRUE(drawing->m_undoNames.empty());
    // The copied line survives, so it can be pasted into the new drawing, while figures, selection
    // and undo steps are gone.
    EXPECT_EQ(drawing->m_clipboard.size(), 1u);
    EXPECT_EQ(drawing->m_pageSetup.showPage, IsInteractiveRun());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Title(), "Untitled");
}

TEST_F(CCadDocTest, PngAndJpegExportsKeepTheDocumentsFileAndKind) {
    CCadDoc doc;
    AddLine(doc, 0);
    doc.SetModifiedFlag();
    // An export is a copy on the side: the path stays empty, the kind stays 3 and the drawing
    // still counts as modified, so a later save does not go to the picture.
    for (int kind : {kSavePng, kSaveJpeg}) {
        boxes.clear();
        saveName = folder.File("shot");
        saveKind = kind;
        ASSERT_TRUE(doc.OnFileSaveAs()) << kind;
        const std::string name = folder.File(kind == kSavePng ? "shot.png" : "shot.jpeg");
        EXPECT_EQ(boxes, std::vector<std::string>{"Exported to " + name});
        EXPECT_FALSE(Bytes(name).empty());
        EXPECT_TRUE(doc.PathName().empty());
        EXPECT_EQ(doc.SaveKind(), 3);
        EXPECT_TRUE(doc.IsModified());
    }
    // An empty drawing has nothing to export: one message, no file.
    CCadDoc empty;
    boxes.clear();
    saveName = folder.File("blank");
    saveKind = kSavePng;
    EXPECT_FALSE(empty.OnFileSaveAs());
    EXPECT_EQ(boxes, std::vector<std::string>{"There is nothing to draw."});
    EXPECT_FALSE(std::filesystem::exists(folder.File("blank.png")));
}

// A save that fails at any step of the atomic write leaves the old file,
// the document's path and its modified mark as they were.
TEST_F(CCadDocTest, InjectedWriteFsyncAndRenameFailuresKeepTheOldFile) {
    std::string path = folder.File("keep.ovd");
    CCadDoc doc;
    AddLine(doc, 0);
    saveName = path;
    ASSERT_TRUE(doc.OnFileSaveAs());
    const std::vector<std::uint8_t> old = Bytes(path);
    AddLine(doc, 5);
    // Adding a figure after a save is enough to mark the document modified, which the failing
    // saves below must leave so.
    ASSERT_TRUE(doc.IsModified());
    for (int step = 0; step < 3; ++step) {
        // The replaced calls are shared by the whole process. Steps 0, 1 and 2 fail the write, the
        // fsync and the rename in turn.
        ActiveWriteCalls() = CallsFailingAt(step);
        boxes.clear();
        EXPECT_FALSE(doc.OnFileSave()) << step;
        ASSERT_EQ(boxes.size(), 1u) << step;
        EXPECT_NE(boxes[0], "File successfully saved") << step;
        EXPECT_EQ(Bytes(path), old) << step;
        EXPECT_EQ(doc.PathName(), path);
        EXPECT_TRUE(doc.IsModified());
        // The folder should hold the saved file and, if the fixture has made one, the "profile"
        // entry. So 1 or 2 entries are right, and a leftover temporary file adds one more.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}),
                  std::ptrdiff_t(std::filesystem::exists(folder.File("profile")) ? 2 : 1))
            << "a temporary file was left behind at step " << step;
    }
    // With the real calls back, the same document saves at once, so the three failures left
    // nothing behind that blocks it.
    ResetAtomicWriteCalls();
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_GT(Bytes(path).size(), old.size());
}

// A save and an open leave their timing sums in the performance log.
TEST_F(CCadDocTest, SaveAndOpenWriteTheirTimingSums) {
    // The log is on into the test's file for the length of the scope.
    struct PerfLogOn {
        // The variable is changed before the log is reset, here and in the destructor, so that the
        // log starts again under the new setting.
        explicit PerfLogOn(const std::string& path) {
            ::setenv("ORVOCAD_PERF_LOG", path.c_str(), 1);
            ResetPerfLog();
        }
        ~PerfLogOn() {
            ::unsetenv("ORVOCAD_PERF_LOG");
            ResetPerfLog();
        }
    };
    const std::string log = folder.File("perf.log");
    {
        // This is declared before the document and so destroyed after it. The log is reset at the
        // end of the scope, before the file is read below.
        PerfLogOn on(log);
        CCadDoc doc;
        AddLine(doc, 0);
        std::string error;
        ASSERT_TRUE(doc.Save(3, folder.File("timed.ovd"), error)) << error;
        ASSERT_TRUE(doc.OnOpenDocument(folder.File("timed.ovd")));
    }
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The space at the end of each name matters: without it "sum=view.save" would also be found
    // inside "sum=view.save.objects".
    for (const char* sum : {"sum=view.save ", "sum=view.save.objects ", "sum=view.save.write ", "sum=view.open "})
        EXPECT_NE(text.find(sum), std::string::npos) << sum << " in:\n" << text;
}
