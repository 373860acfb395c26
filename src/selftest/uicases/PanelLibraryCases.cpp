// The panel cases of keys and libraries: the main window's Ctrl+Y and Ctrl+A,
// Edit > Select All, a block of a listed library placed from the side panel,
// and a library file as a browser names a second download, added through
// the panel into the user library folder and placed at its size.
#include "selftest/uicases/PanelCases.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/lines/CRectangle.h"
#include "platform/app_folders.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kUserLibraryVariable = "ORVOCAD_USER_LIBRARY_DIR";
constexpr const char* kMyDoors = "my doors";
constexpr const char* kDoor = "DOOR 900";

CPoint ViewCentre(const Ctx& ctx) {
    const QWidget* client = ctx.view->viewport();
    return CPoint(client->width() / 2, client->height() / 2);
}

bool Listed(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A new file with the bytes, made only when nothing (not even a link) has
// that name; false otherwise or when the write fails.
bool CreateExclusively(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return ::close(fd) == 0 && done == size;
}

bool RegularFileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The library tree told, when the body leaves, that the imported library's
// file is gone with the private folder (it shows the user's own copy, if any).
struct ForgetImportedLibrary {
    CDraw* drawing = nullptr;
    bool imported = false;
    ~ForgetImportedLibrary() {
        if (drawing && imported) drawing->RefreshLocalBlocks(LibraryFilePath(kMyDoors));
    }
};
} // namespace

std::vector<KeyEntry> FrameKeys(CMainFrame* frame) {
    std::vector<KeyEntry> keys;
    if (!frame) return keys;
    CommandActions& actions = frame->Actions();
    for (unsigned id : actions.Ids()) {
        const QAction* action = actions.Action(id);
        if (!action) continue;
        for (const QKeySequence& sequence : action->shortcuts()) {
            if (sequence.count() != 1) continue;
            const QKeyCombination combination = sequence[0];
            const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
            KeyEntry entry;
            entry.flags = (modifiers & Qt::ShiftModifier ? kKeyShift : 0u) |
                          (modifiers & Qt::ControlModifier ? kKeyControl : 0u) |
                          (modifiers & Qt::AltModifier ? kKeyAlt : 0u);
            entry.key = int(combination.key());
            entry.command = id;
            keys.push_back(entry);
        }
    }
    return keys;
}

bool HasControlOnlyKey(const std::vector<KeyEntry>& keys, int key, unsigned command) {
    return std::any_of(keys.begin(), keys.end(), [&](const KeyEntry& e) {
        return (e.flags & (kKeyControl | kKeyShift | kKeyAlt)) == kKeyControl && e.key == key && e.command == command;
    });
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* previous = std::getenv(name)) m_previous = std::string(previous);
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    if (m_previous)
        ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

void ControlKeysCase(Ctx& ctx, const Shape&) {
    const std::vector<KeyEntry> keys = FrameKeys(ctx.frame);
    if (!HasControlOnlyKey(keys, 'Y', kIdEditRedo)) ctx.fail("no Ctrl+Y for Redo; ");
    if (!HasControlOnlyKey(keys, 'A', kIdEditSelectAll)) ctx.fail("no Ctrl+A for Select All; ");
}

void SelectAllCase(Ctx& ctx, const Shape&) {
    ctx.addLine(-200, 0, -50, 0);
    ctx.addLine(50, 0, 200, 0);
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(-100, 100), MakeVector(100, 200));
    ctx.add(box, true);
    ctx.deselect();
    if (!ctx.command(kIdEditSelectAll, "Select All")) return;
    const int selected = ctx.drawing->GetSelectedCount();
    if (selected != 3) ctx.fail(Format("%d selected, want 3", selected));
    ctx.deselect();
}

