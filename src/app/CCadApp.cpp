#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "ui/CModernSwatches.h"
#include "app/CSplashWnd.h"
#include "selftest/StartSequence.h"
#include "app/CTipDlg.h"
#include "app/automation/AutomationBus.h"
#include "app/PageCommands.h"
#include "app/print_backend.h"
#include "app/dialog_answer_widgets.h"
#include "app/message_box_dialog.h"
#include "app/font_face_dialog.h"
#include "app/open_file_dialog.h"
#include "dialogs/CDlgCap.h"
#include "dialogs/COBJEdit.h"
#include "dialogs/CSmoothD.h"
#include "dialogs/CCalligraphyDlg.h"
#include "dialogs/CDimValueDlg.h"
#include "dialogs/CChamfD.h"
#include "dialogs/ColourChips.h"
#include "dialogs/CDistanceDlg.h"
#include "dialogs/CFontDlg.h"
#include "dialogs/CPinNameDlg.h"
#include "dialogs/CThickD.h"
#include "dialogs/CopyDialogs.h"
#include "dialogs/CTextDi.h"
#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "ui/CLibdialog.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/camera/CCAM.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/https.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "render3d/CRender.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <clocale>
#include <filesystem>

namespace {
constexpr int kImportDxfEntry = 2; // the view's import kind of DXF files
constexpr int kImportSvgEntry = 4; // and of SVG files

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The profile: key "OrrvoCAD", below it the application's name.
QSettings Profile() {
    return QSettings(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD"));
}
} // namespace

StartupCommand ParseStartupCommand(const std::vector<std::string>& args, const std::string& folder) {
    StartupCommand command;
    if (!args.empty()) {
        const std::string& last = args.back();
        if (last.size() > 1 && (last[0] == '-' || last[0] == '/')) {
            std::string rest = Lower(last.substr(1));
            if (rest == "unregserver" || rest == "regserver") {
                command.endNow = true;
                return command;
            }
        }
    }
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] == '-')
            continue; // options
        std::filesystem::path path(arg);
        if (path.is_relative())
            path = std::filesystem::path(folder) / path;
        command.file = path.lexically_normal().string();
        break;
    }
    return command;
}

StartupFileKind StartupFileKindOf(const std::string& path) {
    std::string ext = Lower(std::filesystem::path(path).extension().string());
    if (ext == ".svg")
        return StartupFileKind::Svg;
    if (ext == ".dxf")
        return StartupFileKind::Dxf;
    return StartupFileKind::Native;
}

void AddRecentFile(const std::string& path) {
    std::vector<std::string> files = RecentFiles();
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > std::size_t(kRecentFileCount))
        files.resize(kRecentFileCount);
    QSettings profile = Profile();
    profile.beginGroup(QStringLiteral("Recent File List"));
    profile.remove(QString());
    for (std::size_t i = 0; i < files.size(); ++i)
        profile.setValue(QStringLiteral("File%1").arg(i + 1), QString::fromStdString(files[i]));
    profile.endGroup();
}

std::string RecentFileLabel(int index, const std::string& path) {
    // The file's name, its "&" doubled so that it shows rather than marks a key.
    std::string name;
    for (char c : Utf8ToCp1252(std::filesystem::path(path).filename().string())) {
        name += c;
        if (c == '&') name += '&';
    }
    return "&" + std::to_string(index + 1) + " " + name;
}

std::vector<std::string> RecentFiles() {
    QSettings profile = Profile();
    std::vector<std::string> files;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString file = profile.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!file.isEmpty())
            files.push_back(file.toStdString());
    }
    return files;
}

CCadApp::CCadApp() : m_automation(std::make_unique<AutomationBus>()) {}

CCadApp::~CCadApp() {
    // No call from the bus may reach the frame while it goes.
    m_automation->Stop();
    Commands().RemoveOwner(this);
    m_pageCommands.reset();
    // The frame holds the view, which the document points at.
    if (m_doc) {
        m_doc->SetView(nullptr);
        m_doc->SetDrawingAdopted(nullptr);
    }
    m_frame.reset();
    m_doc.reset();
}

