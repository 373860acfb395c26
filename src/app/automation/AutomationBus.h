#pragma once
// The automation objects on the user's session bus, for scripts and other
// programs: the service "org.orvocad.OrvoCAD" ("org.orvocad.OrvoCAD-<pid>"
// when another instance holds that name), the objects /Window, /Canvas,
// /Canvas/Drawing, /Canvas/Edit, /Canvas/Drawing/DrawingCollection and
// /Utils, and the objects reads make at /Objects/N. Calls run one at a time
// on the user-interface thread; an object a client got goes when the client
// calls its Release or leaves the bus.

#include <memory>
#include <string>

class AutoObjects;
class CMainFrame;

inline constexpr const char* kAutomationService = "org.orvocad.OrvoCAD";
// The interface of Release on the objects reads make.
inline constexpr const char* kAutomationObjectInterface = "org.orvocad.OrvoCAD.Object";

class AutomationBus {
public:
    AutomationBus();
    ~AutomationBus();
    AutomationBus(const AutomationBus&) = delete;
    AutomationBus& operator=(const AutomationBus&) = delete;

    // Connects to the session bus (DBUS_SESSION_BUS_ADDRESS, else the
    // socket $XDG_RUNTIME_DIR/bus) and publishes the objects of the frame's
    // program. False, saying nothing, without a session bus, when it cannot
    // be reached or with ORVOCAD_NO_DBUS set (but to "0").
    bool Start(CMainFrame* frame);
    void Stop();
    bool IsRunning() const;
    // The name the service took on the bus; empty when not running.
    std::string ServiceName() const;
    // The objects (null when not running).
    AutoObjects* Objects() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
