#pragma once

#include <QString>

// The folder of the running executable, ending in "/". Every file the program
// keeps lives here; the current directory is never used.
QString ProgramFolder();

// Full path of the running executable.
QString ProgramFile();

// Test seams: point the program's files somewhere else. An empty string
// restores the real location.
void SetProgramFolderForTesting(const QString &folder);
void SetProgramFileForTesting(const QString &file);
