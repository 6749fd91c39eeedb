#pragma once

#include <optional>

// How the program starts, as its command line asks.
struct StartOptions {
    bool minimized = false; // --minimized: in the notification area, or minimised where there is none
    bool newTask = false;   // --new-task: a new task in the running copy, or in this one once it starts
};

// The command line, read before any window or display is needed: --help and
// --version print plain text and end the program (exit code 0); anything
// else but --minimized, --new-task and Qt's own options (-platform, -style, ...) prints
// the usage and ends it with exit code 2. Returns the exit code when the
// program should end at once, nothing when it should start (with *start
// filled in, when given).
std::optional<int> handleCommandLine(int argc, char **argv, StartOptions *start = nullptr);
