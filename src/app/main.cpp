/*
 * Passes the command line to RunOrvoCad and exits with its result.
 */
#include "app/CCadApp.h"

int main(int argc, char** argv) { return RunOrvoCad(argc, argv); }