void PanelLibraryCase(Ctx& ctx, const Shape&) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    const std::vector<std::string> names = panel->GetLibraryNames();
    if (names.empty()) {
        ctx.fail("no libraries listed");
        return;
    }
    std::string library, item;
    for (const std::string& name : names) {
        const std::vector<std::string> items = panel->GetLibraryItems(name);
        if (items.empty()) continue;
        library = name;
        item = items.front();
        break;
    }
    if (library.empty()) {
        ctx.fail("no blocks in any library: " + JoinList(names));
        return;
    }
    ctx.log("library " + library + ": " + item);
    const int before = ctx.count();
    if (panel->DropLibraryItem(library, item, ViewCentre(ctx))) {
        if (ctx.count() - before != 1) ctx.fail(Format("%d new figures, want 1", ctx.count() - before));
        ctx.command(kIdEditDelete, "Edit > Delete");
        ctx.deselect();
    } else {
        ctx.fail("'" + item + "' from '" + library + "' was not placed");
    }
}

void LibraryImportCase(Ctx& ctx, const Shape& shape) {
    (void)shape;
    LibraryImportFrom(ctx, ProgramFolder() + "/Library/doors_windows.ovd");
}

void LibraryImportFrom(Ctx& ctx, const std::string& sourceLibrary) {
    CModernPanel* panel = PanelOrFail(ctx);
    if (!panel) return;
    ForgetImportedLibrary forget{ctx.drawing};
    // A private folder (0700) of this run, removed with what is inside when
    // the body leaves; nothing in it was there before.
    QTemporaryDir folder;
    const std::string test = folder.isValid() ? QFile::encodeName(folder.path()).toStdString() : std::string();
    struct stat info {};
    if (test.empty() || ::lstat(test.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & 0077) != 0) {
        ctx.fail("no private folder for the test");
        return;
    }
    const std::string user = test + "/user";
    const std::string expected = user + "/" + kMyDoors + ".ovd";
    const std::string download = test + "/my doors (1).ovd";
    const std::string notes = test + "/notes.ovd";
    const ScopedEnvironmentVariable variable(kUserLibraryVariable, user);

    std::vector<std::uint8_t> bytes;
    std::string readError;
    if (!ReadWholeFile(sourceLibrary, bytes, readError) || !CreateExclusively(download, bytes.data(), bytes.size())) {
        ctx.fail("no Library\\doors_windows.ovd to copy (in " + ProgramFolder() + ")");
        return;
    }
    static const char kNotALibrary[] = "hello, not a library";
    CreateExclusively(notes, kNotALibrary, sizeof kNotALibrary - 1);

    std::string error;
    const std::string refused = panel->OpenLibraryFile(notes, error);
    if (!refused.empty()) {
        forget.imported = true;
        ctx.fail("a text file was taken as a library; ");
    } else {
        ctx.log("refused: " + error);
    }
    const std::string name = panel->OpenLibraryFile(download, error);
    forget.imported = forget.imported || !name.empty();
    if (name != kMyDoors) {
        ctx.fail("imported as '" + name + "': " + error);
        return;
    }
    if (!RegularFileExists(expected)) ctx.fail("not copied to the user folder; ");
    const std::string readFrom = LibraryFilePath(kMyDoors);
    if (QString::fromStdString(readFrom).compare(QString::fromStdString(expected), Qt::CaseInsensitive) != 0)
        ctx.fail("read from " + readFrom + "; ");
    std::vector<std::string> names = panel->GetLibraryNames();
    if (!Listed(names, kMyDoors)) {
        ctx.fail("not listed: " + JoinList(names));
        return;
    }
    const std::vector<std::string> items = panel->GetLibraryItems(kMyDoors);
    if (!Listed(items, kDoor)) {
        ctx.fail("its blocks: " + JoinList(items));
        return;
    }
    panel->OpenLibraryFile(download, error);
    names = panel->GetLibraryNames();
    if (std::count(names.begin(), names.end(), kMyDoors) != 1) ctx.fail("listed twice after adding it again; ");
    const int before = ctx.count();
    if (!panel->DropLibraryItem(kMyDoors, kDoor, ViewCentre(ctx))) {
        ctx.fail("DOOR 900 was not placed");
        return;
    }
    if (ctx.count() - before == 1) {
        const Box box = FigureBoxOf(ctx.figure(ctx.count() - 1));
        if (std::abs(box.width() - 900) > 2 || std::abs(box.height() - 900) > 2)
            ctx.fail("the door is " + BoxText(box));
        ctx.command(kIdEditDelete, "Edit > Delete");
        ctx.deselect();
    } else {
        ctx.fail(Format("%d new figures, want 1", ctx.count() - before));
    }
}
