/*
 * Writes a bus configuration into the temporary folder, starts dbus-daemon on it and reads the
 * address that the daemon prints. Each early return leaves a reason in Why() and the address
 * empty. The destructor stops the daemon before the folder member removes the files and the
 * socket.
 */
#include "support/private_bus.h"

#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <fstream>
#include <sys/prctl.h>

PrivateSessionBus::PrivateSessionBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_why = "dbus-daemon is not installed";
        return;
    }
    if (!m_folder.Ok()) {
        m_why = "no temporary folder";
        return;
    }
    const std::string config = m_folder.File("session.conf");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon reads it.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << m_folder.Path().string()
        << "</listen><auth>EXTERNAL</auth>"
           // As the desktop's session bus: many calls may wait for their answers.
           "<limit name=\"max_replies_per_connection\">50000</limit>"
           "<policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
    // The bus ends with the program that started it, however that ends.
    m_daemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With --nofork the daemon stays the direct child that QProcess can stop; --print-address=1
    // sends the address to standard output.
    m_daemon->start(daemon, {QStringLiteral("--config-file=") + QString::fromStdString(config),
                             QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon->waitForStarted(5000)) {
        m_why = "dbus-daemon did not start";
        m_daemon.reset();
        return;
    }
    QByteArray line;
    // The address may arrive in parts, so reading goes on until a newline, or until 5 seconds
    // bring nothing or the daemon ends.
    while (!line.contains('\n') && m_daemon->waitForReadyRead(5000))
        line += m_daemon->readAllStandardOutput();
    m_address = line.left(line.indexOf('\n')).trimmed().toStdString();
    if (m_address.empty())
        m_why = "dbus-daemon gave no address: " + m_daemon->readAllStandardError().toStdString();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (!m_daemon) return;
    // Asks first so that the daemon can shut down in order, and kills it only if it is still
    // running after 3 seconds.
    m_daemon->terminate();
    if (!m_daemon->waitForFinished(3000)) {
        m_daemon->kill();
        m_daemon->waitForFinished(3000);
    }
}
