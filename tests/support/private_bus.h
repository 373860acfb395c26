#pragma once
// A session bus of the test's own: dbus-daemon with a configuration that
// listens in a temporary folder, stopped when the object goes. Address() is
// empty (Why() says why) when none could start, and the tests that need it
// skip.

#include "support/temp_folder.h"

#include <memory>
#include <string>

class QProcess;

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& Address() const { return m_address; }
    const std::string& Why() const { return m_why; }

private:
    TempFolder m_folder;
    std::unique_ptr<QProcess> m_daemon;
    std::string m_address;
    std::string m_why;
};