bool CCadApp::InitInstance(const std::vector<std::string>& args) {
    // Numbers in files and protocols never depend on the locale (they go
    // through the platform's formatter); messages may.
    std::setlocale(LC_ALL, "");
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    StartupCommand command = ParseStartupCommand(args, folder);
    if (command.endNow)
        return false; // no services to register or unregister here

    // The printer the application starts with, and the print dialogs.
    InstallPrintBackend();
    m_doc = std::make_unique<CCadDoc>();
    m_doc->OnNewDocument();
    m_frame = std::make_unique<CMainFrame>();
    m_view = new CCadView;
    m_frame->setCentralWidget(m_view);
    m_doc->SetView(m_view);
    m_frame->SetDocument(m_doc.get());
    m_frame->SetView(m_view);
    m_doc->Drawing()->FillLayerList(&m_frame->LayerList());
    CMainFrame* frame = m_frame.get();
    m_doc->SetCloseMainWindow([frame] { frame->close(); });
    m_doc->SetTitleChanged([frame](const std::string& title) { frame->ShowDocumentTitle(title); });
    frame->ShowDocumentTitle(m_doc->Title());
    CCadDoc* doc = m_doc.get();
    m_frame->SetCloseGuard([doc] { return doc->SaveModified(); });
    m_frame->SetFileDropHandler([this](const std::string& path) { OpenDroppedFile(path); });
    // The view shows the document's drawing, whichever New or Open made.
    m_view->SetDrawingSource([doc] { return doc->Drawing(); });
    m_view->SetCommandParserSource([doc] { return &doc->Parser(); });
    m_view->SetModifiedHook([doc] { doc->SetModifiedFlag(true); });
    m_view->SetStepPromptSink([frame](const std::string& prompt) { frame->OnSetMessageString(0, &prompt); });
    m_view->SetTexturesChangedHook([frame] {
        if (CModernSwatches* strip = frame->Swatches()) strip->ReloadTextures();
    });
    m_view->SetThicknessAsker([frame](bool showExtrusion, CCadView::ThicknessAnswer& answer) {
        CThickD dialog(frame, showExtrusion);
        if (dialog.exec() != QDialog::Accepted) return false;
        answer.thickness = dialog.Thickness();
        answer.top = dialog.Top();
        answer.bottom = dialog.Bottom();
        answer.length = dialog.ExtrusionLength();
        return true;
    });
    m_view->SetCapAsker([frame](CCadView::CapAnswer& answer) {
        CDlgCap dialog(frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        answer.top = dialog.Top();
        answer.bottom = dialog.Bottom();
        answer.grid = dialog.Method() == 1;
        return true;
    });
    m_view->SetSmoothAsker([frame](const CCadView::SmoothCheck& check, CCadView::SmoothAnswer& answer) {
        CSmoothD dialog(frame, check);
        if (dialog.exec() != QDialog::Accepted) return false;
        answer.u = dialog.U();
        answer.v = dialog.V();
        answer.w = dialog.W();
        return true;
    });
    m_view->SetCopyDialogs(MakeCopyDialogAskers(frame));
    m_view->SetCornerLengthAsker([frame](int& length) {
        CChamfD dialog(length, frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        length = dialog.Length();
        return true;
    });
    // With the colour strip, the fill tool fills with its current fill colour.
    m_view->SetFillColourSource([frame](COLORREF& colour) {
        if (frame->Swatches() == nullptr) return false;
        colour = CurrentFillColour();
        return true;
    });
    m_view->SetPinNameAsker([frame](std::string& name) {
        CPinNameDlg dialog(name, frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        name = dialog.Name();
        return true;
    });
    m_view->SetFontAsker([frame](CharFormat& format, LOGFONT& font, COLORREF& colour) {
        CFontDlg dialog(format, frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        format = dialog.GetCharFormat();
        font = dialog.GetCurrentFont();
        colour = dialog.GetColor();
        return true;
    });
    m_view->SetDistanceAsker([frame](double& distance) {
        CDistanceDlg dialog(distance, frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        distance = dialog.Distance();
        return true;
    });
    m_view->SetDimValueAsker([frame](double& value) {
        CDimValueDlg dialog(value, frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        value = dialog.Value();
        return true;
    });
    m_view->SetContextMenuShower([frame](unsigned menuId, bool addLibrary, const QPoint& screen) {
        frame->ShowContextMenu(menuId, addLibrary, screen);
    });
    m_view->SetPropertiesAsker([frame](CCadView::PropertiesQuestion& question) {
        COBJEdit dialog(frame);
        dialog.SetValues(question.author, question.description, question.name, question.cost);
        dialog.SetTarget(question.drawing, question.figure);
        if (dialog.exec() != QDialog::Accepted) return false;
        question.author = dialog.Author();
        question.description = dialog.Description();
        question.name = dialog.Name();
        question.cost = dialog.Cost();
        return true;
    });
    m_view->SetPenSettingsAsker([frame](CalligraphyPen& pen) {
        CCalligraphyDlg dialog(pen, frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.GetPen(pen);
        return true;
    });
    RegisterCommands();
    m_pageCommands = std::make_unique<CPageCommands>(frame, m_view, m_doc.get());
    // The bars observe the view and the drawing, also one read later.
    m_frame->AttachObservers(m_doc->Drawing());
    m_doc->SetDrawingAdopted([this, frame](CDraw* drawing) {
        frame->AttachDrawingObservers(drawing);
        // The light and camera dialogs tell the new drawing from now on.
        if (m_pageCommands) m_pageCommands->ObserveDrawing();
    });
    // A self-test run starts from the view's first initial update.
    m_view->SetStartHook([this] { RunStartSequence({m_view, m_doc.get(), m_frame.get()}); });
    m_view->OnInitialUpdate();
    // The library tree lists every library, also while its bar is hidden.
    {
        auto dc = m_view->GetPreparedDC();
        FillLibraryTreeFromFolders(*m_doc->Drawing(), m_frame->LibraryBar()->Tree(), dc.get());
    }
    if (!command.file.empty())
        LoadStartupFile(command.file);
    // Scripts and other programs reach the drawing over the session bus,
    // when there is one; without one nothing is said.
    m_automation->Start(m_frame.get());
    return true;
}

void CCadApp::RegisterCommands() {
    CommandRegistry& commands = Commands();
    CCadDoc* doc = m_doc.get();
    commands.AddHandler(CommandLevel::Application, kIdFileNew, [doc] { doc->OnFileNew(); }, this);
    commands.AddHandler(CommandLevel::Application, kIdFileOpen, [doc] { doc->OnFileOpen(); }, this);
    CMainFrame* frame = m_frame.get();
    commands.AddHandler(CommandLevel::Application, kIdTipOfTheDay, [frame] {
        CTipDlg tips(frame);
        tips.exec();
    }, this);
    commands.AddHandler(CommandLevel::Application, kIdAppAbout, [frame] {
        CAboutDlg about(frame);
        about.exec();
    }, this);
    commands.AddHandler(
        CommandLevel::Application, kIdFileMruFirst, kIdFileMruLast,
        [this](unsigned id) {
            std::vector<std::string> files = RecentFiles();
            std::size_t index = id - kIdFileMruFirst;
            if (index < files.size())
                OpenDroppedFile(files[index]);
        },
        this);
    // Only the entries the list holds.
    commands.AddUpdateHandler(
        CommandLevel::Application, kIdFileMruFirst, kIdFileMruLast,
        [](CommandUpdate& ui) {
            const std::vector<std::string> files = RecentFiles();
            const std::size_t index = ui.Id() - kIdFileMruFirst;
            ui.Enable(index < files.size());
            if (index < files.size())
                ui.SetText(RecentFileLabel(int(index), files[index]));
            else if (index == 0)
                ui.SetText("Recent File");
        },
        this);
}

void CCadApp::LoadStartupFile(const std::string& path) {
    switch (StartupFileKindOf(path)) {
    case StartupFileKind::Svg: {
        // Into the fresh untitled drawing; the message tells what went wrong
        // or was left out.
        std::string message;
        if (!m_view->ImportFile(kImportSvgEntry, path, message)) ShowMessageBox(message);
        return;
    }
    case StartupFileKind::Dxf: {
        // Into the fresh untitled drawing; a file with an error keeps what
        // came before it.
        std::string error;
        if (!m_view->ImportFile(kImportDxfEntry, path, error)) ShowMessageBox(error);
        return;
    }
    case StartupFileKind::Native:
        // An unreadable file has shown its message; the drawing stays untitled.
        m_doc->OnOpenDocument(path);
        return;
    }
}

bool CCadApp::OpenDroppedFile(const std::string& path) {
    if (!m_doc->SaveModified())
        return false;
    return m_doc->OnOpenDocument(path);
}

int RunOrvoCad(int argc, char** argv, const std::function<void()>& shown) {
    HttpsStartUp(); // libcurl starts before any thread does
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrvoCAD"));
    QApplication::setOrganizationName(QStringLiteral("OrrvoCAD"));
    // The desktop ties the windows to the menu entry orvocad.desktop and its
    // icon (installed under share/icons; none in the build tree).
    QGuiApplication::setDesktopFileName(QStringLiteral("orvocad"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvocad")));
    GetRenderer(); // the software renderer registers with the meshes
    InstallMessageBoxDialog();
    InstallOpenFileDialog();
    InstallTextDialog();
    InstallFontFaceDialog();
    InstallDialogAnswerFinder();
    CSplashWnd::SetSplashEnabled(true);
    ProcessCamera(); // the surface shading reads its eye
    RegisterFigureTypes();
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1))
        args.push_back(arg.toStdString());
    CCadApp cad;
    if (!cad.InitInstance(args))
        return 0;
    cad.MainFrame()->showMaximized();
    if (shown) QTimer::singleShot(0, &app, shown);
    return app.exec();
}
