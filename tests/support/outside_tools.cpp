/*
 * Looks programs up on the search path, runs them with a time limit and measures the drawn area of
 * an image. A failed run comes back as a ToolRun with ran false, not as an exception.
 */
#include "support/outside_tools.h"

#include <QProcess>
#include <QStandardPaths>
#include <map>

bool ToolAvailable(const QString& program) {
    static std::map<QString, bool> known;
    const auto found = known.find(program);
    if (found != known.end()) return found->second;
    const bool available = !QStandardPaths::findExecutable(program).isEmpty();
    // A missing program is remembered as well, so one installed during the run stays unavailable.
    known.emplace(program, available);
    return available;
}

ToolRun RunTool(const QString& program, const QStringList& arguments) {
    ToolRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash leaves ran false but still fills in the output; a nonzero exit code leaves ran true,
    // so callers check status too.
    run.ran = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.output = process.readAll().toStdString();
    return run;
}

QRect InkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return {};
    // Both corners are inside the box: ink in columns 3 to 5 gives a width of 3.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
