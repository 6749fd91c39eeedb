#pragma once

#include <QString>

// The folder that holds every file the program keeps (Tasks/, Config.cfg,
// i.ini), ending in "/". A copy whose own folder can be written keeps them
// there, beside the executable (a portable copy, as a distributor ships it).
// An installed copy, whose folder the user cannot write, keeps them in the
// user's data folder (under XDG_DATA_HOME). The choice is made once, at the
// first call; the application's name must be set by then.
QString dataFolder();

// The folder a copy keeps its files in, given the executable's folder and
// the per-user folder: the first if a file can be created in it.
QString chooseDataFolder(const QString &executableFolder, const QString &perUserFolder);

// Full path of the running executable, and its folder (ending in "/").
QString programFile();
QString programFolder();

// Test seams: point the program's files somewhere else. An empty string
// restores the real location.
void setDataFolderForTesting(const QString &folder);
void setProgramFileForTesting(const QString &file);
