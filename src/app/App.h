// app/App.h — the game's set up / loop / shut down, shared by main() and the end-to-end tests.
#pragma once
#include <string>

#include "app/CommandLine.h"

// Runs the game with these options; returns the process exit code.
int runApp(const AppOptions& options);

// $XDG_DATA_HOME/tarvolin, or ~/.local/share/tarvolin.
std::string defaultDataDir();
