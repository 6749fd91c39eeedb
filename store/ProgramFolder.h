#pragma once

#include <QString>

// The folder of the running executable, ending in "/". Every file the program
// keeps lives here; the current directory is never used.
QString programFolder();

// Full path of the running executable.
QString programFile();

// Test seams: point the program's files somewhere else. An empty string
// restores the real location.
void setProgramFolderForTesting(const QString &folder);
void setProgramFileForTesting(const QString &file);
