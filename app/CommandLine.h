#pragma once

#include <optional>

// The command line, read before any window or display is needed: --help and
// --version print plain text and end the program (exit code 0); anything
// else but Qt's own options (-platform, -style, ...) prints the usage and
// ends it with exit code 2. Returns the exit code when the program should
// end at once, nothing when it should start.
std::optional<int> handleCommandLine(int argc, char **argv);
