#pragma once
// Start-up and shut-down of the program.

// Runs the program: makes the application object, shows the main frame and
// runs the event loop. Returns the process exit code.
int RunOrvoCad(int argc, char** argv);
