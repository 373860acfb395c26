#include "support/dxf_check.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <cstdlib>

namespace {

QString ToolScript(const char* name) {
    // CTest runs the tests in tests/; the variable names the data folder for
    // runs from elsewhere.
    const char* data = std::getenv("ORVOCAD_TEST_DATA");
    return QString::fromUtf8(data != nullptr ? data : "data") + QStringLiteral("/../tools/") + QString::fromUtf8(name);
}

// Runs python3 with the arguments; false when it could not be started or did
// not end within a minute.
bool RunPython(const QStringList& arguments, QByteArray& output, int& status) {
    // Debian's python3, whose ezdxf the set-up installs, before any other on the path.
    QProcess process;
    process.setProgram(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                          : QStringLiteral("python3"));
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted(10000)) return false;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    output = process.readAllStandardOutput();
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

} // namespace

bool DxfCheckerAvailable() {
    static const bool available = [] {
        QByteArray output;
        int status = -1;
        return RunPython({QStringLiteral("-c"), QStringLiteral("import ezdxf")}, output, status) && status == 0;
    }();
    return available;
}

DxfCheck RunDxfCheck(const std::string& path) {
    DxfCheck check;
    QByteArray output;
    int status = -1;
    if (!RunPython({ToolScript("dxf_check.py"), QString::fromStdString(path)}, output, status)) return check;
    check.output = output.toStdString();
    const QJsonDocument document = QJsonDocument::fromJson(output);
    check.result = document.object();
    check.ran = status == 0 && document.isObject();
    return check;
}

bool RunEzdxfScript(const std::string& code, const std::string& path) {
    QByteArray output;
    int status = -1;
    const QString script = QStringLiteral("import sys, ezdxf\n") + QString::fromStdString(code);
    return RunPython({QStringLiteral("-c"), script, QString::fromStdString(path)}, output, status) && status == 0;
}

bool WriteDxfFixtures(const std::string& folder) {
    QByteArray output;
    int status = -1;
    return RunPython({ToolScript("dxf_fixtures.py"), QString::fromStdString(folder)}, output, status) && status == 0;
}
