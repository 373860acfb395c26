/*
 * Holds two independent atomics, so a reader may briefly see a new port beside an old running
 * flag.
 */
#include "platform/mcp_state.h"

#include <atomic>

namespace {
std::atomic<bool> g_running{false};
std::atomic<int> g_port{8765};
} // namespace

namespace mcp_state {

bool IsRunning() {
    return g_running.load();
}
int Port() {
    return g_port.load();
}
void SetRunning(bool running) {
    g_running.store(running);
}
void SetPort(int port) {
    g_port.store(port);
}

} // namespace mcp_state
