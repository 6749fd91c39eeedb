#pragma once

#include <QString>

// Where the program keeps its files, and how that folder is laid out.
namespace DataFolder {

// The names inside the data folder. Letter case is the files' own; readers
// match Config.cfg without regard to it.
inline constexpr char kTasksName[] = "Tasks";
inline constexpr char kConfigName[] = "Config.cfg";
inline constexpr char kBrandingName[] = "i.ini";

// The folder that holds every file the program keeps, ending in "/". A
// portable copy, a lone executable in a folder of its own as a distributor
// ships it, keeps them beside itself. An installed copy (under /usr, or in a
// bin/ folder whose prefix holds the program's desktop entry) keeps them in
// the user's data folder (under XDG_DATA_HOME), for root too; so does a
// portable copy whose folder cannot be written. The choice is made once, at
// the first call; the application's name must be set by then.
QString path();

// The folder a copy keeps its files in, given the executable's folder and
// the per-user folder, as path() describes.
QString choose(const QString &executableFolder, const QString &perUserFolder);

// The Tasks folder (without a final "/") and the extracted branding block.
QString tasksFolder();
QString brandingFile();

// Full path of the running executable, and its folder (ending in "/").
QString programFile();
QString programFolder();

// The folder with a "/" at its end.
QString withSlash(const QString &folder);

// Test seams: point the program's files somewhere else. An empty string
// restores the real location.
void setForTesting(const QString &folder);
void setProgramFileForTesting(const QString &file);

} // namespace DataFolder
