#pragma once
// Test servers started as child processes on 127.0.0.1: a certificate
// authority and a server certificate made by openssl for the run, and the
// scripted server tests/tools/https_test_server.py over TLS or plain HTTP.

#include "support/temp_folder.h"

#include <memory>
#include <string>

class QProcess;

// A certificate authority and a certificate for 127.0.0.1 and localhost that
// it signed, in a temporary folder. Ok() is false when openssl is missing.
class TestCertificates {
public:
    TestCertificates();
    bool Ok() const { return m_ok; }
    std::string CaFile() const { return m_dir.File("ca.pem"); }
    std::string CertFile() const { return m_dir.File("server.pem"); }
    std::string KeyFile() const { return m_dir.File("server.key"); }
    // A second authority that signed nothing of the server's.
    std::string OtherCaFile() const { return m_dir.File("other.pem"); }

private:
    TempFolder m_dir;
    bool m_ok = false;
};

// The scripted server; stopped when the object goes. Port() is 0 when it did
// not start (no python3).
class TestServer {
public:
    explicit TestServer(const TestCertificates* tls); // null: plain HTTP
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    bool m_secure = false;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
int ClosedLoopbackPort();
