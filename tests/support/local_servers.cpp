/*
 * Runs openssl to make short-lived key and certificate files, then starts a Python server whose
 * first output line gives its port. The server gets the certificate and key as file paths, so the
 * TestCertificates object must still exist when the server starts. Failures throw nothing: they
 * show as Ok() false or Port() 0, which a test has to check before it uses Url().
 */
#include "support/local_servers.h"

#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // False both when the program could not start and when 30 seconds pass; kill() then ends one
    // that hangs.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TestCertificates::TestCertificates() {
    if (!m_dir.Ok()) return;
    const auto f = [this](const char* name) { return Q(m_dir.File(name)); };
    const QString ext = f("ext.cnf");
    {
        // Clients compare these names with the host they connect to. Url() uses the bare address,
        // so the IP entry is needed as well as the DNS one.
        FILE* out = std::fopen(m_dir.File("ext.cnf").c_str(), "w");
        if (!out) return;
        std::fputs("subjectAltName=IP:127.0.0.1,DNS:localhost\n", out);
        std::fclose(out);
    }
    const QString o = QStringLiteral("openssl");
    // The order matters, and the first failure ends the chain: the last command signs server.csr
    // with ca.key, so both must exist by then. With -nodes the keys have no passphrase, so no
    // command stops to ask for one.
    m_ok = Run(o, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
                   "-keyout", f("ca.key"), "-out", f("ca.pem")}) &&
           Run(o, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Other CA",
                   "-keyout", f("other.key"), "-out", f("other.pem")}) &&
           Run(o, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", f("server.key"),
                   "-out", f("server.csr")}) &&
           Run(o, {"x509", "-req", "-in", f("server.csr"), "-CA", f("ca.pem"), "-CAkey", f("ca.key"),
                   "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", f("server.pem")});
}

TestServer::TestServer(const TestCertificates* tls) : m_process(std::make_unique<QProcess>()) {
    QStringList args{QStringLiteral(ORVOCAD_TEST_TOOLS "/https_test_server.py")};
    if (tls) {
        if (!tls->Ok()) return;
        args << "--cert" << Q(tls->CertFile()) << "--key" << Q(tls->KeyFile());
        m_secure = true;
    }
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QStringLiteral("python3"), args);
    if (!m_process->waitForStarted(10000)) return;
    // At most 100 waits of 100 ms, about 10 seconds. canReadLine() needs the whole line, so the
    // first digits of a port are never taken for all of it.
    for (int i = 0; i < 100 && !m_process->canReadLine(); ++i) m_process->waitForReadyRead(100);
    if (!m_process->canReadLine()) return;
    m_port = m_process->readLine().trimmed().toInt();
}

TestServer::~TestServer() {
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

std::string TestServer::Url(const std::string& path) const {
    return std::string(m_secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

int ClosedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 9;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 9;
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname reads
    // back; 9 is returned when a step fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}
