#include "app/CCadApp.h"

#include "app/CMainFrame.h"
#include "app/message_box_dialog.h"
#include "app/open_file_dialog.h"
#include "figures/CCAM.h"
#include "figures/FigureFactory.h"
#include "render3d/CRender.h"

#include <QApplication>
#include <clocale>

int RunOrvoCad(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrvoCAD"));
    QApplication::setOrganizationName(QStringLiteral("OrvoCAD"));
    // Qt takes the C library's locale from the environment; file and protocol
    // numbers never depend on it (they go through the platform's Format).
    std::setlocale(LC_ALL, "");
    GetRenderer(); // the software renderer registers with the meshes
    InstallMessageBoxDialog();
    InstallOpenFileDialog();
    ProcessCamera(); // the surface shading reads its eye
    RegisterFigureTypes();
    CMainFrame frame;
    frame.showMaximized();
    return app.exec();
}
