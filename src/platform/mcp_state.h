#pragma once
// What the program shows of its local MCP server (the status badge, the menu
// check): whether it listens and on which port. The server writes it when it
// starts and stops; readers on any thread see the last values written.

namespace mcp_state {

// True from a successful start of the MCP server until it stops.
bool IsRunning();
// The port given to the last start made while stopped (8765 before any).
int Port();

// Written by the server only.
void SetRunning(bool running);
void SetPort(int port);

} // namespace mcp_state
