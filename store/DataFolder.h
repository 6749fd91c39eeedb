#pragma once

#include <QString>

// The folder that holds every file the program keeps (Tasks/, Config.cfg,
// i.ini), ending in "/". A portable copy, a lone executable in a folder of
// its own as a distributor ships it, keeps them beside itself. An installed
// copy (under /usr, or in a bin/ folder whose prefix holds the program's
// desktop entry) keeps them in the user's data folder (under XDG_DATA_HOME),
// for root too; so does a portable copy whose folder cannot be written. The
// choice is made once, at the first call; the application's name must be set
// by then.
QString dataFolder();

// The folder a copy keeps its files in, given the executable's folder and
// the per-user folder, as dataFolder() describes.
QString chooseDataFolder(const QString &executableFolder, const QString &perUserFolder);

// Full path of the running executable, and its folder (ending in "/").
QString programFile();
QString programFolder();

// Test seams: point the program's files somewhere else. An empty string
// restores the real location.
void setDataFolderForTesting(const QString &folder);
void setProgramFileForTesting(const QString &file);
